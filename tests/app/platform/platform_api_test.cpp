/*
 * Runs the platform client against two local HTTP servers, a main base and a fallback, and checks
 * the teacher's stored identity, request contents, reply parsing, error texts and the choice of
 * base. The fixture points the client at both servers and clears leftover copies of the settings
 * file, then a test plants a file or a server fault, waits for the client's task and looks at the
 * outcome and at what each server received. The client keeps state between calls (last good base,
 * timing, pending notice), so a test that depends on it resets or consumes it first.
 */
#include "app/platform/platform_api.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/account/auth.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;
using testserver::Reply;
using testserver::TestServer;

// Mask of the permission bits beyond the owner's. A file's permissions ANDed with it must give 0,
// since a single group or other bit, such as ReadGroup, would let another account read the
// identity token.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only, not the
// calling test. The bytes are on disk at return because the QFile destructor flushes and closes.
void writeSettings(const QByteArray& bytes) {
    QFile file(PlatformApi::profilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
// need a non-empty expected content to prove that the file exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns bare file names, not paths, so a caller has to join them with the settings folder before
// opening one. The wildcard accepts whatever follows ".corrupt", and QDir::Files leaves folders
// out.
QStringList keptCopies() {
    const QFileInfo settings(PlatformApi::profilePath());
    return settings.dir().entryList({settings.fileName() + QStringLiteral(".corrupt*")},
                                    QDir::Files);
}

void removeKeptCopies() {
    QDir dir = QFileInfo(PlatformApi::profilePath()).dir();
    for (const QString& name : keptCopies()) dir.remove(name);
}

// Turns an outcome into one comparable string. The handler for ApiException stands first because
// handlers are tried in order. The "other: " prefix makes an equality check fail when the right
// text comes from the wrong exception type, and a null pointer gives "no error" instead of being
// rethrown.
QString messageOf(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

// The platform's main base on `server`, its fallback on a second server.
class PlatformApiTest : public test::LocalServers {
protected:
    // The base class goes first because it provides `server`, and the fallback listens before its
    // address is handed to the client. If listen() fails, the fatal assertion in SetUp makes
    // googletest skip the test body.
    void SetUp() override {
        LocalServers::SetUp();
        fallback = std::make_unique<TestServer>();
        ASSERT_TRUE(fallback->listen());
        setPlatformBases(server->baseUrl(), fallback->baseUrl());
        removeKeptCopies();
    }
    void TearDown() override {
        removeKeptCopies();
        fallback.reset();
        LocalServers::TearDown();
    }
    QString closedBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); }

    std::unique_ptr<TestServer> fallback;
};

// Pins the boundary between a usable and an unusable settings file. A token of 16 characters is
// accepted and one of 15 is refused; the teacher may be null or absent, but the number 5 in its
// place rejects the whole file, even though the token beside it is long enough.
TEST_F(PlatformApiTest, ProfileFileRules) {
    struct Case {
        const char* name;
        QByteArray text;
        bool kept;  // the file's own identity is used
    } cases[] = {
        {"20-character token", R"({"teacher": "Ali Valiyev", "token": "abcdefghij0123456789"})",
         true},
        {"null teacher", R"({"teacher": null, "token": "0123456789abcdef"})", true},
        {"no teacher", R"({"token": "0123456789abcdef0123"})", true},
        {"15-character token", R"({"teacher": "Ali", "token": "0123456789abcde"})", false},
        {"token not text", R"({"teacher": "Ali", "token": 1234567890123456})", false},
        {"teacher not text", R"({"teacher": 5, "token": "0123456789abcdef"})", false},
        {"not an object", R"(["0123456789abcdef"])", false},
        {"not JSON", "{teacher", false},
        {"not UTF-8", "{\"teacher\": \"\xff\", \"token\": \"0123456789abcdef\"}", false},
    };
    for (const Case& c : cases) {
        // Copies of the previous case must go first, or the check for exactly one copy below would
        // count them too.
        removeKeptCopies();
        writeSettings(c.text);
        const TeacherProfile profile = PlatformApi::loadProfile();
        // With exceptions turned off, nlohmann returns a discarded value for text such as
        // "{teacher" instead of throwing. The result is read only in the kept branch, whose texts
        // are valid objects.
        const Json original = Json::parse(c.text.toStdString(), nullptr, false);
        if (c.kept) {
            EXPECT_EQ(profile.token.toStdString(), original["token"].get<std::string>()) << c.name;
            // Loading a usable file must not rewrite it, not even to normalise its spacing or a
            // null teacher, hence the comparison of raw bytes.
            EXPECT_EQ(readFile(PlatformApi::profilePath()), c.text) << c.name;
            EXPECT_TRUE(keptCopies().isEmpty()) << c.name;
            EXPECT_FALSE(PlatformApi::takeNotice().has_value()) << c.name;
            continue;
        }
        // A fresh identity is 32 lowercase hex digits, which also meets the minimum length, so the
        // next load accepts it. The teacher's name is not salvaged from the rejected file.
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(profile.token).hasMatch()) << c.name;
        EXPECT_EQ(profile.teacher, "") << c.name;
        // The new identity is stored, and the unusable file survives as a copy.
        const Json stored = Json::parse(readFile(PlatformApi::profilePath()).toStdString());
        // ordered_json keeps insertion order, so comparing dumps also fixes the order of the keys:
        // teacher, then token.
        EXPECT_EQ(stored.dump(),
                  Json({{"teacher", ""}, {"token", profile.token.toStdString()}}).dump())
            << c.name;
        ASSERT_EQ(keptCopies().size(), 1) << c.name;
        const QString copy =
            QFileInfo(PlatformApi::profilePath()).dir().filePath(keptCopies().first());
        EXPECT_EQ(readFile(copy), c.text) << c.name;
        // The copy holds the old file's bytes, possibly with a token in them, so it needs the same
        // owner-only permissions as the settings file.
        EXPECT_EQ(QFileInfo(copy).permissions() & kOthers, 0) << c.name;
        // The teacher learns that the platform knows this computer anew.
        EXPECT_EQ(PlatformApi::takeNotice(),
                  "Platforma sozlamalari faylini (settings.json) o'qib bo'lmadi, shuning uchun bu "
                  "kompyuterga platformada yangi identifikator berildi: shu kompyuterdan avval "
                  "joylangan to'plamlarni endi o'chirib bo'lmasligi mumkin. Eski fayl nusxasi "
                  "saqlandi: " +
                      QDir::toNativeSeparators(copy))
            << c.name;
        // The second load has to find the identity that the first one wrote. A different token
        // here would mean that the computer changes its identity at each load, and a second notice
        // would mean that the new file was rejected as well.
        EXPECT_EQ(PlatformApi::loadProfile().token, profile.token) << c.name << ": reused";
        EXPECT_FALSE(PlatformApi::takeNotice().has_value()) << c.name << ": told once";
    }
}

