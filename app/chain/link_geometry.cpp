/*
 * Computes the polyline of a link between two boxes and the place of its label, as functions
 * without shared state. Sides are coded 0 right, 1 left, 2 top and 3 bottom, with y growing
 * downwards. linkPoints chooses between a straight line, a right-angled route and a route around
 * the whole content, and linkAnchor then picks the segment that carries the label. The last
 * functions work the other way and turn a trail of points into the sides and the bend that the
 * routes take as input.
 */
#include "app/chain/link_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm {

// Any value outside 0 to 3 counts as bottom, which is why the switches below can leave side 3 to
// their default.
int linkSide(int side) {
    return side >= 0 && side <= 3 ? side : 3;
}

QPointF sideDir(int side) {
    switch (linkSide(side)) {
        case 0:
            return {1, 0};
        case 1:
            return {-1, 0};
        case 2:
            return {0, -1};
        default:
            return {0, 1};
    }
}

QPointF sideMid(const QRectF& r, int side) {
    switch (linkSide(side)) {
        case 0:
            return {r.right(), r.center().y()};
        case 1:
            return {r.left(), r.center().y()};
        case 2:
            return {r.center().x(), r.top()};
        default:
            return {r.center().x(), r.bottom()};
    }
}

// Mirrors the box by swapping x and y: left trades places with top and right with bottom.
QRectF transposed(const QRectF& r) {
    return QRectF(QPointF(r.top(), r.left()), QPointF(r.bottom(), r.right()));
}

QPointF borderToward(const QRectF& r, QPointF point) {
    const QPointF c = r.center();
    const QPointF d = point - c;
    if (d.x() == 0 && d.y() == 0) return c;
    const double inf = std::numeric_limits<double>::infinity();
    const double tx = d.x() == 0 ? inf : (r.width() / 2) / std::abs(d.x());
    const double ty = d.y() == 0 ? inf : (r.height() / 2) / std::abs(d.y());
    // The smaller factor belongs to the wall reached first. For a 40 × 20 box and an offset of
    // (40, 10) the factors are 0.5 and 1, so the point is (20, 5) from the centre. The infinities
    // keep an axis without movement out of the choice.
    return c + d * std::min(tx, ty);
}

