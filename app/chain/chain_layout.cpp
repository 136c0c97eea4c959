/*
 * Lays out, paints and searches a tree of drawing elements. Limits go down through layout() and
 * finished results come back up, each child placed in its parent by a transform. The chain row is
 * the centre of it: it reads its children's results through chainInfoOf(), works out where the
 * branches of neighbouring nodes would collide, and lays out a second time the children that have
 * to grow. Painting and the tag walks then need the results alone. A result points back at its
 * element without owning it, so the elements must outlive the results.
 */
#include "app/chain/chain_layout.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace zm {

namespace {

// Where the bounds cross, the lower one wins.
double clampTo(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

size_t hashDouble(double v) {
    // Negative zero equals zero in a comparison, so both must give the same hash.
    return std::hash<double>{}(v == 0 ? 0.0 : v);
}

}  // namespace

ChainConstraints ChainConstraints::from(const ChainConstraints& c, double extraLeft,
                                        double extraRight) {
    ChainConstraints out = c;
    out.extraLeft = extraLeft;
    out.extraRight = extraRight;
    return out;
}

ChainConstraints ChainConstraints::loose(double maxW, double maxH) {
    ChainConstraints c;
    c.maxW = maxW;
    c.maxH = maxH;
    return c;
}

QSizeF ChainConstraints::constrain(QSizeF size) const {
    // A minimum above the maximum wins, so contradictory limits still give a definite size.
    return {clampTo(size.width(), minW, std::max(minW, maxW)),
            clampTo(size.height(), minH, std::max(minH, maxH))};
}

ChainConstraints ChainConstraints::loosened() const {
    ChainConstraints c = *this;
    c.minW = 0;
    c.minH = 0;
    return c;
}

size_t ChainConstraintsHash::operator()(const ChainConstraints& c) const {
    size_t h = hashDouble(c.minW);
    for (double v : {c.maxW, c.minH, c.maxH, c.extraLeft, c.extraRight})
        h = h * 1000003u ^ hashDouble(v);
    return h;
}

ChainElement::~ChainElement() = default;

// The result is remembered by the complete constraints, extra lengths included, so a row's second
// pass does not get the answer of its first. Equal constraints return the same shared result,
// which callers must therefore treat as fixed.
LaidOutPtr ChainElement::layout(const ChainConstraints& constraints) const {
    for (const auto& [c, result] : memo_)
        if (c == constraints) return result;
    ++layoutCount;
    LaidOutPtr result = computeLayout(constraints);
    // Most elements are laid out once or twice (a row's second pass).
    if (memo_.empty()) memo_.reserve(2);
    memo_.emplace_back(constraints, result);
    return result;
}

QSizeF ChainElement::intrinsic() const {
    if (!intrinsic_) intrinsic_ = computeIntrinsic();
    return *intrinsic_;
}

// This clears the element's own memory alone. An ancestor that has remembered a result still holds
// the old child inside it, so the ancestors have to be invalidated as well.
void ChainElement::invalidate() const {
    memo_.clear();
    intrinsic_.reset();
}

void ChainElement::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    paintChildren(ctx, result);
}

std::shared_ptr<LaidOut> ChainElement::makeResult(const ChainElement* e, ChainKind kind) {
    auto r = std::make_shared<LaidOut>();
    r->element = e;
    r->kind = kind;
    return r;
}

void ChainElement::paintChildren(ChainPaintContext& ctx, const LaidOut& result) {
    for (const Placed& placed : result.children) {
        ctx.painter.save();
        // The placement is combined with the transform already set, so a child paints from its own
        // origin. Saving and restoring around it keeps one child's placement and pen from reaching
        // the next.
        ctx.painter.setTransform(placed.transform, true);
        placed.child->element->paint(ctx, *placed.child);
        ctx.painter.restore();
    }
}

// ---- plain boxes ----

ChainFixedBox::ChainFixedBox(QSizeF size, Painter painter)
    : size_(size), painter_(std::move(painter)) {}

LaidOutPtr ChainFixedBox::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    r->size = c.constrain(size_);
    return r;
}

void ChainFixedBox::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    // A box without a painter just keeps room free.
    if (!painter_) return;
    ctx.painter.save();
    painter_(ctx.painter, result.size);
    ctx.painter.restore();
}

ChainPadding::ChainPadding(double left, double top, double right, double bottom,
                           ChainElementPtr child)
    : l_(left), t_(top), r_(right), b_(bottom), child_(std::move(child)) {}

