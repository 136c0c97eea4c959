// The window's minimum size: at it, the controls of the settings, the
// selection and the platform screens (both modes, the delete dialog, the
// import from the own base) show whole.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/base/generate_screen.h"
#include "app/frame/settings_screen.h"
#include "app/platform/screens/import_screen.h"
#include "app/platform/screens/platform_delete_dialog.h"
#include "app/platform/screens/platform_screen.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

TEST(MinimumWindow, EveryControlFitsAtTheSmallestWindow) {
    test::ScreenFrame f(kMinimumWindowSize);
    EXPECT_EQ(f.app.minimumSize(), kMinimumWindowSize);
    BaseStore::_write(test::sampleBase(6, 40));

    auto* settings = new SettingsScreen;
    f.nav()->pushDetached(settings);
    test::spin(std::chrono::milliseconds(50));
    for (const char* key : {"theme_system", "theme_light", "theme_dark"}) {
        auto* segment = f.find<QPushButton>(key);
        ASSERT_TRUE(segment);
        EXPECT_GE(segment->width(), segment->minimumSizeHint().width()) << key;
        EXPECT_GE(segment->height(), 40) << key;
        // Inside the window, not cut at its right edge.
        EXPECT_LE(segment->mapTo(&f.app, QPoint(segment->width(), 0)).x(), f.app.width()) << key;
    }
    f.nav()->pop();

    f.nav()->pushDetached(new GenerateScreen);
    test::spin(std::chrono::milliseconds(50));
    auto* search = f.find<QLineEdit>("generate_search");
    auto* generate = f.find<QPushButton>("generate_btn");
    ASSERT_TRUE(search && generate);
    const int hint = search->fontMetrics().horizontalAdvance(search->placeholderText());
    // The hint fits between the search icon and the right padding.
    EXPECT_GE(search->width() - search->textMargins().left() - search->textMargins().right() - 56,
              hint);
    EXPECT_GE(generate->width(), generate->sizeHint().width());
    EXPECT_LE(generate->mapTo(&f.app, QPoint(generate->width(), 0)).x(), f.app.width());
}

// Inside the window, not cut at its right or bottom edge, and as wide as it asks.
void expectWhole(const test::ScreenFrame& f, const char* key) {
    QWidget* w = nullptr;
    for (auto* candidate : f.app.findChildren<QWidget*>(key))
        if (candidate->isVisible()) w = candidate;
    ASSERT_TRUE(w) << key;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << key;
    const QPoint end = w->mapTo(&f.app, QPoint(w->width(), w->height()));
    EXPECT_LE(end.x(), f.app.width()) << key;
    EXPECT_LE(end.y(), f.app.height()) << key;
}

using PlatformMinimumWindow = test::LocalServers;

TEST_F(PlatformMinimumWindow, ThePlatformScreensFitInEveryMode) {
    // Signed in, so that the frame shows the screens.
    Auth::save(std::make_shared<const AuthSession>(
        AuthSession{server->issueToken(server->defaultUserId), AuthUser{}}));
    const qint64 me = server->addTeacher("Men", PlatformApi::loadProfile().token);
    server->addSet(me, "Oksidlar", nlohmann::ordered_json::array());
    BaseStore::_write(test::sampleBase(3, 10));
    test::ScreenFrame f(kMinimumWindowSize);
    for (bool importMode : {false, true}) {
        SCOPED_TRACE(importMode ? "import mode" : "generate mode");
        auto* screen = new PlatformScreen(importMode);
        f.nav()->pushDetached(screen);
        ASSERT_TRUE(test::waitUntil([&] { return screen->teachers().has_value(); }));
        test::spin(std::chrono::milliseconds(30));
        for (const char* key : {"platform_search", "platform_refresh", "platform_main",
                                "platform_tab_0", "platform_tab_1", "platform_tab_2"})
            expectWhole(f, key);
        if (!importMode) {
            expectWhole(f, "platform_delete");
            f.click("platform_delete");
            ASSERT_TRUE(f.waitFor("delete_run"));
            ASSERT_TRUE(test::waitUntil([&] {
                auto* d = f.find<PlatformDeleteDialog>("platform_delete_dialog");
                return d && d->entries();
            }));
            test::spin(std::chrono::milliseconds(30));
            for (const char* key : {"delete_run", "delete_close", "delete_list"})
                expectWhole(f, key);
            f.click("delete_close");
            ASSERT_TRUE(test::waitUntil(
                [&] { return !f.find<PlatformDeleteDialog>("platform_delete_dialog"); }));
        }
        f.nav()->pop();
    }
    f.nav()->pushDetached(new ImportScreen);
    test::spin(std::chrono::milliseconds(30));
    for (const char* key :
         {"import_done", "import_item_filter", "import_mark_all_icon", "import_folder_filter"})
        expectWhole(f, key);
}

}  // namespace
}  // namespace zm
