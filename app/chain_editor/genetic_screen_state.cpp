/*
 * Converts a chain between the immutable model and the editable records, and records its history.
 * load() builds the records through GN::fromModel, and currentTree() turns them back through
 * GN::build, replacing link uids with positions. Edits change root and links in place;
 * checkpoint() later compares a fresh snapshot with last by key and, when they differ, moves last
 * onto undo. For that to work, last must hold the board as most recently recorded, so load() and
 * restore() set it together with root and links.
 */
#include "app/chain_editor/genetic_screen_state.h"

#include <algorithm>
#include <cmath>

#include "app/chain/chain_branches.h"
#include "app/structure/structure.h"

namespace zm {

namespace {

// Both last for the whole run of the program.
int nextUid = 1;
bool manualLenChoice = false;

// The rounding decides how fine the fingerprint is: with 2 decimals, 0.171 and 0.174 both give
// "0.17", so that difference alone makes no undo step.
QString number(double v, int decimals) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    return QString::number(v, 'f', decimals);
}

QString flag(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Link items count by their text; fork and arrow items also by their
// unknown flag and the letter the teacher chose for them (after a colon,
// only when there is one), so that choosing a letter is a step of its own.
void appendItems(QString& out, const GItems& items, bool withUnknown) {
    // With the flag on, an unknown item "t" with letter "A" followed by a known "p" gives
    // "ttrue:A,pfalse".
    for (int i = 0; i < items.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += items[i]->text;
        if (!withUnknown) continue;
        out += flag(items[i]->unknown);
        if (!items[i]->letter.isEmpty()) {
            out += QLatin1Char(':');
            out += items[i]->letter;
        }
    }
}

// Puts a node before its subtree, so index 0 is the root. Extra links in the model name nodes by
// this position; load() and subIndex() both depend on the order.
void collectNodes(const GNPtr& node, QList<GNPtr>& out) {
    out.append(node);
    for (const GEPtr& e : node->edges)
        if (e->to) collectNodes(e->to, out);
}

// Text of spaces alone counts as blank. build() and subIndex() must share this test, or link
// positions would not match the substances that were kept.
bool written(const GSub& s) {
    return !s.text.trimmed().isEmpty();
}

}  // namespace

GSubPtr GSub::make(QString text, bool unknown, QString letter, StructurePtr structure,
                   std::optional<int> uid) {
    auto s = std::make_shared<GSub>();
    s->text = std::move(text);
    // Has to follow the move into s->text, since written() reads the record and not the parameter.
    s->done = written(*s);
    s->unknown = unknown;
    s->letter = std::move(letter);
    s->structure = std::move(structure);
    if (uid) {
        s->uid = *uid;
        // Keeps later uids clear of restored ones: with nextUid at 8, restoring uid 5 leaves it at
        // 8, while restoring uid 11 raises it to 12.
        nextUid = std::max(nextUid, *uid + 1);
    } else {
        s->uid = nextUid++;
    }
    return s;
}

GNPtr GN::make() {
    return from({GSub::make()});
}

GNPtr GN::from(QList<GSubPtr> subs) {
    auto n = std::make_shared<GN>();
    n->subs = std::move(subs);
    return n;
}

// Substances get new uids here, so nothing held by uid from an earlier board fits the result. An
// arrow without a target gets a node with one blank substance to type in.
GNPtr GN::fromModel(const GNode& node) {
    QList<GSubPtr> subs;
    for (int i = 0; i < node.subs.size(); ++i) {
        const Substance& s = *node.subs[i];
        subs.append(GSub::make(s.t, node.isUnknown(i), node.letterAt(i), s.s));
    }
    GNPtr n = from(std::move(subs));
    n->forkTop = node.forkTop;
    n->forkBottom = node.forkBottom;
    for (const GEdgePtr& e : node.out) {
        auto ge = std::make_shared<GE>();
        ge->to = e->to ? fromModel(*e->to) : make();
        ge->top = e->top;
        ge->bottom = e->bottom;
        ge->dir = e->dir;
        ge->rev = e->rev;
        ge->src = e->src;
        ge->angle = normAngle(e->angle);
        // A hand-edited length must not size the board.
        ge->len = std::isfinite(e->len) ? std::clamp(e->len, 0.0, kMaxManualLen) : 0.0;
        n->edges.append(ge);
    }
    return n;
}

// Checks this node before its arrows, and the first failure ends the whole build, with no partial
// chain returned. An arrow without a node fails without a report, which is why currentTree() has a
// message of its own to fall back on.
GNodePtr GN::build(const std::function<void(const QString&)>& report) const {
    GNode node;
    // Kept position of every substance, -1 for a blank one.
    QList<int> keptAt;
    // For the texts "A", blank, "B" keptAt becomes 0, -1, 1: an arrow with src 2 is written with
    // src 1, and one hanging from the blank goes to the node itself (-1).
    for (const GSubPtr& s : subs) {
        if (!written(*s)) {
            keptAt.append(-1);
            continue;
        }
        keptAt.append(int(node.subs.size()));
        node.subs.append(makeSubstance({.t = s->text.trimmed(), .s = s->structure}));
        node.unknown.append(s->unknown);
        // A letter left on a substance that is no longer unknown is not saved; the empty entry
        // keeps letters in step with subs.
        node.letters.append(s->unknown ? s->letter : QString());
    }
    if (node.subs.isEmpty()) {
        report(QStringLiteral("Bo'sh tugun bor: modda yozing yoki shu tugunni olib tashlang"));
        return nullptr;
    }
    for (const GEPtr& e : edges) {
        GNodePtr child = e->to ? e->to->build(report) : nullptr;
        if (!child) return nullptr;
        GEdge edge;
        edge.to = std::move(child);
        edge.top = e->top;
        edge.bottom = e->bottom;
        edge.dir = e->dir;
        edge.rev = e->rev;
        // The arrow stays on the substance it hangs from, wherever blanks
        // before it were dropped.
        edge.src = e->src >= 0 && e->src < keptAt.size() ? keptAt[e->src] : -1;
        edge.angle = e->angle;
        edge.len = e->len;
        node.out.append(makeEdge(std::move(edge)));
    }
    node.forkTop = forkTop;
    node.forkBottom = forkBottom;
    return makeNode(std::move(node));
}

// An absent argument keeps the present value, while an empty list that is passed in clears the
// labels.
GL GL::copyWith(std::optional<GItems> t, std::optional<GItems> b, std::optional<bool> r) const {
    GL l = *this;
    if (t) l.top = *t;
    if (b) l.bottom = *b;
    if (r) l.rev = *r;
    return l;
}

// A plain link of style 1 from uid 3 to uid 7 with sides 0 and 1 gives "3>7/1/01/null///". The
// uids take part, so moving an end to another substance with the same text is still a change. The
// bend is rounded to a whole number, so 40.2 and 40.4 read the same.
QString GL::key() const {
    QString out = QString::number(fromUid) + QLatin1Char('>') + QString::number(toUid) +
                  QLatin1Char('/') + QString::number(style) + QLatin1Char('/') +
                  QString::number(fromSide) + QString::number(toSide) + QLatin1Char('/') +
                  (bend ? number(*bend, 0) : QStringLiteral("null")) + QLatin1Char('/');
    appendItems(out, top, false);
    out += QLatin1Char('/');
    appendItems(out, bottom, false);
    out += QLatin1Char('/');
    if (rev) out += QLatin1Char('R');
    return out;
}

QString Snap::key() const {
    QString out;
    out.reserve(256);
    appendKey(out);
    return out;
}

// A lone known substance "A" gives "[A|false||]F/". Each child is written in its own parentheses,
// which tells a straight chain (nested groups) from a fork (groups side by side).
void Snap::appendKey(QString& out) const {
    out += QLatin1Char('[');
    for (int i = 0; i < subs.size(); ++i) {
        const Sub& s = subs[i];
        if (i) out += QLatin1Char(';');
        out += s.text;
        out += QLatin1Char('|');
        out += flag(s.unknown);
        out += QLatin1Char('|');
        out += s.letter;
        out += QLatin1Char('|');
        if (s.structure) out += s.structure->key();
    }
    out += QLatin1Char(']');
    if (!links.isEmpty()) {
        out += QStringLiteral("L{");
        for (int i = 0; i < links.size(); ++i) {
            if (i) out += QLatin1Char(';');
            out += links[i].key();
        }
        out += QLatin1Char('}');
    }
    out += QLatin1Char('F');
    appendItems(out, forkTop, true);
    out += QLatin1Char('/');
    appendItems(out, forkBottom, true);
    for (const Edge& e : edges) {
        out += QLatin1Char('>');
        out += QString::number(e.dir);
        if (e.rev) out += QLatin1Char('R');
        out += QLatin1Char('s');
        out += QString::number(e.src);
        out += QLatin1Char('a');
        out += number(e.angle, 2);
        out += QLatin1Char('l');
        out += number(e.len, 0);
        appendItems(out, e.top, true);
        out += QLatin1Char('/');
        appendItems(out, e.bottom, true);
        out += QLatin1Char('(');
        if (e.child) e.child->appendKey(out);
        out += QLatin1Char(')');
    }
}

GeneticScreenState::GeneticScreenState(QObject* parent)
    : QObject(parent), manualLen(manualLenChoice) {
    // checkpoint() and canUndo() read last without a null check, so it needs a snapshot from the
    // start.
    last = snapRoot();
    typingTimer_.setSingleShot(true);
    typingTimer_.setInterval(450);
    connect(&typingTimer_, &QTimer::timeout, this, &GeneticScreenState::checkpoint);
}

void GeneticScreenState::setManualLen(bool on) {
    manualLen = on;
    manualLenChoice = on;
}

bool GeneticScreenState::manualLenDefault() {
    return manualLenChoice;
}

void GeneticScreenState::load(const GeneticTree& tree) {
    // A chain can switch manual lengths on but not off, and the choice kept for new screens stays
    // as it was.
    if (tree.ml) manualLen = true;
    root = tree.root ? GN::fromModel(*tree.root) : GN::make();
    const QList<GNPtr> all = nodes();
    links.clear();
    // Link addresses come from the stored chain and may point past the board, so both indexes are
    // checked before use.
    auto at = [&all](int n, int s) -> GSubPtr {
        if (n < 0 || n >= all.size() || s < 0 || s >= all[n]->subs.size()) return nullptr;
        return all[n]->subs[s];
    };
    for (const GLinkPtr& l : tree.links) {
        const GSubPtr a = at(l->aNode, l->aSub);
        const GSubPtr b = at(l->bNode, l->bSub);
        if (!a || !b) continue;
        links.append({.fromUid = a->uid,
                      .toUid = b->uid,
                      .style = l->style,
                      .fromSide = l->sideA,
                      .toSide = l->sideB,
                      .bend = l->bend,
                      .top = l->top,
                      .bottom = l->bottom,
                      .rev = l->rev});
    }
    // Taken after root and links are in place, so that the loaded chain itself does not count as a
    // change to undo.
    last = snapRoot();
}

// Uids are copied so that links still find their ends after a restore. The done flag is not,
// because fromSnap() gets it again from the text through GSub::make.
SnapPtr GeneticScreenState::snapOf(const GN& node) {
    auto snap = std::make_shared<Snap>();
    snap->subs.reserve(node.subs.size());
    for (const GSubPtr& s : node.subs)
        snap->subs.append({s->text, s->unknown, s->letter, s->uid, s->structure});
    snap->forkTop = node.forkTop;
    snap->forkBottom = node.forkBottom;
    for (const GEPtr& e : node.edges)
        snap->edges.append({e->top, e->bottom, e->to ? snapOf(*e->to) : snapOf(*GN::make()), e->dir,
                            e->rev, e->src, e->angle, e->len});
    return snap;
}

SnapPtr GeneticScreenState::snapRoot() const {
    // Dropping const is allowed here: snapOf() has just created the object as a plain Snap and
    // nobody else holds it yet. Once returned it must not change, since undo, redo and last share
    // snapshots.
    auto snap = std::const_pointer_cast<Snap>(snapOf(*root));
    snap->links = links;
    return snap;
}

GNPtr GeneticScreenState::fromSnap(const Snap& snap) {
    QList<GSubPtr> subs;
    for (const Snap::Sub& s : snap.subs)
        subs.append(GSub::make(s.text, s.unknown, s.letter, s.structure, s.uid));
    GNPtr n = GN::from(std::move(subs));
    n->forkTop = snap.forkTop;
    n->forkBottom = snap.forkBottom;
    for (const Snap::Edge& e : snap.edges) {
        auto ge = std::make_shared<GE>();
        ge->to = e.child ? fromSnap(*e.child) : GN::make();
        ge->top = e.top;
        ge->bottom = e.bottom;
        ge->dir = e.dir;
        ge->rev = e.rev;
        ge->src = e.src;
        ge->angle = e.angle;
        ge->len = e.len;
        n->edges.append(ge);
    }
    return n;
}

// Setting last to the same snapshot makes the next checkpoint find no change. Drawing the board
// again is left to the caller.
void GeneticScreenState::restore(const SnapPtr& snap) {
    root = fromSnap(*snap);
    links = snap->links;
    last = snap;
}

void GeneticScreenState::checkpoint() {
    // A board in the middle of a drag is not recorded; the change waits for a checkpoint after
    // dragging is cleared.
    if (!shown() || dragging) return;
    // Goes before the snapshot, so that removing a substance and losing its links make one step,
    // and one undo brings both back.
    pruneLinks();
    SnapPtr now = snapRoot();
    // Compared by key because snapRoot() makes a new object at each call, so the pointers would
    // differ even for an unchanged board.
    if (now->key() == last->key()) return;
    // The state before the change goes onto undo, not the new one: with last at A and the board at
    // B, undo receives A and last becomes B.
    undo.append(last);
    while (undo.size() > kMaxChainUndo) undo.removeFirst();
    redo.clear();
    last = std::move(now);
    rebuild();
}

void GeneticScreenState::requestCheckpoint() {
    if (checkpointAsked_) return;
    checkpointAsked_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the checkpoint, so that a request made while the board is being rebuilt
        // is queued instead of lost.
        checkpointAsked_ = false;
        checkpoint();
    });
}

