// The window's minimum size: at it, the controls of the settings, the
// selection and the platform screens (both modes, the delete dialog, the
// import from the own base) show whole.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/account/auth.h"
#include "app/account/auth_gate.h"
#include "app/base/base_store.h"
#include "app/base/generate_screen.h"
#include "app/frame/settings_screen.h"
#include "app/platform_screens/import_screen.h"
#include "app/platform_screens/platform_delete_dialog.h"
#include "app/platform_screens/platform_screen.h"
#include "app/ui/app_dialog.h"
#include "app/update/update_bar.h"
#include "app/update/update_check_dialog.h"
#include "app/update/update_manager.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

TEST(MinimumWindow, EveryControlFitsAtTheSmallestWindow) {
    test::ScreenFrame f(kMinimumWindowSize);
    EXPECT_EQ(f.app.minimumSize(), kMinimumWindowSize);
    // Written before any screen is built, so that they open with a filled base.
    BaseStore::_write(test::sampleBase(6, 40));

    auto* settings = new SettingsScreen;
    f.nav()->pushDetached(settings);
    // Lets the push and the first layout finish; before that the widths are not yet those of the
    // small window.
    test::spin(std::chrono::milliseconds(50));
    for (const char* key : {"theme_system", "theme_light", "theme_dark"}) {
        auto* segment = f.find<QPushButton>(key);
        ASSERT_TRUE(segment);
        // Below its minimum size hint a button has no room for its whole label, so this stands for
        // a text that is not cut.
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
    // The hint is measured in the field's own font, so the check follows the font of the platform
    // it runs on.
    const int hint = search->fontMetrics().horizontalAdvance(search->placeholderText());
    // The hint fits between the search icon and the right padding.
    EXPECT_GE(search->width() - search->textMargins().left() - search->textMargins().right() - 56,
              hint);
    // Asks for the full size hint and not just the minimum one, stricter than the check on the
    // theme segments above.
    EXPECT_GE(generate->width(), generate->sizeHint().width());
    EXPECT_LE(generate->mapTo(&f.app, QPoint(generate->width(), 0)).x(), f.app.width());
}

// Inside the window, not cut at its right or bottom edge, and as wide as it asks.
void expectWhole(const test::ScreenFrame& f, const char* key) {
    QWidget* w = nullptr;
    // Several widgets may carry the same name, for example on a covered screen, so a visible one
    // is looked for; with none visible the pointer stays null and the assertion names the key.
    for (auto* candidate : f.app.findChildren<QWidget*>(key))
        if (candidate->isVisible()) w = candidate;
    ASSERT_TRUE(w) << key;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << key;
    // The point just past the widget's bottom right corner, in the window's coordinates. A widget
    // that ends exactly at the edge gives a value equal to the window's size and passes.
    const QPoint end = w->mapTo(&f.app, QPoint(w->width(), w->height()));
    EXPECT_LE(end.x(), f.app.width()) << key;
    EXPECT_LE(end.y(), f.app.height()) << key;
}

using PlatformMinimumWindow = test::LocalServers;

TEST_F(PlatformMinimumWindow, ThePlatformScreensFitInEveryMode) {
    // Signed in, so that the frame shows the screens.
    Auth::save(std::make_shared<const AuthSession>(
        AuthSession{server->issueToken(server->defaultUserId), AuthUser{}}));
    // The teacher is registered with the token of the local profile and given a set before any
    // screen asks the server.
    const qint64 me = server->addTeacher("Men", PlatformApi::loadProfile().token);
    server->addSet(me, "Oksidlar", nlohmann::ordered_json::array());
    BaseStore::_write(test::sampleBase(3, 10));
    test::ScreenFrame f(kMinimumWindowSize);
    for (bool importMode : {false, true}) {
        SCOPED_TRACE(importMode ? "import mode" : "generate mode");
        auto* screen = new PlatformScreen(importMode);
        f.nav()->pushDetached(screen);
        // The list arrives from the local server some time after the push; measured earlier, the
        // controls would be those of a screen still loading.
        ASSERT_TRUE(test::waitUntil([&] { return screen->teachers().has_value(); }));
        test::spin(std::chrono::milliseconds(30));
        for (const char* key : {"platform_search", "platform_refresh", "platform_main",
                                "platform_tab_0", "platform_tab_1", "platform_tab_2"})
            expectWhole(f, key);
        // The delete button and its dialog are checked in the generate mode only.
        if (!importMode) {
            expectWhole(f, "platform_delete");
            f.click("platform_delete");
            ASSERT_TRUE(f.waitFor("delete_run"));
            // The dialog is looked up afresh on every try and its entries are empty until they
            // have loaded, so both have to be there before the list is measured.
            ASSERT_TRUE(test::waitUntil([&] {
                auto* d = f.find<PlatformDeleteDialog>("platform_delete_dialog");
                return d && d->entries();
            }));
            test::spin(std::chrono::milliseconds(30));
            for (const char* key : {"delete_run", "delete_close", "delete_list"})
                expectWhole(f, key);
            f.click("delete_close");
            // The dialog has to be gone before the pop and the next mode, or it would still lie
            // over the screen.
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

// The update band in each of its states and the check dialog in each of its
// own, above the home screen of the smallest window.
TEST(MinimumWindow, TheUpdateBandAndCheckDialogFitInEveryState) {
    // The update manager is one object for the whole program, so it is reset before the bands and
    // again after them; a band left over would take height in later tests.
    test::ScreenFrame f(kMinimumWindowSize);
    UpdateManager& m = UpdateManager::instance();
    m.resetForTesting();
    // One state of the band: set brings the manager into it, and keys names the controls that must
    // then show whole.
    struct Band {
        const char* name;
        std::function<void()> set;
        std::vector<const char*> keys;
    } bands[] = {
        {"downloading",
         [&] {
             m.startDownloading(QStringLiteral("1.80.0"));
             // 1572864 bytes is 1.5 × 1048576, so the band has a fractional amount done out of a
             // two-digit total to fit into its text.
             m.reportProgress(1572864, 94 * 1048576);
         },
         {"update_bar_text", "update_bar_background", "update_bar_progress"}},
        {"ready",
         [&] { m.setReady(QStringLiteral("1.80.0"), {}); },
         {"update_bar_text", "update_later", "update_now"}},
    };
    // There is no reset between the two states, so the ready band is reached from the downloading
    // one.
    for (const Band& band : bands) {
        SCOPED_TRACE(band.name);
        band.set();
        test::spin(std::chrono::milliseconds(40));
        EXPECT_GT(f.app.updateBar()->bar()->height(), 0);
        for (const char* key : band.keys) expectWhole(f, key);
        // The screen below the band starts where the band ends.
        EXPECT_EQ(f.app.gate()->geometry().top(), f.app.updateBar()->bar()->height());
    }
    m.resetForTesting();
    test::spin(std::chrono::milliseconds(40));
    // With the manager reset the band takes no room, so the dialogs below have the whole window.
    EXPECT_EQ(f.app.updateBar()->bar()->height(), 0);

    UpdateInfo info{148, QStringLiteral("1.80.0"), std::nullopt, std::nullopt};
    // One state of the dialog. An empty result means the check has not answered yet; busy is
    // separate, because a download runs while the result stays available.
    struct State {
        const char* name;
        std::optional<UpdateCheckResult> result;
        bool busy;
        std::vector<const char*> keys;
    } states[] = {
        {"checking", std::nullopt, false, {"update_dialog_close", "update_dialog_progress"}},
        {"latest",
         UpdateCheckResult{UpdateCheckState::latest, std::nullopt},
         false,
         {"update_dialog_close"}},
        {"available",
         UpdateCheckResult{UpdateCheckState::available, info},
         false,
         {"update_dialog_close", "update_dialog_update"}},
        {"downloading",
         UpdateCheckResult{UpdateCheckState::available, info},
         true,
         {"update_dialog_close", "update_dialog_update", "update_dialog_progress"}},
        {"failed",
         UpdateCheckResult{UpdateCheckState::failed, std::nullopt},
         false,
         {"update_dialog_close", "update_dialog_retry"}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        AppDialog* dialog = openAppDialog(
            [&](AppDialog* d) -> QWidget* {
                auto* content = new UpdateCheckDialog(d, false);
                content->setResult(state.result);
                content->setBusy(state.busy);
                // The busy case also gets the failure text, so the message, the progress and both
                // buttons have to fit at the same time.
                if (state.busy) content->setError(QString::fromUtf8(kUpdateFailedText));
                return content;
            },
            f.nav());
        test::spin(std::chrono::milliseconds(60));
        for (const char* key : state.keys) expectWhole(f, key);
        // The close button has the same name in every state, so this dialog has to be gone before
        // the next one opens, or expectWhole could measure the old button.
        dialog->close();
        test::spin(std::chrono::milliseconds(60));
    }
}

}  // namespace
}  // namespace zm
