/*
 * Drives the login gate and the application around it against a local test server, with a
 * recording launcher in place of the browser. A test usually prepares the stored login file, the
 * server's records and the timings first, then makes the gate, and then turns the event loop until
 * the expected page shows. Outcomes are read from the visible widgets, from the requests the
 * server counted and from whether the login file still exists. Timings, launcher and recheck
 * interval are global state, which the fixture sets before and restores after a test where later
 * ones depend on it.
 */
#include "app/account/auth_gate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/account/auth.h"
#include "app/account/login_screen.h"
#include "app/frame/home_menu.h"
#include "app/frame/zelmoran_app.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_card.h"
#include "platform/messenger.h"
#include "platform/plugins.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Reply;

// Records the links it is asked to open; can refuse like a desktop without a browser.
class FakeLauncher : public platform::UrlLauncher {
public:
    // Refused links are recorded too, so a test can count attempts whatever the outcome.
    bool launch(const QUrl& url, Mode mode) override {
        opened.append(url);
        modes.append(mode);
        return works;
    }
    QList<QUrl> opened;
    QList<Mode> modes;
    bool works = true;
};

class AuthGateTest : public test::LocalServers {
protected:
    // Polling every 20 ms lets a sign-in finish quickly. The Timing is built anew here, which also
    // drops a clock that an earlier case put in.
    void SetUp() override {
        LocalServers::SetUp();
        Auth::Timing timing;
        timing.pollInterval = 20ms;
        timing.requestLimit = 3000ms;
        Auth::setTiming(timing);
        launcher = std::make_shared<FakeLauncher>();
        platform::PluginRegistry::instance().setUrlLauncher(launcher);
    }
    void TearDown() override {
        // The gate goes first, while the server and the launcher it uses are still there.
        // Resetting an empty pointer does nothing, so tests may call TearDown themselves.
        gate.reset();
        platform::PluginRegistry::instance().setUrlLauncher(nullptr);
        // The interval is static and would otherwise carry over; RecheckRunsAtStartAndOnEveryTick
        // expects to find the default.
        AuthGate::setRecheckInterval(AuthGate::kRecheckEvery);
        LocalServers::TearDown();
    }

    // A stored login of the test server's user with a token it knows.
    QString storeLogin(bool off = false) {
        const QString token = server->issueToken(server->defaultUserId);
        Json user = server->users[server->defaultUserId].record;
        // Changes only the copy written to the file. The server's own record keeps its value, so a
        // test can make the two agree or differ.
        user["off"] = off;
        Json file = {{"token", token.toStdString()}, {"user", user}};
        // Closed by its destructor on return, so the file is complete before the caller makes the
        // gate.
        QFile out(Auth::filePath());
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray::fromStdString(file.dump()));
        return token;
    }

    void makeGate() {
        gate = std::make_unique<AuthGate>();
        // Stands in for the application: it is visible exactly when the gate shows its content.
        // The content owns it, so the pointer is valid only as long as the gate lives.
        application = new QLabel(QStringLiteral("ilova"), gate->content());
        gate->resize(900, 700);
        gate->show();
    }

    LoginScreen* login() const { return gate->loginScreen(); }
    // Null when there is no login screen or no such button; tests assert the pointer before
    // relying on it where that is in doubt.
    QPushButton* button(const char* key) const {
        return login() ? login()->findChild<QPushButton*>(QLatin1String(key)) : nullptr;
    }
    QLabel* label(const char* key) const {
        return login() ? login()->findChild<QLabel*>(QLatin1String(key)) : nullptr;
    }
    bool shows(const char* key) const {
        QWidget* w = login() ? login()->findChild<QWidget*>(QLatin1String(key)) : nullptr;
        // Asks about visibility relative to the login screen, so the answer does not depend on
        // whether the gate itself is on the screen. A name that is not found counts as not shown.
        return w && w->isVisibleTo(login());
    }
    // What the browser does with the bot link.
    void openInBrowser(const QUrl& link) {
        net::HttpRequest request;
        request.url = link;
        // Waiting runs an event loop, so the gate's own polling can go on while the link is
        // fetched.
        EXPECT_EQ(QCoro::waitFor(net::send(request)).status, 200);
    }

    std::shared_ptr<FakeLauncher> launcher;
    std::unique_ptr<AuthGate> gate;
    QLabel* application = nullptr;
};

