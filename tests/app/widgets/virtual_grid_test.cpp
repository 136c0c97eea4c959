#include "app/widgets/virtual_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace zm
