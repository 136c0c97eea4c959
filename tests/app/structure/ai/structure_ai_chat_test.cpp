// The AI structure helper's dialog against the local stand-in of the AI
// service: greeting, sending, busy state, answers and errors as shown,
// memory across openings, history sent, accepting proposals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/structure/ai/structure_ai_chat.h"
#include "app/structure/smiles_graph.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "tests/support/local_servers.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_support.h"
#include "tools/test_server/ai_structure_stub.h"

using namespace zm;
using testserver::Json;

namespace {

// Used both to slow down answers and to count requests, so it must match the path the dialog posts
// to.
const QString kPath = QStringLiteral("/zelmoran/ai/structure");
// Compared in full with the first entry of a new or cleared conversation, so a change of wording
// in the dialog has to be made here too.
const QString kGreeting = QStringLiteral(
    "Salom! Modda nomini yozing (masalan: toluol, glitserin, sirka kislota) — formulasini "
    "taklif qilaman, siz tasdiqlasangiz joylab beraman. Kimyo haqida savol berishingiz ham "
    "mumkin; suhbatimizni eslab qolaman.");

// Shared by a test and the coroutine waiting for the dialog. The flag is needed because a null
// structure is also the normal result of closing without accepting.
struct Outcome {
    bool done = false;
    StructurePtr structure;
};

// Takes the pointer by value, so the coroutine keeps its own Outcome alive even after openChat has
// replaced the fixture's one. The structure is stored before done is set, so a test that sees done
// can read the result.
QCoro::Task<> open(std::shared_ptr<Outcome> out, QWidget* context) {
    out->structure = co_await showStructureAi(context, DrawStyle::skeletal);
    out->done = true;
}

// Runs the real dialog in a window against a local server. The conversation memory lives outside
// the dialog, so it is cleared on both sides of a test, or messages would pass from one test to
// the next.
class StructureAiChatTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        // The stub attaches itself to the server, which exists only after the base class has been
        // set up.
        ai = std::make_unique<testserver::AiStructureStub>(*server);
        structureAiMemory().clear();
        ASSERT_TRUE(overlay.exposed());
    }
    void TearDown() override {
        // Dialogs go first, while the stub and server they may still be talking to exist; the base
        // class is torn down last.
        overlay.closeAll();
        structureAiMemory().clear();
        ai.reset();
        LocalServers::TearDown();
    }

    // Opens the dialog and waits for its chat.
    StructureAiChat* openChat() {
        // A fresh Outcome for each opening, so a second dialog in the same test does not start out
        // as done.
        outcome = std::make_shared<Outcome>();
        open(outcome, screen);
        StructureAiChat* found = nullptr;
        // A dialog that is closing can still be among the window's children, so it is passed over.
        // EXPECT is used because ASSERT cannot leave a function that returns a value; after a
        // timeout the result may be null, which callers check where it matters.
        EXPECT_TRUE(test::waitUntil([&] {
            for (auto* c : window.findChildren<StructureAiChat*>())
                if (!dialogOf(c)->closing()) found = c;
            return found && found->isVisible();
        }));
        return found;
    }
    // Climbs from the widget through its parents, the widget itself included, and gives null if
    // none of them is an AppDialog.
    static AppDialog* dialogOf(QWidget* w) {
        for (; w; w = w->parentWidget())
            if (auto* d = qobject_cast<AppDialog*>(w)) return d;
        return nullptr;
    }
    // Finds a child by object name and gives null if there is none, which the tests also use to
    // show that a label is gone.
    template <typename T>
    static T* child(StructureAiChat* chat, const char* key) {
        return chat->findChild<T*>(QString::fromLatin1(key));
    }
    // Goes through the field and the button as a user would. It returns at once, without waiting
    // for an answer, and a disabled button ignores the click.
    void type(StructureAiChat* chat, const QString& text) {
        child<QLineEdit>(chat, "ai_input")->setText(text);
        child<QPushButton>(chat, "ai_send")->click();
    }
    // Sends and waits until the answer is in.
    void ask(StructureAiChat* chat, const QString& text) {
        // Two new entries are expected, the question and its answer. Text that is not sent, such
        // as a blank one, would therefore run into the timeout.
        const qsizetype before = chat->messages().size();
        type(chat, text);
        ASSERT_TRUE(test::waitUntil(
            [&] { return !chat->busy() && chat->messages().size() == before + 2; }));
        // Lets events still in the queue run, so that the widgets have caught up with the messages
        // before a test looks at them.
        test::spin(std::chrono::milliseconds(10));
    }
    // The texts of the bubbles shown, in order.
    static QStringList shown(StructureAiChat* chat) {
        QStringList out;
        for (auto* bubble : chat->messageList()->widget()->findChildren<QWidget*>("ai_bubble"))
            out << bubble->findChild<QLabel*>("ai_text")->text();
        return out;
    }
    // The reference points into the chat's own list, so fetch it again after another message has
    // been added.
    const StructureAiMsg& last(StructureAiChat* chat) { return chat->messages().last(); }

    std::unique_ptr<testserver::AiStructureStub> ai;
    test::OverlayWindow overlay{QSize(1100, 800)};
    // These three bind to members of overlay, which therefore has to be declared above them. The
    // last two refer to the pointers themselves and so follow a change made in overlay.
    QWidget& window = overlay.window;
    OverlayHost*& host = overlay.host;
    QWidget*& screen = overlay.screen;
    std::shared_ptr<Outcome> outcome;
};

