// Search over the cards: the hits of the query in the cards' equations,
// their marks on the cards near the view, stepping from hit to hit and
// scrolling the current one into sight.

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

#include "app/compose/compose_card_view.h"
#include "app/compose/compose_screen.h"
#include "app/reaction/search_norm.h"
#include "app/theme/zm_motion.h"
#include "app/widgets/search_counter.h"

namespace zm {

// Turns the query and the stored card texts into one flat list of hits and lets each card view
// draw its own slice of it. Refreshing the search replaces that list, and stepping only moves the
// current index within it; both then go through the same card refresh, which presents cards near
// the viewport and notes the rest as stale. A later stale pass presents those once they have come
// near.
void ComposeScreen::refreshSearch() {
    const bool searching = !query().isEmpty();
    QStringList texts;
    texts.reserve(cards_.size());
    // One text per card, empty when none is stored, so that an index in this list is also the
    // card's position.
    for (const ComposeCard& c : cards_) texts.append(searchTexts_.value(c.id));
    hits_ = searching ? composeHits(query(), texts) : std::vector<SelectionHit>{};
    const bool modeChanged = searching != searching_;
    // Must be set before the cards are refreshed, because refreshCard hands it to each view.
    searching_ = searching;
    counter_->setVisible(searching);
    if (searching) counter_->setHits(hit_, int(hits_.size()));
    // Starting or ending a search changes what every card shows; a new
    // query only its marks, which the cards out of sight take when they
    // come near the view.
    refreshCards(modeChanged);
}

void ComposeScreen::refreshCards(bool all) {
    QScrollArea* scroll = cardsScroll();
    // One viewport height is added above and below: with a height of 600, y runs from -600 to
    // 1199.
    const QRect near = scroll->viewport()->rect().adjusted(0, -scroll->viewport()->height(), 0,
                                                           scroll->viewport()->height());
    for (int i = 0; i < cards_.size(); ++i) {
        const quint64 id = cards_[i].id;
        ComposeCardView* view = views_.value(id);
        if (!view) continue;
        const bool inside = scroll->viewport()->isAncestorOf(view);
        const QRect r =
            inside ? QRect(view->mapTo(scroll->viewport(), QPoint(0, 0)), view->size()) : QRect();
        // A card outside this viewport's tree, hidden or without a size has no usable position, so
        // it is presented at once instead of waiting.
        if (all || !inside || !view->isVisible() || view->size().isEmpty() || r.intersects(near)) {
            refreshCard(i);
            stale_.remove(id);
        } else {
            stale_.insert(id);
        }
    }
}

void ComposeScreen::refreshStale() {
    // Goes over the near cards again, not just the stale ones; cards still far away stay in the
    // set.
    if (!stale_.isEmpty()) refreshCards(false);
}

void ComposeScreen::refreshCard(int position) {
    ComposeCardView* view = cardView(position);
    if (!view) return;
    std::vector<TextHit> mine;
    int current = -1;
    const int n = int(hits_.size());
    // hit_ may lie beyond a list that has since become shorter, so it is clamped here.
    const int cur = n > 0 ? std::clamp(hit_, 0, n - 1) : -1;
    // The hits are in card order: find this card's run.
    auto first = std::lower_bound(hits_.begin(), hits_.end(), position,
                                  [](const SelectionHit& h, int p) { return h.itemIndex < p; });
    // With hits on cards 0, 0, 2, 2, 2 and hit_ 3, card 2 collects three marks and its current one
    // is index 1.
    for (auto it = first; it != hits_.end() && it->itemIndex == position; ++it) {
        if (int(it - hits_.begin()) == cur) current = int(mine.size());
        mine.push_back({it->start, it->end});
    }
    view->present(cards_[position], position, std::move(mine), current, searching_);
}

QString ComposeScreen::query() const {
    return search_->text().trimmed();
}

void ComposeScreen::_step(int delta) {
    if (hits_.empty()) return;
    hit_ = GenerateSelection::stepped(hit_, delta, int(hits_.size()));
    counter_->setHits(hit_, int(hits_.size()));
    refreshCards(false);
    _scrollToCurrent();
}

void ComposeScreen::_scrollToCurrent() {
    QPointer<ComposeScreen> self(this);
    // Runs from the event loop, after the caller has finished, so the hits are checked again and
    // the position is read then.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->hits_.empty()) return;
        const int n = int(self->hits_.size());
        const int pos = self->hits_[size_t(std::clamp(self->hit_, 0, n - 1))].itemIndex;
        ComposeCardView* view = self->cardView(pos);
        QScrollArea* scroll = self->cardsScroll();
        if (!view || !scroll || !scroll->widget()->isAncestorOf(view)) return;
        QScrollBar* bar = scroll->verticalScrollBar();
        const int top = view->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int free = scroll->viewport()->height() - view->height();
        // Leaves 30% of the spare height above the card: viewport 600, card 200 and top 1000 give
        // 1000 - 120 = 880.
        const int target = std::clamp(top - int(0.3 * free), bar->minimum(), bar->maximum());
        self->scrollAnim_->stop();
        // Drops the handler of the previous scroll; otherwise one more would pile up with each
        // step.
        self->scrollAnim_->disconnect();
        const int ms = ZmMotion::d(200);
        if (ms <= 0) {
            bar->setValue(target);
            return;
        }
        self->scrollAnim_->setDuration(ms);
        self->scrollAnim_->setStartValue(bar->value());
        self->scrollAnim_->setEndValue(target);
        QObject::connect(self->scrollAnim_, &QVariantAnimation::valueChanged, bar,
                         [bar](const QVariant& v) { bar->setValue(v.toInt()); });
        self->scrollAnim_->start();
    });
}

}  // namespace zm
