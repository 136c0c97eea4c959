// Building and laying out chain diagrams: how the cost grows with depth (each
// doubling of depth should cost about twice as much, not more), and one
// branched chain of 300 nodes built, laid out and painted (budget: 16 ms, one
// frame).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "app/chain/chain_diagram.h"
#include "app/chain/sample_chains.h"
#include "app/theme/app_fonts.h"

using namespace zm;

namespace {

void BM_BuildAndLayoutColliding(benchmark::State& state) {
    const GeneticTreePtr chain = samples::collidingChain(int(state.range(0)));
    for (auto _ : state) {
        ChainDiagram diagram(chain, 17, Qt::black);
        benchmark::DoNotOptimize(diagram.size());
    }
}
BENCHMARK(BM_BuildAndLayoutColliding)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_BuildLayoutPaintBranched300(benchmark::State& state) {
    const GeneticTreePtr chain = samples::branchedChain(300);
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ChainDiagram diagram(chain, 17, Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        diagram.paint(painter);
    }
    state.counters["nodes"] = double(chain->nodes().size());
}
BENCHMARK(BM_BuildLayoutPaintBranched300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
