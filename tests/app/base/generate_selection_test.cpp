/*
 * Checks a store of marks keyed by set and item, through setters, toggles and the order handed on,
 * and then the static helpers for search, stepping and pane width, which need no object.
 */
#include <gtest/gtest.h>

#include "app/base/generate_selection.h"

using namespace zm;

TEST(GenerateSelection, HandsOnMarksBySetThenItem) {
    GenerateSelection sel;
    sel.setMarked(2, 5, true);
    sel.setMarked(2, 1, true);
    sel.setMarked(0, 3, true);
    EXPECT_EQ(sel.totalSelected(), 3);
    EXPECT_EQ(sel.generateOrder(), (std::vector<std::pair<int, int>>{{0, 3}, {2, 1}, {2, 5}}));
    sel.toggle(0, 3);
    EXPECT_EQ(sel.markedCount(0), 0);
    EXPECT_EQ(sel.generateOrder(), (std::vector<std::pair<int, int>>{{2, 1}, {2, 5}}));
}

TEST(GenerateSelection, ToggleAll) {
    GenerateSelection sel;
    sel.setMarked(1, 2, true);
    sel.toggleAll(1, 4);
    EXPECT_EQ(sel.markedCount(1), 4);
    EXPECT_TRUE(sel.allMarked(1, 4));
    sel.toggleAll(1, 4);
    EXPECT_EQ(sel.markedCount(1), 0);
    // An empty set counts as fully marked and stays so.
    EXPECT_TRUE(sel.allMarked(3, 0));
    sel.toggleAll(3, 0);
    EXPECT_EQ(sel.markedCount(3), 0);
}

TEST(GenerateSelection, HitsSteppingAndPaneWidth) {
    const QList<QStringList> eq = {{QString::fromUtf8("2H₂ + O₂ → 2H₂O"), "aaaa"},
                                   {QString::fromUtf8("H₂SO₄ → 2H⁺ + SO₄²⁻")}};
    // The query is trimmed and matches without regard to letter case or subscripts, so so4 finds
    // SO₄ at 2 up to 5, end excluded.
    auto h = GenerateSelection::hits(" so4 ", eq);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], (SelectionHit{1, 0, 2, 5}));
    // Matches do not overlap, or aaaa would give three.
    EXPECT_EQ(GenerateSelection::hits("aa", eq).size(), 2u);
    EXPECT_TRUE(GenerateSelection::hits("   ", eq).empty());

    EXPECT_EQ(GenerateSelection::stepped(0, -1, 3), 2);
    EXPECT_EQ(GenerateSelection::stepped(2, +1, 3), 0);
    EXPECT_EQ(GenerateSelection::stepped(5, +1, 0), 0);

    // A share of 500 would be 140, which is raised to 200; further down 900 is cut to 580.
    EXPECT_EQ(GenerateSelection::paneWidth(0.28, 500), 200);
    EXPECT_EQ(GenerateSelection::paneWidth(0.28, 1000), 280);
    EXPECT_EQ(GenerateSelection::paneWidth(0.9, 1000), 580);
}