TEST_F(PlatformApiTest, NewProfileIsStoredForTheOwnerOnly) {
    // Removing the file forces the path that creates an identity, whatever earlier tests left
    // behind.
    QFile::remove(PlatformApi::profilePath());
    const TeacherProfile made = PlatformApi::loadProfile();
    EXPECT_EQ(made.token.size(), 32);
    EXPECT_NE(PlatformApi::newToken(), PlatformApi::newToken());
    EXPECT_EQ(QFileInfo(PlatformApi::profilePath()).permissions() & kOthers, 0);
    EXPECT_TRUE(keptCopies().isEmpty()) << "a missing file needs no copy";

    PlatformApi::saveProfile({QStringLiteral("Ali Valiyev"), made.token});
    // The exact bytes are expected: compact JSON with the teacher first. Permissions are checked
    // again afterwards because saving writes the file anew and must not widen them.
    EXPECT_EQ(readFile(PlatformApi::profilePath()),
              QByteArray(R"({"teacher":"Ali Valiyev","token":")") + made.token.toLatin1() + "\"}");
    EXPECT_EQ(QFileInfo(PlatformApi::profilePath()).permissions() & kOthers, 0);
    EXPECT_EQ(PlatformApi::loadProfile().teacher, "Ali Valiyev");
}