TEST_F(StructureAiChatTest, FirstOpeningShowsTheGreeting) {
    StructureAiChat* chat = openChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->messages().size(), 1);
    EXPECT_EQ(chat->messages()[0].text, kGreeting);
    EXPECT_FALSE(chat->messages()[0].user);
    test::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(shown(chat), QStringList{kGreeting});
    // With only the greeting there is nothing to clear, so the button stays off until something
    // has been sent.
    EXPECT_FALSE(child<QToolButton>(chat, "ai_clear")->isEnabled());
    EXPECT_EQ(child<QToolButton>(chat, "ai_clear")->toolTip(), "Suhbatni tozalash");
    auto* input = child<QLineEdit>(chat, "ai_input");
    EXPECT_EQ(input->placeholderText(), "Modda nomi yoki savol...");
    EXPECT_TRUE(test::waitUntil([&] { return input->hasFocus(); }));
    EXPECT_EQ(child<QLabel>(chat, "ai_title")->text(), "Yordamchi AI");
    // The box is 520 by 640 in a large window, 24 inside a small one.
    QWidget* box = dialogOf(chat)->content();
    EXPECT_EQ(box->size(), QSize(520, 640));
    window.resize(500, 560);
    test::spin(std::chrono::milliseconds(30));
    // 500 less 24 on each side is 452, and 560 less the same is 512. The open dialog follows the
    // resize without being opened again.
    EXPECT_EQ(box->size(), QSize(452, 512));
}

TEST_F(StructureAiChatTest, BlankTextSendsNothing) {
    StructureAiChat* chat = openChat();
    for (const QString& text : {QString(), QStringLiteral("   \t ")}) {
        type(chat, text);
        // Leaves time for a request to go out, so the count of zero below means something.
        test::spin(std::chrono::milliseconds(50));
        EXPECT_EQ(chat->messages().size(), 1);
        EXPECT_FALSE(chat->busy());
    }
    EXPECT_EQ(server->count("POST", kPath), 0);
}

