#pragma once
// Painting of the structure editor's canvas over any paint device: the fine
// grid while an atom is moved, the lattice of dots new atoms snap to, the
// alignment guides, the ring tool's translucent preview, the drawing with its
// hovered and selected atoms and hovered bond marked, and the hint on an empty
// board. planCanvas says what is drawn without drawing it.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <optional>

#include "app/structure/editor/editor_state.h"
#include "app/structure/structure.h"
#include "app/structure/structure_layout.h"

class QPainter;

namespace zm {

// Everything one canvas frame shows, taken from the editor state.
struct CanvasScene {
    Structure s;  // the preview during a gesture, else the drawing
    std::optional<Structure> ghost;
    double scale = EditorState::kDefaultScale;
    QPointF origin;
    QColor color;       // ink
    QColor accent;      // selection, guides, grid, ring preview
    QColor background;  // filled first; none when invalid
    QSet<qint64> selected;
    std::optional<qint64> hoverAtom;
    std::optional<int> hoverBond;
    bool empty = false;
    bool ruler = false;
    QList<AlignGuide> guides;

    static CanvasScene of(const EditorState& state, QColor color, QColor accent,
                          QColor background = {});
    QPointF toPx(double x, double y) const { return origin + QPointF(x, y) * scale; }
};

// The hint on an empty board.
QString emptyCanvasHint();

struct CanvasPlan {
    bool dark = false;  // the ink is light
    // Fine grid (only while an atom is moved).
    double gridStep = 0;
    QList<QLineF> minorLines;
    QList<QLineF> unitLines;  // lines on whole model units
    double minorOpacity = 0;
    double unitOpacity = 0;
    // Dot lattice (left out at scale 16 and below).
    QList<QPointF> dots;
    double dotRadius = 0;
    double dotOpacity = 0;
    QList<QLineF> guideLines;
    bool ghost = false;
    // The empty-board hint: its lines, their font size and the box they fill.
    QStringList hintLines;
    QRectF hintRect;
};

CanvasPlan planCanvas(const CanvasScene& scene, QSizeF size);

// What one canvas keeps between its frames, so that a frame costs little
// more than painting its drawing: the background with the dot lattice (and
// the fine grid while an atom is moved) as one picture for its size, view and
// look, and the layouts of the drawing and of the ring preview until they
// change (a hover changes neither).
class CanvasCache {
public:
    // Pictures of the background and layouts made so far: what tests and
    // benchmarks read.
    int backdropsMade() const { return backdropsMade_; }
    int ghostLayoutsMade() const { return ghost_.made; }
    int drawingLayoutsMade() const { return drawing_.made; }
    // Drops the picture and the layout (the memory they hold).
    void clear();

private:
    friend void paintCanvas(QPainter&, const CanvasScene&, QSizeF, CanvasCache*);
    friend QRectF canvasInk(const CanvasScene&, CanvasCache*);
    struct BackdropKey {
        QSize pixels;
        double scale = 0;
        QPointF origin;
        QRgb color = 0;
        QRgb accent = 0;
        QRgb background = 0;
        bool hasBackground = false;
        bool ruler = false;
        bool operator==(const BackdropKey&) const = default;
    };
    std::optional<BackdropKey> backdropKey_;
    QImage backdrop_;
    // A layout kept for the structure it was made of.
    struct KeptLayout {
        std::optional<Structure> of;
        StructureLayout layout;
        int made = 0;
        // The label font the painting chooses for it, at `fontUnit`.
        double font = 0;
        double fontUnit = -1;
        const StructureLayout& get(const Structure& s);
        double fontAt(double unit);
    };
    KeptLayout ghost_;
    KeptLayout drawing_;
    int backdropsMade_ = 0;
};

// The strokes of a bond-order tile of that size: one, two 5 px apart, or three.
QList<QLineF> bondIconLines(QSizeF size, int order);
// Paints a bond-order tile's strokes (2.2 wide, round ends) in the colour.
void paintBondIcon(QPainter& painter, QSizeF size, int order, QColor color);
// Where the drawing and the ring preview can leave ink on the canvas: what a
// frame paints over the background. Empty for an empty board.
QRectF canvasInk(const CanvasScene& scene, CanvasCache* cache = nullptr);
// What has to be painted again when the canvas goes from showing `before`
// (its ink where `beforeInk` says) to showing `after`: the whole canvas when
// the background, the dots, the grid, the guides or the hint differ or are
// drawn across it, else the places of the drawing and of the ring preview in
// both (a hover, a drawing being edited, a preview that moves); nothing when
// nothing changed.
QRect canvasChange(const CanvasScene& before, const QRectF& beforeInk, const CanvasScene& after,
                   QSizeF size, CanvasCache* cache = nullptr);

// Paints one frame. With a cache, what did not change since its last frame
// is taken from it (on a painter that only moves its device's points; any
// other transform paints everything afresh).
void paintCanvas(QPainter& painter, const CanvasScene& scene, QSizeF size,
                 CanvasCache* cache = nullptr);

}  // namespace zm
