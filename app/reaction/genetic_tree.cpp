/*
 * Gives the unknowns of a chain their letters, flattens the chain into lists, writes it as lines
 * of text and splits it into one-arrow reactions. GLetters does the naming in two passes over the
 * tree, and the unknown* methods and pathLines build a new one from root at each call, so nothing
 * is cached. Its maps are keyed by raw box and arrow addresses, so they mean something only while
 * that tree is alive. Each recursive walk carries its depth and is bounded by kMaxChainDepth, so
 * that a deep chain cannot exhaust the stack.
 */
#include "app/reaction/genetic_tree.h"

#include <functional>

#include "app/utils/formula_chars.h"

namespace zm {

namespace {

const QString kSplitOff = QStringLiteral("−");  // U+2212: a substance split off along an arrow

// Each item's letter when it has one, else its text, joined as a label.
QString labelOf(const GItems& items, const QStringList& letters) {
    QStringList parts;
    parts.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An items list longer than its letters is allowed: the items past the end show their
        // text, as known ones do.
        const QString letter = i < letters.size() ? letters[i] : QString();
        parts.append(letter.isEmpty() ? items[i]->text : letter);
    }
    return joinLabelParts(parts);
}

// The label a reaction made from an arrow carries: unknown items read "?".
QString reactionLabelOf(const GItems& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const GItemPtr& item : items)
        parts.append(item->unknown ? QStringLiteral("?") : item->text);
    return joinLabelParts(parts);
}

// Dropping empty parts first keeps a lone top or bottom label from getting a stray separator.
QString joinNonEmpty(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(sep);
}

// Two or more arrows with dir 0 share the fork's label, which pathLines and toReactions both test
// through this count.
int straightCount(const GNode& node) {
    int count = 0;
    for (const GEdgePtr& e : node.out)
        if (e->dir == 0) ++count;
    return count;
}

}  // namespace

GItemPtr GItem::withUnknown(bool u) const {
    return makeItem(GItem{text, u, u ? letter : QString()});
}

GItemPtr GItem::withLetter(const QString& x) const {
    return makeItem(GItem{text, true, x});
}

GLetters::GLetters(const GNodePtr& root) {
    if (!root) return;
    // The whole chain is reserved before the first letter is assigned. In a single pass an early
    // box could be given "A" automatically although a deeper box has "A" as its chosen letter.
    reserve_(*root, 0);
    assign_(*root, 0);
}

void GLetters::reserve_(const GNode& node, int depth) {
    if (depth >= kMaxChainDepth) return;
    for (qsizetype i = 0; i < node.subs.size(); ++i) {
        const QString letter = node.letterAt(int(i));
        // A letter stored beside a known substance reserves nothing and stays free for automatic
        // use.
        if (node.isUnknown(int(i)) && !letter.isEmpty()) reserved.insert(letter);
    }
    auto reserveItems = [this](const GItems& items) {
        for (const GItemPtr& item : items)
            if (item->unknown && !item->letter.isEmpty()) reserved.insert(item->letter);
    };
    reserveItems(node.forkTop);
    reserveItems(node.forkBottom);
    for (const GEdgePtr& e : node.out) {
        reserveItems(e->top);
        reserveItems(e->bottom);
        if (e->to) reserve_(*e->to, depth + 1);
    }
}

void GLetters::assign_(const GNode& node, int depth) {
    if (depth >= kMaxChainDepth) return;
    QStringList subLetters;
    subLetters.reserve(node.subs.size());
    for (qsizetype i = 0; i < node.subs.size(); ++i) {
        // The order of the pick_ calls decides who gets which letter, so substances, fork, arrows
        // and subtrees must keep this sequence. Known substances get an empty entry to keep the
        // list aligned with subs.
        if (node.isUnknown(int(i)))
            subLetters.append(pick_(node.letterAt(int(i)), withoutLeadingDigits(node.subs[i]->t)));
        else
            subLetters.append(QString());
    }
    nodeLetters.insert(&node, subLetters);
    if (node.out.size() >= 2) {
        GItemLetters fork;
        fork.top = itemLetters_(node.forkTop);
        fork.bottom = itemLetters_(node.forkBottom);
        forkLetters.insert(&node, fork);
    }
    for (const GEdgePtr& e : node.out) {
        GItemLetters edge;
        edge.top = itemLetters_(e->top);
        edge.bottom = itemLetters_(e->bottom);
        edgeLetters.insert(e.get(), edge);
        if (e->to) assign_(*e->to, depth + 1);
    }
}