LaidOutPtr ChainPadding::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    // Extra length is for rows and turned branches; a padded box takes none.
    ChainConstraints inner = ChainConstraints::loose();
    // Padding wider than the limit leaves the child zero room, not a negative limit.
    inner.maxW = std::max(0.0, c.maxW - l_ - r_);
    inner.maxH = std::max(0.0, c.maxH - t_ - b_);
    LaidOutPtr child = child_->layout(inner);
    r->size = c.constrain({child->size.width() + l_ + r_, child->size.height() + t_ + b_});
    r->children.push_back({child, QTransform::fromTranslate(l_, t_)});
    return r;
}

QSizeF ChainPadding::computeIntrinsic() const {
    const QSizeF s = child_->intrinsic();
    return {s.width() + l_ + r_, s.height() + t_ + b_};
}

ChainRun::ChainRun(Axis axis, std::vector<ChainElementPtr> children, Cross cross, bool stretch)
    : axis_(axis), cross_(cross), stretch_(stretch), children_(std::move(children)) {}

// Children are laid out without limits, and the run's constraints act on the total alone. Sizes
// add up along the axis while the largest one sets the other direction.
LaidOutPtr ChainRun::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    const bool horizontal = axis_ == Axis::Horizontal;
    std::vector<LaidOutPtr> laid;
    laid.reserve(children_.size());
    const ChainConstraints free = ChainConstraints::loose();
    double main = 0, cross = 0;
    for (const ChainElementPtr& child : children_) {
        laid.push_back(child->layout(free));
        const QSizeF s = laid.back()->size;
        main += horizontal ? s.width() : s.height();
        cross = std::max(cross, horizontal ? s.height() : s.width());
    }
    if (stretch_ && horizontal) {
        ChainConstraints tight = free;
        tight.minH = tight.maxH = cross;
        // The length is summed anew because a column laid out at the new height may come back with
        // another width.
        main = 0;
        // Pivot columns take the tallest height, so that their pivots share
        // one middle line; anything else stays as tall as it is, centred.
        for (size_t i = 0; i < children_.size(); ++i) {
            if (laid[i]->kind == ChainKind::Pivot) laid[i] = children_[i]->layout(tight);
            main += laid[i]->size.width();
            cross = std::max(cross, laid[i]->size.height());
        }
    }
    const QSizeF size = c.constrain(horizontal ? QSizeF(main, cross) : QSizeF(cross, main));
    r->size = size;
    const double crossSize = horizontal ? size.height() : size.width();
    double at = 0;
    for (const LaidOutPtr& child : laid) {
        const QSizeF s = child->size;
        const double extent = horizontal ? s.height() : s.width();
        // Centring uses the constrained size, so room forced by a minimum is split evenly across
        // the axis; along the axis the children still start at 0.
        const double off = cross_ == Cross::Centre ? (crossSize - extent) / 2 : 0;
        const QPointF pos = horizontal ? QPointF(at, off) : QPointF(off, at);
        r->children.push_back({child, QTransform::fromTranslate(pos.x(), pos.y())});
        at += horizontal ? s.width() : s.height();
    }
    return r;
}

QSizeF ChainRun::computeIntrinsic() const {
    double main = 0, cross = 0;
    for (const ChainElementPtr& child : children_) {
        const QSizeF s = child->intrinsic();
        if (axis_ == Axis::Horizontal) {
            main += s.width();
            cross = std::max(cross, s.height());
        } else {
            main += s.height();
            cross = std::max(cross, s.width());
        }
    }
    return axis_ == Axis::Horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
}

ChainForkLine::ChainForkLine(double bracketWidth, ChainFixedBox::Painter bracket,
                             ChainElementPtr child)
    : width_(bracketWidth), bracket_(std::move(bracket)), child_(std::move(child)) {}

LaidOutPtr ChainForkLine::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    LaidOutPtr child = child_->layout(ChainConstraints::loose());
    r->size = c.constrain({width_ + child->size.width(), child->size.height()});
    // The child is centred against the final height, and paint() draws the bracket over that same
    // height, so the two stay in line when a minimum makes the box taller than the child.
    r->children.push_back(
        {child, QTransform::fromTranslate(width_, (r->size.height() - child->size.height()) / 2)});
    return r;
}

QSizeF ChainForkLine::computeIntrinsic() const {
    const QSizeF s = child_->intrinsic();
    return {width_ + s.width(), s.height()};
}

