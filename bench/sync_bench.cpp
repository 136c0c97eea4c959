// The synchronisation over a busy teacher's files: 200 sets of 50 reactions,
// 500 kept chains and 300 tests of 30 checked sheets. BM_CollectMerge builds
// the local document from the three files and merges it with a server that
// changed 5 % of the entries the local side did not (and the local side 5 %
// of its own), beside a plain parse and compact dump of the same three files
// in the same iteration (goal: at most 2×, `ratio`). BM_ApplyLocal writes
// the merge into the files; BM_RunSynchronousPart is a run as the service
// makes it, the server's answers given: what it does on the interface thread
// in all (`ui_ms`: the stamps, telling the stores what was read, the pending
// state, backups, the local files and "sync.json"; budget 300 ms,
// `of_budget`) and in its longest turn of the event loop, beside what its
// workers do (`worker_collect_ms`: the files read and decoded and the
// document built; `worker_merge_ms`: the merge and the texts and files it
// writes).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "app/base/base_store.h"
#include "app/net/http_client.h"
#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_merge.h"
#include "app/sync/sync_service.h"
#include "app/sync/sync_steps.h"
#include "app/utils/safe_file.h"
#include "bench/scratch_data_main.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace {

using Json = nlohmann::ordered_json;
using zm::test::sub;

constexpr int kSets = 200;
constexpr int kReactions = 50;
constexpr int kChains = 500;
constexpr int kTests = 300;
constexpr int kResults = 30;
constexpr int kQuestions = 40;
constexpr double kBudgetMs = 300;

zm::ReactionPtr reactionOf(int set, int n) {
    zm::Reaction r = zm::test::reaction(
        {sub(QStringLiteral("%1Fe").arg(n % 4 + 1)), sub(QStringLiteral("3Cl₂"))},
        {sub(QStringLiteral("2FeCl₃"))});
    r.c = QStringLiteral("t° %1/%2").arg(set).arg(n);
    if (n % 5 == 0) r.tp = QStringLiteral("%1").arg(200 + n);
    return zm::makeReaction(std::move(r));
}

zm::GeneticTreePtr chainOf(int n) {
    auto node = [](const QString& t, QList<zm::GEdgePtr> out = {}) {
        zm::GNode g;
        g.subs = {sub(t)};
        g.out = std::move(out);
        return zm::makeNode(std::move(g));
    };
    const QString k = QString::number(n);
    return std::make_shared<const zm::GeneticTree>(zm::GeneticTree{
        .root = node(
            QStringLiteral("Ca"),
            {zm::makeEdge(zm::GEdge{
                 .to = node(QStringLiteral("CaO") + k,
                            {zm::makeEdge(zm::GEdge{.to = node(QStringLiteral("Ca(OH)₂"))})})}),
             zm::makeEdge(zm::GEdge{.to = node(QStringLiteral("CaCl₂") + k)})})});
}

zm::StoredResult resultOf(int test, int r) {
    zm::StoredResult result;
    result.sheetKey = QString::number(1000 + (test * kResults + r) % 9000);
    result.variant = r % 4 + 1;
    result.correct = 30;
    result.total = kQuestions;
    result.checkedAt = zm::StoredTime{QDateTime(QDate(2025, 3, 5), QTime(9, 0)).addSecs(r), 0};
    QList<int> answers;
    for (int q = 0; q < kQuestions; ++q) answers.append((q * 3 + r) % 4);
    result.answers = answers;
    return result;
}

zm::StoredTest testOf(int n) {
    zm::StoredTest t;
    t.id = QString::number(1735700000000LL + n);
    t.name = QStringLiteral("Nazorat %1").arg(n);
    t.created = zm::StoredTime{QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(n * 60), 0};
    for (int v = 1; v <= 4; ++v) {
        QList<int> row;
        for (int q = 0; q < kQuestions; ++q) row.append((q * 7 + v + n) % 4);
        t.keys.insert(v, row);
    }
    for (int r = 0; r < kResults; ++r) {
        t.titles.insert(QString::number(1000 + (n * kResults + r) % 9000), r % 4 + 1);
        t.results.append(resultOf(n, r));
    }
    return t;
}

