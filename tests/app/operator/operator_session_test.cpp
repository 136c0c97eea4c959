// The assistant's step loop with a scripted server and the real screen
// agent in a shown frame; the host's layer, the button and the chat panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

#include "app/account/auth.h"
#include "app/base/base_screen.h"
#include "app/frame/section_screens.h"
#include "app/operator/operator_chat_panel.h"
#include "app/operator/operator_fab.h"
#include "app/operator/operator_host.h"
#include "app/operator/operator_session.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/back_request.h"
#include "app/ui/app_dialog.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"
#include "tools/test_server/operator_stub.h"

using namespace zm;
using namespace std::chrono_literals;

namespace {

// One record per call of the asker: the screen text handed over, the step results reported so far
// in this request, and the length of the history. The tests read it to see what the server would
// have been told.
struct Call {
    std::optional<QString> screen;
    QStringList log;
    int messages = 0;
};

// Builds the assistant's side of a conversation; the leading false is the flag that is true on the
// teacher's own messages. Steps come before actions here, but OperatorMsg takes actions first, so
// the two lists change places.
OperatorMsg reply(const QString& text, QList<OperatorStep> steps = {},
                  QList<OperatorAction> actions = {}) {
    return OperatorMsg{false, text, std::move(actions), std::move(steps)};
}

// Every test drives the one process-wide OperatorSession, so whatever a test leaves in it would
// reach the next one. SetUp installs the scripted asker and an empty history; TearDown stops,
// clears and closes.
struct SessionTest : ::testing::Test {
    test::ScreenFrame f{QSize(1280, 800)};
    OperatorSession& s = OperatorSession::instance();
    QList<Call> calls;
    // The answer to the call of that index (from 0).
    std::function<OperatorMsg(int)> script;
    // Latched by the watcher in SetUp. acting() is false again once a request has ended, so a
    // check after send() could not tell whether the session ever acted.
    bool everActing = false;
    QMetaObject::Connection watch;

