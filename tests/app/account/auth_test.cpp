/*
 * Runs Auth against a local test server and a login file on disk: reading and checking the stored
 * login, saving and clearing it, signing in through a bot link, and asking the server about a
 * token. Sign-in starts with a nonce; Auth then polls /zm/claim until the server hands out a token
 * for it, and the resulting session goes to memory, to the file and to the change signal. Auth is
 * reached through static functions, so its current login and timing are shared by the whole
 * process. A test therefore sets the file, the timing or the server's faults before it makes the
 * call that depends on them.
 */
#include "app/account/auth.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/file_bytes.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;

// The ASSERT leaves only this helper, so the calling test runs on after a failed open. The bytes
// are flushed when the QFile is destroyed on return, so a read straight afterwards sees them.
void writeAuthFile(const QByteArray& bytes) {
    QFile file(Auth::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives a null value when the file cannot be opened and a discarded value when it does not parse,
// since exceptions are turned off by the last argument. The ordered JSON type keeps the keys as
// they stand in the file, which the exact dump comparison relies on.
Json storedAuth() {
    QFile file(Auth::filePath());
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// Counts the changes of the current login.
struct ChangeCounter {
    int count = 0;
    QMetaObject::Connection connection;
    ChangeCounter() {
        connection =
            QObject::connect(Auth::notifier(), &AuthNotifier::currentChanged, [this] { ++count; });
    }
    // The lambda holds this and the connection has no receiver object, so Qt would not cut it by
    // itself. Without the disconnect, a later login change would write to a counter that is gone.
    ~ChangeCounter() { QObject::disconnect(connection); }
};

class AuthTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        // Fields not set here keep their defaults, such as the pollLimit of 900000 ms. The 20 ms
        // interval replaces the default of two seconds, so tests that need several polls end
        // quickly.
        Auth::Timing timing;
        timing.pollInterval = 20ms;
        timing.requestLimit = 3000ms;
        Auth::setTiming(timing);
    }
};

// A stored login counts when the text is a JSON object, the token is text starting with "zm1." and
// the user is an object with readable fields. A provider that is absent or null passes, while
// "google" is refused. "zm1xabc" proves that the full stop belongs to the prefix.
TEST_F(AuthTest, StoredLoginValidity) {
    const std::string user =
        R"({"id": 5, "provider": "telegram", "name": "Ali", "email": null, "username": "ali",
            "phone": null, "tgId": 77, "off": false})";
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"valid", R"({"token": "zm1.abc", "user": )" + user + "}", true},
        {"no provider", R"({"token": "zm1.abc", "user": {"id": 5, "name": "Ali"}})", true},
        {"null provider", R"({"token": "zm1.abc", "user": {"id": 5, "provider": null}})", true},
        {"google provider", R"({"token": "zm1.abc", "user": {"id": 5, "provider": "google"}})",
         false},
        {"prefix without full stop", R"({"token": "zm1xabc", "user": )" + user + "}", false},
        {"other prefix", R"({"token": "ab9.abc", "user": )" + user + "}", false},
        {"token not text", R"({"token": 12, "user": )" + user + "}", false},
        {"number e-mail", R"({"token": "zm1.abc", "user": {"id": 5, "email": 3}})", false},
        {"list username", R"({"token": "zm1.abc", "user": {"id": 5, "username": []}})", false},
        {"user not object", R"({"token": "zm1.abc", "user": "Ali"})", false},
        {"no user", R"({"token": "zm1.abc"})", false},
        {"not an object", R"(["zm1.abc"])", false},
        {"not JSON", "zm1.abc", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // load() reads the file anew on each call, unlike session(), so the cases need no reset
        // between them.
        writeAuthFile(QByteArray::fromStdString(c.text));
        EXPECT_EQ(Auth::load() != nullptr, c.accepted) << c.name;
    }
    QFile::remove(Auth::filePath());
    EXPECT_EQ(Auth::load(), nullptr) << "missing file";
}

