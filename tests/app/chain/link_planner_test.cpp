#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_measures.h"
#include "app/chain/chain_painters.h"
#include "app/chain/link_planner.h"
#include "app/chain/sample_chains.h"
#include "app/chain/snake_route.h"
#include "tests/app/chain/chain_fixtures.h"

using namespace zm;
using zm::test::items;
using zm::test::sub;

namespace {

constexpr double kF = 20;

GLinkPtr link(int a, int b, int style, int sideA = 0, int sideB = 1, QStringList top = {}) {
    return makeLink(GLink{
        .aNode = a, .bNode = b, .style = style, .sideA = sideA, .sideB = sideB, .top = items(top)});
}

// Substance boxes, one per node, and a plan over them.
struct Scene {
    QHash<int, QList<QRectF>> subs;
    QHash<int, QRectF> edges;
    QHash<int, LinkEdgeInfo> info;
    QRectF bounds{-100, -100, 600, 400};

    void node(int n, QRectF box) { subs[n].append(box); }
    LinkPlan plan(const QList<GLinkPtr>& links, LinkPlanStats* stats = nullptr) const {
        return planChainLinks(info, edges, std::nullopt, Qt::black, links, subs, kF, bounds, stats);
    }
};

Scene row3() {
    Scene s;
    s.node(0, QRectF(0, 0, 40, 20));
    s.node(1, QRectF(150, 0, 40, 20));
    s.node(2, QRectF(300, 0, 40, 20));
    return s;
}

TEST(LinkPlanner, ClearLinksKeepTheirStylesAndPreferredPaths) {
    Scene s;
    s.node(0, QRectF(0, 0, 40, 20));
    s.node(1, QRectF(200, 0, 40, 20));
    s.node(2, QRectF(0, 150, 40, 20));
    s.node(3, QRectF(200, 150, 40, 20));
    const LinkPlan plan = s.plan({link(0, 1, 0), link(2, 3, 1), link(2, 3, 2)});
    ASSERT_EQ(plan.size(), 3u);
    ASSERT_TRUE(plan[0] && plan[1]);
    EXPECT_EQ(plan[0]->style, 0);
    EXPECT_EQ(plan[1]->style, 1);
    EXPECT_EQ(plan[0]->points.size(), 2);
    EXPECT_TRUE(plan[0]->labels.empty());
    // The third runs where the second already is: re-routed around it, or not drawn.
    if (plan[2]) {
        EXPECT_EQ(plan[2]->style, 2);
        EXPECT_NE(plan[2]->points, plan[1]->points);
    }
}

TEST(LinkPlanner, AcrossAForeignSubstanceIsReRoutedRounded) {
    LinkPlanStats stats;
    const LinkPlan plan = row3().plan({link(0, 2, 1)}, &stats);
    ASSERT_TRUE(plan[0]);
    EXPECT_EQ(plan[0]->style, 2);
    EXPECT_FALSE(pathHits(plan[0]->points, QRectF(150, 0, 40, 20)));
    EXPECT_GT(stats.routerCalls, 0);
    EXPECT_LE(stats.routerCalls, 51);
}

TEST(LinkPlanner, SnakeLinksAreReRoutedAndSharpOnFallBack) {
    Scene s;
    s.node(0, QRectF(0, 0, 40, 20));
    s.node(1, QRectF(200, 0, 40, 20));
    const LinkPlan routed = s.plan({link(0, 1, 4)});
    ASSERT_TRUE(routed[0]);
    EXPECT_EQ(routed[0]->style, 2);
    // Too close, in too tight a frame, for the router's stubs: the preferred
    // path, drawn sharp.
    Scene close;
    close.node(0, QRectF(0, 0, 40, 20));
    close.node(1, QRectF(100, 0, 40, 20));
    close.bounds = QRectF(-8, -8, 156, 36);
    const LinkPlan fallback = close.plan({link(0, 1, 4)});
    ASSERT_TRUE(fallback[0]);
    EXPECT_EQ(fallback[0]->style, 1);
}

// Over or under the substance between. A fourth substance below the row
// makes the way under longer, by less than the 150 that leaving the stored
// sides costs: the stored sides under still win, and stored sides over take
// the shorter way over.
TEST(LinkPlanner, StoredSidePairWinsATie) {
    Scene s = row3();
    s.node(3, QRectF(60, 60, 220, 20));
    const LinkPlan under = s.plan({link(0, 2, 4, 3, 3)});
    const LinkPlan over = s.plan({link(0, 2, 4, 2, 2)});
    ASSERT_TRUE(under[0] && over[0]);
    auto cost = [](const LinkPath& p) { return pathLength(p) + 80.0 * double(p.size() - 2); };
    const double underCost = cost(under[0]->points), overCost = cost(over[0]->points);
    EXPECT_GT(underCost, overCost);
    EXPECT_LT(underCost, overCost + 150);
    double lowest = -1e9, highest = 1e9;
    for (const QPointF& p : under[0]->points) lowest = std::max(lowest, p.y());
    for (const QPointF& p : over[0]->points) highest = std::min(highest, p.y());
    EXPECT_GT(lowest, 20);
    EXPECT_LT(highest, 0);
    for (const QPointF& p : under[0]->points) EXPECT_GT(p.y(), 0);
}

// In so tight a frame there is no way round the substance between the two
// ends: the link is drawn all the same, on its preferred path across it, in
// its own style (a snake link sharp), as the chain editor's board shows it.
TEST(LinkPlanner, ALinkWithoutAClearRouteTakesItsPreferredPath) {
    Scene s = row3();
    s.bounds = QRectF(-8, -2, 356, 24);
    for (int style : {0, 1, 4}) {
        LinkPlanStats stats;
        const LinkPlan plan = s.plan({link(0, 2, style, 0, 1, {"x"})}, &stats);
        ASSERT_TRUE(plan[0]) << style;
        EXPECT_GT(stats.routerCalls, 0) << style;
        EXPECT_EQ(plan[0]->style, style == 4 ? 1 : style);
        EXPECT_TRUE(pathHits(plan[0]->points, QRectF(150, 0, 40, 20))) << style;
        EXPECT_EQ(plan[0]->points.front().x(), 40 + 0.35 * kF) << style;
    }
}

TEST(LinkPlanner, LabelsSitBesideTheirSegment) {
    TextStyle style;
    style.fontSize = 0.72 * kF;
    style.italic = true;
    style.lineHeight = 1.1;
    const QSizeF size = MarkedPaint("x", style).size();
    Scene s;
    s.node(0, QRectF(0, 0, 40, 20));
    s.node(1, QRectF(200, 0, 40, 20));
    s.node(2, QRectF(0, 200, 40, 20));
    const LinkPlan plan = s.plan({link(0, 1, 0, 0, 1, {"x"}), link(0, 2, 0, 0, 1, {"x"})});
    ASSERT_TRUE(plan[0] && plan[1]);
    ASSERT_EQ(plan[0]->labels.size(), 1u);
    const PlannedLabel& above = plan[0]->labels[0];
    EXPECT_NEAR(above.topLeft.y() + size.height(), 10 - 3, 1e-9);
    EXPECT_NEAR(above.topLeft.x() + size.width() / 2, 120, 1e-9);
    const PlannedLabel& beside = plan[1]->labels.at(0);
    EXPECT_NEAR(beside.topLeft.x() + size.width(), 20 - 5, 1e-9);
}

TEST(LinkPlanner, EndsWithoutBoxesAreNotDrawn) {
    const LinkPlan plan =
        row3().plan({link(0, 7, 0), makeLink(GLink{.aNode = 0, .aSub = 3, .bNode = 1})});
    EXPECT_FALSE(plan[0]);
    EXPECT_FALSE(plan[1]);
    // A side read from a file outside 0..3 is the bottom.
    const LinkPlan odd = row3().plan({link(0, 2, 4, 9, 9)});
    const LinkPlan bottom = row3().plan({link(0, 2, 4, 3, 3)});
    ASSERT_TRUE(odd[0] && bottom[0]);
    EXPECT_EQ(odd[0]->points, bottom[0]->points);
}

GeneticTreePtr withLinks(const QList<GLinkPtr>& links) {
    const GeneticTreePtr base = samples::deepChain(4);
    return makeTree(GeneticTree{.root = base->root, .links = links});
}

void paintOnce(const ChainDiagram& d, QImage* into = nullptr) {
    QImage image(d.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        d.paint(painter);
    }
    if (into) *into = image;
}

TEST(LinkDiagramPainter, PlansOncePerGeometryAndLinks) {
    auto state = std::make_shared<ChainDiagramState>();
    const GeneticTreePtr one = withLinks({link(0, 2, 0, 0, 1, {"a"})});
    const ChainDiagram d(one, kF, Qt::black, std::nullopt, state);
    paintOnce(d);
    paintOnce(d);
    EXPECT_EQ(state->plansMade, 1);
    // A rebuild of the same chain keeps the plan.
    paintOnce(ChainDiagram(one, kF, Qt::black, std::nullopt, state));
    EXPECT_EQ(state->plansMade, 1);

    // A link added or relabelled with every box unchanged plans again, and
    // every link of the chain is planned.
    const GeneticTreePtr two = withLinks({link(0, 2, 0, 0, 1, {"a"}), link(1, 3, 0, 0, 1)});
    const ChainDiagram d2(two, kF, Qt::black, std::nullopt, state);
    ASSERT_EQ(d2.planKey().section('|', 0, 2), d.planKey().section('|', 0, 2));
    paintOnce(d2);
    EXPECT_EQ(state->plansMade, 2);
    EXPECT_EQ(state->planCache.value(d2.planKey()).size(), 2u);
    paintOnce(
        ChainDiagram(withLinks({link(0, 2, 0, 0, 1, {"b"})}), kF, Qt::black, std::nullopt, state));
    EXPECT_EQ(state->plansMade, 3);
}

// After a theme change the cached plan is painted in the new ink.
TEST(LinkDiagramPainter, CachedLabelsTakeTheCurrentInk) {
    auto state = std::make_shared<ChainDiagramState>();
    const GeneticTreePtr chain = withLinks({link(0, 3, 0, 0, 1, {"mmmm"})});
    paintOnce(ChainDiagram(chain, kF, Qt::red, std::nullopt, state));
    QImage image;
    paintOnce(ChainDiagram(chain, kF, Qt::blue, std::nullopt, state), &image);
    EXPECT_EQ(state->plansMade, 1);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            if (c.red() > 128 && c.blue() < 100) ++red;
            if (c.blue() > 128 && c.red() < 100) ++blue;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 0);
}