TEST_F(AuthGateTest, SwitchedOffAccountWaitsUntilTheServerLetsItIn) {
    AuthGate::setRecheckInterval(60ms);
    // Both copies are switched off: the stored one decides the page shown before any reply, the
    // server's one is what the rechecks get to see.
    server->users[server->defaultUserId].record["off"] = true;
    storeLogin(true);
    makeGate();
    EXPECT_EQ(gate->shownPage(), gate->waitingPage());
    EXPECT_EQ(login(), nullptr);
    EXPECT_FALSE(application->isVisible());
    ASSERT_TRUE(gate->waitingPage()->findChild<QWidget*>("auth_waiting_spinner"));
    EXPECT_TRUE(gate->waitingPage()->findChildren<QLabel*>().isEmpty()) << "no text";
    EXPECT_TRUE(gate->waitingPage()->findChildren<QPushButton*>().isEmpty()) << "no control";

    // Long enough for about three ticks of 60 ms, each of which must leave the waiting page in
    // place.
    test::spin(200ms);
    EXPECT_EQ(gate->shownPage(), gate->waitingPage()) << "still switched off";
    // Nothing tells the gate about this change; it has to find out through its next recheck.
    server->users[server->defaultUserId].record["off"] = false;
    ASSERT_TRUE(test::waitUntil([&] { return application->isVisible(); }));
    EXPECT_EQ(gate->shownPage(), gate->content());
    EXPECT_FALSE(gate->waitingPage()->isVisible());
}