TEST_F(PlatformApiTest, UnreadableProfileThatCannotBeKeptIsNeverReplaced) {
    // A folder in the file's place can be neither read nor copied aside.
    QFile::remove(PlatformApi::profilePath());
    // mkpath turns the settings path itself into a folder, which is why a plain file there had to
    // be removed first. The inner folder keeps it from being empty and serves below as proof that
    // nothing was replaced.
    ASSERT_TRUE(QDir().mkpath(PlatformApi::profilePath() + "/inner"));
    const TeacherProfile first = PlatformApi::loadProfile();
    EXPECT_EQ(first.token.size(), 32);
    const std::optional<QString> notice = PlatformApi::takeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->startsWith("Platforma sozlamalari faylini (settings.json) o'qib bo'lmadi"));
    EXPECT_TRUE(
        notice->endsWith("Faylning nusxasini saqlab bo'lmadi, shuning uchun u "
                         "o'zgartirilmadi: yangi identifikator faqat shu safar "
                         "ishlatiladi."));
    // Nothing could be stored, so the same token can only come from memory. Without that, uploads
    // and deletes of one run would be made under different identities.
    EXPECT_EQ(PlatformApi::loadProfile().token, first.token) << "one identity for the run";
    EXPECT_FALSE(PlatformApi::takeNotice().has_value()) << "told once";
    // A name cannot be kept in its place either, and the reason is said.
    try {
        PlatformApi::saveProfile({QStringLiteral("Ali"), first.token});
        ADD_FAILURE() << "the save must fail";
    } catch (const ProfileSaveError& e) {
        EXPECT_EQ(e.reason(), "fayl o'rnida shu nomdagi papka turibdi");
    }
    EXPECT_TRUE(QFileInfo(PlatformApi::profilePath() + "/inner").isDir());
    EXPECT_TRUE(keptCopies().isEmpty());
    // The folder has to go, or later tests could not open the settings path for writing.
    QDir(PlatformApi::profilePath()).removeRecursively();
}

TEST_F(PlatformApiTest, OperationsReadTheirReplies) {
    // The token the client sends is registered on the server for Ali, which is what lets mine()
    // below answer with his id and not the other teacher's.
    const QString token = PlatformApi::loadProfile().token;
    const qint64 ali = server->addTeacher("Ali Valiyev", token);
    const qint64 other = server->addTeacher("Vali Aliyev", "ffffffffffffffffffff");
    // The second item is an empty object and still counts, so the set is expected to report a
    // count of 2 and to deliver two items.
    const qint64 set = server->addSet(ali, "Oksidlar", Json::parse(R"([{"left": ["Na"]}, {}])"));
    server->addSet(other, "Kislotalar", Json::array());

    const auto teachers = QCoro::waitFor(PlatformApi::teachers());
    ASSERT_EQ(teachers.size(), 2u);
    EXPECT_EQ(teachers[0].id, ali);
    EXPECT_EQ(teachers[0].name, "Ali Valiyev");
    EXPECT_EQ(teachers[0].sets, 1);
    const auto sets = QCoro::waitFor(PlatformApi::setsOf(ali));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "Oksidlar");
    EXPECT_EQ(sets[0].count, 2);
    EXPECT_EQ(QCoro::waitFor(PlatformApi::items(set)).size(), 2u);
    EXPECT_EQ(QCoro::waitFor(PlatformApi::mine()), QSet<qint64>{ali});

    const auto found = QCoro::waitFor(PlatformApi::search("Ali Valiyev"));
    ASSERT_EQ(found.teachers.size(), 1u);
    EXPECT_EQ(found.teachers[0].sets, 0) << "search results carry no set counts";
    EXPECT_TRUE(server->requests().last().target.endsWith("/api/search?q=Ali+Valiyev"));
    EXPECT_TRUE(QCoro::waitFor(PlatformApi::search("yo'q narsa")).isEmpty());
    // Form encoding: a space becomes "+", so a literal "+" has to become %2B or it would be read
    // back as a space. "&" and "=" are escaped because they separate the parameters of a query.
    EXPECT_EQ(PlatformApi::encodeQuery("a b&c=d+e"), QByteArray("a+b%26c%3Dd%2Be"));
}

