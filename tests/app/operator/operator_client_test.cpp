// The assistant's request, the reading of its answers and its two files,
// against the local stand-in of the assistant's server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/operator/operator_client.h"
#include "app/platform/platform_api.h"
#include "app/utils/safe_file.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/operator_stub.h"

using namespace zm;
using testserver::Json;

namespace {

// Serves both as the path a sent request must carry and as the key under which faults are set on
// the server.
const QString kPath = QStringLiteral("/zelmoran/operator");

// Messages alternate from the user's side: even indexes are the user's, odd ones the assistant's.
// An odd count therefore ends on a user message, as chat(15) ends on m14, and the texts show which
// end of a list was cut.
QList<OperatorMsg> chat(int count) {
    QList<OperatorMsg> history;
    for (int i = 0; i < count; ++i)
        history.append({i % 2 == 0, QStringLiteral("m%1").arg(i), {}, {}});
    return history;
}

// Each test talks to a fresh stub: answers are queued first, then ask() sends one request and
// sorts its end into an Outcome.
class OperatorClientTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        // The stub is built on the running server, so the base set-up has to come first; TearDown
        // goes the opposite way and drops the stub before the server.
        stub = std::make_unique<testserver::OperatorStub>(*server);
    }
    void TearDown() override {
        // The timeout is static and outlives the test. Without this, the 300 ms of the stall test
        // would also bind the tests run after it.
        OperatorClient::setTimeout(std::chrono::milliseconds(60000));
        stub.reset();
        LocalServers::TearDown();
    }

    using Outcome = std::variant<std::monostate, OperatorMsg, OperatorException>;
    // Waits for the request to finish. An answer or an OperatorException comes back as a value for
    // the test to examine; any other ending records a failure here and returns the empty state,
    // which holds neither.
    Outcome ask(QList<OperatorMsg> history, std::optional<QString> screen = {},
                QStringList log = {}) {
        const auto outcome = test::outcomeOf(
            OperatorClient::instance().ask(std::move(history), std::move(screen), std::move(log)));
        if (outcome.value) return *outcome.value;
        if (auto e = outcome.errorAs<OperatorException>()) return *e;
        ADD_FAILURE() << "the request ended without an answer or an OperatorException";
        return {};
    }
    // A fatal assertion cannot stand in a function that returns a value, so a wrong outcome is
    // recorded and an exception with an empty message returned. The caller's comparisons then go
    // on without std::get throwing.
    static OperatorException failure(const Outcome& o) {
        EXPECT_TRUE(std::holds_alternative<OperatorException>(o));
        return std::holds_alternative<OperatorException>(o) ? std::get<OperatorException>(o)
                                                            : OperatorException(QString());
    }
    // Needs at least one request to have reached the server.
    Json lastBody() const { return server->requests().last().json(); }

    std::unique_ptr<testserver::OperatorStub> stub;
};

TEST_F(OperatorClientTest, SendsTheLatestFourteenMessagesAndOnlyWhatIsGiven) {
    // 15 messages: the oldest stays home; the body's keys stand in order.
    ASSERT_TRUE(std::holds_alternative<OperatorMsg>(
        ask(chat(15), QStringLiteral("[1] tugma \"Saqlash\""), {QStringLiteral("tap [1]: ok")})));
    const testserver::Request& r = server->requests().last();
    EXPECT_EQ(r.path, kPath);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    Json body = r.json();
    std::vector<std::string> keys;
    // The expected order is not alphabetical, so this also relies on Json keeping keys in the
    // order of the body rather than sorting them.
    for (const auto& item : body.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"token", "messages", "screen", "log"}));
    EXPECT_EQ(QString::fromStdString(body["token"].get<std::string>()),
              PlatformApi::loadProfile().token);
    ASSERT_EQ(body["messages"].size(), 14u);
    // Of m0 to m14 only m0 is dropped, so the window opens on the assistant's m1. It is cut by
    // count alone, not moved to start with a user message.
    EXPECT_EQ(body["messages"][0], Json({{"role", "assistant"}, {"content", "m1"}}));
    EXPECT_EQ(body["messages"][13], Json({{"role", "user"}, {"content", "m14"}}));
    EXPECT_EQ(body["log"], Json::array({"tap [1]: ok"}));

    // 14 go whole; no snapshot, an empty one and an empty log add no key.
    for (const std::optional<QString>& screen :
         {std::optional<QString>(), std::optional(QString())}) {
        ASSERT_TRUE(std::holds_alternative<OperatorMsg>(ask(chat(14), screen, {})));
        body = lastBody();
        EXPECT_EQ(body["messages"].size(), 14u);
        EXPECT_FALSE(body.contains("screen"));
        EXPECT_FALSE(body.contains("log"));
    }
}