TEST_F(StructureAiChatTest, BusyWhileWaitingThenProposalIsAccepted) {
    StructureAiChat* chat = openChat();
    // Must be in place before the text is sent, since it changes how the server treats that
    // request.
    server->setFault("POST", kPath, {testserver::Fault::Kind::Answer, 0, std::nullopt, 400, 1});
    type(chat, QStringLiteral("  toluol "));
    auto* input = child<QLineEdit>(chat, "ai_input");
    auto* send = child<QPushButton>(chat, "ai_send");
    // The test runs no event loop between the click and these checks, so they see what sending
    // does at once: the field is emptied and locked, and the trimmed text joins the messages.
    ASSERT_TRUE(chat->busy());
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_FALSE(input->isEnabled());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(chat->messages().last().text, "toluol");
    EXPECT_TRUE(chat->messages().last().user);
    auto* busyText = child<QLabel>(chat, "ai_busy_text");
    ASSERT_NE(busyText, nullptr);
    EXPECT_EQ(busyText->text(), "Formula tayyorlanmoqda...");
    // A second send while busy does nothing.
    input->setText(QStringLiteral("benzol"));
    // Called directly, because the disabled button would swallow a click. This tests the guard
    // inside send itself: the count stays at the greeting plus one question.
    chat->send();
    EXPECT_EQ(chat->messages().size(), 2);

    ASSERT_TRUE(test::waitUntil([&] { return !chat->busy(); }));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(server->count("POST", kPath), 1);
    EXPECT_TRUE(input->isEnabled());
    EXPECT_TRUE(send->isEnabled());
    // findChild also finds hidden widgets, so null means that the busy line was removed and not
    // just hidden.
    EXPECT_EQ(child<QLabel>(chat, "ai_busy_text"), nullptr);
    const StructureAiMsg& m = last(chat);
    EXPECT_FALSE(m.error);
    // The text is put together from the answer's name and formula on the first line and its note
    // on the second.
    EXPECT_EQ(m.text, QStringLiteral("Toluol — C₇H₈\nBenzol halqasiga metil guruhi birikkan."));
    ASSERT_NE(m.structure, nullptr);
    EXPECT_EQ(m.structure->formula(), "C₇H₈");
    ASSERT_TRUE(m.suggestion);
    EXPECT_EQ(m.suggestion->smiles, "Cc1ccccc1");
    EXPECT_TRUE(child<QToolButton>(chat, "ai_clear")->isEnabled());

    auto accepts = chat->findChildren<QPushButton*>("ai_accept");
    ASSERT_EQ(accepts.size(), 1);
    EXPECT_EQ(accepts[0]->text(), "Tasdiqlash va joylash");
    EXPECT_EQ(chat->findChild<QLabel*>("ai_hint")->text(),
              "To'g'ri emasmi? Nomni aniqroq yozib qayta so'rang.");
    // Keeps a pointer of its own, since m refers into the chat's list and the click closes the
    // dialog. The result must be this very object, not one drawn again from the SMILES.
    const StructurePtr proposed = m.structure;
    accepts[0]->click();
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->structure, proposed);
}

