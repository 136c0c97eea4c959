/*
 * Drives the program's frame as its window would: a close request raises a question, "no" keeps
 * the program and "yes" sends a confirmation back. RunnerSide holds the platform end of the
 * message channel and ZelmoranApp the app end; replies arrive through the event loop, so the tests
 * wait or spin before they look. The other tests do without the channel and check when the home
 * screen counts as showing, its size after signing in, how the navigator hands back a result, and
 * which arguments select the applier mode. The sign-in test clears the login shared by the process
 * and writes the test login again at its end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/account/auth.h"
#include "app/account/auth_gate.h"
#include "app/frame/home_menu.h"
#include "app/frame/zelmoran_app.h"
#include "app/shell/navigator.h"
#include "app/sync/sync_service.h"
#include "app/update/windows_updater.h"
#include "platform/messenger.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

// The program's side of "zm/window": sends close requests, counts confirmations.
struct RunnerSide {
    // Has to stay above channel, which is built from its platform end.
    platform::Messenger messenger;
    platform::MethodChannel channel{messenger.platformEnd(), "zm/window"};
    int confirmations = 0;
    RunnerSide() {
        // The handler keeps `this`, so a RunnerSide must stay where it was made and not be copied
        // or moved.
        channel.setMethodCallHandler(
            [this](const platform::MethodCall& call, std::unique_ptr<platform::MethodResult> r) {
                if (call.method == "confirmClose") {
                    ++confirmations;
                    r->success();
                } else {
                    r->notImplemented();
                }
            });
    }
    // Only sends the request; the effect comes later, so callers wait or spin afterwards.
    void requestClose() { channel.invokeMethod("closeRequested"); }
};

// Gives null when no button has that name, so the first use after a question appears is checked
// before the pointer is used.
QPushButton* button(QWidget* root, const char* key) {
    return root->findChild<QPushButton*>(QString::fromLatin1(key));
}

}  // namespace

TEST(ZelmoranApp, ExitQuestionHandshake) {
    RunnerSide runner;
    ZelmoranApp app(runner.messenger.appEnd());
    app.resize(1000, 700);
    app.show();

    runner.requestClose();
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    EXPECT_TRUE(app.exitLayer()->isVisible());
    auto* no = button(&app, "exit_no");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->text(), "Yo'q");
    EXPECT_EQ(button(&app, "exit_yes")->text(), "Ha, chiqish");
    // "No" holds the focus, so a key pressed without thinking does not close the program.
    EXPECT_TRUE(no->hasFocus());
    EXPECT_NE(app.findChild<QLabel*>("exit_title"), nullptr);
    EXPECT_EQ(app.findChild<QLabel*>("exit_title")->text(), "Ilovadan chiqish");
    EXPECT_EQ(app.findChild<QLabel*>("exit_text")->text(), "Ilovadan chiqmoqchimisiz?");

    // A second request while the question shows is answered cancel; one question stays.
    runner.requestClose();
    // Nothing is expected to change, so there is no condition to wait for; the pause gives a wrong
    // change time to appear.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(app.exitQuestionShowing());

    // A tap on the barrier changes nothing.
    QTest::mouseClick(app.exitLayer(), Qt::LeftButton, {}, QPoint(5, 5));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(app.exitQuestionShowing());

    no->click();
    ASSERT_TRUE(test::waitUntil([&] { return !app.exitQuestionShowing(); }));
    test::spin(std::chrono::milliseconds(50));
    // Checked after a pause, since a confirmation sent by mistake would arrive through the event
    // loop.
    EXPECT_EQ(runner.confirmations, 0);
    EXPECT_FALSE(app.closing());

    // A later request asks again; yes confirms the close.
    runner.requestClose();
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    button(&app, "exit_yes")->click();
    ASSERT_TRUE(test::waitUntil([&] { return runner.confirmations == 1; }));
    EXPECT_TRUE(app.closing());

    // From then on every request is answered exit at once.
    runner.requestClose();
    // The count goes from 1 to 2 without a new question: after "yes" closing() stays true and
    // decides the answer.
    ASSERT_TRUE(test::waitUntil([&] { return runner.confirmations == 2; }));
    EXPECT_FALSE(app.exitQuestionShowing());
}

TEST(ZelmoranApp, EnterAnswersNo) {
    RunnerSide runner;
    ZelmoranApp app(runner.messenger.appEnd());
    app.resize(800, 600);
    app.show();
    runner.requestClose();
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    // The key goes straight to the layer and not to the focused button, so the layer itself has to
    // take Return as "no".
    QTest::keyClick(app.exitLayer(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !app.exitQuestionShowing(); }));
    test::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(runner.confirmations, 0);
}

TEST(ZelmoranApp, HomeTestFollowsTheNavigator) {
    // homeIsShowing() takes no argument and so answers from state shared by the process; this is
    // the only frame the test makes.
    ZelmoranApp app(nullptr);
    app.resize(800, 600);
    EXPECT_FALSE(homeIsShowing());  // not mounted before the first frame
    app.show();
    EXPECT_TRUE(homeIsShowing());
    app.navigator()->pushDetached(new QLabel("screen"));
    EXPECT_FALSE(homeIsShowing());
    app.navigator()->pop();
    EXPECT_TRUE(homeIsShowing());
    app.hide();  // something else shows instead of the frame
    EXPECT_FALSE(homeIsShowing());
}

// Behind the login screen the home screen is made before the window has its
// last size (the window manager may maximise it before or after); once the
// teacher signs in, the home screen fills the window whatever came first.
TEST(ZelmoranApp, HomeFillsTheWindowAfterSigningIn) {
    // Against the first size of 1180x700, 1600x1000 grows the window and 900x640 shrinks it. Each
    // is tried with the last resize before and after the home screen is made.
    struct Case {
        QSize final;
        bool resizeAfterMaking;
    } cases[] = {
        {{1600, 1000}, false}, {{1600, 1000}, true}, {{900, 640}, false}, {{900, 640}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.final.width() << "x" << c.final.height()
                                        << (c.resizeAfterMaking ? " after" : " before"));
        // Signed out before the frame is built, so that the gate starts with the login screen. The
        // inner block ends the frame before the next case clears the login again.
        Auth::clear();
        {
            ZelmoranApp app(nullptr);
            app.resize(1180, 700);
            app.show();
            ASSERT_TRUE(app.gate()->loginScreen());
            if (!c.resizeAfterMaking) app.resize(c.final);
            test::spin(std::chrono::milliseconds(10));
            app.ensureHome();
            if (c.resizeAfterMaking) app.resize(c.final);
            test::spin(std::chrono::milliseconds(10));
            auto session = std::make_shared<AuthSession>();
            session->token = QStringLiteral("zm1.signed-in");
            session->user.name = QStringLiteral("Dilnoza Karimova");
            // Saving the session is the only step taken here: the gate has to notice it and show
            // the home screen by itself.
            Auth::save(session);
            auto* home = app.findChild<HomeMenu*>();
            ASSERT_TRUE(home);
            ASSERT_TRUE(test::waitUntil([&] { return home->isVisible(); }));
            test::spin(std::chrono::milliseconds(10));
            EXPECT_EQ(app.size(), c.final);
            // The geometry is relative to the parent, so (0, 0) with the full size leaves no gap
            // at any edge.
            EXPECT_EQ(home->geometry(), QRect(QPoint(0, 0), c.final));
        }
    }
    test::writeTestLogin();
}

TEST(Navigator, PushAnswersWhatPopHandsBack) {
    Navigator nav(new QLabel("home"));
    nav.resize(400, 300);
    nav.show();
    // Empty until push() resumes, so has_value() tells that the wait has ended.
    std::optional<QVariant> result;
    // The closure has a name because a lambda coroutine reads its captures through the closure
    // object, which must live until the coroutine ends. The task starts at once and runs to its
    // first wait, so the depth is already 2 after the call.
    auto waiter = [&]() -> QCoro::Task<> { result = co_await nav.push(new QLabel("a")); };
    waiter();
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_TRUE(nav.canPop());
    nav.pop(QVariant(42));
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toInt(), 42);
    // With only the home route left a pop changes nothing, and the depth stays 1.
    nav.pop();  // the home route stays
    EXPECT_EQ(nav.depth(), 1);
}

TEST(StartUp, ApplierModeNeedsTheSwitchFirstAndFourArguments) {
    struct Case {
        // Four entries are the least, the switch included: with "a", "b" there are 3 and the
        // answer is false, with "c" there are 4 and it is true, and a fifth does no harm. The
        // fourth case has 4 entries too, but the switch stands second.
        QStringList args;
        bool applier;
    } cases[] = {
        {{"--zm-apply-update", "a", "b"}, false},
        {{"--zm-apply-update", "a", "b", "c"}, true},
        {{"--zm-apply-update", "a", "b", "c", "d"}, true},
        {{"x", "--zm-apply-update", "a", "b"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsUpdater::isApplierInvocation(c.args), c.applier) << c.args.join(' ').toStdString();
}
