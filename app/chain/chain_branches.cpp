/*
 * Lays out and paints the parts of a chain that leave the straight row: branches above and below a
 * node, branches tilted about a point on their edge, and texts turned back to a readable position.
 * An element receives constraints, lays out its children and returns a result holding their sizes
 * and transforms, which painting then follows. A tilted branch puts its pivot and turned outline
 * into its result, and the column around a node reads both to line the branch up and push it clear
 * of the node. The half turn of a text waits for painting, since it depends on the whole transform
 * to the device.
 */
#include "app/chain/chain_branches.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace zm {

namespace {

constexpr double kMaxBranchAngle = 0.6981317007977318;  // 40°
constexpr double kAngleStep = 0.17453292519943295;      // 10°

}  // namespace

// A value that is not finite gives 0, a straight branch. For 0.44 (about 25°) the quotient is
// 2.52, which rounds to 3 steps, about 0.524.
double normAngle(double radians) {
    if (!std::isfinite(radians)) return 0;
    const double x = std::clamp(radians, -kMaxBranchAngle, kMaxBranchAngle);
    return std::round(x / kAngleStep) * kAngleStep;  // std::round: half away from zero
}

QPointF sidePivot(int side) {
    switch (side) {
        case 1:
            return {1, 0.5};
        case 2:
            return {0.5, 1};
        case 3:
            return {0.5, 0};
        default:
            return {0, 0.5};
    }
}

// Turns the four corners about the pivot and keeps their extremes. The extremes start at 0, the
// pivot's own place, so the pivot is covered whatever the angle.
AngleGeom angleBranchGeom(QSizeF size, QPointF pivot, double angle) {
    const double w = size.width(), h = size.height();
    const QPointF P(pivot.x() * w, pivot.y() * h);
    const double c = std::cos(angle), s = std::sin(angle);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)}) {
        const double dx = corner.x() - P.x(), dy = corner.y() - P.y();
        const double x = dx * c - dy * s, y = dx * s + dy * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    AngleGeom g;
    g.pivotInChild = P;
    if (pivot == QPointF(0.5, 0.5)) {
        g.box = {maxX - minX, maxY - minY};
        g.pivotInBox = {-minX, -minY};
    } else if (pivot.x() == 0 || pivot.x() == 1) {
        // The height is twice the larger reach, which keeps the pivot at mid-height. A 100 × 20
        // child turned 30° about its left middle reaches 8.66 up and 58.66 down, so the box is
        // 91.6 × 117.3 with the pivot at (0, 58.66). The 5 that swing left of the pivot are not
        // counted.
        const double m = std::max(-minY, maxY);
        if (pivot.x() == 1) {
            g.box = {std::max(-minX, 0.0), 2 * m};
            g.pivotInBox = {g.box.width(), m};
        } else {
            g.box = {std::max(maxX, 0.0), 2 * m};
            g.pivotInBox = {0, m};
        }
    } else {
        // Here the full turned width is kept and only the height is cut to the branch's side. The
        // pivot's x is -minX and not half the width, because a tilted child reaches unequally far
        // to its two sides.
        const double bw = maxX - minX;
        if (pivot.y() == 1) {
            g.box = {bw, std::max(-minY, 0.0)};
            g.pivotInBox = {-minX, g.box.height()};
        } else {
            g.box = {bw, std::max(maxY, 0.0)};
            g.pivotInBox = {-minX, 0};
        }
    }
    return g;
}

// ---- pivot column ----

PivotColumn::PivotColumn(ChainElementPtr pivot, ChainElementPtr lower, ChainElementPtr upper,
                         double band, QColor lineColor, double lineWidth)
    : band_(band),
      lineColor_(lineColor),
      lineWidth_(lineWidth),
      children_{std::move(upper), std::move(pivot), std::move(lower)} {}

