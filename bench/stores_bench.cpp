// The stores of printed tests and topics on files of a busy school year:
// TestStore::put into 300 tests of 30 checked sheets with 120 answers each,
// timed beside a plain parse and compact dump of the same file (the least
// any store of this file must do), and a TopicStore load plus save of
// topics holding 2,000 reactions.

#include <benchmark/benchmark.h>

#include <QFile>

#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/safe_file.h"
#include "bench/scratch_data_main.h"
#include "tests/app/reaction/value_generators.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kTests = 300;
constexpr int kResults = 30;
constexpr int kAnswers = 120;
constexpr int kVariants = 10;
constexpr int kTopicReactions = 2000;

zm::StoredTest schoolTest(int n) {
    zm::StoredTest t;
    t.id = QString::number(1735700000000LL + n);
    t.name = QStringLiteral("Test %1").arg(n);
    t.created = zm::StoredTime::now();
    for (int v = 1; v <= kVariants; ++v) {
        QList<int> row;
        for (int q = 0; q < kAnswers; ++q) row.append((q * 7 + v + n) % 4);
        t.keys.insert(v, row);
    }
    for (int r = 0; r < kResults; ++r) {
        const QString titul = QString::number(1000 + (n * kResults + r) % 9000);
        t.titles.insert(titul, r % kVariants + 1);
        zm::StoredResult result;
        result.sheetKey = titul;
        result.variant = r % kVariants + 1;
        result.correct = 90;
        result.total = kAnswers;
        result.checkedAt = zm::StoredTime::now();
        result.file = QStringLiteral("skan_%1.jpg").arg(r);
        QList<int> answers;
        for (int q = 0; q < kAnswers; ++q) answers.append((q * 3 + r) % 5 - 1);
        result.answers = answers;
        result.pupilId = QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0'));
        t.results.append(result);
    }
    t.id4 = true;
    return t;
}

void writeTestsFile() {
    QList<zm::StoredTest> tests;
    for (int n = 0; n < kTests; ++n) tests.append(schoolTest(n));
    zm::TestStore::save(tests);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_TestStorePut(benchmark::State& state) {
    writeTestsFile();
    zm::StoredTest fresh = schoolTest(kTests / 2);  // replaces one in the middle
    const QString path = zm::TestStore::_file();
    for (auto _ : state) {
        zm::TestStore::put(fresh);
    }
    state.counters["MB"] = double(readFile(path).size()) / 1e6;
}
BENCHMARK(BM_TestStorePut)->Unit(benchmark::kMillisecond);

// The same file read, parsed, dumped compactly and written back the same
// safe way, without a model in between.
void BM_PlainParseDumpWrite(benchmark::State& state) {
    writeTestsFile();
    const QString path = zm::TestStore::_file();
    for (auto _ : state) {
        const QByteArray bytes = readFile(path);
        const Json top = Json::parse(bytes.constBegin(), bytes.constEnd());
        const std::string text = top.dump();
        zm::writeFileSafely(path, QByteArray::fromStdString(text));
    }
}
BENCHMARK(BM_PlainParseDumpWrite)->Unit(benchmark::kMillisecond);

// Parse and dump in memory only.
void BM_PlainParseDump(benchmark::State& state) {
    writeTestsFile();
    const QByteArray bytes = readFile(zm::TestStore::_file());
    for (auto _ : state) {
        const Json top = Json::parse(bytes.constBegin(), bytes.constEnd());
        const std::string text = top.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_PlainParseDump)->Unit(benchmark::kMillisecond);

void BM_TopicStoreLoadSave(benchmark::State& state) {
    zm::test::ValueGenerator gen(2000);
    zm::TopicData data;
    for (int t = 0; t < 20; ++t) {
        zm::Topic topic{data.newId(), QStringLiteral("Mavzu %1").arg(t), {}};
        for (int i = 0; i < kTopicReactions / 20; ++i) topic.items.append(gen.reaction());
        data.topics.append(topic);
    }
    zm::TopicStore::save(data);
    for (auto _ : state) {
        zm::TopicData loaded = zm::TopicStore::load();
        loaded.topics.first().name += QLatin1Char('!');
        zm::TopicStore::save(loaded);
    }
    state.counters["MB"] = double(readFile(zm::TopicStore::_file()).size()) / 1e6;
}
BENCHMARK(BM_TopicStoreLoadSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
