// Reading and writing a reaction base of 5,000 reactions, some with drawn
// structures and some standing for chains, held in one JSON text.

#include <benchmark/benchmark.h>

#include "app/reaction/reaction_json.h"
#include "tests/app/reaction/value_generators.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kReactions = 5000;

const QList<zm::ReactionPtr>& base() {
    static const QList<zm::ReactionPtr> reactions = [] {
        zm::test::ValueGenerator gen(5000);
        QList<zm::ReactionPtr> out;
        for (int i = 0; i < kReactions; ++i) out.append(gen.reaction());
        return out;
    }();
    return reactions;
}

std::string writeBase(const QList<zm::ReactionPtr>& reactions) {
    Json list = Json::array();
    for (const zm::ReactionPtr& r : reactions) list.push_back(zm::ReactionJson::toJson(*r));
    return list.dump();
}

void BM_WriteBase(benchmark::State& state) {
    const QList<zm::ReactionPtr>& reactions = base();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = writeBase(reactions);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteBase)->Unit(benchmark::kMillisecond);

void BM_ReadBase(benchmark::State& state) {
    const std::string text = writeBase(base());
    for (auto _ : state) {
        const Json list = Json::parse(text);
        QList<zm::ReactionPtr> reactions;
        reactions.reserve(qsizetype(list.size()));
        for (const Json& j : list) reactions.append(zm::reactionFromJson(j));
        benchmark::DoNotOptimize(reactions.data());
    }
}
BENCHMARK(BM_ReadBase)->Unit(benchmark::kMillisecond);

void BM_Keys(benchmark::State& state) {
    const QList<zm::ReactionPtr>& reactions = base();
    for (auto _ : state) {
        QStringList keys;
        for (const zm::ReactionPtr& r : reactions) keys.append(zm::ReactionJson::key(*r));
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
