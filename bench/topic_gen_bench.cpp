// One chain generation pass over a 300-reaction topic in which most reactions
// share substances, so that the linear search spends its whole call budget:
// ten steps, 200 chains, extra branches and main-only random unknowns (the
// costliest scoring). The search, the selection and the building are timed
// apart; peak memory is the process's resident high-water mark.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>

#include "tests/app/topics/topic_gen_fixtures.h"

namespace {

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_GenerationPass(benchmark::State& state) {
    const QList<zm::ReactionPtr> topic = zm::test::denseTopic(300);
    zm::GenOptions options;
    options.maxSteps = 10;
    options.count = 200;
    options.extraBranches = true;
    options.allUnknown = false;
    options.mainOnly = true;
    double searchMs = 0, selectMs = 0, buildMs = 0, candidates = 0, chains = 0;
    for (auto _ : state) {
        zm::gen::Gen g(zm::gen::prepareReactions(topic), options, {});
        for (const QString& key : zm::gen::_nonNodeKeys(g.reactions)) g.block(key);
        QElapsedTimer timer;
        timer.start();
        const zm::gen::Candidates found = g.search();
        searchMs = double(timer.nsecsElapsed()) / 1e6;
        candidates = 0;
        for (const auto& [length, roots] : found) candidates += double(roots.size());
        timer.restart();
        const std::vector<int> picked = g.select(found);
        selectMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        QList<zm::GeneticTreePtr> built;
        for (int root : picked) built.append(g.build(root));
        buildMs = double(timer.nsecsElapsed()) / 1e6;
        chains = double(built.size());
        benchmark::DoNotOptimize(built);
    }
    state.counters["search_ms"] = searchMs;
    state.counters["select_ms"] = selectMs;
    state.counters["build_ms"] = buildMs;
    state.counters["candidates"] = candidates;
    state.counters["chains"] = chains;
    state.counters["peak_mb"] = peakMb();
}
BENCHMARK(BM_GenerationPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
