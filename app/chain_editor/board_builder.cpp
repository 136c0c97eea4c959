/*
 * Turns the tree of nodes into layout elements for the board. tree() builds a node as a row of
 * left arm, centre and right arm and is called again, directly or through upright and vertical,
 * for the node at the end of an arrow. A count of quarter turns goes along: finished nodes turn
 * with their branch, nodes being edited are turned back level. Ids grow along the path from the
 * root and form the keys by which itemFor and angled find items and layouts of an earlier build.
 */
#include "app/chain_editor/board_builder.h"

#include <QGraphicsScene>
#include <QPainter>
#include <cmath>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_painters.h"
#include "app/chain_editor/board_item.h"
#include "app/chain_editor/board_paint.h"
#include "app/chain_editor/board_parts.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"

namespace zm {

using namespace board_detail;

namespace {

bool doneNode(const GN& n) {
    if (n.subs.isEmpty()) return false;
    for (const GSubPtr& s : n.subs)
        if (!s->done) return false;
    return true;
}

GEPtr firstWithDir(const GN& n, int dir) {
    for (const GEPtr& e : n.edges)
        if (e->dir == dir) return e;
    return nullptr;
}

// The first vertical arrow of a direction hanging from substance i (from the
// whole node too for i = 0).
GEPtr verticalAt(const GN& n, int dir, int i) {
    for (const GEPtr& e : n.edges)
        if (e->dir == dir && (e->src == i || (i == 0 && e->src == -1))) return e;
    return nullptr;
}

// The side of the parent a subtree faces after t quarter turns of its frame:
// right→top, left→bottom, top→left, bottom→right, t times.
int mapSide(int side, int turns) {
    // Sides are 0 right, 1 left, 2 top, 3 bottom: side 1 after one turn is 3, side 0 after two is
    // 1 (0→2→1). Negative counts are wrapped below, −1 to 3.
    static constexpr int next[4] = {2, 3, 1, 0};
    for (int k = 0; k < ((turns % 4) + 4) % 4; ++k) side = next[side];
    return side;
}

// The rounded frame of a node being edited, around its padded content.
class BoardFrame : public ChainElement {
public:
    BoardFrame(ChainElementPtr child, QColor fill, QColor border)
        : child_(std::move(child)), fill_(fill), border_(border) {}
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override {
        QPainter& p = ctx.painter;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border_, 1.2));
        p.setBrush(fill_);
        // Half of the 1.2 wide pen falls outside the line it draws, so an inset of 0.6 keeps the
        // border within the element.
        p.drawRoundedRect(QRectF(QPointF(0, 0), result.size).adjusted(0.6, 0.6, -0.6, -0.6), 14,
                          14);
        p.restore();
        paintChildren(ctx, result);
    }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Plain);
        // The child is laid out under loose constraints and placed at the origin; only the frame's
        // own size obeys the constraints passed in.
        LaidOutPtr child = child_->layout(ChainConstraints::loose());
        r->size = c.constrain(child->size);
        r->children.push_back({child, QTransform()});
        return r;
    }
    QSizeF computeIntrinsic() const override { return child_->intrinsic(); }

private:
    ChainElementPtr child_;
    QColor fill_, border_;
};

ChainElementPtr emptyBox() {
    return std::make_shared<ChainFixedBox>(QSizeF(0, 0));
}

ChainElementPtr hRun(std::vector<ChainElementPtr> children, bool stretch = false) {
    return std::make_shared<ChainRun>(ChainRun::Axis::Horizontal, std::move(children),
                                      ChainRun::Cross::Centre, stretch);
}

ChainElementPtr vRun(std::vector<ChainElementPtr> children) {
    return std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(children));
}

}  // namespace

BoardBuilder::BoardBuilder(GeneticBoard& board,
                           const QHash<QString, GeneticBoard::Branch>& previous)
    : b_(board), st_(board.state_), previous_(previous), pal_(ZmContext::zm(&board)) {
    accent_ = rgba(pal_.accent);
    ink_ = rgba(pal_.ink);
}

ChainElementPtr BoardBuilder::row(std::vector<ChainElementPtr> children, bool root) {
    return std::make_shared<ChainRow>(accent_, kLine, 8, root, std::move(children));
}

ChainElementPtr BoardBuilder::angled(const GEPtr& e, QPointF pivot, const QString& arrowKey,
                                     ChainElementPtr child) {
    auto br = std::make_shared<AngleBranch>(e->angle, pivot, false, std::move(child));
    if (locked(e)) {
        // A locked branch takes over its layout from the earlier build, found by the arrow's key;
        // without one, as for a new arrow, it stays unlocked.
        auto it = previous_.constFind(arrowKey);
        if (it != previous_.constEnd() && it->laid) br->setLock(true, it->laid.get());
    }
    // The map holds a bare pointer that does not keep the branch alive, so it may be followed only
    // while the built elements exist.
    branchKeys.insert(br.get(), arrowKey);
    return br;
}

