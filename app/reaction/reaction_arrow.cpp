/*
 * Measures and paints the reaction arrow with its label. The arrow runs through the vertical
 * middle of the box and the label fills a band along the top, so arrowSize() reserves the label's
 * height twice, once above and once below the shaft. ReactionArrow::paint() takes its box from
 * that same measurement, which keeps the painted arrow within the space reserved earlier.
 */
#include "app/reaction/reaction_arrow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zm {

namespace {

constexpr double kLabelScale = 0.72;

QFont labelFont(const TextStyle& style, int weight) {
    TextStyle small = style;
    small.weight = weight;
    return small.font(kLabelScale);
}

QSizeF measureLabel(const QString& label, const TextStyle& style) {
    const QFontMetricsF metrics(labelFont(style, style.weight));
    return {metrics.horizontalAdvance(label), metrics.height()};
}

}  // namespace

double arrowStroke(double fontSize) {
    // The floor of 1.4 applies to font sizes below 15.4.
    return std::max(fontSize / 11.0, 1.4);
}

QSize arrowSize(const QString& label, const TextStyle& style, bool reversible,
                std::optional<double> maxWidth) {
    const double f = style.size();
    const double minWidth = 2.4 * f;
    // The equilibrium sign reaches 0.16 f + 0.8 · 0.34 f, about 0.43 f, to each side of the
    // middle, so it needs more height than the plain arrow's 0.8 f.
    if (label.isEmpty())
        return {int(std::ceil(minWidth)), int(std::ceil(reversible ? f : 0.8 * f))};

    const QSizeF text = measureLabel(label, style);
    // At f = 20 the minimum is 48, and a label 100 wide asks for 118. A limit of 60 gives 60, but
    // a limit of 30 still gives 48.
    double width = std::max(minWidth, text.width() + 0.9 * f);
    if (maxWidth) width = std::min(width, std::max(minWidth, *maxWidth));
    return {int(std::ceil(width)), int(std::ceil(2.0 * (text.height() + 1.0) + 0.55 * f))};
}

void paintArrow(QPainter& p, const QRectF& box, const QColor& color, double f, bool reversible) {
    const double s = arrowStroke(f);
    const double h = 0.34 * f;
    // Both ends are drawn in by one stroke so that the round caps stay inside the box.
    const double left = box.left() + s;
    const double right = box.right() - s;
    const double mid = box.top() + box.height() / 2.0;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (!reversible) {
        path.moveTo(left, mid);
        path.lineTo(right, mid);
        path.moveTo(right, mid);
        path.lineTo(right - h, mid - 0.75 * h);
        path.moveTo(right, mid);
        path.lineTo(right - h, mid + 0.75 * h);
    } else {
        // Upper arrow to the right with its barb above, lower arrow to the
        // left with its barb below: the equilibrium sign.
        const double o = 0.16 * f;
        path.moveTo(left, mid - o);
        path.lineTo(right, mid - o);
        path.lineTo(right - h, mid - o - 0.8 * h);
        path.moveTo(right, mid + o);
        path.lineTo(left, mid + o);
        path.lineTo(left + h, mid + o + 0.8 * h);
    }
    p.drawPath(path);
    p.restore();
}

// The arrow's own colour wins, then the style's, then that of the surrounding text, then the
// default.
QColor ReactionArrow::ink(std::optional<QColor> ambient) const {
    if (color) return *color;
    if (style.color) return *style.color;
    if (ambient) return *ambient;
    return defaultInk();
}

void ReactionArrow::paint(QPainter& p, const QPointF& topLeft,
                          std::optional<QColor> ambient) const {
    const QSize box = size();
    const QColor inkColor = ink(ambient);
    const QRectF rect(topLeft, QSizeF(box));
    paintArrow(p, rect, inkColor, style.size(), reversible);
    if (label.isEmpty()) return;

    // The label band along the top edge, as high as the label's line; the label
    // is centred in it and shrunk uniformly when it is wider than the arrow.
    const QFont font = labelFont(style, 500);
    // The box was measured in the style's own weight but the label is painted at 500, so its width
    // is taken again here for the scale.
    const QFontMetricsF metrics(font);
    const double bandHeight = measureLabel(label, style).height() + 1.0;
    const double textWidth = metrics.horizontalAdvance(label);
    const double scale = textWidth > rect.width() ? rect.width() / textWidth : 1.0;

    p.save();
    p.setPen(inkColor);
    p.setFont(font);
    // The origin moves to the band's centre before scaling, so a shrunk label stays centred.
    p.translate(rect.left() + rect.width() / 2.0, rect.top() + bandHeight / 2.0);
    p.scale(scale, scale);
    const QRectF textRect(-textWidth / 2.0, -metrics.height() / 2.0, textWidth, metrics.height());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, label);
    p.restore();
}

}  // namespace zm
