/*
 * Runs the synchronisation inside the test process against a local server and checks the status
 * text, the requests sent, the data files, "sync.json" and the document on the server. The fixture
 * replaces the clock, the time of day and the question whether the home screen shows, so a test
 * moves time or changes screens by setting a member. Most tests begin from one completed sync,
 * change one side or both, put a fault or a write hook in the way, and run again. Runs share
 * static state, so each case needs a full TearDown and SetUp around it.
 */
#include "app/sync/sync_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/reaction/reaction_json.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_merge.h"
#include "app/utils/safe_file.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;
using testserver::TestServer;

// Two reactions made here differ only in c, so "a" and "b" are two items of one set to the merge.
ReactionPtr tagged(const QString& tag) {
    Reaction r = test::water();
    r.c = tag;
    return makeReaction(std::move(r));
}

// Everything but the id and the name is fixed, so two calls with one id give equal tests. Id "1"
// appears on the server as "k:1".
StoredTest storedTest(const QString& id) {
    StoredTest t;
    t.id = id;
    t.name = QStringLiteral("Nazorat ") + id;
    t.created = StoredTime{QDateTime(QDate(2025, 3, 5), QTime(9, 7)), 0};
    t.keys.insert(1, {0, 1, 2});
    t.titles.insert(QStringLiteral("1001"), 1);
    return t;
}

// The data files and what the synchronisation keeps beside them.
QStringList syncFiles() {
    // Two of the data files have a ".sinxdan_oldin" copy that holds the bytes from before a run
    // wrote over them. Removing the whole list leaves a computer that has never synchronised.
    return {BaseStore::_file(),
            TopicStore::_file(),
            TestStore::_file(),
            SyncService::filePath(),
            BaseStore::_file() + QStringLiteral(".sinxdan_oldin"),
            TopicStore::_file() + QStringLiteral(".sinxdan_oldin")};
}

// Holds the fake clock, screen and login that the service's replaceable functions read, with short
// helpers for looking at the server's side.
class SyncServiceTest : public test::LocalServers {
public:
    void SetUp() override {
        // The server must exist before a token can be issued, and the service is reset before its
        // timing is set. Signing in comes last, when files, clock and screen are ready.
        LocalServers::SetUp();
        clearFiles();
        SyncService::resetForTesting();
        clockMs = 1'000'000;
        timeOfDay = QTime(9, 5);
        home = true;
        SyncService::Timing timing;
        // The functions read the members at each call, so setting clockMs or timeOfDay takes
        // effect at once without a new setTiming.
        timing.now = [this] { return clockMs; };
        timing.timeOfDay = [this] { return timeOfDay; };
        SyncService::setTiming(timing);
        SyncService::isHome = [this] { return home; };
        token = server->issueToken(server->defaultUserId);
        signIn(token);
    }
    void TearDown() override {
        // A run still under way would go on using the files and the functions that point into this
        // fixture, so it has to end first.
        ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
        SyncService::resetForTesting();
        // The function set in SetUp holds this fixture's address; one without it must take its
        // place before the fixture is destroyed.
        SyncService::isHome = [] { return true; };
        clearFiles();
        LocalServers::TearDown();
    }
    static void clearFiles() {
        for (const QString& path : syncFiles()) QFile::remove(path);
        BaseStore::takeNotice();
        TopicStore::takeNotice();
        TestStore::takeNotice();
    }
    // The user id stays the same whatever token is given, so a second call is a new login of the
    // same teacher.
    void signIn(const QString& login) {
        AuthUser user;
        user.id = server->defaultUserId;
        Auth::save(std::make_shared<const AuthSession>(AuthSession{login, user}));
    }
    // Checks only that the run came to an end. Whether it succeeded has to be read from status().
    static void run(bool force = false) {
        ASSERT_TRUE(test::outcomeOf(SyncService::run(force)).done);
    }
    TestServer& srv() { return *server; }
    // Counts since the last clearRequests, so after syncedOnce it starts again at 0.
    int gets() const { return server->count("GET", "/api/sync"); }
    int puts() const { return server->count("PUT", "/api/sync"); }
    // A copy: changing it does nothing on the server until it is put back into syncStates.
    TestServer::SyncState stored() const { return server->syncStates.value(server->defaultUserId); }
    static QString status() { return SyncService::instance().status(); }
    // The stamps of the three data files.
    static QStringList stamps() {
        // Equal lists before and after a run mean that it wrote none of the data files.
        return {fileStamp(BaseStore::_file()), fileStamp(TopicStore::_file()),
                fileStamp(TestStore::_file())};
    }
    // A first complete sync of one set, one topic and one test.
    void syncedOnce() {
        // Leaves "s:kislotalar", "t:oksidlar" and "k:1" agreed on both sides. The requests are
        // cleared at the end so that tests count only their own.
        BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a")});
        TopicData topics;
        topics.topics.append(Topic{topics.newId(), QStringLiteral("Oksidlar"), {tagged("t")}});
        TopicStore::save(topics);
        TestStore::save({storedTest("1")});
        run();
        ASSERT_EQ(status(), SyncService::syncedText(timeOfDay));
        server->clearRequests();
    }
    // The server gets a set this computer does not have yet.
    void serverAddsSet(const QString& name) {
        // Acts as the other computer's write: the set goes in under its lower-case name, "Tuzlar"
        // as "s:tuzlar", and rev rises by one, for example from 1 to 2.
        TestServer::SyncState state = stored();
        state.data["s:" + name.toLower().toStdString()] =
            Json{{"name", name.toStdString()}, {"items", Json::array()}};
        state.rev += 1;
        server->syncStates[server->defaultUserId] = state;
    }
    static bool hasSet(const QString& name) { return BaseStore::exists(name); }
    // The state "sync.json" holds as agreed.
    static Json agreedBase() {
        // Compared before and after a run that failed, to show that it did not move the agreed
        // state.
        return Json::parse(test::readAll(SyncService::filePath()).toStdString())["base"];
    }

