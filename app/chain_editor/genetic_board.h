#pragma once
// The chain editor's board: the editable drawing of the chain in a zoomable,
// pannable view. Every rebuild lays the board's mirror out with the same
// layout elements as the read-only chain diagram (rows, pivot columns, angled
// branches, upright boxes, quarter turns, fork brackets), so that the board
// and every drawing of the chain agree; the leaves are the board's own:
// substance fields and cells, arrow cells with their tips, add controls and
// node controls, placed as graphics items through the layout's transforms.
//
// Items are kept across rebuilds by their key (fields by the substance's uid),
// so a field keeps its focus and caret while the board is laid out again. A
// keystroke changes only the mirror and its own field; the field is of fixed
// width, so typing lays nothing out.

#include <QCoroTask>
#include <QGraphicsView>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_layout.h"
#include "app/chain_editor/board_item.h"
#include "app/chain_editor/board_labels.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/reaction/text_span.h"
#include "app/structure/structure.h"

class QLineEdit;
class QGraphicsProxyWidget;

namespace zm {

class ChainElement;

class GeneticBoard : public QGraphicsView {
    Q_OBJECT
public:
    // The structure editor the board opens (tests answer it themselves).
    using StructureEditor =
        std::function<QCoro::Task<std::optional<Structure>>(QWidget*, StructurePtr)>;
    static StructureEditor& structureEditor();

    explicit GeneticBoard(GeneticScreenState& state, QWidget* parent = nullptr);
    ~GeneticBoard() override;

    GeneticScreenState& state() { return state_; }

    // Lays the board out again from the mirror and places its items.
    void rebuild();
    // Each substance cell's rectangle in scene coordinates, by uid, from the
    // last layout.
    QHash<int, QRectF> cellFrames() const { return cellFrames_; }
    // The even space around the chain (10 unless changed).
    void setBoardMargin(double margin);
    double boardMargin() const { return margin_; }
    // Panning by dragging and zooming by the wheel; the zoom calls still work
    // without them.
    void setPointerNavigation(bool on);
    bool pointerNavigation() const { return pointerNav_; }

    double zoom() const;
    // Zooms to `zoom` (within 0.35..2.4), the board's top-left corner staying
    // where it is in the view.
    void setZoom(double zoom);
    void zoomBy(double factor);
    // Zoom 1, no panning.
    void resetView();

    // The painted item of a key ("g_add_1_r", "g_edge_r_flip2"), or none.
    BoardItem* item(const QString& key) const;
    // A widget of a key inside the board's fields ("g_field_r_0", "g_ok_r_0").
    QWidget* control(const QString& key) const;
    // Every key shown on the board now: items and field widgets.
    QStringList keys() const;
    QLineEdit* fieldOf(int uid) const;
    // Gives the keyboard focus to the substance's field when it is on the board.
    void focusSub(int uid);
    // The width of the arrow cell of a key, from the last layout.
    std::optional<double> arrowWidth(const QString& arrowKey) const;

    // Taps and drags as the pointer gives them (tests use them too).
    void tap(const QString& key);
    // The pivot of an arrow's angled branch in scene coordinates.
    std::optional<QPointF> pivotOf(const GEPtr& edge) const;
    // One movement of an arrow's tip to a scene point (direction d of the arrow).
    void dragAngle(const GEPtr& edge, int dir, QPointF scenePoint);
    void setDragIntervals(int lengthMs, int endMs);

    // Structural edits (each rebuilds; the screen records the undo step).
    void confirm(const GSubPtr& sub);
    void reopen(const GSubPtr& sub);
    void addSub(const GNPtr& node);
    void removeSub(const GNPtr& node, int index);
    void addChild(const GNPtr& node, int dir, int src = -1);
    void deleteNode(const GNPtr& parent, const GEPtr& edge);
    QCoro::Task<> setBranches(GNPtr node, int count);
    QCoro::Task<> editStruct(GSubPtr sub);
    QCoro::Task<> editEdge(GEPtr edge);
    QCoro::Task<> editFork(GNPtr node);
    QCoro::Task<> unknownEdge(GEPtr edge);
    QCoro::Task<> unknownSub(GSubPtr sub);
    void flip(const GEPtr& edge);

    // Whether removing the arrow loses anything written.
    static bool hasContent(const GE& edge);

signals:
    // After each layout.
    void laidOut();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BoardBuilder;
    struct Cell;
    struct Branch {
        LaidOutPtr laid;
        QTransform toScene;
    };

    Cell* cellFor(const GSubPtr& sub);
    void placeItems(const LaidOutPtr& root);
    void fitScene();
    bool shown() const;
    void endDrag();

    GeneticScreenState& state_;
    QGraphicsScene* scene_;
    class BoardBackground* background_;
    std::shared_ptr<UprightFlips> flips_ = std::make_shared<UprightFlips>();
    ChainElementPtr root_;
    LaidOutPtr laid_;
    double margin_ = 10;
    bool pointerNav_ = true;
    bool placing_ = false;
    bool fitting_ = false;
    QPointF origin_;  // where the board's top-left corner stands in the view
    QHash<QString, BoardItem*> items_;
    QHash<int, Cell*> cells_;
    QHash<int, QRectF> cellFrames_;
    QHash<QString, Branch> branches_;  // by arrow key
    QHash<const GE*, QString> edgeKeys_;
    QHash<QString, double> arrowWidths_;
    QTimer lenTimer_;
    QTimer dragEndTimer_;
    std::optional<std::pair<double, double>> lenStart_;  // (length, distance)
};

}  // namespace zm