namespace {

bool overlaps(const QRectF& a, const QRectF& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap.
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

QPointF swapXY(QPointF p) {
    return {p.y(), p.x()};
}

}  // namespace

// Drops points closer than 0.5 to the last kept one, then middle points of straight runs: (0,0),
// (50,0), (100,0) keeps its two ends. After a removal the index stays put, because the next point
// now has to be tested against the same predecessor.
LinkPath cleanPath(const LinkPath& path) {
    LinkPath kept;
    for (const QPointF& p : path) {
        if (kept.isEmpty() || std::hypot(p.x() - kept.back().x(), p.y() - kept.back().y()) >= 0.5)
            kept.append(p);
    }
    for (qsizetype i = 1; i + 1 < kept.size();) {
        const QPointF a = kept[i - 1], p = kept[i], b = kept[i + 1];
        const bool sameX = std::abs(p.x() - a.x()) < 0.5 && std::abs(p.x() - b.x()) < 0.5;
        const bool sameY = std::abs(p.y() - a.y()) < 0.5 && std::abs(p.y() - b.y()) < 0.5;
        if (sameX || sameY)
            kept.removeAt(i);
        else
            ++i;
    }
    return kept;
}

LinkPath routeOrtho(const QRectF& a, int sideA, const QRectF& b, int sideB,
                    std::optional<double> bend, double stub) {
    sideA = linkSide(sideA);
    sideB = linkSide(sideB);
    // A vertical exit is solved as a horizontal one in mirrored coordinates and mirrored back.
    // kSwap turns sides 2 and 3 into 1 and 0, so the recursion goes one level deep, and the code
    // below sees only right or left exits.
    if (sideA == 2 || sideA == 3) {
        static constexpr int kSwap[4] = {3, 2, 1, 0};
        LinkPath t =
            routeOrtho(transposed(a), kSwap[sideA], transposed(b), kSwap[sideB], bend, stub);
        for (QPointF& p : t) p = swapXY(p);
        return t;
    }
    const QPointF P = sideMid(a, sideA), Q = sideMid(b, sideB), D = sideDir(sideB);
    const double s = stub;
    // k is the sign of the exit direction, so one set of formulas serves both right and left
    // exits.
    const double k = sideA == 0 ? 1 : -1;
    const double c = k * s;
    if (sideB == 2 || sideB == 3) {
        // A single corner is enough when the target lies more than 10 ahead and its side faces the
        // exit line: from (0,0) to a top side at (100,50) the corner is (100,0). Otherwise the
        // path leaves by a stub and approaches the side from a stub away.
        if ((Q.x() - P.x()) * k > 10 && (Q.y() - P.y()) * (-D.y()) > 10)
            return cleanPath({P, {Q.x(), P.y()}, Q});
        return cleanPath(
            {P, {P.x() + c, P.y()}, {P.x() + c, Q.y() + D.y() * s}, {Q.x(), Q.y() + D.y() * s}, Q});
    }
    // Both ends use the same side, so the path must turn back beyond the farther one. The first
    // form needs an exit line that misses b or a b lying behind, and ends at least 20 apart in
    // height.
    if (D.x() == k) {
        const QPointF bc = b.center();
        if ((P.y() < b.top() - 10 || P.y() > b.bottom() + 10 || (bc.x() - P.x()) * k <= 0) &&
            std::abs(P.y() - Q.y()) >= 20) {
            double l = k > 0 ? std::max(P.x(), Q.x()) + s : std::min(P.x(), Q.x()) - s;
            if (bend) {
                l = P.x() + *bend;
                // The bend may not bring the turn closer than 18 to either side: with ends at x =
                // 100 and 160, a bend of 30 gives 130, which is raised to 178.
                l = k > 0 ? std::max(l, std::max(P.x(), Q.x()) + 18)
                          : std::min(l, std::min(P.x(), Q.x()) - 18);
            }
            return cleanPath({P, {l, P.y()}, {l, Q.y()}, Q});
        }
        // The remaining cases pass over the higher of the two boxes and come back down to Q.
        const double h = std::min(a.top(), b.top());
        return cleanPath(
            {P, {P.x() + c, P.y()}, {P.x() + c, h - s}, {Q.x() + c, h - s}, {Q.x() + c, Q.y()}, Q});
    }
    // The entry faces the exit.
    if ((Q.x() - P.x()) * k > 20) {
        if (std::abs(P.y() - Q.y()) < 1.5) return {P, Q};
        double m = (P.x() + Q.x()) / 2;
        if (bend) {
            const double lo = P.x() + 10 * k, hi = Q.x() - 18 * k;
            // Keeps the turn 10 from the start and 18 from the end: between x = 0 and 100 a bend
            // of 95 becomes 82. For gaps under 28 the limits cross, and std::clamp needs them in
            // order, hence the min and max.
            m = std::clamp(P.x() + *bend, std::min(lo, hi), std::max(lo, hi));
        }
        return cleanPath({P, {m, P.y()}, {m, Q.y()}, Q});
    }
    // The target is beside or behind the exit. The path crosses midway between the ends if their
    // heights leave a stub on both sides, else above both boxes.
    const double l =
        std::abs(P.y() - Q.y()) > 2 * s ? (P.y() + Q.y()) / 2 : std::min(a.top(), b.top()) - s;
    return cleanPath({P,
                      {P.x() + c, P.y()},
                      {P.x() + c, l},
                      {Q.x() + D.x() * s, l},
                      {Q.x() + D.x() * s, Q.y()},
                      Q});
}

LinkPath routeAround(const QRectF& a, int sideA, const QRectF& b, int sideB, const QRectF& content,
                     double gap) {
    auto vertical = [&](const QRectF& box, int side) {
        side = linkSide(side);
        // Right and left sides are replaced by the nearer of top and bottom, judged by the half of
        // the content the box is in; a box exactly at the middle goes over the top.
        if (side == 0 || side == 1) return box.center().y() > content.center().y() ? 3 : 2;
        return side;
    };
    const int sa = vertical(a, sideA), sb = vertical(b, sideB);
    const QPointF P = sideMid(a, sa), Q = sideMid(b, sb);
    auto level = [&](int side) { return side == 2 ? content.top() - gap : content.bottom() + gap; };
    if (sa == sb) return cleanPath({P, {P.x(), level(sa)}, {Q.x(), level(sa)}, Q});
    // Ends leaving by opposite sides need a run past the content, on the right if their midpoint
    // lies right of centre, else on the left.
    const double x =
        (P.x() + Q.x()) / 2 > content.center().x() ? content.right() + gap : content.left() - gap;
    return cleanPath(
        {P, {P.x(), level(sa)}, {x, level(sa)}, {x, level(sb)}, {Q.x(), level(sb)}, Q});
}

LinkPath linkPoints(const QRectF& a, const QRectF& b, std::optional<double> bend,
                    std::optional<QRectF> content, int sideA, int sideB, int style, double outer,
                    double stub) {
    // Overlapping boxes get an empty path in every style, so callers must expect no points.
    if (overlaps(a, b)) return {};
    if (style == 0) return {borderToward(a, b.center()), borderToward(b, a.center())};
    // Here the bend widens the distance to the content: outer 20 with bend 15 runs 35 away.
    // Without content this style falls through to the right-angled route.
    if (style == 3 && content)
        return routeAround(a, sideA, b, sideB, *content, outer + bend.value_or(0));
    return routeOrtho(a, sideA, b, sideB, bend, stub);
}

LinkAnchor linkAnchor(const LinkPath& path, bool around) {
    LinkAnchor anchor;
    if (path.size() < 2) return {{0, 0}, {0, -1}, false};
    const qsizetype n = path.size() - 1;  // segments
    auto level = [&](qsizetype i) {
        const QPointF d = path[i + 1] - path[i];
        return std::abs(d.y()) < 0.5 && std::abs(d.x()) > 8;
    };
    // If there is any level segment longer than 8, only such segments compete for the label;
    // otherwise all do. The longest wins, and the first one on a tie.
    bool anyLevel = false;
    for (qsizetype i = 0; i < n; ++i) anyLevel = anyLevel || level(i);
    qsizetype best = -1;
    double bestLen = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (anyLevel && !level(i)) continue;
        const QPointF d = path[i + 1] - path[i];
        const double len = std::hypot(d.x(), d.y());
        if (len > bestLen) {
            bestLen = len;
            best = i;
        }
    }
    const QPointF d = path[best + 1] - path[best];
    const double len = std::hypot(d.x(), d.y());
    // The normal of the segment, flipped where needed to point upwards: d = (10, 0) gives (0, -1).
    QPointF up = len > 0 ? QPointF(d.y(), -d.x()) / len : QPointF(0, -1);
    if (up.y() > 0.01) up = -up;
    // An inner level run below the mean height of the ends passes under the content, so its label
    // goes below the line, away from the content.
    if (around && std::abs(d.y()) < 0.5 && std::abs(d.x()) > 0.5 && best != 0 && best != n - 1) {
        const double meanY = (path.front().y() + path.back().y()) / 2;
        if (path[best].y() > meanY + 1) up = {0, 1};
    }
    if (std::abs(up.y()) > 0.01) {
        anchor.vertical = std::abs(d.x()) < 0.3 * std::abs(d.y());
    } else {
        anchor.vertical = true;
        // An exactly upright segment has a sideways normal, which is always turned to the left.
        if (up.x() > 0) up = -up;
    }
    anchor.up = up;
    anchor.mid = (path[best] + path[best + 1]) / 2;
    return anchor;
}

