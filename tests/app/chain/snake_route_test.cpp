/*
 * Tests the router for snake links from its parts up to whole paths. Candidate lines form a grid,
 * a heap ordered by cost drives the search over it, and the result becomes a path that is accepted
 * or dropped. Cost is length plus charges for corners and for soft obstacles. Cases worked out by
 * hand come first, then seeded random layouts check general rules, and at the end the search costs
 * are compared with a separate implementation run in Python.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <random>

#include "app/chain/snake_route.h"

using namespace zm;

namespace {

TEST(SnakeGrid, LinesMergeCloseValuesAndSplitWideGaps) {
    // 0.5 merges into 0, and the gap of 80 between 20 and 100 gets one line at its middle, 60. A
    // gap is halved once: the two gaps of 40 this leaves are not split again.
    EXPECT_EQ(gridLines({0, 0.5, 20, 100}, 0, 100), (std::vector<double>{0, 20, 60, 100}));
    EXPECT_EQ(gridLines({-50, 150, 40}, 0, 100), (std::vector<double>{0, 20, 40, 70, 100}));
    EXPECT_EQ(nearestLine({0, 10, 20}, 5), 0);  // the lower on a tie
    EXPECT_EQ(nearestLine({0, 10, 20}, 16), 2);
}

// Equal costs keep their order: the pop order is the heap's own, which the
// diagram and the editor must share.
TEST(SnakeHeap, PopOrderFollowsTheSiftRules) {
    struct Case {
        std::vector<std::pair<int, double>> pushes;
        std::vector<int> order;
    };
    // These orders follow from a binary heap that swaps on a strictly lower cost. In the first
    // case 4 rises to the top past 2 and 1, leaving 4, 1, 3, 2. Popping 4 moves the last entry, 2,
    // to the top, where equal costs leave it, so 2 comes out before 1.
    const std::vector<Case> cases = {
        {{{1, 5}, {2, 5}, {3, 5}, {4, 1}}, {4, 2, 3, 1}},
        {{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, {1, 5, 4, 3, 2}},
        {{{7, 3}, {8, 1}, {9, 2}, {10, 1}}, {8, 10, 9, 7}},
    };
    for (const Case& c : cases) {
        SnakeHeap heap;
        for (const auto& [state, cost] : c.pushes) heap.push(state, cost);
        std::vector<int> order;
        while (!heap.empty()) order.push_back(heap.pop().second);
        EXPECT_EQ(order, c.order);
    }
}

TEST(SnakeRoute, StubsIntoObstaclesOrOutOfBoundsFailBeforeAnySearch) {
    // The exit stub runs 22 out from a's right edge, from 40 to 62, through the box at 50 to 60.
    // The entry stub is 18 long: from b's right edge at 240 it ends at 258, past the small bounds,
    // which stop at 255.
    const QRectF a(0, 0, 40, 20), b(200, 0, 40, 20), bounds(-100, -100, 500, 300);
    // A hard box right in front of a's right side.
    EXPECT_FALSE(snakeGrid(a, b, {QRectF(50, 0, 10, 20)}, bounds, 0, 1, 2, 18, 22, {}, nullptr));
    EXPECT_FALSE(routeSnake(a, b, {QRectF(50, 0, 10, 20)}, bounds, 0, 1, 2, 18, 22));
    // The stub would end outside the bounds.
    EXPECT_FALSE(snakeGrid(a, b, {}, QRectF(-10, -10, 265, 50), 0, 0, 2, 18, 22, {}, nullptr));
    EXPECT_TRUE(snakeGrid(a, b, {}, bounds, 0, 1, 2, 18, 22, {}, nullptr));
}

TEST(SnakeRoute, LevelBoxesJoinStraight) {
    const QRectF a(0, 0, 40, 20), b(120, 0, 40, 20);
    const LinkPath path = snakeLinkPoints(a, b, {});
    EXPECT_EQ(path, (LinkPath{{40, 10}, {120, 10}}));
    const auto grid = snakeGrid(a, b, {}, QRectF(-70, -70, 300, 160), 0, 1, 6, 18, 22, {}, nullptr);
    ASSERT_TRUE(grid);
    SnakeScratch scratch;
    const auto run = runSnake(*grid, 60, 600, scratch);
    ASSERT_TRUE(run);
    EXPECT_DOUBLE_EQ(run->cost, 120 - 18 - (40 + 22));  // between the stubs, no corner
    EXPECT_TRUE(snakeLinkPoints(a, QRectF(30, 5, 40, 20), {}).isEmpty());
}

// Two walls with their gaps at opposite ends and an entry from the far side:
// every path needs six corners, so the router gives none though one exists.
TEST(SnakeRoute, TooManyCornersGiveNone) {
    const QRectF a(10, 10, 20, 20), b(200, 250, 20, 20), bounds(0, 0, 300, 300);
    // The first wall is open just at x 250 to 300 and the second just at 0 to 50, so a path has to
    // swing right and then back left.
    const QList<QRectF> walls{QRectF(-100, 60, 350, 20), QRectF(50, 140, 400, 20)};
    const auto grid = snakeGrid(a, b, walls, bounds, 0, 0, 2, 18, 22, {}, nullptr);
    ASSERT_TRUE(grid);
    SnakeScratch scratch;
    const auto run = runSnake(*grid, 6 * 60, 30, scratch);
    ASSERT_TRUE(run);
    EXPECT_GE(run->path.size(), 7);
    EXPECT_FALSE(routeSnake(a, b, walls, bounds, 0, 0, 2, 18, 22));
}

TEST(SnakeRoute, PathHitsByBoundingBox) {
    const QRectF r(0, 0, 100, 50);
    EXPECT_FALSE(pathHits({{-10, -0.1}, {110, -0.1}}, r.adjusted(0, 0.5, 0, 0)));
    EXPECT_FALSE(pathHits({{-10, -0.6}, {110, -0.6}}, r));
    // A level segment's box has no height, and QRectF::intersects reports no hit for such a
    // rectangle, so touching the edge needs a comparison of its own.
    EXPECT_TRUE(pathHits({{-10, 0}, {110, 0}}, r));
    EXPECT_TRUE(pathHits({{50, -20}, {50, 70}}, r));
    EXPECT_TRUE(pathHits({{-10, -10}, {110, 60}}, r));  // slanted: its whole box
    EXPECT_FALSE(pathHits({{0, 0}}, r));
}

struct Layout {
    QRectF a, b;
    QList<QRectF> obstacles;
};

// Draws layouts until count are accepted. A pair of boxes that come within 20 of each other is
// thrown away, while an obstacle within 15 of either box is skipped without another try, so a
// layout holds zero to five of them.
std::vector<Layout> randomLayouts(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(0, 400), size(20, 70);
    std::vector<Layout> out;
    while (int(out.size()) < count) {
        Layout l;
        l.a = QRectF(pos(rng), pos(rng), size(rng), 24);
        l.b = QRectF(pos(rng), pos(rng), size(rng), 24);
        if (l.a.adjusted(-20, -20, 20, 20).intersects(l.b)) continue;
        for (int i = 0; i < 5; ++i) {
            const QRectF o(pos(rng), pos(rng), size(rng), size(rng) / 2);
            if (!o.adjusted(-15, -15, 15, 15).intersects(l.a) &&
                !o.adjusted(-15, -15, 15, 15).intersects(l.b))
                l.obstacles.append(o);
        }
        out.push_back(l);
    }
    return out;
}

TEST(SnakeRoute, PathsKeepOutOfObstaclesAndNeverTurnBack) {
    int found = 0;
    for (const Layout& l : randomLayouts(40, 7)) {
        const LinkPath path = snakeLinkPoints(l.a, l.b, l.obstacles);
        if (path.isEmpty()) continue;
        ++found;
        for (const QRectF& o : l.obstacles) EXPECT_FALSE(pathHits(path, o.adjusted(-5, -5, 5, 5)));
        for (qsizetype i = 2; i < path.size(); ++i) {
            // The dot product is 0 at a right angle and negative on a reversal: (10, 0) followed
            // by (-5, 0) gives -50.
            const QPointF d1 = path[i - 1] - path[i - 2], d2 = path[i] - path[i - 1];
            EXPECT_GE(d1.x() * d2.x() + d1.y() * d2.y(), 0) << "a path turns back on itself";
        }
    }
    // Layouts without a path are skipped above, so this keeps the test from passing on nothing.
    EXPECT_GT(found, 30);
}

// The searches checked by an independent shortest-path implementation over
// the same (node, heading) graph.
TEST(SnakeRoute, SearchCostsAgreeWithNetworkx) {
    const char* python = "/usr/bin/python3";
    // execute() returns a negative number when Python cannot be started, so that case is skipped
    // too.
    if (QProcess::execute(python, {"-c", "import networkx"}) != 0)
        GTEST_SKIP() << python << " cannot import networkx (Debian package python3-networkx)";
    nlohmann::json grids = nlohmann::json::array();
    SnakeScratch scratch;
    for (const Layout& l : randomLayouts(12, 11)) {
        QRectF bounds = l.a.united(l.b);
        QList<QRectF> hard, soft;
        // Obstacles go to hard and soft in turn, beginning with hard while both are empty, so the
        // searches meet both kinds.
        for (const QRectF& o : l.obstacles) {
            bounds = bounds.united(o);
            (hard.size() <= soft.size() ? hard : soft).append(o.adjusted(-6, -6, 6, 6));
        }
        bounds.adjust(-70, -70, 70, 70);
        // The step of 3 tries two exits from a, right (0) and bottom (3).
        for (int sa = 0; sa < 4; sa += 3) {
            const auto g = snakeGrid(l.a, l.b, hard, bounds, sa, 1, 6, 18, 22, soft, nullptr);
            if (!g) continue;
            nlohmann::json j{{"xs", g->xs},         {"ys", g->ys},       {"hmarks", g->hmarks},
                             {"vmarks", g->vmarks}, {"start", g->start}, {"goal", g->goal}};
            for (const auto& [corner, softCost] :
                 {std::pair{60.0, 600.0}, {120.0, 300.0}, {240.0, 100.0}, {360.0, 30.0}}) {
                const auto run = runSnake(*g, corner, softCost, scratch);
                j["stages"].push_back({{"corner", corner},
                                       {"soft", softCost},
                                       {"cost", run ? nlohmann::json(run->cost) : nullptr}});
            }
            grids.push_back(j);
        }
    }
    ASSERT_GT(grids.size(), 10u);
    QTemporaryDir dir;
    QFile file(dir.filePath("grids.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(grids.dump()));
    // Closed before the checker starts, so that buffered text is on disk when it reads the file.
    file.close();
    QProcess check;
    check.start(python, {QStringLiteral(ZM_SOURCE_DIR "/tests/tools/snake_dijkstra_check.py"),
                         file.fileName()});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

}  // namespace
