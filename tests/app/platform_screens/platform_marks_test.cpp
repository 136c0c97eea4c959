// Marks of the platform browser: kept per file, handed on with the files in
// the order they were first shown and the positions ascending, and the mark
// button's rule over its targets.
#include "app/platform_screens/platform_marks.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using Ordered = std::vector<std::pair<qint64, std::vector<int>>>;

TEST(PlatformMarks, FilesKeepTheOrderTheyWereFirstShownAndPositionsAscend) {
    PlatformMarks marks;
    marks.touch(30);  // shown first, marked last
    marks.touch(10);
    marks.touch(20);  // shown, never marked
    marks.setMarked(10, 4, true);
    marks.setMarked(10, 1, true);
    marks.setMarked(30, 7, true);
    marks.setMarked(30, 2, true);
    marks.setMarked(30, 7, true);  // twice counts once
    marks.touch(10);               // showing a file again keeps its place
    EXPECT_EQ(marks.ordered(), (Ordered{{30, {2, 7}}, {10, {1, 4}}, {20, {}}}));
    EXPECT_EQ(marks.total(), 4);
    EXPECT_EQ(marks.count(30), 2);
    EXPECT_EQ(marks.count(99), 0);
    EXPECT_FALSE(marks.has(99));
    marks.setMarked(99, 0, false);  // unmarking makes no entry
    EXPECT_FALSE(marks.has(99));
    marks.setMarked(30, 2, false);
    EXPECT_EQ(marks.count(30), 1);
    marks.clear();
    EXPECT_EQ(marks.total(), 0);
    EXPECT_TRUE(marks.ordered().empty());
}

TEST(PlatformMarks, TheMarkButtonMarksItsTargetsOrUnmarksOnlyThem) {
    PlatformMarks marks;
    marks.setMarked(1, 0, true);  // outside the targets
    marks.setMarked(1, 3, true);  // one of them
    marks.toggle(1, {2, 3, 5});
    EXPECT_EQ(marks.ordered(), (Ordered{{1, {0, 2, 3, 5}}}));
    EXPECT_TRUE(marks.allMarked(1, {2, 3, 5}));
    marks.toggle(1, {2, 3, 5});
    EXPECT_EQ(marks.ordered(), (Ordered{{1, {0}}}));
    // No targets (an empty file): all of none are marked, and nothing changes.
    EXPECT_TRUE(marks.allMarked(2, {}));
    marks.toggle(2, {});
    EXPECT_EQ(marks.count(2), 0);
}

}  // namespace
}  // namespace zm
