/*
 * Lays items out in rows under a vertical scroll bar and keeps widgets for just the rows near the
 * viewport. relayout turns the viewport width into column metrics and row tops and ends in
 * placeTiles, as scrolling and a growing count do too. placeTiles first has measureRows swap
 * estimates for real heights, then drops, builds and moves tiles. The methods share rowTop_, which
 * holds one entry more than there are rows: the last is the content height. Since measuring can
 * move the scroll value, it is read again afterwards.
 */
#include "app/widgets/virtual_grid.h"

#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/theme/zm_motion.h"

namespace zm {

VirtualGrid::VirtualGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    scrollAnim_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&scrollAnim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    // Qt emits finished when the animation runs to its end, not when stop() cuts it short, so code
    // that stops it clears targetRow_ itself.
    connect(&scrollAnim_, &QVariantAnimation::finished, this, [this] { targetRow_ = -1; });
}

void VirtualGrid::reset(int count) {
    scrollAnim_.stop();
    targetRow_ = -1;
    measured_.clear();
    for (QWidget* w : std::as_const(tiles_)) {
        w->hide();
        w->deleteLater();
    }
    tiles_.clear();
    count_ = count;
    verticalScrollBar()->setValue(0);
    relayout();
}

void VirtualGrid::setCount(int count) {
    if (count < count_ || rowTop_.empty()) {
        if (count < count_) {
            reset(count);
        } else {
            count_ = count;
            relayout();
        }
        return;
    }
    if (count == count_) return;
    // With 3 columns, going from 7 to 11 items takes oldRows = 3 to rows = 4 and from = 2: row 2
    // held item 6 alone and now holds 6 to 8. With one column the old last row cannot gain tiles,
    // so work starts at the first new row.
    const int k = metrics_.columns;
    const int oldRows = (count_ + k - 1) / k;
    const int rows = (count + k - 1) / k;
    count_ = count;
    // The last row may gain tiles: it is measured again.
    const int from = k > 1 && oldRows > 0 ? oldRows - 1 : oldRows;
    rowTop_.resize(size_t(rows) + 1);
    rowHeight_.resize(size_t(rows));
    if (estimate_) measured_.resize(size_t(rows), 0);
    for (int r = from; r < rows; ++r)
        if (estimate_) measured_[size_t(r)] = 0;
    // Starts from the end of the row before, not from rowTop_[from]: when from equals the old row
    // count, that entry held the content height, bottom margin included.
    int y = from > 0 ? rowTop_[size_t(from - 1)] + rowHeight_[size_t(from - 1)] + metrics_.spacingY
                     : metrics_.margins.top();
    for (int r = from; r < rows; ++r) {
        rowTop_[size_t(r)] = y;
        const int h = rowHeightOf(r, estimate_ ? estimate_ : height_);
        rowHeight_[size_t(r)] = h;
        y += h + (r + 1 < rows ? metrics_.spacingY : 0);
    }
    y += metrics_.margins.bottom();
    rowTop_[size_t(rows)] = y;
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    placeTiles();
}

void VirtualGrid::refreshBuilt() {
    if (!refresh_) return;
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) refresh_(it.key(), it.value());
}

// A row is as tall as its tallest tile, and a short last row stops at count_. The caller picks the
// callback, estimate or real height; an empty one gives 100 per tile.
int VirtualGrid::rowHeightOf(int row, const Height& height) const {
    const int k = metrics_.columns;
    int h = 0;
    for (int c = 0; c < k; ++c) {
        const int i = row * k + c;
        if (i >= count_) break;
        h = std::max(h, height ? height(i, tileWidth_) : 100);
    }
    return h;
}

