/*
 * Checks the sync button alone and inside the whole app window. Its icon, tooltip and the text
 * told on a press follow the status kept by the sync service, and a press runs a sync against the
 * local server and reports in the snack bar. The service's state is static and outlives a test, so
 * the fixture resets it and removes the stores' files both before and after each one.
 */
#include "app/sync/sync_button.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>

#include <QTest>
#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/frame/home_menu.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_service.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "tests/support/local_servers.h"

#include "app/frame/zelmoran_app.h"
#include "app/ui/overlay_host.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using testserver::Fault;

// QIcon has no comparison of its own, so two icons are compared by their rendered pixels at one
// fixed size.
QImage pictureOf(const QIcon& icon) {
    return icon.pixmap(24, 24).toImage();
}

class SyncButtonTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        SyncService::resetForTesting();
        SyncService::isHome = [] { return true; };
        for (const QString& path :
             {BaseStore::_file(), TopicStore::_file(), TestStore::_file(), SyncService::filePath()})
            QFile::remove(path);
        AuthUser user;
        user.id = server->defaultUserId;
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
    }
    void TearDown() override {
        // A run still under way could write the files again after they are removed, so it is
        // waited out before the reset.
        ASSERT_TRUE(test::waitUntil([] { return !SyncService::busy(); }));
        SyncService::resetForTesting();
        for (const QString& path :
             {BaseStore::_file(), TopicStore::_file(), TestStore::_file(), SyncService::filePath()})
            QFile::remove(path);
        LocalServers::TearDown();
    }
};

// The icon, the tooltip and what a press tells follow the status.
TEST_F(SyncButtonTest, ShowsTheStatus) {
    struct Case {
        QString status;
        const char* icon;
        QString tooltip;
        QString pressed;
    };
    const QString hint = QStringLiteral("Qurilmalar orasida sinxronlash");
    // With no status the two texts differ: the tooltip tells what the button does, while a press
    // asks to sign in. In the other rows both repeat the status.
    const Case cases[] = {
        {QString(), "sync", hint, QStringLiteral("Sinxronlash uchun hisobga kiring")},
        {SyncService::syncedText(QTime(9, 5)), "sync", QStringLiteral("Sinxronlandi 09:05"),
         QStringLiteral("Sinxronlandi 09:05")},
        {SyncService::deferredText(), "sync", SyncService::deferredText(),
         SyncService::deferredText()},
        {SyncService::failedText(), "sync_problem", SyncService::failedText(),
         SyncService::failedText()},
    };
    SyncButton button;
    button.show();
    // One button serves all the cases, so each step also checks that it follows a change; the last
    // one has to swap the icon for sync_problem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        SyncService::instance().setStatus(c.status);
        EXPECT_EQ(SyncButton::iconName(c.status), QString::fromLatin1(c.icon));
        EXPECT_EQ(button.toolTip(), c.tooltip);
        EXPECT_EQ(SyncButton::pressedText(c.status), c.pressed);
        // The expected icon is drawn in the ink colour of the button's own theme, since another
        // colour would give other pixels.
        const QColor ink = QColor::fromRgba(ZmContext::zm(&button).ink);
        EXPECT_EQ(pictureOf(button.icon()),
                  pictureOf(zmIcon(QString::fromLatin1(c.icon), ink, 24)));
    }
}

TEST_F(SyncButtonTest, StandsFirstInTheHomeBarAndTellsTheRunsOutcome) {
    ZelmoranApp app(nullptr);
    app.resize(1280, 800);
    app.show();
    test::spin(std::chrono::milliseconds(20));
    auto snack = [&] { return app.overlays()->snackBarText(); };
    auto click = [&] { QTest::mouseClick(app.findChild<SyncButton*>(), Qt::LeftButton); };
    auto* home = app.findChild<HomeMenu*>();
    ASSERT_TRUE(home);
    auto* row = home->findChild<QWidget*>(QStringLiteral("home_bar"))->layout();
    auto* button = app.findChild<SyncButton*>(QStringLiteral("sync_btn"));
    ASSERT_TRUE(button);
    // The button must stand directly after the title, whereas the version only has to come
    // somewhere later in the row.
    EXPECT_EQ(row->indexOf(button),
              row->indexOf(home->findChild<QWidget*>(QStringLiteral("home_title"))) + 1);
    EXPECT_LT(row->indexOf(button),
              row->indexOf(home->findChild<QWidget*>(QStringLiteral("home_version"))));

    SyncService::Timing timing;
    // A fixed time of day makes the text predictable: 9:05 is shown as 09:05.
    timing.timeOfDay = [] { return QTime(9, 5); };
    SyncService::setTiming(timing);
    click();
    ASSERT_TRUE(test::waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Sinxronlandi 09:05"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Sinxronlandi 09:05"));

    // A press while another run is under way starts none; before any outcome
    // the snack bar asks to sign in.
    SyncService::resetForTesting();
    server->setFault("GET", "/api/sync", Fault{Fault::Kind::Answer, 0, {}, 100, 1});
    auto running = SyncService::run(false);
    // The first run must still be going at the click, otherwise the press would start a run of its
    // own and tell that run's outcome.
    ASSERT_TRUE(SyncService::busy());
    // The old message is emptied first, so that the wait below ends on the new one. The reset
    // above has also dropped the status, which is why the text asks to sign in although a session
    // is stored.
    app.overlays()->showSnackBar(QString());
    click();
    ASSERT_TRUE(test::waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Sinxronlash uchun hisobga kiring"));
}

}  // namespace
}  // namespace zm