TEST_F(PlatformApiTest, IdentityHeadersOnlyWhereTheTeacherIsIdentified) {
    const TeacherProfile profile = PlatformApi::loadProfile();
    // Looks up the newest request at each call, so every check below concerns the operation
    // awaited just before it.
    auto lastHeaders = [&] { return server->requests().last(); };

    QCoro::waitFor(PlatformApi::teachers());
    EXPECT_TRUE(lastHeaders().header("X-Token").isEmpty());
    EXPECT_TRUE(lastHeaders().header("X-Zm-Token").isEmpty());
    EXPECT_EQ(lastHeaders().header("Content-Type"), "application/json; charset=utf-8");

    QCoro::waitFor(PlatformApi::mine());
    EXPECT_EQ(lastHeaders().header("X-Token"), profile.token.toLatin1());
    EXPECT_TRUE(lastHeaders().header("X-Zm-Token").isEmpty()) << "nobody is signed in";

    // After signing in, mine() carries the login token beside the computer's own token, while the
    // public list of teachers still goes out without it.
    Auth::save(std::make_shared<const AuthSession>(AuthSession{"zm1.login", AuthUser{}}));
    QCoro::waitFor(PlatformApi::mine());
    EXPECT_EQ(lastHeaders().header("X-Zm-Token"), "zm1.login");
    QCoro::waitFor(PlatformApi::teachers());
    EXPECT_TRUE(lastHeaders().header("X-Zm-Token").isEmpty());
}

TEST_F(PlatformApiTest, UploadDeleteAndRemove) {
    const TeacherProfile profile{QStringLiteral("Ali Valiyev"), PlatformApi::loadProfile().token};
    const std::vector<Json> items{Json::parse(R"({"left": ["H2"]})"),
                                  Json::parse(R"({"left": ["O2"]})")};
    // The result tells whether a set was created. The same teacher and name a second time give
    // false, and the server still holds one set, because the upload replaced it.
    EXPECT_TRUE(QCoro::waitFor(PlatformApi::upload(profile, "Gazlar", items)));
    const Json sent = server->requests().last().json();
    EXPECT_EQ(
        sent.dump(),
        R"({"teacher":"Ali Valiyev","name":"Gazlar","items":[{"left":["H2"]},{"left":["O2"]}]})");
    EXPECT_FALSE(QCoro::waitFor(PlatformApi::upload(profile, "Gazlar", items))) << "replaced";
    ASSERT_EQ(server->sets.size(), 1);
    const qint64 id = server->sets[0].id;

    // The count says how many items the caller believes the set has. The set has 2, so a call with
    // 5 is refused: index 0 might mean another item in a changed set. The same index with count 2
    // goes through and leaves one item.
    auto removed = test::outcomeOf(PlatformApi::removeItems(id, {0}, 5));
    EXPECT_EQ(messageOf(removed.error), "Fayl o'zgargan. Oynani yopib qayta oching.");
    removed = test::outcomeOf(PlatformApi::removeItems(id, {0}, 2));
    EXPECT_TRUE(removed.done);
    EXPECT_EQ(server->requests().last().json().dump(), R"({"idx":[0],"count":2})");
    EXPECT_EQ(server->sets[0].items.size(), 1u);

    // Storing another token makes the client appear as a different computer, so the delete is
    // refused. The original profile must be restored before the delete that is meant to succeed.
    PlatformApi::saveProfile({QString(), "another-computer-identity"});
    EXPECT_EQ(messageOf(test::outcomeOf(PlatformApi::deleteSet(id)).error),
              "Faqat o'zingiz joylaganingizni o'chira olasiz.");
    PlatformApi::saveProfile(profile);
    EXPECT_TRUE(test::outcomeOf(PlatformApi::deleteSet(id)).done);
    EXPECT_TRUE(server->sets.isEmpty());

    // Only a boolean true counts as created. A missing key and the text "true" both give false and
    // raise no error, since the upload itself was answered with status 200.
    for (const QByteArray& body : {QByteArray(R"({"created": false})"), QByteArray("{}"),
                                   QByteArray(R"({"created": "true"})")}) {
        server->setFault("POST", "/api/sets", Fault{Fault::Kind::Answer, 200, body, 0, 1});
        EXPECT_FALSE(QCoro::waitFor(PlatformApi::upload(profile, "Gazlar", items)))
            << body.constData();
    }
}