    void SetUp() override {
        // The agent's pauses become a coroutine that finishes at once, so steps run without real
        // delays.
        UiAgent::setWaitForTesting([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        OperatorSession::setWaitsForTesting({0ms, 0ms, 0ms});
        // The lambda itself is no coroutine: it passes its arguments on to ask(), which takes them
        // by value, so its frame owns copies that last over any suspension.
        s.setAsker([this](QList<OperatorMsg> history, std::optional<QString> screen,
                          QStringList log) { return ask(history, screen, log); });
        watch = QObject::connect(&s, &OperatorSession::changed, [this] {
            if (s.acting()) everActing = true;
        });
        // The file has to go before load(), or the session would begin with the conversation an
        // earlier test stored.
        QFile::remove(OperatorClient::historyPath());
        QCoro::waitFor(s.load());
    }
    void TearDown() override {
        // The watcher captures this fixture while the session outlives it, so it is cut before
        // stop(), clear() and close() can raise further changes.
        QObject::disconnect(watch);
        s.stop();
        QCoro::waitFor(s.clear());
        s.close();
        OperatorSession::setWaitsForTesting({});
        UiAgent::setWaitForTesting({});
    }
    // A coroutine member: the compiler copies a member coroutine's
    // parameters reliably, a lambda coroutine's not always.
    QCoro::Task<OperatorMsg> ask(QList<OperatorMsg> history, std::optional<QString> screen,
                                 QStringList log) {
        // The call is recorded before the script runs, so a failing script still leaves its entry.
        // After the first append the size is 1 and n is 0, which makes n the index of this call in
        // calls.
        calls.append({screen, log, int(history.size())});
        const int n = int(calls.size()) - 1;
        // The body is a coroutine, so a throw here or in the script is carried by the task to the
        // session that awaits it, as a failed request would be.
        if (!script) throw std::runtime_error("no script");
        co_return script(n);
    }
    // Puts a blank screen named "probe" on top of the home screen, which takes the depth from 1 to
    // 2. The stretch at the end of its layout keeps widgets added later at the top.
    QWidget* push() {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("probe"));
        new QVBoxLayout(screen);
        static_cast<QVBoxLayout*>(screen->layout())->addStretch(1);
        f.nav()->pushDetached(screen);
        test::spin(20ms);
        return screen;
    }
    template <typename W>
    W* add(QWidget* screen, W* w) {
        // Index 0 is above everything already there, so the widget added last stands first. The
        // layout makes the screen its parent, and the spin lets it be shown before a snapshot is
        // taken.
        static_cast<QVBoxLayout*>(screen->layout())->insertWidget(0, w);
        test::spin(20ms);
        return w;
    }
    // Takes its own snapshot and returns the number of the first item with that label, or 0 if
    // there is none, so callers assert a number above 0. A step built from it fits only while the
    // screen stays as it is until the session takes its own picture.
    int itemNumber(const QString& label) {
        const UiSnapshot snap = UiAgent(zmNavigatorKey()).snapshot();
        for (const UiItem& i : snap.items)
            if (i.label == label) return i.n;
        return 0;
    }
    // Runs the event loop until the whole request is over, all cycles included. Zero timers
    // started by a change handler therefore fire inside this call, which is how the tests answer
    // questions.
    void send(const QString& text) { QCoro::waitFor(s.send(text)); }
    // last() may not be called on an empty list, hence the check.
    QString lastText() const {
        return s.messages().isEmpty() ? QString() : s.messages().last().text;
    }
};

TEST_F(SessionTest, AnAnswerWithoutStepsIsShownAndNothingActs) {
    script = [](int) { return reply(QStringLiteral("Salom!")); };
    s.show();
    // The blanks at both ends are cut before the message is stored: "  salom  " becomes "salom".
    send(QStringLiteral("  salom  "));
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_EQ(s.messages()[0].text, "salom");
    EXPECT_TRUE(s.messages()[0].user);
    EXPECT_EQ(lastText(), "Salom!");
    EXPECT_FALSE(everActing);
    EXPECT_TRUE(s.isOpen());
    EXPECT_FALSE(s.busy());
    // The screen goes with the request; the log is empty.
    ASSERT_EQ(calls.size(), 1);
    ASSERT_TRUE(calls[0].screen);
    EXPECT_TRUE(calls[0].log.isEmpty());

    // An answer with neither text nor steps would leave an empty bubble; the session puts
    // "Bajarildi." in its place.
    script = [](int) { return reply(QString()); };
    send(QStringLiteral("yana"));
    EXPECT_EQ(lastText(), "Bajarildi.");
    // Blanks send nothing.
    send(QStringLiteral("   "));
    // Still the two calls for "salom" and "yana"; the blank text never reached the asker.
    EXPECT_EQ(calls.size(), 2);
}

// Three cycles in one request: call 0 returns four steps, call 1 a tap on a missing item followed
// by "back", call 2 only text, which ends the loop.
TEST_F(SessionTest, StepsRunOnTheirSnapshotAndTheLogGrowsOverCycles) {
    QWidget* screen = push();
    auto* name = add(screen, new QLineEdit);
    name->setPlaceholderText(QStringLiteral("Nomi"));
    int clicks = 0;
    auto* save = add(screen, new QPushButton(QStringLiteral("Saqlash")));
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
    // Both numbers are read before the request, from the same unchanged screen that the first
    // cycle will picture.
    const int nameN = itemNumber(QStringLiteral("Nomi"));
    const int saveN = itemNumber(QStringLiteral("Saqlash"));
    ASSERT_GT(nameN, 0);
    ASSERT_GT(saveN, 0);
    QList<bool> panelWhileActing;
    QStringList statuses;
    // Both lists grow together, once for each change seen while acting. A non-empty statuses
    // therefore also means that the check of panelWhileActing below had something to look at.
    auto c = QObject::connect(&s, &OperatorSession::changed, [&] {
        if (s.acting()) {
            panelWhileActing.append(s.isOpen());
            statuses.append(s.status());
        }
    });
    script = [&](int n) {
        if (n == 0)
            return reply(
                QString(),
                {{"type", nameN, "abc"}, {"tap", saveN, ""}, {"tap", saveN, ""}, {"fly", 0, ""}});
        // No item has the number 9999. The failed tap is logged and ends the batch: the "back"
        // after it leaves no line in the log of call 2.
        if (n == 1) return reply(QStringLiteral("Endi"), {{"tap", 9999, ""}, {"back", 0, ""}});
        return reply(QStringLiteral("Tayyor"));
    };
    s.show();
    send(QStringLiteral("saqla"));
    QObject::disconnect(c);
    EXPECT_EQ(name->text(), "abc");
    EXPECT_EQ(clicks, 1);  // the second tap and the unknown step were dropped
    ASSERT_EQ(calls.size(), 3);
    // Two lines for four steps: dropped steps are not reported to the server.
    EXPECT_EQ(calls[1].log,
              (QStringList{"\"Nomi\" maydoniga \"abc\" yozildi", "\"Saqlash\" bosildi"}));
    // Within one request the log is cumulative: the two lines of the first cycle come again, with
    // the failure added behind them.
    EXPECT_EQ(calls[2].log,
              (QStringList{"\"Nomi\" maydoniga \"abc\" yozildi", "\"Saqlash\" bosildi",
                           "tap [9999]: bunday element yo'q"}));
    // Each cycle took a fresh picture: the typed text is in the second one.
    EXPECT_TRUE(calls[1].screen->contains("qiymati=\"abc\""));
    EXPECT_FALSE(calls[0].screen->contains("qiymati=\"abc\""));
    EXPECT_TRUE(std::all_of(panelWhileActing.begin(), panelWhileActing.end(),
                            [](bool open) { return !open; }));
    ASSERT_FALSE(statuses.isEmpty());
    // The first reply had steps but no text, so the stock status is shown. The second one's text,
    // "Endi", becomes the status while its steps run.
    EXPECT_EQ(statuses.first(), "Bajaryapman…");
    EXPECT_TRUE(statuses.contains("Endi"));
    EXPECT_EQ(lastText(), "Tayyor");
    EXPECT_TRUE(s.isOpen());  // the final answer reopens the panel
    EXPECT_FALSE(s.acting());
}

// Each row is one step and the exact line the server reads about it in the next call. The server
// works from these words, so a changed wording changes what it is told.
TEST_F(SessionTest, ResultLinesOfEveryKind) {
    push();
    // This opener accepts any id, so the made-up section "xyz" is reported as opened.
    s.setOpener([](const QString&) { return true; });
    // On the blank probe screen neither 9 nor 0 is an item, and nothing can scroll. The wait line
    // speaks of 2 seconds although the fixture makes the waits end at once: the text is not a
    // measured time.
    const std::pair<OperatorStep, const char*> cases[] = {
        {{"tap", 9, ""}, "tap [9]: bunday element yo'q"},
        {{"long", 0, ""}, "long [0]: bunday element yo'q"},
        {{"type", 9, "x"}, "type [9]: bunday maydon yo'q"},
        {{"enter", 9, ""}, "enter [9]: bunday maydon yo'q"},
        {{"open", 0, "xyz"}, "bo'lim ochildi: xyz"},
        {{"wait", 0, ""}, "2 soniya kutildi"},
        {{"scroll", 0, "up"}, "surib bo'lmadi (oxiriga yetgan)"},
        {{"fly", 0, ""}, "noma'lum buyruq: fly"},
    };
    for (const auto& [step, line] : cases) {
        calls.clear();
        // step is a structured binding that refers into the table; the named capture gives the
        // script its own copy.
        script = [step = step](int n) {
            return n == 0 ? reply(QString(), {step}) : reply(QStringLiteral("ok"));
        };
        send(QStringLiteral("bajar"));
        // Guards the access to calls[1] below, and shows that even a failed step leads to a second
        // call instead of ending the request.
        ASSERT_EQ(calls.size(), 2) << line;
        // One line only: each request starts with an empty log, so nothing of the previous row is
        // left in it.
        EXPECT_EQ(calls[1].log, QStringList{QString::fromUtf8(line)});
    }
    // Back from the home screen.
    f.nav()->popUntilHome();
    test::spin(20ms);
    calls.clear();
    script = [](int n) { return n == 0 ? reply(QString(), {{"back", 0, ""}}) : reply("ok"); };
    send(QStringLiteral("orqaga"));
    EXPECT_EQ(calls[1].log, QStringList{"orqaga qaytib bo'lmadi (bosh oyna)"});
}

// The frame's own opener: a section it knows opens and is said so; an id it
// does not know opens nothing, and the server reads that it did not.
TEST_F(SessionTest, AnOpenThatOpensNothingIsLoggedAsSuch) {
    const std::pair<const char*, const char*> cases[] = {
        {"xyz", "bo'lim ochilmadi"},
        {"baza", "bo'lim ochildi: baza"},
    };
    for (const auto& [id, line] : cases) {
        calls.clear();
        // Taken anew for each id, because a section opened by one row would stay on the stack for
        // the next.
        const int depth = f.nav()->depth();
        script = [id = id](int n) {
            return n == 0 ? reply(QString(), {{"open", 0, QString::fromUtf8(id)}}) : reply("ok");
        };
        send(QStringLiteral("och"));
        test::spin(20ms);
        ASSERT_EQ(calls.size(), 2) << id;
        EXPECT_EQ(calls[1].log, QStringList{QString::fromUtf8(line)}) << id;
        // The expected effect is read off the expected line: "bo'lim ochildi: baza" means one
        // screen more, "bo'lim ochilmadi" means the same depth as before.
        const bool opened = std::string_view(line).starts_with("bo'lim ochildi");
        EXPECT_EQ(f.nav()->depth(), depth + (opened ? 1 : 0)) << id;
    }
    // "baza" is the last row, so its screen is still the current one.
    EXPECT_TRUE(qobject_cast<BaseScreen*>(f.nav()->current()));
}

// Opens the question and keeps its answer.
QCoro::Task<> answerInto(QWidget* context, AskDialog dialog, std::optional<bool>* out) {
    // The caller drops the returned task and the coroutine goes on by itself. out is written only
    // once the dialog has been answered, so it must point to something that outlives the dialog.
    auto asking = askDialog(context, std::move(dialog));
    *out = co_await std::move(asking);
}

// Enter in a dialog's name field answers the dialog as its "Joylash" button
// does: the teacher is asked as for the button, and "Yo'q" answers nothing.
TEST_F(SessionTest, EnterInARiskyDialogsFieldAsksFirst) {
    QWidget* screen = push();
    // Three states matter: empty while the dialog stands, false after its no button, true after
    // its yes button or Enter.
    std::optional<bool> answered;
    // Builds the dialog anew for each round, since an answer closes it. The result is emptied
    // first, so that a value from the round before cannot pass for a new one.
    auto open = [&] {
        answered.reset();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* field = new QLineEdit(content);
        field->setObjectName(QStringLiteral("publish_name"));
        field->setPlaceholderText(QStringLiteral("Ism va familiyangiz"));
        column->addWidget(field);
        AskDialog d;
        d.title = QStringLiteral("Platformaga joylash");
        d.text = QStringLiteral(
            "\"Kimyo\" (3 ta zelmoran) hamma ustozlar ko'ra oladigan "
            "platformaga joylanadi.");
        d.content = content;
        d.yesText = QStringLiteral("Joylash");
        // Ties the field to the dialog's yes button: Enter here answers as "Joylash" would, so the
        // session has to treat the key like a press of that button.
        d.submitField = field;
        d.focus = field;
        answerInto(screen, std::move(d), &answered);
        // Gives the dialog time to open before the next snapshot looks for its field.
        test::spin(400ms);
    };
    QStringList questions;
    bool agree = false;
    auto c = QObject::connect(&s, &OperatorSession::changed, [&] {
        if (!s.confirmQuestion()) return;
        // changed can come several times while one question stands. Comparing with the last
        // recorded text records the question once and starts one answer for it.
        if (questions.isEmpty() || questions.last() != *s.confirmQuestion()) {
            questions.append(*s.confirmQuestion());
            // The answer goes in from the event loop, after the change handler has returned, and
            // not from inside the session's own signal. agree is read only then.
            QTimer::singleShot(0, [&] { s.answerConfirm(agree); });
        }
    });
    for (bool yes : {false, true}) {
        agree = yes;
        // The question has the same words in both rounds. Without this, the second one would look
        // already seen, nobody would answer it and send() would not return.
        questions.clear();
        calls.clear();
        open();
        const int name = itemNumber(QStringLiteral("Ism va familiyangiz"));
        ASSERT_GT(name, 0);
        script = [&](int k) {
            return k == 0 ? reply(QString(), {{"type", name, "Vali Aliyev"}, {"enter", name, ""}})
                          : reply(QStringLiteral("Bo'ldi"));
        };
        send(QStringLiteral("joyla"));
        test::spin(300ms);
        EXPECT_EQ(questions,
                  QStringList{"Operator «Joylash» tugmasini bosmoqchi. Ruxsat berasizmi?"})
            << yes;
        // A refusal ends the request after its first call. The typing before it was allowed and
        // stays: only the Enter needed leave.
        if (!yes) {
            EXPECT_FALSE(answered);  // the dialog still stands, unanswered
            EXPECT_EQ(calls.size(), 1);
            EXPECT_EQ(lastText(), "Yaxshi, bu amalni bajarmadim. Boshqa nima qilay?");
            auto* field = f.app.findChild<QLineEdit*>("publish_name");
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), "Vali Aliyev");
            // The dialog's own no button closes it, so the next round begins without a leftover
            // dialog that has a field of the same name.
            ASSERT_TRUE(f.click(QStringLiteral("dialog_no")));
            test::spin(300ms);
            EXPECT_EQ(answered, false);
        } else {
            EXPECT_EQ(answered, true);
            ASSERT_EQ(calls.size(), 2);
            // With leave given, both steps are logged, and the Enter is named by the field it was
            // pressed in, not by the button it set off.
            EXPECT_EQ(calls[1].log,
                      (QStringList{"\"Ism va familiyangiz\" maydoniga \"Vali Aliyev\" yozildi",
                                   "\"Ism va familiyangiz\" maydonida Enter bosildi"}));
        }
    }
    QObject::disconnect(c);