void VirtualGrid::relayout() {
    const int vw = viewport()->width();
    metrics_ = layout_ ? layout_(vw) : Metrics{};
    metrics_.columns = std::max(1, metrics_.columns);
    // For a viewport 1000 wide with margins of 20, spacing 16, 3 columns and maxWidth 800:
    // available is 960, inner 800, left_ 20 + 80 = 100 and tileWidth_ (800 - 32) / 3 = 256.
    const int available = std::max(1, vw - metrics_.margins.left() - metrics_.margins.right());
    const int inner = metrics_.maxWidth > 0 ? std::min(available, metrics_.maxWidth) : available;
    left_ = metrics_.margins.left() + (available - inner) / 2;
    const int k = metrics_.columns;
    tileWidth_ = std::max(1, (inner - (k - 1) * metrics_.spacingX) / k);
    const int rows = (count_ + k - 1) / k;
    // Rows measured at this tile width keep their height; the others wait
    // for the view under their estimate.
    if (!estimate_ || tileWidth_ != measuredWidth_ || int(measured_.size()) != rows)
        measured_.assign(size_t(rows), 0);
    measuredWidth_ = tileWidth_;
    rowTop_.assign(size_t(rows) + 1, 0);
    rowHeight_.assign(size_t(rows), 0);
    int y = metrics_.margins.top();
    for (int r = 0; r < rows; ++r) {
        rowTop_[size_t(r)] = y;
        // measured_ is a flag, not a stored height: a measured row asks height_ again here.
        const bool exact = !estimate_ || measured_[size_t(r)];
        const int h = rowHeightOf(r, exact ? height_ : estimate_);
        rowHeight_[size_t(r)] = h;
        y += h + (r + 1 < rows ? metrics_.spacingY : 0);
    }
    y += metrics_.margins.bottom();
    rowTop_[size_t(rows)] = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    placeTiles();
}

// Finds the last row starting at or above fromY, then walks on to the first one starting at or
// below toY. With tops 20, 136 and 252, the range 130 to 260 gives {0, 3}, the end being
// exclusive. The content-height entry stays out of the search, and a fromY above the first row
// gives row 0.
std::pair<int, int> VirtualGrid::rowsMeeting(int fromY, int toY) const {
    const int rows = int(rowTop_.size()) - 1;
    int first =
        int(std::upper_bound(rowTop_.begin(), rowTop_.begin() + rows, fromY) - rowTop_.begin()) - 1;
    first = std::max(first, 0);
    int last = first;
    while (last < rows && rowTop_[size_t(last)] < toY) ++last;
    return {first, last};
}

void VirtualGrid::measureRows(int fromY, int toY) {
    if (!estimate_) return;
    const int rows = int(rowTop_.size()) - 1;
    // Measuring a row can pull further rows into the range: go on until the
    // range holds measured rows only.
    for (int pass = 0; pass < 16; ++pass) {
        const auto [first, last] = rowsMeeting(fromY, toY);
        const int scroll = verticalScrollBar()->value();
        int above = 0, beforeTarget = 0;
        bool changed = false;
        for (int r = first; r < last; ++r) {
            if (measured_[size_t(r)]) continue;
            measured_[size_t(r)] = 1;
            const int h = rowHeightOf(r, height_);
            const int delta = h - rowHeight_[size_t(r)];
            if (delta == 0) continue;
            changed = true;
            rowHeight_[size_t(r)] = h;
            // The tops are still the old ones in this loop. A row starting at 380 that grows from
            // 100 to 130 with the view at 500 adds 30, so the view moves to 530 and shows the same
            // content.
            if (rowTop_[size_t(r)] < scroll) above += delta;
            if (targetRow_ >= 0 && r < targetRow_) beforeTarget += delta;
        }
        if (!changed) return;
        int y = metrics_.margins.top();
        for (int r = 0; r < rows; ++r) {
            rowTop_[size_t(r)] = y;
            y += rowHeight_[size_t(r)] + (r + 1 < rows ? metrics_.spacingY : 0);
        }
        y += metrics_.margins.bottom();
        rowTop_[size_t(rows)] = y;
        QScrollBar* bar = verticalScrollBar();
        {
            // The content above the view grew or shrank: the view follows it
            // without a repaint in between.
            const QSignalBlocker block(bar);
            // Blocked signals also keep scrollContentsBy from running, which would enter
            // placeTiles again from within this measuring.
            bar->setRange(0, std::max(0, y - viewport()->height()));
            bar->setValue(scroll + above);
        }
        fromY += above;
        toY += above;
        if (beforeTarget != 0 && targetRow_ >= 0) {
            scrollTarget_ =
                std::clamp(scrollTarget_ + beforeTarget, bar->minimum(), bar->maximum());
            if (scrollAnim_.state() == QAbstractAnimation::Running) {
                // The start shifts with the content above the view and the end with the content
                // above the goal, so the running scroll keeps its course.
                scrollAnim_.setStartValue(scrollAnim_.startValue().toInt() + above);
                scrollAnim_.setEndValue(scrollTarget_);
            }
        }
    }
}