ChainElementPtr BoardBuilder::branch(const GEPtr& e, int dir, const QString& arrowKey,
                                     ChainElementPtr child) {
    return angled(e, sidePivot(dir), arrowKey, std::move(child));
}

ChainElementPtr BoardBuilder::leaf(QSizeF size, BoardLeaf::Place place) {
    return std::make_shared<BoardLeaf>(size, std::move(place));
}

// Reuses the item with this key, so it keeps its identity from build to build. A new item is owned
// by the scene; items_ serves for look-up.
BoardItem* BoardBuilder::itemFor(const QString& key) {
    BoardItem* it = b_.items_.value(key);
    if (!it) {
        it = new BoardItem(key);
        b_.scene_->addItem(it);
        b_.items_.insert(key, it);
    }
    it->used = true;
    return it;
}

void BoardBuilder::put(BoardItem* it, const QTransform& toScene, QPointF at, double z) {
    // The shift is applied before toScene, so the offset is measured in the element's own frame
    // and turns with it.
    const QTransform t = QTransform::fromTranslate(at.x(), at.y()) * toScene;
    // A level or quarter-turned item keeps its drawing in screen pixels
    // while the board moves it; one turned by a free angle (a branch being
    // dragged round) is drawn afresh, which costs less than turning a
    // kept picture.
    const bool square = std::abs(t.m12()) < 1e-9 || std::abs(t.m11()) < 1e-9;
    const auto mode = square ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
    if (it->cacheMode() != mode) it->setCacheMode(mode);
    it->setTransform(t);
    it->setZValue(z);
    it->show();
}

// ---- nodes --------------------------------------------------------------

ChainElementPtr BoardBuilder::upright(const GEPtr& e, int side, int turns, const Builder& build) {
    // A finished node is built in its parent's turned frame; the count is handed on for unfinished
    // nodes deeper down.
    if (e->to && doneNode(*e->to)) return build(side, turns);
    // A node being edited starts again at 0 turns, so the side facing its parent must be given as
    // seen on the level: after one turn, side 1 has become 3.
    ChainElementPtr r = build(mapSide(side, turns), 0);
    // The arrow's free angle is undone about the node's centre, then the quarter turns are
    // completed to a full circle: 1 turn gets 3 more.
    if (e->angle != 0) r = std::make_shared<AngleBranch>(-e->angle, QPointF(0.5, 0.5), false, r);
    if (turns % 4 != 0) r = std::make_shared<ChainQuarterTurn>((4 - turns % 4) % 4, r);
    return r;
}

ChainElementPtr BoardBuilder::vChild(const GNPtr& x, const GEPtr& e, int d, const QString& id,
                                     int turns) {
    // A finished child is built as a level row and then turned a quarter, which takes right to top
    // and left to bottom. An upward arrow therefore needs the parent on side 1 and a downward one
    // on side 0; an unfinished child is not turned this way and gets 3 or 2 directly.
    if (e->to && doneNode(*e->to))
        return rotateNode(tree(e->to, id, e, d == 2 ? 1 : 0, false, turnsInside(turns)));
    Q_UNUSED(x);
    return upright(e, d == 2 ? 3 : 2, turns,
                   [this, e, id](int side, int t) { return tree(e->to, id, e, side, false, t); });
}

ChainElementPtr BoardBuilder::vArrow(const GEPtr& e, int d, const QString& id) {
    return rotateNode(hArrow(e, d, id));
}

ChainElementPtr BoardBuilder::vertical(const GNPtr& x, const GEPtr& e, int d, const QString& id,
                                       int turns) {
    const QString key = QStringLiteral("g_edge_") + id;
    std::vector<ChainElementPtr> column;
    // The column runs from top to bottom, so an upward arrow has its child first; either way the
    // arrow lies next to the node it leaves.
    if (d == 2)
        column = {vChild(x, e, 2, id, turns), vArrow(e, 2, id)};
    else
        column = {vArrow(e, 3, id), vChild(x, e, 3, id, turns)};
    return branch(e, d, key, vRun(std::move(column)));
}

