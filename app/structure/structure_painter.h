#pragma once
// Painting of structural formulas. One QPainter function serves every device:
// widgets, QImage pictures and QPdfWriter pages. Sizes are in logical pixels;
// the unit is the number of logical pixels per bond length.
//
// Labels have no background: bonds stop short of each label box instead, and
// the label font shrinks (within limits) until every bond next to a label
// keeps a visible stretch.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/structure/structure.h"
#include "app/structure/structure_layout.h"

class QPainter;

namespace zm {

// The family of structure labels. Labels are measured and drawn in this
// family at a size in logical pixels, so that a drawing measures the same on
// screen and in print.
QString structureLabelFamily();

struct StructurePaintOptions {
    QColor color = Qt::black;     // ink of bonds, circles, wedges and labels
    QSet<qint64> highlightAtoms;  // atom ids marked with a disc
    QSet<int> highlightBonds;     // bond indices marked with a band
    QColor highlightColor = QColor::fromRgba(0xFF0E8F76u);  // drawn at alpha 0.35
    // A fixed label size in pixels; when none, the size is fitted to the drawing.
    std::optional<double> labelFont;
};

// Maps a layout point (x, y) to a point on the canvas.
using LayoutToCanvas = std::function<QPointF(double x, double y)>;

void paintLayout(QPainter& painter, const StructureLayout& layout, const LayoutToCanvas& position,
                 const StructurePaintOptions& options, double unit);

// The size of the drawing at the unit: the extent of the atom centres plus
// half a bond length all round; 1.2 x 1.2 units for an empty drawing.
QSizeF structureSize(const Structure& structure, double unit);
QSizeF structureSizeOf(const StructureLayout& layout, double unit);

// How far label boxes at the font stick out past each edge of the
// structureSizeOf box; each value is at least 0.
struct LabelOverflow {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
LabelOverflow labelOverflow(const StructureLayout& layout, double unit, double font);

// structureSize grown by what the labels at the font stick out.
QSizeF structureSizeWithLabels(const Structure& structure, double unit, double font);

// The label font that fits the structure at the unit, starting from `font`
// and never below 0.55 x `font`.
double fitLabelFont(const Structure& structure, double unit, double font);

// The smallest unit in [lo, hi] at which labels keep the full font.
double minUnitForLabels(const Structure& structure, double font, double lo, double hi);

// The unit at which the structure fills the box, between `min` and `maxUnit`.
double fitUnit(const Structure& structure, QSizeF box, double maxUnit, double min = 6);

// A drawing fitted into a box with its labels: the unit, the label font the
// painting chooses at that unit on its own, and the size the drawing takes
// with the labels that stick out past the atoms.
struct FittedDrawing {
    double unit = 0;
    double font = 0;
    QSizeF size;
};
// The largest unit between `min` and `maxUnit` at which the whole drawing,
// labels included, fits the box; at `min` it may still be larger.
FittedDrawing fitDrawing(const Structure& structure, QSizeF box, double maxUnit, double min = 6);

// Paints one structure from the top-left corner of the canvas at a unit and
// colour; with a fixed label font the drawing is moved so that labels sticking
// out past the atom extent stay on the canvas.
class StructurePainter {
public:
    StructurePainter(StructurePtr structure, double unit, QColor color,
                     std::optional<double> labelFont = std::nullopt);

    // The canvas size is not consulted; the drawing starts at the top-left.
    void paint(QPainter& painter, QSizeF size) const;
    // True when the structure's key, the unit, the colour or the label font differ.
    bool shouldRepaint(const StructurePainter& old) const;

    const StructurePtr& structure() const { return structure_; }
    double unit() const { return unit_; }
    QColor color() const { return color_; }
    std::optional<double> labelFont() const { return labelFont_; }

private:
    StructurePtr structure_;
    double unit_;
    QColor color_;
    std::optional<double> labelFont_;
};

// The pieces of a painting, open for tests and for callers that need to know
// where the ink goes.
namespace paint_detail {

// Stroke width of bonds and circles: 0.055 unit, kept within [1.3, 3].
double strokeWidth(double unit);

// The label font at a size in logical pixels.
class LabelFont {
public:
    explicit LabelFont(double pixelSize);
    double size() const { return size_; }
    double width(const QString& text) const;
    // Line height is the font size.
    double height() const { return size_; }
    // Draws the text with its top-left corner at the point.
    void draw(QPainter& painter, QPointF topLeft, const QString& text, QColor color) const;

private:
    double size_;
    int pixelSize_;
    double scale_;  // size_ / pixelSize_: the font is set at whole pixels and scaled
    double baseline_;
    QFont font_;
};

// The box of an atom's label relative to the atom, its anchor element centred
// on the atom; none for an atom without label.
std::optional<QRectF> labelBox(const DAtom& atom, const LabelFont& font);

// Distance from the atom (the origin of the box) along the unit direction to
// the border of the box; 0 when the direction leaves no border ahead.
double exitDistance(const QRectF& box, QPointF direction);

// The label font, starting from `start` and shrinking by at most `factor`, at
// which every bond next to a label keeps 0.2 unit visible.
double fitFont(const StructureLayout& layout, double unit, double start, double factor);

// The label font paintLayout chooses for the layout at the unit when the
// options fix none.
double layoutFont(const StructureLayout& layout, double unit);

// One drawing step of paintLayout, in painting order.
struct PaintItem {
    enum class Kind {
        band,      // highlight band under a bond: p1 -> p2, width
        line,      // bond line in the ink pen: p1 -> p2
        boldLine,  // bold bond: p1 -> p2, width
        wedge,     // filled wedge: polygon
        wedgeEnd,  // filled disc rounding a wedge: centre p1, radius
        circle,    // aromatic circle, stroked: centre p1, radius
        atomMark,  // highlight disc: centre p1, radius
        label,     // label text: top-left p1, text, font size
    };
    Kind kind = Kind::line;
    QPointF p1;
    QPointF p2;
    double width = 0;
    double radius = 0;
    QPolygonF polygon;
    QString text;
    double font = 0;
    int bond = -1;  // index into the layout's bonds
    int atom = -1;  // index into the layout's atoms
};

struct PaintPlan {
    double font = 0;    // the label font used
    double stroke = 0;  // the ink pen's width
    std::vector<PaintItem> items;
};

// Everything paintLayout draws, without drawing it.
PaintPlan planLayout(const StructureLayout& layout, const LayoutToCanvas& position,
                     const StructurePaintOptions& options, double unit);

}  // namespace paint_detail

}  // namespace zm