// A link into a subtree that is not drawn (a second left edge) is left out;
// the others are drawn.
TEST(LinkDiagramPainter, LinksToUndrawnSubstancesAreLeftOut) {
    GNode root;
    root.subs = {sub("X")};
    GNode a, b, c;
    a.subs = {sub("A")};
    b.subs = {sub("B")};
    c.subs = {sub("C")};
    root.out = {makeEdge(GEdge{.to = makeNode(a), .dir = 1}),
                makeEdge(GEdge{.to = makeNode(b), .dir = 1}), makeEdge(GEdge{.to = makeNode(c)})};
    auto state = std::make_shared<ChainDiagramState>();
    const GeneticTreePtr chain =
        makeTree(GeneticTree{.root = makeNode(root), .links = {link(0, 2, 0), link(1, 3, 4)}});
    const ChainDiagram d(chain, kF, Qt::black, std::nullopt, state);
    paintOnce(d);
    const LinkPlan plan = state->planCache.value(d.planKey());
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_FALSE(plan[0]);
    EXPECT_TRUE(plan[1]);
}

// In the sample chain the snake link would have to cross the earlier around
// link to reach a substance it encloses: without a strict way it is drawn on
// its preferred path, sharp, and so reaches the paper.
TEST(LinkDiagramPainter, EnclosedTargetIsStillDrawn) {
    GeneticTreePtr sample;
    for (const samples::NamedChain& c : samples::galleryChains())
        if (c.name == "links") sample = c.chain;
    ASSERT_TRUE(sample);
    QList<GLinkPtr> links = sample->links;
    links[1] = link(4, 2, 4, 0, 1, {"?"});
    auto state = std::make_shared<ChainDiagramState>();
    const ChainDiagram d(makeTree(GeneticTree{.root = sample->root, .links = links}), 17, Qt::black,
                         std::nullopt, state);
    QImage image;
    paintOnce(d, &image);
    const LinkPlan plan = state->planCache.value(d.planKey());
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_TRUE(plan[0]);
    ASSERT_TRUE(plan[1]);
    EXPECT_EQ(plan[1]->style, 1);
    EXPECT_GE(plan[1]->points.size(), 2);
    EXPECT_TRUE(plan[2]);
    // Its ink is on the picture: the middle of its longest segment.
    int best = 0;
    double longest = -1;
    for (int i = 0; i + 1 < int(plan[1]->points.size()); ++i) {
        const double len = QLineF(plan[1]->points[i], plan[1]->points[i + 1]).length();
        if (len > longest) {
            longest = len;
            best = i;
        }
    }
    // The plan's points lie inside the diagram's link margin.
    const QPointF mid = (plan[1]->points[best] + plan[1]->points[best + 1]) / 2 +
                        QPointF(linkMargin(17), linkMargin(17));
    int ink = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            ink += qAlpha(image.pixel(mid.toPoint() + QPoint(dx, dy))) > 100;
    EXPECT_GT(ink, 0);
}

}  // namespace
