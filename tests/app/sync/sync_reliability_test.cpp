// Two computers of one teacher synchronising through the stand-in while
// their runs are cut short. Each computer is this test program started again
// as a child with a data folder of its own; a seeded script has them add to a
// shared set, their own sets, a shared topic, chains and one test's results,
// delete what the other leaves alone, and synchronise between edits, while
// requests are dropped before and after the server acts, a write meets 409,
// and runs are killed after the write, between "baza.json" and
// "mavzular.json", before "sync.json" and at random moments. After quiet
// rounds both computers and the server must hold one document with every
// addition and without any deletion, and no temporary file may be left.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <map>
#include <set>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/reaction/genetic_json.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_merge.h"
#include "app/sync/sync_service.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/support/kill_test.h"
#include "tests/support/test_support.h"
#include "tools/test_server/test_server.h"

#include <QCoro/QCoroTask>

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;
using testserver::TestServer;

// The server keeps one document per user id, so both computers sign in as this one user and meet
// in the same document.
const QString kUser = QStringLiteral("1001");

// Round 3 on computer 1 gives "c1r3". One computer runs per round, so a tag names one run of the
// script, and every item made in that run can be traced back to it.
QString tagOf(int round, int child) {
    return QStringLiteral("c%1r%2").arg(child).arg(round);
}

// All reactions made here are water apart from their c, so the final check can find one by
// comparing "c" alone.
ReactionPtr tagged(const QString& tag) {
    Reaction r = test::water();
    r.c = tag;
    return makeReaction(std::move(r));
}

// The text that names the tag in a chain, whole.
QString chainMark(const QString& tag) {
    // The brackets keep a search from matching the start of a longer tag: "c0r2" is a prefix of
    // "c0r20", but "C[c0r2]" does not occur in "C[c0r20]".
    return QStringLiteral("C[") + tag + QLatin1Char(']');
}

// A chain of its own for the tag: C → C[<tag>].
GeneticTreePtr chainOf(const QString& tag) {
    GNode leaf;
    leaf.subs = {test::sub(chainMark(tag))};
    GNode root;
    root.subs = {test::sub(QStringLiteral("C"))};
    root.out = {makeEdge(GEdge{.to = makeNode(std::move(leaf))})};
    return std::make_shared<const GeneticTree>(GeneticTree{.root = makeNode(std::move(root))});
}

// Reads the file afresh at each call, so an edit builds on what the synchronisation before it
// wrote. A set that is not there yet gives an empty list, and the save that follows creates it.
QList<ReactionPtr> itemsOf(const QString& set) {
    for (const SavedSet& s : BaseStore::load())
        if (BaseStore::sameName(s.name, set)) return s.items;
    return {};
}

// Counts from 08:00 on a fixed day, so minute 11 is 08:11. Times depend on the script alone and
// not on the clock of the machine.
StoredTime minutesAfterStart(int minutes) {
    return StoredTime{QDateTime(QDate(2025, 3, 5), QTime(8, 0)).addSecs(60 * minutes), 0};
}

