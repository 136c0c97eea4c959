// The AI structure helper's request, reply reading, formula check and
// history, against the local stand-in of the AI service.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/structure/ai/structure_ai.h"
#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/ai_structure_stub.h"

using namespace zm;
using testserver::Json;

namespace {

// Expected when the service did reply but the reply gives neither a suggestion nor a usable
// message of its own: an unreadable or empty body, JSON that is not an object, or a refusal
// without "message". The tests compare whole strings, so this text must match the application's
// letter for letter.
const QString kNoAnswer =
    QStringLiteral("Yordamchi AI hozir javob bera olmadi. Birozdan keyin qayta urinib ko'ring.");
// Expected when no complete reply came back at all, so a user can tell a network problem from a
// service that has nothing to say.
const QString kNoConnection =
    QStringLiteral("Serverga ulanib bo'lmadi. Internetni tekshirib, qayta urinib ko'ring.");
const QString kPath = QStringLiteral("/zelmoran/ai/structure");

class StructureAiFetchTest : public test::LocalServers {
protected:
    // The base set-up runs first because the stub is built on *server.
    void SetUp() override {
        LocalServers::SetUp();
        ai = std::make_unique<testserver::AiStructureStub>(*server);
    }
    // The time limit is set through a free function and would outlast the test that shortens it,
    // so it goes back to 60 seconds here after each test. The stub goes before the base tear-down,
    // the reverse of the set-up order.
    void TearDown() override {
        setStructureAiTimeout(std::chrono::milliseconds(60000));
        ai.reset();
        LocalServers::TearDown();
    }

    using Outcome = std::variant<std::monostate, StructureSuggestion, QString>;
    // The suggestion, or the message of the exception.
    Outcome fetch(const QString& text, QList<StructureAiHistoryEntry> history = {}) {
        // A value wins, then the message of a StructureAiException. Any other ending records a
        // failure and returns the empty alternative, so the holds_alternative checks in the
        // callers fail too instead of reading a wrong type.
        const auto outcome = test::outcomeOf(fetchStructureSuggestion(text, std::move(history)));
        if (outcome.value) return *outcome.value;
        if (auto e = outcome.errorAs<StructureAiException>()) return e->message();
        ADD_FAILURE() << "the request ended without a suggestion or a message";
        return {};
    }

    // The ASSERT leaves only this helper, not the calling test, so the later cases of that test
    // still run. On failure the printed index tells what came instead: 0 for nothing, 1 for a
    // suggestion.
    static void expectConnectionMessage(const Outcome& outcome) {
        ASSERT_TRUE(std::holds_alternative<QString>(outcome)) << outcome.index();
        EXPECT_EQ(std::get<QString>(outcome), kNoConnection);
    }

    std::unique_ptr<testserver::AiStructureStub> ai;
};

TEST_F(StructureAiFetchTest, SendsTokenNameAndHistoryInOrder) {
    // In a history entry, true marks the user's side and false the assistant's; the body below
    // must carry them as the roles "user" and "assistant".
    const auto result = fetch(QStringLiteral("toluol"), {{true, QStringLiteral("benzol")},
                                                         {false, QStringLiteral("Benzol — C₆H₆")}});
    ASSERT_TRUE(std::holds_alternative<StructureSuggestion>(result));
    ASSERT_EQ(server->requests().size(), 1);
    const testserver::Request& r = server->requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, kPath);
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
    const Json body = r.json();
    ASSERT_TRUE(body.is_object());
    // The keys are compared as a list, so a changed order fails just as a missing or an extra key
    // does.
    std::vector<std::string> keys;
    for (const auto& item : body.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"token", "name", "history"}));
    EXPECT_EQ(QString::fromStdString(body["token"].get<std::string>()),
              PlatformApi::loadProfile().token);
    EXPECT_EQ(body["name"], "toluol");
    const Json expected = Json::parse(R"([{"role": "user", "content": "benzol"},
                                          {"role": "assistant", "content": "Benzol — C₆H₆"}])");
    EXPECT_EQ(body["history"], expected);

    // Nothing was queued in this test, so these values come from the stub's own answer for
    // "toluol".
    const auto& s = std::get<StructureSuggestion>(result);
    EXPECT_EQ(s.name, "Toluol");
    EXPECT_EQ(s.formula, "C₇H₈");
    EXPECT_EQ(s.smiles, "Cc1ccccc1");
    EXPECT_TRUE(s.hasStructure());
}

