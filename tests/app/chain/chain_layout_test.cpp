#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_layout.h"

using namespace zm;

namespace {

constexpr double kDeg = M_PI / 180;

// A node with branches reaching out by given amounts, as a pivot column
// reports them.
class FakePivot : public ChainElement {
public:
    FakePivot(QSizeF size, PivotResult pivot) : size_(size), pivot_(std::move(pivot)) {}

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Pivot);
        r->size = c.constrain(size_);
        r->pivot = pivot_;
        return r;
    }
    QSizeF computeIntrinsic() const override { return size_; }

private:
    QSizeF size_;
    PivotResult pivot_;
};

ChainElementPtr box(double w, double h) {
    return std::make_shared<ChainFixedBox>(QSizeF(w, h));
}

ChainElementPtr arrow(double w, bool headLeft = false) {
    return std::make_shared<ChainArrow>(headLeft, box(w, 10));
}

ChainElementPtr row(std::vector<ChainElementPtr> children, bool root = false, double gap = 8) {
    return std::make_shared<ChainRow>(Qt::black, 1, gap, root, std::move(children));
}

PivotResult upperReach(double left, double right) {
    PivotResult p;
    p.upperTurned = true;
    p.needL = p.leftUp = left;
    p.needR = p.rightUp = right;
    return p;
}

QPointF offsetOf(const LaidOut& parent, size_t child) {
    return parent.children[child].transform.map(QPointF(0, 0));
}

TEST(ChainRow, StepOfLengthening) {
    const std::vector<std::pair<double, double>> cases = {{0.4, 0}, {0.5, 0},  {0.6, 6},
                                                          {6, 6},   {6.1, 12}, {-3, 0}};
    for (const auto& [x, expected] : cases) EXPECT_EQ(ceil6(x), expected) << x;
}

// Facing upper branches reaching 10 and 7 with a gap of 8 over a run of 20
// miss 5 pixels: the arrow is lengthened by one step of 6 at its tail.
TEST(ChainRow, LengthensTheArrowAtItsTail) {
    for (const bool headLeft : {false, true}) {
        auto p = std::make_shared<FakePivot>(QSizeF(40, 20), upperReach(0, 10));
        auto k = std::make_shared<FakePivot>(QSizeF(30, 20), upperReach(7, 0));
        const LaidOutPtr r = row({p, arrow(20, headLeft), k})->layout(ChainConstraints::loose());
        ASSERT_EQ(r->lines.size(), 1u) << headLeft;
        const QLineF line = r->lines.front();
        if (headLeft) {
            EXPECT_DOUBLE_EQ(line.x1(), 60);  // just after the arrow
            EXPECT_DOUBLE_EQ(offsetOf(*r, 1).x(), 40);
        } else {
            EXPECT_DOUBLE_EQ(line.x1(), 40);  // just before it
            EXPECT_DOUBLE_EQ(offsetOf(*r, 1).x(), 46);
        }
        EXPECT_DOUBLE_EQ(line.length(), 6);
        EXPECT_DOUBLE_EQ(offsetOf(*r, 2).x(), 66);
        EXPECT_DOUBLE_EQ(r->size.width(), 96);
    }
}

TEST(ChainRow, PlainNodesAndArrowsStayAsTheyAre) {
    const LaidOutPtr r = row({box(30, 20), arrow(25), box(40, 16)})->layout({});
    EXPECT_TRUE(r->lines.empty());
    EXPECT_DOUBLE_EQ(r->size.width(), 95);
    EXPECT_DOUBLE_EQ(offsetOf(*r, 2).y(), 2);  // centred on the middle line
}

// A root row starts after the reach of its first node's branches and ends
// after its last node's.
TEST(ChainRow, RootRowMakesRoomForOuterReach) {
    PivotResult p;
    p.lowerTurned = true;
    p.needL = p.leftDown = 12;
    const LaidOutPtr r = row({std::make_shared<FakePivot>(QSizeF(40, 20), p)}, true)->layout({});
    EXPECT_DOUBLE_EQ(offsetOf(*r, 0).x(), 12);
    EXPECT_DOUBLE_EQ(r->size.width(), 52);
    const LaidOutPtr inner = row({std::make_shared<FakePivot>(QSizeF(40, 20), p)})->layout({});
    EXPECT_DOUBLE_EQ(inner->size.width(), 40);
}

