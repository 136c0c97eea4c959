/*
 * Lays items out from left to right and begins a new row when the next one does not fit.
 * heightForWidth and setGeometry share arrange, the first only measuring and the second also
 * placing, so the height asked for matches the rows that appear. Items reporting themselves empty,
 * such as hidden widgets, take neither room nor spacing.
 */
#include "app/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace zm {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent), spacing_(spacing), runSpacing_(runSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::setSpacings(int spacing, int runSpacing) {
    spacing_ = spacing;
    runSpacing_ = runSpacing;
    invalidate();
}

// Deletes the layout items but not their widgets, which remain children of their parent; the
// caller decides what becomes of them.
void FlowLayout::takeAll() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // The null past the end is what stops the loops that empty the layout.
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // The widest and the tallest minimum count, not the sum, because items can wrap onto rows of
    // their own.
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One row holding everything.
    int w = 0, h = 0, n = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        w += s.width() + (n++ ? spacing_ : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        QSize size;
        int x;
    };
    int y = area.y();
    QList<Placed> row;
    int rowHeight = 0, x = area.x();
    auto flush = [&] {
        int dx = 0;
        if (rowsCentred_ && !row.isEmpty()) {
            // Measured to the last item's right edge, so the spacing after it does not shift the
            // row off centre.
            const int used = row.last().x + row.last().size.width() - area.x();
            dx = std::max(0, (area.width() - used) / 2);
        }
        if (apply)
            for (const Placed& p : row) {
                const int dy = centred_ ? (rowHeight - p.size.height()) / 2 : 0;
                p.item->setGeometry(QRect(QPoint(p.x + dx, y + dy), p.size));
            }
        row.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // An item wider than the area is cut to its width and so still fits on a row.
        const QSize s =
            item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        // QRect::right() is left + width - 1, hence the + 1: in an area 120 wide from 0, an item
        // ending at exactly 120 stays. With a spacing of 8, two items 60 wide would end at 128, so
        // the second wraps.
        if (!row.isEmpty() && x + s.width() > area.right() + 1) {
            // flush reads y and rowHeight by reference, so it must run before they move on to the
            // next row.
            flush();
            y += rowHeight + runSpacing_;
            x = area.x();
            rowHeight = 0;
        }
        row.append({item, s, x});
        x += s.width() + spacing_;
        rowHeight = std::max(rowHeight, s.height());
    }
    flush();
    const int bottom = row.isEmpty() && rowHeight == 0 ? y : y + rowHeight;
    return bottom - rect.y() + contentsMargins().bottom();
}

}  // namespace zm
