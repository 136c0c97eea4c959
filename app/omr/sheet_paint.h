#pragma once
// What the answer-sheet painters share: the sheet's colours, the
// scale-down-to-fit rule and text at fractional sizes. Sheet sizes are not
// whole pixels (a label of 17.553 points, bubble letters of 0.58 × the
// diameter), so text is set in the base family at a fixed size and drawn
// scaled; it measures and paints alike on images, PDF pages and screens.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zm {

// Everything the reader must not see is printed in this red, which reads as
// paper in the red channel; option cells in the pale pink.
inline const QColor kSheetRed = QColor::fromRgba(0xFFC62828);
inline const QColor kSheetPink = QColor::fromRgba(0xFFF4C2C2);
// The dividers between copies on one page.
inline const QColor kSheetDivider = QColor(0, 0, 0, 64);
// The rules between cells of a matching grid.
inline const QColor kMatchRule = QColor(0, 0, 0, 46);

// The factor that fits `content` into `box`: shrinks, never grows.
double scaleDownToFit(QSizeF content, QSizeF box);

// Width of the text set on one line at the size (line height 1.0).
double sheetTextWidth(const QString& text, double size, int weight);

struct SheetTextStyle {
    double size = 10;
    int weight = 400;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignCenter;
    bool scaleDown = true;  // shrink to fit the box when larger
};

// Draws one line of text in the box at line height 1.0, aligned within it.
void drawSheetText(QPainter& painter, const QRectF& box, const QString& text,
                   const SheetTextStyle& style);

}  // namespace zm
