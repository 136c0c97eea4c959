#pragma once
// Small painting helpers of the chain board's items: colours, text styles,
// laid-out texts kept by their spans, circles, and controls drawn level
// inside turned arrows.

#include <QColor>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <memory>

#include "app/reaction/text_span.h"
#include "app/reaction/text_style.h"

namespace zm {

class RichText;

namespace board_detail {

QColor rgba(QRgb c);

void appendSpanKey(QString& out, const TextSpan& span);

// Laid-out texts by their spans: a board repeats its texts and is laid out at
// every step of a drag, and a laid-out text is only read once made.
std::shared_ptr<RichText> laidText(const TextSpan& span);

TextStyle styleOf(double size, int weight, QColor colour);

// Set while a control turned by a free angle is drawn in the middle of a
// drag: its shapes are drawn without smoothing, which keeps every step of the
// drag inside a frame; the step after the drag draws them smooth again.
extern bool roughShapes;

void antialias(QPainter& p);

void paintCircle(QPainter& p, QRectF r, QColor fill, QColor border, double width);

// Turns the painter back to level about the item's centre, so that a small
// control reads upright inside turned arrows.
void levelAbout(QPainter& p, QSizeF size);

}  // namespace board_detail

}  // namespace zm