// A turned branch whose row begins with an arrow takes the length through
// its constraints, stretched by the tilt and rounded up to the step.
TEST(ChainRow, TurnedBranchTakesTiltedLength) {
    const std::vector<std::pair<double, double>> cases = {{40, 24}, {70, 36}};
    for (const auto& [degrees, expected] : cases) {
        PivotResult p;
        p.needR = p.rightDown = 10;
        p.lowerTurned = true;
        auto inner = row({arrow(20), box(30, 20)});
        auto turned = std::make_shared<AngleBranch>(degrees * kDeg, QPointF(0, 0.5), false, inner);
        const LaidOutPtr r =
            row({std::make_shared<FakePivot>(QSizeF(40, 20), p), turned})->layout({});
        // 10 + gap 8 missing over no run: 18, times 1 / cos 40° ≈ 1.305 (or 2).
        const LaidOut& branch = *r->children[1].child;
        const LaidOut& innerRow = *branch.children.front().child;
        ASSERT_EQ(innerRow.lines.size(), 1u) << degrees;
        EXPECT_DOUBLE_EQ(innerRow.lines.front().length(), expected) << degrees;
        EXPECT_TRUE(r->lines.empty());
    }
}

TEST(AngleGeometry, NormAngleKeepsToTheAllowedSteps) {
    const std::vector<std::pair<double, double>> cases = {
        {0.08, 0}, {0.09, 10}, {0.5, 30}, {1, 40}, {2, 40}, {-0.7, -40}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& [radians, degrees] : cases)
        EXPECT_NEAR(normAngle(radians), degrees * kDeg, 1e-12) << radians;
}

TEST(AngleGeometry, BoxCoversThePivotsSideOnly) {
    const AngleGeom flat = angleBranchGeom({100, 20}, {0, 0.5}, 0);
    EXPECT_EQ(flat.box, QSizeF(100, 20));
    EXPECT_EQ(flat.pivotInBox, QPointF(0, 10));
    const AngleGeom turned = angleBranchGeom({100, 20}, {0, 0.5}, 30 * kDeg);
    EXPECT_NEAR(turned.box.width(), 91.6, 0.05);
    EXPECT_NEAR(turned.box.height(), 117.3, 0.05);
    EXPECT_NEAR(turned.pivotInBox.y(), 58.66, 0.05);
    EXPECT_EQ(turned.pivotInBox.x(), 0);
    // A down branch turned past the horizontal keeps only its part below.
    const AngleGeom down = angleBranchGeom({20, 100}, {0.5, 0}, 100 * kDeg);
    EXPECT_EQ(down.pivotInBox.y(), 0);
    EXPECT_GT(down.box.height(), 0);
    EXPECT_LT(down.box.height(), 20);
}

// An upper branch turned 40° that swings 8 pixels below the pivot's line is
// slid outwards along itself until it clears it, with a line to its pivot.
TEST(PivotColumnLayout, DippingBranchIsRaisedAlongItsDirection) {
    const double w = 16 / std::sin(40 * kDeg);
    auto upper = std::make_shared<AngleBranch>(40 * kDeg, QPointF(0.5, 1), false, box(w, 50));
    PivotColumn column(box(30, 20), box(0, 0), upper);
    const LaidOutPtr r = column.layout({});
    ASSERT_EQ(r->pivot.lines.size(), 1u);
    const QLineF line = r->pivot.lines.front();
    EXPECT_NEAR(line.dy(), -8, 1e-9);
    EXPECT_NEAR(line.dx(), 8 * std::tan(40 * kDeg), 1e-9);
    EXPECT_NEAR(line.dx(), 6.7, 0.02);
    // The pivot stays centred: the room above is left below too.
    const QPointF pivotAt = offsetOf(*r, 1);
    EXPECT_NEAR(pivotAt.y() * 2 + 20, r->size.height(), 1e-9);
    EXPECT_TRUE(r->pivot.upperTurned);
}

