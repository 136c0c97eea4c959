// The platform browser's three panes: how a body's width is shared, what a
// drag of either handle moves, and where it stops.
#include "app/platform_screens/platform_panes.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

void expectWidths(const PlatformPanes::Widths& w, double t, double f, double r) {
    EXPECT_DOUBLE_EQ(w.teachers, t);
    EXPECT_DOUBLE_EQ(w.files, f);
    EXPECT_DOUBLE_EQ(w.reactions, r);
}

TEST(PlatformPanes, TheBodyIsSharedAndTheReactionsKeep200) {
    struct Case {
        const char* what;
        double body, teacherFrac, filesFrac;
        double t, f, r;
    } cases[] = {
        {"the first wide body", 700, 0.25, 0.25, 171, 171, 342},
        {"a quarter below 150 is held at 150", 700, 0.1, 0.25, 150, 171, 363},
        // A = 784: 313.6 + 313.6 leave 156.8; both give 21.6.
        {"equal panes shrink equally", 800, 0.4, 0.4, 292, 292, 200},
        {"unequal panes shrink by the same amount", 800, 0.5, 0.3, 370.4, 213.6, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformPanes panes;
        panes.teacherFrac = c.teacherFrac;
        panes.filesFrac = c.filesFrac;
        expectWidths(panes.widths(c.body), c.t, c.f, c.r);
    }
    EXPECT_FALSE(PlatformPanes::wide(699));
    EXPECT_TRUE(PlatformPanes::wide(700));
}

TEST(PlatformPanes, DragsStopAt150AndWhereTheReactionsHave200) {
    PlatformPanes panes;
    const double body = 1000;  // A = 984: 246, 246, 492
    panes.dragTeachers(body, -500);
    expectWidths(panes.widths(body), 150, 342, 492);
    panes.dragTeachers(body, +40);  // the files pane gives what the teachers take
    expectWidths(panes.widths(body), 190, 302, 492);
    panes.dragTeachers(body, +1000);
    expectWidths(panes.widths(body), 342, 150, 492);
    panes.dragFiles(body, +1000);
    expectWidths(panes.widths(body), 342, 442, 200);
    panes.dragFiles(body, -1000);
    expectWidths(panes.widths(body), 342, 150, 492);
    // The fractions are of the shared width.
    EXPECT_DOUBLE_EQ(panes.teacherFrac, 342.0 / 984);
    EXPECT_DOUBLE_EQ(panes.filesFrac, 150.0 / 984);
}

TEST(PlatformPanes, FractionsDraggedOnAFarWiderWindowLeaveNoPaneBelowZero) {
    // On an 8,000 px window the teachers pane is dragged as wide as it goes.
    PlatformPanes panes;
    panes.dragFiles(8000, +10000);
    panes.dragTeachers(8000, +10000);
    ASSERT_GT(panes.teacherFrac, 0.95);
    // At 700 the files pane would come out at −10: it stays at 0, and the
    // panes still fill the body beside the 200 px of reactions.
    const PlatformPanes::Widths w = panes.widths(700);
    expectWidths(w, 484, 0, 200);
    EXPECT_DOUBLE_EQ(w.teachers + w.files + w.reactions, 700 - 2 * PlatformPanes::kHandle);
}

}  // namespace
}  // namespace zm
