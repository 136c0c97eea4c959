/*
 * Pins the paths of links between substance boxes and the way they are drawn. Sides are numbered 0
 * right, 1 left, 2 top and 3 bottom, and y grows downwards. The first cases turn two boxes into a
 * list of corner points; later ones turn such a list into a label anchor, a stroke or an arrow
 * head. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/chain/link_geometry.h"
#include "app/chain/link_painter.h"

using namespace zm;

namespace {

QRectF box(double x, double y, double w = 40, double h = 20) {
    return QRectF(x, y, w, h);
}

TEST(LinkGeometry, OverlappingBoxesHaveNoPath) {
    for (int style = 0; style <= 4; ++style)
        EXPECT_TRUE(
            linkPoints(box(0, 0), box(20, 10), {}, box(-50, -50, 200, 200), 0, 1, style).isEmpty())
            << style;
}

TEST(LinkGeometry, StraightLinkJoinsTheFacingEdges) {
    const LinkPath p = linkPoints(box(0, 0), box(100, 0), {}, {}, 0, 1, 0);
    EXPECT_EQ(p, (LinkPath{{40, 10}, {100, 10}}));
}

TEST(LinkGeometry, OrthogonalPathsBetweenFacingSides) {
    // Level ends with room: straight.
    EXPECT_EQ(routeOrtho(box(0, 0), 0, box(100, 1), 1, {}, 22), (LinkPath{{40, 10}, {100, 11}}));
    // 20 or less of room: around beside both boxes, six points.
    EXPECT_EQ(routeOrtho(box(0, 0), 0, box(55, 0), 1, {}, 22).size(), 6);
    // A bend puts the vertical leg of a Z path, clamped near the ends.
    const LinkPath far = routeOrtho(box(0, 0), 0, box(140, 50), 1, 1000, 22);
    // The requested 1000 is pulled back to 18 before the entry at 140, so the leg stands at 122.
    // In the same way -1000 ends 10 after the exit at 40, at 50.
    ASSERT_EQ(far.size(), 4);
    EXPECT_DOUBLE_EQ(far[1].x(), 140 - 18);
    const LinkPath near = routeOrtho(box(0, 0), 0, box(140, 50), 1, -1000, 22);
    EXPECT_DOUBLE_EQ(near[1].x(), 40 + 10);
    // Exit bottom, entry top: the transposed case.
    const LinkPath down = routeOrtho(box(0, 0, 20, 40), 3, box(0, 140, 20, 40), 2, 1000, 22);
    ASSERT_EQ(down.size(), 2);
    const LinkPath zig = routeOrtho(box(0, 0, 20, 40), 3, box(50, 140, 20, 40), 2, 1000, 22);
    ASSERT_EQ(zig.size(), 4);
    EXPECT_DOUBLE_EQ(zig[1].y(), 140 - 18);
}

TEST(LinkGeometry, AroundGoesUnderTheDrawing) {
    const QRectF content(0, 0, 400, 100);
    const LinkPath p = linkPoints(box(10, 70), box(300, 70), 5, content, 0, 1, 3, 56);
    // Down, along and up make four points. The low run lies at the content's bottom 100, plus the
    // gap 56, plus the bend 5, so at 161; it is not measured from the boxes, which end at 90.
    ASSERT_EQ(p.size(), 4);
    EXPECT_DOUBLE_EQ(p[1].y(), 100 + 56 + 5);
    EXPECT_DOUBLE_EQ(p[2].y(), 100 + 56 + 5);
}

TEST(LinkGeometry, CleanAndAnchor) {
    // (0, 0.2) is too close to the first point to count and (10, 0) lies on the straight run, so
    // both are dropped.
    EXPECT_EQ(cleanPath({{0, 0}, {0, 0.2}, {10, 0}, {20, 0}}), (LinkPath{{0, 0}, {20, 0}}));
    // The anchor is the middle of the longest segment, here the leg of 40 and not the first one of
    // 8. up points to the side for a label: left of a vertical segment, above a level one.
    const LinkAnchor a = linkAnchor({{0, 0}, {8, 0}, {8, 40}}, false);
    EXPECT_TRUE(a.vertical);
    EXPECT_EQ(a.up, QPointF(-1, 0));
    EXPECT_EQ(a.mid, QPointF(8, 20));
    const LinkAnchor level = linkAnchor({{0, 0}, {0, 30}, {50, 30}}, false);
    EXPECT_FALSE(level.vertical);
    EXPECT_EQ(level.up, QPointF(0, -1));
}

TEST(LinkGeometry, SidesFromPointsAndTrails) {
    EXPECT_EQ(sideToward(box(0, 0), {500, 20}), 0);
    EXPECT_EQ(sideToward(box(0, 0, 20, 20), {20, 20}), 0);  // the diagonal: horizontal
    // The first trail point outside the box decides: (20, -5) is above it, so the top. A trail
    // that never leaves the box gives no side.
    EXPECT_EQ(exitSide(box(0, 0), {{10, 10}, {20, -5}}), 2);
    EXPECT_EQ(entrySide(box(0, 0), {{-30, 10}, {10, 10}}), 1);
    EXPECT_FALSE(exitSide(box(0, 0), {{10, 10}}));
    EXPECT_FALSE(bendFromTrail({{40, 10}, {60, 40}}, box(0, 0), 0));
    EXPECT_EQ(bendFromTrail({{40, 10}, {55, 12}, {70, 30}}, box(0, 0), 0), 30);
}

// A side read from a file outside 0..3 is the bottom, and never indexes.
TEST(LinkGeometry, SidesOutsideTheRangeReadAsBottom) {
    for (const int side : {7, -1, 1 << 30}) {
        EXPECT_EQ(sideMid(box(0, 0), side), QPointF(20, 20));
        EXPECT_EQ(sideDir(side), QPointF(0, 1));
        EXPECT_EQ(routeOrtho(box(0, 0), side, box(200, 100), side, {}, 22),
                  routeOrtho(box(0, 0), 3, box(200, 100), 3, {}, 22));
    }
}

// The points a path's stroke runs through, in order.
std::vector<QPointF> elementsOf(const QPainterPath& p) {
    std::vector<QPointF> out;
    for (int i = 0; i < p.elementCount(); ++i) out.push_back(p.elementAt(i));
    return out;
}

TEST(LinkPainting, CornersRoundOnlyInRoundedStyles) {
    const LinkPath l{{0, 0}, {100, 0}, {100, 100}};
    const QPainterPath sharp = linkStroke(l, 1);
    EXPECT_EQ(elementsOf(sharp), (std::vector<QPointF>{{0, 0}, {100, 0}, {100, 100}}));
    const QPainterPath round = linkStroke(l, 2);
    const auto e = elementsOf(round);
    // Move, line to 14 before the corner, the quadratic (stored as a cubic:
    // three elements) to 14 after it, line to the end.
    ASSERT_EQ(round.elementCount(), 6);
    EXPECT_EQ(e[1], QPointF(86, 0));
    EXPECT_EQ(round.elementAt(2).type, QPainterPath::CurveToElement);
    EXPECT_EQ(e[4], QPointF(100, 14));
    EXPECT_EQ(e[5], QPointF(100, 100));
    // Legs of 10: radius 5; legs of 1.5: sharp.
    EXPECT_EQ(elementsOf(roundedPath({{0, 0}, {10, 0}, {10, 10}}))[1], QPointF(5, 0));
    // Half a leg limits the radius: 5 for legs of 10, but 0.75 for legs of 1.5, which is too small
    // to round, so the three points stay.
    EXPECT_EQ(roundedPath({{0, 0}, {1.5, 0}, {1.5, 1.5}}).elementCount(), 3);
    EXPECT_EQ(roundedPath({}).elementCount(), 0);
}

TEST(LinkPainting, HeadSizeDirectionAndSkips) {
    EXPECT_DOUBLE_EQ(linkHeadOf({{0, 0}, {50, 0}}, 1, {}, false)->size, 9);
    EXPECT_NEAR(linkHeadOf({{0, 0}, {50, 0}}, 3, {}, false)->size, 12.6, 1e-12);
    // The last leg is 6, too short for the requested 9, so the head shrinks to 6 / 1.3, about 4.6.
    // It would not go below 2.5.
    const auto shortLeg = linkHeadOf({{0, 0}, {50, 0}, {50, 6}}, 1, 9, false);
    EXPECT_DOUBLE_EQ(shortLeg->size, std::max(2.5, 6 / 1.3));
    const auto rev = linkHeadOf({{0, 0}, {50, 0}}, 1, {}, true);
    EXPECT_EQ(rev->tip, QPointF(0, 0));
    EXPECT_EQ(rev->from, QPointF(50, 0));
    const auto lines = headLines({0, 0}, {50, 0}, 9);
    ASSERT_TRUE(lines);
    EXPECT_GT(lines->first.p2().x(), 0);  // opens back along the path
    EXPECT_NEAR(lines->first.length(), 9, 1e-9);
    // Points about 0.42 apart are too close to give the head a direction, so there are no lines.
    EXPECT_FALSE(headLines({0, 0}, {0.3, 0.3}, 9));
    EXPECT_FALSE(linkHeadOf({{0, 0}}, 1, {}, false));
}

}  // namespace
