#include "app/ui/flow_layout.h"

#include <QWidget>

namespace zm {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent), lineSpacing_(lineSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::setCentred(bool centred) {
    centred_ = centred;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}
int FlowLayout::count() const {
    return int(items_.size());
}
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}
QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One line of everything; heightForWidth tells the wrapped height.
    int w = 0, h = 0, n = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        w += item->sizeHint().width() + (n++ ? spacing() : 0);
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines{Line{}};
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        Line& line = lines.last();
        const int needed = line.items.isEmpty() ? s.width() : line.width + spacing() + s.width();
        if (!line.items.isEmpty() && needed > area.width()) {
            lines << Line{{item}, s.width(), s.height()};
            continue;
        }
        line.items << item;
        line.width = needed;
        line.height = std::max(line.height, s.height());
    }
    int y = area.top();
    for (const Line& line : lines) {
        if (line.items.isEmpty()) continue;
        int x = area.left() + (centred_ ? std::max(0, (area.width() - line.width) / 2) : 0);
        for (QLayoutItem* item : line.items) {
            const QSize s = item->sizeHint();
            if (apply) item->setGeometry(QRect(QPoint(x, y + (line.height - s.height()) / 2), s));
            x += s.width() + spacing();
        }
        y += line.height + lineSpacing_;
    }
    const int used = y - area.top() - (y > area.top() ? lineSpacing_ : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

}  // namespace zm