// L and H are the box's extents left and right of the pivot line, g and f the extents the branches
// ask for. A plain branch raises both pairs. A tilted one raises only g and f unless the band is
// infinite, and the difference is reported as needL and needR instead of widening the box.
LaidOutPtr PivotColumn::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Pivot);
    const ChainConstraints inner = ChainConstraints::loose(c.maxW, kUnbounded);
    const LaidOutPtr up = children_[0]->layout(inner);
    const LaidOutPtr piv = children_[1]->layout(inner);
    const LaidOutPtr low = children_[2]->layout(inner);
    const double half = piv->size.width() / 2;
    double L = half, H = half, g = half, f = half;
    PivotResult& res = r->pivot;
    double shift[2] = {0, 0};
    double raise[2] = {0, 0};  // the upper branch's lift, the lower one's drop
    const bool infiniteBand = std::isinf(band_);
    const LaidOutPtr branches[2] = {up, low};
    for (int i = 0; i < 2; ++i) {
        const LaidOut& br = *branches[i];
        const double bw = br.size.width(), bh = br.size.height();
        // A branch without area, such as the empty box that stands for a missing one, must not
        // mark its side as turned or claim any width.
        if (!(bw > 0) || !(bh > 0)) continue;
        if (br.kind == ChainKind::Angle && br.angle.polygon) {
            const QPolygonF& poly = *br.angle.polygon;
            double dip = 0, minX = 0, maxX = 0;
            for (const QPointF& pt : poly) {
                // The polygon is relative to the pivot with y downwards, so dip is how far a
                // corner of the tilted branch reaches over the pivot's line into the node.
                dip = std::max(dip, i == 0 ? pt.y() : -pt.y());
                minX = std::min(minX, pt.x());
                maxX = std::max(maxX, pt.x());
            }
            if (dip > 0.5) {
                // Slide the branch outwards along its own direction until it
                // clears the pivot's line.
                const double theta = static_cast<const AngleBranch*>(br.element)->angle();
                // At angle θ the upper branch points along (sin θ, −cos θ), so lifting it by dip
                // moves it dip · tan θ sideways; the lower one mirrors this. A branch 60 wide at
                // 30° dips 15 and shifts 8.66. The floor of 0.2 keeps the slide bounded when the
                // cosine is near zero.
                const double cs = std::max(0.2, std::abs(std::cos(theta)));
                raise[i] = dip;
                shift[i] = (i == 0 ? 1 : -1) * dip * std::sin(theta) / cs;
                minX = std::min(0.0, minX + shift[i]);
                maxX = std::max(0.0, maxX + shift[i]);
            }
            const double w = -minX, t = maxX;
            g = std::max(g, w);
            f = std::max(f, t);
            if (i == 0) {
                // Set for an angle branch at any angle, 0 included. The reaches count only what
                // goes beyond the node's own half width.
                res.upperTurned = true;
                res.leftUp = std::max(w - half, 0.0);
                res.rightUp = std::max(t - half, 0.0);
            } else {
                res.lowerTurned = true;
                res.leftDown = std::max(w - half, 0.0);
                res.rightDown = std::max(t - half, 0.0);
            }
            if (infiniteBand) {
                L = std::max(L, w);
                H = std::max(H, t);
            }
        } else {
            L = std::max(L, bw / 2);
            g = std::max(g, bw / 2);
            H = std::max(H, bw - bw / 2);
            f = std::max(f, bw - bw / 2);
        }
    }
    res.needL = std::max(g - L, 0.0);
    res.needR = std::max(f - H, 0.0);
    res.padL = L - half;
    res.padR = H - half;
    // Both sides get the larger height, which keeps the node on the middle line. With branches 40
    // and 10 high and a node of 20, the column is 100 high and the node starts at 40.
    const double m = std::max(up->size.height() + raise[0], low->size.height() + raise[1]);
    const QSizeF size = c.constrain({L + H, 2 * m + piv->size.height()});
    const double top = (size.height() - piv->size.height()) / 2;
    auto pivotXOf = [](const LaidOut& br) {
        return br.kind == ChainKind::Angle ? AngleBranch::pivotX(br) : br.size.width() / 2;
    };
    // Each branch is placed by its pivot, not its centre, so that a tilted branch still starts on
    // the node's vertical axis at L.
    r->children.push_back({up, QTransform::fromTranslate(L - pivotXOf(*up) + shift[0],
                                                         top - up->size.height() - raise[0])});
    r->children.push_back({piv, QTransform::fromTranslate(L - half, top)});
    r->children.push_back({low, QTransform::fromTranslate(L - pivotXOf(*low) + shift[1],
                                                          top + piv->size.height() + raise[1])});
    // A lifted branch leaves a gap at the node. This line bridges it, from the node's edge to the
    // place the branch's pivot moved to.
    if (raise[1] > 0)
        res.lines.emplace_back(L, top + piv->size.height(), L + shift[1],
                               top + piv->size.height() + raise[1]);
    if (raise[0] > 0) res.lines.emplace_back(L, top, L + shift[0], top - raise[0]);
    r->size = size;
    return r;
}