// The code in the body picks the text, not the status: 409 leads to two different messages, and
// 500 with too_many gives the one about too many requests. An unlisted code is shown as it came,
// even the number 7. With null, an array or an empty body the status stands in, as in http_502.
TEST_F(PlatformApiTest, ErrorCodesAndTheirTexts) {
    struct Case {
        int status;
        QByteArray body;
        QString message;
    } cases[] = {
        {409, R"({"error": "teacher_taken"})",
         "Bu ism-familiya platformada boshqa kompyuter bilan band. Ismni boshqacha yozing "
         "(masalan, otasining ismini qo'shing)."},
        {403, R"({"error": "forbidden"})", "Faqat o'zingiz joylaganingizni o'chira olasiz."},
        {409, R"({"error": "changed"})", "Fayl o'zgargan. Oynani yopib qayta oching."},
        {500, R"({"error": "too_many"})", "Juda ko'p so'rov. Birozdan keyin urinib ko'ring."},
        {400, R"({"error": "bad_data"})",
         "Ma'lumot noto'g'ri: ism kamida 3 harf, fayl nomi va zelmoranlar bo'lsin."},
        {418, R"({"error": "teapot"})", "Server xatosi (teapot)"},
        {400, R"({"error": 7})", "Server xatosi (7)"},
        {500, R"({"error": null})", "Server xatosi (http_500)"},
        {502, R"(["error"])", "Server xatosi (http_502)"},
        {404, "", "Server xatosi (http_404)"},
    };
    for (const Case& c : cases) {
        server->setFault("GET", "/api/teachers",
                         Fault{Fault::Kind::Answer, c.status, c.body, 0, 1});
        const auto outcome = test::outcomeOf(PlatformApi::teachers());
        EXPECT_EQ(messageOf(outcome.error), c.message) << c.body.constData();
    }
    EXPECT_EQ(fallback->requests().size(), 0) << "an error status is not retried elsewhere";
}

TEST_F(PlatformApiTest, RepliesOfTheWrongShapeAreOrdinaryErrors) {
    struct Case {
        QString path;
        QByteArray body;
        // Each lambda awaits its operation and drops the result, so calls with different result
        // types fit one field.
        std::function<QCoro::Task<void>()> call;
    } cases[] = {
        {"/api/teachers", "", []() -> QCoro::Task<void> { co_await PlatformApi::teachers(); }},
        {"/api/teachers", R"([{"id": "1", "name": "A", "sets": 0}])",
         []() -> QCoro::Task<void> { co_await PlatformApi::teachers(); }},
        {"/api/teachers", R"({"id": 1})",
         []() -> QCoro::Task<void> { co_await PlatformApi::teachers(); }},
        {"/api/sets/4", R"({"items": 3})",
         []() -> QCoro::Task<void> { co_await PlatformApi::items(4); }},
        {"/api/search", R"({"teachers": [], "sets": []})",
         []() -> QCoro::Task<void> { co_await PlatformApi::search(QStringLiteral("x")); }},
    };
    for (const Case& c : cases) {
        server->setFault("GET", c.path, Fault{Fault::Kind::Answer, 200, c.body, 0, 1});
        const auto outcome = test::outcomeOf(c.call());
        // A reply with status 200 but the wrong shape has its own exception type. It must not be
        // an ApiException as well, or code handling server error codes would take it for one.
        const auto error = outcome.errorAs<PlatformReplyError>();
        ASSERT_TRUE(error) << c.body.constData();
        EXPECT_EQ(error->message(), "Platformadan noto'g'ri javob keldi. Qaytadan urinib ko'ring.")
            << c.body.constData();
        EXPECT_FALSE(outcome.errorAs<ApiException>()) << c.body.constData();
    }
}

