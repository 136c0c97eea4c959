// zm_idle: shows the application's home or login screen and reports the CPU
// time the process spends while the teacher does nothing.
//   zm_idle home|login [--seconds S] [--settle S] [--width W] [--height H] [--dark]
// Prints "<screen>: <cpu seconds> s CPU in <S> s (<share of one core> %)".
// Run under xvfb-run with a window manager (bench/idle/idle_cpu.sh does).
#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/account/auth.h"
#include "app/frame/zelmoran_app.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_theme.h"
#include "runner/heap_tuning.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own heap settings, so that a frame at rest allocates as it does there.
    zm::runner::tuneHeap();
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    // Every server is a closed local port: nothing leaves the machine and the
    // stored login stays as it is.
    for (const char* server : {"ZM_LOGIN_URL", "ZM_PLATFORM_URL", "ZM_PLATFORM_FALLBACK_URL"})
        qputenv(server, "http://127.0.0.1:9");
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("screen", "home or login");
    cli.addOption({"seconds", "idle time measured", "s", "10"});
    cli.addOption({"settle", "time before the measurement", "s", "3"});
    cli.addOption({"width", "window width", "w", "1280"});
    cli.addOption({"height", "window height", "h", "800"});
    cli.addOption({"dark", "dark look"});
    cli.process(app);
    const QString screen = cli.positionalArguments().value(0, QStringLiteral("home"));
    zm::registerAppFonts();
    const bool dark = cli.isSet("dark");
    zm::ZmThemeMode::instance().set(dark ? zm::ZmThemeMode::Mode::Dark
                                         : zm::ZmThemeMode::Mode::Light);
    zm::ZmTheme::instance().apply(dark, false);
    if (screen == QLatin1String("home")) {
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Dilnoza Karimova");
        zm::Auth::save(session);
    }
    zm::ZelmoranApp frame(nullptr);
    frame.resize(cli.value("width").toInt(), cli.value("height").toInt());
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) return 1;
    // The event loop runs as in the program: it sleeps until something is due.
    auto rest = [](double seconds) {
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    };
    rest(cli.value("settle").toDouble());
    const double seconds = cli.value("seconds").toDouble();
    const double before = cpuSeconds();
    rest(seconds);
    const double used = cpuSeconds() - before;
    std::printf("%s: %.2f s CPU in %.0f s (%.1f %%)\n", qPrintable(screen), used, seconds,
                100 * used / seconds);
    return 0;
}