    // A dialog that risks nothing takes Enter unasked.
    questions.clear();
    calls.clear();
    // Here the content is itself the submit field, with no wrapping widget around it.
    auto* content = new QLineEdit;
    content->setPlaceholderText(QStringLiteral("Nomi"));
    AskDialog plain;
    plain.title = QStringLiteral("Yangi nom");
    plain.content = content;
    plain.yesText = QStringLiteral("Saqlash");
    plain.submitField = content;
    // The round before left true here; without the reset the last check would hold even if Enter
    // had done nothing.
    answered.reset();
    answerInto(screen, std::move(plain), &answered);
    test::spin(400ms);
    const int name = itemNumber(QStringLiteral("Nomi"));
    ASSERT_GT(name, 0);
    script = [&](int k) { return k == 0 ? reply(QString(), {{"enter", name, ""}}) : reply("ok"); };
    send(QStringLiteral("saqla"));
    test::spin(300ms);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(answered, true);
}

// Each reply asks for another step, so the loop never ends by itself. The limit lets 15 calls
// through, indexes 0 to 14, and then the session closes the request with its own message.
TEST_F(SessionTest, TheSixteenthCycleDoesNotStart) {
    push();
    script = [](int) { return reply(QString(), {{"wait", 0, ""}}); };
    send(QStringLiteral("davom"));
    EXPECT_EQ(calls.size(), 15);
    EXPECT_EQ(lastText(),
              "Qadamlar juda ko'payib ketdi, shu yerda to'xtadim. Davom etishimni "
              "xohlasangiz, \"davom et\" deb yozing.");
}