void ChainForkLine::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    if (bracket_) {
        ctx.painter.save();
        bracket_(ctx.painter, QSizeF(width_, result.size.height()));
        ctx.painter.restore();
    }
    paintChildren(ctx, result);
}

ChainArrow::ChainArrow(bool headLeft, ChainElementPtr child)
    : headLeft_(headLeft), child_(std::move(child)) {}

LaidOutPtr ChainArrow::computeLayout(const ChainConstraints& c) const {
    // The kind and the head's side are what a row goes by when it lengthens an arrow at its tail.
    auto r = makeResult(this, ChainKind::Arrow);
    LaidOutPtr child = child_->layout(ChainConstraints::loose(c.maxW, c.maxH));
    r->size = c.constrain(child->size);
    r->headLeft = headLeft_;
    r->children.push_back({child, QTransform()});
    return r;
}

ChainFree::ChainFree(ChainElementPtr child) : child_(std::move(child)) {}

LaidOutPtr ChainFree::computeLayout(const ChainConstraints& c) const {
    // A row counts this kind as arrow length between nodes but does not pick it as the arrow to
    // lengthen.
    auto r = makeResult(this, ChainKind::Free);
    LaidOutPtr child = child_->layout(ChainConstraints::loose(c.maxW, c.maxH));
    r->size = c.constrain(child->size);
    r->children.push_back({child, QTransform()});
    return r;
}

ChainQuarterTurn::ChainQuarterTurn(int turns, ChainElementPtr child)
    : turns_(((turns % 4) + 4) % 4), child_(std::move(child)) {}

LaidOutPtr ChainQuarterTurn::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    const bool odd = turns_ % 2 == 1;
    // An odd number of quarter turns swaps the sides, so the child's width is limited by the
    // height on offer and the other way round.
    ChainConstraints inner = ChainConstraints::loose(odd ? c.maxH : c.maxW, odd ? c.maxW : c.maxH);
    LaidOutPtr child = child_->layout(inner);
    const QSizeF cs = child->size;
    r->size = c.constrain(odd ? QSizeF(cs.height(), cs.width()) : cs);
    // The last call acts on the child first: its middle moves to the origin, it is turned there,
    // and then it goes to the middle of the box. A child of 100 × 30 turned once thus fills a box
    // of 30 × 100 exactly.
    QTransform t;
    t.translate(r->size.width() / 2, r->size.height() / 2);
    t.rotate(90.0 * turns_);
    t.translate(-cs.width() / 2, -cs.height() / 2);
    r->children.push_back({child, t});
    return r;
}

QSizeF ChainQuarterTurn::computeIntrinsic() const {
    const QSizeF s = child_->intrinsic();
    return turns_ % 2 == 1 ? QSizeF(s.height(), s.width()) : s;
}

// ---- the chain row ----

double ceil6(double x) {
    // NaN is tested first because the next comparison would turn it into 0; here it is passed on.
    // Otherwise 0.5 and less give 0, 0.6 gives 6 and 7 gives 12.
    if (std::isnan(x)) return 6 * std::ceil(x / 6);
    if (!(x > 0.5)) return 0;
    return 6 * std::ceil(x / 6);
}

namespace {

bool isTurned(const LaidOut& child) {
    return child.kind == ChainKind::Angle && child.angle.effectiveAngle != 0;
}

// The row a turned branch holds, or nullptr.
const LaidOut* turnedRow(const LaidOut& child) {
    if (child.kind != ChainKind::Angle || child.children.empty()) return nullptr;
    const LaidOut& inner = *child.children.front().child;
    return inner.kind == ChainKind::Row ? &inner : nullptr;
}

double tiltOf(const LaidOut& child) {
    // Length added along a slanted branch gains less horizontally, so it is divided by the cosine
    // of the angle, in radians. The floor of 0.5 limits the factor to 2, or a nearly upright
    // branch would grow without bound.
    return 1 / std::max(0.5, std::abs(std::cos(child.angle.effectiveAngle)));
}

}  // namespace

