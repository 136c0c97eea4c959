// Motion rules: reduced motion, the entrance timeline, the stagger and the
// dialog and page transition curves.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "app/theme/zm_motion.h"

namespace zm {
namespace {

TEST(ZmMotion, DurationsVanishUnderReducedMotion) {
    ZmMotion::setReducedOverride(false);
    EXPECT_EQ(ZmMotion::d(150), 150);
    ZmMotion::setReducedOverride(true);
    EXPECT_EQ(ZmMotion::d(150), 0);
    // The overload for std::chrono durations must obey the same switch as the plain integer.
    EXPECT_EQ(ZmMotion::d(std::chrono::milliseconds(150)).count(), 0);
    // Without an override the environment switch decides (the test run sets it).
    ZmMotion::setReducedOverride(std::nullopt);
    // The variable is set while the program runs and must count at the next call, so its value
    // can't be kept from start-up. The last one, "1", stays set for the rest of the process.
    qputenv("ZM_REDUCED_MOTION", "0");
    EXPECT_FALSE(ZmMotion::reduced());
    qputenv("ZM_REDUCED_MOTION", "1");
    EXPECT_TRUE(ZmMotion::reduced());
}

TEST(EntranceTimeline, DelayedStartAndCurves) {
    const EntranceTimeline none{0};
    EXPECT_EQ(none.totalMs(), 260);
    EXPECT_DOUBLE_EQ(none.begin(), 0);
    EXPECT_GT(none.value(0.1, true), 0);

    // Index 3 waits 3 · 55 = 165 ms, and the delay is part of the whole: 165 + 260 = 425. The
    // movement thus begins at 165 / 425 = 0.388, and until then the value is exactly 0.
    const EntranceTimeline third{*staggerDelayMs(3, 10)};
    EXPECT_EQ(third.delayMs, 165);
    EXPECT_EQ(third.totalMs(), 425);
    EXPECT_NEAR(third.begin(), 0.388, 0.001);
    EXPECT_EQ(third.value(0.38, true), 0);
    EXPECT_EQ(third.value(1.0, true), 1);
    // Forward eases out (ahead of linear), backward eases in (behind it).
    const double mid = third.begin() + (1 - third.begin()) / 2;
    EXPECT_GT(third.value(mid, true), 0.5);
    EXPECT_LT(third.value(mid, false), 0.5);
}

TEST(ZmStagger, DelaysAndLimit) {
    struct Case {
        int index;
        // An index at or past the limit gets no delay at all, which is not the same as a delay of
        // 0: index 0 has that one and still enters with the timeline.
        std::optional<int> delay;
    } cases[] = {{0, 0}, {1, 55}, {3, 165}, {9, 495}, {10, std::nullopt}, {14, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(staggerDelayMs(c.index, 10), c.delay) << c.index;
}

TEST(DialogTransition, PopsWithOvershootAndShrinksOnClose) {
    // Fully opaque from 45 % of the opening on (153 of 340 ms).
    EXPECT_DOUBLE_EQ(dialogFrame(153.0 / 340, false, false).opacity, 1);
    EXPECT_LT(dialogFrame(0.3, false, false).opacity, 1);
    double peak = 0;
    // The highest point of the overshoot isn't fixed, so the curve is sampled in steps of 0.01 and
    // has to pass 1 somewhere, yet end at exactly 1.
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, dialogFrame(i / 100.0, false, false).scale);
    EXPECT_GT(peak, 1.0);
    EXPECT_DOUBLE_EQ(dialogFrame(1, false, false).scale, 1);
    EXPECT_NEAR(dialogFrame(0, false, false).scale, 0.82, 1e-9);
    EXPECT_NEAR(dialogFrame(0, false, false).slide, 0.08, 1e-9);
    // Closing shrinks only to 0.9.
    EXPECT_NEAR(dialogFrame(0, true, false).scale, 0.9, 1e-9);
    // On closing there is no overshoot below the final size.
    for (int i = 0; i <= 10; ++i) EXPECT_GE(dialogFrame(i / 10.0, true, false).scale, 0.9);
    // Reduced motion: fade only.
    const DialogFrame r = dialogFrame(0.3, false, true);
    // The opacity follows the progress itself here, without the curve that makes it full at 45 %.
    EXPECT_DOUBLE_EQ(r.opacity, 0.3);
    EXPECT_EQ(r.slide, 0);
    EXPECT_EQ(r.scale, 1);
}

TEST(DialogTransition, OtherDialogsFadeAndSheetsRiseFromTheBottom) {
    struct Case {
        DialogTransition t;
        int openMs, closeMs;
    } cases[] = {{DialogTransition::Pop, 340, 160},
                 {DialogTransition::Fade, 150, 150},
                 {DialogTransition::Sheet, 250, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(dialogTransitionMs(c.t, false), c.openMs);
        EXPECT_EQ(dialogTransitionMs(c.t, true), c.closeMs);
    }
    // Progress means how far the dialog is open in both directions: 0 is hidden and 1 is open even
    // when closing, so a closing dialog runs from 1 down to 0.
    for (const bool closing : {false, true}) {
        // A standard dialog only fades, along an ease-out curve.
        EXPECT_EQ(dialogFrame(DialogTransition::Fade, 0, closing, false).opacity, 0);
        EXPECT_GT(dialogFrame(DialogTransition::Fade, 0.5, closing, false).opacity, 0.5);
        for (int i = 0; i <= 10; ++i) {
            const DialogFrame f = dialogFrame(DialogTransition::Fade, i / 10.0, closing, false);
            EXPECT_EQ(f.scale, 1);
            EXPECT_EQ(f.slide, 0);
        }
        EXPECT_EQ(dialogFrame(DialogTransition::Fade, 1, closing, false).opacity, 1);
        // A sheet stays opaque and slides its whole height.
        EXPECT_EQ(dialogFrame(DialogTransition::Sheet, 0, closing, false).slide, 1);
        // Halfway through, less than half of the height is left to travel.
        EXPECT_LT(dialogFrame(DialogTransition::Sheet, 0.5, closing, false).slide, 0.5);
        EXPECT_EQ(dialogFrame(DialogTransition::Sheet, 1, closing, false).slide, 0);
        EXPECT_EQ(dialogFrame(DialogTransition::Sheet, 0.3, closing, false).opacity, 1);
        // Reduced motion: both stand in their end state.
        for (const DialogTransition t : {DialogTransition::Fade, DialogTransition::Sheet}) {
            const DialogFrame r = dialogFrame(t, 0.2, closing, true);
            EXPECT_EQ(r.opacity, 1);
            EXPECT_EQ(r.slide, 0);
            EXPECT_EQ(r.scale, 1);
        }
    }
}

TEST(PageTransition, SlidesFromTheRightAndIsInstantWhenReduced) {
    EXPECT_NEAR(pageFrame(0, true, false).slide, 0.035, 1e-9);
    EXPECT_EQ(pageFrame(0, true, false).opacity, 0);
    EXPECT_EQ(pageFrame(1, true, false).slide, 0);
    // Even at progress 0 the page already stands in its end state, so nothing has to run for it to
    // be visible.
    const PageFrame r = pageFrame(0, true, true);
    EXPECT_EQ(r.opacity, 1);
    EXPECT_EQ(r.slide, 0);
}

}  // namespace
}  // namespace zm