ChainElementPtr BoardBuilder::nodeBox(const GNPtr& x, const QString& id, bool isRoot, int from,
                                      int turns, bool perSub) {
    const bool editing = !doneNode(*x);
    // The callbacks run when a button is pressed, after this build, so they hold the node weakly:
    // if it is gone by then nothing happens, and no button keeps a deleted node alive.
    std::weak_ptr<GN> weak = x;
    std::vector<ChainElementPtr> cells;
    for (int i = 0; i < int(x->subs.size()); ++i) {
        const GSubPtr& g = x->subs[i];
        const QString s = id + QStringLiteral("_") + QString::number(i);
        if (i > 0) cells.push_back(plus(editing));
        ChainElementPtr cell = field(g, s, turns);
        if (perSub) cell = perSubColumn(x, i, id, cell, turns);
        cells.push_back(cell);
        // The last remaining substance gets no remove button, so a node cannot be emptied this
        // way; a finished substance gets none either.
        if (x->subs.size() > 1 && !g->done) {
            std::weak_ptr<GSub> ws = g;
            cells.push_back(std::make_shared<ChainPadding>(
                2, 0, 2, 0,
                iconButton(
                    QStringLiteral("g_rm_") + s, 22, QStringLiteral("close"),
                    QStringLiteral("Moddani o'chirish"),
                    [board = &b_, weak, ws] {
                        GNPtr n = weak.lock();
                        GSubPtr sub = ws.lock();
                        // The index is looked up at the press, as the substance may have moved
                        // since the build.
                        if (n && sub) board->removeSub(n, int(n->subs.indexOf(sub)));
                    },
                    rgba(pal_.danger))));
        }
    }
    ChainElementPtr run = hRun(std::move(cells), perSub);
    if (!editing) return run;
    std::vector<ChainElementPtr> controls;
    controls.push_back(iconButton(
        QStringLiteral("g_addsub_") + id, 28, QStringLiteral("add"),
        QStringLiteral("Shu tugunga yana modda qo'shish (A + B)"),
        [board = &b_, weak] {
            if (GNPtr n = weak.lock()) board->addSub(n);
        },
        accent_));
    // The value of from is the side facing the parent; at 0 the right side is taken, so no fork is
    // offered.
    if (from != 0) {
        controls.push_back(std::make_shared<ChainFixedBox>(QSizeF(10, 0)));
        controls.push_back(forkSelector(x, id));
    }
    if (!isRoot) {
        controls.push_back(std::make_shared<ChainFixedBox>(QSizeF(10, 0)));
        controls.push_back(iconButton(
            QStringLiteral("g_del_") + id, 28, QStringLiteral("delete_outline"),
            QStringLiteral("Shu tugunni (va undan keyingi hammasini) o'chirish"),
            [board = &b_, weak] {
                GNPtr n = weak.lock();
                if (!n) return;
                // Edges are kept by the node they leave, so the parent is found by searching for
                // the edge that ends here. Returning at the match also leaves both loops before
                // deletion can change the lists they walk.
                for (const GNPtr& p : board->state_.nodes())
                    for (const GEPtr& e : p->edges)
                        if (e->to == n) return board->deleteNode(p, e);
            },
            rgba(pal_.danger)));
    }
    auto column = vRun({run, std::make_shared<ChainFixedBox>(QSizeF(0, 8)), hRun(controls)});
    QColor fill = rgba(pal_.surface);
    fill.setAlphaF(0.72);
    return std::make_shared<BoardFrame>(std::make_shared<ChainPadding>(10, 8, 10, 10, column), fill,
                                        withOpacity(pal_.accent, 0.45));
}

ChainElementPtr BoardBuilder::perSubColumn(const GNPtr& x, int i, const QString& id,
                                           ChainElementPtr cell, int turns) {
    std::weak_ptr<GN> weak = x;
    auto part = [&](int d) -> ChainElementPtr {
        // The first substance adds no number, so its arms have the same ids as those of an
        // undivided node in tree(): for id n, nU for the first and nU1 for the second.
        if (GEPtr e = verticalAt(*x, d, i)) {
            const QString vid = id + (d == 2 ? QStringLiteral("U") : QStringLiteral("D")) +
                                (i > 0 ? QString::number(i) : QString());
            return vertical(x, e, d, vid, turns);
        }
        const QString key =
            QStringLiteral("g_add_%1_").arg(d) + id + (i > 0 ? QString::number(i) : QString());
        // The direction and index are captured by value because the press comes after part() and
        // its locals are gone.
        return sideAdd(d, key, [board = &b_, weak, d, i] {
            if (GNPtr n = weak.lock()) board->addChild(n, d, i);
        });
    };
    return std::make_shared<PivotColumn>(cell, part(3), part(2), kUnbounded);
}

