#include "app/chain_editor/link_mode_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/chain/snake_route.h"

namespace zm {
namespace {

// Three cells: A and B on one row, C below between them.
SubFrames threeFrames() {
    QHash<int, QRectF> cells{
        {1, QRectF(0, 0, 60, 30)}, {2, QRectF(200, 0, 60, 30)}, {3, QRectF(100, 100, 60, 30)}};
    return subFrames({1, 2, 3}, cells);
}

TEST(LinkFrames, CellsGrowBySixInBoardOrderAndBrokenCellsHaveNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QHash<int, QRectF> cells{{7, QRectF(10, 20, 30, 40)},
                             {3, QRectF(0, 0, 5, 5)},
                             {4, QRectF(0, 0, 0, 5)},
                             {5, QRectF(nan, 0, 5, 5)},
                             {6, QRectF(0, 0, inf, 5)}};
    const SubFrames f = subFrames({3, 9, 4, 5, 6, 7}, cells);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].uid, 3);
    EXPECT_EQ(f[1].uid, 7);
    EXPECT_EQ(f[1].rect, QRectF(4, 14, 42, 52));
    EXPECT_EQ(unionRect(f), QRectF(-6, -6, 52, 72));
    EXPECT_FALSE(unionRect({}));
}

TEST(LinkFrames, HitIsHalfOpenSmallestFirstAndNeverTheExcluded) {
    // 1 and 2 are equal and lie on top of each other; 3 is nested in both.
    const SubFrames f{
        {1, QRectF(0, 0, 100, 100)}, {2, QRectF(0, 0, 100, 100)}, {3, QRectF(40, 40, 20, 20)}};
    struct Case {
        QPointF p;
        std::optional<int> exclude;
        std::optional<int> want;
    } cases[] = {
        {{0, 0}, {}, 1},       // left and top edges belong to the frame
        {{100, 50}, {}, {}},   // right edge does not
        {{50, 100}, {}, {}},   // bottom edge does not
        {{10, 10}, {}, 1},     // equal areas: the first
        {{10, 10}, 1, 2},      //
        {{50, 50}, {}, 3},     // nested: the smaller
        {{50, 50}, 3, 1},      //
        {{60, 60}, {}, 1},     // just outside the nested one
        {{-0.1, 50}, {}, {}},  //
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitSub(f, c.p, c.exclude), c.want) << c.p.x() << "," << c.p.y();
}

TEST(LinkFrames, FramesCountAsUnchangedWithinHalfAPixel) {
    const SubFrames a{{1, QRectF(0, 0, 10, 10)}, {2, QRectF(20, 0, 10, 10)}};
    SubFrames b = a;
    b[1].rect.translate(0.5, -0.5);
    EXPECT_TRUE(sameFrames(a, b));
    b[1].rect.translate(0.1, 0);
    EXPECT_FALSE(sameFrames(a, b));
    EXPECT_FALSE(sameFrames(a, a.mid(0, 1)));
    SubFrames other = a;
    other[1].uid = 5;
    EXPECT_FALSE(sameFrames(a, other));
}

class LinkGesture : public ::testing::Test {
protected:
    void SetUp() override { s.setFrames(threeFrames()); }
    // Presses at the first point, moves through the others, releases at the last.
    LinkModeState::Release drag(const QList<QPointF>& pts, int style) {
        s.down(pts.first());
        for (int i = 1; i < pts.size(); ++i) s.move(pts[i]);
        return s.up(pts.last(), style);
    }
    LinkModeState s;
};

TEST_F(LinkGesture, StraightAroundAndSnakeLinksJoinRightToLeftWithoutBend) {
    for (int style : {0, 3, 4}) {
        const auto r = drag({{30, 15}, {30, 60}, {130, 60}, {230, 15}}, style);
        ASSERT_EQ(r.kind, LinkRelease::Added) << style;
        EXPECT_EQ(r.link.fromUid, 1);
        EXPECT_EQ(r.link.toUid, 2);
        EXPECT_EQ(r.link.style, style);
        EXPECT_EQ(r.link.fromSide, 0);
        EXPECT_EQ(r.link.toSide, 1);
        EXPECT_FALSE(r.link.bend);
        EXPECT_TRUE(r.link.top.isEmpty() && r.link.bottom.isEmpty() && !r.link.rev);
        EXPECT_FALSE(s.dragFrom || s.dragOver || !s.trail.isEmpty());
    }
}

TEST_F(LinkGesture, OrthogonalLinkReadsSidesAndBendFromTheTrail) {
    // Out of A's bottom, along under the row, into C from its left.
    const QList<QPointF> trail{{30, 15},  {30, 30},  {30, 45},  {30, 80},  {30, 115},
                               {60, 115}, {80, 115}, {92, 115}, {110, 115}};
    const auto r = drag(trail, 1);
    ASSERT_EQ(r.kind, LinkRelease::Added);
    EXPECT_EQ(r.link.toUid, 3);
    EXPECT_EQ(r.link.fromSide, 3);
    EXPECT_EQ(r.link.toSide, 1);
    const QRectF a = *frameOf(s.frames(), 1);
    ASSERT_TRUE(r.link.bend);
    EXPECT_EQ(r.link.bend, bendFromTrail(trail, a, 3));
    EXPECT_DOUBLE_EQ(*r.link.bend, 115 - a.bottom());
}

