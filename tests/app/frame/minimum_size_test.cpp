// The window's minimum size: at it, the controls of the settings and the
// selection screens show whole.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/base/base_store.h"
#include "app/base/generate_screen.h"
#include "app/frame/settings_screen.h"
#include "tests/app/base/sample_base.h"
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

}  // namespace
}  // namespace zm