// An ordinary exception gives the general error text, while an OperatorException brings its own
// text and its daily-limit flag. Neither adds a message to the conversation.
TEST_F(SessionTest, FailuresAreShownWithoutAMessage) {
    // The return type must be spelled out: a lambda that only throws would be deduced as void and
    // would not fit script.
    script = [](int) -> OperatorMsg { throw std::runtime_error("x"); };
    send(QStringLiteral("a"));
    EXPECT_EQ(s.error(), "Amalni bajarishda xatolik yuz berdi. Qayta urinib ko'ring.");
    EXPECT_TRUE(s.isOpen());
    // Only the teacher's "a" is there.
    EXPECT_EQ(s.messages().size(), 1);
    script = [](int) -> OperatorMsg { throw OperatorException(QStringLiteral("Limit"), true); };
    // retry() asks again for the message already stored, so the count stays 1 below instead of
    // growing to 2.
    QCoro::waitFor(s.retry());
    EXPECT_EQ(s.error(), "Limit");
    EXPECT_TRUE(s.dailyLimit());
    EXPECT_EQ(s.messages().size(), 1);
}

TEST_F(SessionTest, AfterStopANewRequestNeverMeetsTheOldAnswer) {
    // Stands for an answer still on its way. Held gets a copy of it, and the test counts on
    // completing this one to wake whoever awaits the copy.
    Completer<OperatorMsg> old;
    bool first = true;
    // Keeps what the coroutine needs in an object. The asker shares its ownership, so it stays
    // alive while a call is suspended in ask().
    struct Held {
        Completer<OperatorMsg> old;
        bool* first;
        QCoro::Task<OperatorMsg> ask() {
            // exchange returns the old flag and sets it to false in one go: the first call sees
            // true and waits, each later one sees false and answers at once.
            if (std::exchange(*first, false)) co_return co_await old;
            co_return reply(QStringLiteral("yangi"));
        }
    };
    auto held = std::make_shared<Held>(Held{old, &first});
    s.setAsker(
        [held](QList<OperatorMsg>, std::optional<QString>, QStringList) { return held->ask(); });
    // Not waited for: send() runs up to the pending answer and returns, which leaves the session
    // busy.
    s.send(QStringLiteral("birinchi"));  // waits for its answer
    EXPECT_TRUE(s.busy());
    s.stop();
    EXPECT_FALSE(s.busy());
    send(QStringLiteral("ikkinchi"));
    // The late answer comes after the new request is finished, and with a tap in it, so accepting
    // it would show both in the texts and on the screen.
    old.complete(reply(QStringLiteral("eski"), {{"tap", 1, ""}}));
    test::spin(30ms);
    QStringList texts;
    for (const OperatorMsg& m : s.messages()) texts.append(m.text);
    // No "eski", and no "To'xtatdim." either: a stop while only the answer is awaited adds no
    // message, unlike a stop during a question.
    EXPECT_EQ(texts, (QStringList{"birinchi", "ikkinchi", "yangi"}));
    EXPECT_FALSE(s.acting());
}

TEST_F(SessionTest, ARiskyTapWaitsForLeaveAndNoMeansNoClick) {
    QWidget* screen = push();
    int clicks = 0;
    auto* del = add(screen, new QPushButton(QStringLiteral("O'chirish")));
    QObject::connect(del, &QPushButton::clicked, [&] { ++clicks; });
    const int n = itemNumber(QStringLiteral("O'chirish"));
    QStringList questions;
    // Starts as true so that the check for false below also shows that the timer's code has run.
    bool stopShownWhileAsking = true;
    auto c = QObject::connect(&s, &OperatorSession::changed, [&] {
        if (!s.confirmQuestion()) return;
        if (questions.isEmpty() || questions.last() != *s.confirmQuestion()) {
            questions.append(*s.confirmQuestion());
            // The card asks; the stop button is gone and the answer is no item.
            QTimer::singleShot(0, [&] {
                auto* stop = f.app.findChild<QWidget*>("operator_stop");
                // A missing stop button and a hidden one both count as gone.
                stopShownWhileAsking = stop && stop->isVisible();
                const UiSnapshot snap = UiAgent(zmNavigatorKey()).snapshot();
                // The session's own yes button must not be among the numbered items, or the server
                // could tap it and give itself leave.
                for (const UiItem& i : snap.items) EXPECT_NE(i.label, "Ha, bajaring");
                auto* yes = f.app.findChild<QWidget*>("operator_confirm_yes");
                EXPECT_TRUE(yes && yes->isVisible());
                s.answerConfirm(false);
            });
        }
    });
    script = [&](int k) { return k == 0 ? reply(QString(), {{"tap", n, ""}}) : reply("?"); };
    send(QStringLiteral("o'chir"));
    // The refusing handler has to go before the second half connects one that agrees; otherwise
    // both would answer.
    QObject::disconnect(c);
    EXPECT_EQ(questions,
              QStringList{"Operator «O'chirish» tugmasini bosmoqchi. Ruxsat berasizmi?"});
    EXPECT_FALSE(stopShownWhileAsking);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(calls.size(), 1);  // the refusal ends the request
    EXPECT_EQ(lastText(), "Yaxshi, bu amalni bajarmadim. Boshqa nima qilay?");

    // Yes presses it.
    calls.clear();
    // From here each question is answered with yes, so the same tap now goes through and is logged
    // for the second call.
    c = QObject::connect(&s, &OperatorSession::changed, [&] {
        if (s.confirmQuestion()) QTimer::singleShot(0, [&] { s.answerConfirm(true); });
    });
    script = [&](int k) { return k == 0 ? reply(QString(), {{"tap", n, ""}}) : reply("Bo'ldi"); };
    send(QStringLiteral("o'chir"));
    QObject::disconnect(c);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls[1].log, QStringList{"\"O'chirish\" bosildi"});
}

