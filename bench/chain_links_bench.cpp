// Cross-links of a chain: one grid route among the boxes of a 12-node chain
// (budget 2 ms), the first planning of that chain with 3 links, 2 of them
// re-routed (budget 100 ms), a repaint that finds its plan in the cache
// (budget 0.2 ms), and a chain with 20 links, reported with its router calls.
//
// The chain editor's link layer on a 60-node board with 5 links, one of them
// automatic: one drag move with its preview and repaint, and one repaint of
// all the links (each goal 16.7 ms, a frame), beside the read-only diagram's
// first planning of the same chain's links.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_measures.h"
#include "app/chain/link_planner.h"
#include "app/chain/sample_chains.h"
#include "app/chain/snake_route.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_links.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "bench/widget_bench_main.h"

using namespace zm;

namespace {

constexpr double kF = 17;

GeneticTreePtr withLinks(const GeneticTreePtr& chain, QList<GLinkPtr> links) {
    return makeTree(GeneticTree{.root = chain->root, .links = std::move(links), .ml = chain->ml});
}

GLinkPtr link(int a, int b, int style) {
    return makeLink(
        GLink{.aNode = a, .bNode = b, .style = style, .top = {makeItem(GItem{.text = "t°"})}});
}

// The boxes of a laid-out diagram, as the link painter hands them on.
struct Boxes {
    QHash<int, QList<QRectF>> subs;
    QHash<int, QRectF> edges;
    QRectF bounds;
};

Boxes boxesOf(const ChainDiagram& d) {
    Boxes b;
    const int nodes = int(d.chain()->nodes().size());
    for (int n = 0; n < nodes; ++n)
        for (int s = 0;; ++s) {
            const auto box = d.substanceBox(n, s);
            if (!box) break;
            b.subs[n].append(*box);
        }
    for (int e = 0; e < d.chain()->edgeCount(); ++e)
        if (const auto box = d.arrowBox(e)) b.edges.insert(e, *box);
    b.bounds = QRectF(QPointF(0, 0), d.size());
    return b;
}

GeneticTreePtr threeLinks() {
    // A clear straight link, one across substances and one automatic.
    return withLinks(samples::branchedChain(12), {link(1, 2, 0), link(0, 9, 1), link(3, 10, 4)});
}

void BM_RouteSnake12(benchmark::State& state) {
    const ChainDiagram d(threeLinks(), kF, Qt::black);
    const Boxes b = boxesOf(d);
    const QRectF from = b.subs[0][0], to = b.subs[9][0];
    QList<QRectF> hard;
    for (auto it = b.subs.constBegin(); it != b.subs.constEnd(); ++it)
        if (it.key() != 0 && it.key() != 9)
            for (const QRectF& r : it.value()) hard.append(r.adjusted(-4, -4, 4, 4));
    for (const QRectF& r : b.edges) hard.append(r);
    // The first side pair that finds a way, timed.
    int sideA = 0, sideB = 0;
    for (int k = 0; k < 16; ++k)
        if (routeSnake(from, to, hard, b.bounds, k / 4, k % 4, 4, 18, 22)) {
            sideA = k / 4;
            sideB = k % 4;
            break;
        }
    size_t points = 0;
    for (auto _ : state) {
        const auto path = routeSnake(from, to, hard, b.bounds, sideA, sideB, 4, 18, 22);
        points = path ? size_t(path->size()) : 0;
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_RouteSnake12)->Unit(benchmark::kMicrosecond);

void BM_FirstPlanning3Links(benchmark::State& state) {
    const ChainDiagram d(threeLinks(), kF, Qt::black);
    const Boxes b = boxesOf(d);
    LinkPlanStats stats;
    for (auto _ : state) {
        stats = {};
        benchmark::DoNotOptimize(planChainLinks(d.edgeInfo(), b.edges, std::nullopt, Qt::black,
                                                d.chain()->links, b.subs, kF, b.bounds, &stats));
    }
    state.counters["router_calls"] = stats.routerCalls;
}
BENCHMARK(BM_FirstPlanning3Links)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
    auto shared = std::make_shared<ChainDiagramState>();
    const ChainDiagram d(threeLinks(), kF, Qt::black, std::nullopt, shared);
    shared->planCache.insert(d.planKey(), {});
    for (auto _ : state) benchmark::DoNotOptimize(shared->planCache.constFind(d.planKey()));
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

void BM_Planning20Links(benchmark::State& state) {
    QList<GLinkPtr> links;
    for (int i = 0; i < 20; ++i) links.append(link(i % 12, (i * 5 + 3) % 12, i % 5));
    const ChainDiagram d(withLinks(samples::branchedChain(12), links), kF, Qt::black);
    const Boxes b = boxesOf(d);
    LinkPlanStats stats;
    int drawn = 0;
    for (auto _ : state) {
        stats = {};
        const LinkPlan plan = planChainLinks(d.edgeInfo(), b.edges, std::nullopt, Qt::black,
                                             d.chain()->links, b.subs, kF, b.bounds, &stats);
        drawn = int(std::count_if(plan.begin(), plan.end(), [](const auto& p) { return bool(p); }));
    }
    state.counters["router_calls"] = stats.routerCalls;
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_Planning20Links)->Unit(benchmark::kMillisecond);

// 60 nodes, five links across the board; the fourth is automatic.
GeneticTreePtr boardChain() {
    return withLinks(samples::branchedChain(60), {link(1, 7, 0), link(4, 30, 1), link(12, 41, 2),
                                                  link(20, 55, 4), link(33, 58, 3)});
}

// The genetic screen with the chain on its board, and the link layer over it.
struct LinkBoard {
    GeneticTreePtr chain = boardChain();
    GeneticScreen* screen = new GeneticScreen(std::nullopt, chain);
    GeneticLinks* links = nullptr;
    QImage image;

    LinkBoard() {
        screen->resize(1280, 900);
        screen->show();
        QCoreApplication::processEvents();
        links = screen->findChild<GeneticLinks*>();
        // What the board card shows at zoom 1.
        image = QImage(1280, 520, QImage::Format_ARGB32_Premultiplied);
    }
    ~LinkBoard() { delete screen; }
    GeneticScreenState& state() { return screen->state(); }
    QRectF cell(int node) {
        return screen->board()->cellFrames().value(state().nodes()[node]->subs[0]->uid);
    }
    void repaint() {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setClipRect(image.rect());
        links->painter()->paint(&p, nullptr, nullptr);
    }
};

void BM_LinkDragMove60(benchmark::State& state) {
    LinkBoard b;
    b.state().linkMode = true;
    b.state().linkStyle = 4;
    b.links->linkDown(b.cell(2).center());
    const QRectF target = b.cell(50);
    b.links->linkMove(target.center());
    // Moves back and forth inside the target, as a hand does before letting go.
    const int computedBefore = b.links->mode().pathsComputed();
    int i = 0;
    for (auto _ : state) {
        const double dx = (i++ % 2) ? 3 : -3;
        b.links->linkMove(target.center() + QPointF(dx, 0));
        b.repaint();
    }
    state.counters["trail"] = double(b.links->mode().trail.size());
    state.counters["paths_computed_in_moves"] = b.links->mode().pathsComputed() - computedBefore;
}
BENCHMARK(BM_LinkDragMove60)->Unit(benchmark::kMillisecond);

void BM_LinkRepaintAll60(benchmark::State& state) {
    LinkBoard b;
    int drawn = 0;
    state.counters["frames"] = double(b.links->mode().frames().size());
    for (const GL& l : b.state().links) drawn += b.links->pathOf(l).size() >= 2;
    for (auto _ : state) b.repaint();
    state.counters["links_drawn"] = drawn;
}
BENCHMARK(BM_LinkRepaintAll60)->Unit(benchmark::kMillisecond);

// The read-only diagram's first planning of the same five links.
void BM_DiagramPlanning60(benchmark::State& state) {
    const ChainDiagram d(boardChain(), kF, Qt::black);
    const Boxes b = boxesOf(d);
    const double m = linkMargin(kF);
    const QRectF bounds = b.bounds.adjusted(-m, -m, m, m);
    for (auto _ : state)
        benchmark::DoNotOptimize(planChainLinks(d.edgeInfo(), b.edges, std::nullopt, Qt::black,
                                                d.chain()->links, b.subs, kF, bounds));
}
BENCHMARK(BM_DiagramPlanning60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
