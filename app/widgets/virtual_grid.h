#pragma once
// A scrolling grid that builds only the tiles near the visible part: a base
// of thousands of reactions costs as many widgets as fit on the screen.
// Tiles of one row share the row's height; rows may differ in height. With
// an estimate set, a row is measured only when it first comes near the view
// (a long list of rich text measures no more tiles than it builds); until
// then the estimate holds its place.

#include <QAbstractScrollArea>
#include <QHash>
#include <QVariantAnimation>
#include <functional>
#include <vector>

namespace zm {

class VirtualGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Metrics {
        int columns = 1;
        int spacingX = 16;
        int spacingY = 16;
        QMargins margins{20, 20, 20, 20};
        int maxWidth = 0;  // of the content, margins excluded; 0 for none
    };
    // Creates the tile of an item (the grid owns it).
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;
    // Brings a built tile up to date with the item's state.
    using Refresh = std::function<void(int index, QWidget* tile)>;
    // The grid's metrics for the width of the viewport.
    using Layout = std::function<Metrics(int viewportWidth)>;
    // The height of a tile at a tile width.
    using Height = std::function<int(int index, int tileWidth)>;

    explicit VirtualGrid(QWidget* parent = nullptr);

    void setFactory(Factory factory) { factory_ = std::move(factory); }
    void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }
    void setLayout(Layout layout) { layout_ = std::move(layout); }
    void setTileHeight(Height height) { height_ = std::move(height); }
    // A cheap guess of a tile's height, used for rows not yet near the view.
    void setEstimatedHeight(Height estimate) { estimate_ = std::move(estimate); }

    // Drops every tile and shows `count` items from the top.
    void reset(int count);
    // Items added at the end: the tiles built, the rows measured and the
    // view stay as they are, and the cost does not grow with the items
    // already there. A smaller count resets.
    void setCount(int count);
    // Refreshes the tiles that are built (nothing is rebuilt).
    void refreshBuilt();
    int count() const { return count_; }
    int columns() const { return metrics_.columns; }
    // The tile of the item when it is built, else null.
    QWidget* tile(int index) const { return tiles_.value(index); }
    QList<int> builtIndices() const { return tiles_.keys(); }
    // The item's place in content coordinates.
    QRect itemRect(int index) const;
    // Scrolls so that the item's top stands at `alignment` of the free
    // height (0 top, 1 bottom), animated over `ms` (0: at once).
    void scrollToItem(int index, double alignment, int ms);
    int scrollTarget() const { return scrollTarget_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout();
    void placeTiles();
    int rowHeightOf(int row, const Height& height) const;
    // Measures the rows meeting [fromY, toY) that still hold an estimate and
    // moves what follows them; the view and a running scroll keep their place.
    void measureRows(int fromY, int toY);
    std::pair<int, int> rowsMeeting(int fromY, int toY) const;
    Factory factory_;
    Refresh refresh_;
    Layout layout_;
    Height height_;
    Height estimate_;
    int count_ = 0;
    Metrics metrics_;
    int tileWidth_ = 0;
    int left_ = 0;
    std::vector<int> rowTop_;  // per row, and the content height at the end
    std::vector<int> rowHeight_;
    std::vector<char> measured_;  // per row, when an estimate is set
    int measuredWidth_ = -1;
    int targetRow_ = -1;  // the row a running scroll goes to
    QHash<int, QWidget*> tiles_;
    QVariantAnimation scrollAnim_;
    int scrollTarget_ = 0;
};

}  // namespace zm