// A case with a notice must end on the login screen with the stored login deleted. A case without
// one must keep both the application and the file: a server that cannot be reached, or a reply
// that lacks the user, is no reason to sign anybody out.
TEST_F(AuthGateTest, RecheckOutcomes) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<QString> notice;  // none: the application stays
    } cases[] = {
        {"valid", [this] { storeLogin(); }, std::nullopt},
        {"expired (404)",
         [this] {
             storeLogin();
             QFile file(Auth::filePath());
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // Replaces the login just stored by one whose token the server did not issue. The
             // file is closed when the lambda returns, before the gate reads it.
             file.write(R"({"token": "zm1.unknown", "user": {"id": 1}})");
         },
         QString("Sessiya tugagan. Qaytadan kiring.")},
        {"revoked (401)", [this] { server->revoke(storeLogin()); },
         QString("Sessiya tugagan. Qaytadan kiring.")},
        {"blocked",
         [this] {
             storeLogin();
             server->users[server->defaultUserId].blocked = true;
         },
         QString("Hisobingiz bloklangan. Batafsil: @yordam_test")},
        {"unreachable",
         [this] {
             storeLogin();
             net::setSettingOverride("ZM_LOGIN_URL",
                                     QString("http://127.0.0.1:%1").arg(closedPort()));
         },
         std::nullopt},
        {"ok without user",
         [this] {
             storeLogin();
             // Status 200 and "ok", but no user record to judge the account by.
             server->route("POST", "/zm/status", [](const testserver::Request&) {
                 return Reply::json(200, {{"ok", true}});
             });
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Gives each case a fixture of its own. The first TearDown pairs with the SetUp that gtest
        // ran, and gtest's final TearDown pairs with the last SetUp here.
        TearDown();
        SetUp();
        c.arrange();
        makeGate();
        // The stored login lets the application show at once.
        EXPECT_TRUE(application->isVisible()) << c.name;
        if (c.notice) {
            ASSERT_TRUE(test::waitUntil([&] { return login() != nullptr; })) << c.name;
            test::spin(20ms);
            EXPECT_EQ(gate->shownPage(), login()) << c.name;
            EXPECT_FALSE(application->isVisible()) << c.name;
            EXPECT_EQ(gate->notice(), c.notice) << c.name;
            ASSERT_TRUE(label("login_notice")) << c.name;
            EXPECT_TRUE(shows("login_notice")) << c.name;
            EXPECT_EQ(label("login_notice")->text(), *c.notice) << c.name;
            EXPECT_FALSE(QFileInfo::exists(Auth::filePath())) << c.name;
        } else {
            // The expected result is that nothing changes, so there is no condition to wait for;
            // this leaves time for the check made at start to be answered. The interval is at its
            // default of 1800 s, so no tick falls into it.
            test::spin(250ms);
            EXPECT_EQ(gate->shownPage(), gate->content()) << c.name;
            EXPECT_TRUE(QFileInfo::exists(Auth::filePath())) << c.name;
        }
    }
}

TEST_F(AuthGateTest, RecheckRunsAtStartAndOnEveryTick) {
    EXPECT_EQ(AuthGate::kRecheckEvery, 1800s);
    EXPECT_EQ(AuthGate::recheckInterval(), 1800s);
    storeLogin();
    // With a tick far away, a check still comes at start.
    AuthGate::setRecheckInterval(30s);
    makeGate();
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/status") >= 1; }))
        << "at start, before the first tick";
    gate.reset();
    // From here the count belongs to the second gate alone.
    server->clearRequests();
    AuthGate::setRecheckInterval(80ms);
    makeGate();
    // Four requests are the one at start and three ticks, so about 240 ms at 80 ms a tick.
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/status") >= 4; }));
    gate.reset();
    const int asked = server->count("POST", "/zm/status");
    test::spin(250ms);
    // One more is allowed for a request that was already on its way when the gate went. A timer
    // still running would have added about three in 250 ms.
    EXPECT_LE(server->count("POST", "/zm/status"), asked + 1) << "the timer ends with the gate";
}

TEST_F(AuthGateTest, SigningInThroughTheBotLink) {
    // An expired login leaves its reason on the login screen.
    QFile file(Auth::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"token": "zm1.unknown", "user": {"id": 1}})");
    // Closed by hand because the object lives until the end of the test, and buffered text might
    // not be in the file when the gate reads it.
    file.close();
    makeGate();
    ASSERT_TRUE(test::waitUntil([&] { return login() != nullptr; }));
    ASSERT_TRUE(button("login_telegram"));
    EXPECT_EQ(button("login_telegram")->text(), "Telegram orqali kirish");
    EXPECT_EQ(button("login_telegram")->height(), 54);
    EXPECT_EQ(label("login_line")->text(), "Kirish uchun ro'yxatdan o'ting.");
    EXPECT_FALSE(shows("login_busy"));
    EXPECT_FALSE(shows("login_reopen"));
    EXPECT_LE(login()->card()->width(), 480);

    button("login_telegram")->click();
    // Asserted rather than expected, since the next lines index into the list.
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->modes[0], platform::UrlLauncher::Mode::ExternalApplication);
    const QUrl link = launcher->opened[0];
    EXPECT_TRUE(link.toString().contains("?start=zm_"));
    EXPECT_TRUE(login()->busy());
    EXPECT_FALSE(button("login_telegram")->isEnabled());
    EXPECT_TRUE(shows("login_progress"));
    // A progress bar whose minimum and maximum are both 0 shows a moving busy mark instead of a
    // share.
    EXPECT_EQ(login()->findChild<QProgressBar*>("login_progress")->maximum(), 0) << "indeterminate";
    EXPECT_EQ(label("login_status")->text(),
              "Telegramda @ZelmoranKirishBot botida «Start» tugmasini bosing. Bu oyna avtomatik "
              "davom etadi...");
    EXPECT_TRUE(shows("login_cancel"));
    EXPECT_TRUE(shows("login_reopen"));

    // "Telegramni qayta ochish" opens the same link; the polling goes on.
    button("login_reopen")->click();
    ASSERT_EQ(launcher->opened.size(), 2);
    // The same link carries the same nonce, so the polling already under way still matches what
    // the user confirms in the browser.
    EXPECT_EQ(launcher->opened[1], link);

    // The gate gets no click after this; its next poll has to bring the login.
    openInBrowser(link);
    ASSERT_TRUE(test::waitUntil([&] { return application->isVisible(); }));
    EXPECT_EQ(gate->shownPage(), gate->content());
    // The expired login at the beginning is there for this check too: without it there would be no
    // notice to clear.
    EXPECT_EQ(gate->notice(), std::nullopt) << "a successful login clears the notice";
    ASSERT_TRUE(Auth::current());
    EXPECT_EQ(Auth::current()->user.name, "Sinov O'qituvchi");
    EXPECT_TRUE(QFileInfo::exists(Auth::filePath()));
}

TEST_F(AuthGateTest, CancelGivesTheButtonBackAtOnceWithoutAnError) {
    makeGate();
    // No login is stored, so the login screen is there at once, with no recheck to wait for.
    ASSERT_TRUE(login());
    button("login_telegram")->click();
    // Two claims show that polling repeats, so the later standstill is the work of the cancel.
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/claim") >= 2; }));
    button("login_cancel")->click();
    EXPECT_TRUE(button("login_telegram")->isEnabled());
    EXPECT_FALSE(login()->busy());
    // Lets a claim that was already sent reach the server before the count is taken. The 150 ms
    // after it would hold about seven more polls at 20 ms each.
    test::spin(100ms);
    const int claims = server->count("POST", "/zm/claim");
    test::spin(150ms);
    EXPECT_EQ(server->count("POST", "/zm/claim"), claims) << "polling stopped";
    EXPECT_EQ(login()->errorText(), std::nullopt);
    EXPECT_FALSE(shows("login_error_part"));
    EXPECT_FALSE(shows("login_busy"));

    // A new attempt after a cancel polls for its own nonce only.
    button("login_telegram")->click();
    ASSERT_EQ(launcher->opened.size(), 2);
    // Different links mean different nonces. Only the second one is opened, so the login that
    // follows belongs to the new attempt.
    EXPECT_NE(launcher->opened[0], launcher->opened[1]);
    openInBrowser(launcher->opened[1]);
    ASSERT_TRUE(test::waitUntil([&] { return application->isVisible(); }));
}