// One round's edits of one computer; `deleted` names an earlier round of its
// own whose own-set reaction, extra set and chain go.
void edit(int round, int child, int deleted) {
    const QString tag = tagOf(round, child);
    QList<ReactionPtr> shared = itemsOf(QStringLiteral("Umumiy"));
    shared.append(tagged(QStringLiteral("u-") + tag));
    BaseStore::saveSet(QStringLiteral("Umumiy"), shared);

    const QString ownName = QStringLiteral("Own%1").arg(child);
    QList<ReactionPtr> own = itemsOf(ownName);
    own.append(tagged(QStringLiteral("o-") + tag));
    const QString gone = deleted >= 0 ? tagOf(deleted, child) : QString();
    // A deleting round removes an earlier round's reaction and extra set and makes no extra set of
    // its own. With `deleted` at -1 it is a plain edit that adds "Del-" plus its tag.
    if (deleted >= 0) {
        own.removeIf([&](const ReactionPtr& r) { return r->c == QStringLiteral("o-") + gone; });
        BaseStore::deleteSet(QStringLiteral("Del-") + gone);
    } else {
        BaseStore::saveSet(QStringLiteral("Del-") + tag, {tagged(QStringLiteral("d-") + tag)});
    }
    BaseStore::saveSet(ownName, own);

    TopicData topics = TopicStore::load();
    // The topic is looked up by name, since each computer may create it before it has seen the
    // other's and then gives it an id of its own.
    auto topic = std::find_if(topics.topics.begin(), topics.topics.end(),
                              [](const Topic& t) { return t.name == QLatin1String("Mavzu"); });
    if (topic == topics.topics.end()) {
        topics.topics.append(Topic{topics.newId(), QStringLiteral("Mavzu"), {}});
        // Appending may move the list's storage, so the iterator is taken again rather than kept
        // from the search.
        topic = topics.topics.end() - 1;
    }
    topic->items.append(tagged(QStringLiteral("t-") + tag));
    if (deleted >= 0)
        topics.chains.removeIf([&](const GenChain& c) {
            // The tag sits inside the tree, so the tree is written out as JSON and searched for
            // the bracketed mark.
            return QString::fromStdString(GeneticTreeJson::toJson(*c.tree).dump())
                .contains(chainMark(gone));
        });
    // Each chain gets its own time: round 3 on computer 1 adds 3001 ms to the fixed start, so no
    // two rounds share one.
    topics.chains.prepend(GenChain{
        topics.newId(), chainOf(tag),
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + round * 1000 + child), false});
    TopicStore::save(topics);

    QList<StoredTest> tests = TestStore::load();
    auto test = std::find_if(tests.begin(), tests.end(),
                             [](const StoredTest& t) { return t.id == QLatin1String("T1"); });
    if (test == tests.end()) {
        // Id, name, time and keys are constants, so the test is the same whichever computer
        // creates it first, and only the results differ.
        StoredTest t;
        t.id = QStringLiteral("T1");
        t.name = QStringLiteral("Nazorat");
        t.created = minutesAfterStart(0);
        t.keys.insert(1, {0, 1, 2});
        tests.append(t);
        test = tests.end() - 1;
    }
    // Grows along the script, as one computer acts per round: round 4 on computer 0 gives 8, round
    // 5 on computer 1 gives 11. It serves both as the minute of the check and as the count of
    // correct answers, so the surviving result tells which check won.
    const int order = round * 2 + child;
    StoredResult own_result;
    own_result.sheetKey = tag;
    own_result.correct = order;
    own_result.checkedAt = minutesAfterStart(order);
    test->results.append(own_result);
    // The sheet both computers checked: the later check stays.
    test->results.removeIf(
        [](const StoredResult& r) { return r.sheetKey == QLatin1String("umumiy"); });
    // The old shared result is removed first and this one appended, so a computer holds one result
    // for "umumiy" and the merge has to choose between the two computers' versions by time.
    StoredResult both = own_result;
    both.sheetKey = QStringLiteral("umumiy");
    test->results.append(both);
    TestStore::save(tests);
}

// Flushed line by line: the parent waits for "edited" while the child is still running, and
// SIGKILL would throw away whatever is still in the stdio buffer.
void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Forced, and waited for in an event loop until the run has ended. The "status" line proves to the
// parent that a run which was not killed came through.
void runOnce() {
    QCoro::waitFor(SyncService::run(true));
    say("status " + SyncService::instance().status().toUtf8());
}