QStringList GLetters::itemLetters_(const GItems& items) {
    QStringList out;
    out.reserve(items.size());
    for (const GItemPtr& item : items)
        out.append(item->unknown ? pick_(item->letter, item->text) : QString());
    return out;
}

QString GLetters::pick_(const QString& chosen, const QString& answer) {
    if (!chosen.isEmpty()) {
        // The first unknown with a chosen letter supplies its answer; later ones sharing that
        // letter add neither a letter nor an answer, so the two lists stay parallel.
        if (!letters.contains(chosen)) {
            letters.append(chosen);
            answers.append(answer);
        }
        return chosen;
    }
    // Fallback for when A to Z are all reserved or used: with 26 letters already listed it gives
    // "X26", then "X27". Normally the loop replaces it with the first free letter, so with "B"
    // reserved the automatic letters run A, C, D.
    QString letter = QStringLiteral("X") + QString::number(letters.size());
    for (char16_t ch = u'A'; ch <= u'Z'; ++ch) {
        const QString candidate(QChar{ch});
        if (!reserved.contains(candidate) && !letters.contains(candidate)) {
            letter = candidate;
            break;
        }
    }
    letters.append(letter);
    answers.append(answer);
    return letter;
}

QList<GNodePtr> GeneticTree::nodes() const {
    QList<GNodePtr> out;
    std::function<void(const GNodePtr&, int)> walk = [&](const GNodePtr& node, int depth) {
        // The root has depth 0, so a path holds at most kMaxChainDepth boxes. An arrow without a
        // target adds no box.
        if (!node || depth >= kMaxChainDepth) return;
        out.append(node);
        for (const GEdgePtr& e : node->out) walk(e->to, depth + 1);
    };
    walk(root, 0);
    return out;
}

QList<GEdgePtr> GeneticTree::edges() const {
    QList<GEdgePtr> out;
    // Arrows are taken from the boxes whole, so one with a null target is still listed and counted
    // here, though the walks skip it.
    for (const GNodePtr& node : nodes()) out += node->out;
    return out;
}

int GeneticTree::edgeCount() const {
    return int(edges().size());
}

int GeneticTree::unknownCount() const {
    // Counts distinct letters, not places: two unknowns that both chose "A" make 1.
    return int(GLetters(root).letters.size());
}

QStringList GeneticTree::unknownAnswers() const {
    return GLetters(root).answers;
}

QStringList GeneticTree::unknownLetters() const {
    return GLetters(root).letters;
}

QStringList GeneticTree::pathLines() const {
    const GLetters gl(root);
    QStringList lines;

    auto subText = [&](const GNode& node, qsizetype i, const QStringList& letters) {
        const QString letter = i < letters.size() ? letters[i] : QString();
        return letter.isEmpty() ? node.subs[i]->t : letter;
    };
    auto boxText = [&](const GNode& node) {
        const QStringList letters = gl.nodeLetters.value(&node);
        QStringList parts;
        for (qsizetype i = 0; i < node.subs.size(); ++i) parts.append(subText(node, i, letters));
        return parts.join(QStringLiteral(" + "));
    };

    // prefix is the line written so far, ending in the arrow sign. Every branch gets its own copy,
    // so a box P with whole-box arrows to Q and R gives "P → Q" and "P → R".
    std::function<void(const GNode&, const QString&, int)> walk = [&](const GNode& node,
                                                                      const QString& prefix,
                                                                      int depth) {
        const QString text = prefix + boxText(node);
        // A box at the depth limit ends its line as a leaf does, so the text gathered up to it is
        // still written.
        if (node.isLeaf() || depth + 1 >= kMaxChainDepth) {
            lines.append(text);
            return;
        }
        const bool fork = node.out.size() >= 2;
        const bool manyStraight = straightCount(node) >= 2;
        const GItemLetters forkL = gl.forkLetters.value(&node);
        bool lineEnded = false;
        for (const GEdgePtr& e : node.out) {
            if (!e->to) continue;
            const GItemLetters edgeL = gl.edgeLetters.value(e.get());
            QString top = labelOf(e->top, edgeL.top);
            QString bottom = labelOf(e->bottom, edgeL.bottom);
            // In a fork the common label goes before the arrow's own when the arrow is one of
            // several straight ones, or when it has no label at all. A side arrow with its own
            // label keeps just that.
            if (fork && ((e->dir == 0 && manyStraight) || (top.isEmpty() && bottom.isEmpty()))) {
                top = joinNonEmpty({labelOf(node.forkTop, forkL.top), top}, QStringLiteral(", "));
                bottom = joinNonEmpty({labelOf(node.forkBottom, forkL.bottom), bottom},
                                      QStringLiteral(", "));
            }
            const QString label = joinNonEmpty({top, bottom}, QStringLiteral("; "));
            QString sign;
            if (!e->rev)
                sign = label.isEmpty() ? QStringLiteral("→") : QStringLiteral("—") + label + "→";
            else
                sign = label.isEmpty() ? QStringLiteral("←") : QStringLiteral("←") + label + "—";
            const qsizetype count = node.subs.size();
            // Only a valid src in a box of two or more substances starts a new line. With src -1,
            // or src 0 in a box of one, the line runs on from the whole box.
            if (e->src < 0 || e->src >= count || count < 2) {
                walk(*e->to, text + " " + sign + " ", depth + 1);
            } else {
                // The line up to this box is written once, however many arrows leave from single
                // substances. A root box "P + Q" with arrows from src 0 and src 1 gives "P + Q",
                // then a line starting with "P" and one starting with "Q".
                if (!lineEnded) {
                    lines.append(text);
                    lineEnded = true;
                }
                const QString s = subText(node, e->src, gl.nodeLetters.value(&node));
                walk(*e->to, s + " " + sign + " ", depth + 1);
            }
        }
    };
    if (root) walk(*root, QString(), 0);
    return lines;
}

