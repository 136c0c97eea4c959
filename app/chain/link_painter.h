#pragma once
// Painting one extra link of a chain: its path stroked with sharp corners
// (straight and orthogonal styles) or rounded ones (rounded, around and snake
// styles), round caps and joins, and an open arrow head at its end (at its
// start when reversed). The diagram and the chain editor both draw links
// with it, so a link looks the same everywhere. Labels are drawn elsewhere.

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <optional>
#include <utility>

#include "app/chain/link_geometry.h"

class QPainter;

namespace zm {

// Lines and quadratic curves through the points, each inner corner rounded by
// min(half of either leg, 14) when that is at least 1.
QPainterPath roundedPath(const LinkPath& path);
// What paintLink strokes for the path in a style.
QPainterPath linkStroke(const LinkPath& path, int style);

struct LinkHead {
    QPointF tip;
    QPointF from;
    double size = 0;
};
// The head's tip, direction and size; none for fewer than 2 points.
std::optional<LinkHead> linkHeadOf(const LinkPath& path, double width, std::optional<double> head,
                                   bool rev);
// The two strokes of an open head at the tip pointing away from `from`, each
// opening 0.5 radian from the path's direction; none when the two points are
// under 0.5 apart.
std::optional<std::pair<QLineF, QLineF>> headLines(QPointF tip, QPointF from, double size);

void paintLink(QPainter& painter, const LinkPath& path, const QColor& color, int style,
               double width, double alpha = 1, std::optional<double> head = std::nullopt,
               bool rev = false);

}  // namespace zm
