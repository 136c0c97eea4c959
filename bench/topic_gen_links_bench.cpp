// Cross-links of one 10-step candidate chain over a 300-reaction topic in
// which most reactions share substances: the diverse selection asks for the
// links of every remaining candidate, so one call must stay cheap.

#include <benchmark/benchmark.h>

#include "tests/app/topics/topic_gen_fixtures.h"

namespace {

void BM_LinksOfOneCandidate(benchmark::State& state) {
    zm::gen::Gen g = zm::test::passOf(zm::test::denseTopic(300));
    const int root = zm::test::greedyChain(g, 10);
    size_t links = 0;
    for (auto _ : state) {
        auto found = g._computeLinks(root);
        links = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps"] = double(g.preorder(root).size());
    state.counters["links"] = double(links);
}
BENCHMARK(BM_LinksOfOneCandidate)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