// Numbers are taken over as text, so id 42 becomes "42". An id that is absent becomes the text
// "null" rather than an error, and off is set by the JSON value true but not by the text "true".
TEST_F(AuthTest, UserRecordReadingRules) {
    const AuthUser user = AuthUser::fromJson(Json::parse(R"({"id": 42, "tgId": 9001})"));
    EXPECT_EQ(user.id, "42");
    EXPECT_EQ(user.provider, "telegram");
    EXPECT_EQ(user.name, "");
    EXPECT_EQ(user.tgId, QString("9001"));
    EXPECT_FALSE(user.off);
    EXPECT_EQ(AuthUser::fromJson(Json::object()).id, "null");
    EXPECT_TRUE(AuthUser::fromJson(Json::parse(R"({"off": true})")).off);
    EXPECT_FALSE(AuthUser::fromJson(Json::parse(R"({"off": "true"})")).off);

    // The keys are collected in the order toJson() wrote them, so a reordered record fails here
    // even when its values are right.
    Json keys = Json::array();
    const Json stored = user.toJson();
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys.dump(), R"(["id","provider","name","email","username","phone","tgId","off"])");
}

// The first usable value wins: name, e-mail, username, then a fixed word. The tests for "usable"
// differ: an empty name is passed over, but an e-mail is passed over only when it is absent.
TEST(AuthUserTest, DisplayName) {
    struct Case {
        QString name;
        std::optional<QString> email, username;
        QString expected;
    } cases[] = {
        {"Ali", QString("a@b.uz"), QString("ali"), "Ali"},
        {"", QString("a@b.uz"), QString("ali"), "a@b.uz"},
        {"", QString(""), QString("ali"), ""},  // a present but empty e-mail is kept
        {"", std::nullopt, QString("ali"), "ali"},
        {"", std::nullopt, std::nullopt, "Foydalanuvchi"},
    };
    for (const Case& c : cases) {
        AuthUser user;
        user.name = c.name;
        user.email = c.email;
        user.username = c.username;
        EXPECT_EQ(user.display(), c.expected);
    }
}

TEST_F(AuthTest, SessionReadsTheFileOnceAndNeverAfterClear) {
    writeAuthFile(R"({"token": "zm1.first", "user": {"id": 1, "name": "Ali"}})");
    ChangeCounter changes;
    ASSERT_TRUE(Auth::session());
    EXPECT_EQ(Auth::session()->token, "zm1.first");
    writeAuthFile(R"({"token": "zm1.second", "user": {"id": 1, "name": "Ali"}})");
    // The file now holds zm1.second, but the first call has already fixed the session, so the
    // later text is not looked at.
    EXPECT_EQ(Auth::session()->token, "zm1.first");
    // Taking the login from the file counts as one change; the repeated session() calls add none.
    EXPECT_EQ(changes.count, 1);

    EXPECT_TRUE(Auth::clear());
    EXPECT_FALSE(QFileInfo::exists(Auth::filePath()));
    EXPECT_EQ(changes.count, 2);
    writeAuthFile(R"({"token": "zm1.third", "user": {"id": 1, "name": "Ali"}})");
    // Null here means that clear() also ends reading from the file. Otherwise a login file that
    // turns up after a sign-out would sign the user in again.
    EXPECT_EQ(Auth::session(), nullptr);
}

TEST_F(AuthTest, SaveStoresTheLoginForOwnerOnly) {
    AuthUser user;
    user.id = "7";
    user.name = "Ali";
    auto session = std::make_shared<const AuthSession>(AuthSession{"zm1.secret", user});
    Auth::save(session);
    EXPECT_EQ(Auth::current(), session);
    // Compared as a whole text, so key order counts too, and absent fields must be written as null
    // instead of being left out.
    EXPECT_EQ(storedAuth().dump(),
              R"({"token":"zm1.secret","user":{"id":"7","provider":"telegram","name":"Ali",)"
              R"("email":null,"username":null,"phone":null,"tgId":null,"off":false}})");
    // All the rights of group and others in one mask: a single bit left over makes the check below
    // fail, since the file holds the token.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(Auth::filePath()).permissions() & others, 0);
    EXPECT_TRUE(QFileInfo(Auth::filePath()).permissions() & QFileDevice::ReadOwner);
    // Drops the login held in memory, so the name checked below has to come from the file.
    Auth::resetForTesting();
    ASSERT_TRUE(Auth::load());
    EXPECT_EQ(Auth::load()->user.name, "Ali");
}

