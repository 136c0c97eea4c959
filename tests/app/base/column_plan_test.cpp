/*
 * Checks the column plan, a common column count with exceptions for single pages, and the parser
 * that turns typed page ranges into page sets.
 */
#include <gtest/gtest.h>

#include "app/base/column_plan.h"

using namespace zm;

TEST(ColumnPlan, ColsForAndApply) {
    const ColumnPlan& std2 = ColumnPlan::standard();
    EXPECT_EQ(std2.colsFor(3), 2);
    ColumnPlan one(2, {{3, 1}});
    EXPECT_EQ(one.colsFor(3), 1);
    EXPECT_EQ(one.colsFor(4), 2);
    EXPECT_FALSE(one.isDefault());

    // No pages: every exception goes.
    EXPECT_EQ(one.apply(3, {}, 5), ColumnPlan(3, {}));
    // All pages chosen counts as no pages.
    EXPECT_EQ(std2.apply(1, {1, 2, 3, 4, 5}, 5), ColumnPlan(1, {}));
    ColumnPlan some = std2.apply(1, {2, 4}, 5);
    EXPECT_EQ(some, ColumnPlan(2, {{2, 1}, {4, 1}}));
    // Giving a page the common count removes its exception.
    EXPECT_EQ(some.apply(2, {4}, 5), ColumnPlan(2, {{2, 1}}));
    // The plan applied to is never changed.
    EXPECT_EQ(some, ColumnPlan(2, {{2, 1}, {4, 1}}));
}

TEST(ColumnPlan, CommonFor) {
    EXPECT_EQ(ColumnPlan(3, {}).commonFor({}, 0), 3);
    ColumnPlan mixed(2, {{2, 1}, {4, 3}});
    // Pages 2 and 4 have 1 and 3 columns, so they share no count; pages 1 and 3 both fall back to
    // 2. Choosing no pages asks about all five, which differ.
    EXPECT_EQ(mixed.commonFor({2, 4}, 5), std::nullopt);
    EXPECT_EQ(mixed.commonFor({1, 3}, 5), 2);
    EXPECT_EQ(mixed.commonFor({}, 5), std::nullopt);
}

TEST(ColumnPlan, JsonKeepsExceptionOrder) {
    ColumnPlan p(2, {{3, 1}, {1, 3}});
    EXPECT_EQ(p.toJson().dump(), R"({"cols":2,"pageCols":{"3":1,"1":3}})");
}

// With 10 pages, reversed ends are swapped and ranges are cut to 1..10: "0-2" gives 1 and 2,
// "8-20" stops at 10. Pieces that are no page or range, such as "x" or "1-2-3", add nothing. A
// number too long for an int still works as an end beyond the last page.
TEST(ParsePageRange, ReadsNumbersAndRanges) {
    struct Case {
        QString text;
        PageSet pages;
    } cases[] = {
        {"3-7, 9", {3, 4, 5, 6, 7, 9}},
        {QString::fromUtf8("7\u20133"), {3, 4, 5, 6, 7}},
        {"3 - 5", {3, 4, 5}},
        {"0-2;12;x;5", {1, 2, 5}},
        {"8-20", {8, 9, 10}},
        {"", {}},
        {QString::fromUtf8("9, 2\u20143 ,9"), {9, 2, 3}},
        {"99999999999999999999999-2", {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1-2-3", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parsePageRange(c.text, 10), c.pages) << c.text.toStdString();
    EXPECT_TRUE(parsePageRange("1-5", 0).empty());
}