TEST_F(OperatorClientTest, ReadsRepliesActionsAndSteps) {
    stub->queue(200, Json::parse(R"({"ok": true, "reply": "Mana",
        "actions": [{"id": "baza", "label": "Bazani ochish"}, {"id": 7}],
        "steps": [{"do": "tap", "n": 3.9}, {"do": "scroll"}, {"do": "tap", "n": 1e300},
                  {"do": "type", "n": -2.5, "text": "abc"}, {"do": "wait", "n": null}]})"));
    const Outcome o = ask(chat(1));
    ASSERT_TRUE(std::holds_alternative<OperatorMsg>(o));
    const OperatorMsg& m = std::get<OperatorMsg>(o);
    EXPECT_FALSE(m.user);
    EXPECT_EQ(m.text, "Mana");
    // A numeric id is taken as its text, 7 becoming "7", and a missing label reads as empty;
    // neither spoils the answer.
    EXPECT_EQ(m.actions, (QList<OperatorAction>{{"baza", "Bazani ochish"}, {"7", ""}}));
    // Fractions are cut toward zero, 3.9 to 3 and -2.5 to -2. A missing or null n gives 0, as does
    // a number too large for an int, and the step itself is kept each time.
    EXPECT_EQ(m.steps, (QList<OperatorStep>{{"tap", 3, ""},
                                            {"scroll", 0, ""},
                                            {"tap", 0, ""},  // beyond an int: no item
                                            {"type", -2, "abc"},
                                            {"wait", 0, ""}}));

    stub->queue(200, Json::parse(R"({"ok": true})"));
    // Only "ok" is present: a missing reply, actions or steps reads as empty and is not an error.
    const Outcome bare = ask(chat(1));
    ASSERT_TRUE(std::holds_alternative<OperatorMsg>(bare));
    EXPECT_EQ(std::get<OperatorMsg>(bare), (OperatorMsg{false, "", {}, {}}));
}

// The server's texts are cut and its steps capped: a runaway answer neither
// floods the chat nor types pages into a field.
TEST_F(OperatorClientTest, LongAnswersAreCutAndStepsCapped) {
    Json steps = Json::array();
    // Numbering from 1 makes the last kept step's n equal to the number of steps kept, which is
    // checked below.
    for (int k = 0; k < 25; ++k)
        steps.push_back({{"do", "type"}, {"n", k + 1}, {"text", std::string(5000, 'x')}});
    // A step that is not an object fails the whole answer when it is read, so success here shows
    // that reading stops at the cap instead of the list being trimmed afterwards.
    steps.push_back("not a step");  // beyond the cap: never read
    Json answer = {
        {"ok", true},
        {"reply", std::string(10000, 'r')},
        {"actions",
         Json::array({{{"id", std::string(500, 'i')}, {"label", std::string(500, 'l')}}})},
        {"steps", steps}};
    stub->queue(200, answer);
    const Outcome o = ask(chat(1));
    ASSERT_TRUE(std::holds_alternative<OperatorMsg>(o));
    const OperatorMsg& m = std::get<OperatorMsg>(o);
    // The ellipsis comes on top of the limit, so a cut reply is kMaxReply + 1 characters long.
    EXPECT_EQ(m.text, QString(OperatorClient::kMaxReply, QLatin1Char('r')) + QChar(0x2026));
    ASSERT_EQ(m.steps.size(), OperatorClient::kMaxSteps);
    EXPECT_EQ(m.steps.last().n, OperatorClient::kMaxSteps);
    // What is typed is cut, with nothing added to it.
    EXPECT_EQ(m.steps[0].text, QString(OperatorClient::kMaxStepText, QLatin1Char('x')));
    ASSERT_EQ(m.actions.size(), 1);
    // Both texts came with 500 characters. The id is cut bare, while the label gains an ellipsis
    // and so is one longer.
    EXPECT_EQ(m.actions[0].id.size(), OperatorClient::kMaxName);
    EXPECT_EQ(m.actions[0].label.size(), OperatorClient::kMaxName + 1);

    // A refusal's message, and a cut that would split a surrogate pair.
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units, the first at position kMaxReply and the second just past
    // it. A cut at the limit would leave half a character, so it moves back one unit and only the
    // m's remain before the ellipsis.
    stub->queue(429, Json{{"ok", false},
                          {"message", std::string(OperatorClient::kMaxReply - 1, 'm') +
                                          emoji.toStdString() + "oxiri"}});
    const OperatorException e = failure(ask(chat(1)));
    EXPECT_EQ(e.message(),
              QString(OperatorClient::kMaxReply - 1, QLatin1Char('m')) + QChar(0x2026));

    // Answers within the limits stay whole.
    stub->queue(200, Json::parse(R"({"ok": true, "reply": "Qisqa", "steps": [{"do": "back"}]})"));
    const Outcome small = ask(chat(1));
    ASSERT_TRUE(std::holds_alternative<OperatorMsg>(small));
    EXPECT_EQ(std::get<OperatorMsg>(small).text, "Qisqa");
    EXPECT_EQ(std::get<OperatorMsg>(small).steps.size(), 1);
}