TEST_F(SessionTest, StoppingAQuestionTapsNothing) {
    QWidget* screen = push();
    int clicks = 0;
    auto* del = add(screen, new QPushButton(QStringLiteral("O'chirish")));
    QObject::connect(del, &QPushButton::clicked, [&] { ++clicks; });
    const int n = itemNumber(QStringLiteral("O'chirish"));
    auto c = QObject::connect(&s, &OperatorSession::changed, [&] {
        // Stops the session in place of an answer, while the tap is held back waiting for leave.
        if (s.confirmQuestion()) QTimer::singleShot(0, [&] { s.stop(); });
    });
    script = [&](int k) { return k == 0 ? reply(QString(), {{"tap", n, ""}}) : reply("?"); };
    s.send(QStringLiteral("o'chir"));
    // stop() comes from a timer, so the loop has to run until the request has let go; the spin
    // after it gives a late tap the chance to show itself.
    ASSERT_TRUE(test::waitUntil([&] { return !s.busy(); }));
    test::spin(20ms);
    QObject::disconnect(c);
    EXPECT_EQ(clicks, 0);
    // Stopped in the middle of acting, the session says so in the conversation.
    EXPECT_EQ(lastText(), "To'xtatdim.");
    EXPECT_EQ(calls.size(), 1);
    // A stop must not leave the session in its ghost state, in which the card lets the pointer
    // through.
    EXPECT_FALSE(s.ghost());
}

TEST_F(SessionTest, APhoneLabelIsMaskedInTheLog) {
    QWidget* screen = push();
    add(screen, new QPushButton(QStringLiteral("+998 90 123 45 67")));
    const UiSnapshot snap = UiAgent(zmNavigatorKey()).snapshot();
    int n = 0;
    // The snapshot still carries the plain label, so the item can be found by its beginning.
    // Masking applies to what leaves for the server: the log line and the screen text, both
    // checked below.
    for (const UiItem& i : snap.items)
        if (i.label.startsWith("+998")) n = i.n;
    ASSERT_GT(n, 0);
    script = [&](int k) { return k == 0 ? reply(QString(), {{"tap", n, ""}}) : reply("ok"); };
    send(QStringLiteral("qo'ng'iroq"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].log, QStringList{"\"[raqam]\" bosildi"});
    EXPECT_FALSE(calls[0].screen->contains("123 45"));
}

// With the panel open, one back request closes it and is used up, so the depth stays 2. Only the
// next request leaves the screen and brings the depth to 1.
TEST_F(SessionTest, BackClosesTheOpenPanelFirst) {
    registerOperatorBackGuard();
    push();
    s.show();
    EXPECT_TRUE(BackRequests::instance().request());
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(f.nav()->depth(), 2);
    EXPECT_TRUE(BackRequests::instance().request());
    test::spin(20ms);
    EXPECT_EQ(f.nav()->depth(), 1);
    // The back key reaches it too.
    push();
    s.show();
    // The same order must hold for the real key sent to the window: the panel closes and the
    // pushed screen stays.
    QTest::keyClick(f.app.window(), Qt::Key_Back);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(f.nav()->depth(), 2);
}

// --- the host, the button, the panel ---------------------------------------

TEST(OperatorHostPlaces, ClampsAndReadsStoredPlaces) {
    // A window 700 high gives 580, the same as the 800 high one in the docking test, so the height
    // has a ceiling; at 400 it shrinks to 360.
    EXPECT_EQ(operatorPanelHeight(700), 580);
    EXPECT_EQ(operatorPanelHeight(400), 360);
    // The limits are 1280 - 70 = 1210 and 720 - 100 = 620, and 5000 is cut down to them. In the
    // next line -5 rises to 0, and the negative limit -20 also gives 0, so a window that is too
    // small never yields a negative place.
    EXPECT_EQ(keepPlace({5000, 5000}, 1280 - 70, 720 - 100), QPointF(1210, 620));
    EXPECT_EQ(keepPlace({-5, 10}, 100, -20), QPointF(0, 0));
    using J = nlohmann::ordered_json;
    // A stored place counts only as exactly two numbers: one entry, three entries or a text in
    // place of a number give no place. Whole and fractional numbers may be mixed.
    EXPECT_FALSE(placeOf(J::parse("[10]")));
    EXPECT_FALSE(placeOf(J::parse(R"(["10", 20])")));
    EXPECT_FALSE(placeOf(J::parse("[1, 2, 3]")));
    EXPECT_EQ(placeOf(J::parse("[10, 20.5]")), QPointF(10, 20.5));
}

// Adds the host of the fixture's frame to the scripted session, so the same steps can be watched
// on the widgets.
struct HostTest : SessionTest {
    OperatorHost* host() { return f.app.operatorHost(); }
    // The shown control of that key inside w.
    template <typename T = QWidget>
    static T* shownIn(QWidget* w, const QString& key) {
        // Several children can carry the same name, so hidden ones are passed over. Visibility is
        // judged relative to w, whatever the state of the windows above it.
        for (T* c : w->findChildren<T*>(key))
            if (c->isVisibleTo(w)) return c;
        return nullptr;
    }
};