TEST_F(StructureAiChatTest, AnswersAndErrorsAsShown) {
    StructureAiChat* chat = openChat();
    struct Case {
        int status;
        const char* body;
        QString text;
        bool error;
    };
    // An empty SMILES text is an ordinary answer, while "ok": false shows the server's own message
    // as an error. A 502 gets a fixed text instead. The last two fail only when drawn: the SMILES
    // of toluol has seven carbons against the claimed six, and "C1CC" opens ring 1 without closing
    // it.
    const Case cases[] = {
        {200, R"({"ok": true, "smiles": ""})", "Tushunmadim, qayta yozing.", false},
        {200, R"({"ok": true, "note": "Bu savolga javob: suv H₂O."})", "Bu savolga javob: suv H₂O.",
         false},
        {200, R"({"ok": false, "message": "Kunlik limit tugadi"})", "Kunlik limit tugadi", true},
        {502, "{}", "Yordamchi AI hozir javob bera olmadi. Birozdan keyin qayta urinib ko'ring.",
         true},
        // A claimed formula that the drawing does not have: no proposal.
        {200,
         R"({"ok": true, "name": "Toluol", "formula": "C₆H₆", "smiles": "Cc1ccccc1",
             "reply": "Mana"})",
         "Mana\n\nAI formulasi (C₆H₆) chizilgan tuzilma formulasi (C₇H₈) bilan mos kelmadi — "
         "ishonchsiz, joylanmaydi. Nomni aniqroq yozib qayta so'rang.",
         true},
        {200, R"({"ok": true, "formula": "C₂H₆", "smiles": "C1CC"})",
         "Tuzilmani chizib bo'lmadi (Halqa yopilmagan). Qayta so'rab ko'ring.", true},
    };
    int asked = 0;
    for (const Case& c : cases) {
        ai->queue(c.status, Json::parse(c.body));
        // The number makes each question different, so the check further down cannot be met by an
        // earlier one.
        ask(chat, QStringLiteral("so'rov %1").arg(++asked));
        const StructureAiMsg& m = last(chat);
        EXPECT_EQ(m.text, c.text) << c.body;
        EXPECT_EQ(m.error, c.error) << c.body;
        EXPECT_EQ(m.structure, nullptr) << c.body;
        // The teacher's message stays in every case, and the field is free again.
        EXPECT_EQ(chat->messages()[chat->messages().size() - 2].text,
                  QStringLiteral("so'rov %1").arg(asked));
        EXPECT_TRUE(child<QLineEdit>(chat, "ai_input")->isEnabled());
    }
    // Covers all the cases at once: even an answer that came with a SMILES text offers no button
    // if it was shown as an error.
    EXPECT_TRUE(chat->findChildren<QPushButton*>("ai_accept").isEmpty());

    // A SMILES text far beyond anything drawable is refused at once.
    ai->queue(200, Json{{"ok", true},
                        {"formula", "C"},
                        {"smiles", std::string(100000, 'C')},
                        {"reply", "Juda katta"}});
    // The server's reply is kept and the reason follows after an empty line. The limit in the text
    // comes from kMaxSmilesLength, so changing that constant does not break the test.
    ask(chat, QStringLiteral("polietilen"));
    EXPECT_EQ(last(chat).text,
              QStringLiteral("Juda katta\n\nTuzilmani chizib bo'lmadi (SMILES juda uzun (ko'pi "
                             "bilan %1 belgi)). Qayta so'rab ko'ring.")
                  .arg(smiles::kMaxSmilesLength));

    // No server at all.
    net::setSettingOverride("ZM_LOGIN_URL",
                            QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    // The chat was opened before the address changed, so this also shows that the address is
    // looked up for each request. A failed connection has a text of its own, unlike the 502 above.
    ask(chat, QStringLiteral("toluol"));
    EXPECT_EQ(last(chat).text,
              "Serverga ulanib bo'lmadi. Internetni tekshirib, qayta urinib ko'ring.");
    EXPECT_TRUE(last(chat).error);
}