void GeneticScreenState::typed() {
    // Starting a running timer begins the wait again, so a burst of typing ends up as one step.
    typingTimer_.start();
}

void GeneticScreenState::undoOp() {
    // Typing still waiting for the timer is recorded first, so undo takes back just that and redo
    // can return it. With undo [A], last B and the board at C, the checkpoint gives undo [A, B];
    // then C goes to redo and B returns to the board.
    typingTimer_.stop();
    checkpoint();
    if (undo.isEmpty()) return;
    redo.append(snapRoot());
    restore(undo.takeLast());
    rebuild();
}

// Mirrors undoOp(): from undo [A], board B and redo [C] it goes to undo [A, B], board C and an
// empty redo.
void GeneticScreenState::redoOp() {
    if (redo.isEmpty()) return;
    undo.append(snapRoot());
    restore(redo.takeLast());
    rebuild();
}

bool GeneticScreenState::canUndo() const {
    // A change not yet recorded counts too, as undoOp() records it before stepping back. The check
    // then builds the key of the whole board.
    return !undo.isEmpty() || snapRoot()->key() != last->key();
}

void GeneticScreenState::pruneLinks() {
    QSet<int> uids;
    for (const GNPtr& n : nodes())
        for (const GSubPtr& s : n->subs) uids.insert(s->uid);
    links.removeIf(
        [&uids](const GL& l) { return !uids.contains(l.fromUid) || !uids.contains(l.toUid); });
}