// The child: mode ("edit", "sync" or "report"), token, round, child,
// kill phase ("pull", "push" or "-"), kill point, deleted round.
int syncChild(const QStringList& args) {
    // A killed child keeps nothing but its files, so each start signs in again before anything
    // else. "report" then prints the local document without synchronising, which shows the files
    // just as the last round left them.
    const QString mode = args.value(0);
    AuthUser user;
    user.id = kUser;
    Auth::save(std::make_shared<const AuthSession>(AuthSession{args.value(1), user}));
    SyncService::isHome = [] { return true; };
    if (mode == QLatin1String("report")) {
        say("doc " + QByteArray::fromStdString(SyncMerge::collectLocal().dump()));
        return 0;
    }
    const int round = args.value(2).toInt();
    const int child = args.value(3).toInt();
    const QString killPhase = args.value(4);
    const std::string killPoint = args.value(5).toStdString();
    // Gives the killing hook only to the phase the script names. "-" and an empty phase equal
    // neither "pull" nor "push", so such rounds get an empty hook twice and run through.
    auto hookFor = [&](const QString& phase) -> SyncService::WriteHook {
        if (phase != killPhase) return {};
        return [killPoint](std::string_view point) {
            // SIGKILL cannot be caught, so no destructor, flush or clean-up runs after the point
            // is reached, just as when the process is ended from outside.
            if (point == killPoint) std::raise(SIGKILL);
        };
    };
    // The first run brings in the other computer's changes, the edit builds on them, and the
    // second run sends the result. A child killed in "pull" therefore never edits, while one
    // killed in "push" has its edits on disk already.
    SyncService::setWriteHook(hookFor(QStringLiteral("pull")));
    runOnce();
    if (mode == QLatin1String("edit")) {
        edit(round, child, args.value(6).toInt());
        // Printed after all three stores are saved. Whoever reads this line may count the edit as
        // whole, and the random kill is timed from it.
        say("edited");
    }
    SyncService::setWriteHook(hookFor(QStringLiteral("push")));
    runOnce();
    return 0;
}

// Registered while the globals are set up, before the tests or a child begin. The parent turns the
// same name into the switch it starts the child with.
const char* const kSyncChild = test::registerChildProgram("sync_child", &syncChild);

struct Computer {
    QString appData;
    QString temp;
    // The folder the child uses below its APPDATA; leftover temporary files are looked for here.
    QString dataFolder() const { return appData + QStringLiteral("/VivazozadeVuzarovo"); }
};

// Both flags can be true at once: a child killed while sending has already edited. Such an edit
// must still reach the server in a later round.
struct ChildRun {
    bool edited = false;
    bool killed = false;
    QByteArray out;
    QByteArray err;
};

class SyncReliability : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        token = server.issueToken(kUser);
        for (int i = 0; i < 2; ++i) {
            Computer c{folder.path() + QStringLiteral("/pc%1").arg(i),
                       folder.path() + QStringLiteral("/pc%1-tmp").arg(i)};
            QDir().mkpath(c.appData);
            QDir().mkpath(c.temp);
            computers.push_back(c);
        }
    }

    // Blocks until the child has ended, so the two computers never run at the same time. A child
    // still running after 30 s is killed, which sets `killed` as well.
    ChildRun start(int computer, const QStringList& args, std::optional<int> killAfterEditMs) {
        QProcess process;
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments(QStringList{test::childProgramSwitch(kSyncChild)} + args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("APPDATA"), computers[computer].appData);
        env.insert(QStringLiteral("TMPDIR"), computers[computer].temp);
        // The main address, the fallback and the login all lead to the test server, so no request
        // leaves the machine whichever address the child tries.
        for (const char* name : {"ZM_PLATFORM_URL", "ZM_PLATFORM_FALLBACK_URL", "ZM_LOGIN_URL"})
            env.insert(QString::fromLatin1(name), server.baseUrl());
        env.insert(QStringLiteral("ZM_TOKEN_PREFIX"), server.tokenPrefix);
        process.setProcessEnvironment(env);
        process.start(QIODevice::ReadOnly);
        ChildRun run;
        QTimer killer;
        killer.setSingleShot(true);
        QObject::connect(&killer, &QTimer::timeout, [&] { process.kill(); });
        const bool ended = test::waitUntil(
            [&] {
                // The output is gathered while the child runs, because the delay for the random
                // kill starts when "edited" is seen. The isActive check keeps a later poll from
                // starting the running timer over.
                run.out += process.readAllStandardOutput();
                if (killAfterEditMs && !killer.isActive() && run.out.contains("edited\n"))
                    killer.start(*killAfterEditMs);
                return process.state() == QProcess::NotRunning;
            },
            30s);
        if (!ended) process.kill();
        process.waitForFinished(5000);
        // Takes what arrived between the last poll and the end of the process; without it a late
        // "edited" line would be missed and the round wrongly left out.
        run.out += process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        run.edited = run.out.contains("edited\n");
        // Qt reports a death by signal as CrashExit, so this covers the hook's kill and the
        // timer's. A random kill that comes after the child ended leaves it false.
        run.killed = process.exitStatus() == QProcess::CrashExit;
        return run;
    }

    // Starts one more child that only prints its document. If no "doc " line comes, the test is
    // marked as failed and a null document goes back, so the comparison after it fails too.
    Json report(int computer) {
        const ChildRun run = start(computer, {QStringLiteral("report"), token}, std::nullopt);
        for (const QByteArray& line : run.out.split('\n'))
            if (line.startsWith("doc ")) return Json::parse(line.mid(4).toStdString());
        ADD_FAILURE() << "no report: " << run.err.toStdString();
        return Json();
    }

    // Hidden files are listed too, since a temporary name may begin with a dot.
    QStringList temporaries(int computer) const {
        return QDir(computers[computer].dataFolder())
            .entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    }

    TestServer server;
    QTemporaryDir folder;
    QString token;
    std::vector<Computer> computers;
};

