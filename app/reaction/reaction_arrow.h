#pragma once
// The drawn arrow between the two sides of a reaction, with the conditions
// written small above it: one right-pointing arrow, or for a reversible
// reaction the equilibrium sign of two half-headed arrows. Every dimension
// follows the font size of the surrounding equation, so rich text can reserve
// the arrow's box before painting it.

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

#include "app/reaction/text_style.h"

class QPainter;

namespace zm {

// The arrow's box in whole logical pixels. `maxWidth` limits the width of an
// arrow with a label, never below the arrow's minimum of 2.4 font sizes.
QSize arrowSize(const QString& label, const TextStyle& style, bool reversible,
                std::optional<double> maxWidth = std::nullopt);

// Line width of the arrow at a font size: f/11, never thinner than 1.4.
double arrowStroke(double fontSize);

// Paints the bare arrow (no label) filling `box`.
void paintArrow(QPainter& painter, const QRectF& box, const QColor& color, double fontSize,
                bool reversible);

class ReactionArrow {
public:
    QString label;
    TextStyle style;
    std::optional<QColor> color{};
    std::optional<double> maxArrowWidth{};
    bool reversible = false;

    QSize size() const { return arrowSize(label, style, reversible, maxArrowWidth); }

    // Paints the arrow and its label into a box of size() at `topLeft`.
    // `ambient` is the colour of the surrounding text, used when neither
    // `color` nor the style gives one.
    void paint(QPainter& painter, const QPointF& topLeft,
               std::optional<QColor> ambient = std::nullopt) const;

    QColor ink(std::optional<QColor> ambient = std::nullopt) const;
};

}  // namespace zm