TEST_F(StructureAiFetchTest, ReadsReplyKeys) {
    struct Case {
        const char* reply;
        StructureSuggestion expected;
    };
    // The expected values stand in the order name, formula, smiles, reply text. An answer with
    // "ok" true and no SMILES is still a suggestion, not an error: the first row gives only the
    // text "Izoh".
    const Case cases[] = {
        // "note" stands in for a missing or null "reply".
        {R"({"ok": true, "smiles": "", "note": "Izoh"})", {"", "", "", "Izoh"}},
        {R"({"ok": true, "reply": null, "note": "Izoh"})", {"", "", "", "Izoh"}},
        {R"({"ok": true, "reply": "Javob", "note": "Izoh"})", {"", "", "", "Javob"}},
        // Missing and null keys are empty; other values are written out.
        {R"({"ok": true, "name": null, "formula": 12, "smiles": "CCO", "reply": true})",
         {"", "12", "CCO", "true"}},
        {R"({"ok": true})", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The answer is queued before the request that takes it, one for each fetch; the text "x"
        // that is sent plays no part.
        ai->queue(200, Json::parse(c.reply));
        const auto result = fetch(QStringLiteral("x"));
        // This has to be an ASSERT, since std::get on the next line throws when the result holds
        // another alternative.
        ASSERT_TRUE(std::holds_alternative<StructureSuggestion>(result)) << c.reply;
        EXPECT_EQ(std::get<StructureSuggestion>(result), c.expected) << c.reply;
    }
}

// A suggestion needs both a good status and "ok" as the JSON value true. Status 500 with "ok" true
// is refused, and so are the string "true" and the number 1 under status 200. The refusal shows
// "message" when there is one, written out as text if it is a number (42 becomes "42"), and the
// general text when it is missing or null.
TEST_F(StructureAiFetchTest, RefusedAnswersGiveTheirMessage) {
    struct Case {
        int status;
        const char* body;
        QString message;
    };
    const Case cases[] = {
        {200, R"({"ok": false, "message": "Kunlik limit tugadi"})", "Kunlik limit tugadi"},
        {500, R"({"ok": true, "message": "Server band"})", "Server band"},
        {429, R"({"message": 42})", "42"},
        {200, R"({"ok": "true", "smiles": "CCO"})", kNoAnswer},
        {200, R"({"ok": 1})", kNoAnswer},
        {500, R"({"error": "internal"})", kNoAnswer},
        {403, R"({"ok": false, "message": null})", kNoAnswer},
        {200, R"(["ok", true])", kNoAnswer},
    };
    for (const Case& c : cases) {
        ai->queue(c.status, Json::parse(c.body));
        const auto result = fetch(QStringLiteral("x"));
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << c.body;
        EXPECT_EQ(std::get<QString>(result), c.message) << c.body;
    }
}

TEST_F(StructureAiFetchTest, UnreadableBodyIsNoAnswer) {
    for (const auto kind : {testserver::Fault::Kind::NotJson, testserver::Fault::Kind::BadUtf8}) {
        server->setFault("POST", kPath, {kind, 0, std::nullopt, 0, 1});
        const auto result = fetch(QStringLiteral("toluol"));
        ASSERT_TRUE(std::holds_alternative<QString>(result));
        EXPECT_EQ(std::get<QString>(result), kNoAnswer);
    }
    // A successful status with an empty body is no JSON either and must end the same way.
    server->setFault("POST", kPath, {testserver::Fault::Kind::Answer, 200, QByteArray(), 0, 1});
    // No separate check of the alternative is needed here: std::get throws if a suggestion came
    // back, and that fails the test.
    EXPECT_EQ(std::get<QString>(fetch(QStringLiteral("toluol"))), kNoAnswer);
}

TEST_F(StructureAiFetchTest, TransportFailuresAreConnectionMessage) {
    // The limit is far below the 1500 ms delay of the first case, so that request runs out of time
    // while the test stays quick. TearDown puts the usual limit back.
    setStructureAiTimeout(std::chrono::milliseconds(300));
    // No answer in time.
    server->setFault("POST", kPath, {testserver::Fault::Kind::Answer, 0, std::nullopt, 1500, 1});
    expectConnectionMessage(fetch(QStringLiteral("toluol")));
    // Headers, then nothing.
    server->setFault("POST", kPath, {testserver::Fault::Kind::StallAfterHeaders, 0, {}, 0, 1});
    // The headers have already arrived here, so the limit must cover the wait for the body as
    // well; one that ended with the headers would leave this request hanging.
    expectConnectionMessage(fetch(QStringLiteral("toluol")));
    // Connection dropped (on every attempt: the client tries a dropped connection again).
    server->setFault("POST", kPath, {testserver::Fault::Kind::Drop, 0, std::nullopt, 0, -1});
    expectConnectionMessage(fetch(QStringLiteral("toluol")));
    // A body without end.
    server->setFault("POST", kPath, {testserver::Fault::Kind::Endless, 0, {}, 0, 1});
    expectConnectionMessage(fetch(QStringLiteral("toluol")));
    // Nobody listening.
    net::setSettingOverride("ZM_LOGIN_URL",
                            QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    // This case stands last because the override sends requests to the closed port, where the
    // faults of the local server no longer play a part.
    expectConnectionMessage(fetch(QStringLiteral("toluol")));
}

// The claimed formula is compared as text after subscripts become plain digits and spaces are
// dropped: " C₇ H₈ " becomes C7H8 and agrees with toluene. Atoms are not counted, so "H₆C₂O" fails
// against C2H6O although both name the same atoms. The charges in the nitro group leave no mark in
// the formula.
TEST(StructureAiBuild, FormulaCheck) {
    struct Case {
        const char* smiles;
        const char* formula;
        bool ok;
    };
    const Case cases[] = {
        {"Cc1ccccc1", "C₇H₈", true},
        {"Cc1ccccc1", "C7H8", true},
        {"Cc1ccccc1", " C₇ H₈ ", true},
        {"Cc1ccccc1", "", true},  // nothing claimed, nothing compared
        {"OCC(O)CO", "C₃H₈O₃", true},
        {"[O-][N+](=O)c1ccccc1", "C₆H₅NO₂", true},
        {"Cc1ccccc1", "C₆H₆", false},
        {"CCO", "H₆C₂O", false},  // the order of the symbols counts
    };
    for (const Case& c : cases) {
        const SuggestionBuild b = buildSuggestion(
            {QStringLiteral("x"), QString::fromUtf8(c.formula), QString::fromUtf8(c.smiles), {}},
            DrawStyle::condensed);
        // A build gives either a structure or an error, so the two checks are exact opposites in
        // every row.
        EXPECT_EQ(b.structure != nullptr, c.ok) << c.smiles << " " << c.formula;
        EXPECT_EQ(b.error.has_value(), !c.ok) << c.smiles << " " << c.formula;
        if (b.structure) {
            EXPECT_EQ(b.structure->style(), DrawStyle::condensed);
        }
    }
}

// The comparison ignores spaces, but the message quotes the claim untouched, as "C6 H6" with its
// space, while the formula of the drawing appears with subscripts.
TEST(StructureAiBuild, MismatchNamesBothFormulasAsWritten) {
    const SuggestionBuild b = buildSuggestion(
        {QStringLiteral("Toluol"), QStringLiteral("C6 H6"), QStringLiteral("Cc1ccccc1"), {}},
        DrawStyle::skeletal);
    ASSERT_TRUE(b.error);
    EXPECT_EQ(*b.error,
              QStringLiteral("AI formulasi (C6 H6) chizilgan tuzilma formulasi (C₇H₈) bilan mos "
                             "kelmadi — ishonchsiz, joylanmaydi. Nomni aniqroq yozib qayta "
                             "so'rang."));
    EXPECT_EQ(b.structure, nullptr);
}

TEST(StructureAiBuild, UnreadableSmilesQuotesTheReader) {
    // One character over the limit, and otherwise a plain carbon chain, so only the length can be
    // the reason for refusal.
    const QString tooLong = QString("C").repeated(smiles::kMaxSmilesLength + 1);
    // The other texts fail for different reasons: ring 1 is never closed; five aromatic atoms that
    // each need a double bond cannot be paired; and the dot separates two molecules.
    for (const QString& text :
         {QStringLiteral("C1CC"), QStringLiteral("n1cccc1"), QStringLiteral("CC.CC"), tooLong}) {
        QString reader;
        // The reader is called directly to obtain its own wording, so this test checks how the
        // message is wrapped and need not change when the reader's texts do.
        try {
            structureFromSmiles(text);
        } catch (const SmilesException& e) {
            reader = e.message();
        }
        // An empty text means that the reader accepted the input, and the comparison below would
        // then prove nothing. Only 20 characters are printed because one input is very long.
        ASSERT_FALSE(reader.isEmpty()) << text.left(20).toStdString();
        const SuggestionBuild b =
            buildSuggestion({{}, QStringLiteral("C₂H₆"), text, {}}, DrawStyle::skeletal);
        EXPECT_EQ(b.error, QStringLiteral("Tuzilmani chizib bo'lmadi (") + reader +
                               QStringLiteral("). Qayta so'rab ko'ring."));
        EXPECT_EQ(b.structure, nullptr);
    }
}

TEST(StructureAiHistory, LastTwelveAfterTheGreetingWithSmiles) {
    QList<StructureAiMsg> msgs{structureAiGreeting()};
    // The greeting has index 0, so "xabar i" lands at index i + 1, and even numbers come from the
    // user. Index 10, which gets the proposal below, is therefore "xabar 9", an assistant message.
    for (int i = 0; i < 20; ++i)
        msgs.append({i % 2 == 0, QStringLiteral("xabar %1").arg(i), nullptr, i == 7, std::nullopt});
    // A proposal is sent with its SMILES.
    msgs[10].suggestion = StructureSuggestion{
        QStringLiteral("Etanol"), QStringLiteral("C₂H₆O"), QStringLiteral("CCO"), {}};
    // Of 21 messages the greeting is dropped and the last twelve of the other 20 are kept, "xabar
    // 8" to "xabar 19", oldest first. The proposal becomes entry 1, with its SMILES on a second
    // line.
    const QList<StructureAiHistoryEntry> h = structureAiHistory(msgs);
    ASSERT_EQ(h.size(), kStructureAiHistoryLimit);
    for (int i = 0; i < 12; ++i) {
        const int source = 8 + i;  // messages 9..20 after the greeting
        EXPECT_EQ(h[i].user, source % 2 == 0);
        if (source == 9)
            EXPECT_EQ(h[i].text, "xabar 9\n[SMILES: CCO]");
        else
            EXPECT_EQ(h[i].text, QStringLiteral("xabar %1").arg(source));
    }
    // Short conversations go whole; the greeting alone gives nothing.
    EXPECT_TRUE(structureAiHistory({structureAiGreeting()}).isEmpty());
    // The first four messages are the greeting and three others, hence three entries.
    EXPECT_EQ(structureAiHistory(msgs.mid(0, 4)).size(), 3);
}

}  // namespace
