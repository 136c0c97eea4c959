/*
 * Shows the chain as a zoomable scene and keeps it in step with the shared state. Edits arrive
 * through the state's rebuild callback: a builder makes the element tree, the layout is walked to
 * place items and cells, those no longer used are removed, and the scene is fitted again. Dragging
 * a branch writes its angle and length into the edge and runs the same rebuild at each step, until
 * a timer ends the drag. Scrolling, zooming and resizing share one remembered position of the
 * board's corner.
 */
#include "app/chain_editor/genetic_board.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "app/chain/chain_branches.h"
#include "app/chain_editor/board_background.h"
#include "app/chain_editor/board_builder.h"
#include "app/chain_editor/board_cells.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/theme/zm_theme.h"

namespace zm {

namespace {

constexpr double kMinZoom = 0.35;
constexpr double kMaxZoom = 2.4;
constexpr double kPanRoom = 500;             // how far the board may be moved past the card's edges
constexpr double kSmallTurn = 0.0872664626;  // 5°

}  // namespace

// Returns a reference to one static function, so assigning to it changes the editor for every
// board in the process.
GeneticBoard::StructureEditor& GeneticBoard::structureEditor() {
    static StructureEditor editor = [](QWidget* context, StructurePtr initial) {
        return showStructureEditor(context, std::move(initial));
    };
    return editor;
}

GeneticBoard::GeneticBoard(GeneticScreenState& state, QWidget* parent)
    : QGraphicsView(parent), state_(state), scene_(new QGraphicsScene(this)) {
    setObjectName(QStringLiteral("g_board"));
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Qt's own anchoring is off because fitScene places the board itself.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    background_ = new BoardBackground;
    scene_->addItem(background_);
    lenTimer_.setSingleShot(true);
    lenTimer_.setInterval(400);
    // A pause in the drag forgets where the length measurement began, so the next step starts from
    // the length reached.
    connect(&lenTimer_, &QTimer::timeout, this, [this] { lenStart_.reset(); });
    dragEndTimer_.setSingleShot(true);
    dragEndTimer_.setInterval(260);
    connect(&dragEndTimer_, &QTimer::timeout, this, [this] { endDrag(); });
    state_.rebuild = [this] { rebuild(); };
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Only scrolling from outside fitScene and the zoom code moves the remembered corner;
            // their own scroll changes are passing states.
            if (!fitting_) origin_ = mapFromScene(QPointF(0, 0));
        });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { rebuild(); });
    rebuild();
}

GeneticBoard::~GeneticBoard() {
    // The old callback holds this board. An empty function takes its place, so the state can still
    // call it.
    state_.rebuild = [] {};
    lenTimer_.stop();
    dragEndTimer_.stop();
    // Frees the structs only; the widgets belong to their proxies in the scene.
    for (Cell* c : std::as_const(cells_)) delete c;
}

bool GeneticBoard::shown() const {
    return state_.shown ? state_.shown() : true;
}

void GeneticBoard::rebuild() {
    // Placing items can set off signals that ask for another rebuild; such nested calls are
    // dropped.
    if (placing_) return;
    placing_ = true;
    // On the first rebuild after a drag, uncached items still show rough shapes, and an unchanged
    // look would not repaint them.
    if (BoardItem::rough && !state_.dragging)
        for (BoardItem* it : std::as_const(items_))
            if (it->cacheMode() == QGraphicsItem::NoCache) it->update();
    BoardItem::rough = state_.dragging;
    // All marks are cleared here; what the layout places is marked again, and the rest is removed
    // further down.
    for (BoardItem* it : std::as_const(items_)) it->used = false;
    for (Cell* c : std::as_const(cells_)) c->used = false;
    cellFrames_.clear();
    arrowWidths_.clear();
    // The builder gets a copy of the last layout's branches, since the table itself is cleared and
    // refilled below.
    const QHash<QString, Branch> previous = branches_;
    BoardBuilder builder(*this, previous);
    root_ = builder.build();
    edgeKeys_ = builder.edgeKeys;
    laid_ = root_->layout(ChainConstraints::loose());
    branches_.clear();
    // Walk the layout: leaves place their items, upright boxes turn what they
    // hold, angled branches are remembered for dragging their tips.
    std::function<void(const LaidOutPtr&, const QTransform&)> walk =
        [&](const LaidOutPtr& node, const QTransform& toScene) {
            const ChainElement* e = node->element;
            if (const auto* leaf = dynamic_cast<const BoardLeaf*>(e)) {
                leaf->place(toScene, node->size);
                return;
            }
            if (auto it = builder.branchKeys.constFind(e); it != builder.branchKeys.constEnd())
                branches_.insert(*it, Branch{node, toScene});
            QTransform turn;
            if (const auto* up = dynamic_cast<const Upright*>(e))
                turn = up->childTurn(toScene, node->size);
            // Transforms apply from left to right: the child's own placement, then the upright
            // turn, then the way to the scene.
            for (const Placed& placed : node->children)
                walk(placed.child, placed.transform * turn * toScene);
        };
    walk(laid_, QTransform::fromTranslate(margin_, margin_));
    background_->set(laid_, margin_);
    // What the chain no longer shows goes once the event that changed it is over.
    for (auto it = items_.begin(); it != items_.end();) {
        if (it.value()->used) {
            ++it;
            continue;
        }
        BoardItem* gone = it.value();
        // The tap that led here may still be running inside this item, so it is hidden and
        // disabled now and deleted from the event loop.
        gone->hide();
        gone->setEnabled(false);
        gone->deleteLater();
        it = items_.erase(it);
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it.value()->used) {
            ++it;
            continue;
        }
        Cell* gone = it.value();
        // The handlers hold the raw Cell pointer, so they are cut off before the struct is
        // deleted; the widgets live a little longer and may still emit.
        for (QObject* o : std::initializer_list<QObject*>{gone->field, gone->coef, gone->ok,
                                                          gone->ok2, gone->structBtn, gone->unk})
            QObject::disconnect(o, nullptr, this, nullptr);
        gone->proxy->hide();
        // Without their names the dying widgets are not found by a search by key.
        gone->box->setObjectName(QString());
        for (QObject* child : gone->box->findChildren<QObject*>()) child->setObjectName(QString());
        gone->proxy->deleteLater();
        delete gone;
        it = cells_.erase(it);
    }
    fitScene();
    // Cleared before the calls below, so that whoever they reach can ask for a rebuild.
    placing_ = false;
    state_.requestCheckpoint();
    emit laidOut();
}

