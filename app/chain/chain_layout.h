#pragma once
// The layout elements of a genetic chain drawing: a small retained tree of our
// own. An element lays itself out under constraints and answers a laid-out
// result (its size, its children's places and what an enclosing row reads
// back: reaches, extents, pivots). Results are immutable and memoised by the
// constraints they were made for, so a row that lays a child out a second time
// to hand it extra length costs one layout per distinct request, not one per
// path through the tree. Painting and hit tests walk the results, through any
// turns, into any QPainter (screen, image, PDF), without clipping.
//
// The chain diagram and the chain editor's board build their chains from these
// elements; no element assumes that its leaves are painted boxes.

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QTransform>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace zm {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The usual bounds plus the length a chain row is to add at its left and its
// right end. Plain constraints carry no extras (both 0).
struct ChainConstraints {
    double minW = 0;
    double maxW = kUnbounded;
    double minH = 0;
    double maxH = kUnbounded;
    double extraLeft = 0;
    double extraRight = 0;

    static ChainConstraints from(const ChainConstraints& c, double extraLeft, double extraRight);
    static ChainConstraints loose(double maxW = kUnbounded, double maxH = kUnbounded);
    QSizeF constrain(QSizeF size) const;
    ChainConstraints loosened() const;
    friend bool operator==(const ChainConstraints&, const ChainConstraints&) = default;
};

struct ChainConstraintsHash {
    size_t operator()(const ChainConstraints& c) const;
};

// What a row reads of one child (all lengths in pixels).
struct ChainInfo {
    bool arrow = false;  // counts as length, not as a node
    double lead = 0;     // arrow length before the first node at the left end
    bool leadTail = false;
    double trail = 0;  // arrow length after the last node at the right end
    bool trailTail = false;
    double needL = 0, needR = 0;                // branch reach beyond the box
    double nLU = 0, nLD = 0, nRU = 0, nRD = 0;  // reach of upper/lower branches
    double wLU = 0, wLD = 0, wRU = 0, wRD = 0;  // width free on that side when nothing reaches
    double padL = 0, padR = 0;                  // box edge to pivot text
};

// What identifies a box of the drawing for the link painter and the editor:
// a substance (node index, substance index) or an arrow (edge index).
struct ChainTag {
    enum class Kind { None, Substance, Arrow };
    Kind kind = Kind::None;
    int a = 0;
    int b = 0;
    static ChainTag substance(int node, int sub) { return {Kind::Substance, node, sub}; }
    static ChainTag arrow(int edge) { return {Kind::Arrow, edge, 0}; }
    friend bool operator==(const ChainTag&, const ChainTag&) = default;
};

enum class ChainKind { Plain, Row, Arrow, Free, Pivot, Angle };

class ChainElement;
struct LaidOut;
using LaidOutPtr = std::shared_ptr<const LaidOut>;
using ChainElementPtr = std::shared_ptr<ChainElement>;

// A child's result and the map from its coordinates into its parent's.
struct Placed {
    LaidOutPtr child;
    QTransform transform;
};

// What a pivot column measured, for the row around it.
struct PivotResult {
    double needL = 0, needR = 0, padL = 0, padR = 0;
    double leftUp = 0, rightUp = 0, leftDown = 0, rightDown = 0;
    bool upperTurned = false, lowerTurned = false;
    std::vector<QLineF> lines;  // connecting lines from the pivot to raised branches
};

// What an angle branch measured.
struct AngleResult {
    QPointF pivotInBox;
    QPointF pivotInChild;
    std::optional<QPolygonF> polygon;  // the child's corners about the pivot, turned
    double effectiveAngle = 0;
};

struct LaidOut {
    const ChainElement* element = nullptr;
    ChainKind kind = ChainKind::Plain;
    QSizeF size;
    std::vector<Placed> children;
    ChainInfo info;             // a row's reported values
    bool rowHasNode = false;    // a row holding a node-like child
    std::vector<QLineF> lines;  // a row's connecting lines
    bool headLeft = false;      // an arrow cell's head
    PivotResult pivot;
    AngleResult angle;
};

// Painting walks results; an element paints its own ink and then its children.
struct ChainPaintContext {
    QPainter& painter;
};

class ChainElement {
public:
    virtual ~ChainElement();
    ChainElement() = default;
    ChainElement(const ChainElement&) = delete;
    ChainElement& operator=(const ChainElement&) = delete;

    // The result for these constraints, computed once per distinct constraints
    // until the element changes.
    LaidOutPtr layout(const ChainConstraints& constraints) const;
    // The natural size: maximum intrinsic width at unbounded height and
    // maximum intrinsic height at that width (cached).
    QSizeF intrinsic() const;
    virtual void paint(ChainPaintContext& ctx, const LaidOut& result) const;

    std::optional<ChainTag> tag;
    // How many layouts were computed (not served from the memo): for tests.
    mutable int layoutCount = 0;

    // Forgets memoised layouts and sizes of this element (after a change of
    // its settings); the caller forgets those of the elements around it.
    void invalidate() const;

protected:
    virtual LaidOutPtr computeLayout(const ChainConstraints& c) const = 0;
    virtual QSizeF computeIntrinsic() const = 0;
    static std::shared_ptr<LaidOut> makeResult(const ChainElement* e, ChainKind kind);
    static void paintChildren(ChainPaintContext& ctx, const LaidOut& result);

private:
    // A handful of distinct constraints per element: a short list beats a map.
    mutable std::vector<std::pair<ChainConstraints, LaidOutPtr>> memo_;
    mutable std::optional<QSizeF> intrinsic_;
};

// A box of fixed size (an empty box of size zero where nothing hangs), with an
// optional painter for its whole box.
class ChainFixedBox : public ChainElement {
public:
    using Painter = std::function<void(QPainter&, QSizeF)>;
    explicit ChainFixedBox(QSizeF size, Painter painter = {});

    void paint(ChainPaintContext& ctx, const LaidOut& result) const override;

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override { return size_; }

private:
    QSizeF size_;
    Painter painter_;
};

// Space around a child.
class ChainPadding : public ChainElement {
public:
    ChainPadding(double left, double top, double right, double bottom, ChainElementPtr child);

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    double l_, t_, r_, b_;
    ChainElementPtr child_;
};

// Children side by side (horizontal) or stacked (vertical), as small as their
// content. Across the run a child is centred, or put at the start; with
// `stretch` every child of a horizontal run is laid out again at the height of
// the tallest.
class ChainRun : public ChainElement {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Cross { Centre, Start };
    ChainRun(Axis axis, std::vector<ChainElementPtr> children, Cross cross = Cross::Centre,
             bool stretch = false);

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    Axis axis_;
    Cross cross_;
    bool stretch_;
    std::vector<ChainElementPtr> children_;
};

// One line of a fork: the bracket line painted beside its branch, as tall as
// the branch.
class ChainForkLine : public ChainElement {
public:
    ChainForkLine(double bracketWidth, ChainFixedBox::Painter bracket, ChainElementPtr child);
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override;

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    double width_;
    ChainFixedBox::Painter bracket_;
    ChainElementPtr child_;
};

// An arrow cell of a row: the child at its own size, counted as length.
class ChainArrow : public ChainElement {
public:
    ChainArrow(bool headLeft, ChainElementPtr child);
    bool headLeft() const { return headLeft_; }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override { return child_->intrinsic(); }

private:
    bool headLeft_;
    ChainElementPtr child_;
};

// A cell a row counts as plain length that never takes a run's lengthening
// (the editor's add buttons).
class ChainFree : public ChainElement {
public:
    explicit ChainFree(ChainElementPtr child);

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override { return child_->intrinsic(); }

private:
    ChainElementPtr child_;
};

// One row of a chain: node boxes and arrow cells side by side, centred on the
// middle line. Arrows between two nodes whose facing branches would collide
// are lengthened at their tails in steps of 6 pixels; length a row cannot take
// itself goes to a nested row through the constraints' extras.
class ChainRow : public ChainElement {
public:
    ChainRow(QColor lineColor, double lineWidth, double gap, bool root,
             std::vector<ChainElementPtr> children);
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override;

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    QColor lineColor_;
    double lineWidth_;
    double gap_;
    bool root_;
    std::vector<ChainElementPtr> children_;
};

// A quarter-turn box: the child turned `turns` quarter turns clockwise.
class ChainQuarterTurn : public ChainElement {
public:
    ChainQuarterTurn(int turns, ChainElementPtr child);

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override;
    QSizeF computeIntrinsic() const override;

private:
    int turns_;
    ChainElementPtr child_;
};

// 6 × the smallest whole number not below x / 6 when x is more than 0.5 (or
// not a number), else 0: the step in which arrows are lengthened.
double ceil6(double x);

// What a row reads of a laid-out child.
ChainInfo chainInfoOf(const LaidOut& child);

// Paints a laid-out tree with its top-left corner at the painter's origin.
void paintChain(QPainter& painter, const LaidOut& root);

// Every tagged box of a laid-out tree, in the root's coordinates, in tree order.
struct TaggedBox {
    ChainTag tag;
    QRectF rect;
};
std::vector<TaggedBox> taggedBoxes(const LaidOut& root);

// The tags of the elements hit at a point of the root's coordinates, outermost
// first. Containers count as hit when a child is, even outside their own box.
std::vector<ChainTag> hitTags(const LaidOut& root, QPointF point);

}  // namespace zm