// A save killed half-way leaves the token in its temporary file (ours, or the
// toolkit's of an older version): a sign-out takes every copy with it.
TEST_F(AuthTest, SignOutLeavesNoTokenFile) {
    AuthUser user;
    user.id = "7";
    Auth::save(std::make_shared<const AuthSession>(AuthSession{"zm1.secret", user}));
    const QDir folder = QFileInfo(Auth::filePath()).dir();
    // The second name ends in letters that cannot be foreseen, so clear() has to find such files
    // by their common beginning and not by a fixed list.
    for (const char* name : {"auth.json.tmp", "auth.json.qfRtwZ"})
        test::writeAll(folder.filePath(name), R"({"token":"zm1.secret","user":{}})");

    EXPECT_TRUE(Auth::clear());
    // Without the Hidden and System flags entryList() would pass over such files, and a leftover
    // copy could go unnoticed.
    const QStringList left =
        folder.entryList({"auth.json*"}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    // Looks inside the files that remain, whatever their names, in case the token was moved
    // instead of deleted.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(test::readAll(folder.filePath(name)).contains("zm1.secret"))
            << name.toStdString();
}

TEST_F(AuthTest, ClearThatCannotRemoveTheFileSaysSo) {
    // A folder in the file's place can neither be removed as a file nor emptied.
    QDir().mkpath(Auth::filePath() + "/inner");
    Auth::save(std::make_shared<const AuthSession>(AuthSession{"zm1.x", AuthUser{}}));
    // The false result concerns the file only. The login in memory is dropped all the same, so the
    // user is signed out for this run even though the path could not be cleared.
    EXPECT_FALSE(Auth::clear());
    EXPECT_EQ(Auth::current(), nullptr);
    QDir(Auth::filePath()).removeRecursively();
}

// A nonce is 32 characters drawn from 62 letters and digits. 300 of them make 9600 draws, about
// 155 for each character, so a missing character means a faulty draw and not bad luck.
TEST_F(AuthTest, NonceAndDeepLink) {
    const QString alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 300; ++i) {
        const QString nonce = Auth::randomNonce();
        ASSERT_EQ(nonce.size(), 32);
        for (QChar c : nonce) {
            ASSERT_TRUE(alphabet.contains(c)) << nonce.toStdString();
            used.insert(c);
        }
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 300);
    EXPECT_EQ(used.size(), 62) << "every character of the alphabet is drawn";

    const TelegramLogin login = Auth::newTelegramLogin();
    // The nonce travels in the start parameter behind "zm_"; it is the same value that
    // waitTelegram() later claims with, and so ties the opened link to the waiting program.
    EXPECT_EQ(login.link.toString(),
              server->baseUrl() + "/bot/" + server->botName + "?start=zm_" + login.nonce);
}

TEST_F(AuthTest, OpeningTheBotLinkSignsIn) {
    const TelegramLogin login = Auth::newTelegramLogin();
    ChangeCounter changes;
    // The task runs up to its first wait as soon as it is called, and goes on whenever the test
    // turns the event loop. The second argument is asked whether to stop; here it says no
    // throughout.
    auto task = Auth::waitTelegram(login.nonce, [] { return false; });
    // Two claims before the link is opened prove that a claim without a login leads to another one
    // instead of ending the wait.
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/claim") >= 2; }));
    // What the browser does with the link.
    net::HttpRequest open;
    open.url = login.link;
    EXPECT_EQ(QCoro::waitFor(net::send(open)).status, 200);
    const AuthSessionPtr session = QCoro::waitFor(task);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->token.startsWith("zm1."));
    EXPECT_EQ(session->user.name, "Sinov O'qituvchi");
    EXPECT_EQ(Auth::current(), session);
    // One sign-in must be announced once, although it touches both the memory and the file.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(storedAuth()["token"], session->token.toStdString());
}

TEST_F(AuthTest, PollingPausesBetweenClaimsAndFailedClaimsKeepItGoing) {
    // The fault covers the first two claims. The nonce is approved beforehand, so the third claim
    // succeeds at once: two failures and one success give the three requests counted below.
    server->setFault("POST", "/zm/claim",
                     Fault{Fault::Kind::Answer, 500, QByteArray(R"({"error":"x"})"), 0, 2});
    const QString nonce = Auth::randomNonce();
    server->approve(nonce, server->defaultUserId);
    // Changes a copy of the timing in force, so the requestLimit from SetUp() stays.
    Auth::Timing timing = Auth::timing();
    timing.pollInterval = 150ms;
    Auth::setTiming(timing);
    const AuthSessionPtr session = QCoro::waitFor(Auth::waitTelegram(nonce, [] { return false; }));
    ASSERT_TRUE(session);
    QList<qint64> times;
    for (const auto& request : server->requests())
        if (request.path == "/zm/claim") times << request.receivedMs;
    ASSERT_EQ(times.size(), 3);
    // The 10 ms below the interval of 150 ms leave room for a timer that fires slightly early.
    for (int i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 140);
    // A fresh Timing reveals the defaults that SetUp() hides: two seconds between claims, and
    // fifteen minutes in all.
    EXPECT_EQ(Auth::Timing{}.pollInterval, 2000ms);
    EXPECT_EQ(Auth::Timing{}.pollLimit, 900000ms);
}