// Ctrl with an undo or redo key returns true even when the history is empty, so the key counts as
// used.
bool GeneticScreenState::onKey(int key, Qt::KeyboardModifiers modifiers) {
    if (linkMode && key == Qt::Key_Escape) {
        toggleLinkMode();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier)) return false;
    if (key == Qt::Key_Z) {
        undoOp();
        return true;
    }
    if (key == Qt::Key_E || key == Qt::Key_Y) {
        redoOp();
        return true;
    }
    return false;
}

QList<GNPtr> GeneticScreenState::nodes() const {
    QList<GNPtr> out;
    collectNodes(root, out);
    return out;
}

GSubPtr GeneticScreenState::subByUid(int uid) const {
    for (const GNPtr& n : nodes())
        for (const GSubPtr& s : n->subs)
            if (s->uid == uid) return s;
    return nullptr;
}

// Blank substances get no entry and take no number: "A", blank, "B" in node 2 give {2, 0} and {2,
// 1}. Node numbers agree with the built chain because build() fails on an empty node instead of
// skipping it.
QHash<int, SubAddress> GeneticScreenState::subIndex() const {
    QHash<int, SubAddress> map;
    const QList<GNPtr> all = nodes();
    for (int n = 0; n < all.size(); ++n) {
        int k = 0;
        for (const GSubPtr& s : all[n]->subs)
            if (written(*s)) map.insert(s->uid, {n, k++});
    }
    return map;
}