// The widths left and right of the pivot are maximised separately. Branches 50 and 40 wide with
// pivots at 10 and 30 need 30 + 40 = 70, more than either alone.
QSizeF PivotColumn::computeIntrinsic() const {
    const QSizeF s0 = children_[0]->intrinsic(), s1 = children_[1]->intrinsic(),
                 s2 = children_[2]->intrinsic();
    auto pivotX = [](const ChainElementPtr& e, double w) {
        if (const auto* angle = dynamic_cast<const AngleBranch*>(e.get()))
            return angle->intrinsicPivotX();
        return w / 2;
    };
    const double a = pivotX(children_[0], s0.width());
    const double b = pivotX(children_[2], s2.width());
    const double w1 = s1.width();
    return {std::max({a, b, w1 / 2}) + std::max({s0.width() - a, s2.width() - b, w1 - w1 / 2}),
            2 * std::max(s0.height(), s2.height()) + s1.height()};
}

void PivotColumn::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    if (!result.pivot.lines.empty()) {
        ctx.painter.save();
        QPen pen(lineColor_, lineWidth_);
        pen.setCapStyle(Qt::RoundCap);
        ctx.painter.setPen(pen);
        for (const QLineF& line : result.pivot.lines) ctx.painter.drawLine(line);
        ctx.painter.restore();
    }
    paintChildren(ctx, result);
}

// ---- angle branch ----

AngleBranch::AngleBranch(double angle, QPointF pivot, bool lock, ChainElementPtr child)
    : angle_(std::isfinite(angle) ? angle : 0),
      pivot_(pivot),
      lock_(lock),
      child_(std::move(child)) {}

void AngleBranch::setAngle(double angle) {
    angle_ = std::isfinite(angle) ? angle : 0;
    invalidate();
}

void AngleBranch::setPivot(QPointF pivot) {
    pivot_ = pivot;
    invalidate();
}

// Locking without `current` sets the flag but remembers nothing, and the branch goes on being laid
// out from its angle. The pivot and angle of an earlier lock may stay behind, as they are read
// only while remembered_ is set.
void AngleBranch::setLock(bool lock, const LaidOut* current) {
    if (lock == lock_) return;
    lock_ = lock;
    if (lock && current) {
        remembered_ = current->size;
        rememberedPivot_ = current->angle.pivotInBox;
        rememberedAngle_ = current->angle.effectiveAngle;
        frozenPolygon_ = current->angle.polygon;
    } else {
        remembered_.reset();
        frozenPolygon_.reset();
    }
    invalidate();
}

// While a locked size is remembered, the box, pivot, polygon and effective angle stay frozen and
// only the child's transform follows angle_. Elements placed from this result therefore keep still
// while the branch turns.
LaidOutPtr AngleBranch::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Angle);
    r->angle.effectiveAngle = effectiveAngle();
    // The polygon stays unset here, so PivotColumn does not take this result for a tilted branch.
    if (!child_) {
        r->size = c.constrain({0, 0});
        return r;
    }
    const LaidOutPtr child = child_->layout(c.loosened());
    const AngleGeom g = angleBranchGeom(child->size, pivot_, angle_);
    if (lock_ && remembered_) {
        r->size = c.constrain(*remembered_);
        r->angle.pivotInBox = rememberedPivot_;
    } else {
        r->size = c.constrain(g.box);
        r->angle.pivotInBox = g.pivotInBox;
    }
    r->angle.pivotInChild = g.pivotInChild;
    if (lock_ && remembered_) {
        r->angle.polygon = frozenPolygon_;
    } else {
        QTransform turn;
        turn.rotateRadians(angle_);
        const QPointF P = g.pivotInChild;
        const QSizeF s = child->size;
        QPolygonF poly;
        for (const QPointF corner : {QPointF(0, 0), QPointF(s.width(), 0),
                                     QPointF(s.width(), s.height()), QPointF(0, s.height())})
            poly << turn.map(corner - P);
        r->angle.polygon = poly;
    }
    // QTransform applies the last call to a point first: the child's pivot goes to the origin, the
    // child turns, then the pivot goes to its place in the box. Another order would turn it about
    // a different point.
    QTransform t;
    t.translate(r->angle.pivotInBox.x(), r->angle.pivotInBox.y());
    t.rotateRadians(angle_);
    t.translate(-g.pivotInChild.x(), -g.pivotInChild.y());
    r->children.push_back({child, t});
    return r;
}