TEST_F(AuthTest, PollingStopsWithinOnePeriodAfterStop) {
    bool stopped = false;
    auto task = Auth::waitTelegram(Auth::randomNonce(), [&] { return stopped; });
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/claim") >= 2; }));
    stopped = true;
    const int claims = server->count("POST", "/zm/claim");
    bool done = false;
    // Starts as a non-null session, so the null found below must have come from the finished task.
    AuthSessionPtr result = std::make_shared<const AuthSession>();
    // Watches the task without blocking, so that the wait below can give up after a second if
    // polling does not end.
    QCoro::connect(std::move(task), server.get(), [&](AuthSessionPtr session) {
        result = session;
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 1000ms));
    EXPECT_EQ(result, nullptr);
    // One more claim is allowed because a round may already have been past its stop check when the
    // flag was set.
    EXPECT_LE(server->count("POST", "/zm/claim"), claims + 1);
}

// The clock is replaced by one that jumps 100 s at each reading, so the limit of 900 s is used up
// after about nine readings. With one reading per claim that gives up to nine claims, with more
// readings fewer; hence a range and not an exact number.
TEST_F(AuthTest, PollingEndsAfterItsTimeLimit) {
    qint64 now = 0;
    Auth::Timing timing = Auth::timing();
    timing.pollInterval = 1ms;
    timing.now = [&] { return now += 100000; };  // every look at the clock: 100 s later
    Auth::setTiming(timing);
    const AuthSessionPtr session =
        QCoro::waitFor(Auth::waitTelegram(Auth::randomNonce(), [] { return false; }));
    EXPECT_EQ(session, nullptr);
    const int claims = server->count("POST", "/zm/claim");
    EXPECT_GE(claims, 3);
    EXPECT_LE(claims, 9);
}

// Unlike a failed request, after which polling goes on, a reply with "ok" true that cannot be used
// ends the wait with an AuthException carrying a message for the user.
TEST_F(AuthTest, ClaimsThatEndTheAttemptWithAMessage) {
    const Json blockedUser = Json::parse(R"({"id": 1, "name": "Ali", "blocked": true})");
    struct Case {
        const char* name;
        // A brace list made up of pairs that begin with a text becomes a JSON object, not an
        // array, so the cases below read as replies.
        Json reply;
        QString message;
    } cases[] = {
        {"blocked",
         {{"ok", true}, {"user", blockedUser}, {"token", "zm1.t"}},
         "Hisobingiz bloklangan. Batafsil: @yordam_test"},
        {"user not an object",
         {{"ok", true}, {"user", "Ali"}, {"token", "zm1.t"}},
         Auth::malformedReplyMessage()},
        {"unreadable user",
         {{"ok", true}, {"user", {{"email", 5}}}, {"token", "zm1.t"}},
         Auth::malformedReplyMessage()},
        {"token not text",
         {{"ok", true}, {"user", {{"id", 1}}}, {"token", 5}},
         Auth::malformedReplyMessage()},
    };
    for (const Case& c : cases) {
        // The handler refers to this pass's case, so the route is set again in each pass, and the
        // wait ends before the case goes out of scope.
        server->route("POST", "/zm/claim", [&](const testserver::Request&) {
            return testserver::Reply::json(200, c.reply);
        });
        // Keeps the exception as a value, so one failing case can be named instead of breaking off
        // the test.
        const auto outcome =
            test::outcomeOf(Auth::waitTelegram(Auth::randomNonce(), [] { return false; }));
        const auto error = outcome.errorAs<AuthException>();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->message(), c.message) << c.name;
        EXPECT_EQ(Auth::current(), nullptr) << c.name;
        // The blocked reply does carry a token, yet it must reach neither the memory nor the file.
        EXPECT_FALSE(QFileInfo::exists(Auth::filePath())) << c.name;
    }
}

