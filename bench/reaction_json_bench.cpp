// Reading and writing a reaction base of 5,000 reactions, some with drawn
// structures and some standing for chains, held in one JSON text; saving a
// set into that base through BaseStore (read, change, safe write) beside a
// plain parse and compact dump of the same file.

#include <benchmark/benchmark.h>

#include <QFile>

#include "app/base/base_store.h"
#include "app/reaction/reaction_json.h"
#include "app/utils/safe_file.h"
#include "bench/scratch_data_main.h"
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

// The base file of the store: 5,000 reactions in five sets.
QByteArray writeBaseFile() {
    const QList<zm::ReactionPtr>& reactions = base();
    for (int s = 0; s < 5; ++s)
        zm::BaseStore::saveSet(QStringLiteral("To'plam %1").arg(s),
                               reactions.mid(s * kReactions / 5, kReactions / 5));
    QFile f(zm::BaseStore::_file());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What the base screen does when a teacher saves a set: the store reads the
// base, replaces the set and writes the file safely.
void BM_BaseSaveSet(benchmark::State& state) {
    const QByteArray bytes = writeBaseFile();
    const QList<zm::ReactionPtr> items = base().mid(0, kReactions / 5);
    for (auto _ : state) zm::BaseStore::saveSet(QStringLiteral("To'plam 0"), items);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_BaseSaveSet)->Unit(benchmark::kMillisecond);

void BM_BaseLoad(benchmark::State& state) {
    writeBaseFile();
    for (auto _ : state) {
        const QList<zm::SavedSet> sets = zm::BaseStore::load();
        benchmark::DoNotOptimize(sets.data());
    }
}
BENCHMARK(BM_BaseLoad)->Unit(benchmark::kMillisecond);

// The least any store of this file must do: parse the same text into plain
// JSON and dump it compactly, in memory.
void BM_PlainParseDump(benchmark::State& state) {
    const QByteArray bytes = writeBaseFile();
    for (auto _ : state) {
        const nlohmann::json top = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
        const std::string text = top.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_PlainParseDump)->Unit(benchmark::kMillisecond);

// The same, read from the file and written back through the safe write.
void BM_PlainParseDumpWrite(benchmark::State& state) {
    writeBaseFile();
    const QString path = zm::BaseStore::_file();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        const nlohmann::json top = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
        zm::writeFileSafely(path, QByteArray::fromStdString(top.dump()));
    }
}
BENCHMARK(BM_PlainParseDumpWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