CurrentTree GeneticScreenState::currentTree() const {
    QString first;
    GNodePtr node = root->build([&first](const QString& m) {
        if (first.isEmpty()) first = m;
    });
    if (!node) return {nullptr, first.isEmpty() ? QStringLiteral("Zanjirni to'ldiring") : first};
    const QHash<int, SubAddress> index = subIndex();
    GeneticTree tree;
    tree.root = std::move(node);
    for (const GL& l : links) {
        const auto a = index.constFind(l.fromUid);
        const auto b = index.constFind(l.toUid);
        // A link with a blank end is left out of the result but stays on the board, so it returns
        // once text is typed there.
        if (a == index.cend() || b == index.cend()) continue;
        tree.links.append(makeLink({.aNode = a->node,
                                    .aSub = a->sub,
                                    .bNode = b->node,
                                    .bSub = b->sub,
                                    .style = l.style,
                                    .sideA = l.fromSide,
                                    .sideB = l.toSide,
                                    .bend = l.bend,
                                    .top = l.top,
                                    .bottom = l.bottom,
                                    .rev = l.rev}));
    }
    tree.ml = manualLen;
    if (tree.edgeCount() == 0)
        return {nullptr, QStringLiteral("Zanjirda kamida 2 ta modda bo'lsin (moddaning yonidagi "
                                        "xira \"+ strelka\" tugmasi bilan qo'shing)")};
    if (tree.unknownCount() == 0)
        return {nullptr, QStringLiteral("Kamida bitta moddani noma'lum qiling: modda katagidagi ? "
                                        "tugmasini bosing")};
    return {makeTree(std::move(tree)), {}};
}

QList<ReactionPtr> GeneticScreenState::reactions(const GeneticTreePtr& tree) {
    return {Reaction::fromChain(tree)};
}

}  // namespace zm