TEST_F(AuthTest, VerifyAnswers) {
    const QString token = server->issueToken(server->defaultUserId);
    AuthUser user;
    // An outdated name that differs from the server's, so that a refresh of the record can be
    // seen.
    user.name = "Eski ism";
    const auto session = std::make_shared<const AuthSession>(AuthSession{token, user});
    // The result has two levels: empty when nothing could be learnt, otherwise an answer with the
    // separate flags valid and blocked.
    auto verify = [&](AuthSessionPtr s) { return QCoro::waitFor(Auth::verify(s)); };

    // Unknown and revoked tokens.
    const auto unknown =
        verify(std::make_shared<const AuthSession>(AuthSession{"zm1.unknown", user}));
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->valid);
    EXPECT_FALSE(unknown->blocked);
    const QString revoked = server->issueToken(server->defaultUserId);
    server->revoke(revoked);
    const auto gone = verify(std::make_shared<const AuthSession>(AuthSession{revoked, user}));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->valid);

    // A valid login that is not current is answered but not stored.
    auto answer = verify(session);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->valid);
    EXPECT_FALSE(answer->blocked);
    EXPECT_EQ(Auth::current(), nullptr);

    // The current login gets the server's fresh record.
    Auth::save(session);
    answer = verify(session);
    ASSERT_TRUE(answer && answer->valid);
    ASSERT_TRUE(Auth::current());
    // Sessions are const and shared, so a refresh puts a new object in place; whoever holds the
    // old pointer keeps the old record.
    EXPECT_NE(Auth::current(), session);
    EXPECT_EQ(Auth::current()->user.name, "Sinov O'qituvchi");
    EXPECT_EQ(storedAuth()["user"]["name"], "Sinov O'qituvchi");

    // Blocked: valid and blocked, nothing refreshed.
    server->users[server->defaultUserId].blocked = true;
    // The name changes together with the block, so a refresh made by mistake would show up as
    // "Boshqa" below.
    server->users[server->defaultUserId].record["name"] = "Boshqa";
    answer = verify(Auth::current());
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->blocked);
    EXPECT_TRUE(answer->valid);
    EXPECT_EQ(Auth::current()->user.name, "Sinov O'qituvchi");
}

// An empty result is not the same as an invalid token: it says nothing about the login. The caller
// must be able to tell them apart, or a broken connection would sign the user out.
TEST_F(AuthTest, VerifyKnowsNothingWithoutAUsableAnswer) {
    const auto session = std::make_shared<const AuthSession>(AuthSession{"zm1.x", AuthUser{}});
    Auth::save(session);
    struct Case {
        const char* name;
        Fault fault;
    } cases[] = {
        {"ok false", Fault{Fault::Kind::Answer, 200, QByteArray(R"({"ok": false})"), 0, -1}},
        {"no user", Fault{Fault::Kind::Answer, 200, QByteArray(R"({"ok": true})"), 0, -1}},
        {"user not object",
         Fault{Fault::Kind::Answer, 200, QByteArray(R"({"ok": true, "user": 3})"), 0, -1}},
        {"404 without JSON", Fault{Fault::Kind::Answer, 404, QByteArray(), 0, -1}},
        {"not JSON", Fault{Fault::Kind::NotJson, 0, {}, 0, -1}},
        {"not UTF-8", Fault{Fault::Kind::BadUtf8, 0, {}, 0, -1}},
        {"dropped", Fault{Fault::Kind::Drop, 0, {}, 0, -1}},
    };
    for (const Case& c : cases) {
        server->setFault("POST", "/zm/status", c.fault);
        EXPECT_FALSE(QCoro::waitFor(Auth::verify(session))) << c.name;
        // The same pointer, not just an equal login: an unusable answer must not replace the
        // session either.
        EXPECT_EQ(Auth::current(), session) << c.name;
    }
    // Nothing listens on this port, so the request fails before there is a reply at all.
    net::setSettingOverride("ZM_LOGIN_URL", QString("http://127.0.0.1:%1").arg(closedPort()));
    EXPECT_FALSE(QCoro::waitFor(Auth::verify(session))) << "unreachable";
}

}  // namespace
}  // namespace zm