TEST_F(PlatformApiTest, BasesAreTriedLastGoodFirst) {
    // No base has answered yet, so the configured order stands: main first, then fallback. Later
    // the last good base moves to the front and the other one follows, as the check after the
    // refused connection shows.
    EXPECT_EQ(PlatformApi::baseOrder(), QStringList({server->baseUrl(), fallback->baseUrl()}));
    QCoro::waitFor(PlatformApi::teachers());
    EXPECT_EQ(PlatformApi::lastGoodBase(), server->baseUrl());

    // The main base refuses: the fallback answers and is asked first from now on.
    const QString main = closedBase();
    setPlatformBases(main, fallback->baseUrl());
    QCoro::waitFor(PlatformApi::teachers());
    EXPECT_EQ(PlatformApi::lastGoodBase(), fallback->baseUrl());
    EXPECT_EQ(PlatformApi::baseOrder(), QStringList({fallback->baseUrl(), main}));
    fallback->clearRequests();
    QCoro::waitFor(PlatformApi::teachers());
    EXPECT_EQ(fallback->requests().size(), 1);

    // A body that is not JSON still makes its base the last good one, and a
    // question moves on to the other base.
    setPlatformBases(server->baseUrl(), fallback->baseUrl());
    // Forgets the last good base. Otherwise the fallback, which answered last, would be asked
    // first and the broken reply of the main base would not be the first one met.
    PlatformApi::resetForTesting();
    fallback->clearRequests();
    server->setFault("GET", "/api/teachers", Fault{Fault::Kind::NotJson, 0, {}, 0, 1});
    fallback->setFault("GET", "/api/teachers", Fault{Fault::Kind::Drop, 0, {}, 0, -1});
    const auto outcome = test::outcomeOf(PlatformApi::teachers());
    EXPECT_EQ(PlatformApi::lastGoodBase(), server->baseUrl());
    // At least one and not exactly one, because Qt may repeat a request by itself when the
    // connection closes before any reply byte.
    EXPECT_GE(fallback->count("GET", "/api/teachers"), 1);
    EXPECT_TRUE(messageOf(outcome.error).startsWith("Platformaga ulanib bo'lmadi."));
}

TEST_F(PlatformApiTest, BothBasesUnreachable) {
    // The reason in the message belongs to the base tried last. Names under .invalid never
    // resolve, so this order ends in "server not found", and the swapped order below ends in
    // "connection refused".
    setPlatformBases(closedBase(), "https://nomalum.invalid");
    const auto outcome = test::outcomeOf(PlatformApi::teachers());
    EXPECT_EQ(messageOf(outcome.error),
              "Platformaga ulanib bo'lmadi. Internetni tekshiring. (server topilmadi)");
    setPlatformBases("https://nomalum.invalid", closedBase());
    EXPECT_EQ(messageOf(test::outcomeOf(PlatformApi::teachers()).error),
              "Platformaga ulanib bo'lmadi. Internetni tekshiring. (ulanish rad etildi)");
}

