/*
 * Changes the chain's mirror in place for the board's structural edits, then has the state rebuild
 * so that the drawing follows. Plain edits do this at once. The coroutine ones may first wait for
 * a dialog, during which the board can be destroyed or hidden and the edited object removed, so
 * after a wait they check the board and the answer before they write. A cancelled dialog changes
 * nothing and causes no rebuild.
 */
#include "app/chain_editor/genetic_board.h"

#include <QPointer>
#include <QTimer>
#include <tuple>

#include "app/chain_editor/board_labels.h"
#include "app/chain_editor/board_parts.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/shell/ask_dialog.h"
#include "app/structure/structure.h"

namespace zm {

using namespace board_detail;

// A text of blanks only is refused, so an empty field cannot become done; the text itself is
// stored untrimmed.
void GeneticBoard::confirm(const GSubPtr& sub) {
    if (!sub || sub->text.trimmed().isEmpty()) return;
    sub->done = true;
    state_.rebuild();
}

void GeneticBoard::reopen(const GSubPtr& sub) {
    if (!sub) return;
    sub->done = false;
    state_.focused = sub->uid;
    state_.rebuild();
    QPointer<GeneticBoard> self(this);
    const int uid = sub->uid;
    // The focus is set from the event loop, after the rebuild above has returned. The call carries
    // the uid and a guarded board pointer instead of the substance, which may have been removed by
    // then.
    QTimer::singleShot(0, this, [self, uid] {
        if (self) self->focusSub(uid);
    });
}

void GeneticBoard::addSub(const GNPtr& node) {
    if (!node) return;
    node->subs.append(GSub::make());
    state_.rebuild();
}

void GeneticBoard::removeSub(const GNPtr& node, int i) {
    if (!node || i < 0 || i >= node->subs.size()) return;
    node->subs.removeAt(i);
    // Arrows hanging from the removed substance hang from the node; those of
    // the substances after it follow them down by one.
    for (const GEPtr& e : node->edges) {
        // With i = 1, the sources 0, 1, 2, 3 become 0, -1, 1, 2. An arrow already at -1 matches
        // neither case and stays on the node.
        if (e->src == i)
            e->src = -1;
        else if (e->src > i)
            --e->src;
    }
    state_.rebuild();
}

void GeneticBoard::addChild(const GNPtr& node, int dir, int src) {
    if (!node) return;
    auto e = std::make_shared<GE>();
    e->dir = dir;
    e->src = src;
    // The arrow gets its target node before the rebuild, so the layout meets a complete branch
    // with an empty node at its end.
    e->to = GN::make();
    node->edges.append(e);
    state_.rebuild();
}

void GeneticBoard::deleteNode(const GNPtr& parent, const GEPtr& edge) {
    // Taking the arrow out of its parent drops the whole branch behind it. An arrow that is not
    // among the parent's edges causes no rebuild.
    if (!parent || !parent->edges.removeOne(edge)) return;
    state_.rebuild();
}

void GeneticBoard::flip(const GEPtr& edge) {
    if (!edge) return;
    edge->rev = !edge->rev;
    state_.rebuild();
}

// Walks down the branch: the target's substances, then each arrow leaving it by recursion, and
// last this arrow's own labels. A substance holding only blanks counts as empty.
bool GeneticBoard::hasContent(const GE& e) {
    if (e.to) {
        for (const GSubPtr& s : e.to->subs)
            if (!s->text.trimmed().isEmpty()) return true;
        for (const GEPtr& f : e.to->edges)
            if (f && hasContent(*f)) return true;
    }
    return !e.top.isEmpty() || !e.bottom.isEmpty();
}

// Brings the number of arrows given by rightsOf to n. Surplus arrows go from the end of that list,
// so the first n keep their contents; lacking ones are appended with empty nodes.
QCoro::Task<> GeneticBoard::setBranches(GNPtr x, int n) {
    QPointer<GeneticBoard> self(this);
    if (!x) co_return;
    QList<GEPtr> branches = rightsOf(*x);
    const int m = int(branches.size());
    if (n == m) co_return;
    if (n < m) {
        // With four branches and n = 2, the arrows at 2 and 3 are removed.
        const QList<GEPtr> removed = branches.mid(n);
        bool content = false;
        for (const GEPtr& e : removed) content = content || hasContent(*e);
        // Empty branches go without a question; one written branch among them is enough to ask.
        if (content) {
            AskDialog d;
            d.title = QStringLiteral("Shoxni olib tashlash");
            d.text =
                QString::number(m - n) + QStringLiteral(
                                             " ta shox va undagi yozilgan moddalar o'chiriladi. "
                                             "Davom etilsinmi?");
            d.noText = QStringLiteral("Yo'q");
            d.yesText = QStringLiteral("Ha, olib tashlash");
            d.yesKey = QStringLiteral("g_fork_confirm");
            d.destructive = true;
            auto asking = askDialog(this, d);
            const bool yes = co_await asking;
            // The coroutine's own pointer keeps x alive even when the node has left the chain, so
            // membership is tested, not null.
            if (!self || !yes || !shown() || !state_.nodes().contains(x)) co_return;
        }
        for (const GEPtr& e : removed) x->edges.removeOne(e);
        const QList<GEPtr> left = rightsOf(*x);
        // One arrow left means no fork, so the fork's labels move onto it, but only when it has
        // none of its own that would be overwritten. The size is read again because the edges may
        // have changed during the question.
        if (n == 1 && left.size() == 1 && left[0]->top.isEmpty() && left[0]->bottom.isEmpty()) {
            left[0]->top = x->forkTop;
            left[0]->bottom = x->forkBottom;
            x->forkTop.clear();
            x->forkBottom.clear();
        }
    } else {
        // The opposite move: when a single arrow becomes a fork, its labels become the shared
        // ones, unless the fork already holds some.
        if (m == 1 && n > 1 && x->forkTop.isEmpty() && x->forkBottom.isEmpty()) {
            x->forkTop = branches[0]->top;
            x->forkBottom = branches[0]->bottom;
            branches[0]->top.clear();
            branches[0]->bottom.clear();
        }
        for (int k = m; k < n; ++k) {
            auto e = std::make_shared<GE>();
            e->to = GN::make();
            x->edges.append(e);
        }
    }
    state_.rebuild();
}

QCoro::Task<> GeneticBoard::editStruct(GSubPtr g) {
    QPointer<GeneticBoard> self(this);
    if (!g) co_return;
    std::weak_ptr<GSub> weak = g;
    auto editing = structureEditor()(this, g->structure);
    const std::optional<Structure> result = co_await editing;
    if (!self || !result || !shown()) co_return;
    g = weak.lock();
    if (!g) co_return;
    // The text is read after the editor closes, so the coefficient kept is the current one.
    const QString c = coefOf(g->text);
    // An empty drawing removes the structure and leaves just the coefficient, unlike a cancelled
    // editor, which leaves the substance as it was.
    if (result->atoms().isEmpty()) {
        g->structure = nullptr;
        g->text = c;
    } else {
        g->structure = std::make_shared<const Structure>(*result);
        g->text = c + g->structure->formula();
    }
    g->done = false;
    state_.focused = g->uid;
    state_.rebuild();
    state_.typed();
}

QCoro::Task<> GeneticBoard::editEdge(GEPtr e) {
    QPointer<GeneticBoard> self(this);
    if (!e) co_return;
    std::weak_ptr<GE> weak = e;
    auto asking = showArrowLabelDialog(this, e->top, e->bottom);
    // The dialog has its own label lists by now. Only a weak pointer is held while it is open, so
    // this coroutine does not keep a deleted arrow alive.
    e.reset();
    const auto answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GEPtr edge = weak.lock()) {
        edge->top = answer->first;
        edge->bottom = answer->second;
        state_.rebuild();
    }
}