TEST(PivotColumnLayout, BandDecidesWhereTheReachShows) {
    auto make = [](double band) {
        auto upper = std::make_shared<AngleBranch>(40 * kDeg, QPointF(0.5, 1), false, box(20, 80));
        return PivotColumn(box(20, 20), box(0, 0), upper, band).layout({});
    };
    const LaidOutPtr narrow = make(0), wide = make(kUnbounded);
    EXPECT_GT(narrow->pivot.needR, 0);
    EXPECT_DOUBLE_EQ(narrow->size.width(), 20);
    EXPECT_DOUBLE_EQ(wide->pivot.needR, 0);
    EXPECT_DOUBLE_EQ(wide->pivot.needL, 0);
    EXPECT_DOUBLE_EQ(wide->size.width(), 20 + narrow->pivot.needR);
}

TEST(AngleBranchLock, LockedBranchKeepsItsBoxWhileTurning) {
    auto branch = std::make_shared<AngleBranch>(10 * kDeg, QPointF(0, 0.5), false, box(100, 20));
    const LaidOutPtr before = branch->layout({});
    branch->setLock(true, before.get());
    branch->setAngle(40 * kDeg);
    const LaidOutPtr locked = branch->layout({});
    EXPECT_EQ(locked->size, before->size);
    EXPECT_EQ(locked->angle.pivotInBox, before->angle.pivotInBox);
    EXPECT_EQ(locked->angle.effectiveAngle, before->angle.effectiveAngle);
    branch->setLock(false, nullptr);
    EXPECT_GT(branch->layout({})->size.height(), before->size.height());
}

TEST(UprightFlip, FlipsPastAHundredDegreesWithHysteresis) {
    auto cosOf = [](double deg) { return std::cos(deg * kDeg); };
    EXPECT_FALSE(Upright::flipFor(cosOf(90), false));
    EXPECT_TRUE(Upright::flipFor(cosOf(100), false));
    EXPECT_TRUE(Upright::flipFor(cosOf(93), true));
    EXPECT_FALSE(Upright::flipFor(cosOf(91.5), true));
    EXPECT_FALSE(Upright::flipFor(cosOf(93), false));

    // Through painting, the flag is kept by the box's number.
    auto flips = std::make_shared<UprightFlips>();
    Upright upright(7, flips, box(10, 10));
    const LaidOutPtr r = upright.layout({});
    QImage image(40, 40, QImage::Format_ARGB32);
    auto paintAt = [&](double degrees) {
        QPainter painter(&image);
        painter.translate(20, 20);
        painter.rotate(degrees);
        paintChain(painter, *r);
    };
    paintAt(100);
    EXPECT_TRUE(flips->value(7));
    paintAt(93);
    EXPECT_TRUE(flips->value(7));
    paintAt(91);
    EXPECT_FALSE(flips->value(7));
}

TEST(ChainLayoutWalks, TaggedBoxesAndHitsGoThroughTurns) {
    auto tagged = box(20, 10);
    tagged->tag = ChainTag::arrow(3);
    auto turned = std::make_shared<ChainQuarterTurn>(3, tagged);
    // A result points at its elements: the walks below need them alive.
    const auto padded = std::make_shared<ChainPadding>(5, 5, 5, 5, turned);
    const LaidOutPtr r = padded->layout({});
    EXPECT_EQ(r->size, QSizeF(20, 30));
    const auto boxes = taggedBoxes(*r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].rect.left(), 5, 1e-9);
    EXPECT_NEAR(boxes[0].rect.width(), 10, 1e-9);
    EXPECT_NEAR(boxes[0].rect.height(), 20, 1e-9);
    EXPECT_EQ(hitTags(*r, {10, 15}), std::vector<ChainTag>{ChainTag::arrow(3)});
    EXPECT_TRUE(hitTags(*r, {1, 1}).empty());
}

}  // namespace