QRect VirtualGrid::itemRect(int index) const {
    if (index < 0 || index >= count_) return {};
    const int k = metrics_.columns;
    const int r = index / k, c = index % k;
    return {left_ + c * (tileWidth_ + metrics_.spacingX), rowTop_[size_t(r)], tileWidth_,
            rowHeight_[size_t(r)]};
}

void VirtualGrid::placeTiles() {
    const int k = metrics_.columns;
    // Half a viewport is kept ready on either side, but at least 200: a height of 900 gives 450, a
    // height of 300 gives 200.
    const int overscan = std::max(200, viewport()->height() / 2);
    {
        const int scroll = verticalScrollBar()->value();
        measureRows(scroll - overscan, scroll + viewport()->height() + overscan);
    }
    const int scroll = verticalScrollBar()->value();
    const auto [first, last] =
        rowsMeeting(scroll - overscan, scroll + viewport()->height() + overscan);
    const int firstIndex = first * k, endIndex = std::min(count_, last * k);
    // Tiles far from the view go; those near it are built and placed.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it.key() < firstIndex || it.key() >= endIndex) {
            it.value()->hide();
            it.value()->deleteLater();
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = firstIndex; i < endIndex; ++i) {
        QWidget* w = tiles_.value(i);
        if (!w) {
            if (!factory_) break;
            // The factory has to return a widget, as it is placed right away; refresh_ runs here
            // just for new tiles, and refreshBuilt serves those already built.
            w = factory_(i, viewport());
            tiles_.insert(i, w);
            if (refresh_) refresh_(i, w);
        }
        const QRect r = itemRect(i);
        w->setGeometry(r.translated(0, -scroll));
        if (!w->isVisible()) w->show();
    }
}

void VirtualGrid::scrollToItem(int index, double alignment, int ms) {
    if (index < 0 || index >= count_) return;
    scrollAnim_.stop();
    targetRow_ = -1;
    const int row = index / metrics_.columns;
    const int overscan = std::max(200, viewport()->height() / 2);
    // For an item 200 high at 2000 in a viewport of 800, alignment 0.5 gives 2000 - 300 = 1700,
    // before the clamp to the scroll range.
    auto targetFor = [&] {
        const QRect r = itemRect(index);
        const int free = viewport()->height() - r.height();
        return std::clamp(r.top() - int(alignment * free), verticalScrollBar()->minimum(),
                          verticalScrollBar()->maximum());
    };
    // The rows around the goal are measured first, so that the goal is where
    // the item will really stand.
    int target = targetFor();
    for (int pass = 0; pass < 4; ++pass) {
        measureRows(target - overscan, target + viewport()->height() + overscan);
        const int next = targetFor();
        if (next == target) break;
        target = next;
    }
    scrollTarget_ = target;
    const int d = ZmMotion::d(ms);
    if (d <= 0 || target == verticalScrollBar()->value()) {
        verticalScrollBar()->setValue(target);
        return;
    }
    // Rows measured on the way may move the goal; the scroll follows it.
    targetRow_ = row;
    scrollAnim_.setDuration(d);
    scrollAnim_.setStartValue(verticalScrollBar()->value());
    scrollAnim_.setEndValue(target);
    scrollAnim_.start();
}

void VirtualGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void VirtualGrid::scrollContentsBy(int, int) {
    placeTiles();
}

// The wheel ends a running scroll before the base class handles the event; otherwise the next
// animation step would overwrite the user's move.
bool VirtualGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        scrollAnim_.stop();
        targetRow_ = -1;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace zm