// The two widths are the two sides of the limit: 599 still docks the panel at full width over the
// shade, 600 is the first to float it at its fixed width without one.
TEST_F(HostTest, NarrowDocksThePanelOverADimmingLayer) {
    for (int width : {599, 600}) {
        f.app.resize(width, 800);
        test::spin(20ms);
        s.show();
        test::spin(20ms);
        ASSERT_EQ(host()->shown(), OperatorHost::Shown::panel);
        ASSERT_TRUE(host()->panel());
        if (width == 599) {
            ASSERT_TRUE(host()->dim());
            // QRect::bottom() is top + height - 1, so the panel sits flush with the lower edge
            // when both values are one less than the height.
            EXPECT_EQ(host()->panel()->geometry().bottom(), host()->height() - 1);
            EXPECT_EQ(host()->panel()->width(), width);
            // A tap on the shade closes the panel.
            QTest::mouseClick(host()->dim(), Qt::LeftButton, {}, QPoint(10, 10));
            EXPECT_FALSE(s.isOpen());
        } else {
            EXPECT_FALSE(host()->dim());
            EXPECT_EQ(host()->panel()->width(), OperatorHost::kPanelWidth);
            EXPECT_EQ(host()->panel()->height(), 580);
            s.close();
        }
    }
}

TEST_F(HostTest, TheButtonKeepsItsPlaceAndLetsThePointerPassElsewhere) {
    f.app.resize(1280, 720);
    test::spin(20ms);
    ASSERT_EQ(host()->shown(), OperatorHost::Shown::button);
    OperatorFab* fab = host()->fab();
    ASSERT_TRUE(fab);
    // childAt() gives the widget that would receive a press at that point. It tells whether the
    // host's layer swallows the pointer or lets it through.
    QWidget* win = f.app.window();
    // Elsewhere the application below gets the pointer.
    EXPECT_NE(win->childAt(QPoint(640, 360)), host());
    const QPoint centre = fab->mapTo(win, fab->rect().center());
    // The hit may be the button itself or a child drawn inside it; both belong to the button.
    EXPECT_TRUE(win->childAt(centre) == fab || fab->isAncestorOf(win->childAt(centre)));
    // Resizing writes nothing.
    f.app.resize(1000, 700);
    test::spin(20ms);
    // A new window size may move the button on screen, but only a place chosen by the teacher
    // belongs in the file.
    EXPECT_FALSE(QFile::exists(OperatorClient::placesPath()));
    // A press that does not move is a tap: the panel opens.
    QTest::mouseClick(fab, Qt::LeftButton, {}, fab->rect().center());
    EXPECT_TRUE(s.isOpen());
}

TEST_F(HostTest, ACardAsksAndTheGhostLetsThePointerThrough) {
    // Acting: the card shows; while a question waits, no stop button.
    QWidget* screen = push();
    auto* del = add(screen, new QPushButton(QStringLiteral("O'chirish")));
    Q_UNUSED(del);
    const int n = itemNumber(QStringLiteral("O'chirish"));
    // Lets the inner checks run once, although changed comes repeatedly, and the last line proves
    // that they ran at all.
    bool checked = false;
    auto c = QObject::connect(&s, &OperatorSession::changed, [&] {
        if (s.confirmQuestion() && !checked) {
            checked = true;
            // By the time this runs, the other listeners of the same change have had their turn,
            // so the card can be read with the question on it.
            QTimer::singleShot(0, [&] {
                QWidget* card = host()->card();
                ASSERT_TRUE(card);
                EXPECT_FALSE(card->findChild<QWidget*>("operator_stop")->isVisible());
                EXPECT_EQ(card->findChild<QLabel*>("operator_status_text")->text(),
                          "Operator «O'chirish» tugmasini bosmoqchi. Ruxsat berasizmi?");
                s.answerConfirm(false);
            });
        }
        // Checked on every change seen in the ghost state: a press at the middle of the card must
        // land on what lies below, neither on the card nor on its children.
        if (s.ghost() && host()->card()) {
            QWidget* win = f.app.window();
            const QPoint p = host()->card()->mapTo(win, host()->card()->rect().center());
            QWidget* hit = win->childAt(p);
            EXPECT_FALSE(hit == host()->card() || host()->card()->isAncestorOf(hit));
        }
    });
    script = [&](int k) { return k == 0 ? reply(QString(), {{"tap", n, ""}}) : reply("?"); };
    send(QStringLiteral("o'chir"));
    QObject::disconnect(c);
    EXPECT_TRUE(checked);
}

TEST_F(HostTest, ThePanelGreetsSendsAndCloses) {
    s.show();
    test::spin(20ms);
    OperatorChatPanel* panel = host()->panel();
    ASSERT_TRUE(panel);
    // The test teacher is "Test O'qituvchi".
    EXPECT_TRUE(OperatorChatPanel::greeting().startsWith("Salom, O'qituvchi! Men Revadeve DU"));
    EXPECT_TRUE(operatorHintText().startsWith("O'qituvchi, qanday yordam bera olaman?"));
    auto* clear = panel->findChild<QToolButton*>("operator_clear");
    // With no messages there is nothing to clear; the button becomes usable after the first
    // exchange below.
    EXPECT_FALSE(clear->isEnabled());
    ASSERT_TRUE(shownIn<QPushButton>(panel, "operator_quick_0"));
    // Blanks and Enter: nothing goes, the blanks stay.
    panel->composer()->setPlainText(QStringLiteral("   "));
    QTest::keyClick(panel->composer(), Qt::Key_Return);
    EXPECT_EQ(panel->composer()->toPlainText(), "   ");
    EXPECT_TRUE(calls.isEmpty());
    // A chip sends its text and empties the composer.
    script = [](int) {
        return reply(QStringLiteral("Mana"), {},
                     {{QStringLiteral("baza"), QStringLiteral("Baza")}});
    };
    // Different text on purpose: the message sent must be the chip's, and the composer must still
    // end up empty.
    panel->composer()->setPlainText(QStringLiteral("boshqa"));
    shownIn<QPushButton>(panel, "operator_quick_0")->click();
    // The click returns before the answer is there. Two messages mean the chip's text and the
    // reply.
    ASSERT_TRUE(test::waitUntil([&] { return !s.busy() && s.messages().size() == 2; }));
    test::spin(20ms);
    EXPECT_EQ(s.messages()[0].text, "Zelmoranlar bazasini ochib ber");
    EXPECT_TRUE(panel->composer()->toPlainText().isEmpty());
    // The quick chips belong to the empty conversation and are gone once there is a message.
    EXPECT_FALSE(shownIn<QPushButton>(panel, "operator_quick_0"));
    EXPECT_TRUE(clear->isEnabled());
    // The answer's button closes the panel and opens the section.
    QString opened;
    // Replaces the frame's opener, so the click only records the id and no section is pushed.
    s.setOpener([&](const QString& id) {
        opened = id;
        return true;
    });
    auto* open = shownIn<QPushButton>(panel, "operator_open_baza");
    ASSERT_TRUE(open);
    open->click();
    EXPECT_EQ(opened, "baza");
    EXPECT_FALSE(s.isOpen());
    test::spin(20ms);
    // Clearing brings the chips back.
    s.show();
    test::spin(20ms);
    // The panel was closed and shown again, so the host is asked anew instead of using the earlier
    // pointer.
    panel = host()->panel();
    QCoro::waitFor(s.clear());
    test::spin(20ms);
    EXPECT_TRUE(shownIn<QPushButton>(panel, "operator_quick_0"));
    // Escape closes.
    QTest::keyClick(panel->composer(), Qt::Key_Escape);
    EXPECT_FALSE(s.isOpen());
}