ChainElementPtr BoardBuilder::tree(const GNPtr& x, const QString& id, const GEPtr& edge, int from,
                                   bool isRoot, int turns) {
    Q_UNUSED(edge);
    const bool finished = doneNode(*x);
    // Only a finished node of two or more substances gives each its own vertical arms. They are
    // then already inside box, so the centre below adds none.
    const bool perSub = finished && x->subs.size() >= 2;
    std::weak_ptr<GN> weak = x;
    ChainElementPtr box = nodeBox(x, id, isRoot, from, turns, perSub);

    // Right: nothing, one arrow or a fork.
    const QList<GEPtr> rights = rightsOf(*x);
    ChainElementPtr right = emptyBox();
    if (rights.isEmpty()) {
        if (from != 0 && finished)
            right = std::make_shared<ChainFree>(
                sideAdd(0, QStringLiteral("g_addarrow_") + id, [board = &b_, weak] {
                    if (GNPtr n = weak.lock()) board->setBranches(n, 1);
                }));
    } else if (rights.size() == 1) {
        const GEPtr e = rights.front();
        const QString cid = id + QStringLiteral("0");
        right = branch(e, 0, QStringLiteral("g_edge_") + id,
                       row({hArrow(e, 0, id), upright(e, 1, turns, [this, e, cid](int s, int t) {
                                return tree(e->to, cid, e, s, false, t);
                            })}));
    } else {
        std::vector<ChainElementPtr> lines;
        for (int k = 0; k < int(rights.size()); ++k) {
            const GEPtr e = rights[k];
            const QString aid = id + QStringLiteral("_") + QString::number(k);
            // The x keeps the first fork child (n0x) apart from the child of a single arrow (n0),
            // so going from one arrow to a fork gives new ids.
            const QString cid = id + QString::number(k) + QStringLiteral("x");
            ChainElementPtr child = e->to && doneNode(*e->to)
                                        ? tree(e->to, cid, e, 1, false, turns)
                                        : upright(e, 1, turns, [this, e, cid](int s, int t) {
                                              return tree(e->to, cid, e, s, false, t);
                                          });
            ChainElementPtr content = angled(e, QPointF(0, 0.5), QStringLiteral("g_edge_") + aid,
                                             row({hArrow(e, 0, aid), child}));
            // The bracket is told whether its line is the first or the last, and is copied into
            // the callback below because painting happens after this loop.
            const ForkPainter bracket(accent_, k == 0, k + 1 == int(rights.size()));
            lines.push_back(std::make_shared<ChainForkLine>(
                26, [bracket](QPainter& p, QSizeF s) { bracket.paint(p, s); }, content));
        }
        auto column = std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(lines),
                                                 ChainRun::Cross::Start);
        right = hRun({forkArrow(x, id), column});
    }

    ChainElementPtr left = emptyBox();
    // Mirrors the right side: the child comes before the arrow and faces its parent with side 0.
    // Only the first edge in this direction is drawn.
    if (const GEPtr e = firstWithDir(*x, 1)) {
        const QString cid = id + QStringLiteral("L");
        left = branch(
            e, 1, QStringLiteral("g_edge_") + cid,
            row({upright(e, 0, turns,
                         [this, e, cid](int s, int t) { return tree(e->to, cid, e, s, false, t); }),
                 hArrow(e, 1, cid)}));
    } else if (from != 1 && finished) {
        left = std::make_shared<ChainFree>(
            sideAdd(1, QStringLiteral("g_add_1_") + id, [board = &b_, weak] {
                if (GNPtr n = weak.lock()) board->addChild(n, 1);
            }));
    }

    ChainElementPtr centre;
    if (perSub) {
        centre = box;
    } else {
        const GEPtr upE = firstWithDir(*x, 2), downE = firstWithDir(*x, 3);
        auto part = [&](int d, const GEPtr& e) -> ChainElementPtr {
            const QString vid = id + (d == 2 ? QStringLiteral("U") : QStringLiteral("D"));
            if (e) return vertical(x, e, d, vid, turns);
            // Existing arms are drawn in any state, but an add button appears only on a finished
            // node and not on the side facing the parent.
            if (from != d && finished)
                return sideAdd(d, QStringLiteral("g_add_%1_").arg(d) + id, [board = &b_, weak, d] {
                    if (GNPtr n = weak.lock()) board->addChild(n, d);
                });
            return emptyBox();
        };
        ChainElementPtr up = part(2, upE), down = part(3, downE);
        if (!upE && !downE)
            centre = vRun({up, box, down});
        else
            centre = std::make_shared<PivotColumn>(box, down, up, 0, accent_, kLine);
    }
    return row({left, centre, right}, isRoot);
}

}  // namespace zm