// The request carries this computer's platform identity: when its file could
// not be read, a new one went with it, and the teacher is told.
TEST_F(StructureAiChatTest, AnUnreadableSettingsFileIsTold) {
    {
        // The inner block closes the file, so its content is on disk before the dialog opens. The
        // content is valid JSON, but the token is a number.
        QFile settings(PlatformApi::profilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write("{\"token\": 12}");
    }
    StructureAiChat* chat = openChat();
    ai->queue(200, Json::parse(R"({"ok": true, "note": "Suv H₂O."})"));
    ask(chat, QStringLiteral("suv"));
    EXPECT_TRUE(test::waitUntil([&] {
        return host->snackBarText().startsWith(
            "Platforma sozlamalari faylini (settings.json) o'qib bo'lmadi");
    })) << host->snackBarText().toStdString();
    EXPECT_EQ(last(chat).text, "Suv H₂O.");
    // Copies of the damaged file would otherwise stay in the profile folder after the test.
    QDir folder = QFileInfo(PlatformApi::profilePath()).dir();
    for (const QString& name : folder.entryList({"settings.json.corrupt*"}, QDir::Files))
        folder.remove(name);
}

TEST_F(StructureAiChatTest, ServerTextsArePlainText) {
    StructureAiChat* chat = openChat();
    // Markup is sent along each way into the list: as the server's error message, as the teacher's
    // own question, and as the name and note of a proposal. All of it must appear letter for
    // letter, with "&amp;" left undecoded.
    const QString markup = QStringLiteral("<b>qalin</b> <a href=\"http://x\">havola</a> &amp;");
    ai->queue(200, Json{{"ok", false}, {"message", markup.toStdString()}});
    ask(chat, QStringLiteral("<i>kursiv</i>"));
    ai->queueProposal(QStringLiteral("<h1>Etanol</h1>"), QStringLiteral("C₂H₆O"),
                      QStringLiteral("CCO"), QStringLiteral("<img src=x>"));
    ask(chat, QStringLiteral("etanol"));
    // The greeting and two pairs of question and answer make five, so the answers stand at 2 and
    // 4.
    ASSERT_EQ(chat->messages().size(), 5);
    const QStringList texts = shown(chat);
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[1], "<i>kursiv</i>");
    EXPECT_EQ(texts[2], markup);
    EXPECT_EQ(texts[4], "<h1>Etanol</h1> — C₂H₆O\n<img src=x>");
    // Looks at the labels of the whole chat, not only the bubbles, so a label added later is
    // covered too. An empty one may keep its default format.
    for (auto* label : chat->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
        EXPECT_FALSE(label->openExternalLinks());
    }
}

TEST_F(StructureAiChatTest, EmptyNameIsTheTeachersText) {
    StructureAiChat* chat = openChat();
    // With no name in the answer, the question takes its place in the first line. No note is given
    // either, so there is no second line.
    ai->queueProposal(QString(), QStringLiteral("C₂H₆O"), QStringLiteral("CCO"));
    ask(chat, QStringLiteral("vino spirti"));
    EXPECT_EQ(last(chat).text, "vino spirti — C₂H₆O");
    ASSERT_NE(last(chat).structure, nullptr);
}

TEST_F(StructureAiChatTest, ConversationOutlivesTheDialog) {
    StructureAiChat* chat = openChat();
    for (int i = 0; i < 5; ++i) ask(chat, QStringLiteral("toluol"));
    const QStringList before = shown(chat);
    // The greeting plus five questions with their answers.
    ASSERT_EQ(before.size(), 11);
    child<QToolButton>(chat, "ai_close")->click();
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->structure, nullptr);
    // The outcome is ready before the closing dialog has left the host, so this waits until the
    // old layer is gone before opening again.
    ASSERT_TRUE(test::waitUntil([&] { return host->layers().isEmpty(); }));

    chat = openChat();
    ASSERT_NE(chat, nullptr);
    // Gives the layout time to settle, because the scroll range is known only once the bubbles
    // have their heights.
    test::spin(std::chrono::milliseconds(60));
    EXPECT_EQ(shown(chat), before);
    QScrollBar* bar = chat->messageList()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // A reopened conversation starts at its newest message, not at the greeting.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(child<QToolButton>(chat, "ai_clear")->isEnabled());

    child<QToolButton>(chat, "ai_clear")->click();
    test::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(shown(chat), QStringList{kGreeting});
    // Clearing puts the greeting back into the shared memory, so one entry is left and not zero.
    EXPECT_EQ(structureAiMemory().size(), 1);
    EXPECT_FALSE(child<QToolButton>(chat, "ai_clear")->isEnabled());
}

