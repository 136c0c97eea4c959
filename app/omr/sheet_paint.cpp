#include "app/omr/sheet_paint.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>

#include "app/theme/zm_text_styles.h"

namespace zm {

namespace {

// Text is laid out at this pixel size and scaled to the size asked for.
constexpr int kBasePixels = 100;

QFont baseFont(int weight) {
    // The face the base family resolves to, so that documents name the font
    // they embed.
    QFont font(QFontInfo(QFont(QString::fromLatin1(kBaseFamily))).family());
    font.setPixelSize(kBasePixels);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

double scaleDownToFit(QSizeF content, QSizeF box) {
    if (content.width() <= 0 || content.height() <= 0) return 1.0;
    return std::min({1.0, box.width() / content.width(), box.height() / content.height()});
}

double sheetTextWidth(const QString& text, double size, int weight) {
    return QFontMetricsF(baseFont(weight)).horizontalAdvance(text) * size / kBasePixels;
}

void drawSheetText(QPainter& painter, const QRectF& box, const QString& text,
                   const SheetTextStyle& style) {
    if (text.isEmpty() || style.size <= 0) return;
    const QFont font = baseFont(style.weight);
    const QFontMetricsF metrics(font);
    const double natural = style.size / kBasePixels;
    const QSizeF size(metrics.horizontalAdvance(text) * natural, style.size);
    const double fit = style.scaleDown ? scaleDownToFit(size, box.size()) : 1.0;
    const double scale = natural * fit;
    const QSizeF drawn = size * fit;

    double x = box.left();
    if (style.align & Qt::AlignRight)
        x = box.right() - drawn.width();
    else if (style.align & Qt::AlignHCenter)
        x = box.left() + (box.width() - drawn.width()) / 2;
    double y = box.top();
    if (style.align & Qt::AlignBottom)
        y = box.bottom() - drawn.height();
    else if (style.align & Qt::AlignVCenter)
        y = box.top() + (box.height() - drawn.height()) / 2;

    // A line as high as the font size, ascent and descent shared in the
    // font's own proportion.
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    const double baseline =
        ascent + descent > 0 ? kBasePixels * ascent / (ascent + descent) : kBasePixels;

    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(QPointF(0, baseline), text);
    painter.restore();
}

}  // namespace zm
