// Building and laying out chain diagrams: how the cost grows with depth (each
// doubling of depth should cost about twice as much, not more), and one
// branched chain of 300 nodes built, laid out and painted (budget: 16 ms, one
// frame).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_estimate.h"
#include "app/chain/sample_chains.h"
#include "bench/qt_bench_main.h"

using namespace zm;

namespace {

void BM_BuildAndLayoutColliding(benchmark::State& state) {
    const GeneticTreePtr chain = samples::collidingChain(int(state.range(0)));
    // Build and layout only: the drawing is dropped outside the measurement.
    for (auto _ : state) {
        auto diagram = std::make_unique<ChainDiagram>(chain, 17, Qt::black);
        benchmark::DoNotOptimize(diagram->size());
        state.PauseTiming();
        diagram.reset();
        state.ResumeTiming();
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

// The estimate exists to spare the build: against build plus layout of the
// same 30-node chain, in the same run, it should cost under half.
void BM_Estimate30(benchmark::State& state) {
    const GeneticTreePtr chain = samples::branchedChain(30);
    for (auto _ : state) benchmark::DoNotOptimize(estimateChainSize(*chain, 17));
}
BENCHMARK(BM_Estimate30)->Unit(benchmark::kMicrosecond);

void BM_BuildAndLayout30(benchmark::State& state) {
    const GeneticTreePtr chain = samples::branchedChain(30);
    for (auto _ : state) {
        ChainDiagram diagram(chain, 17, Qt::black);
        benchmark::DoNotOptimize(diagram.size());
    }
}
BENCHMARK(BM_BuildAndLayout30)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
