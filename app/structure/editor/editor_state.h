#pragma once
// The state of the structure editor without any widget: the drawing with its
// undo and redo lists, the active tool and its options, the canvas view
// (origin and scale), hover and selection, the pointer gesture in progress and
// the keyboard table. The canvas widget turns Qt events into the calls below
// and repaints afterwards, so that the whole behaviour is testable without a
// window.
//
// Coordinates: canvas pixels p and model points m (one unit per bond length,
// y downward) are related by m = (p - origin) / scale.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/structure/editor/structure_collapse.h"
#include "app/structure/structure.h"
#include "app/structure/structure_ops.h"

class QVariantAnimation;

namespace zm {

// The tools in the order of the tool column.
enum class EditorTool { select, bond, atom, group, ring, collapse, erase, pan };

struct EditorToolInfo {
    EditorTool tool;
    QString label;  // also the tooltip
    QString icon;   // material icon name
    QString hint;
};
// The eight tools in column order.
const QList<EditorToolInfo>& editorTools();
QString editorToolHint(EditorTool tool);

// An alignment guide: the line x = v (vertical) or y = v, in model units.
struct AlignGuide {
    double v = 0;
    bool vertical = false;
    bool operator==(const AlignGuide&) const = default;
};

// The pointer gesture from press to release.
struct EditorDrag {
    enum class Mode { pan, move, bond, collapse };
    Mode mode = Mode::pan;
    QPointF downAt;    // canvas point of the press
    QPointF originAt;  // the view origin at the press
    // move: the atom's position; bond: the atom's position or the nearest
    // lattice dot; collapse: the press point; pan: zero.
    QPointF start;
    std::optional<qint64> atom;
    std::optional<int> bond;
    bool moved = false;  // the pointer went 6 px or more from downAt
};

// A key press as the table reads it.
struct EditorKey {
    int key = 0;   // Qt::Key
    QString text;  // the character typed, if any
    bool ctrl = false;
    bool shift = false;
    bool autoRepeat = false;
};

class EditorState {
public:
    // Monotonic milliseconds; the double-press timing reads it.
    using Clock = std::function<qint64()>;

    explicit EditorState(const StructurePtr& initial = nullptr, Clock clock = {});
    ~EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    static constexpr int kMaxUndo = 120;
    static constexpr double kDefaultScale = 46;
    static constexpr double kMinZoom = 14;
    static constexpr double kMaxZoom = 160;
    static constexpr double kMinFit = 18;
    static constexpr double kMaxFit = 70;
    static constexpr int kDoublePressMs = 400;
    static constexpr double kClickSlopPx = 6;
    // A mouse wheel notch (120 eighths of a degree) counts as this many pixels
    // of scrolling.
    static constexpr double kPixelsPerNotch = 60;

    // --- drawing and history ---
    Structure structure;
    QList<Structure> undo;  // oldest first
    QList<Structure> redo;  // most recently undone last

    // Makes the drawing current as one undo step; a drawing with the same key
    // records nothing.
    void commit(const Structure& next);
    void undoOp();
    void redoOp();
    // Grows whenever the drawing changes, so that the frame knows when to
    // refresh its status line and buttons.
    qint64 revision() const { return revision_; }

    // --- tool and options ---
    EditorTool tool = EditorTool::bond;
    int order = 1;
    int bondKind = 0;  // 0 plain, 1 bold, 2 wedge
    QString element = QStringLiteral("C");
    std::optional<QString> mark;  // placeholder label the bond tool places
    QString group = QStringLiteral("OH");
    int ringSize = 6;
    bool benzene = true;
    QString hint;
    bool showLibrary = true;

    void setTool(EditorTool t);
    // New bonds of the drawing (no bond between their atoms in the current
    // drawing) get the chosen kind while the bond tool draws bold or wedges.
    Structure styled(const Structure& next) const;

    // --- view ---
    QPointF origin{0, 0};
    double scale = kDefaultScale;
    QSizeF canvasSize{0, 0};
    bool fitted = false;

    QPointF toModel(QPointF p) const { return (p - origin) / scale; }
    QPointF toPx(QPointF m) const { return origin + m * scale; }
    // Centres the drawing with a margin of 1.2 units at a scale of 18..70.
    void fit();
    // Stores the canvas size; the first size fits the drawing.
    void setCanvasSize(QSizeF size);
    // Zooms about the canvas point, keeping the model point under it.
    void zoomAt(QPointF p, double factor);
    // Scrolling by dy pixels (down positive) about the pointer.
    void wheel(QPointF p, double dy);

    // --- hover, selection, gesture ---
    std::optional<qint64> hoverAtom;
    std::optional<int> hoverBond;
    std::optional<qint64> selected;
    std::optional<EditorDrag> drag;
    std::optional<Structure> preview;
    std::optional<Structure> ringGhost;
    bool ruler = false;
    QList<AlignGuide> guides;
    std::optional<qint64> lastTapAtom;
    qint64 lastTapTime = 0;

    // --- folding a chain (the collapse tool) ---
    std::optional<CollapseSession> collapse;
    QList<QPointF> chainPts;  // model positions of the chain atoms in the session's drawing
    QPointF grab;             // from the grabbed chain atom to the pointer
    double chainPos = 0;      // fractional level along the chain
    static constexpr int kSnapMs = 170;

    // The drawing of a fractional level: the group slides along the chain.
    Structure collapsePreview(double x) const;
    // The nearest point of the chain as a fractional level.
    double projectOnChain(QPointF q) const;
    // Ends the gesture at the nearest level, animated over 170 ms.
    void finishCollapse();
    // The closing animation of a collapse runs.
    bool snapping() const;
    // Before anything else changes or reads the drawing: a collapse being
    // dragged is abandoned, a closing one ends at once.
    void settleCollapse();
    // Called at every step of the closing animation and at its end.
    std::function<void()> onAnimated;

    // Pick radii in model units.
    double atomRadius() const;
    double bondRadius() const;

    void press(QPointF p, Qt::MouseButtons buttons);
    void move(QPointF p);
    void release();
    // The pointer left the canvas.
    void leave();
    void updateHover(QPointF p);

    // The keyboard table; true when the key was handled.
    bool key(const EditorKey& k);

    // --- pieces open for the other parts of the editor and for tests ---
    static QPointF snapToDot(QPointF m);
    std::pair<QList<AlignGuide>, QPointF> rulerSnap(qint64 atom, QPointF m) const;
    QList<AlignGuide> alignGuides(qint64 atom, QPointF p) const;
    bool doubleTap(qint64 atom);
    // Unfolds the folded group at the atom; false when there is none.
    bool expandIfGroup(qint64 atom);
    Structure ringOp(QPointF m, const std::optional<Atom>& atom,
                     const std::optional<BondHit>& bond) const;
    void click(const EditorDrag& d);

    // What the canvas shows: the preview during a gesture, else the drawing.
    const Structure& shown() const { return preview ? *preview : structure; }
    // No drawing and no preview: the canvas shows its hint.
    bool blank() const { return structure.isEmpty() && !preview; }
    // The status line under the canvas.
    QString status() const;

private:
    void afterChange();
    void collapseDone();
    void startPan(QPointF p);
    Clock clock_;
    std::unique_ptr<QVariantAnimation> snap_;
    int snapTarget_ = 0;
    double snapFrom_ = 0;
    std::optional<QPointF> pointer_;
    qint64 revision_ = 0;
};

}  // namespace zm