QList<ReactionPtr> GeneticTree::toReactions() const {
    QList<ReactionPtr> out;
    auto unknownIn = [](const GNode& node) {
        int k = 0;
        for (qsizetype i = 0; i < node.subs.size(); ++i)
            if (node.isUnknown(int(i))) ++k;
        return k;
    };
    // Only the chain's unknowns may be asked: everything else is locked.
    auto sideOf = [](const GNode& node, bool lockKnown) {
        // Without locking the box's own substances are passed on as they are. The locked copies
        // below carry over just t and s and set the lock from the chain's unknown flags.
        if (!lockKnown) return node.subs;
        Substances side;
        side.reserve(node.subs.size());
        for (qsizetype i = 0; i < node.subs.size(); ++i) {
            const SubstancePtr& s = node.subs[i];
            side.append(makeSubstance(Substance{s->t, !node.isUnknown(int(i)), false, s->s, {}}));
        }
        return side;
    };

    std::function<void(const GNode&, int)> walk = [&](const GNode& node, int depth) {
        if (depth + 1 >= kMaxChainDepth) return;
        const bool manyStraight = straightCount(node) >= 2;
        for (const GEdgePtr& e : node.out) {
            if (!e->to) continue;
            GItems kept;
            // Split-off items are removed before the label test below, so an arrow with nothing
            // but split-off items counts as unlabelled and takes the fork's label.
            for (const GItemPtr& item : e->bottom)
                if (!item->text.startsWith(kSplitOff)) kept.append(item);
            QString top = reactionLabelOf(e->top);
            QString bottom = reactionLabelOf(kept);
            if ((e->dir == 0 && manyStraight) || (top.isEmpty() && bottom.isEmpty())) {
                top = reactionLabelOf(node.forkTop + e->top);
                bottom = reactionLabelOf(node.forkBottom + kept);
            }
            // Unknowns are counted over both boxes of the arrow. With k 0 nothing is locked, since
            // locking would leave nothing to ask; with k 1 n is 1, and from k 2 up n stays at 2.
            const int k = unknownIn(node) + unknownIn(*e->to);
            Reaction r;
            r.left = sideOf(node, k > 0);
            r.right = sideOf(*e->to, k > 0);
            r.n = k < 2 ? 1 : 2;
            r.c = top;
            if (!bottom.isEmpty()) r.m = QStringList{bottom};
            out.append(makeReaction(std::move(r)));
            // The arrow's reaction is already in the list before its subtree is walked, which
            // keeps parents ahead of their descendants.
            walk(*e->to, depth + 1);
        }
    };
    if (root) walk(*root, 0);
    return out;
}

}  // namespace zm
