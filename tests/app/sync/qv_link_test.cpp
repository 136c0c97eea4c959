// The class register link against the local stand-in: the bridge, the
// snapshot merged into the groups, the result draft, and every way each
// exchange can go wrong.

#include "app/sync/qv_link.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <functional>

#include "app/account/auth.h"
#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"
#include "app/utils/user_error.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/qv_register_stub.h"

namespace zm {
namespace {

using testserver::Fault;
using Json = nlohmann::ordered_json;

// The draft's ref is built from this id: the draft test expects "zm_" followed by these digits.
const QString kTestId = QStringLiteral("1700000000001");

// Without qv the pupil has no register id, which is how a pupil added by hand is told from one of
// the register.
Student pupil(const QString& id, const QString& last, const QString& first,
              std::optional<QString> qv = std::nullopt) {
    Student s;
    s.id = id;
    s.lastName = last;
    s.firstName = first;
    s.qvId = std::move(qv);
    return s;
}

// Only the Answer faults in these tests pass a status; the dropped, stalled and non-JSON ones
// leave it at 0.
Fault faultOf(Fault::Kind kind, int status = 0) {
    Fault f;
    f.kind = kind;
    f.status = status;
    return f;
}

// The correct count given here is what reaches the register: the 25 of sheet 0001 comes back as
// correctCount 25 in the draft.
StoredResult result(const QString& key, int correct) {
    StoredResult r{key, 1, correct, 30};
    r.file = key + QStringLiteral(".jpg");
    return r;
}

// A register class of three pupils (one added by hand) and a test bound to
// it: the first register pupil has a checked sheet, the second a sheet not
// checked yet, the hand-made pupil a checked one; sheet 0004 is nobody's.
void storeBoundTest(const QString& name = QStringLiteral("Kimyo 9-sinf"), bool register_ = true,
                    bool counted = true) {
    // With register_ false the group gets the id g1 and no register id, while its first two pupils
    // keep theirs. A push must then be skipped on account of the group alone.
    QList<Guruh> groups{Guruh(
        register_ ? QStringLiteral("qv_701") : QStringLiteral("g1"), QStringLiteral("7-A sinf"),
        register_ ? std::optional<QString>(QStringLiteral("701")) : std::nullopt,
        {pupil("qv_p1", "Karimova", "Aziza", QString("p1")),
         pupil("qv_p2", "Aliyev", "Bekzod", QString("p2")), pupil("s9", "Qodirov", "Sardor")})};
    GuruhStore::save(groups);
    StoredTest t = test::normalTest(4, kTestId);
    t.name = name;
    // Thirty entries of -1 take the place of key 1, which leaves no question that counts; the push
    // is then skipped before it makes a request.
    if (!counted) t.keys.insert(1, QList<int>(30, -1));
    t.group = groups[0].id;
    t.pupilSheets.insert(QStringLiteral("qv_p1"), QStringLiteral("0001"));
    t.pupilSheets.insert(QStringLiteral("qv_p2"), QStringLiteral("0002"));
    t.pupilSheets.insert(QStringLiteral("s9"), QStringLiteral("0003"));
    // These three results leave a push one row. Sheet 0004 belongs to no pupil, 0003 to a pupil
    // without a register id, and 0002 has no result, so p1 with 25 correct remains.
    t.results = {result("0004", 11), result("0001", 25), result("0003", 20)};
    TestStore::put(t);
}

// A file that does not open reads as empty bytes, so comparing before and after also works when
// there was no file at all.
QByteArray groupsFile() {
    QFile f(GuruhStore::_file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class QvLinkTest : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        // The stub is built on the server, so the base class has to set up first; the tear-down
        // releases the stub before the base class runs its own.
        qv = std::make_unique<testserver::QvRegisterStub>(*server);
        clear();
    }
    void TearDown() override {
        clear();
        qv.reset();
        test::LocalServers::TearDown();
    }
    // Also run before each table case, because tests, groups and a pending notice would otherwise
    // carry over from the case before. The notice is taken only to drop it.
    static void clear() {
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
    }
    // The token is issued by the server for the same user id under which the tests edit the
    // register account, so the requests made with this session meet that account.
    void signIn() {
        AuthUser user;
        user.id = server->defaultUserId;
        user.name = QStringLiteral("Sinov O'qituvchi");
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
    }
    // Counts what reached the server, including requests answered by a fault.
    int requests(const char* path) const { return server->count("POST", QString(path)); }

    std::unique_ptr<testserver::QvRegisterStub> qv;
};

// Each case starts from a full sample register and no faults, arranges its own trouble, runs one
// import or push, and is then judged by the status, the groups file and the number of requests on
// each path. The counts show how far the exchange got: after a failed bridge both later numbers
// stay 0.
TEST_F(QvLinkTest, EveryOutcomeOfImportAndPush) {
    using Arrange = std::function<void()>;
    // Returns an action instead of setting the fault at once, because the loop clears all faults
    // before it runs a case's arrange step. Path and fault are captured by value, as the action
    // runs long after this call.
    const auto fault = [this](const char* path, Fault f) {
        return [this, path, f] { server->setFault("POST", QString(path), f); };
    };
    const Fault status500 = faultOf(Fault::Kind::Answer, 500);
    const Fault drop = faultOf(Fault::Kind::Drop);
    const Fault stall = faultOf(Fault::Kind::StallAfterHeaders);
    struct Case {
        const char* name;
        bool signedIn;
        bool push;  // else sync
        Arrange arrange;
        // An empty value is used by import cases only; the push branch reads the status without
        // checking for one.
        std::optional<QvStatus> expected;  // none: the operation throws
        int bridge, snapshot, draft;       // requests made
    } cases[] = {
        {"no session, import", false, false, {}, QvStatus::noLogin, 0, 0, 0},
        {"no session, push", false, true, [] { storeBoundTest(); }, QvStatus::noLogin, 0, 0, 0},
        {"nothing to send, even without a session", false, true,
         [] {
             // With its results gone the test gives skipped and not noLogin, although nobody is
             // signed in: whether there is anything to send is decided before the session is
             // looked at.
             storeBoundTest();
             StoredTest t = *TestStore::find(kTestId);
             t.results.clear();
             TestStore::put(t);
         },
         QvStatus::skipped, 0, 0, 0},
        {"no such test", true, true, {}, QvStatus::skipped, 0, 0, 0},
        {"no register account", true, false,
         [this] { qv->accounts().remove(server->defaultUserId); }, QvStatus::noQv, 1, 0, 0},
        {"bridge 500", true, false, fault("/qv/bridge", status500), QvStatus::error, 1, 0, 0},
        {"bridge not JSON", true, false, fault("/qv/bridge", faultOf(Fault::Kind::NotJson)),
         QvStatus::error, 1, 0, 0},
        // The transport sends a request once more when the connection closes
        // before any reply: a dropped request arrives twice.
        {"bridge dropped", true, false, fault("/qv/bridge", drop), QvStatus::offline, 2, 0, 0},
        {"snapshot dropped", true, false, fault("/integration/wq/snapshot", drop),
         QvStatus::offline, 1, 2, 0},
        {"snapshot stalls past the limit", true, false, fault("/integration/wq/snapshot", stall),
         QvStatus::offline, 1, 1, 0},
        {"snapshot 500", true, false, fault("/integration/wq/snapshot", status500), QvStatus::error,
         1, 1, 0},
        {"account not found", true, false,
         [this] { qv->accounts()[server->defaultUserId].found = false; }, QvStatus::noQv, 1, 1, 0},
        {"groups a string", true, false,
         [this] { qv->accounts()[server->defaultUserId].groups = "7-A"; }, std::nullopt, 1, 1, 0},
        {"groups of strings", true, false,
         [this] { qv->accounts()[server->defaultUserId].groups = Json::array({"7-A"}); },
         std::nullopt, 1, 1, 0},
        {"imported", true, false, {}, QvStatus::ok, 1, 1, 0},
        {"sent", true, true, [] { storeBoundTest(); }, QvStatus::ok, 1, 0, 1},
        {"draft 500", true, true,
         [this] {
             storeBoundTest();
             server->setFault("POST", "/integration/wq/result-draft",
                              faultOf(Fault::Kind::Answer, 500));
         },
         QvStatus::error, 1, 0, 1},
        {"draft stalls past the limit", true, true,
         [this] {
             storeBoundTest();
             server->setFault("POST", "/integration/wq/result-draft",
                              faultOf(Fault::Kind::StallAfterHeaders));
         },
         QvStatus::offline, 1, 0, 1},
        {"bridge 404 on push", true, true,
         [this] {
             // The account is missing only for this case; the loop puts it back before the next
             // one.
             storeBoundTest();
             qv->accounts().remove(server->defaultUserId);
         },
         QvStatus::noQv, 1, 0, 0},
        {"a group made by hand", true, true, [] { storeBoundTest(QStringLiteral("Kimyo"), false); },
         QvStatus::skipped, 0, 0, 0},
        {"no counted question", true, true,
         [] { storeBoundTest(QStringLiteral("Kimyo"), true, false); }, QvStatus::skipped, 0, 0, 0},
        {"only the hand-made pupil checked", true, true,
         [] {
             storeBoundTest();
             StoredTest t = *TestStore::find(kTestId);
             // Dropping 0001 leaves 0004, which is nobody's, and 0003, whose pupil has no register
             // id. No row can be made of them, so not even the bridge is asked.
             t.results.removeIf([](const StoredResult& r) { return r.sheetKey == "0001"; });
             TestStore::put(t);
         },
         QvStatus::skipped, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        server->clearFaults();
        server->clearRequests();
        // Some cases remove the account or spoil its groups, so a fresh one is put in place each
        // time.
        qv->accounts()[server->defaultUserId] =
            testserver::QvRegisterStub::Account{true, testserver::QvRegisterStub::sampleRegister()};
        // The session of the case before must go first, or a case marked as not signed in would
        // run with it.
        Auth::clear();
        if (c.signedIn) signIn();
        // The limit is 400 ms times the scale, and the elapsed time checked at the end uses the
        // same scale, so the margin of twenty to one holds wherever the scale is larger.
        QvLink::setTiming(QvLink::Timing{std::chrono::milliseconds(400 * test::kSanitizerScale)});
        // A hand-made group is there before every import, so that "unchanged" means something.
        if (!c.push) {
            QList<Guruh> own{Guruh("g1", "Mening guruhim", std::nullopt, {pupil("s1", "A", "B")})};
            GuruhStore::save(own);
        }
        // Runs after the resets, which would undo it, and before the groups file is read, so that
        // groups stored by the case itself count as the state to be kept.
        if (c.arrange) c.arrange();
        const QByteArray before = groupsFile();
        QElapsedTimer clock;
        clock.start();
        if (c.push) {
            const test::TaskOutcome<QvStatus> out = test::outcomeOf(QvLink::push(kTestId));
            ASSERT_TRUE(out.value);
            EXPECT_EQ(*out.value, *c.expected);
        } else {
            const auto out = test::outcomeOf(QvLink::sync());
            // A reply of the wrong shape throws instead of giving a status. The text depends on
            // the level that is wrong: groups that are no list, or a list whose entries are not
            // groups with pupils. Comparing with a std::string compares the characters of the
            // name, not two pointers.
            if (!c.expected) {
                ASSERT_TRUE(out.errorAs<UserError>());
                EXPECT_EQ(out.errorAs<UserError>()->message(),
                          "Qivora Jurnal javobi noto'g'ri: " +
                              QString(c.name == std::string("groups a string")
                                          ? "guruhlar ro'yxati yo'q"
                                          : "o'quvchilar ro'yxati yo'q"));
            } else {
                ASSERT_TRUE(out.value);
                EXPECT_EQ(out.value->first, *c.expected);
                // The counts of what was merged come with ok and with no other status.
                EXPECT_EQ(out.value->second.has_value(), *c.expected == QvStatus::ok);
            }
            // An empty expected value also differs from ok, so the cases that throw are held to
            // this as well: a failed import leaves the file byte for byte as it was.
            if (c.expected != QvStatus::ok) {
                EXPECT_EQ(groupsFile(), before) << "the groups file is not touched";
            }
        }
        // The shortened limit is what ended a stall, not the default 20 s.
        EXPECT_LT(clock.elapsed(), 8000 * test::kSanitizerScale);
        EXPECT_EQ(requests("/qv/bridge"), c.bridge);
        EXPECT_EQ(requests("/integration/wq/snapshot"), c.snapshot);
        EXPECT_EQ(requests("/integration/wq/result-draft"), c.draft);
    }
}

// Runs two imports in a row, so the second one meets the groups the first has stored and reports
// only what changed in between.
TEST_F(QvLinkTest, TheImportMergesTheRegisterBesideTheOwnGroups) {
    signIn();
    QList<Guruh> own{Guruh("g1", "Mening guruhim")};
    GuruhStore::save(own);
    const auto out = test::outcomeOf(QvLink::sync());
    ASSERT_TRUE(out.value);
    EXPECT_EQ(out.value->first, QvStatus::ok);
    // The first number counts the groups added and the last one the pupils dropped: the own group
    // plus 2 makes the 3 groups below, and the second import, after one pupil is erased, gives 0,
    // 0, 1.
    EXPECT_EQ(out.value->second, (QvApplied{2, 5, 0}));
    const QList<Guruh> groups = GuruhStore::load();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, "g1");
    EXPECT_EQ(groups[1].id, "qv_701");
    EXPECT_EQ(groups[1].name, "7-A sinf");
    // The ID is shown with its leading zeros, four characters wide.
    EXPECT_EQ(groups[1].students[0].idText(), "0012");
    EXPECT_EQ(groups[1].students[2].fullName(), "Yo'ldosheva Malika");
    EXPECT_FALSE(groups[1].students[2].number) << "\"12a\" is no ID number";

    // The register drops a pupil: the next import says so.
    Json classes = testserver::QvRegisterStub::sampleRegister();
    // Takes the second pupil out of the second class; the changed document then replaces the whole
    // groups value of the account.
    classes[1]["students"].erase(1);
    qv->accounts()[server->defaultUserId].groups = classes;
    const auto again = test::outcomeOf(QvLink::sync());
    ASSERT_TRUE(again.value);
    EXPECT_EQ(again.value->second, (QvApplied{0, 0, 1}));
    EXPECT_EQ(qv->bridgeTokens(), 2) << "a fresh bridge token for every operation";
}

TEST_F(QvLinkTest, TheDraftCarriesTheRegisterPupilsScoresInItsKeyOrder) {
    signIn();
    // Blanks around the name are trimmed, and a name made of blanks alone is sent as "Test", so
    // the register does not get an empty name.
    const struct {
        const char* name;
        const char* sent;
    } cases[] = {{"  Kimyo 9-sinf ", "Kimyo 9-sinf"}, {"   ", "Test"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeBoundTest(c.name);
        ASSERT_EQ(test::outcomeOf(QvLink::push(kTestId)).value, QvStatus::ok);
        ASSERT_FALSE(qv->drafts().isEmpty());
        const QByteArray body = qv->drafts().last();
        const Json sent = Json::parse(body.toStdString());
        const std::string token = sent.value("token", std::string());
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix: 0 when it is there, npos when not.
        EXPECT_EQ(token.rfind("qvb.", 0), 0u) << "the bridge token, not the login";
        // The raw text is compared, not the parsed JSON, because parsed values would hide a change
        // in the body's layout. The token is new in each run and is therefore put in from the
        // draft itself.
        EXPECT_EQ(body.toStdString(),
                  "{\"token\":\"" + token +
                      "\",\"groupId\":\"701\",\"ref\":\"zm_1700000000001\",\"name\":\"" + c.sent +
                      "\",\"questionCount\":30,\"rows\":[{\"guruhStudentId\":\"p1\","
                      "\"studentName\":\"Karimova Aziza\",\"correctCount\":25}]}");
    }
}

TEST_F(QvLinkTest, APushInTheBackgroundSendsOnceAndSwallowsFailures) {
    signIn();
    storeBoundTest();
    QvLink::pushQuiet(kTestId);
    // The quiet push hands back nothing to wait for, so its end is seen from the server's side, by
    // the draft that arrives.
    ASSERT_TRUE(test::waitUntil([&] { return qv->drafts().size() == 1; }));
    // An unbound test starts nothing; a failing one fails quietly.
    StoredTest unbound = test::normalTest(4, QStringLiteral("1700000000009"));
    TestStore::put(unbound);
    QvLink::pushQuiet(unbound.id);
    // An id that no stored test has, not a reply status.
    QvLink::pushQuiet(QStringLiteral("404"));
    server->setFault("POST", "/qv/bridge", faultOf(Fault::Kind::Drop));
    QvLink::pushQuiet(kTestId);
    ASSERT_TRUE(test::waitUntil([&] { return requests("/qv/bridge") == 2; }));
    // Leaves time for a draft that should not come; without the pause the count could be checked
    // too early and pass for that reason alone.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(qv->drafts().size(), 1);
}

TEST(QvStatusText, EachOutcomeHasItsText) {
    const std::pair<QvStatus, const char*> cases[] = {
        {QvStatus::ok, "Bajarildi"},
        {QvStatus::noLogin, "Avval ilovaga Telegram orqali kiring"},
        {QvStatus::noQv,
         "Bu hisob Qivora Jurnalda ro'yxatdan o'tmagan (jurnalga Telegram orqali kiring)"},
        {QvStatus::offline, "Internet yo'q yoki server javob bermadi"},
        {QvStatus::error, "Xatolik yuz berdi"},
        {QvStatus::skipped, "Yuboradigan natija yo'q"}};
    // The texts are compared in full, so a change of wording has to be made in this table too.
    for (const auto& [status, text] : cases) EXPECT_EQ(qvStatusText(status), text);
}

}  // namespace
}  // namespace zm
