// zm_login_screenshots: renders the login gate's pages to PNG files.
//   zm_login_screenshots OUTDIR [--dark] [--width W] [--height H]
//     login_card.png, login_busy.png, login_blocked.png, login_error.png, waiting.png
//   zm_login_screenshots OUTDIR --flow
//     the whole frame against the servers named by the environment (scripts/run.sh's
//     local stand-in): flow_login.png, then "Telegram orqali kirish" with a browser
//     that opens the bot link, flow_home.png once the home screen shows.
// Animations are shown at their end state.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/account/auth.h"
#include "app/account/auth_gate.h"
#include "app/account/login_screen.h"
#include "app/frame/zelmoran_app.h"
#include "app/net/http_client.h"
#include "app/shell/navigator.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_backdrop.h"
#include "platform/plugins.h"

namespace {

// Opens links as a browser would: fetches them.
class FetchingLauncher : public zm::platform::UrlLauncher {
public:
    // main flips this between shots: while true, launch takes the link and attempt() can be caught
    // at its busy page; while false, launch refuses it, which brings up the error page.
    bool works = true;
    bool launch(const QUrl& url, Mode) override {
        if (!works) return false;
        zm::net::HttpRequest request;
        request.url = url;
        // The request is only started here and its answer is not used; launch reports success at
        // once, as when a browser has taken over a link.
        zm::net::send(request);
        return true;
    }
};

// Returns whether the PNG was written. The event rounds let queued layouts and paints run, and the
// 150 ms after them give the window system time to show the result, because grabWindow reads the
// window's pixels from the screen and not from the widgets.
bool save(QWidget* window, const QString& path) {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QTest::qWait(150);
    const bool ok = window->screen()->grabWindow(window->winId()).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Holds the backdrop at one fixed position, so that repeated runs show the same background.
void settle(zm::LoginScreen* screen) {
    screen->backdrop()->setT(0.15);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("ZM_REDUCED_MOTION", "1");
    // The theme and login files go to a scratch folder, never the user's own.
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("outdir", "folder for the PNG files");
    cli.addOption({"width", "window width", "w", "1280"});
    cli.addOption({"height", "window height", "h", "800"});
    cli.addOption({"dark", "dark look"});
    cli.addOption({"flow", "sign in through the servers of the environment"});
    cli.process(app);
    if (cli.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: zm_login_screenshots OUTDIR [--dark] [--flow]\n");
        return 2;
    }
    const QDir out(cli.positionalArguments().first());
    QDir().mkpath(out.path());
    const QSize size(cli.value("width").toInt(), cli.value("height").toInt());
    zm::registerAppFonts();
    const bool dark = cli.isSet("dark");
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    // The registry gets a shared pointer and main keeps its own, so works can still be changed
    // after the registration.
    auto launcher = std::make_shared<FetchingLauncher>();
    zm::platform::PluginRegistry::instance().setUrlLauncher(launcher);

    if (cli.isSet("flow")) {
        zm::ZmThemeMode::instance().load();
        // The replacement transition calls done at once, so a page change is complete without any
        // animation to wait for.
        zm::Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
        zm::ZelmoranApp frame(nullptr);
        frame.resize(size);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        zm::LoginScreen* login = frame.gate()->loginScreen();
        if (!login) {
            std::fprintf(stderr, "no login screen\n");
            return 1;
        }
        settle(login);
        save(&frame, out.filePath("flow_login.png"));
        login->findChild<QPushButton*>("login_telegram")->click();
        // Polls for at most 200 x 50 ms, that is 10 seconds. qWait keeps the event loop running,
        // which the sign-in needs to go on. After a timeout the frame is saved as flow_failed.png,
        // so the page it stopped at can be looked at, and the run ends with 1.
        for (int i = 0; i < 200 && !zm::homeIsShowing(); ++i) QTest::qWait(50);
        if (!zm::homeIsShowing()) {
            std::fprintf(stderr, "the home screen did not show\n");
            save(&frame, out.filePath("flow_failed.png"));
            return 1;
        }
        std::printf("signed in as %s\n", qPrintable(zm::Auth::current()->user.display()));
        save(&frame, out.filePath("flow_home.png"));
        return 0;
    }

    // Single pages: nothing here reaches a server that answers.
    qputenv("ZM_ALLOW_LOCAL_HTTP", "1");
    qputenv("ZM_LOGIN_URL", "http://127.0.0.1:9");
    zm::ZmThemeMode::instance().set(dark ? zm::ZmThemeMode::Mode::Dark
                                         : zm::ZmThemeMode::Mode::Light);
    zm::ZmTheme::instance().apply(dark, false);
    {
        // One screen serves two pictures: the untouched card, then the same window right after
        // attempt(). The scope destroys this window before the next one is built.
        zm::LoginScreen screen(std::nullopt, {});
        screen.resize(size);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen)) return 1;
        settle(&screen);
        save(&screen, out.filePath("login_card" + suffix + ".png"));
        launcher->works = true;
        screen.attempt();
        save(&screen, out.filePath("login_busy" + suffix + ".png"));
    }
    {
        zm::LoginScreen screen(zm::Auth::blockedMessage(), {});
        screen.resize(size);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen)) return 1;
        settle(&screen);
        save(&screen, out.filePath("login_blocked" + suffix + ".png"));
        // From here the launcher refuses links, so the same screen goes from the blocked message
        // to the error.
        launcher->works = false;
        screen.attempt();
        save(&screen, out.filePath("login_error" + suffix + ".png"));
    }
    {
        // The session is stored before the gate is built, because AuthGate gets no session as an
        // argument and has to find it through Auth. A user with off set is what leads to the
        // waiting page.
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.screenshot");
        session->user.off = true;
        zm::Auth::save(session);
        zm::AuthGate gate;
        gate.resize(size);
        gate.show();
        if (!QTest::qWaitForWindowExposed(&gate)) return 1;
        save(&gate, out.filePath("waiting" + suffix + ".png"));
    }
    return 0;
}
