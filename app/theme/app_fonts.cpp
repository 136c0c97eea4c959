/*
 * Turns icon names into glyphs of the icon font and draws them as text. A name is searched in a
 * sorted table built once from a resource, its code point becomes a one-character string, and
 * paintIcon centres that string in a rectangle. zmIconImage paints the same way into a transparent
 * image, which zmIcon wraps for buttons. Finished images sit in a small store that threads share
 * behind a mutex.
 */
#include "app/theme/app_fonts.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace zm {

namespace {
struct IconEntry {
    std::string_view name;
    char32_t codepoint;
};

// The icon names in name order, read once: views of the list's bytes, kept
// for the life of the program, so the table is made without a string per name.
const std::vector<IconEntry>& codepoints() {
    static const std::vector<IconEntry> table = [] {
        // Static because the table's names point into these bytes; a local array would leave them
        // dangling once the lambda returns.
        static const QByteArray bytes =
            QResource(QStringLiteral(":/icons/material_icons.codepoints")).uncompressedData();
        std::vector<IconEntry> t;
        t.reserve(size_t(bytes.count('\n')) + 1);
        for (QByteArrayView rest(bytes); !rest.isEmpty();) {
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            const qsizetype space = line.indexOf(' ');
            // Drops blank lines and lines with no name before the space. A line "abc e001" gives
            // the name "abc" and the code point 0xE001; text that is not hexadecimal is dropped
            // below.
            if (space <= 0) continue;
            bool ok = false;
            const uint cp = line.sliced(space + 1).trimmed().toUInt(&ok, 16);
            if (ok) t.push_back({std::string_view(line.data(), size_t(space)), char32_t(cp)});
        }
        // A name listed twice keeps its last code point.
        std::stable_sort(t.begin(), t.end(),
                         [](const IconEntry& a, const IconEntry& b) { return a.name < b.name; });
        return t;
    }();
    return table;
}
}  // namespace

char32_t iconCodepoint(const QString& name) {
    const auto& table = codepoints();
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), size_t(key.size()));
    // The search lands just past the last entry with an equal name, so the match is the one before
    // it. Among duplicates that is the one read last, which depends on the table's sort being
    // stable.
    auto past = std::upper_bound(table.begin(), table.end(), wanted,
                                 [](std::string_view n, const IconEntry& e) { return n < e.name; });
    return past != table.begin() && (past - 1)->name == wanted ? (past - 1)->codepoint : 0;
}

QString iconText(const QString& name) {
    const char32_t cp = iconCodepoint(name);
    // An unknown name gives an empty text, so paintIcon then draws nothing.
    if (!cp) return {};
    return QString::fromUcs4(&cp, 1);
}

QFont iconFont(double px) {
    QFont f(QString::fromLatin1(kIconFamily));
    // Qt needs a pixel size above zero: 0.3 would round to 0 and is raised to 1.
    f.setPixelSize(qMax(1, qRound(px)));
    // Keeps Qt from taking a glyph the icon font lacks out of some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void paintIcon(QPainter& p, const QRectF& rect, const QString& name, const QColor& colour,
               double px) {
    p.save();
    p.setFont(iconFont(px));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, iconText(name));
    p.restore();
}

QImage zmIconImage(const QString& name, QRgb colour, int size, double scale) {
    struct Entry {
        QString name;
        QRgb colour;
        int size;
        double scale;
        QImage image;
    };
    static std::mutex mutex;
    static std::deque<Entry> kept;
    constexpr std::size_t kKept = 64;
    {
        // The lock is held for the lookup and again for the store, but not while drawing, so other
        // threads need not wait for the painting.
        std::lock_guard lock(mutex);
        for (const Entry& e : kept)
            if (e.size == size && e.colour == colour && e.scale == scale && e.name == name)
                return e.image;
    }
    // The same drawing as a pixmap of the screen's kind: an image with alpha
    // at the device scale.
    QImage image(QSize(size, size) * scale, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, so that it works in logical units: size 24 at scale 2 is a
    // 48 by 48 pixel image painted through a 24 by 24 rectangle.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintIcon(p, QRectF(0, 0, size, size), name, QColor::fromRgba(colour), size);
    }
    std::lock_guard lock(mutex);
    // Entries leave in the order they were stored; a hit does not move an entry back in the queue.
    if (kept.size() >= kKept) kept.pop_front();
    kept.push_back({name, colour, size, scale, image});
    return image;
}

QIcon zmIcon(const QString& name, const QColor& colour, int size) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QIcon(QPixmap::fromImage(zmIconImage(name, colour.rgba(), size, dpr)));
}

}  // namespace zm
