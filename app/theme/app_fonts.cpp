#include "app/theme/app_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QResource>

namespace zm {

namespace {
const char* const kFontFiles[] = {
    ":/fonts/Poppins-Medium.ttf",
    ":/fonts/Poppins-SemiBold.ttf",
    ":/fonts/Poppins-Bold.ttf",
    ":/fonts/Poppins-ExtraBold.ttf",
    ":/fonts/DejaVuSans.ttf",
    ":/fonts/DejaVuSans-Bold.ttf",
    ":/fonts/LiberationSans-Regular.ttf",
    ":/fonts/LiberationSans-Bold.ttf",
    ":/fonts/LiberationSerif-Regular.ttf",
    ":/fonts/LiberationSerif-Bold.ttf",
    ":/fonts/TeXGyreSchola-Regular.otf",
    ":/fonts/TeXGyreSchola-Bold.otf",
    ":/fonts/Carlito-Regular.ttf",
    ":/fonts/Carlito-Bold.ttf",
    ":/icons/MaterialIcons-Regular.ttf",
};

const QHash<QString, char32_t>& codepoints() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        QFile f(QStringLiteral(":/icons/material_icons.codepoints"));
        if (!f.open(QIODevice::ReadOnly)) return t;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            const int space = line.indexOf(' ');
            if (space <= 0) continue;
            bool ok = false;
            const uint cp = line.mid(space + 1).toUInt(&ok, 16);
            if (ok) t.insert(QString::fromLatin1(line.left(space)), char32_t(cp));
        }
        return t;
    }();
    return table;
}
}  // namespace

bool registerAppFonts() {
    static const bool loaded = [] {
        bool all = true;
        // Straight from the resource where it is stored uncompressed: the
        // font database reads the mapped bytes instead of a copy of each file.
        for (const char* file : kFontFiles) {
            const QResource resource(QString::fromLatin1(file));
            const int id =
                resource.isValid()
                    ? QFontDatabase::addApplicationFontFromData(resource.uncompressedData())
                    : QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            all = id >= 0 && all;
        }
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("Segoe UI")))
            QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
        // Printed pages name the office families; the metric-compatible
        // shipped faces stand in where the system has none.
        if (!families.contains(QStringLiteral("Arial")))
            QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        if (!families.contains(QStringLiteral("Times New Roman")))
            QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                      QStringLiteral("Liberation Serif"));
        if (!families.contains(QStringLiteral("Century Schoolbook")))
            QFont::insertSubstitution(QStringLiteral("Century Schoolbook"),
                                      QStringLiteral("TeX Gyre Schola"));
        if (!families.contains(QStringLiteral("Calibri")))
            QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        return all;
    }();
    return loaded;
}

char32_t iconCodepoint(const QString& name) {
    return codepoints().value(name, 0);
}

QString iconText(const QString& name) {
    const char32_t cp = iconCodepoint(name);
    if (!cp) return {};
    return QString::fromUcs4(&cp, 1);
}

QFont iconFont(double px) {
    QFont f(QString::fromLatin1(kIconFamily));
    f.setPixelSize(qMax(1, qRound(px)));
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

QIcon zmIcon(const QString& name, const QColor& colour, int size) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintIcon(p, QRectF(0, 0, size, size), name, colour, size);
    p.end();
    return QIcon(pm);
}

}  // namespace zm