QCoro::Task<> GeneticBoard::editFork(GNPtr x) {
    QPointer<GeneticBoard> self(this);
    if (!x) co_return;
    std::weak_ptr<GN> weak = x;
    auto asking = showArrowLabelDialog(this, x->forkTop, x->forkBottom);
    // As in editEdge, the node is let go during the wait and taken again afterwards.
    x.reset();
    const auto answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GNPtr node = weak.lock()) {
        node->forkTop = answer->first;
        node->forkBottom = answer->second;
        state_.rebuild();
    }
}

QCoro::Task<> GeneticBoard::unknownEdge(GEPtr e) {
    QPointer<GeneticBoard> self(this);
    if (!e) co_return;
    std::weak_ptr<GE> weak = e;
    const GItems items = e->top + e->bottom;
    // True only for at least one item with all of them unknown. The first item's letter is then
    // offered; a mixed arrow starts with a blank one.
    bool allUnknown = !items.isEmpty();
    for (const GItemPtr& i : items) allUnknown = allUnknown && i->unknown;
    e.reset();
    auto asking = showLetterDialog(this, allUnknown ? items.first()->letter : QString(), allUnknown,
                                   QStringLiteral("Strelka yozuvi"));
    const std::optional<LetterResult> answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    GEPtr edge = weak.lock();
    if (!edge) co_return;
    if (answer->apply) {
        const QString l = answer->letter;
        if (edge->top.isEmpty() && edge->bottom.isEmpty()) {
            // An arrow without labels has nothing to mark, so it gets one item with empty text to
            // carry the letter.
            edge->top = {makeItem({.text = QString(), .unknown = true, .letter = l})};
            edge->bottom.clear();
        } else {
            // One answer covers both lists: with two items above and one below, the letter X goes
            // to all three.
            for (GItems* list : {&edge->top, &edge->bottom})
                for (GItemPtr& i : *list) i = l.isEmpty() ? i->withUnknown(true) : i->withLetter(l);
        }
    } else {
        // The dialog offers removal only when told that the mark is set, so this runs only if all
        // items were unknown when it opened.
        std::tie(edge->top, edge->bottom) = toggleUnknown(edge->top, edge->bottom);
    }
    state_.rebuild();
}

QCoro::Task<> GeneticBoard::unknownSub(GSubPtr g) {
    QPointer<GeneticBoard> self(this);
    if (!g) co_return;
    std::weak_ptr<GSub> weak = g;
    const QString name = g->text.trimmed();
    const QString subject = QStringLiteral("'") +
                            (name.isEmpty() ? QStringLiteral("Bu modda") : name) +
                            QStringLiteral("' moddasi");
    auto asking = showLetterDialog(this, g->letter, g->unknown, subject);
    g.reset();
    const std::optional<LetterResult> answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GSubPtr sub = weak.lock()) {
        sub->unknown = answer->apply;
        // Removing the mark drops the letter too, so a known substance keeps no leftover letter.
        sub->letter = answer->apply ? answer->letter : QString();
        state_.rebuild();
    }
}

}  // namespace zm