// Describes a child as its neighbours in a row see it. Lead and trail are the arrow lengths at its
// left and right ends, the need values tell how far branches reach out past those ends, split into
// upper and lower, and the w values are widths a neighbour's branch may use. A child marked as
// arrow is length between nodes, not a node.
ChainInfo chainInfoOf(const LaidOut& child) {
    ChainInfo info;
    switch (child.kind) {
        case ChainKind::Arrow:
            info.arrow = true;
            info.lead = info.trail = child.size.width();
            // With the head on the right the left end is the tail, and the reverse.
            info.leadTail = !child.headLeft;
            info.trailTail = child.headLeft;
            return info;
        case ChainKind::Free:
            info.arrow = true;
            info.lead = info.trail = child.size.width();
            return info;
        case ChainKind::Row:
            info = child.info;
            // A row without a node acts as one long arrow in the row around it.
            info.arrow = !child.rowHasNode;
            return info;
        case ChainKind::Pivot: {
            const PivotResult& p = child.pivot;
            info.needL = p.needL;
            info.needR = p.needR;
            info.padL = p.padL;
            info.padR = p.padR;
            // The pad is room the column already holds, so it is taken off first: a reach of 50
            // with a pad of 20 and a need of 40 leaves 30.
            info.nLU = clampTo(p.leftUp - p.padL, 0, p.needL);
            info.nLD = clampTo(p.leftDown - p.padL, 0, p.needL);
            info.nRU = clampTo(p.rightUp - p.padR, 0, p.needR);
            info.nRD = clampTo(p.rightDown - p.padR, 0, p.needR);
            const double w = child.size.width();
            // On the side where a branch is turned the column offers no width for a neighbour to
            // reach across.
            info.wLU = info.wRU = p.upperTurned ? 0 : w;
            info.wLD = info.wRD = p.lowerTurned ? 0 : w;
            return info;
        }
        case ChainKind::Angle:
            // A branch that is not turned is transparent: the row or column inside speaks for it,
            // so arrows and needs join up across the nesting. A turned one reports zeros and still
            // counts as a node.
            if (child.angle.effectiveAngle == 0 && !child.children.empty()) {
                const LaidOut& inner = *child.children.front().child;
                if (inner.kind == ChainKind::Row || inner.kind == ChainKind::Pivot)
                    return chainInfoOf(inner);
            }
            return info;
        case ChainKind::Plain:
            break;
    }
    // An empty box counts as an arrow of length 0, so it does not separate the nodes on either
    // side of it. The negated tests catch NaN sizes too.
    if (!(child.size.width() > 0) || !(child.size.height() > 0)) {
        info.arrow = true;
        return info;
    }
    info.wLU = info.wLD = info.wRU = info.wRD = child.size.width();
    return info;
}

ChainRow::ChainRow(QColor lineColor, double lineWidth, double gap, bool root,
                   std::vector<ChainElementPtr> children)
    : lineColor_(lineColor),
      lineWidth_(lineWidth),
      gap_(gap),
      root_(root),
      children_(std::move(children)) {}

