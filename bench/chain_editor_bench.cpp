// The chain editor compares a text fingerprint of the whole board at every
// rebuild. Taking the board's snapshot plus its fingerprint on a 60-node
// chain should cost no more than writing the same chain's stored JSON text
// (toJson plus dump), timed in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/chain/sample_chains.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/reaction/genetic_json.h"
#include "bench/qt_bench_main.h"

using namespace zm;

namespace {

void BM_SnapAndFingerprint60(benchmark::State& state) {
    const GeneticTreePtr chain = samples::branchedChain(60);
    GeneticScreenState s;
    s.load(*chain);
    for (auto _ : state) benchmark::DoNotOptimize(s.snapRoot()->key());
    state.counters["nodes"] = double(s.nodes().size());
}
BENCHMARK(BM_SnapAndFingerprint60)->Unit(benchmark::kMicrosecond);

void BM_ToJsonAndDump60(benchmark::State& state) {
    const GeneticTreePtr chain = samples::branchedChain(60);
    for (auto _ : state) benchmark::DoNotOptimize(GeneticTreeJson::toJson(*chain).dump());
    state.counters["nodes"] = double(chain->nodes().size());
}
BENCHMARK(BM_ToJsonAndDump60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
