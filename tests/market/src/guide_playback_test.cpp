// Real playback through the video module (Qt Multimedia on GStreamer),
// offscreen: a three-second clip with picture and sound, made with ffmpeg,
// plays through from the cache file and from the stand-in; a server whose
// certificate no trusted authority signed gives "Video ochilmadi".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "app/utils/preferences.h"
#include "market/src/video_cache_io.h"
#include "market/src/video_screen.h"
#include "platform/plugins/plugin_entry_points.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using State = platform::VideoPlayer::State;

// Returns the clip's bytes, or an empty array when ffmpeg is not found or left no file that opens;
// SetUp() turns the empty array into a skip. The temporary folder goes when the function returns,
// so the clip is read into memory first.
QByteArray makeClip() {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) return {};
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess p;
    // Both inputs are generated by ffmpeg's lavfi, so no media file has to be kept with the tests.
    // The faststart flag puts the MP4 index ahead of the media data, so a player reading over HTTP
    // can begin before it has the end of the file.
    p.start(ffmpeg, {"-loglevel",  "error",
                     "-f",         "lavfi",
                     "-i",         "testsrc2=size=320x180:rate=25:duration=3",
                     "-f",         "lavfi",
                     "-i",         "sine=frequency=440:duration=3",
                     "-c:v",       "libx264",
                     "-pix_fmt",   "yuv420p",
                     "-c:a",       "aac",
                     "-shortest",  "-movflags",
                     "+faststart", out});
    p.waitForFinished(60000);
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class GuidePlayback : public test::LocalServers {
protected:
    // GTEST_SKIP() returns from here and the test body does not run, but TearDown() still does.
    // The two checks for the module and ffmpeg therefore come before the session, the player
    // factory and the stub are set up.
    void SetUp() override {
        test::LocalServers::SetUp();
        QLibrary module(platform::videoModulePath());
        if (!module.load())
            GTEST_SKIP() << "no video module: " << module.errorString().toStdString();
        clip = makeClip();
        if (clip.isEmpty()) GTEST_SKIP() << "no ffmpeg to make the clip";
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
        // Preferences and cache start empty. A clip left in the cache would make the test that
        // waits for a saved file pass without any saving.
        QFile::remove(Preferences::filePath());
        QDir(VideoCache::dir()).removeRecursively();
        stub = std::make_unique<testserver::MarketStub>(*server);
        stub->setClip(clip);
        platform::PluginRegistry::instance().setVideoPlayers(
            platform::makeVideoPlayerFactory(platform::videoModulePath()));
    }
    // Also runs after a skipped SetUp(), when stub is still null and reset() does nothing. The
    // stub was built on the server, so it goes before the base class takes its turn.
    void TearDown() override {
        platform::PluginRegistry::instance().setVideoPlayers(nullptr);
        stub.reset();
        QDir(VideoCache::dir()).removeRecursively();
        QFile::remove(Preferences::filePath());
        test::LocalServers::TearDown();
        test::writeTestLogin();
    }
    // A list with a single video. Its id is also the name of the cache file: "zm_boshlash" is
    // looked for as "zm_boshlash.mp4".
    static GuideVideoList one() {
        auto v = std::make_shared<GuideVideo>();
        v->id = QStringLiteral("zm_boshlash");
        v->title = QStringLiteral("Zelmoran bilan tanishuv");
        return {v};
    }
    // Plays the video to its end; the time label's last text.
    QString playThrough(test::ScreenFrame& f) {
        auto* page = new GuidePlayerPage(one(), 0, true, "uz");
        f.nav()->pushDetached(page);
        // An error ends the wait as well as completion does, so a failed playback is reported at
        // once and not after 20 seconds. The page may have no controller yet, hence the null check
        // before its state is read.
        const bool ended = test::waitUntil(
            [&] {
                return page->error() ||
                       (page->controller() && page->controller()->state() == State::Completed);
            },
            20s);
        // The first check fails on a timeout, the second on an error, with the page's own words in
        // the output.
        EXPECT_TRUE(ended);
        EXPECT_FALSE(page->error()) << page->error().value_or("").toStdString();
        return page->findChild<QLabel*>("video_time")->text();
    }

    QByteArray clip;
    std::unique_ptr<testserver::MarketStub> stub;
};

// The clip is put where the cache keeps it before the page exists. The file is closed first, so
// that all buffered bytes are on disk when the player opens it.
TEST_F(GuidePlayback, AClipPlaysThroughFromTheCacheFile) {
    QFile cached(QDir(VideoCache::dir()).filePath("zm_boshlash.mp4"));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(clip);
    cached.close();
    test::ScreenFrame f;
    EXPECT_TRUE(playThrough(f).endsWith("/ 00:03"));
}

TEST_F(GuidePlayback, AClipPlaysThroughFromTheServerAndIsSaved) {
    test::ScreenFrame f;
    EXPECT_TRUE(playThrough(f).endsWith("/ 00:03"));
    // SetUp() emptied the cache, so a path found now comes from this playback. It is waited for,
    // because the end of playback alone does not show that the saving has finished.
    EXPECT_TRUE(test::waitUntil([] { return VideoCache::path("zm_boshlash").has_value(); }));
}

TEST_F(GuidePlayback, AServerOfAnUnknownAuthorityGivesNoVideo) {
    QFile certFile(test::testData("tls/server.pem"));
    QFile keyFile(test::testData("tls/server.key"));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    // Declared before the frame, the server and its stub are destroyed after it, so the page does
    // not outlive what it talks to.
    testserver::TestServer tls;
    ASSERT_TRUE(tls.listenTls(QSslCertificate(&certFile, QSsl::Pem),
                              QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem)));
    testserver::MarketStub tlsMarket(tls);
    // The same clip as in the tests that succeed, which leaves the connection as the difference.
    tlsMarket.setClip(clip);
    net::setSettingOverride("ZM_LOGIN_URL", tls.baseUrl());
    test::ScreenFrame f;
    auto* page = new GuidePlayerPage(one(), 0, true, "uz");
    f.nav()->pushDetached(page);
    // Only an error ends this wait; a playback that completes would let the 20 seconds run out and
    // fail the test.
    EXPECT_TRUE(test::waitUntil([&] { return page->error().has_value(); }, 20s));
    EXPECT_EQ(page->error(), "Video ochilmadi");
}

}  // namespace
}  // namespace zm