// The first pass measures the children, and the walk over them finds how much length is missing
// between each pair of neighbouring nodes. That length goes either into a slot between children,
// with or without a line, or to a child as pending length for the second pass. The extra length
// asked for by the parent is handed out in the same way, and placement comes last because it needs
// the final widths.
LaidOutPtr ChainRow::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Row);
    const int n = int(children_.size());
    const double a = c.extraLeft;
    const double b = c.extraRight;

    // First pass: every child at its own size.
    ChainConstraints first = ChainConstraints::loose(kUnbounded, c.maxH);
    // Everything the row keeps per child, in one allocation.
    struct Child {
        LaidOutPtr laid;
        ChainInfo info;
        double pendL = 0, pendR = 0, x = 0;
    };
    std::vector<Child> ch(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        ch[size_t(k)].laid = children_[size_t(k)]->layout(first);
        ch[size_t(k)].info = chainInfoOf(*ch[size_t(k)].laid);
    }
    auto isArrowCell = [&](int k) { return ch[size_t(k)].laid->kind == ChainKind::Arrow; };
    // Slot k lies left of child k, so an arrow with its head on the left has its tail in slot k +
    // 1. Growing at the tail keeps the head against its node.
    auto tailSlot = [&](int k) { return ch[size_t(k)].laid->headLeft ? k + 1 : k; };

    struct Slot {
        double length = 0;
        bool line = false;
    };
    // One slot more than there are children, for the space after the last one.
    std::vector<Slot> gaps(static_cast<size_t>(n + 1));

    // p is the node before, run the arrow length passed since it, and runArrow the first arrow
    // cell in that stretch.
    int p = -1;
    double run = 0;
    int runArrow = -1;
    int firstNode = -1, lastNode = -1;
    int firstArrowCell = -1, lastArrowCell = -1;
    int arrowBeforeFirst = -1;
    for (int k = 0; k < n; ++k) {
        const ChainInfo& K = ch[size_t(k)].info;
        if (isArrowCell(k)) {
            if (firstArrowCell < 0) firstArrowCell = k;
            lastArrowCell = k;
        }
        if (K.arrow) {
            run += K.lead;
            if (isArrowCell(k) && runArrow < 0) runArrow = k;
            continue;
        }
        if (p >= 0) {
            const ChainInfo& P = ch[size_t(p)].info;
            const LaidOut& pc = *ch[size_t(p)].laid;
            const LaidOut& kc = *ch[size_t(k)].laid;
            // The length already there between the two nodes: the first one's trail, the cells in
            // between and the second one's lead.
            const double R = run + K.lead;
            const bool kTurned = isTurned(kc), pTurned = isTurned(pc);
            double missing = 0;
            if (kTurned || pTurned) {
                // A turned branch swings to one side, so next to a pivot column just the reach on
                // that side matters. A positive angle turns clockwise on the screen, which takes a
                // branch on the right downwards and one on the left upwards.
                double right = P.needR;
                if (kTurned && pc.kind == ChainKind::Pivot)
                    right = kc.angle.effectiveAngle >= 0 ? pc.pivot.rightDown : pc.pivot.rightUp;
                double left = K.needL;
                if (pTurned && kc.kind == ChainKind::Pivot)
                    left = pc.angle.effectiveAngle > 0 ? kc.pivot.leftUp : kc.pivot.leftDown;
                double sum = right + left;
                if (sum > 0) sum += gap_;
                missing = sum - R;
            } else {
                // Upper and lower sides are checked apart, as branches on opposite sides of the
                // middle line do not meet. A neighbour with no reach on that side lends its own
                // width: reaches of 30 and 0, a gap of 8, 20 present and a width of 10 leave 8
                // missing, which ceil6() makes 12.
                auto side = [&](double pn, double kn, double pw, double kw) {
                    if (!(pn + kn > 0)) return 0.0;
                    double v = pn + kn + gap_ - R;
                    if (pn == 0) v -= pw;
                    if (kn == 0) v -= kw;
                    return v;
                };
                missing =
                    std::max(side(P.nRU, K.nLU, P.wRU, K.wLU), side(P.nRD, K.nLD, P.wRD, K.wLD));
            }
            const double L = ceil6(missing);
            if (L > 0.5) {
                const LaidOut* kRow = kTurned ? turnedRow(kc) : nullptr;
                const LaidOut* pRow = pTurned ? turnedRow(pc) : nullptr;
                // The order matters: an arrow cell between the nodes is lengthened first, then an
                // arrow at the start of the right child, then one at the end of the left child,
                // directly or inside a turned branch. Blank space is the last resort, when there
                // is no arrow to stretch.
                if (runArrow >= 0) {
                    Slot& s = gaps[size_t(tailSlot(runArrow))];
                    s.length += L;
                    s.line = true;
                } else if (K.lead > 0) {
                    ch[size_t(k)].pendL += L;
                } else if (kRow && kRow->info.lead > 0) {
                    // The turned row needs more than the horizontal shortfall: 12 at 45 degrees
                    // becomes 16.97 and is rounded up to 18.
                    ch[size_t(k)].pendL += ceil6(L * tiltOf(kc));
                } else if (P.trail > 0) {
                    ch[size_t(p)].pendR += L;
                } else if (pRow && pRow->info.trail > 0) {
                    ch[size_t(p)].pendR += ceil6(L * tiltOf(pc));
                } else {
                    gaps[size_t(k)].length += L;
                }
            }
        } else {
            // The first node has no neighbour to clear. Its reach to the left is reported to the
            // parent, or kept free by a root row.
            firstNode = k;
            arrowBeforeFirst = runArrow;
        }
        p = k;
        lastNode = k;
        // The node's own trailing arrow already counts towards the distance to the next node.
        run = K.trail;
        runArrow = -1;
    }
    int arrowAfterLast = -1;
    if (lastNode >= 0)
        for (int k = lastNode + 1; k < n; ++k)
            if (isArrowCell(k)) arrowAfterLast = k;

    // The row's own extras.
    if (a > 0) {
        const int arrowCell = firstNode >= 0 ? arrowBeforeFirst : firstArrowCell;
        if (arrowCell >= 0) {
            Slot& s = gaps[size_t(tailSlot(arrowCell))];
            s.length += a;
            s.line = true;
        } else if (firstNode >= 0 && ch[size_t(firstNode)].info.lead > 0) {
            ch[size_t(firstNode)].pendL += a;
        } else {
            gaps[0].length += a;
        }
    }
    if (b > 0) {
        // The right end mirrors the left one, taking the last arrow cell and the last node.
        const bool arrowAfter = firstNode >= 0 ? arrowAfterLast >= 0 : lastArrowCell >= 0;
        if (arrowAfter) {
            Slot& s = gaps[size_t(tailSlot(lastArrowCell))];
            s.length += b;
            s.line = true;
        } else if (lastNode >= 0 && ch[size_t(lastNode)].info.trail > 0) {
            ch[size_t(lastNode)].pendR += b;
        } else {
            gaps[size_t(n)].length += b;
        }
    }

    // Second pass: the children that take extra length.
    for (int k = 0; k < n; ++k)
        if (ch[size_t(k)].pendL > 0 || ch[size_t(k)].pendR > 0)
            ch[size_t(k)].laid = children_[size_t(k)]->layout(
                ChainConstraints::from(first, ch[size_t(k)].pendL, ch[size_t(k)].pendR));

    // What the row reports, from the first pass.
    ChainInfo& out = r->info;
    r->rowHasNode = firstNode >= 0;
    double arrowSum = 0;
    for (int k = 0; k < n; ++k)
        if (ch[size_t(k)].info.arrow) arrowSum += ch[size_t(k)].info.lead;
    // Without a node the whole row is one arrow, seen at full length from both ends.
    double lead = arrowSum, trail = arrowSum;
    if (firstNode >= 0) {
        lead = ch[size_t(firstNode)].info.lead;
        for (int k = 0; k < firstNode; ++k)
            if (ch[size_t(k)].info.arrow) lead += ch[size_t(k)].info.lead;
        trail = ch[size_t(lastNode)].info.trail;
        for (int k = lastNode + 1; k < n; ++k)
            if (ch[size_t(k)].info.arrow) trail += ch[size_t(k)].info.lead;
        const ChainInfo& F = ch[size_t(firstNode)].info;
        const ChainInfo& Z = ch[size_t(lastNode)].info;
        out.needL = F.needL;
        out.nLU = F.nLU;
        out.nLD = F.nLD;
        out.wLU = F.wLU;
        out.wLD = F.wLD;
        out.needR = Z.needR;
        out.nRU = Z.nRU;
        out.nRD = Z.nRD;
        out.wRU = Z.wRU;
        out.wRD = Z.wRD;
        // A pad is passed on only if no arrow lies outside it; otherwise this row draws the line
        // across the pad itself.
        out.padL = lead == 0 ? F.padL : 0;
        out.padR = trail == 0 ? Z.padR : 0;
        if (arrowBeforeFirst >= 0)
            out.leadTail = !ch[size_t(arrowBeforeFirst)].laid->headLeft;
        else if (F.lead > 0)
            out.leadTail = F.leadTail;
        if (arrowAfterLast >= 0)
            out.trailTail = ch[size_t(lastArrowCell)].laid->headLeft;
        else if (Z.trail > 0)
            out.trailTail = Z.trailTail;
    } else if (firstArrowCell >= 0) {
        out.leadTail = !ch[size_t(firstArrowCell)].laid->headLeft;
        out.trailTail = ch[size_t(lastArrowCell)].laid->headLeft;
    }
    out.lead = lead + (a > 0 ? a : 0);
    out.trail = trail + (b > 0 ? b : 0);

    // Placement, with the connecting lines and the pad lines.
    double height = 0;
    r->children.reserve(size_t(n));
    // Heights are taken after the second pass, since a turned branch that grew may also be taller.
    for (const Child& child : ch) height = std::max(height, child.laid->size.height());
    height = clampTo(height, c.minH, std::max(c.minH, c.maxH));
    const double mid = height / 2;
    // Nothing outside a root row makes room for branches reaching past its ends, so it adds that
    // room itself, here on the left and in the final size on the right. A nested row leaves this
    // to its parent.
    double x = root_ ? out.needL : 0;
    // The loop runs once past the last child to place the closing slot.
    for (int k = 0; k <= n; ++k) {
        const Slot& s = gaps[size_t(k)];
        if (s.length > 0) {
            if (s.line) r->lines.emplace_back(x, mid, x + s.length, mid);
            x += s.length;
        }
        if (k == n) break;
        const LaidOutPtr& child = ch[size_t(k)].laid;
        ch[size_t(k)].x = x;
        r->children.push_back(
            {child, QTransform::fromTranslate(x, (height - child->size.height()) / 2)});
        x += child->size.width();
    }
    // Pad lines carry an arrow across the room a pivot column keeps for its
    // branches, up to the pivot's text.
    for (int k = 0; k < n; ++k) {
        const ChainInfo& K = ch[size_t(k)].info;
        if (K.arrow) continue;
        const double w = ch[size_t(k)].laid->size.width();
        if (K.padR > 0) {
            for (int j = k + 1; j < n; ++j) {
                const ChainInfo& J = ch[size_t(j)].info;
                // Arrows without length are passed over to find the neighbour that really touches
                // the pad. A line is drawn only where that neighbour shows its tail, because a
                // head there would end up in the middle of a line.
                if (J.arrow && J.lead == 0) continue;
                if (J.lead > 0 && J.leadTail)
                    r->lines.emplace_back(ch[size_t(k)].x + w - K.padR, mid, ch[size_t(k)].x + w,
                                          mid);
                break;
            }
        }
        if (K.padL > 0) {
            for (int j = k - 1; j >= 0; --j) {
                const ChainInfo& J = ch[size_t(j)].info;
                if (J.arrow && J.trail == 0) continue;
                if (J.trail > 0 && J.trailTail)
                    r->lines.emplace_back(ch[size_t(k)].x, mid, ch[size_t(k)].x + K.padL, mid);
                break;
            }
        }
    }
    r->size = c.constrain({x + (root_ ? out.needR : 0), height});
    return r;
}