// The scene covers the board and the visible area, plus 500 screen pixels of room on each side. At
// zoom 2 a viewport 800 wide shows 400 scene units and the room is 250 units.
void GeneticBoard::fitScene() {
    fitting_ = true;
    const double z = zoom();
    const QRectF board = background_->boundingRect();
    const QRectF view(0, 0, viewport()->width() / z, viewport()->height() / z);
    const double room = kPanRoom / z;
    setSceneRect(board.united(view).adjusted(-room, -room, room, room));
    // Keep the board's top-left corner where the teacher left it.
    const QPoint now = mapFromScene(QPointF(0, 0));
    // A new scene rectangle can shift the view, so it is scrolled back by the difference: corner
    // now at 30, remembered at 10, gives 20 more on the scroll bar.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + now.x() -
                                    int(std::lround(origin_.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + now.y() -
                                  int(std::lround(origin_.y())));
    fitting_ = false;
    // Read back because the scroll bars may have limited the move.
    origin_ = mapFromScene(QPointF(0, 0));
}

void GeneticBoard::setBoardMargin(double margin) {
    if (margin == margin_) return;
    margin_ = margin;
    rebuild();
}

void GeneticBoard::setPointerNavigation(bool on) {
    pointerNav_ = on;
    setDragMode(on ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
}

double GeneticBoard::zoom() const {
    return transform().m11();
}

void GeneticBoard::setZoom(double z) {
    z = std::clamp(z, kMinZoom, kMaxZoom);
    // Raised before the transform changes, since that can move the scroll bars and overwrite the
    // remembered corner; fitScene lowers it again.
    fitting_ = true;
    setTransform(QTransform::fromScale(z, z));
    fitScene();
}

void GeneticBoard::zoomBy(double factor) {
    setZoom(factor * zoom());
}

void GeneticBoard::resetView() {
    fitting_ = true;
    setTransform(QTransform());
    origin_ = {};
    fitScene();
}

void GeneticBoard::wheelEvent(QWheelEvent* event) {
    if (!pointerNav_) {
        event->ignore();
        return;
    }
    // One notch of a common wheel is 120, and each notch scales by 1.1, so two notches give 1.21.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // The point under the pointer stays under it.
    const QPointF at = event->position();
    const QPointF scenePoint = mapToScene(at.toPoint());
    const double z = std::clamp(zoom() * std::pow(1.1, steps), kMinZoom, kMaxZoom);
    fitting_ = true;
    setTransform(QTransform::fromScale(z, z));
    // The corner is put where the scene point falls under the pointer again: pointer at 300, scene
    // point 100 and zoom 2 give 300 - 200 = 100.
    origin_ = at - scenePoint * z;
    fitScene();
    event->accept();
}

void GeneticBoard::resizeEvent(QResizeEvent* event) {
    // The base class may move the scroll bars while resizing, and that must not count as scrolling
    // by hand.
    fitting_ = true;
    QGraphicsView::resizeEvent(event);
    fitScene();
}

bool GeneticBoard::eventFilter(QObject* watched, QEvent* event) {
    // Tapping a field makes its substance the one the input pills return to.
    if (event->type() == QEvent::FocusIn) {
        const QVariant uid = watched->property("g_uid");
        if (uid.isValid()) state_.focused = uid.toInt();
    }
    return QGraphicsView::eventFilter(watched, event);
}

BoardItem* GeneticBoard::item(const QString& key) const {
    return items_.value(key);
}

// Hidden widgets are skipped. Visibility is asked relative to the box, so the answer does not
// depend on whether the board itself is on screen.
QWidget* GeneticBoard::control(const QString& key) const {
    for (Cell* c : cells_) {
        if (c->box->objectName() == key) return c->box;
        for (QWidget* w : c->box->findChildren<QWidget*>(key))
            if (w->isVisibleTo(c->box)) return w;
    }
    return nullptr;
}

QStringList GeneticBoard::keys() const {
    QStringList out = items_.keys();
    for (Cell* c : cells_)
        for (QWidget* w : c->box->findChildren<QWidget*>())
            if (w->isVisibleTo(c->box) && w->objectName().startsWith(QStringLiteral("g_")))
                out.append(w->objectName());
    out.sort();
    out.removeDuplicates();
    return out;
}

QLineEdit* GeneticBoard::fieldOf(int uid) const {
    Cell* c = cells_.value(uid);
    return c ? c->field : nullptr;
}

void GeneticBoard::focusSub(int uid) {
    Cell* c = cells_.value(uid);
    if (!c) return;
    // A substance shown as a drawing has its formula field hidden, so the coefficient field takes
    // the focus.
    QLineEdit* edit = c->field->isHidden() ? c->coef : c->field;
    // Focus has to pass down the chain: the view, then the proxy in the scene, then the field
    // inside it.
    setFocus();
    scene_->setFocusItem(c->proxy);
    edit->setFocus();
    edit->setCursorPosition(int(edit->text().size()));
}

// The widths are those of the latest rebuild, which clears the table first; an arrow not recorded
// there gives nullopt.
std::optional<double> GeneticBoard::arrowWidth(const QString& arrowKey) const {
    auto it = arrowWidths_.constFind(arrowKey);
    if (it == arrowWidths_.constEnd()) return std::nullopt;
    return *it;
}

void GeneticBoard::tap(const QString& key) {
    if (BoardItem* it = item(key)) it->runTap();
}

std::optional<QPointF> GeneticBoard::pivotOf(const GEPtr& edge) const {
    if (!edge) return std::nullopt;
    auto it = branches_.constFind(edgeKeys_.value(edge.get()));
    if (it == branches_.constEnd()) return std::nullopt;
    return AngleBranch::pivotGlobal(*it->laid, it->toScene);
}

void GeneticBoard::setDragIntervals(int lengthMs, int endMs) {
    lenTimer_.setInterval(lengthMs);
    dragEndTimer_.setInterval(endMs);
}

void GeneticBoard::dragAngle(const GEPtr& e, int d, QPointF point) {
    if (!e) return;
    auto it = branches_.constFind(edgeKeys_.value(e.get()));
    if (it == branches_.constEnd() || it->laid->kind != ChainKind::Angle) return;
    bool invertible = false;
    const QTransform inverse = it->toScene.inverted(&invertible);
    if (!invertible) return;
    // Both points are taken into the branch's own coordinates, so turns of the arrows around it
    // drop out of the angle.
    const QPointF v =
        inverse.map(point) - inverse.map(AngleBranch::pivotGlobal(*it->laid, it->toScene));
    const double r = std::hypot(v.x(), v.y());
    // This close to the pivot a tiny move would swing the angle widely.
    if (r < 10) return;
    static constexpr double pi = std::numbers::pi;
    // Base directions by d: right, left, up, down, with y growing downwards. For d = 2 a pointer
    // straight above the pivot gives -pi/2 - (-pi/2) = 0, an unturned branch.
    const double base[4] = {0, pi, -pi / 2, pi / 2};
    double angle = std::atan2(v.y(), v.x()) - base[std::clamp(d, 0, 3)];
    while (angle > pi) angle -= 2 * pi;
    while (angle < -pi) angle += 2 * pi;
    angle = normAngle(angle);
    double length = e->len;
    if (state_.manualLen) {
        // The length changes by how far the pointer has moved away from the pivot since the start,
        // in steps of 6: from length 60 at distance 100, distance 131 gives 91, rounded to 90.
        if (!lenStart_) lenStart_ = std::make_pair(e->len, r);
        lenTimer_.start();
        const double raw = std::clamp(lenStart_->first + r - lenStart_->second, 0.0, kMaxManualLen);
        length = std::round(raw / 6) * 6;
    }
    // Compared with the stored values, so slow movement adds up until it passes a threshold, and
    // smaller steps cost no rebuild.
    if (std::abs(angle - e->angle) < kSmallTurn && std::abs(length - e->len) < 3) return;
    state_.dragging = true;
    // The first edge of a drag is kept until endDrag resets it.
    if (!state_.dragEdge.lock()) state_.dragEdge = e;
    dragEndTimer_.start();
    e->angle = angle;
    e->len = length;
    // The rebuild refills branches_, so the iterator must not be used after this call.
    state_.rebuild();
}

void GeneticBoard::endDrag() {
    // The flag goes down before the rebuild, which then draws the shapes smooth. A board that is
    // not shown only resets its drag state and takes no checkpoint.
    state_.dragging = false;
    state_.dragEdge.reset();
    if (!shown()) return;
    state_.rebuild();
    state_.checkpoint();
}

}  // namespace zm