TEST_F(HostTest, TheComposerKeepsAThousandCharactersAndDailyLimitHasNoRetry) {
    s.show();
    test::spin(20ms);
    OperatorChatPanel* panel = host()->panel();
    // 1200 characters go in at once, as a paste would bring them; what exceeds kMaxChars is
    // dropped and the rest is kept.
    panel->composer()->insertPlainText(QString(1200, QLatin1Char('a')));
    EXPECT_EQ(panel->composer()->toPlainText().size(), OperatorComposer::kMaxChars);
    script = [](int) -> OperatorMsg {
        throw OperatorException(QStringLiteral("Bugun bo'ldi"), true);
    };
    panel->send(QStringLiteral("salom"));
    ASSERT_TRUE(test::waitUntil([&] { return s.error().has_value(); }));
    test::spin(20ms);
    ASSERT_TRUE(shownIn(panel, "operator_error"));
    // Trying again cannot help once the day's limit is reached, so the error stands without a
    // retry button.
    EXPECT_FALSE(shownIn<QPushButton>(panel, "operator_retry"));
    script = [](int) -> OperatorMsg { throw OperatorException(QStringLiteral("Yo'q"), false); };
    // Called on the session because the panel offers no button at this point. The new failure is
    // not the daily limit, so the button comes back.
    QCoro::waitFor(s.retry());
    test::spin(20ms);
    EXPECT_TRUE(shownIn<QPushButton>(panel, "operator_retry"));
}

TEST_F(HostTest, ChangesKeepThePanelAndItsComposer) {
    s.show();
    test::spin(20ms);
    OperatorChatPanel* panel = host()->panel();
    panel->composer()->setPlainText(QStringLiteral("yarim yozilgan"));
    // Any change of the session (a send, a failure, opening again) keeps it.
    s.show();
    // A failure is the hardest of these changes for the panel: it has to show an error without
    // being built anew.
    script = [](int) -> OperatorMsg { throw OperatorException(QStringLiteral("x")); };
    send(QStringLiteral("salom"));
    test::spin(20ms);
    // The same pointer means that the panel was updated in place. A rebuilt one would lose the
    // half-written text, the cursor and the focus.
    EXPECT_EQ(host()->panel(), panel);
    EXPECT_EQ(panel->composer()->toPlainText(), "yarim yozilgan");
}

TEST_F(HostTest, SendStopsWhileBusy) {
    // Stays open through the whole busy phase and is completed only after the stop, as an answer
    // that comes too late.
    Completer<OperatorMsg> never;
    struct Held {
        Completer<OperatorMsg> c;
        QCoro::Task<OperatorMsg> ask() { co_return co_await c; }
    };
    auto held = std::make_shared<Held>(Held{never});
    s.setAsker(
        [held](QList<OperatorMsg>, std::optional<QString>, QStringList) { return held->ask(); });
    s.show();
    test::spin(20ms);
    OperatorChatPanel* panel = host()->panel();
    panel->send(QStringLiteral("salom"));
    test::spin(20ms);
    ASSERT_TRUE(s.busy());
    EXPECT_TRUE(shownIn(panel, "operator_typing"));
    // Typing while busy sends nothing and keeps the text.
    panel->composer()->setPlainText(QStringLiteral("yana"));
    QTest::keyClick(panel->composer(), Qt::Key_Return);
    EXPECT_EQ(panel->composer()->toPlainText(), "yana");
    // While busy the same button works as a stop, so this click ends the request and does not send
    // "yana".
    QTest::mouseClick(panel->findChild<QToolButton*>("operator_send"), Qt::LeftButton);
    EXPECT_FALSE(s.busy());
    test::spin(20ms);
    EXPECT_FALSE(shownIn(panel, "operator_typing"));
    never.complete(reply(QStringLiteral("kech")));
    test::spin(20ms);
    EXPECT_NE(lastText(), "kech");
}