TEST_F(StructureAiChatTest, SendsTheLastTwelveEntries) {
    StructureAiChat* chat = openChat();
    // Questions 0 to 18 and their answers make 38 entries. The last twelve are six pairs, those of
    // questions 13 to 18, which is why the first history begins with "savol 13".
    for (int i = 0; i < 19; ++i) ask(chat, QStringLiteral("savol %1").arg(i));
    // 38 messages after the greeting; the next request carries the last 12.
    server->clearRequests();
    // The new question travels in "name" and is not repeated in the history, whose last entry is
    // the answer to question 18.
    ask(chat, QStringLiteral("toluol"));
    ask(chat, QStringLiteral("yana"));
    ASSERT_EQ(server->requests().size(), 2);
    const Json first = server->requests()[0].json();
    EXPECT_EQ(first["name"], "toluol");
    ASSERT_EQ(first["history"].size(), 12u);
    EXPECT_EQ(first["history"][0]["role"], "user");
    EXPECT_EQ(first["history"][0]["content"], "savol 13");
    EXPECT_EQ(first["history"][11]["role"], "assistant");
    EXPECT_EQ(first["history"][11]["content"], "Bunday moddani bilmayman. Nomini aniqroq yozing.");
    const Json second = server->requests()[1].json();
    EXPECT_EQ(second["name"], "yana");
    ASSERT_EQ(second["history"].size(), 12u);
    // The window has moved on by one pair, so toluol and its answer now fill the last two places.
    EXPECT_EQ(second["history"][10]["content"], "toluol");
    // The history adds the SMILES text to a proposal, which the bubble does not show, so a later
    // question can refer to the structure.
    EXPECT_EQ(second["history"][11]["content"],
              "Toluol — C₇H₈\nBenzol halqasiga metil guruhi birikkan.\n[SMILES: Cc1ccccc1]");
}

TEST_F(StructureAiChatTest, AnOlderProposalCanBeAccepted) {
    StructureAiChat* chat = openChat();
    ask(chat, QStringLiteral("toluol"));
    ask(chat, QStringLiteral("etanol"));
    ask(chat, QStringLiteral("glitserin"));
    auto accepts = chat->findChildren<QPushButton*>("ai_accept");
    // Earlier proposals keep their buttons when new ones arrive. The first button belongs to the
    // oldest, and the formula C₇H₈ shows that toluol came back and not the latest answer.
    ASSERT_EQ(accepts.size(), 3);
    accepts[0]->click();
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    ASSERT_NE(outcome->structure, nullptr);
    EXPECT_EQ(outcome->structure->formula(), "C₇H₈");
}

TEST_F(StructureAiChatTest, AnswerAfterClosingIsDropped) {
    StructureAiChat* chat = openChat();
    // Arranged before sending, so the dialog can be closed while the request is still under way.
    server->setFault("POST", kPath, {testserver::Fault::Kind::Answer, 0, std::nullopt, 300, 1});
    type(chat, QStringLiteral("toluol"));
    ASSERT_TRUE(chat->busy());
    child<QToolButton>(chat, "ai_close")->click();
    ASSERT_TRUE(test::waitUntil([&] { return outcome->done; }));
    // Closing the dialog does not take the request back: it still reaches the server.
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", kPath) == 1; }));
    // Time for the late answer to arrive. Only after that does the count below show that it was
    // dropped, leaving the greeting and the question.
    test::spin(std::chrono::milliseconds(500));
    ASSERT_EQ(structureAiMemory().size(), 2);
    EXPECT_EQ(structureAiMemory().last().text, "toluol");

    // The next opening is not busy and goes on from there.
    chat = openChat();
    EXPECT_FALSE(chat->busy());
    EXPECT_TRUE(child<QLineEdit>(chat, "ai_input")->isEnabled());
    ask(chat, QStringLiteral("etanol"));
    // The unanswered question stays in the memory, so the new pair brings the count from two to
    // four.
    EXPECT_EQ(structureAiMemory().size(), 4);
}

}  // namespace
