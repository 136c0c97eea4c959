/*
 * Starts the whole application frame and clicks through the home cards and the settings button,
 * checking by object name or type which screen lands on top of the navigator. The transition is
 * swapped for one that finishes at once, so no animation delays a route.
 */
#include <gtest/gtest.h>

#include "app/base/base_screen.h"
#include "app/base/generate_screen.h"
#include "app/frame/home_menu.h"
#include "app/frame/settings_screen.h"
#include "app/ui/zm_card.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

TEST(BaseRoutes, HomeCardsAndSettingsOpenTheirScreens) {
    test::clearBase();
    // The application frame's own home screen, as the program starts it.
    Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
    ZelmoranApp app(nullptr);
    app.resize(1280, 1600);
    app.show();
    test::spin(std::chrono::milliseconds(20));
    struct Frame {
        ZelmoranApp& app;
        Navigator* nav() const { return app.navigator(); }
    } f{app};
    // Index 0 is the bottom of the route stack, to which each pop below returns.
    auto* home = qobject_cast<HomeMenu*>(app.navigator()->routeAt(0));
    ASSERT_NE(home, nullptr);
    struct Case {
        const char* id;
        const char* screen;
    } cases[] = {{"base", "base_screen"},
                 {"picture", "base_screen_pictures"},
                 {"generate", "generate_screen"},
                 {"compose", "compose_screen"},
                 {"formula", "formula_screen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ZmCard* card = home->card(c.id);
        ASSERT_TRUE(card && card->isVisible());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current()->objectName() == c.screen; }));
        f.nav()->pop();
        // The next card can be clicked only when home is on top again.
        ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == home; }));
    }
    auto* settings = app.findChild<QAbstractButton*>("settings_btn");
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<SettingsScreen*>(f.nav()->current()) != nullptr; }));
    // The compose card opens its screen by another way than baseRoute(), which has nothing for
    // this id.
    EXPECT_FALSE(baseRoute("compose"));
    // The transition is shared by the process; left in place, it would carry over into later
    // tests.
    Navigator::setTransition({});
}

}  // namespace
}  // namespace zm
