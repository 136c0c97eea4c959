#pragma once
// The geometry of a chain's extra links: the preferred path of each link
// style between two substance boxes (straight, orthogonal with a bend, around
// the whole drawing), the clean-up of paths, where labels go, and reading
// exit and entry sides and a bend from a pointer trail drawn by the user.
// Pure functions in the drawing's coordinates (x right, y down, pixels).
//
// Box sides: 0 right, 1 left, 2 top, 3 bottom. A side from a file may be any
// number; every function here reads one outside 0..3 as bottom.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace zm {

using LinkPath = QList<QPointF>;

// A side as used here: 0..3, anything else bottom.
int linkSide(int side);
// The outward direction of a side.
QPointF sideDir(int side);
inline bool isHorizontalSide(int side) {
    const int s = linkSide(side);
    return s == 0 || s == 1;
}

QPointF sideMid(const QRectF& r, int side);
// The rectangle with x and y swapped.
QRectF transposed(const QRectF& r);
// Where the ray from the centre toward the point leaves the rectangle.
QPointF borderToward(const QRectF& r, QPointF point);

LinkPath linkPoints(const QRectF& a, const QRectF& b, std::optional<double> bend,
                    std::optional<QRectF> content, int sideA, int sideB, int style,
                    double outer = 56, double stub = 22);
LinkPath routeOrtho(const QRectF& a, int sideA, const QRectF& b, int sideB,
                    std::optional<double> bend, double stub);
LinkPath routeAround(const QRectF& a, int sideA, const QRectF& b, int sideB, const QRectF& content,
                     double gap);
// Without repeated points and without points in the middle of a straight run.
LinkPath cleanPath(const LinkPath& path);

struct LinkAnchor {
    QPointF mid;
    QPointF up{0, -1};
    bool vertical = false;
};
LinkAnchor linkAnchor(const LinkPath& path, bool around);

int sideToward(const QRectF& r, QPointF point);
std::optional<int> exitSide(const QRectF& r, const LinkPath& trail);
std::optional<int> entrySide(const QRectF& r, const LinkPath& trail);
std::optional<double> bendFromTrail(const LinkPath& trail, const QRectF& r, int side);

}  // namespace zm