TEST_F(LinkGesture, ReleasesThatAddNothing) {
    // Empty board and the start itself are "outside"; the teacher is told.
    EXPECT_EQ(drag({{30, 15}, {30, 60}, {130, 60}}, 0).kind, LinkRelease::Outside);
    EXPECT_EQ(drag({{30, 15}, {40, 15}, {50, 15}}, 0).kind, LinkRelease::Outside);
    // A press without a move of 2, and a press outside every frame: silent.
    s.down({30, 15});
    EXPECT_FALSE(s.move({31.5, 15}));
    EXPECT_EQ(s.up({230, 15}, 0).kind, LinkRelease::Nothing);
    s.down({150, 60});
    EXPECT_FALSE(s.dragFrom);
    EXPECT_FALSE(s.move({230, 15}));
    EXPECT_TRUE(s.trail.isEmpty());
    EXPECT_EQ(s.up({230, 15}, 0).kind, LinkRelease::Nothing);
    // Overlapping frames: silent.
    SubFrames f = threeFrames();
    f.append({4, QRectF(50, 20, 40, 40)});
    s.setFrames(f);
    EXPECT_EQ(drag({{10, 10}, {30, 30}, {80, 50}}, 0).kind, LinkRelease::Nothing);
}

TEST_F(LinkGesture, MovesUnderTwoPixelsAreNotTrailAndTheOverFrameFollows) {
    s.down({30, 15});
    EXPECT_EQ(s.trail.size(), 1);
    EXPECT_FALSE(s.move({31, 16}));
    EXPECT_TRUE(s.move({32, 15}));
    EXPECT_FALSE(s.dragOver);
    EXPECT_TRUE(s.move({30, 10}));  // back over the start: never "over"
    EXPECT_FALSE(s.dragOver);
    EXPECT_TRUE(s.move({230, 15}));
    EXPECT_EQ(s.dragOver, 2);
    EXPECT_EQ(s.trail.size(), 4);
    s.clearDrag();
    EXPECT_FALSE(s.dragging());
}

TEST_F(LinkGesture, PathsAreKeptUntilTheFramesOrTheLinkChange) {
    GL snake;
    snake.fromUid = 1;
    snake.toUid = 2;
    snake.style = 4;
    const LinkPath p = s.pathOf(snake);
    ASSERT_GE(p.size(), 2);
    s.pathOf(snake);
    s.pathOf(snake.copyWith(GItems{}, GItems{}, true));  // labels and direction: same path
    EXPECT_EQ(s.pathsComputed(), 1);
    GL other = snake;
    other.style = 2;
    s.pathOf(other);
    EXPECT_EQ(s.pathsComputed(), 2);
    // A layout that moves nothing keeps them; a moved frame drops them.
    EXPECT_FALSE(s.setFrames(threeFrames()));
    s.pathOf(snake);
    EXPECT_EQ(s.pathsComputed(), 2);
    SubFrames moved = threeFrames();
    moved[1].rect.translate(0.2, 0);
    EXPECT_FALSE(s.setFrames(moved));  // not a move for the labels, yet a new path
    s.pathOf(snake);
    EXPECT_EQ(s.pathsComputed(), 3);
}

TEST_F(LinkGesture, SnakePreviewSearchesOncePerFrameEnteredOrthogonalFollowsTheTrail) {
    s.down({30, 15});
    s.move({30, 60});
    EXPECT_FALSE(s.preview(4));  // over no frame yet
    s.move({210, 10});
    const int before = s.pathsComputed();
    for (int i = 0; i < 20; ++i) s.move({210.0 + 2 * i, 10.0 + (i % 3)});
    ASSERT_TRUE(s.preview(4));
    for (int i = 0; i < 5; ++i) s.preview(4);
    EXPECT_EQ(s.pathsComputed(), before + 1);
    const auto snake = s.preview(4);
    EXPECT_EQ(snake->link.fromSide, 0);
    EXPECT_FALSE(pathHits(snake->path, *frameOf(s.frames(), 3)));

    s.down({30, 15});
    for (QPointF p : {QPointF(30, 25), QPointF(30, 50), QPointF(30, 70), QPointF(120, 70)})
        s.move(p);
    s.move({110, 115});
    const auto a = s.preview(1);
    s.move({110, 70});
    s.move({110, 115});  // the same frame, a longer trail
    const auto b = s.preview(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->link.toUid, 3);
    EXPECT_EQ(a->link.fromSide, 3);
    EXPECT_EQ(a->path.first(), b->path.first());
    // The preview is the link the release adds.
    const auto r = s.up({110, 115}, 1);
    EXPECT_EQ(r.link.key(), b->link.key());
}

TEST(LinkPaths, MissingOrOverlappingEndsDrawNothingAndSnakesGoAround) {
    const SubFrames f = threeFrames();
    EXPECT_TRUE(linkPathAmong(f, 1, 9, 0, 0, 1, {}).isEmpty());
    SubFrames over = f;
    over.append({4, QRectF(50, 20, 40, 40)});
    for (int style = 0; style <= 4; ++style)
        EXPECT_TRUE(linkPathAmong(over, 1, 4, style, 0, 1, {}).isEmpty()) << style;
    // C sits between A and a frame below B: the snake keeps clear of it.
    SubFrames wall = f;
    wall.append({5, QRectF(200, 100, 60, 30)});
    wall[2].rect = QRectF(80, -40, 40, 200);
    const LinkPath snake = linkPathAmong(wall, 1, 5, 4, 0, 1, {});
    ASSERT_GE(snake.size(), 2);
    EXPECT_FALSE(pathHits(snake, wall[2].rect));
    EXPECT_EQ(linkPathAmong(wall, 1, 5, 0, 0, 1, {}),
              linkPoints(f[0].rect, wall[3].rect, {}, unionRect(wall), 0, 1, 0));
}

}  // namespace
}  // namespace zm