    qint64 clockMs = 1'000'000;
    QTime timeOfDay{9, 5};
    bool home = true;
    QString token;
};

// The behaviours of one run, each from its own start against the stand-in.
TEST_F(SyncServiceTest, RunsAgainstTheServer) {
    struct Case {
        const char* what;
        std::function<void(SyncServiceTest&)> check;
    };
    const Case cases[] = {
        {"first run, rev 0: everything goes up and the status tells the time",
         [](SyncServiceTest& t) {
             BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a")});
             TestStore::save({storedTest("1")});
             // Taken after the saves above, so any difference later comes from the run.
             const QStringList before = stamps();
             t.run();
             EXPECT_EQ(t.puts(), 1);
             EXPECT_EQ(t.stored().rev, 1);
             EXPECT_EQ(t.stored().data.dump(), SyncMerge::collectLocal().dump());
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:05"));
             EXPECT_EQ(stamps(), before) << "nothing came back to write";
             const Json agreed = Json::parse(test::readAll(SyncService::filePath()).toStdString());
             EXPECT_EQ(agreed["uid"], "1001");
             EXPECT_EQ(agreed["base"].dump(), t.stored().data.dump());
         }},
        {"nothing changed: no write to the server, no data file written",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             const QStringList before = stamps();
             // One minute on, so that the status proves this run ended well and is not the text
             // left by the first.
             t.timeOfDay = QTime(9, 6);
             t.run();
             EXPECT_EQ(t.gets(), 1);
             EXPECT_EQ(t.puts(), 0);
             EXPECT_EQ(stamps(), before);
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:06"));
         }},
        {"a new server set while another screen shows waits for the home screen",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             // Kept to compare with the copy the run must make before it writes the new set.
             const QByteArray baseBefore = test::readAll(BaseStore::_file());
             t.serverAddsSet(QStringLiteral("Tuzlar"));
             t.home = false;
             t.run();
             // This computer has changed nothing, so there is nothing to send even though remote
             // changes are waiting.
             EXPECT_EQ(t.puts(), 0);
             EXPECT_EQ(status(),
                       QStringLiteral("Serverga yuborildi, yangilar bosh oynada olinadi"));
             EXPECT_FALSE(hasSet(QStringLiteral("Tuzlar")));
             EXPECT_TRUE(SyncService::changesWaiting());
             // Back on the home screen, the next tick writes it.
             t.home = true;
             // Ten seconds are less than the minute after which a tick runs anyway, so it is the
             // waiting changes and the home screen that start this run.
             t.clockMs += 10'000;
             t.timeOfDay = QTime(9, 6);
             SyncService::_tick();
             ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
             EXPECT_TRUE(hasSet(QStringLiteral("Tuzlar")));
             EXPECT_EQ(test::readAll(BaseStore::_file() + QStringLiteral(".sinxdan_oldin")),
                       baseBefore);
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:06"));
             EXPECT_FALSE(SyncService::changesWaiting());
         }},
        {"a forced run writes at once; a run asked for during a run does nothing",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             t.serverAddsSet(QStringLiteral("Tuzlar"));
             t.home = false;
             // The fault holds up the answer to the read, so the first run is still busy when the
             // next two are asked for.
             t.srv().setFault("GET", "/api/sync", Fault{Fault::Kind::Answer, 0, {}, 150, 1});
             // A QCoro task starts as soon as it is called, so busy is already true on the next
             // line. The task is kept in a variable while the event loop finishes it.
             auto first = SyncService::run(true);
             ASSERT_TRUE(SyncService::busy());
             t.run(true);
             t.run(false);
             ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
             // One read in all shows that the two later calls returned without sending anything.
             EXPECT_EQ(t.gets(), 1);
             EXPECT_TRUE(hasSet(QStringLiteral("Tuzlar")));
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:05"));
         }},
        {"a broken mavzular.json fails the run before anything is sent",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             const TestServer::SyncState before = t.stored();
             // Cut off in the middle. If the run went on without the topics, their absence would
             // look like a deletion by the teacher.
             test::writeAll(TopicStore::_file(), "{\"topics\": [");
             t.run();
             EXPECT_EQ(status(), QStringLiteral("Sinxronlanmadi (internetni tekshiring)"));
             EXPECT_EQ(t.gets() + t.puts(), 0);
             EXPECT_EQ(t.stored().rev, before.rev);
         }},
        {"409 on the write: no status change, nothing written here",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             // One change on each side: the local set makes the run send a write, and the server's
             // set would have to be written here. The refusal must hold back the second as well.
             BaseStore::saveSet(QStringLiteral("Yangi"), {tagged("n")});
             t.serverAddsSet(QStringLiteral("Tuzlar"));
             const QStringList before = stamps();
             const Json agreed = agreedBase();
             // The server refuses before acting: a body of its own.
             t.srv().setFault("PUT", "/api/sync",
                              Fault{Fault::Kind::Answer, 409, QByteArray(R"({"rev":9})"), 0, 1});
             // A mark different from 09:05, the time a successful run would show, so an untouched
             // status can be told from a new one.
             SyncService::instance().setStatus(QStringLiteral("Sinxronlandi 08:00"));
             t.run();
             EXPECT_EQ(t.puts(), 1);
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 08:00"));
             EXPECT_EQ(stamps(), before);
             EXPECT_EQ(agreedBase(), agreed) << "the agreed state stays";
         }},
        {"a write the server carried out before the connection dropped changes nothing here; "
         "the next run agrees",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             BaseStore::saveSet(QStringLiteral("Yangi"), {tagged("n")});
             t.serverAddsSet(QStringLiteral("Tuzlar"));
             const qint64 rev = t.stored().rev;
             const Json agreed = agreedBase();
             t.srv().setFault("PUT", "/api/sync", Fault{Fault::Kind::DropAfter, 0, {}, 0, 1});
             SyncService::instance().setStatus(QString());
             t.run();
             // The server holds both sets now, but the run saw only a lost connection, so it may
             // neither write "Tuzlar" here nor move the agreed state.
             EXPECT_EQ(t.stored().rev, rev + 1) << "the server took the merge once";
             EXPECT_FALSE(hasSet(QStringLiteral("Tuzlar")));
             EXPECT_EQ(agreedBase(), agreed) << "the agreed state stays";
             t.srv().clearRequests();
             t.run();
             // The second run reads a document equal to its own merge, skips the write and
             // finishes the local part the first one left undone.
             EXPECT_EQ(t.puts(), 0) << "the server already holds the merge";
             EXPECT_TRUE(hasSet(QStringLiteral("Tuzlar")));
             EXPECT_TRUE(hasSet(QStringLiteral("Yangi")));
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:05"));
             EXPECT_TRUE(SyncMerge::_equalDocs(SyncMerge::collectLocal(), t.stored().data));
         }},
        {"a save while the read is under way defers the changes, even on the home screen",
         [](SyncServiceTest& t) {
             t.syncedOnce();
             t.serverAddsSet(QStringLiteral("Tuzlar"));
             t.srv().setFault("GET", "/api/sync", Fault{Fault::Kind::Answer, 0, {}, 150, 1});
             auto running = SyncService::run(false);
             // The files are read before the request goes out, so once the server has counted the
             // read, a save is newer than what the run is working with.
             ASSERT_TRUE(test::waitUntil([&] { return t.gets() == 1; }));
             BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a"), tagged("b")});
             ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
             EXPECT_EQ(status(),
                       QStringLiteral("Serverga yuborildi, yangilar bosh oynada olinadi"));
             EXPECT_FALSE(hasSet(QStringLiteral("Tuzlar")));
             // The run read one reaction in this set; two here show that its older copy was not
             // written back over the save.
             EXPECT_EQ(BaseStore::load().first().items.size(), 2) << "the teacher's save stays";
             EXPECT_TRUE(SyncService::changesWaiting());
         }},
        {"nobody signed in: no request, the status stays",
         [](SyncServiceTest& t) {
             Auth::clear();
             BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a")});
             SyncService::instance().setStatus(QStringLiteral("Sinxronlandi 08:00"));
             t.run();
             EXPECT_TRUE(t.srv().requests().isEmpty());
             EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 08:00"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has called SetUp once before this body, so each case first ends that
        // state and then starts afresh. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        c.check(*this);
    }
}

