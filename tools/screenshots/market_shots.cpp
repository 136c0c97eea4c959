/*
 * Builds the market and guide-video screens, or a market button for the home bar, against an HTTP
 * stub listening in this same process. Both paths that make a widget call startStandIn first,
 * which fills the shared server and stub pointers, and then set ZM_LOGIN_URL before the widget is
 * constructed. The caller shows the returned screen and hands it to afterMarketShown with the same
 * name and stage, which waits for loading and moves on to the state to photograph. The waits use
 * QTest helpers that keep the event loop turning, because the stub answers on this very thread.
 */
#include "tools/screenshots/market_shots.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/frame/home_menu.h"
#include "app/utils/preferences.h"
#include "app/utils/user_error.h"
#include "market/src/catalog.h"
#include "market/src/market_button.h"
#include "market/src/market_os.h"
#include "market/src/market_screen.h"
#include "market/src/new_badge.h"
#include "market/src/video_cache_io.h"
#include "market/src/video_screen.h"
#include "platform/plugins.h"
#include "platform/plugins/plugin_entry_points.h"
#include "tools/test_server/market_stub.h"
#include "tools/test_server/test_server.h"

namespace zm::shots {

namespace {

// Left to the end of the process: the tool ends without tearing them down.
testserver::TestServer* server = nullptr;
// Built on *server, so it comes second; it stays null when listening fails, and only code behind a
// true startStandIn may use it.
testserver::MarketStub* stub = nullptr;

// An installer that stops at a stage, or fails with the digest's message.
class StagedOs : public MarketOs {
public:
    explicit StagedOs(bool fail) : fail_(fail) {}
    // An empty map keeps the picture independent of what is installed on the machine taking it.
    QCoro::Task<QMap<QString, InstalledApp>> installed() override { co_return {}; }
    QCoro::Task<bool> schemeRegistered(QString) override { co_return false; }
    QCoro::Task<void> launch(InstalledApp) override { co_return; }
    // Progress is reported before the branch, so both stages have a started download. A failing
    // install then throws out of the coroutine; otherwise it sleeps for an hour, far beyond the
    // few seconds afterMarketShown waits, and the screen stays mid-install.
    QCoro::Task<InstalledApp> install(MarketApp, MarketTarget, Progress progress) override {
        progress(0.46, QStringLiteral("download"));
        if (fail_) throw UserError(QStringLiteral("Nazorat raqami mos kelmadi: fayl buzilgan"));
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return {};
    }

private:
    bool fail_;
};

// A three-second clip with picture and sound, when ffmpeg is there.
QByteArray makeClip() {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) return {};
    // The folder is deleted when this function returns, so the clip is handed back as bytes and
    // not as a path.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess p;
    p.start(ffmpeg, {"-loglevel",  "error",
                     "-f",         "lavfi",
                     "-i",         "testsrc2=size=1280x720:rate=25:duration=3",
                     "-f",         "lavfi",
                     "-i",         "sine=frequency=440:duration=3",
                     "-c:v",       "libx264",
                     "-pix_fmt",   "yuv420p",
                     "-c:a",       "aac",
                     "-shortest",  "-movflags",
                     "+faststart", out});
    p.waitForFinished(60000);
    QFile f(out);
    // Empty bytes stand for "no clip", the same answer as when ffmpeg is not found.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

bool isMarketShot(const QString& name) {
    return name == QLatin1String("market") || name == QLatin1String("market_app") ||
           name == QLatin1String("guide_videos") || name == QLatin1String("guide_player");
}

// A stand-in of the market, seen by nobody yet: the catalog's extra rows
// are new and the videos unseen.
bool startStandIn() {
    server = new testserver::TestServer;
    if (!server->listen()) return false;
    stub = new testserver::MarketStub(*server);
    qputenv("ZM_ALLOW_LOCAL_HTTP", "1");
    Preferences prefs;
    // Both seen marks are cleared before any widget is made, so that nothing counts as already
    // looked at.
    prefs.remove(QString::fromLatin1(MarketNew::kSeenKey));
    prefs.remove(QString::fromLatin1(GuideApi::kSeenKey));
    return true;
}

void addMarketButton(HomeMenu* home) {
    if (!startStandIn()) return;
    qputenv("ZM_LOGIN_URL", server->baseUrl().toUtf8());
    auto* button = new OrbanelMarketButton(QStringLiteral("zm"), QStringLiteral("uz"), false, 38,
                                           MarketCatalog::catalogUrl());
    home->addBarControl(button);
    // The count arrives asynchronously; the wait ends once it is above zero or after five seconds,
    // and a timeout is not treated as an error.
    auto counting = button->_refreshNew();
    (void)QTest::qWaitFor([&] { return button->count() > 0; }, 5000);
}

QWidget* marketShotScreen(const QString& name, const QString& stage) {
    if (!startStandIn()) return nullptr;
    if (stage == QLatin1String("offline"))
        qputenv("ZM_LOGIN_URL", "http://127.0.0.1:9");
    else
        qputenv("ZM_LOGIN_URL", server->baseUrl().toUtf8());
    // The replacement has to be in place before the screen is constructed below; other stages keep
    // the default instance.
    if (stage == QLatin1String("installing") || stage == QLatin1String("failed"))
        MarketOs::setInstance(std::make_shared<StagedOs>(stage == QLatin1String("failed")));
    if (name == QLatin1String("guide_player")) {
        // The first video plays from the cache: a stand-in in this process
        // cannot serve a player that waits for it on this thread.
        const QByteArray clip = makeClip();
        stub->setClip(clip);
        QFile cached(QDir(VideoCache::dir()).filePath(QStringLiteral("zm_boshlash.mp4")));
        if (!clip.isEmpty() && cached.open(QIODevice::WriteOnly)) cached.write(clip);
        platform::PluginRegistrar registrar(platform::kVideoPlayerPluginName);
        platform::VideoPlayerRegisterWithRegistrar(&registrar);
    }
    // The prefix covers both guide names. The player is reached later from this list, just as
    // market_app is reached from the market screen.
    if (name.startsWith(QLatin1String("guide")))
        return new GuideVideosScreen(QStringLiteral("zm"), QStringLiteral("Zelmoran tuzish"),
                                     QStringLiteral("uz"));
    return new OrbanelMarketScreen(QStringLiteral("zm"), QStringLiteral("uz"),
                                   MarketCatalog::catalogUrl(), false);
}

void afterMarketShown(QWidget* screen, const QString& name, const QString& stage) {
    if (auto* market = qobject_cast<OrbanelMarketScreen*>(screen)) {
        (void)QTest::qWaitFor([&] { return !market->loading(); }, 5000);
        const bool busy = stage == QLatin1String("installing") || stage == QLatin1String("failed");
        for (const MarketApp& app : market->apps()) {
            if (app.id != QLatin1String("demo")) continue;
            // The install starts before the page is opened, so the page of "demo" appears with the
            // operation already under way.
            if (busy) market->run(app);
            if (name == QLatin1String("market_app")) market->openPage(app);
        }
        // Gives the started install and the page change time to be drawn.
        QTest::qWait(600);
    }
    if (auto* list = qobject_cast<GuideVideosScreen*>(screen)) {
        (void)QTest::qWaitFor([&] { return !list->loading(); }, 5000);
        if (name == QLatin1String("guide_player")) {
            list->open(0);
            // The clip plays for a second and a half.
            QTest::qWait(1500);
        }
        QTest::qWait(400);
    }
}

}  // namespace zm::shots