TEST_F(OperatorClientTest, RefusalsCarryTheServersMessageAndTheDailyLimit) {
    const Json limit = Json::parse(
        R"({"ok": false, "error": "daily_limit", "message": "Bugun boshqa so'rov yo'q."})");
    // The same refusal under both statuses shows that "ok": false makes it a refusal, even when
    // HTTP reports success.
    for (int status : {200, 429}) {
        stub->queue(status, limit);
        const OperatorException e = failure(ask(chat(1)));
        EXPECT_EQ(e.message(), "Bugun boshqa so'rov yo'q.") << status;
        EXPECT_TRUE(e.dailyLimit()) << status;
    }
    // With no message from the server the client falls back to its own text, and an error code
    // other than daily_limit leaves the flag unset.
    stub->queue(500, Json::parse(R"({"ok": false, "error": "other"})"));
    OperatorException e = failure(ask(chat(1)));
    EXPECT_EQ(e.message(), OperatorClient::noAnswerMessage());
    EXPECT_FALSE(e.dailyLimit());
    // A body that is not JSON.
    server->setFault("POST", kPath,
                     {testserver::Fault::Kind::Answer, 200, QByteArray("<html>"), 0, 1});
    // A body that cannot be parsed counts as no answer, unlike parsed JSON of a wrong shape, which
    // the next test expects to be reported as a connection failure.
    EXPECT_EQ(failure(ask(chat(1))).message(),
              "Operator hozir javob bera olmadi. Birozdan keyin qayta urinib ko'ring.");
}

TEST_F(OperatorClientTest, StallsAndWrongShapesAreConnectionFailures) {
    const QString noConnection =
        QStringLiteral("Serverga ulanib bo'lmadi. Internetni tekshirib, qayta urinib ko'ring.");
    // Short enough that the stalled answer ends the test quickly; TearDown restores the usual
    // value.
    OperatorClient::setTimeout(std::chrono::milliseconds(300));
    server->setFault("POST", kPath, {testserver::Fault::Kind::StallAfterHeaders, 0, {}, 0, 1});
    EXPECT_EQ(failure(ask(chat(1))).message(), noConnection);
    // Each body is valid JSON with "ok" true and a single wrong type: an object for steps, a
    // string for actions, a number as a step, a string as n. The whole answer is rejected, not
    // just the bad item.
    for (const char* bad :
         {R"({"ok": true, "steps": {}})", R"({"ok": true, "actions": "x"})",
          R"({"ok": true, "steps": [3]})", R"({"ok": true, "steps": [{"n": "2"}]})"}) {
        stub->queue(200, Json::parse(bad));
        const OperatorException e = failure(ask(chat(1)));
        EXPECT_EQ(e.message(), noConnection) << bad;
        EXPECT_FALSE(e.dailyLimit());
    }
}

TEST_F(OperatorClientTest, MalformedRequestsAreRefusedByTheStandIn) {
    EXPECT_FALSE(testserver::OperatorStub::wellFormed(Json::parse(R"({"messages": []})")));
    EXPECT_FALSE(testserver::OperatorStub::wellFormed(Json::parse(
        R"({"token": "0123456789abcdef", "messages": [{"role": "x", "content": ""}]})")));
    // Ties the stub's check to the client's own builder: if the two drift apart, this fails even
    // though no request is sent.
    EXPECT_TRUE(testserver::OperatorStub::wellFormed(
        OperatorClient::requestBody(QStringLiteral("0123456789abcdef"), chat(20), QString(), {})));
}

// --- files ---------------------------------------------------------------

class OperatorFilesTest : public ::testing::Test {
protected:
    // Cleared before as well as after, because a run that broke off may have left files behind.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Besides the two files this removes the set-aside copies, whose names share the operator_chat
    // prefix. A file that is already gone is no error.
    static void clear() {
        QFile::remove(OperatorClient::historyPath());
        QFile::remove(OperatorClient::placesPath());
        for (const QString& f : QDir(QFileInfo(OperatorClient::historyPath()).path())
                                    .entryList({QStringLiteral("operator_chat*")}))
            QFile::remove(QFileInfo(OperatorClient::historyPath()).dir().filePath(f));
    }
    // A failed open ends only this helper, not the calling test. The bytes are flushed and the
    // file closed when f goes out of scope.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both give empty bytes; tests that care about the difference
    // ask QFile::exists.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    OperatorClient& client = OperatorClient::instance();
};