// A base that sends without end is a base that cannot be reached.
TEST_F(PlatformApiTest, EndlessReplyIsANetworkFailure) {
    // This local server hides the fixture's member of the same name, so the faults and the count
    // below belong to it.
    TestServer fallback;
    ASSERT_TRUE(fallback.listen());
    setPlatformBases(server->baseUrl(), fallback.baseUrl());
    server->setFault("GET", "/api/teachers", Fault{Fault::Kind::Endless, 0, {}, 0, -1});
    fallback.setFault("GET", "/api/teachers", Fault{Fault::Kind::Endless, 0, {}, 0, -1});
    EXPECT_EQ(messageOf(test::outcomeOf(PlatformApi::teachers()).error),
              "Platformaga ulanib bo'lmadi. Internetni tekshiring. (javob juda katta)");
    EXPECT_EQ(fallback.count("GET", "/api/teachers"), 1);
}

// Parameters are taken by value so that the coroutine frame owns its copies across suspension.
// Dropping the bool result gives uploads the same task type as deletes and removals.
QCoro::Task<void> uploadTask(TeacherProfile profile, std::vector<Json> items) {
    co_await PlatformApi::upload(profile, QStringLiteral("Gazlar"), items);
}

// A change that reached a base is never sent to the other one: it may have
// been carried out already. One that never left goes to the fallback.
TEST_F(PlatformApiTest, ChangesFallBackOnlyWhenNeverSent) {
    const TeacherProfile profile{QStringLiteral("Ali Valiyev"), PlatformApi::loadProfile().token};
    const std::vector<Json> items{Json::parse(R"({"left": ["H2"]})")};
    PlatformApi::Timing timing;
    // The limit lies well below the 1500 given to the faults of the time-out cases, so the client
    // gives up before the answer comes.
    timing.response = 300ms;
    PlatformApi::setTiming(timing);

    std::function<QCoro::Task<void>()> upload = [profile, items] {
        return uploadTask(profile, items);
    };
    std::function<QCoro::Task<void>()> remove = [] { return PlatformApi::removeItems(99, {0}, 1); };
    std::function<QCoro::Task<void>()> erase = [] { return PlatformApi::deleteSet(99); };
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        Fault fault;
        // Points to one of the std::function objects above, which therefore have to outlive the
        // table.
        std::function<QCoro::Task<void>()>* call;
    };
    const std::vector<Case> cases{
        {"upload, time-out", QByteArray("POST"), "/api/sets",
         Fault{Fault::Kind::Answer, 0, {}, 1500, 1}, &upload},
        {"upload, dropped", QByteArray("POST"), "/api/sets", Fault{Fault::Kind::Drop, 0, {}, 0, -1},
         &upload},
        {"upload, not JSON", QByteArray("POST"), "/api/sets",
         Fault{Fault::Kind::NotJson, 0, {}, 0, 1}, &upload},
        {"delete, time-out", QByteArray("DELETE"), "/api/sets/99",
         Fault{Fault::Kind::Answer, 0, {}, 1500, 1}, &erase},
        {"remove, dropped", QByteArray("POST"), "/api/sets/99/remove",
         Fault{Fault::Kind::Drop, 0, {}, 0, -1}, &remove},
    };
    for (const Case& c : cases) {
        PlatformApi::resetForTesting();
        // Set again after each reset, so the short limit holds whatever timing the reset leaves.
        PlatformApi::setTiming(timing);
        server->clearRequests();
        fallback->clearRequests();
        server->setFault(c.method, c.path, c.fault);
        const auto outcome = test::outcomeOf((*c.call)());
        // (Qt itself sends once more on the same connection when it was closed
        // before any byte of a reply; that stays with the same base.)
        EXPECT_GE(server->count(c.method, c.path), 1) << c.name;
        // Counts every request, not just those for the case's path, so a change resent in any form
        // would be noticed.
        EXPECT_EQ(fallback->requests().size(), 0) << c.name;
        EXPECT_TRUE(messageOf(outcome.error).startsWith("Platformaga ulanib bo'lmadi.")) << c.name;
        server->clearFaults();
    }

    // A question, and a change whose main base cannot be reached, go on.
    PlatformApi::resetForTesting();
    // mine() is a POST too, yet it may go on to the fallback after a dropped connection, because
    // it only asks and changes nothing. What the operation does decides this, not its HTTP method.
    server->setFault("POST", "/api/mine", Fault{Fault::Kind::Drop, 0, {}, 0, -1});
    EXPECT_TRUE(test::outcomeOf(PlatformApi::mine()).value);
    EXPECT_EQ(fallback->count("POST", "/api/mine"), 1);
    // Nothing listens on the closed port, so the upload cannot have been received there and may go
    // to the fallback, where it creates the set.
    setPlatformBases(closedBase(), fallback->baseUrl());
    PlatformApi::resetForTesting();
    EXPECT_TRUE(QCoro::waitFor(PlatformApi::upload(profile, "Gazlar", items)));
    EXPECT_EQ(fallback->sets.size(), 1);
}