// Whatever the reason, a failed attempt must show its text, give the button back and leave no
// login behind, neither in memory nor in the file.
TEST_F(AuthGateTest, FailedAttemptsShowTheirReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString error;
    } cases[] = {
        {"no browser", [this] { launcher->works = false; }, "Brauzerni ochib bo'lmadi."},
        {"time over",
         [] {
             Auth::Timing timing = Auth::timing();
             auto now = std::make_shared<qint64>(0);
             // The count sits behind a shared pointer, so copies of the function advance one
             // clock: the first look gives 100000, the next 200000. The time limit is passed after
             // a few looks, without real waiting.
             timing.now = [now] { return *now += 100000; };  // 100 s per look at the clock
             Auth::setTiming(timing);
         },
         "Vaqt tugadi. Qaytadan urinib ko'ring."},
        {"blocked",
         [this] {
             server->users[server->defaultUserId].blocked = true;
             server->route("POST", "/zm/claim", [this](const testserver::Request& r) {
                 // Approved first and answered with a token, so that the blocked flag is what
                 // turns the attempt down.
                 server->approve(QString::fromStdString(r.json()["nonce"].get<std::string>()),
                                 server->defaultUserId);
                 return Reply::json(
                     200,
                     {{"ok", true}, {"user", {{"id", 1}, {"blocked", true}}}, {"token", "zm1.t"}});
             });
         },
         "Hisobingiz bloklangan. Batafsil: @yordam_test"},
        {"malformed claim",
         [this] {
             server->route("POST", "/zm/claim", [](const testserver::Request&) {
                 // A user without a token: the reply says "ok" but cannot make a login.
                 return Reply::json(200, {{"ok", true}, {"user", {{"id", 1}}}});
             });
         },
         Auth::malformedReplyMessage()},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Must come after SetUp, which makes a new launcher and sets the timings again, and before
        // the gate is used.
        c.arrange();
        makeGate();
        ASSERT_TRUE(login()) << c.name;
        button("login_telegram")->click();
        ASSERT_TRUE(test::waitUntil([&] { return !login()->busy(); })) << c.name;
        EXPECT_EQ(login()->errorText(), c.error) << c.name;
        EXPECT_TRUE(shows("login_error_part")) << c.name;
        EXPECT_EQ(label("login_error")->text(), c.error) << c.name;
        EXPECT_TRUE(button("login_telegram")->isEnabled()) << c.name;
        EXPECT_FALSE(shows("login_busy")) << c.name;
        EXPECT_EQ(Auth::current(), nullptr) << c.name;
        EXPECT_FALSE(QFileInfo::exists(Auth::filePath())) << c.name;

        // The next attempt clears the error.
        launcher->works = false;
        button("login_telegram")->click();
        // With the launcher refusing, the attempt may already be over when click() returns, so
        // either state is accepted; in both, the text of the case is no longer what stands there,
        // unless it was the browser error itself.
        EXPECT_TRUE(login()->busy() || login()->errorText() == "Brauzerni ochib bo'lmadi.");
        ASSERT_TRUE(test::waitUntil([&] { return !login()->busy(); })) << c.name;
    }
}