// The files as both computers last agreed on them.
void writeFiles() {
    QList<zm::SavedSet> sets;
    for (int s = 0; s < kSets; ++s) {
        zm::SavedSet set{QStringLiteral("To'plam %1").arg(s), {}};
        for (int n = 0; n < kReactions; ++n) set.items.append(reactionOf(s, n));
        sets.append(set);
    }
    zm::BaseStore::_write(sets);
    zm::TopicData topics;
    for (int t = 0; t < 20; ++t) {
        zm::Topic topic{topics.newId(), QStringLiteral("Mavzu %1").arg(t), {}};
        for (int n = 0; n < 10; ++n) topic.items.append(reactionOf(1000 + t, n));
        topics.topics.append(topic);
    }
    for (int c = 0; c < kChains; ++c)
        topics.chains.append(zm::GenChain{
            topics.newId(), chainOf(c),
            QDateTime::fromMSecsSinceEpoch(1'735'000'000'000LL - c * 60'000LL), false});
    zm::TopicStore::save(topics);
    QList<zm::StoredTest> tests;
    for (int n = 0; n < kTests; ++n) tests.append(testOf(n));
    zm::TestStore::save(tests);
}

// 5 % of the entries changed on one side: a reaction added to every
// twentieth set, a result to every twentieth test, every twentieth chain
// replaced; `offset` keeps the two sides apart.
Json changedOnServer(Json doc, int offset) {
    int i = 0;
    std::vector<std::string> chains;
    for (auto it = doc.begin(); it != doc.end(); ++it, ++i) {
        if ((i + offset) % 20) continue;
        const std::string& key = it.key();
        if (key.starts_with("s:"))
            it.value()["items"].push_back(zm::ReactionJson::toJson(*reactionOf(9000 + i, 0)));
        else if (key.starts_with("k:"))
            it.value()["results"].push_back(resultOf(9000, i).toJson());
        else if (key.starts_with("c:"))
            chains.push_back(key);
    }
    for (size_t c = 0; c < chains.size(); ++c) {
        doc.erase(chains[c]);
        const zm::GeneticTreePtr tree = chainOf(20000 + offset * 1000 + int(c));
        Json entry = Json::object();
        entry["t"] = zm::GeneticTreeJson::toJson(*tree);
        doc["c:" + entry["t"].dump()] = entry;
    }
    return doc;
}

void changeLocally() {
    QList<zm::SavedSet> sets = zm::BaseStore::load();
    for (int s = 10; s < sets.size(); s += 20) sets[s].items.append(reactionOf(8000 + s, 1));
    zm::BaseStore::_write(sets);
    QList<zm::StoredTest> tests = zm::TestStore::load();
    for (int n = 10; n < tests.size(); n += 20) tests[n].results.append(resultOf(8000, n));
    zm::TestStore::save(tests);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct Sides {
    Json base, server;
};

Sides prepare() {
    writeFiles();
    Sides sides;
    sides.base = zm::SyncMerge::collectLocal();
    sides.server = changedOnServer(sides.base, 0);
    changeLocally();
    return sides;
}

void BM_CollectMerge(benchmark::State& state) {
    const Sides sides = prepare();
    const QByteArray files[] = {bytesOf(zm::BaseStore::_file()), bytesOf(zm::TopicStore::_file()),
                                bytesOf(zm::TestStore::_file())};
    double ours = 0, plain = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const Json local = zm::SyncMerge::collectLocal();
        const Json merged = zm::SyncMerge::mergeDocs(local, sides.base, sides.server);
        benchmark::DoNotOptimize(merged.size());
        ours += double(timer.nsecsElapsed());
        timer.start();
        size_t size = 0;
        for (const QByteArray& bytes : files)
            size += Json::parse(bytes.constData(), bytes.constData() + bytes.size()).dump().size();
        benchmark::DoNotOptimize(size);
        plain += double(timer.nsecsElapsed());
    }
    const double n = double(state.iterations());
    state.counters["ms"] = ours / n / 1e6;
    state.counters["plain_ms"] = plain / n / 1e6;
    state.counters["ratio"] = ours / plain;
    state.counters["MB"] = double(files[0].size() + files[1].size() + files[2].size()) / 1e6;
}
BENCHMARK(BM_CollectMerge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ApplyLocal(benchmark::State& state) {
    const Sides sides = prepare();
    const Json merged =
        zm::SyncMerge::mergeDocs(zm::SyncMerge::collectLocal(), sides.base, sides.server);
    for (auto _ : state) zm::SyncMerge::applyLocal(merged);
}
BENCHMARK(BM_ApplyLocal)->Unit(benchmark::kMillisecond);

// One run as the service makes it, the server's answers given: the steps on
// the interface thread are timed turn by turn (the run awaits the workers and
// the two requests between them), the steps on the worker apart.
void BM_RunSynchronousPart(benchmark::State& state) {
    const Sides sides = prepare();
    Json agreed = Json::object();
    agreed["uid"] = "1001";
    agreed["base"] = sides.base;
    const QByteArray agreedBytes = QByteArray::fromStdString(agreed.dump());
    const QByteArray baseFile = bytesOf(zm::BaseStore::_file());
    const QByteArray topicsFile = bytesOf(zm::TopicStore::_file());
    const QByteArray testsFile = bytesOf(zm::TestStore::_file());
    const std::string uid = Json("1001").dump();
    double total = 0, longest = 0, stamps = 0, notes = 0, present = 0, pending = 0, send = 0,
           before = 0, apply = 0, agreedWrite = 0, freed = 0, collect = 0, merge = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        // Every iteration from the same local files and agreed state.
        state.PauseTiming();
        zm::writeFileSafely(zm::BaseStore::_file(), baseFile);
        zm::writeFileSafely(zm::TopicStore::_file(), topicsFile);
        zm::writeFileSafely(zm::TestStore::_file(), testsFile);
        zm::writeFileSafely(zm::SyncService::filePath(), agreedBytes);
        auto server = std::make_shared<const Json>(sides.server);
        state.ResumeTiming();
        double turn = 0, worker = 0, ui = 0, longestTurn = 0;
        qint64 mark = 0;
        timer.start();
        auto lap = [&](double& into) {
            const qint64 now = timer.nsecsElapsed();
            into += double(now - mark);
            turn += double(now - mark);
            mark = now;
        };
        auto endTurn = [&] {
            ui += turn;
            longestTurn = std::max(longestTurn, turn);
            turn = 0;
        };
        auto onWorker = [&](double& into) {
            const qint64 now = timer.nsecsElapsed();
            into += double(now - mark);
            worker += double(now - mark);
            mark = now;
        };

        // The interface thread: the stamps, then the collection on a worker.
        zm::sync::FileRead files[3];
        const QString paths[3] = {zm::BaseStore::_file(), zm::TopicStore::_file(),
                                  zm::TestStore::_file()};
        for (int i = 0; i < 3; ++i) files[i] = {paths[i], zm::fileStamp(paths[i]), {}};
        const QString stampA = zm::SyncService::_stamp();
        lap(stamps);
        endTurn();
        zm::sync::Collected collected = zm::sync::collect(
            files[0], files[1], files[2], zm::SyncService::filePath(), QStringLiteral("1001"));
        onWorker(collect);
        zm::BaseStore::_noteWholeRead(collected.base.stamp);
        zm::TopicStore::_noteWholeRead(collected.topics.stamp);
        zm::TestStore::_noteWholeRead(collected.tests.stamp, collected.files->tests);
        lap(notes);
        endTurn();
        // The read's answer came: the merge on a worker.
        const zm::sync::Present here{QFileInfo::exists(zm::BaseStore::_file()),
                                     QFileInfo::exists(zm::TopicStore::_file()),
                                     QFileInfo::exists(zm::TestStore::_file())};
        auto shared = std::make_shared<const zm::sync::Collected>(std::move(collected));
        lap(present);
        endTurn();
        auto merged = std::make_shared<const zm::sync::Merged>(
            zm::sync::merge(*shared, *server, 7, here, uid));
        onWorker(merge);
        const zm::SyncMerge::Facts& facts = merged->facts;
        if (!merged->pendingBytes.isEmpty())
            zm::writeFileSafely(zm::SyncService::filePath(), merged->pendingBytes);
        lap(pending);
        if (!facts.equalsServer) benchmark::DoNotOptimize(QByteArray(merged->putBody).size());
        lap(send);
        endTurn();
        // The write's answer came: the files.
        if (!facts.equalsLocal && zm::SyncService::_stamp() == stampA) {
            for (const zm::sync::FileRead* f : {&shared->base, &shared->topics})
                zm::writeFileSafely(f->path + QStringLiteral(".sinxdan_oldin"), f->bytes);
            lap(before);
            zm::SyncMerge::writeLocal(*merged->write);
            lap(apply);
        }
        zm::writeFileSafely(
            zm::SyncService::filePath(),
            QByteArray::fromStdString("{\"uid\":\"1001\",\"base\":" + facts.text + "}"));
        lap(agreedWrite);
        {
            // As the service lets them go.
            zm::sync::FreedOnWorker release;
            release.hold(std::move(shared));
            release.hold(std::move(merged));
            release.hold(std::move(server));
        }
        lap(freed);
        endTurn();
        total += ui;
        longest += longestTurn;
    }
    const double n = double(state.iterations()) * 1e6;
    state.counters["stamps_ms"] = stamps / n;
    state.counters["notes_ms"] = notes / n;
    state.counters["present_ms"] = present / n;
    state.counters["pending_ms"] = pending / n;
    state.counters["body_ms"] = send / n;
    state.counters["before_ms"] = before / n;
    state.counters["apply_ms"] = apply / n;
    state.counters["agreed_ms"] = agreedWrite / n;
    state.counters["free_ms"] = freed / n;
    state.counters["worker_collect_ms"] = collect / n;
    state.counters["worker_merge_ms"] = merge / n;
    const double ms = total / n;
    state.counters["ui_ms"] = ms;
    state.counters["longest_turn_ms"] = longest / n;
    state.counters["of_budget"] = ms / kBudgetMs;
}
BENCHMARK(BM_RunSynchronousPart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
