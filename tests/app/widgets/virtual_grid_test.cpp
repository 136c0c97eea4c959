#include "app/widgets/virtual_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QScrollBar>
#include <QSet>

namespace zm {
namespace {

// A long list whose tiles are far taller than their guess: only the rows near
// the view are measured, and a jump lands where the item really stands.
TEST(VirtualGrid, MeasuresOnlyRowsNearTheViewAndJumpsToTheRealPlace) {
    VirtualGrid grid;
    grid.resize(400, 600);
    QSet<int> measured;
    grid.setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.margins = QMargins(0, 0, 0, 0);
        return m;
    });
    grid.setTileHeight([&](int i, int) {
        measured.insert(i);
        return 90 + (i % 3) * 20;
    });
    grid.setEstimatedHeight([](int, int) { return 40; });
    grid.setFactory([](int, QWidget* parent) { return new QWidget(parent); });
    grid.show();
    grid.reset(5000);
    EXPECT_LT(measured.size(), 40);
    // The first rows stand at their measured heights.
    EXPECT_EQ(grid.itemRect(1).top(), 90 + 10);
    EXPECT_EQ(grid.itemRect(2).top(), 90 + 10 + 110 + 10);

    grid.scrollToItem(4000, 0.3, 0);
    EXPECT_LT(measured.size(), 80);
    const QRect r = grid.itemRect(4000);
    const int free = grid.viewport()->height() - r.height();
    EXPECT_NEAR(grid.verticalScrollBar()->value(), r.top() - 0.3 * free, 1.0);
    EXPECT_EQ(r.height(), 90 + (4000 % 3) * 20);
    // The tile is built and placed where its row is.
    QWidget* tile = grid.tile(4000);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->geometry().top(), r.top() - grid.verticalScrollBar()->value());
    // Every built tile's neighbour below starts after it, without overlap.
    for (int i : grid.builtIndices())
        if (grid.tile(i + 1))
            EXPECT_EQ(grid.tile(i + 1)->y(), grid.tile(i)->geometry().bottom() + 11);
}

// Items added at the end one by one, as a long run adds its rows: the tiles
// already built stay the same widgets, the view stays where the reader
// scrolled it, rows measured once are not measured again, and the new items
// stand below the old ones.
TEST(VirtualGrid, ItemsAddedAtTheEndKeepWhatIsBuilt) {
    VirtualGrid grid;
    grid.resize(400, 600);
    QMap<int, int> measured;
    grid.setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.margins = QMargins(0, 5, 0, 7);
        return m;
    });
    grid.setTileHeight([&](int i, int) {
        ++measured[i];
        return 60 + (i % 2) * 30;
    });
    grid.setEstimatedHeight([](int, int) { return 40; });
    int made = 0;
    grid.setFactory([&](int, QWidget* parent) {
        ++made;
        return new QWidget(parent);
    });
    grid.show();
    grid.reset(0);
    for (int n = 1; n <= 300; ++n) grid.setCount(n);
    EXPECT_EQ(grid.count(), 300);
    for (int count : measured) EXPECT_EQ(count, 1);
    EXPECT_LT(measured.size(), 30);
    QWidget* first = grid.tile(0);
    ASSERT_NE(first, nullptr);
    grid.verticalScrollBar()->setValue(500);
    const int madeBefore = made;
    QWidget* shown = grid.tile(grid.builtIndices().last());
    for (int n = 301; n <= 2000; ++n) grid.setCount(n);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 500);
    EXPECT_EQ(grid.tile(grid.builtIndices().last()), shown);
    EXPECT_EQ(made, madeBefore);
    for (int count : measured) EXPECT_EQ(count, 1);
    // The last item stands where the estimates put it below the others.
    const QRect last = grid.itemRect(1999);
    EXPECT_EQ(last.top(), grid.itemRect(1998).bottom() + 1 + 10);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(),
              last.bottom() + 1 + 7 - grid.viewport()->height());
    // Going down there measures and builds it.
    grid.scrollToItem(1999, 1, 0);
    ASSERT_NE(grid.tile(1999), nullptr);
    EXPECT_EQ(grid.itemRect(1999).height(), 60 + 30);
    // A smaller count starts again.
    grid.setCount(3);
    EXPECT_EQ(grid.count(), 3);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace zm