// What a round does: the computer, whether it edits (and deletes), the fault
// the server shows it, and where it is killed.
struct Round {
    enum Kind { Edit, EditDelete, Sync };
    // The defaults let a script row name only what is special about it. The default phase "-"
    // means no kill point.
    Round(const char* what, Kind kind, std::optional<std::pair<QByteArray, Fault>> fault = {},
          QString killPhase = QStringLiteral("-"), QString killPoint = {}, bool randomKill = false)
        : what(what),
          kind(kind),
          fault(std::move(fault)),
          killPhase(std::move(killPhase)),
          killPoint(std::move(killPoint)),
          randomKill(randomKill) {}
    // Not only a label for failures: the loop compares it with "quiet" to know when the count of
    // writes must stop growing.
    const char* what;
    Kind kind;
    std::optional<std::pair<QByteArray, Fault>> fault;
    QString killPhase;
    QString killPoint;
    bool randomKill;
};

// A null entry or one without an items array answers false instead of throwing, so a lookup of a
// missing key can be passed straight in.
bool hasItem(const Json& entry, const QString& tag) {
    if (!entry.is_object() || !entry.value("items", Json()).is_array()) return false;
    for (const Json& item : entry["items"])
        if (item.value("c", std::string()) == tag.toStdString()) return true;
    return false;
}

// A chain's text is part of its key, so the keys alone are searched.
bool hasChain(const Json& doc, const QString& tag) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key().starts_with("c:") && QString::fromStdString(it.key()).contains(chainMark(tag)))
            return true;
    return false;
}

// Gives null for a missing key and for a document that is no object, which allows nested lookups
// such as "k:T1" and then "results".
Json entryOf(const Json& doc, const char* key) {
    return doc.is_object() && doc.contains(key) ? doc[key] : Json();
}