TEST_F(HostTest, AStoredPlaceIsClampedAndADragIsKept) {
    // The file must be there before the second frame is made, since that frame's host takes its
    // places from it; the fixture's own frame already stands.
    QFile file(OperatorClient::placesPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The button's place is valid but far outside the window; the panel's has a text as its first
    // entry and is refused, which does not harm the other.
    file.write(R"({"fab": [5000, 5000], "panel": ["10", 20]})");
    file.close();
    test::ScreenFrame g{QSize(1280, 720)};
    test::spin(30ms);
    OperatorHost* h = g.app.operatorHost();
    ASSERT_TRUE(h->fab());
    // The stored value is kept as read; the limit is applied only when the button is laid out,
    // which the geometry below shows.
    EXPECT_EQ(h->fabPlace(), QPointF(5000, 5000));
    EXPECT_FALSE(h->panelPlace());
    // The circle's right and bottom edges 1210 and 620 from the window's.
    const QRect circle(h->fab()->geometry().topLeft() + QPoint(8, 5),
                       QSize(OperatorFab::kSize, OperatorFab::kSize));
    EXPECT_EQ(1280 - (circle.right() + 1), 1210);
    EXPECT_EQ(720 - (circle.bottom() + 1), 620);
    // Removed so that whatever is read back below can only have been written by the drag.
    QFile::remove(OperatorClient::placesPath());
    // A drag past the start distance moves it and is kept on release; no tap.
    OperatorFab* fab = h->fab();
    const QPoint at = fab->rect().center();
    QTest::mousePress(fab, Qt::LeftButton, {}, at);
    // A drag is a move with no button as its cause but the left one still held, so the event is
    // put together with exactly these two values.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)),
                     fab->mapToGlobal(QPointF(at + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(fab, &move);
    QTest::mouseRelease(fab, Qt::LeftButton, {}, at + QPoint(40, 30));
    test::spin(20ms);
    EXPECT_FALSE(s.isOpen());
    // Dragged right and down from its shown (clamped) place.
    ASSERT_TRUE(h->fabPlace());
    // Moving right and down brings the button closer to those edges, so the distances shrink: 1210
    // - 40 = 1170 and 620 - 30 = 590. Counting from the stored 5000 instead would make the button
    // jump or seem stuck.
    EXPECT_EQ(*h->fabPlace(), QPointF(1210 - 40, 620 - 30));
    const nlohmann::ordered_json stored = QCoro::waitFor(OperatorClient::instance().loadPlaces());
    ASSERT_TRUE(stored.contains("fab"));
    // Only what was dragged is stored; the panel still has no place of its own.
    EXPECT_FALSE(stored.contains("panel"));
    // A file left behind would move the button in later tests and break the one that expects no
    // file after a resize.
    QFile::remove(OperatorClient::placesPath());
}

TEST_F(HostTest, TheRobotStaysAboveDialogs) {
    QWidget* screen = push();
    openAppDialog([](AppDialog*) { return new QLabel(QStringLiteral("Oyna")); }, screen);
    test::spin(400ms);
    OperatorFab* fab = host()->fab();
    ASSERT_TRUE(fab);
    QWidget* win = f.app.window();
    const QPoint centre = fab->mapTo(win, fab->rect().center());
    // With a dialog open, the topmost widget at the middle of the button must still be the button,
    // so the assistant can be reached from there.
    QWidget* hit = win->childAt(centre);
    EXPECT_TRUE(hit == fab || fab->isAncestorOf(hit));
}

TEST_F(HostTest, TheTimedHintShowsOncePerRun) {
    setOpAnimateForTesting(true);
    // The record that the hint has been shown belongs to the class and not to one button, so an
    // earlier test may already have set it.
    OperatorFab::resetHintForTesting();
    OperatorFab::setHintTimesForTesting(10, 60);
    {
        // The first button is gone before the second is made. The second one's silence then comes
        // from the shared record, not from a hint still on show.
        OperatorFab first(f.app.operatorHost());
        first.show();
        ASSERT_TRUE(test::waitUntil([&] { return first.hintShowing(); }));
        EXPECT_TRUE(OperatorFab::hintShownOnce());
        ASSERT_TRUE(test::waitUntil([&] { return !first.hintShowing(); }));
    }
    OperatorFab second(f.app.operatorHost());
    second.show();
    // Longer than both short times together, 10 + 60 = 70, so a second hint would have had time to
    // begin.
    test::spin(100ms);
    EXPECT_FALSE(second.hintShowing());
    // These settings also belong to the whole process and are put back for the tests that follow.
    setOpAnimateForTesting(false);
    OperatorFab::setHintTimesForTesting(1400, 5000);
}

}  // namespace

namespace {

// The whole road against the stand-in server: the teacher asks for the base,
// the server names the section, the base screen opens, the answer follows.
struct WiredTest : test::LocalServers {
    void SetUp() override {
        // The base class comes first: the token below is issued by the server it sets up.
        test::LocalServers::SetUp();
        // Signed in at the stand-in, so that the frame shows its screens.
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        // Saved before a test makes its frame, since the frame looks at the sign-in to choose its
        // screens.
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
    }
};

TEST_F(WiredTest, AskingForTheBaseOpensItThenAnswers) {
    // Declared before the frame, so it is destroyed after it and still stands while the frame is
    // taken down.
    testserver::OperatorStub stub(*server);
    OperatorSession::setWaitsForTesting({0ms, 0ms, 0ms});
    test::ScreenFrame f{QSize(1280, 800)};
    OperatorSession& s = OperatorSession::instance();
    // The session is shared with the tests above, so it is emptied before the messages are looked
    // at.
    QCoro::waitFor(s.clear());
    s.show();
    QCoro::waitFor(s.send(QStringLiteral("Zelmoranlar bazasini ochib ber")));
    test::spin(30ms);
    EXPECT_TRUE(qobject_cast<BaseScreen*>(f.nav()->current()));
    // Two requests for one question: the first gets the step that opens the section, the second
    // reports the result in its log and gets the closing answer.
    ASSERT_EQ(stub.received().size(), 2);
    EXPECT_EQ(stub.received()[1]["log"], nlohmann::ordered_json::array({"bo'lim ochildi: baza"}));
    EXPECT_EQ(s.messages().last().text, "Zelmoranlar bazasi ochildi. Yana nima qilay?");
    EXPECT_TRUE(s.isOpen());
    // An id outside the table opens nothing.
    EXPECT_FALSE(openOperatorTarget(QStringLiteral("platform")));
    // The ids the server uses are not those of the application: "sozlamalar" is translated to the
    // section "settings".
    EXPECT_EQ(operatorTargetSection(QStringLiteral("sozlamalar")), "settings");
    // Leaves the shared session empty and closed and the test waits withdrawn, as the other
    // fixture's TearDown does.
    QCoro::waitFor(s.clear());
    s.close();
    OperatorSession::setWaitsForTesting({});
}

}  // namespace
