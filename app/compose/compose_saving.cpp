// "Tayyor" and what follows it: the check of the fields, the question about
// a look-alike card, and the cards going to the reaction base as a named
// set, to a topic, or to test generation.

#include <QPointer>
#include <algorithm>

#include "app/base/save_set_dialogs.h"
#include "app/base/set_screens.h"
#include "app/compose/compose_screen.h"
#include "app/reaction/reaction_json.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/ui/app_dialog.h"
#include "app/utils/quoted.h"

namespace zm {

// --- check and saving -------------------------------------------------------------

QCoro::Task<> ComposeScreen::_ready() {
    // A card under edit is held in editing_, outside cards_, so the reaction is not reported as a
    // duplicate of its own earlier form.
    ComposeCheck check = checkDraft(draft(), cards_);
    if (check.message) {
        _msg(*check.message);
        co_return;
    }
    if (check.twin >= 0) {
        // The look-alike is passed by id, not by position, because the list can change while the
        // dialog is open.
        co_await _askTwin(check.reaction, cards_[check.twin].id, check.twinCur, check.twinPrev);
        co_return;
    }
    _stopGlow();
    _save(check.reaction);
}

// Puts the finished reaction into the list and empties the editor for the next one. Both _ready
// and _askTwin end here, and the reaction must not be null.
void ComposeScreen::_save(const ReactionPtr& reaction) {
    // The warning reads n_ and does not stop the save.
    if (auto warning = lockedWarning(*reaction, n_)) _msg(*warning);
    // A reaction under edit returns to its old place and a new one goes to the top. The clamp
    // covers a list that has shrunk: index 4 with three cards left becomes 3.
    const int pos = std::clamp(editIndex_.value_or(0), 0, int(cards_.size()));
    cards_.insert(pos, makeComposeCard(reaction));
    editIndex_.reset();
    // The old form must be dropped once the new card is in, or _topicItems would put it back
    // beside its replacement. The chosen n_ is not reset and carries over to the next reaction.
    editing_.reset();
    hs_.clear();
    ms_.clear();
    m_.clear();
    c_.clear();
    tp_.clear();
    yt_.clear();
    rv_ = false;
    replaceFields({}, {});
    refreshArrow();
    syncCards();
}

// The parameters are taken by value because the coroutine outlives the caller's statement: the
// reaction and the id must still exist when the dialog is answered.
QCoro::Task<> ComposeScreen::_askTwin(ReactionPtr reaction, quint64 earlier, bool cur, bool prev) {
    QPointer<ComposeScreen> self(this);
    auto builder = [cur, prev](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(
            QString(),
            QStringLiteral("Zelmoranning chap tarafidagi moddalari bir xil bo'lgan shunday "
                           "zelmoran yana bor. O'quvchi adashtirmasligi uchun chap tarafdagi biror "
                           "moddaning koeffitsiyentini noma'lum qilmaslik tugmasini bosing."));
        box->setObjectName(QStringLiteral("twin_dialog"));
        box->setMaximumWidth(520);
        // The buttons hold a guarded pointer, so a click that comes after the dialog is gone does
        // nothing.
        QPointer<AppDialog> guard(dialog);
        // A button appears for a reaction that has a written coefficient to keep. The dialog
        // closes with 0 for the current reaction and 1 for the earlier one.
        if (cur)
            box->addAction(
                QStringLiteral("Joriy zelmoran"), true,
                [guard] {
                    if (guard) guard->close(0);
                },
                QStringLiteral("twin_cur"));
        if (prev)
            box->addAction(
                QStringLiteral("Bundan oldingi zelmoran"), true,
                [guard] {
                    if (guard) guard->close(1);
                },
                QStringLiteral("twin_prev"));
        return box;
    };
    const std::optional<int> answer =
        co_await showAppDialog<int>(builder, this, true, DialogTransition::Fade);
    // The screen may have been destroyed during the wait, so `self` is tested before any member is
    // used. A dialog closed without a choice leaves the fields as they were, with nothing saved.
    if (!self || !answer) co_return;
    // The current reaction stays in the fields unsaved; the teacher marks a coefficient there and
    // presses the button again.
    if (*answer == 0) {
        self->_startGlow();
        co_return;
    }
    // Saving comes before editing, because _save clears the fields and the edit state that _edit
    // is about to fill.
    self->_save(reaction);
    // The position is looked up after the save, since the insertion may have moved the card: one
    // at 2 stands at 3 when the new card went to the top.
    const int pos = self->positionOf(earlier);
    if (pos >= 0) self->_edit(pos);
    self->_startGlow();
}

QCoro::Task<> ComposeScreen::_saveToBase() {
    QPointer<ComposeScreen> self(this);
    // For a topic the cards go to the callback without asking a name, and the editor is left
    // alone: a card under edit is handed over in its earlier form.
    if (onTopicSave_) {
        const QList<ReactionPtr> items = _topicItems();
        onTopicSave_(items);
        _msg(QStringLiteral("Mavzuga saqlandi (") + QString::number(items.size()) +
             QStringLiteral(" ta zelmoran)"));
        co_return;
    }
    // The edit is settled before the list is tested and counted, so both see the list that will be
    // saved.
    _settleEditing();
    if (cards_.isEmpty()) {
        _msg(QStringLiteral("Avval kamida bitta zelmoranni yozib, 'Tayyor' bosing"));
        co_return;
    }
    const int count = int(cards_.size());
    auto nameTask =
        askSetName(this, setName_.value_or(QString()),
                   QString::number(count) + QStringLiteral(" ta zelmoran shu nom bilan saqlanadi"));
    const std::optional<QString> answer = co_await nameTask;
    if (!self || !answer) co_return;
    const QString name = *answer;
    if (name.isEmpty()) {
        _msg(QStringLiteral("Nomini yozing"));
        co_return;
    }
    // Saving again under the set's own name replaces it without a question. A different name, or a
    // first save, asks if that name is taken.
    if ((!setName_ || !BaseStore::sameName(name, *setName_)) && BaseStore::exists(name)) {
        auto replaceTask = askReplaceSet(this, name);
        const bool replace = co_await replaceTask;
        if (!self || !replace) co_return;
    }
    try {
        BaseStore::saveSet(name, oldestFirst(cards_));
    } catch (const BaseStoreError& e) {
        // Nothing was saved: say so, and keep everything as it is.
        _msg(e.message());
        co_return;
    }
    // These two lines run after a successful save. The new keys become the state that unsavedCards
    // compares with, so leaving right after a save asks nothing.
    setName_ = name;
    savedKeys_ = keysOf(oldestFirst(cards_));
    refreshHeader();
    _msg(quoted(name) + QStringLiteral(" bazaga saqlandi (") + QString::number(cards_.size()) +
         QStringLiteral(" ta zelmoran)"));
}

// The keys keep the order of the reactions, so comparing two lists also notices a changed order.
// Null entries are skipped.
QStringList ComposeScreen::keysOf(const QList<ReactionPtr>& reactions) {
    QStringList keys;
    keys.reserve(reactions.size());
    for (const ReactionPtr& r : reactions)
        if (r) keys.append(ReactionJson::key(*r));
    return keys;
}

bool ComposeScreen::unsavedCards() const {
    if (topicMode()) return false;
    // The card under edit counts in its earlier form, so opening a card for editing does not by
    // itself make the set unsaved. A topic needs no question, because the destructor hands its
    // cards over.
    return keysOf(_topicItems()) != savedKeys_;
}

bool ComposeScreen::takeBack() {
    if (!unsavedCards()) return false;
    // The flag stops a second back press from opening another dialog; that press is still reported
    // as taken, so the screen stays.
    if (!askingLeave_) _askLeave();
    return true;
}

QCoro::Task<> ComposeScreen::_askLeave() {
    QPointer<ComposeScreen> self(this);
    askingLeave_ = true;
    AskDialog d;
    d.title = QStringLiteral("Saqlanmagan zelmoranlar");
    d.text = QStringLiteral(
        "Zelmoranlar bazaga saqlanmagan. Chiqsangiz, ular yo'qoladi. Saqlash uchun qoling va "
        "\"Bazaga saqlash\" tugmasini bosing.");
    d.noText = QStringLiteral("Qolish");
    d.yesText = QStringLiteral("Saqlamasdan chiqish");
    d.noKey = QStringLiteral("compose_leave_stay");
    d.yesKey = QStringLiteral("compose_leave_confirm");
    d.destructive = true;
    auto asking = askDialog(this, std::move(d));
    const bool leave = co_await std::move(asking);
    // The flag belongs to the screen, so the pointer is tested before it is reset. It is reset for
    // both answers, or a later back press would open no dialog.
    if (!self) co_return;
    self->askingLeave_ = false;
    if (!leave) co_return;
    // The screen is popped if it is still the current one; otherwise the pop would close whatever
    // has come on top of it.
    if (Navigator* nav = Navigator::of(self); nav && nav->current() == self) nav->pop();
}

void ComposeScreen::_generate() {
    // As with saving, the card under edit is settled first, so that it is part of the reactions
    // handed over.
    _settleEditing();
    if (cards_.isEmpty()) {
        _msg(QStringLiteral("Avval kamida bitta zelmoranni yozib, 'Tayyor' bosing"));
        return;
    }
    const SetScreens::ForReactions& maker = SetScreens::generator();
    Navigator* nav = Navigator::of(this);
    // Without a registered maker or a navigator the button does nothing, and a maker may also
    // return no screen.
    if (!maker || !nav) return;
    if (QWidget* screen = maker(oldestFirst(cards_))) nav->pushDetached(screen);
}

}  // namespace zm
