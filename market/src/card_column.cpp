/*
 * Lays out full-width items above a centred grid of cards, with the column count, margin and card
 * size computed by a caller-supplied function of the width. One pass serves both measuring and
 * placing, so the height reported to a parent layout matches the geometry set later. Changes to
 * the content, and layout requests, place the children again and then ask the enclosing scroll
 * area to refit. Children are held through QPointer, so one deleted elsewhere is skipped.
 */
#include "market/src/card_column.h"

#include <QEvent>
#include <QLayout>
#include <cmath>

namespace zm {

// The widget's own height-for-width rule wins over its layout's; the size hint is the last resort
// and ignores the given width.
int heightAt(const QWidget* w, int width) {
    if (w->hasHeightForWidth()) return w->heightForWidth(width);
    if (const QLayout* l = w->layout(); l && l->hasHeightForWidth())
        return l->totalHeightForWidth(width);
    return w->sizeHint().height();
}

CardColumn::CardColumn(Flow flow, double rowGap, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)), rowGap_(rowGap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardColumn::addTop(QWidget* item) {
    item->setParent(this);
    tops_.append(item);
    item->show();
    relayout();
}

// Cards left out of the new list are hidden but stay children of the column, neither deleted nor
// reparented.
void CardColumn::setCards(const QList<QWidget*>& cards) {
    for (const QPointer<QWidget>& c : cards_)
        if (c && !cards.contains(c.data())) c->hide();
    cards_.clear();
    for (QWidget* c : cards) {
        if (c->parentWidget() != this) c->setParent(this);
        cards_.append(c);
        c->show();
    }
    relayout();
}

QList<QWidget*> CardColumn::cards() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& c : cards_)
        if (c) out.append(c);
    return out;
}

void CardColumn::setPadding(double top, double bottom, double topGap) {
    top_ = top;
    bottom_ = bottom;
    topGap_ = topGap;
    relayout();
}

// Returns the total height at this width and moves children only if apply is set. The flow must
// give at least one column, or the row loop would never advance.
int CardColumn::place(int width, bool apply) const {
    const CardFlow f = flow_(width);
    const int inner = std::max(0, int(std::lround(width - 2 * f.margin)));
    double y = top_;
    for (const QPointer<QWidget>& item : tops_) {
        // isHidden() reports explicit hiding only, so items still count while the column itself is
        // not yet shown.
        if (!item || item->isHidden()) continue;
        const int h = heightAt(item, inner);
        if (apply) item->setGeometry(int(std::lround(f.margin)), int(std::lround(y)), inner, h);
        y += h + topGap_;
    }
    QList<QWidget*> cards;
    for (const QPointer<QWidget>& c : cards_)
        if (c && !c->isHidden()) cards.append(c);
    const int cw = std::max(1, int(std::floor(f.cardWidth)));
    for (int row = 0; row * f.columns < cards.size(); ++row) {
        const int first = row * f.columns;
        const int n = std::min<int>(f.columns, int(cards.size()) - first);
        int rowHeight = 0;
        for (int i = 0; i < n; ++i) rowHeight = std::max(rowHeight, heightAt(cards[first + i], cw));
        // Rows are centred: a short last row stands in the middle.
        const double rowWidth = n * f.cardWidth + (n - 1) * f.gap;
        // For width 1000 and two cards of 300 with gap 20, rowWidth is 620, so the cards start at
        // 190 and 510.
        double x = (width - rowWidth) / 2;
        for (int i = 0; i < n; ++i) {
            if (apply)
                cards[first + i]->setGeometry(int(std::lround(x)), int(std::lround(y)), cw,
                                              rowHeight);
            x += f.cardWidth + f.gap;
        }
        y += rowHeight + rowGap_;
    }
    // Drops the gap after the last row: top 10, two rows of 100, row gap 20 and bottom 10 give 250
    // - 20 + 10 = 240.
    if (!cards.isEmpty())
        y -= rowGap_;
    else if (y > top_)
        y -= topGap_;
    return int(std::ceil(y + bottom_));
}

int CardColumn::heightForWidth(int width) const {
    return place(width, false);
}

QSize CardColumn::sizeHint() const {
    const int w = width() > 0 ? width() : 1000;
    return {w, heightForWidth(w)};
}

void CardColumn::relayout() {
    updateGeometry();
    if (width() > 0) place(width(), true);
    refitScroll(this);
}

void CardColumn::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

// The column has no QLayout, so it must itself react when a child's size hint changes.
bool CardColumn::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(e);
}

}  // namespace zm

#include <QCoreApplication>
#include <QScrollArea>

namespace zm {
void refitScroll(QWidget* inside) {
    for (QWidget* w = inside; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // Posted, not sent, so the refit runs from the event loop after the current changes;
            // the queue owns the event.
            QCoreApplication::postEvent(area, new QEvent(QEvent::LayoutRequest));
            return;
        }
}
}  // namespace zm