// A platform that stalls after its headers no longer keeps a screen waiting:
// each base gives up after its wait between chunks or its limit of the
// whole exchange, and the usual network message follows.
TEST_F(PlatformApiTest, AStalledReplyEndsWithTheNetworkMessage) {
    struct Case {
        const char* name;
        // Each case lowers one limit and leaves the others far above it: 200 ms between chunks
        // against 60000 ms for the whole exchange, then 300 ms for the whole against 20000 ms
        // between chunks. The reason in the message thus proves which limit ended the wait.
        PlatformApi::Timing timing;
        QString reason;
    } cases[] = {
        {"nothing after the headers",
         {8000ms, 30000ms, 200ms, 60000ms},
         "ma'lumot kelishi to'xtadi"},
        {"too slow as a whole", {8000ms, 30000ms, 20000ms, 300ms}, "javob vaqti tugadi"},
    };
    const Fault stall{Fault::Kind::StallAfterHeaders, 0, {}, 0, -1};
    for (const Case& c : cases) {
        PlatformApi::resetForTesting();
        PlatformApi::setTiming(c.timing);
        server->setFault("GET", "/api/teachers", stall);
        fallback->setFault("GET", "/api/teachers", stall);
        fallback->clearRequests();
        QElapsedTimer clock;
        clock.start();
        const auto outcome = test::outcomeOf(PlatformApi::teachers());
        EXPECT_EQ(messageOf(outcome.error),
                  "Platformaga ulanib bo'lmadi. Internetni tekshiring. (" + c.reason + ")")
            << c.name;
        EXPECT_EQ(fallback->count("GET", "/api/teachers"), 1)
            << c.name << ": a question goes on to the other base";
        // Two bases at 200 or 300 ms each take well under a second. The generous bound allows for
        // a slow machine and still fails if one of the long limits, such as 30000 ms, was waited
        // out.
        EXPECT_LT(clock.elapsed(), 10000) << c.name;
    }

    // An upload that stalled had reached the platform: it is not sent again
    // elsewhere, and ends the same way.
    PlatformApi::resetForTesting();
    // Reuses the limit of 200 ms between chunks, since the reset came just before. The headers had
    // arrived, so the upload may have been carried out, and the fallback must see no request at
    // all.
    PlatformApi::setTiming(cases[0].timing);
    server->setFault("POST", "/api/sets", stall);
    fallback->clearRequests();
    const TeacherProfile profile{QStringLiteral("Ali Valiyev"), PlatformApi::loadProfile().token};
    const auto outcome = test::outcomeOf(uploadTask(profile, {Json::parse(R"({"left": ["H2"]})")}));
    EXPECT_EQ(messageOf(outcome.error),
              "Platformaga ulanib bo'lmadi. Internetni tekshiring. (ma'lumot kelishi to'xtadi)");
    EXPECT_EQ(fallback->requests().size(), 0);
}

}  // namespace
}  // namespace zm
