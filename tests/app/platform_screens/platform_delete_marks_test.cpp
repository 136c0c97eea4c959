// Ticks of the delete dialog: the file box's three states, single ticks
// kept under a whole-file tick but not sent, the summary, and the order of
// the requests.
#include "app/platform_screens/platform_delete_marks.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

using Box = PlatformDeleteMarks::Box;
using Removals = std::vector<std::pair<qint64, std::vector<int>>>;

TEST(PlatformDeleteMarks, AWholeFileTickCoversItsSingleTicksAndGivesThemBack) {
    PlatformDeleteMarks marks;
    EXPECT_EQ(marks.fileBox(5), Box::Empty);
    marks.setItem(5, 3, true);
    marks.setItem(5, 0, true);
    EXPECT_EQ(marks.fileBox(5), Box::Partial);
    marks.toggleWhole(5);  // a half-ticked box becomes ticked
    EXPECT_EQ(marks.fileBox(5), Box::Ticked);
    EXPECT_TRUE(marks.itemTicked(5, 7));  // every reaction of a whole file shows ticked
    EXPECT_EQ(marks.reactionCount(), 0);
    EXPECT_TRUE(marks.removals().empty());
    EXPECT_EQ(marks.wholeFiles(), std::vector<qint64>{5});
    marks.toggleWhole(5);  // the single ticks come back
    EXPECT_EQ(marks.fileBox(5), Box::Partial);
    EXPECT_FALSE(marks.itemTicked(5, 7));
    EXPECT_EQ(marks.removals(), (Removals{{5, {3, 0}}}));
    marks.setItem(5, 3, false);
    marks.setItem(5, 0, false);
    EXPECT_EQ(marks.fileBox(5), Box::Empty);
    EXPECT_FALSE(marks.hasSelection());
}

TEST(PlatformDeleteMarks, TheSummaryNamesFilesBeforeReactions) {
    struct Case {
        std::vector<qint64> whole;
        std::vector<std::pair<qint64, int>> items;
        const char* summary;
    } cases[] = {
        {{1, 2}, {{3, 0}, {3, 4}, {3, 2}}, "2 ta fayl va 3 ta zelmoran"},
        {{}, {{3, 0}, {4, 1}}, "2 ta zelmoran"},
        {{7}, {}, "1 ta fayl"},
        {{3}, {{3, 0}, {3, 1}}, "1 ta fayl"},  // the whole file's own ticks do not count
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        PlatformDeleteMarks marks;
        for (qint64 f : c.whole) marks.toggleWhole(f);
        for (const auto& [f, p] : c.items) marks.setItem(f, p, true);
        EXPECT_EQ(marks.summary(), c.summary);
        EXPECT_EQ(marks.hasSelection(), *c.summary != 0);
    }
    EXPECT_EQ(platformDeleteQuestion("2 ta fayl va 3 ta zelmoran"),
              "2 ta fayl va 3 ta zelmoran platformadan butunlay o'chiriladi. Qaytarib "
              "bo'lmaydi.\nQurilmangizdagi bazaga tegilmaydi.");
}

TEST(PlatformDeleteMarks, RemovalsKeepTheOrderOfTicking) {
    PlatformDeleteMarks marks;
    marks.setItem(9, 4, true);
    marks.setItem(2, 1, true);
    marks.setItem(9, 0, true);
    marks.setItem(6, 5, true);
    marks.setItem(6, 5, false);  // a file with no tick left sends nothing
    marks.toggleWhole(8);
    marks.toggleWhole(3);
    EXPECT_EQ(marks.removals(), (Removals{{9, {4, 0}}, {2, {1}}}));
    EXPECT_EQ(marks.wholeFiles(), (std::vector<qint64>{8, 3}));
    marks.clear();
    EXPECT_FALSE(marks.hasSelection());
    EXPECT_EQ(marks.fileBox(9), Box::Empty);
}

}  // namespace
}  // namespace zm