TEST_F(SyncServiceTest, SendsExactlyTheseHeadersAndBodies) {
    BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a")});
    run();
    QList<testserver::Request> sync;
    for (const testserver::Request& r : server->requests())
        if (r.path == QLatin1String("/api/sync")) sync << r;
    // Other requests, such as the one for the platform ids, are filtered out above; one read and
    // one write remain.
    ASSERT_EQ(sync.size(), 2);
    EXPECT_EQ(sync[0].method, "GET");
    EXPECT_TRUE(sync[0].body.isEmpty());
    EXPECT_EQ(sync[1].method, "PUT");
    for (const testserver::Request& r : sync) {
        EXPECT_EQ(r.header("X-Zm-Token"), token.toUtf8());
        EXPECT_EQ(r.header("X-Zm-Sync"), "2");
        EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
    }
    // Compared as text, so the order of the keys counts too. The rev is the 0 that the read gave
    // for a user with no document yet.
    EXPECT_EQ(sync[1].body.toStdString(),
              Json({{"rev", 0}, {"data", SyncMerge::collectLocal()}}).dump());
}

TEST_F(SyncServiceTest, TriesTheMainBaseFirstEveryRun) {
    TestServer main;
    ASSERT_TRUE(main.listen());
    // The main server drops every read in this test, so whatever succeeds was answered by the
    // second address.
    main.setFault("GET", "/api/sync", Fault{Fault::Kind::Drop, 0, {}, 0, -1});
    setPlatformBases(main.baseUrl(), server->baseUrl());
    run();
    EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:05"));
    EXPECT_GE(main.count("GET", "/api/sync"), 1);
    EXPECT_EQ(gets(), 1) << "the fallback answered";
    // Cleared so that the next count shows a new attempt. Remembering the address that answered
    // last would leave it at 0.
    main.clearRequests();
    run();
    EXPECT_GE(main.count("GET", "/api/sync"), 1) << "main again, not the one that answered last";
    // Both refused: the run fails.
    setPlatformBases(main.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    run();
    EXPECT_EQ(status(), QStringLiteral("Sinxronlanmadi (internetni tekshiring)"));
}

TEST_F(SyncServiceTest, RepliesOfAnotherShapeFailTheRun) {
    // In turn: no object at the top, rev as a string, data as an array, no data at all, and text
    // that is not JSON.
    const QByteArray bodies[] = {"[]", R"({"rev":"1","data":{}})", R"({"rev":1,"data":[]})",
                                 R"({"rev":1})", "not json"};
    for (const QByteArray& body : bodies) {
        // Emptied in each pass, so that the failure text comes from this reply and not from the
        // one before.
        SyncService::instance().setStatus(QString());
        server->setFault("GET", "/api/sync", Fault{Fault::Kind::Answer, 200, body, 0, 1});
        run();
        EXPECT_EQ(status(), SyncService::failedText()) << body.toStdString();
    }
    server->setFault("GET", "/api/sync", Fault{Fault::Kind::Answer, 500, {}, 0, 1});
    run();
    EXPECT_EQ(status(), SyncService::failedText()) << "a status other than 200";
    // No run in this test agreed on anything, so there must be no agreed state on disk for a later
    // run to rely on.
    EXPECT_FALSE(QFileInfo::exists(SyncService::filePath()));
}

TEST_F(SyncServiceTest, AsksForTheTeachersPlatformIdsOncePerRunOfTheProgram) {
    // Only the first request is refused: the first run fails to get the ids, the second asks again
    // and gets an answer, and the two after it do not ask.
    server->setFault("POST", "/api/mine", Fault{Fault::Kind::Answer, 500, {}, 0, 1});
    run();
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/api/mine") == 1; }));
    test::spin(20ms);  // the failure's answer is handled
    run();
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/api/mine") == 2; }))
        << "asked again after a failure";
    // The second answer must be handled as well before the next runs, or they might ask again
    // because none had arrived yet.
    test::spin(20ms);
    run();
    run();
    test::spin(20ms);
    EXPECT_EQ(server->count("POST", "/api/mine"), 2) << "once it answered, never again";
}

// Whether a tick starts a run, from what the last run left.
TEST_F(SyncServiceTest, TheTickRunsOnlyWhenThereIsCause) {
    struct Case {
        const char* what;
        // Counted on the fake clock from the end of the last run. The first two cases stand on
        // either side of the limit: 59 s does not start a run, 60 s does.
        qint64 secondsSinceEnd;
        bool fileChanged, waiting, onHome;
        bool runs;
    };
    const Case cases[] = {
        {"nothing changed, 59 s after the last run", 59, false, false, true, false},
        {"a minute after the last run", 60, false, false, true, true},
        {"a data file changed", 5, true, false, true, true},
        {"remote changes wait and the home screen shows", 5, false, true, true, true},
        {"remote changes wait on another screen", 5, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        syncedOnce();
        // Waiting changes come from a real run made off the home screen. The clock stands still
        // during it, so the seconds of the case count from the end of this run.
        if (c.waiting) {
            serverAddsSet(QStringLiteral("Tuzlar"));
            home = false;
            run();
            ASSERT_TRUE(SyncService::changesWaiting());
        }
        // The runs that prepared the case have made reads of their own; the count below must hold
        // only the one from the tick.
        server->clearRequests();
        home = c.onHome;
        clockMs += c.secondsSinceEnd * 1000;
        if (c.fileChanged) BaseStore::saveSet(QStringLiteral("Yangi"), {tagged("n")});
        SyncService::_tick();
        ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
        EXPECT_EQ(gets(), c.runs ? 1 : 0);
    }
    // Before any run has ended a tick always runs.
    TearDown();
    // A fresh start without syncedOnce, so there is no last run to measure the minute from.
    SetUp();
    SyncService::_tick();
    ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
    EXPECT_EQ(gets(), 1);
}

TEST_F(SyncServiceTest, StartRunsSoonOnEveryLoginChangeAndHeldRunsWaitForRelease) {
    SyncService::Timing timing = SyncService::timing();
    // The first run is due at once and the next tick an hour later, so every read counted here
    // comes from the start, the release or a login.
    timing.firstRun = 0ms;
    timing.tick = 3600s;
    SyncService::setTiming(timing);
    SyncService::hold();
    SyncService::start();
    // A second cause for a run while the service is held, beside the start. The release must make
    // one run of the two.
    signIn(server->issueToken(server->defaultUserId));
    test::spin(30ms);
    EXPECT_EQ(gets(), 0) << "held until the first frame";
    SyncService::release();
    ASSERT_TRUE(test::waitUntil([&] { return gets() == 1 && !SyncService::busy(); }));
    test::spin(20ms);
    EXPECT_EQ(gets(), 1) << "the runs put off start once";
    // No longer held, so a new login starts a run by itself, without a tick.
    signIn(server->issueToken(server->defaultUserId));
    ASSERT_TRUE(test::waitUntil([&] { return gets() == 2 && !SyncService::busy(); }));
}

// A file that did not read in full would delete what it lost everywhere.
TEST_F(SyncServiceTest, AFileReadInPartFailsTheRunAndLeavesTheServer) {
    struct Case {
        const char* what;
        QString file;
        QByteArray bytes;
    };
    const std::string water = ReactionJson::toJson(test::water()).dump();
    const Case cases[] = {
        {"one unreadable reaction in baza.json", BaseStore::_file(),
         QByteArray::fromStdString(R"([{"name":"Kislotalar","items":[)" + water + ",5]}]")},
        {"one unreadable test in testlar.json", TestStore::_file(),
         QByteArray::fromStdString("[" + storedTest("1").toJson().dump() +
                                   R"(,{"name":"no id"}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        syncedOnce();
        // Compared as a whole at the end, so no other part of the document may change either.
        const std::string before = stored().data.dump();
        test::writeAll(c.file, c.bytes);
        run();
        EXPECT_EQ(status(), SyncService::failedText());
        EXPECT_EQ(puts(), 0);
        EXPECT_EQ(stored().data.dump(), before);
    }
}

TEST_F(SyncServiceTest, AHandRemovedTestsFileGetsItsTestsBackWhileRealDeletionsGoThrough) {
    syncedOnce();
    // A missing file is not an empty one: the agreed state still lists test "1", and the run must
    // fetch it again instead of sending a deletion.
    QFile::remove(TestStore::_file());
    run();
    EXPECT_EQ(status(), QStringLiteral("Sinxronlandi 09:05"));
    ASSERT_EQ(TestStore::load().size(), 1);
    EXPECT_TRUE(stored().data.contains("k:1"));
    // Deleting every test in the program leaves "[]": that deletion goes up.
    TestStore::save({});
    run();
    EXPECT_FALSE(stored().data.contains("k:1"));
    // The deletion is limited to the tests; the set stays on the server.
    EXPECT_TRUE(stored().data.contains("s:kislotalar"));
    EXPECT_TRUE(TestStore::load().isEmpty());
}

TEST_F(SyncServiceTest, HandRemovedBaseAndTopicsComeBackFromTheServer) {
    syncedOnce();
    // Both files go at once, while the file of the tests and "sync.json" stay, so the run has an
    // agreed state that names what is missing.
    QFile::remove(BaseStore::_file());
    QFile::remove(TopicStore::_file());
    run();
    EXPECT_TRUE(hasSet(QStringLiteral("Kislotalar")));
    ASSERT_EQ(TopicStore::load().topics.size(), 1);
    EXPECT_TRUE(stored().data.contains("t:oksidlar"));
}

// A run stopped after it wrote remote changes into the files and before it
// wrote "sync.json": what it wrote is not the teacher's change, so a deletion
// made meanwhile on the other computer still goes through.
TEST_F(SyncServiceTest, WhatAStoppedRunWroteDoesNotCountAsTheTeachersChange) {
    // The points in the order the run passes them; at each one more of its work is on disk, but
    // "sync.json" is not written yet.
    for (const char* stop : {"baza.json", "mavzular.json", "sync.json"}) {
        SCOPED_TRACE(stop);
        TearDown();
        SetUp();
        syncedOnce();
        const Json water = ReactionJson::toJson(test::water());
        // Replaces the whole set on the server with the given tags, as a write of the other
        // computer would, and raises rev.
        auto serverSet = [&](std::initializer_list<const char*> tags) {
            TestServer::SyncState state = stored();
            Json items = Json::array();
            for (const char* tag : tags) {
                Json item = water;
                item["c"] = tag;
                items.push_back(item);
            }
            state.data["s:kislotalar"] = Json{{"name", "Kislotalar"}, {"items", items}};
            state.rev += 1;
            server->syncStates[server->defaultUserId] = state;
        };
        serverSet({"a", "b"});
        SyncService::setWriteHook([stop](std::string_view point) {
            // The exception ends the run at this point while the program lives on, so the next run
            // finds the files as a killed one would leave them.
            if (point == stop) throw std::runtime_error("stopped");
        });
        run();
        // Without this the second run would stop at the same point.
        SyncService::setWriteHook({});
        // Holds for all three points, the first included, so "baza.json" is passed after that file
        // has been written.
        ASSERT_EQ(BaseStore::load().first().items.size(), 2);
        serverSet({"b"});  // the other computer deleted a
        // Agreed is still {a}, the file holds {a, b} and the server {b}. The a is missing only on
        // the server, so it counts as deleted there, and b alone stays on both sides.
        run();
        const QList<SavedSet> sets = BaseStore::load();
        ASSERT_EQ(sets.first().items.size(), 1);
        EXPECT_EQ(sets.first().items.first()->c, QStringLiteral("b"));
        EXPECT_EQ(stored().data["s:kislotalar"]["items"].size(), 1u);
    }
}

// A run killed after the server took its write, and the next one refused
// with 409: what the server took still counts as agreed, so a reaction the
// teacher then deletes stays deleted.
TEST_F(SyncServiceTest, WhatTheServerTookCountsAsAgreedAfterAStoppedRun) {
    syncedOnce();
    BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a"), tagged("b")});
    SyncService::setWriteHook([](std::string_view point) {
        // Passed after the server has accepted the write and before the run has recorded the
        // agreement in "sync.json".
        if (point == "put") throw std::runtime_error("stopped");
    });
    run();
    SyncService::setWriteHook({});
    ASSERT_EQ(stored().data["s:kislotalar"]["items"].size(), 2u);
    // Both sides change again, so the next run has something to send and its write can meet the
    // refusal.
    serverAddsSet(QStringLiteral("Tuzlar"));
    BaseStore::saveSet(QStringLiteral("Yangi"), {tagged("n")});
    server->setFault("PUT", "/api/sync",
                     Fault{Fault::Kind::Answer, 409, QByteArray(R"({"rev":9})"), 0, 1});
    run();
    ASSERT_EQ(server->count("PUT", "/api/sync"), 2) << "the second met 409";
    // The teacher removes a while the server still holds {a, b}. Taken as a new item from the
    // other computer, a would come back; as an agreed one it counts as deleted.
    BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("b")});
    run();
    const Json items = stored().data["s:kislotalar"]["items"];
    ASSERT_EQ(items.size(), 1u) << items.dump();
    EXPECT_EQ(items[0]["c"], "b");
    EXPECT_EQ(BaseStore::load().first().items.size(), 1);
}

// A write the server did not take leaves what the run was about to agree
// on; the next run must not take it for agreed: the teacher's addition goes
// up instead of being deleted.
TEST_F(SyncServiceTest, AWriteTheServerDidNotTakeLosesNothing) {
    syncedOnce();
    BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a"), tagged("b")});
    // The server refuses with 500, so b exists only on this computer, whatever the run had
    // prepared for the agreement.
    server->setFault("PUT", "/api/sync",
                     Fault{Fault::Kind::Answer, 500, QByteArray(R"({"error":"x"})"), 0, 1});
    run();
    ASSERT_EQ(status(), SyncService::failedText());
    // If {a, b} counted as agreed, the server's {a} would look like a deletion of b by the other
    // computer and b would vanish here.
    run();
    EXPECT_EQ(status(), SyncService::syncedText(timeOfDay));
    EXPECT_EQ(stored().data["s:kislotalar"]["items"].size(), 2u);
    EXPECT_EQ(BaseStore::load().first().items.size(), 2);
}

TEST_F(SyncServiceTest, AnotherUsersStateIsNoBase) {
    syncedOnce();
    // What another teacher agreed on this computer deletes nothing of this one's.
    QFile::remove(SyncService::filePath());
    // The uid is not the one signed in, so this base must be ignored, although it has an entry for
    // the very same set.
    test::writeAll(SyncService::filePath(),
                   R"({"uid":"2002","base":{"s:kislotalar":{"name":"Kislotalar","items":[]}}})");
    // With a base of this teacher's own the missing set would go up as a deletion. Without one it
    // is just something the server has and this computer lacks.
    BaseStore::deleteSet(QStringLiteral("Kislotalar"));
    run();
    EXPECT_TRUE(hasSet(QStringLiteral("Kislotalar"))) << "a union: nothing counts as deleted";
}

// The files are decoded on a worker and written from what was decoded: a save
// the teacher makes after they were read, in any of the three stores, must
// survive the run and reach the server with the next one.
TEST_F(SyncServiceTest, ASaveMadeAfterTheFilesWereReadIsNeverOverwritten) {
    // For each store one way to save and one way to see that the save is still there, so all three
    // go through the same steps.
    struct Save {
        const char* what;
        std::function<void()> save;
        std::function<bool()> kept;
    };
    const std::vector<Save> saves{
        {"a set",
         [] {
             BaseStore::saveSet(QStringLiteral("Kislotalar"), {tagged("a"), tagged("b")});
         },
         [] { return BaseStore::load().first().items.size() == 2; }},
        {"a topic",
         [] {
             TopicData data = TopicStore::load();
             data.topics.first().items.append(tagged("u"));
             TopicStore::save(data);
         },
         [] { return TopicStore::load().topics.first().items.size() == 2; }},
        {"a test", [] { TestStore::put(storedTest("2")); },
         [] { return TestStore::find(QStringLiteral("2")).has_value(); }},
    };
    // Two points between reading the files and writing them; a save at either must be noticed.
    for (const char* point : {"collected", "pending"}) {
        for (const Save& save : saves) {
            SCOPED_TRACE(std::string(point) + ": " + save.what);
            TearDown();
            SetUp();
            syncedOnce();
            serverAddsSet(QStringLiteral("Tuzlar"));
            bool saved = false;
            SyncService::setWriteHook([&](std::string_view at) {
                // The hook is called at every point of the run, so the save is made once and only
                // at the point under test.
                if (at != point || saved) return;
                saved = true;
                save.save();
            });
            run(true);
            // The hook refers to variables of this pass and must be gone before they are.
            SyncService::setWriteHook({});
            ASSERT_TRUE(saved);
            // Even a forced run gives way here: it writes away from the home screen, but not over
            // files that have changed since it read them.
            EXPECT_EQ(status(), SyncService::deferredText());
            EXPECT_TRUE(save.kept()) << "the teacher's save stays";
            EXPECT_FALSE(hasSet(QStringLiteral("Tuzlar"))) << "nothing written over it";

            // Nothing changes during this run, so it takes in the save and the waiting set
            // together.
            run(true);
            EXPECT_EQ(status(), SyncService::syncedText(timeOfDay));
            EXPECT_TRUE(save.kept());
            EXPECT_TRUE(hasSet(QStringLiteral("Tuzlar")));
            EXPECT_TRUE(SyncMerge::_equalDocs(SyncMerge::collectLocal(), stored().data))
                << "the save went up";
        }
    }
}

// Another teacher signs in while a run waits for the server: nothing the run
// read for the first login is written here, and a run for the new one
// follows at once.
TEST_F(SyncServiceTest, ALoginChangedDuringARunWritesNothingOfTheOldOne) {
    syncedOnce();
    serverAddsSet(QStringLiteral("Tuzlar"));
    const QString other = QStringLiteral("u-boshqa");
    const QString otherToken = server->issueToken(other);
    bool switched = false;
    // Signs the other teacher in when the files of the run have been read but nothing is written
    // yet. The flag keeps the run that follows from doing it again.
    SyncService::setWriteHook([&](std::string_view at) {
        if (at != "collected" || switched) return;
        switched = true;
        AuthUser user;
        user.id = other;
        Auth::save(std::make_shared<const AuthSession>(AuthSession{otherToken, user}));
    });
    run(true);
    ASSERT_TRUE(switched);
    // run(true) waits for the first run; the one for the new login starts on its own and has to
    // end before the hook and the results are touched.
    ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
    SyncService::setWriteHook({});
    EXPECT_FALSE(hasSet(QStringLiteral("Tuzlar"))) << "the first login's set stays on its server";
    const TestServer::SyncState theirs = server->syncStates.value(other);
    // The files on this computer belong to whoever is signed in, so the set goes up to the new
    // user's document, while "Tuzlar" was never written here and cannot go with it.
    EXPECT_TRUE(theirs.data.contains("s:kislotalar")) << "the new login's run went up";
    EXPECT_FALSE(theirs.data.contains("s:tuzlar"));
}

}  // namespace
}  // namespace zm
