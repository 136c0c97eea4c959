// The test plan of a large printout: 120 chains of 4 to 9 unknown boxes with
// the wrong-option pool taken from a reaction base of 5,000 reactions and a
// topics file of 500, timed beside loading the same two files (the pool
// cannot be had for less); then the options of all 120 questions in all 50
// variants, as a PDF of every variant asks for them.

#include <benchmark/benchmark.h>

#include "app/base/base_store.h"
#include "app/reaction/genetic_tree.h"
#include "app/stores/topic_store.h"
#include "app/test_variants/test_plan.h"
#include "bench/scratch_data_main.h"
#include "tests/app/reaction/value_generators.h"

namespace {

// Times three things over one set of generated data: loading the two store files, building a test
// plan together with its base pool, and asking that plan for its options. Each benchmark calls
// writeStores() before its loop, so any one of them can run alone under a filter. The two plan
// benchmarks also share the chains of printout() and the same plan arguments.
constexpr int kChains = 120;
constexpr int kVariants = 50;
constexpr int kBaseReactions = 5000;
constexpr int kTopicReactions = 500;

const QStringList kFormulas = {"Na",    "Na₂O", "NaOH",  "NaCl",    "AgCl",    "Ag",    "Ag₂O",
                               "Cu",    "CuO",  "CuCl₂", "Cu(OH)₂", "CuSO₄",   "Fe",    "FeCl₃",
                               "Fe₂O₃", "S",    "SO₂",   "SO₃",     "H₂SO₄",   "BaSO₄", "C",
                               "CO",    "CO₂",  "CaCO₃", "CaO",     "Ca(OH)₂", "P",     "P₂O₅"};

zm::ReactionPtr chain(int n) {
    // Lengths cycle with n: 0 gives 4 boxes, 5 gives 9, and 6 starts again at 4.
    const int boxes = 4 + n % 6;
    zm::GNodePtr next;
    // Runs from the last box to the first, because a node needs its successor ready when its edge
    // is made. The last box finds next null and gets no edge; after the loop next is the root.
    for (int i = boxes - 1; i >= 0; --i) {
        zm::GNode node;
        // The step of 3 shares no factor with the 28 formulas, so the at most 9 boxes of a chain
        // never repeat one. For n = 1 the indices are 5, 8, 11, 14 and 17: Ag, CuO, CuSO₄, Fe₂O₃,
        // SO₃.
        node.subs = {
            zm::makeSubstance(zm::Substance{kFormulas[(n * 5 + i * 3) % kFormulas.size()]})};
        node.unknown = {true};
        if (next) node.out = {zm::makeEdge(zm::GEdge{.to = next})};
        next = zm::makeNode(std::move(node));
    }
    return zm::Reaction::fromChain(zm::makeTree(zm::GeneticTree{.root = next}));
}

const QList<zm::ReactionPtr>& printout() {
    static const QList<zm::ReactionPtr> chains = [] {
        QList<zm::ReactionPtr> out;
        for (int i = 0; i < kChains; ++i) out.append(chain(i));
        return out;
    }();
    return chains;
}

void writeStores() {
    static bool written = false;
    // The library may call a benchmark function several times while settling its iteration count;
    // the files are still written once per process.
    if (written) return;
    written = true;
    zm::test::ValueGenerator gen(5000);
    QList<zm::SavedSet> sets;
    for (int s = 0; s < 50; ++s) {
        zm::SavedSet set{QStringLiteral("To'plam %1").arg(s), {}};
        // 5000 / 50 puts 100 reactions in a set. The division is whole, so a total that 50 does
        // not divide would lose its remainder.
        for (int i = 0; i < kBaseReactions / 50; ++i) set.items.append(gen.reaction());
        sets.append(set);
    }
    zm::BaseStore::_write(sets);
    zm::TopicData topics;
    zm::Topic topic{topics.newId(), QStringLiteral("Mavzu"), {}};
    for (int i = 0; i < kTopicReactions; ++i) topic.items.append(gen.reaction());
    topics.topics.append(topic);
    zm::TopicStore::save(topics);
}

void BM_LoadBaseAndTopics(benchmark::State& state) {
    writeStores();
    for (auto _ : state) {
        const QList<zm::SavedSet> sets = zm::BaseStore::load();
        const zm::TopicData topics = zm::TopicStore::load();
        benchmark::DoNotOptimize(sets.size() + topics.topics.size());
    }
}
BENCHMARK(BM_LoadBaseAndTopics)->Unit(benchmark::kMillisecond);

void BM_TestPlanWithBasePool(benchmark::State& state) {
    writeStores();
    std::size_t pool = 0;
    for (auto _ : state) {
        const zm::TestPlan plan(printout(), 3, true, false, 4242);
        // Asked for inside the loop, so the time covers the pool whether or not the constructor
        // already prepared it.
        pool = std::size_t(plan.basePool().size());
        benchmark::DoNotOptimize(plan.questionCount());
    }
    state.counters["pool"] = double(pool);
}
BENCHMARK(BM_TestPlanWithBasePool)->Unit(benchmark::kMillisecond);

// Every option list of the printout, base pool first (the widest filter).
void BM_OptionsOfAllVariants(benchmark::State& state) {
    writeStores();
    for (auto _ : state) {
        state.PauseTiming();
        // A new plan per iteration, made with the clock stopped, keeps one pass from profiting
        // from the last. Holding it by pointer lets reset() destroy it off the clock too.
        auto plan = std::make_unique<zm::TestPlan>(printout(), 3, true, false, 4242);
        state.ResumeTiming();
        // Variants count from 1, questions from 0.
        for (int v = 1; v <= kVariants; ++v)
            for (int i = 0; i < kChains; ++i) benchmark::DoNotOptimize(plan->correct(i, v));
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
    // One iteration makes 120 × 50 = 6000 correct() calls, so the reported rate is option lists
    // per second.
    state.SetItemsProcessed(state.iterations() * kChains * kVariants);
}
BENCHMARK(BM_OptionsOfAllVariants)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