// This is the plain sum of the children, without the gaps and lengthened arrows that a layout
// adds.
QSizeF ChainRow::computeIntrinsic() const {
    double w = 0, h = 0;
    for (const ChainElementPtr& child : children_) {
        const QSizeF s = child->intrinsic();
        w += s.width();
        h = std::max(h, s.height());
    }
    return {w, h};
}

void ChainRow::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    if (!result.lines.empty()) {
        ctx.painter.save();
        QPen pen(lineColor_, lineWidth_);
        // Flat caps end a line exactly at its coordinates. Qt's default square cap would run on by
        // half the line width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        ctx.painter.setPen(pen);
        for (const QLineF& line : result.lines) ctx.painter.drawLine(line);
        ctx.painter.restore();
    }
    paintChildren(ctx, result);
}

// ---- walks over results ----

void paintChain(QPainter& painter, const LaidOut& root) {
    ChainPaintContext ctx{painter};
    root.element->paint(ctx, root);
}

namespace {

void collectTagged(const LaidOut& node, const QTransform& toRoot, std::vector<TaggedBox>& out) {
    if (node.element && node.element->tag)
        out.push_back({*node.element->tag, toRoot.mapRect(QRectF(QPointF(0, 0), node.size))});
    for (const Placed& placed : node.children)
        collectTagged(*placed.child, placed.transform * toRoot, out);
}

// Tags are gathered from the outside in, and on a miss the list is cut back to its mark, so tags
// of branches tried in vain do not remain. A hit needs a childless element under the point; blank
// slots and connecting lines do not count.
bool hitWalk(const LaidOut& node, QPointF point, std::vector<ChainTag>& out) {
    const size_t mark = out.size();
    if (node.element && node.element->tag) out.push_back(*node.element->tag);
    // Children are tried in reverse, as the one painted last lies on top. A transform that cannot
    // be inverted has no point to test and is skipped.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        bool ok = false;
        const QTransform inverse = it->transform.inverted(&ok);
        if (ok && hitWalk(*it->child, inverse.map(point), out)) return true;
    }
    if (node.children.empty() && QRectF(QPointF(0, 0), node.size).contains(point)) return true;
    out.resize(mark);
    return false;
}

}  // namespace

std::vector<TaggedBox> taggedBoxes(const LaidOut& root) {
    std::vector<TaggedBox> out;
    collectTagged(root, QTransform(), out);
    return out;
}

std::vector<ChainTag> hitTags(const LaidOut& root, QPointF point) {
    std::vector<ChainTag> out;
    if (!hitWalk(root, point, out)) out.clear();
    return out;
}

}  // namespace zm
