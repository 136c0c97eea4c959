#pragma once
// The elements that give a chain its shape beyond a straight row: a node with
// the branches above and below it (PivotColumn), a branch turned by an angle
// about a point on its edge (AngleBranch), and the boxes that keep texts
// readable inside turned branches (Upright for half turns, rotateNode and
// unrotateText for quarter turns).

#include <QHash>
#include <memory>

#include "app/chain/chain_layout.h"

namespace zm {

// The allowed branch angle nearest to x: clamped to ±40° and rounded (half away
// from zero) to whole steps of 10°.
double normAngle(double radians);

// The pivot of a branch leaving on a side, as fractions of its box: the
// middle of the edge that faces the node (0 right, 1 left, 2 up, 3 down).
QPointF sidePivot(int side);

struct AngleGeom {
    QSizeF box;
    QPointF pivotInBox;
    QPointF pivotInChild;
};
// The box of a child of `size` turned by `angle` about the pivot (fractions of
// the child's size). The box covers only the pivot's side on which the branch
// lies; what swings back past the pivot's line is left outside.
AngleGeom angleBranchGeom(QSizeF size, QPointF pivot, double angle);

// A node between the branch above it and the branch below it, the node kept on
// the middle line. Constructed pivot, lower, upper; laid out upper, pivot,
// lower (child results in that order).
class PivotColumn : public ChainElement {
public:
    PivotColumn(ChainElementPtr pivot, ChainElementPtr lower, ChainElementPtr upper,
                double band = 0, QColor lineColor = Qt::black, double lineWidth = 1.5);
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override;

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    double band_;
    QColor lineColor_;
    double lineWidth_;
    ChainElementPtr children_[3];  // upper, pivot, lower
};

// A branch turned by `angle` (radians, clockwise) about `pivot` (fractions of
// the child's size). While locked, the box keeps the size and pivot it had at
// the moment of locking and only the child turns.
class AngleBranch : public ChainElement {
public:
    AngleBranch(double angle, QPointF pivot, bool lock, ChainElementPtr child);

    double angle() const { return angle_; }
    QPointF pivot() const { return pivot_; }
    bool locked() const { return lock_; }
    // Each setter lays the branch out anew; the caller invalidates the
    // elements around it.
    void setAngle(double angle);
    void setPivot(QPointF pivot);
    // Turning the lock on remembers the size, pivot and angle of `current`
    // (the branch's last result); off forgets them.
    void setLock(bool lock, const LaidOut* current);

    // The pivot's x in the branch's box, from a result of this branch.
    static double pivotX(const LaidOut& result) { return result.angle.pivotInBox.x(); }
    // The pivot's x from the child's intrinsic size (the remembered one while
    // locked).
    double intrinsicPivotX() const;
    // The pivot of a result mapped through `toGlobal` (the result's transform
    // to the screen or to the drawing).
    static QPointF pivotGlobal(const LaidOut& result, const QTransform& toGlobal) {
        return toGlobal.map(result.angle.pivotInBox);
    }
    // The child's four corners about the pivot, turned; none without a child.
    static const std::optional<QPolygonF>& polygon(const LaidOut& result) {
        return result.angle.polygon;
    }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    double effectiveAngle() const { return lock_ && remembered_ ? rememberedAngle_ : angle_; }

    double angle_;
    QPointF pivot_;
    bool lock_;
    ChainElementPtr child_;
    std::optional<QSizeF> remembered_;
    QPointF rememberedPivot_;
    double rememberedAngle_ = 0;
    std::optional<QPolygonF> frozenPolygon_;
};

// Flip flags of upright boxes by their number, kept across rebuilds so that
// the hysteresis holds while a chain is rebuilt mid-drag.
using UprightFlips = QHash<int, bool>;

// Turns its child half round when the total turn of the drawing around it
// would show it upside down: flipped below a cosine of −0.12, and once flipped
// until the cosine comes back over −0.04.
class Upright : public ChainElement {
public:
    Upright(int id, std::shared_ptr<UprightFlips> flips, ChainElementPtr child);
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override;

    // The decision for a cosine of the total turn, given the last one.
    static bool flipFor(double cosine, bool wasFlipped);
    // The map from the child's coordinates into this box's for a box drawn
    // through `toDevice`: the half turn about the centre when the text would
    // read upside down, else none. Records the decision for the hysteresis;
    // boxes placed as items rather than painted take their turn from here.
    QTransform childTurn(const QTransform& toDevice, QSizeF size) const;

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override { return child_->intrinsic(); }

private:
    int id_;
    std::shared_ptr<UprightFlips> flips_;
    ChainElementPtr child_;
};

// The whole subtree turned a quarter turn anticlockwise; inside it the turns
// are (turns + 3) mod 4, which the caller passes down when building the child.
ChainElementPtr rotateNode(ChainElementPtr child);
inline int turnsInside(int outerTurns) {
    return (outerTurns + 3) % 4;
}
// A text counter-turned inside a quarter-turned subtree so that it reads
// upright again; half turns are left to Upright.
ChainElementPtr unrotateText(int turns, ChainElementPtr child);

}  // namespace zm