TEST_F(OperatorFilesTest, KeepsTheLastFortyMessagesWithoutStepsOrEmptyActions) {
    QList<OperatorMsg> history = chat(41);
    // Only the last message gets an action and a step, so the first entry shows that no "a" key is
    // written for an empty list, and the last that steps are left out.
    history[40].actions = {{"baza", "Baza"}};
    history[40].steps = {{"tap", 1, ""}};
    QCoro::waitFor(client.save(history));
    const Json file = Json::parse(read(OperatorClient::historyPath()).toStdString());
    ASSERT_EQ(file.size(), 40u);
    // Of m0 to m40 the oldest is dropped, so m1 comes first and m40 lands at index 39.
    EXPECT_EQ(file[0], Json({{"u", false}, {"t", "m1"}}));
    EXPECT_EQ(file[39],
              Json::parse(R"({"u": true, "t": "m40", "a": [{"id": "baza", "label": "Baza"}]})"));

    const QList<OperatorMsg> back = QCoro::waitFor(client.load());
    ASSERT_EQ(back.size(), 40);
    EXPECT_EQ(back.last().actions, (QList<OperatorAction>{{"baza", "Baza"}}));
    EXPECT_TRUE(back.last().steps.isEmpty());
    QCoro::waitFor(client.clear());
    EXPECT_FALSE(QFile::exists(OperatorClient::historyPath()));
    EXPECT_TRUE(QCoro::waitFor(client.load()).isEmpty());
}

TEST_F(OperatorFilesTest, AnUnreadableHistoryIsKeptAsideBeforeTheNextSave) {
    // Unparsable text, a good message followed by a number, an object in place of an action list,
    // and an object in place of the array. The second shows that one bad entry makes the whole
    // history unreadable; the good one is not salvaged.
    for (const char* bad : {"not json", R"([{"u": true, "t": "a"}, 5])", R"([{"a": {}}])", "{}"}) {
        // Copies from the round before must go, or the count of exactly one below would not hold.
        clear();
        write(OperatorClient::historyPath(), bad);
        EXPECT_TRUE(QCoro::waitFor(client.load()).isEmpty()) << bad;
        QCoro::waitFor(client.save(chat(2)));
        EXPECT_EQ(QCoro::waitFor(client.load()).size(), 2) << bad;
        const QDir dir = QFileInfo(OperatorClient::historyPath()).dir();
        const QStringList copies = dir.entryList({QStringLiteral("operator_chat.buzilgan-*")});
        // Fatal, because first() on an empty list is not allowed.
        ASSERT_EQ(copies.size(), 1) << bad;
        EXPECT_EQ(read(dir.filePath(copies.first())), QByteArray(bad));
    }
    // When no copy can be made, the file stays as it was.
    clear();
    write(OperatorClient::historyPath(), "not json");
    failBrokenCopiesForTesting(true);
    // No load runs between the write and this save, so save must itself notice the damage and give
    // up its own write rather than lose the old bytes.
    QCoro::waitFor(client.save(chat(2)));
    failBrokenCopiesForTesting(false);
    EXPECT_EQ(read(OperatorClient::historyPath()), QByteArray("not json"));
}

TEST_F(OperatorFilesTest, PlacesReadAsAnObjectOrNothing) {
    // With no file the result is an empty object, not a null value.
    EXPECT_EQ(QCoro::waitFor(client.loadPlaces()), Json::object());
    const Json places = Json::parse(R"({"fab": [24, 30], "panel": [10.5, 20]})");
    QCoro::waitFor(client.savePlaces(places));
    EXPECT_EQ(QCoro::waitFor(client.loadPlaces()), places);
    // Valid JSON of the wrong kind is treated like a missing file.
    write(OperatorClient::placesPath(), "[1, 2]");
    EXPECT_EQ(QCoro::waitFor(client.loadPlaces()), Json::object());
}

TEST(OperatorFirstName, TakesTheGivenNameOfAFullName) {
    // The second word is taken when there are several, since the family name stands first; a lone
    // word is taken as it is. Runs of spaces and tabs separate words without making empty ones, so
    // "  a  b  c " gives "b".
    const std::pair<const char*, const char*> cases[] = {{"Vali", "Vali"},
                                                         {"  Aliyev   Vali  Karimovich ", "Vali"},
                                                         {"", ""},
                                                         {"   ", ""},
                                                         {"Aliyev\tVali", "Vali"},
                                                         {"  a  b  c ", "b"}};
    for (const auto& [name, first] : cases)
        EXPECT_EQ(operatorFirstName(QString::fromUtf8(name)), QString::fromUtf8(first)) << name;
}

}  // namespace