int sideToward(const QRectF& r, QPointF point) {
    // Offsets are measured in half sizes, so the box's shape counts: in a 100 × 20 box a point 30
    // right and 15 down gives 0.6 and 1.5, hence bottom. The floor of 1 prevents division by zero
    // for flat boxes.
    const double hw = std::max(r.width() / 2, 1.0), hh = std::max(r.height() / 2, 1.0);
    const double u = (point.x() - r.center().x()) / hw, v = (point.y() - r.center().y()) / hh;
    if (std::abs(u) >= std::abs(v)) return u >= 0 ? 0 : 1;
    return v >= 0 ? 3 : 2;
}

namespace {

bool inside(const QRectF& r, QPointF p) {
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

}  // namespace

// The first trail point outside the box decides; a trail that never leaves it, or an empty one,
// gives no side. entrySide does the same from the trail's end.
std::optional<int> exitSide(const QRectF& r, const LinkPath& trail) {
    for (const QPointF& p : trail)
        if (!inside(r, p)) return sideToward(r, p);
    return std::nullopt;
}

std::optional<int> entrySide(const QRectF& r, const LinkPath& trail) {
    for (qsizetype i = trail.size() - 1; i >= 0; --i)
        if (!inside(r, trail[i])) return sideToward(r, trail[i]);
    return std::nullopt;
}

// The first point at least 18 off the side's axis marks the turn, and its signed distance along
// the axis is the bend. From a right side's middle at (100, 50), the points (130, 52) and (140,
// 70) are 2 and 20 off, so the bend is 40.
std::optional<double> bendFromTrail(const LinkPath& trail, const QRectF& r, int side) {
    if (trail.size() < 3) return std::nullopt;
    const QPointF m = sideMid(r, side);
    const bool horizontal = isHorizontalSide(side);
    for (const QPointF& p : trail) {
        const double cross = horizontal ? p.y() - m.y() : p.x() - m.x();
        if (std::abs(cross) >= 18) return horizontal ? p.x() - m.x() : p.y() - m.y();
    }
    return std::nullopt;
}

}  // namespace zm