TEST_F(AuthGateTest, BehindTheLoginScreenTheHomeScreenIsMadeWhenItIsNeeded) {
    // The login screen's first frame does not wait for the home screen behind
    // it: that is made once the first frame is on the screen, or when the
    // teacher signs in, whichever comes first, and only once.
    {
        ZelmoranApp app(nullptr);
        app.resize(1000, 700);
        app.show();
        ASSERT_TRUE(app.gate()->loginScreen());
        // Checked before the event loop turns, because the home screen may be made as soon as the
        // first frame is drawn.
        EXPECT_EQ(app.findChild<HomeMenu*>(), nullptr);
        app.ensureHome();
        // Called twice on purpose: the second call must not make another home screen.
        app.ensureHome();
        ASSERT_EQ(app.findChildren<HomeMenu*>().size(), 1);
        EXPECT_EQ(app.navigator()->current(), app.findChild<HomeMenu*>());
        EXPECT_FALSE(app.findChild<HomeMenu*>()->isVisible()) << "still behind the login screen";
    }
    ZelmoranApp app(nullptr);
    app.resize(1000, 700);
    app.show();
    ASSERT_TRUE(app.gate()->loginScreen());
    EXPECT_EQ(app.findChild<HomeMenu*>(), nullptr);
    auto* signIn = app.gate()->loginScreen()->findChild<QPushButton*>("login_telegram");
    ASSERT_TRUE(signIn);
    signIn->click();
    ASSERT_EQ(launcher->opened.size(), 1);
    openInBrowser(launcher->opened[0]);
    // Waiting turns the event loop, so the home screen may come from the first frame or from the
    // sign-in. The test accepts either order but requires one visible screen in the end.
    ASSERT_TRUE(test::waitUntil([&] {
        auto* home = app.findChild<HomeMenu*>();
        return home && home->isVisible();
    }));
    EXPECT_EQ(app.navigator()->depth(), 1);
    EXPECT_TRUE(homeIsShowing());
    // Also after a sign-in the call must find the existing home screen.
    app.ensureHome();
    EXPECT_EQ(app.findChildren<HomeMenu*>().size(), 1);
}

TEST_F(AuthGateTest, TheFrameAsksBeforeClosingOverTheLoginScreen) {
    // The test plays the runner's side of the window channel. The messenger is declared before the
    // application and so outlives it, which matters because the application holds the other end.
    platform::Messenger messenger;
    platform::MethodChannel runner(messenger.platformEnd(), "zm/window");
    int confirmations = 0;
    runner.setMethodCallHandler(
        [&](const platform::MethodCall& call, std::unique_ptr<platform::MethodResult> r) {
            if (call.method == "confirmClose") ++confirmations;
            r->success();
        });
    ZelmoranApp app(messenger.appEnd());
    app.resize(1000, 700);
    app.show();
    ASSERT_TRUE(app.gate()->loginScreen());
    EXPECT_TRUE(app.gate()->loginScreen()->isVisible());
    EXPECT_FALSE(app.navigator()->isVisible());
    EXPECT_FALSE(homeIsShowing()) << "the login screen shows instead of the frame's content";

    runner.invokeMethod("closeRequested");
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    EXPECT_TRUE(app.exitLayer()->isVisible());
    // Looks up the topmost child near the corner. It may be a widget inside the exit layer rather
    // than the layer itself, hence the second half of the check.
    QWidget* top = app.childAt(QPoint(8, 8));
    EXPECT_TRUE(top == app.exitLayer() || app.exitLayer()->isAncestorOf(top))
        << "the question lies above the login screen";
    app.findChild<QPushButton*>("exit_yes")->click();
    // The answer travels back over the channel, so it is counted only once the event loop has
    // delivered it.
    ASSERT_TRUE(test::waitUntil([&] { return confirmations == 1; }));
}

}  // namespace
}  // namespace zm

namespace zm {
namespace {

TEST(LoginScreenLook, TheBusyButtonsIconShowsInBothLooks) {
    // Disabled while signing in, the button's send icon takes the disabled
    // label colour, not the dark ink that vanishes on the dark disabled fill.
    for (const bool dark : {false, true}) {
        ZmTheme::instance().apply(dark, false);
        LoginScreen screen(std::nullopt, {});
        auto* button = screen.findChild<QPushButton*>("login_telegram");
        ASSERT_TRUE(button);
        const QImage icon = button->icon().pixmap(20, 20, QIcon::Disabled).toImage();
        // The icon is compared with the theme's ink at 38 % opacity, which is an alpha of about 97
        // out of 255.
        const QColor expected = withOpacity(ZmContext::zm(&screen).ink, 0.38);
        int seen = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Skips the empty ground and the faint, smoothed edges, whose colours are too
                // coarse to compare; the icon's body at about 97 stays in.
                if (c.alpha() < 60) continue;
                ++seen;
                EXPECT_NEAR(c.red(), expected.red(), 40) << dark;
                EXPECT_NEAR(c.green(), expected.green(), 40) << dark;
            }
        // Without this an empty icon would pass, since the loop would have compared nothing.
        EXPECT_GT(seen, 10) << dark;
    }
    // The theme object is shared by the whole test program, so the dark look of the last pass must
    // not stay behind.
    ZmTheme::instance().apply(false, false);
}

}  // namespace
}  // namespace zm
