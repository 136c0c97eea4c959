/*
 * Adds up the size of a chain drawing from measured texts and structures, without laying anything
 * out. est() sizes a node's row and its branches, a branch adds its arrow to the size of its
 * target, and the target is sized by est() again, so the recursion ends at nodes without outgoing
 * edges. The letters are looked up by node and edge address and the tree is held by reference, so
 * it must stay alive and unchanged while an estimator is in use.
 */
#include "app/chain/chain_estimate.h"

#include <algorithm>
#include <cmath>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_painters.h"
#include "app/structure/structure_painter.h"

namespace zm {

namespace {

// One infinite or NaN length or angle would otherwise spread through the sums up to the whole
// chain's size.
double finiteOr0(double v) {
    return std::isfinite(v) ? v : 0;
}

}  // namespace

ChainEstimator::ChainEstimator(const GeneticTree& tree, double fontPx,
                               const std::optional<QString>& family)
    : tree_(tree), f_(fontPx), family_(family), index_(tree), letters_(tree.root) {
    extras_ = linkExtras(tree, letters_, family, fontPx);
}

QSizeF ChainEstimator::ownRow(int node) const {
    const GNode& n = *index_.nodes[size_t(node)].node;
    const QStringList letters = letters_.nodeLetters.value(&n);
    double h0 = 1.55 * f_;
    for (qsizetype i = 0; i < n.subs.size(); ++i) {
        const Substance& s = *n.subs[i];
        const bool letter = i < letters.size() && !letters[i].isEmpty();
        // A structure replaced by a letter takes no height here; one that is drawn may raise the
        // row above its minimum of 1.55 f.
        if (s.s && !s.s->isEmpty() && !letter)
            h0 = std::max(h0, structureSize(*s.s, 1.35 * f_).height() + 0.4 * f_);
    }
    return {chain::nodeWidth(n, letters, family_, f_), h0};
}

QSizeF ChainEstimator::arrow(int edge, bool vertical) const {
    const GEdge& e = *index_.edges[size_t(edge)];
    const GItemLetters el = letters_.edgeLetters.value(&e);
    const QSizeF t = chain::arrowSize(chain::label(e.top, el.top),
                                      chain::label(e.bottom, el.bottom), family_, true, f_);
    // The stored length is scaled with the font: a length of 42 at a font size of 10.5 adds 21.
    const double length =
        t.width() + (tree_.ml ? finiteOr0(e.len) * f_ / 21 : 0) + extras_.value(edge, 0);
    return vertical ? QSizeF(t.height(), length) : QSizeF(length, t.height());
}

QSizeF ChainEstimator::target(int edge) const {
    const ChainIndex::Node& from = index_.nodes[size_t(index_.edgeFrom[size_t(edge)])];
    // A node's edges have consecutive indices, so the distance from its first edge is the position
    // in its target list. A negative target is an open end and takes no room.
    const int t = from.targets[size_t(edge - from.firstEdge)];
    return t >= 0 ? est(t) : QSizeF(0, 0);
}

QSizeF ChainEstimator::branch(int edge, int dir) const {
    const QSizeF c = target(edge);
    const bool vertical = dir == 2 || dir == 3;
    const QSizeF a = arrow(edge, vertical);
    // A vertical branch holds its target turned by a quarter, so width and height change places:
    // an arrow 20 × 60 with a target 100 × 30 gives 30 × 160.
    const QSizeF size = vertical ? QSizeF(std::max(a.width(), c.height()), c.width() + a.height())
                                 : QSizeF(a.width() + c.width(), std::max(a.height(), c.height()));
    const double angle = finiteOr0(index_.edges[size_t(edge)]->angle);
    if (angle == 0) return size;
    return angleBranchGeom(size, sidePivot(dir), angle).box;
}

std::pair<QSizeF, double> ChainEstimator::branchP(int edge, int dir) const {
    const QSizeF c = target(edge);
    const QSizeF a = arrow(edge, true);
    const QSizeF size(std::max(a.width(), c.height()), c.width() + a.height());
    const double angle = finiteOr0(index_.edges[size_t(edge)]->angle);
    if (angle == 0) return {size, size.width() / 2};
    const AngleGeom g = angleBranchGeom(size, sidePivot(dir), angle);
    return {g.box, g.pivotInBox.x()};
}

QSizeF ChainEstimator::est(int node) const {
    const ChainIndex::Node& entry = index_.nodes[size_t(node)];
    const GNode& n = *entry.node;
    const QSizeF own = ownRow(node);

    std::vector<int> rights;
    int firstLeft = -1;
    for (int k = 0; k < int(n.out.size()); ++k) {
        if (n.out[k]->dir == 0) rights.push_back(entry.firstEdge + k);
        if (n.out[k]->dir == 1 && firstLeft < 0) firstLeft = entry.firstEdge + k;
    }
    QSizeF right(0, 0);
    if (rights.size() == 1) {
        right = branch(rights.front(), 0);
    } else if (rights.size() >= 2) {
        const GItemLetters fl = letters_.forkLetters.value(&n);
        const QSizeF a =
            chain::arrowSize(chain::label(n.forkTop, fl.top), chain::label(n.forkBottom, fl.bottom),
                             family_, false, f_);
        double widest = 0, heights = 0;
        for (int e : rights) {
            const QSizeF b = branch(e, 0);
            widest = std::max(widest, b.width());
            // Fork rows are stacked, so their heights add up while the widest one sets the width.
            heights += b.height();
        }
        right = {a.width() + 1.2 * f_ + widest, std::max(heights, a.height())};
    }
    // The diagram draws the first left edge only; so does the estimate.
    const QSizeF left = firstLeft >= 0 ? branch(firstLeft, 1) : QSizeF(0, 0);

    // Left and right extents are kept apart because a turned branch need not have its pivot in the
    // middle. With an own width of 100 and a branch 80 wide whose pivot is at 20, l stays 50 and r
    // becomes 60.
    const double half = own.width() / 2;
    double l = half, r = half, u = 0, v = 0;
    for (int k = 0; k < int(n.out.size()); ++k) {
        const int d = n.out[k]->dir;
        if (d != 2 && d != 3) continue;
        const auto [b, p] = branchP(entry.firstEdge + k, d);
        l = std::max(l, p);
        r = std::max(r, b.width() - p);
        if (d == 2)
            u = std::max(u, b.height());
        else
            v = std::max(v, b.height());
    }
    return {left.width() + l + r + right.width(),
            std::max({own.height() + 2 * std::max(u, v), left.height(), right.height()})};
}

QSizeF estimateChainSize(const GeneticTree& tree, double fontPx,
                         const std::optional<QString>& family) {
    const ChainEstimator estimator(tree, fontPx, family);
    if (estimator.index().nodes.empty()) return {0, 0};
    QSizeF size = estimator.est(0);
    if (!tree.links.isEmpty()) {
        const double m = 2 * linkMargin(fontPx);
        size += QSizeF(m, m);
    }
    return size;
}

}  // namespace zm
