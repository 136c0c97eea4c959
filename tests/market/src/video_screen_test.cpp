// The guide-video list and player against the market's stand-in, with a
// fake video player.
#include "market/src/video_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "app/shell/navigator.h"
#include "app/ui/zm_card.h"
#include "app/utils/preferences.h"
#include "market/src/card_column.h"
#include "market/src/market_texts.h"
#include "market/src/video_cache_io.h"
#include "tests/support/fake_video_player.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using State = platform::VideoPlayer::State;

class GuideScreens : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        // The token comes from this test's own server, so the session can only be made after the
        // base SetUp.
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
        QFile::remove(Preferences::filePath());
        QDir(VideoCache::dir()).removeRecursively();
        stub = std::make_unique<testserver::MarketStub>(*server);
        GuideApi::setTimingForTesting({1000ms, 1000ms, 1000ms});
    }
    void TearDown() override {
        GuideApi::setTimingForTesting({});
        stub.reset();
        QDir(VideoCache::dir()).removeRecursively();
        QFile::remove(Preferences::filePath());
        test::LocalServers::TearDown();
        // The session saved in SetUp belongs to a server that is now gone, so a test login is
        // written again as the last step.
        test::writeTestLogin();
    }
    void offline() {
        net::setSettingOverride("ZM_LOGIN_URL",
                                QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    }
    // Undoes offline() in the middle of a test by putting the local server's address into the same
    // setting.
    void online() { net::setSettingOverride("ZM_LOGIN_URL", server->baseUrl()); }
    static void cache(const QString& id) {
        QFile f(QDir(VideoCache::dir()).filePath(id + QStringLiteral(".mp4")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // There must be some bytes, because an empty file does not count as cached.
        f.write("not empty");
    }
    GuideVideosScreen* openList(test::ScreenFrame& f, const QString& app = "zm") {
        auto* s = new GuideVideosScreen(app, "Zelmoran tuzish", "uz");
        f.nav()->pushDetached(s);
        // A timeout is recorded but does not stop the helper, so the screen is returned either
        // way.
        EXPECT_TRUE(test::waitUntil([&] { return !s->loading() && s->isVisible(); }));
        test::spin(20ms);
        return s;
    }
    // Waits only until the page is visible. The player may still be opening then, so tests that
    // use it wait for controller() themselves. Being online is passed in and not worked out from
    // the address.
    GuidePlayerPage* openPlayer(test::ScreenFrame& f, GuideVideoList videos, int index,
                                bool isOnline = true) {
        auto* p = new GuidePlayerPage(std::move(videos), index, isOnline, "uz");
        f.nav()->pushDetached(p);
        EXPECT_TRUE(test::waitUntil([&] { return p->isVisible(); }));
        return p;
    }
    // The entries are shared pointers, so a like or a new count set by the page shows in the list
    // the test kept.
    static GuideVideoList videos(int n, const QString& description = {}) {
        GuideVideoList list;
        for (int i = 0; i < n; ++i) {
            auto v = std::make_shared<GuideVideo>();
            v->id = QStringLiteral("zm_v%1").arg(i);
            v->app = "zm";
            v->title = QStringLiteral("Video %1").arg(i);
            v->description = description;
            list.append(v);
        }
        return list;
    }

    std::unique_ptr<testserver::MarketStub> stub;
    test::InstalledVideoPlayers players;
};

TEST_F(GuideScreens, OfflineTheCachedVideoOpensAndTheOtherIsDimmed) {
    // Keeps the first two videos, one to be cached and one not.
    stub->videos().erase(stub->videos().begin() + 2, stub->videos().end());
    {
        // This first visit is there for its side effect: without the stored list the offline visit
        // below would have nothing to show.
        test::ScreenFrame f;
        GuideVideosScreen* s = openList(f);  // stores the list
        EXPECT_TRUE(s->online());
        EXPECT_EQ(s->videos().size(), 2);
    }
    cache("zm_boshlash");
    offline();
    test::ScreenFrame f;
    GuideVideosScreen* s = openList(f);
    EXPECT_FALSE(s->online());
    EXPECT_TRUE(s->findChild<QLabel*>("video_offline")->isVisibleTo(s));
    auto* cached = s->findChild<ZmCard*>("video_card_zm_boshlash");
    auto* other = s->findChild<ZmCard*>("video_card_zm_reaksiya");
    ASSERT_TRUE(cached && other);
    EXPECT_TRUE(cached->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    // The effect sits on the card's child. No effect, or one that is switched off, counts as full
    // opacity.
    auto opacity = [](ZmCard* card) {
        auto* e = qobject_cast<QGraphicsOpacityEffect*>(card->child()->graphicsEffect());
        return e && e->isEnabled() ? e->opacity() : 1.0;
    };
    EXPECT_DOUBLE_EQ(opacity(cached), 1.0);
    EXPECT_DOUBLE_EQ(opacity(other), 0.45);
    QTest::mouseClick(other, Qt::LeftButton);
    test::spin(20ms);
    EXPECT_EQ(f.nav()->current(), s) << "the dimmed card does not open";
    EXPECT_EQ(s->saved(), (QSet<QString>{"zm_boshlash"}));
    // The cached one plays from its file.
    s->open(0);
    ASSERT_TRUE(test::waitUntil([&] { return players->last(); }));
    EXPECT_TRUE(players->sources.last().startsWith("file:"));
}

TEST_F(GuideScreens, WithoutAStoredListRetryBringsTheGridBack) {
    offline();
    test::ScreenFrame f;
    GuideVideosScreen* s = openList(f);
    auto* retry = s->findChild<QPushButton*>("video_retry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisibleTo(s));
    EXPECT_EQ(retry->text(), "Qayta urinish");
    EXPECT_EQ(s->findChild<QLabel*>("video_empty")->text(),
              QString::fromUtf8("Internet yo'q — saqlangan videolar ko'rsatilmoqda"));
    online();
    QTest::mouseClick(retry, Qt::LeftButton);
    // The screen was not loading before the click either, so the test for online() keeps the wait
    // from ending too early.
    ASSERT_TRUE(test::waitUntil([&] { return !s->loading() && s->online(); }));
    EXPECT_EQ(s->videos().size(), 3);
    EXPECT_FALSE(s->findChild<QLabel*>("video_offline")->isVisibleTo(s));
    EXPECT_TRUE(s->findChild<ZmCard*>("video_card_zm_test")->isVisibleTo(s));
}

// The width decides both the number of columns and the card size. At 520 two cards of 238 take 476
// and leave 44 for the space around and between them; at 400 a single card of 372 leaves 28.
TEST_F(GuideScreens, TheGridFlowsByItsWidth) {
    for (const auto& [width, columns, card] :
         std::vector<std::tuple<int, int, int>>{{520, 2, 238}, {1100, 4, 251}, {400, 1, 372}}) {
        CardColumn grid(&guideFlow, 20);
        QList<QWidget*> cards;
        for (int i = 0; i < 5; ++i) cards.append(new QWidget);
        grid.setCards(cards);
        grid.resize(width, 2000);
        // The grid is never shown, and Qt holds back the resize event of a hidden widget, so the
        // layout is asked for directly.
        grid.relayout();
        EXPECT_EQ(grid.flowNow().columns, columns) << width;
        EXPECT_EQ(cards[0]->width(), card) << width;
        // The second card stands to the right of the first only when there is more than one
        // column.
        EXPECT_EQ(cards[1]->x() > cards[0]->x(), columns > 1) << width;
    }
}

TEST_F(GuideScreens, TheControlBarFollowsThePlayer) {
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, videos(1), 0);
    ASSERT_TRUE(test::waitUntil([&] { return p->controller(); }));
    auto* fake = players->last();
    EXPECT_EQ(fake->speed, 1.0);
    EXPECT_EQ(fake->volume, 1.0);
    EXPECT_EQ(fake->state(), State::Playing);
    EXPECT_FALSE(p->findChild<QToolButton*>("video_prev")->isEnabled());
    EXPECT_FALSE(p->findChild<QToolButton*>("video_next")->isEnabled());
    // The duration is set before the move because moving is what makes the page read both. 65000
    // ms is 01:05, and 3725000 ms is 3600 + 120 + 5 seconds, shown as 1:02:05; the hour appears
    // only where there is one.
    fake->duration = 3725000;
    fake->moveTo(65000);
    EXPECT_EQ(p->findChild<QLabel*>("video_time")->text(), "01:05 / 1:02:05");
    auto* speed = p->findChild<QToolButton*>("video_speed");
    EXPECT_EQ(speed->text(), "1x");
    p->setSpeed(2.0);
    EXPECT_EQ(speed->text(), "2.0x");
    EXPECT_EQ(fake->speed, 2.0);
    p->setSpeed(0.75);
    EXPECT_EQ(speed->text(), "0.75x");
    // Muting at 0.3 and back; after the slider went to 0, back to the volume
    // of the last muting.
    p->setVolume(0.3);
    QTest::mouseClick(p->findChild<QToolButton*>("video_mute"), Qt::LeftButton);
    EXPECT_EQ(p->volume(), 0.0);
    EXPECT_EQ(fake->volume, 0.0);
    QTest::mouseClick(p->findChild<QToolButton*>("video_mute"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(p->volume(), 0.3);
    // Setting the volume to 0 is not a muting, so the remembered value stays 0.3 and the toggle,
    // finding silence, brings it back.
    p->setVolume(0);
    p->toggleMute();
    EXPECT_DOUBLE_EQ(p->volume(), 0.3);
    // Play at the end starts again.
    fake->position = fake->duration;
    fake->setState(State::Completed);
    QTest::mouseClick(p->findChild<QToolButton*>("video_play"), Qt::LeftButton);
    EXPECT_EQ(fake->seeks.last(), 0);
    EXPECT_EQ(fake->state(), State::Playing);
}

// Nothing has been remembered by a muting yet, so the toggle falls back to full volume and not to
// the 0 set just before.
TEST_F(GuideScreens, ANeverMutedPlayerUnmutesToFull) {
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, videos(2), 0);
    ASSERT_TRUE(test::waitUntil([&] { return p->controller(); }));
    p->setVolume(0);
    p->toggleMute();
    EXPECT_EQ(p->volume(), 1.0);
    EXPECT_FALSE(p->findChild<QToolButton*>("video_prev")->isEnabled());
    EXPECT_TRUE(p->findChild<QToolButton*>("video_next")->isEnabled());
}

TEST_F(GuideScreens, AViewIsReportedAtFiveSecondsWithTheServersCounts) {
    // The list comes from the server, so the ids exist there and the view can be counted.
    GuideVideoList list = QCoro::waitFor(GuideApi::list("zm")).first;
    ASSERT_FALSE(list.isEmpty());
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, list, 0);
    ASSERT_TRUE(test::waitUntil([&] { return p->controller(); }));
    const qint64 before = list[0]->views;
    players->last()->moveTo(4000);
    // Leaves time for a report sent too early to arrive; checked at once, the count would be 0 in
    // any case.
    test::spin(100ms);
    EXPECT_FALSE(p->viewSent());
    EXPECT_EQ(server->count("POST", "/market/video/" + list[0]->id + "/view"), 0);
    players->last()->moveTo(5000);
    // Set as soon as the position reaches exactly 5000 ms, before the server answers, so later
    // ticks cannot report the same view twice.
    EXPECT_TRUE(p->viewSent());
    // The answer's counts are written into the shared video, which is how the test sees them here.
    ASSERT_TRUE(test::waitUntil([&] { return list[0]->views == before + 1; }));
    EXPECT_EQ(p->findChild<QLabel*>("video_views")->text(), groupDigits(before + 1) + " ko'rish");
    players->last()->moveTo(9000);
    test::spin(100ms);
    EXPECT_EQ(server->count("POST", "/market/video/" + list[0]->id + "/view"), 1);
}

TEST_F(GuideScreens, LikesShowAtOnceAndStayWhenTheReportCannotGo) {
    test::ScreenFrame f;
    GuideVideoList list = videos(1);
    GuidePlayerPage* p = openPlayer(f, list, 0);
    auto* like = p->findChild<QPushButton*>("video_like");
    EXPECT_EQ(like->text(), "0");
    offline();
    // The task runs up to its first wait when it is called, so label and flag have changed before
    // the request is finished.
    auto liking = p->toggleLike();
    EXPECT_EQ(like->text(), "1");
    EXPECT_TRUE(list[0]->liked);
    QCoro::waitFor(std::move(liking));
    // The failed report does not undo the like: it waits in the queue instead, as the pending key
    // shows at the end.
    EXPECT_EQ(like->text(), "1");
    QCoro::waitFor(p->toggleLike());
    EXPECT_EQ(like->text(), "0");
    EXPECT_FALSE(list[0]->liked);
    EXPECT_TRUE(Preferences().contains(GuideApi::kPendingKey));
}

TEST_F(GuideScreens, TheMoreLinkFollowsTheDescription) {
    // The link appears above 120 characters or above three lines. 121 letters pass the first
    // limit; 40 + 1 + 40 + 1 + 38 is exactly 120 in three lines and passes neither; four short
    // lines pass the second.
    const struct {
        QString text;
        bool link;
    } cases[] = {{QString(121, 'a'), true},
                 {QString(40, 'a') + "\n" + QString(40, 'b') + "\n" + QString(38, 'c'), false},
                 {"a\nb\nc\nd", true},
                 {"", false}};
    test::ScreenFrame f;
    for (const auto& c : cases) {
        GuidePlayerPage* p = openPlayer(f, videos(1, c.text), 0);
        auto* more = p->findChild<QPushButton*>("video_more");
        EXPECT_EQ(more->isVisibleTo(p), c.link) << c.text.toStdString();
        if (c.link) {
            EXPECT_EQ(more->text(), "Ko'proq");
            QTest::mouseClick(more, Qt::LeftButton);
            EXPECT_EQ(more->text(), "Kamroq");
            EXPECT_TRUE(p->expanded());
        }
        f.nav()->pop();
        test::spin(10ms);
    }
}

TEST_F(GuideScreens, APlayerLeftBehindWhileOpeningIsDeletedAndNeverShown) {
    // Keeps each player in its opening state until finishOpening() is called, so the page can be
    // moved on before the first one is ready.
    players->openAtOnce = false;
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, videos(3), 0);
    ASSERT_TRUE(test::waitUntil([&] { return players->made.size() == 1; }));
    // A QPointer turns null when its object is deleted, which lets the test see the player go
    // without touching freed memory.
    QPointer<test::FakeVideoPlayer> first = players->made[0];
    QTest::mouseClick(p->findChild<QToolButton*>("video_next"), Qt::LeftButton);
    EXPECT_EQ(p->index(), 1);
    ASSERT_EQ(players->made.size(), 2);
    EXPECT_TRUE(test::waitUntil([&] { return !first; })) << "the first player goes";
    // The second player exists but has not opened yet, and until it has the page offers no
    // controller.
    EXPECT_FALSE(p->controller());
    players->made[1]->finishOpening(true);
    EXPECT_EQ(p->controller(), players->made[1].data());
    // A player that fails to open shows the message in the video's place.
    QTest::mouseClick(p->findChild<QToolButton*>("video_next"), Qt::LeftButton);
    ASSERT_EQ(players->made.size(), 3);
    players->made[2]->finishOpening(false);
    EXPECT_EQ(p->error(), "Video ochilmadi");
    EXPECT_TRUE(p->findChild<QLabel*>("video_error")->isVisibleTo(p));
    EXPECT_FALSE(p->controller());
}

// The page is told it is offline and finds no file, so it sets its message without making a player
// at all.
TEST_F(GuideScreens, NotCachedAndOfflineAsksForTheNetwork) {
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, videos(1), 0, false);
    EXPECT_EQ(p->error(), "Bu videoni ochish uchun internet kerak (hali saqlanmagan)");
    EXPECT_TRUE(players->made.isEmpty());
}

// Position updates come many times a second, so each must change existing widgets; one object made
// per tick would pile up for as long as a video plays.
TEST_F(GuideScreens, ManyTicksMakeNoWidget) {
    test::ScreenFrame f;
    GuidePlayerPage* p = openPlayer(f, videos(2, "Tavsif"), 0);
    ASSERT_TRUE(test::waitUntil([&] { return p->controller(); }));
    // Lets the page finish its own set-up first, or objects made late would be blamed on the
    // ticks.
    test::spin(50ms);
    const qsizetype widgets = f.app.findChildren<QWidget*>().size();
    const qsizetype objects = f.app.findChildren<QObject*>().size();
    // The positions run from 0 to 9900 ms and cross the 5000 ms mark, so the start of a view
    // report is covered as well.
    for (int i = 0; i < 100; ++i) players->last()->moveTo(100 * i);
    EXPECT_EQ(f.app.findChildren<QWidget*>().size(), widgets);
    EXPECT_EQ(f.app.findChildren<QObject*>().size(), objects);
    // Shows that the ticks really reached the page; if they had been ignored, the counts above
    // would match for the wrong reason.
    EXPECT_EQ(p->findChild<QSlider*>("video_seek")->value(), 9900);
}

}  // namespace
}  // namespace zm