QSizeF AngleBranch::computeIntrinsic() const {
    if (!child_) return {0, 0};
    if (lock_ && remembered_) return *remembered_;
    return angleBranchGeom(child_->intrinsic(), pivot_, angle_).box;
}

// Must choose between remembered and computed values as computeIntrinsic does, since PivotColumn
// subtracts this x from that width.
double AngleBranch::intrinsicPivotX() const {
    if (lock_ && remembered_) return rememberedPivot_.x();
    if (!child_) return 0;
    return angleBranchGeom(child_->intrinsic(), pivot_, angle_).pivotInBox.x();
}

// ---- upright ----

Upright::Upright(int id, std::shared_ptr<UprightFlips> flips, ChainElementPtr child)
    : id_(id), flips_(std::move(flips)), child_(std::move(child)) {}

// The limits lie at about 97° and 92°. At a cosine of −0.10 an unflipped text stays as it is and a
// flipped one stays flipped, so small movements near the limit cause no flicker. A plain quarter
// turn, cosine 0, does not flip.
bool Upright::flipFor(double cosine, bool wasFlipped) {
    return cosine < -0.12 || (wasFlipped && cosine < -0.04);
}

// The child is placed unturned. A half turn about the centre covers the same box, so the decision
// can wait until the transform to the device is known.
LaidOutPtr Upright::computeLayout(const ChainConstraints& c) const {
    auto r = makeResult(this, ChainKind::Plain);
    ChainConstraints inner = c;
    inner.extraLeft = inner.extraRight = 0;
    const LaidOutPtr child = child_->layout(inner);
    r->size = child->size;
    r->children.push_back({child, QTransform()});
    return r;
}

QTransform Upright::childTurn(const QTransform& toDevice, QSizeF size) const {
    // This is the scale along the x axis, and dividing m11 by it leaves the cosine. Upside down at
    // zoom 2, m11 is −2 and s is 2, giving −1. A transform that collapses the axis gives no turn
    // and leaves the recorded flag alone.
    const double s = std::hypot(toDevice.m11(), toDevice.m12());
    if (!(s > 0)) return {};
    const bool was = flips_ && flips_->value(id_, false);
    const bool flip = flipFor(toDevice.m11() / s, was);
    if (flips_) flips_->insert(id_, flip);
    if (!flip) return {};
    QTransform t;
    t.translate(size.width() / 2, size.height() / 2);
    t.rotate(180);
    t.translate(-size.width() / 2, -size.height() / 2);
    return t;
}

void Upright::paint(ChainPaintContext& ctx, const LaidOut& result) const {
    const QTransform turn = childTurn(ctx.painter.combinedTransform(), result.size);
    if (turn.isIdentity()) {
        paintChildren(ctx, result);
        return;
    }
    ctx.painter.save();
    // With `true` the turn is combined with the painter's transform and acts in this box's own
    // coordinates; replacing the transform would lose the box's position.
    ctx.painter.setTransform(turn, true);
    paintChildren(ctx, result);
    ctx.painter.restore();
}

// Three clockwise quarter turns equal one anticlockwise, which is the 3 that turnsInside adds.
ChainElementPtr rotateNode(ChainElementPtr child) {
    return std::make_shared<ChainQuarterTurn>(3, std::move(child));
}

ChainElementPtr unrotateText(int turns, ChainElementPtr child) {
    // Brings negative counts into 0 to 3: −1 becomes 3 and is undone by one further quarter turn.
    const int t = ((turns % 4) + 4) % 4;
    if (t == 1 || t == 3) return std::make_shared<ChainQuarterTurn>((4 - t) % 4, std::move(child));
    return child;
}

}  // namespace zm
