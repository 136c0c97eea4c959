#include "app/widgets/virtual_grid.h"

#include <QEvent>
#include <QScrollBar>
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
}

void VirtualGrid::reset(int count) {
    scrollAnim_.stop();
    for (QWidget* w : std::as_const(tiles_)) {
        w->hide();
        w->deleteLater();
    }
    tiles_.clear();
    count_ = count;
    verticalScrollBar()->setValue(0);
    relayout();
}

void VirtualGrid::refreshBuilt() {
    if (!refresh_) return;
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) refresh_(it.key(), it.value());
}

void VirtualGrid::relayout() {
    const int vw = viewport()->width();
    metrics_ = layout_ ? layout_(vw) : Metrics{};
    metrics_.columns = std::max(1, metrics_.columns);
    const int available = std::max(1, vw - metrics_.margins.left() - metrics_.margins.right());
    const int inner = metrics_.maxWidth > 0 ? std::min(available, metrics_.maxWidth) : available;
    left_ = metrics_.margins.left() + (available - inner) / 2;
    const int k = metrics_.columns;
    tileWidth_ = std::max(1, (inner - (k - 1) * metrics_.spacingX) / k);
    const int rows = (count_ + k - 1) / k;
    rowTop_.assign(size_t(rows) + 1, 0);
    rowHeight_.assign(size_t(rows), 0);
    int y = metrics_.margins.top();
    for (int r = 0; r < rows; ++r) {
        rowTop_[size_t(r)] = y;
        int h = 0;
        for (int c = 0; c < k; ++c) {
            const int i = r * k + c;
            if (i >= count_) break;
            h = std::max(h, height_ ? height_(i, tileWidth_) : 100);
        }
        rowHeight_[size_t(r)] = h;
        y += h + (r + 1 < rows ? metrics_.spacingY : 0);
    }
    y += metrics_.margins.bottom();
    rowTop_[size_t(rows)] = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    placeTiles();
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
    const int rows = int(rowTop_.size()) - 1;
    const int scroll = verticalScrollBar()->value();
    const int overscan = std::max(200, viewport()->height() / 2);
    const int from = scroll - overscan, to = scroll + viewport()->height() + overscan;
    // First and last row that meet [from, to).
    int first =
        int(std::upper_bound(rowTop_.begin(), rowTop_.begin() + rows, from) - rowTop_.begin()) - 1;
    first = std::max(first, 0);
    int last = first;
    while (last < rows && rowTop_[size_t(last)] < to) ++last;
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
    const QRect r = itemRect(index);
    if (r.isNull()) return;
    const int free = viewport()->height() - r.height();
    int target = r.top() - int(alignment * free);
    target = std::clamp(target, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    scrollTarget_ = target;
    scrollAnim_.stop();
    const int d = ZmMotion::d(ms);
    if (d <= 0 || target == verticalScrollBar()->value()) {
        verticalScrollBar()->setValue(target);
        return;
    }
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

bool VirtualGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Wheel) scrollAnim_.stop();
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace zm