TEST_F(SyncReliability, TwoComputersAgreeAfterDroppedRequestsConflictsAndKills) {
    const Fault dropBefore{Fault::Kind::Drop, 0, {}, 0, 1};
    // Unlike the drop before, the server has acted here and the client cannot know it, so a later
    // run must recognise its own write in what it reads.
    const Fault dropAfter{Fault::Kind::DropAfter, 0, {}, 0, 1};
    const Fault conflict{Fault::Kind::Answer, 409, QByteArray(R"({"error":"conflict"})"), 0, 1};
    auto on = [](const char* method, Fault f) {
        return std::make_optional(std::make_pair(QByteArray(method), f));
    };
    const QString pull = QStringLiteral("pull"), push = QStringLiteral("push");
    // Even rows run on computer 0, odd rows on computer 1. Rows 0 to 7 add, 8 to 11 let both
    // computers catch up before anything is deleted, 12 to 20 delete, 21 and 22 add once more, and
    // 23 to 26 must change nothing on the server. The number 8 in the checks below is the count of
    // the first group, so a row added there has to change it too.
    const std::vector<Round> script = {
        {"first edits", Round::Edit},
        {"the read dropped before the server acts", Round::Edit, on("GET", dropBefore)},
        {"killed between baza.json and mavzular.json", Round::Edit, {}, pull, "baza.json"},
        {"the write carried out, then dropped", Round::Edit, on("PUT", dropAfter)},
        {"killed after the write", Round::Edit, {}, push, "put"},
        {"killed before sync.json", Round::Edit, {}, pull, "sync.json"},
        {"killed at random", Round::Edit, {}, {}, {}, true},
        {"the write meets 409", Round::Edit, on("PUT", conflict)},
        {"agree", Round::Sync},
        {"agree", Round::Sync},
        {"agree", Round::Sync},
        {"agree", Round::Sync},
        {"deleting; the read carried out, then dropped", Round::EditDelete, on("GET", dropAfter)},
        {"deleting; killed between baza.json and mavzular.json",
         Round::EditDelete,
         {},
         pull,
         "baza.json"},
        {"deleting; the write dropped before the server acts", Round::EditDelete,
         on("PUT", dropBefore)},
        {"deleting; killed at random", Round::EditDelete, {}, {}, {}, true},
        {"deleting; killed before sync.json", Round::EditDelete, {}, push, "sync.json"},
        {"deleting; killed after the write", Round::EditDelete, {}, push, "put"},
        {"deleting; killed at random", Round::EditDelete, {}, {}, {}, true},
        {"deleting; the write meets 409", Round::EditDelete, on("PUT", conflict)},
        {"deleting; killed among the writes at random", Round::EditDelete, {}, {}, {}, true},
        {"last edits", Round::Edit},
        {"last edits", Round::Edit},
        {"quiet", Round::Sync},
        {"quiet", Round::Sync},
        {"quiet", Round::Sync},
        {"quiet", Round::Sync},
    };
    // The seed is printed so that a failing order of kills can be repeated.
    const quint32 seed = QRandomGenerator::global()->generate();
    // Drives the delays of the random kills only. The same seed gives the same delays, though the
    // point a child has reached by then still depends on the machine.
    QRandomGenerator random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::vector<std::pair<int, int>> added;       // (round, computer) whose edits landed
    std::map<int, std::vector<int>> deletable;    // computer -> its rounds that made an extra set
    std::set<std::pair<int, int>> deletedRounds;  // (round, computer) whose items went
    int latestBoth = -1;                          // the order of the latest shared-sheet check
    int putsBeforeQuiet = -1;
    for (size_t r = 0; r < script.size(); ++r) {
        const Round& round = script[r];
        const int computer = int(r % 2);
        SCOPED_TRACE(std::to_string(r) + ": " + round.what);
        // Taken once, at the first quiet row. The edits of rows 21 and 22 are on the server by
        // then, so computer 1 still has row 22 to fetch but nothing to send.
        if (std::string_view(round.what) == "quiet" && putsBeforeQuiet < 0)
            putsBeforeQuiet = server.count("PUT", "/api/sync");
        // A killed child may have left its fault unused, and it must not hit the next round.
        server.clearFaults();
        if (round.fault) server.setFault(round.fault->first, "/api/sync", round.fault->second);
        int deleted = -1;
        // Takes the oldest round first. If rows 0, 4 and 6 edited on computer 0, rows 12, 14 and
        // 16 delete them, and rows 18 and 20 find the list empty and edit with -1.
        if (round.kind == Round::EditDelete && !deletable[computer].empty()) {
            deleted = deletable[computer].front();
            deletable[computer].erase(deletable[computer].begin());
        }
        const QString mode =
            round.kind == Round::Sync ? QStringLiteral("sync") : QStringLiteral("edit");
        // A random kill comes 0 to 24 ms after the parent sees "edited", thus somewhere in or
        // after the second run.
        const ChildRun run =
            start(computer,
                  {mode, token, QString::number(r), QString::number(computer), round.killPhase,
                   round.killPoint, QString::number(deleted)},
                  round.randomKill ? std::make_optional(int(random.bounded(25))) : std::nullopt);
        ASSERT_FALSE(run.err.contains("no child program")) << run.err.toStdString();
        // A round meant to die at a point proves nothing if it runs through, so the kill itself is
        // checked.
        if (!round.killPoint.isEmpty()) {
            EXPECT_TRUE(run.killed) << "the kill point was not reached: " << run.out.toStdString();
        }
        // The edit counts even if the child was killed afterwards, as it is saved on that
        // computer. Rows 2 and 5 die while pulling, so they add nothing.
        if (run.edited) {
            added.emplace_back(int(r), computer);
            latestBoth = std::max(latestBoth, int(r) * 2 + computer);
            if (deleted >= 0)
                deletedRounds.emplace(deleted, computer);
            else if (round.kind == Round::Edit && r < 8)
                deletable[computer].push_back(int(r));
        } else if (deleted >= 0) {
            // Not carried out: it may be tried again.
            deletable[computer].insert(deletable[computer].begin(), deleted);
        }
        if (!run.killed) {
            EXPECT_TRUE(run.out.contains("status ")) << run.err.toStdString();
        }
        // ZM_SYNC_DEBUG=1 prints each round and the second computer's own set
        // on the server, to follow a failing run.
        if (qEnvironmentVariableIsSet("ZM_SYNC_DEBUG")) {
            std::string tags;
            const Json own = server.syncStates.value(kUser).data.value("s:own1", Json());
            if (own.is_object())
                for (const Json& item : own["items"]) tags += item.value("c", std::string()) + " ";
            std::fprintf(stderr, "round %zu pc%d del %d edited %d killed %d rev %lld | %s\n%s\n", r,
                         computer, deleted, int(run.edited), int(run.killed),
                         server.syncStates.value(kUser).rev, tags.c_str(), run.out.constData());
        }
    }
    server.clearFaults();
    EXPECT_EQ(server.count("PUT", "/api/sync"), putsBeforeQuiet) << "quiet rounds send nothing";
    // Without one deletion the checks for items that are gone would pass while testing nothing.
    ASSERT_FALSE(deletedRounds.empty()) << "no deletion was carried out";

    const Json onServer = server.syncStates.value(kUser).data;
    for (int computer = 0; computer < 2; ++computer) {
        const Json local = report(computer);
        EXPECT_TRUE(SyncMerge::_equalDocs(local, onServer)) << "computer " << computer << ":\n"
                                                            << local.dump() << "\nserver:\n"
                                                            << onServer.dump();
        EXPECT_EQ(temporaries(computer), QStringList()) << "computer " << computer;
    }
    const Json results = entryOf(entryOf(onServer, "k:T1"), "results");
    ASSERT_TRUE(results.is_array());
    auto resultOf = [&](const QString& tt) -> Json {
        for (const Json& result : results)
            if (result.value("tt", std::string()) == tt.toStdString()) return result;
        return Json();
    };
    for (const auto& [round, computer] : added) {
        const QString tag = tagOf(round, computer);
        SCOPED_TRACE(tag.toStdString());
        const bool gone = deletedRounds.count({round, computer}) > 0;
        // Shared set, topic and test result are expected for every landed round, also for those
        // deleted later: a deletion takes only the own-set reaction, the extra set and the chain.
        EXPECT_TRUE(hasItem(entryOf(onServer, "s:umumiy"), QStringLiteral("u-") + tag));
        EXPECT_TRUE(hasItem(entryOf(onServer, "t:mavzu"), QStringLiteral("t-") + tag));
        EXPECT_EQ(
            hasItem(entryOf(onServer, computer ? "s:own1" : "s:own0"), QStringLiteral("o-") + tag),
            !gone);
        EXPECT_EQ(hasChain(onServer, tag), !gone);
        // Later rounds may make an extra set too, but only those of the first eight are recorded
        // for deletion and checked here.
        if (round < 8) {
            EXPECT_EQ(onServer.contains("s:del-" + tag.toStdString()), !gone);
        }
        EXPECT_FALSE(resultOf(tag).is_null());
    }
    // Row 22 on computer 0 is the last to check the shared sheet, so 44 is expected once its edit
    // has landed.
    EXPECT_EQ(resultOf(QStringLiteral("umumiy")).value("s", -1), latestBoth)
        << "the later check of the shared sheet stays";
}

}  // namespace
}  // namespace zm
