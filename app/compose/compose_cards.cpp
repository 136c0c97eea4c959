// The cards: opening one again in the fields, copying it, new unknowns,
// removing it, and the card widgets of the panel, which stay with their card
// while the list changes.

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/compose/compose_card_view.h"
#include "app/compose/compose_screen.h"
#include "app/reaction/search_norm.h"
#include "app/theme/zm_motion.h"
#include "app/ui/zm_entrance.h"
#include "app/utils/zm_random.h"

namespace zm {

// --- the cards -----------------------------------------------------------------

int ComposeScreen::positionOf(quint64 id) const {
    // Ids outlive moves in the list and positions do not, so code that waits or changes the list
    // keeps the id and asks here again. Gives -1 once the card is gone.
    for (int i = 0; i < cards_.size(); ++i)
        if (cards_[i].id == id) return i;
    return -1;
}

void ComposeScreen::_edit(int position) {
    if (position < 0 || position >= cards_.size()) return;
    // A chain card cannot come back from the fields without its chain: it
    // stays in the list, and the fields make a new card beside it.
    if (cards_[position].reaction && cards_[position].reaction->chain) {
        _duplicate(position);
        return;
    }
    // Settling puts the card edited before back into the list, which can shift this one. With the
    // edited card due back at index 1, a tap on position 2 finds its card at position 3
    // afterwards, so it is looked up again by id.
    const quint64 id = cards_[position].id;
    _settleEditing();
    const int pos = positionOf(id);
    if (pos < 0) return;
    // The card leaves the list while it is edited and waits in editing_; editIndex_ remembers its
    // place. syncCards() then drops its widget.
    ComposeCard card = cards_.takeAt(pos);
    loadReaction(*card.reaction);
    editIndex_ = pos;
    editing_ = std::move(card);
    syncCards();
    refreshReady();
}

void ComposeScreen::_settleEditing() {
    // Ends a running edit by putting the card back. A copy sets editIndex_ but leaves editing_
    // empty, so it has nothing to settle and returns here.
    if (!editing_) return;
    const ReactionPtr rebuilt = settledReaction(draft());
    // The list may have become shorter during the edit, so the remembered index is held between 0
    // and the list's size; the size itself appends.
    const int pos = std::clamp(editIndex_.value_or(0), 0, int(cards_.size()));
    // If the fields give a settled reaction it becomes a new card; otherwise the card goes back as
    // it was before the edit.
    cards_.insert(pos, rebuilt ? makeComposeCard(rebuilt) : *editing_);
    editing_.reset();
    editIndex_.reset();
    syncCards();
    refreshReady();
}

void ComposeScreen::_duplicate(int position) {
    if (position < 0 || position >= cards_.size()) return;
    const quint64 id = cards_[position].id;
    _settleEditing();
    const int pos = positionOf(id);
    if (pos < 0) return;
    // Only the fields are filled: the source card stays in the list and editing_ stays empty.
    loadReaction(*cards_[pos].reaction);
    editIndex_ = pos;
    refreshReady();
}

void ComposeScreen::_removeCard(int position) {
    if (position < 0 || position >= cards_.size() || cards_[position].removing) return;
    ComposeCard& card = cards_[position];
    // The flag makes a second tap on remove return early while the card is still leaving.
    card.removing = true;
    const quint64 id = card.id;
    ComposeCardView* view = views_.value(id);
    ZmEntrance* entrance = view ? ZmEntrance::of(view) : nullptr;
    // Without a shown card, or without motion, it goes at once.
    if (!entrance || !view->isVisible() || ZmMotion::d(EntranceTimeline::kMotionMs) <= 0) {
        QTimer::singleShot(0, this, [this, id] { takeOut(id); });
        return;
    }
    // The card stays in cards_ until the exit has played; the onHidden callback set in syncCards()
    // then leads to takeOut().
    entrance->setVisible(false);
}

void ComposeScreen::takeOut(quint64 id) {
    const int pos = positionOf(id);
    if (pos < 0) return;
    cards_.removeAt(pos);
    // Keeps the remembered place true: with editIndex_ 3, removing position 1 makes it 2. Removing
    // a later card changes nothing.
    if (editIndex_ && *editIndex_ > pos) --*editIndex_;
    syncCards();
}

void ComposeScreen::_shuffleUnknown(int position) {
    if (position < 0 || position >= cards_.size()) return;
    ComposeCard& card = cards_[position];
    if (auto refusal = shuffleRefusal(*card.reaction)) {
        _msg(*refusal);
        return;
    }
    ZmRandom random;
    // The current unknowns go in as a set, so their order does not matter to the pick.
    card.unknowns =
        card.reaction->pickDifferent(random, QSet<int>(card.unknowns.begin(), card.unknowns.end()));
    refreshCard(position);
}

QList<ReactionPtr> ComposeScreen::_topicItems() const {
    // The zm:: is needed: inside the class the bare name would find this method instead of the
    // free function.
    return zm::_topicItems(cards_, editing_ ? &*editing_ : nullptr, editIndex_);
}

// --- the card widgets ----------------------------------------------------------------

ComposeCardView* ComposeScreen::cardView(int position) const {
    if (position < 0 || position >= cards_.size()) return nullptr;
    return views_.value(cards_[position].id);
}

void ComposeScreen::syncCards() {
    // Widgets of cards that are gone go; the others keep their widget and
    // only move.
    QSet<quint64> present;
    for (const ComposeCard& c : cards_) present.insert(c.id);
    for (auto it = views_.begin(); it != views_.end();) {
        if (!present.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            // The search text is keyed by the same id as the widget, so both must go together.
            searchTexts_.remove(it.key());
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) delete item;
    // The layout was emptied just above, but its items do not own the widgets, so the views live
    // on and are added again in list order.
    for (int i = 0; i < cards_.size(); ++i) {
        const ComposeCard& card = cards_[i];
        ComposeCardView* view = views_.value(card.id);
        if (!view) {
            view = new ComposeCardView(cardsColumn_);
            const quint64 id = card.id;
            QPointer<ComposeScreen> self(this);
            // Makes a slot that holds the card's id and turns it into a position only when it
            // fires. A position captured now would point to another card after an insert or a
            // removal.
            auto at = [self, id](void (ComposeScreen::*op)(int)) {
                return [self, id, op] {
                    if (!self) return;
                    const int pos = self->positionOf(id);
                    if (pos >= 0) (self->*op)(pos);
                };
            };
            connect(view, &ComposeCardView::editRequested, this, at(&ComposeScreen::_edit));
            connect(view, &ComposeCardView::copyRequested, this, at(&ComposeScreen::_duplicate));
            connect(view, &ComposeCardView::shuffleRequested, this,
                    at(&ComposeScreen::_shuffleUnknown));
            connect(view, &ComposeCardView::removeRequested, this, at(&ComposeScreen::_removeCard));
            ZmEntrance::Options entrance;
            // New cards enter one after another, 40 ms apart: index 3 waits 120 ms, and from index
            // 8 on the wait stays at 320 ms.
            entrance.delayMs = std::min(i, 8) * 40;
            entrance.offset = QPointF(0.12, 0);
            entrance.collapse = true;
            // takeOut() deletes the view through syncCards(), so it runs from the event loop and
            // not inside the entrance's own callback.
            entrance.onHidden = [self, id] {
                if (self)
                    QTimer::singleShot(0, self, [self, id] {
                        if (self) self->takeOut(id);
                    });
            };
            ZmEntrance::attach(view, entrance);
            views_.insert(id, view);
            // Worked out once per widget: a shuffle changes only the unknowns, and a settled edit
            // with a new reaction makes a new card.
            searchTexts_.insert(id, card.reaction ? _norm(card.reaction->equation()) : QString());
        }
        cardsLayout_->addWidget(view);
        view->show();
    }
    refreshHeader();
    refreshSearch();
}

}  // namespace zm
