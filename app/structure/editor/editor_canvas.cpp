#include "app/structure/editor/editor_canvas.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>

#include "app/theme/zm_theme.h"

namespace zm {

namespace {

// An eraser tilted over a short stroke: the item under it goes.
QCursor eraserCursor() {
    static const QCursor cursor = [] {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(12, 12);
        p.rotate(-45);
        const QRectF body(-9, -4.5, 18, 9);
        p.setPen(QPen(Qt::black, 1.4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(body, 2, 2);
        p.setBrush(QColor(0xE5, 0x48, 0x4D));
        p.drawRoundedRect(QRectF(-9, -4.5, 7, 9), 2, 2);
        p.resetTransform();
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(QPointF(2, 22.5), QPointF(12, 22.5));
        return QCursor(pm, 4, 20);
    }();
    return cursor;
}

}  // namespace

QColor editorCanvasBackground(const ZmPalette& palette) {
    return lowestSurfaceContainer(palette);
}

EditorCanvas::EditorCanvas(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("editor_canvas"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMinimumSize(120, 80);
    state_.onAnimated = [this] { after(); };
    refreshCursor();
}

void EditorCanvas::refreshCursor() {
    switch (state_.tool) {
        case EditorTool::pan:
            setCursor(state_.drag ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
            break;
        case EditorTool::erase:
            setCursor(eraserCursor());
            break;
        case EditorTool::select:
            setCursor(Qt::ArrowCursor);
            break;
        case EditorTool::collapse:
            setCursor(state_.drag && state_.drag->mode == EditorDrag::Mode::collapse
                          ? Qt::ClosedHandCursor
                          : Qt::OpenHandCursor);
            break;
        default:
            setCursor(Qt::CrossCursor);
            break;
    }
}

void EditorCanvas::showState() {
    // A hover or a gesture changes what lies where the drawing is: only
    // that is painted again. Whatever lies across the canvas (the view, the
    // guides, the hint) repaints it whole.
    if (!painted_) {
        update();
        return;
    }
    const QRect changed = canvasChange(*painted_, paintedInk_, sceneNow(), QSizeF(size()), &cache_);
    if (!changed.isEmpty()) update(changed);
}

void EditorCanvas::after() {
    refreshCursor();
    showState();
    emit changed();
}

CanvasScene EditorCanvas::sceneNow() const {
    const ZmPalette& pal = ZmContext::zm(this);
    return CanvasScene::of(state_, QColor::fromRgba(pal.ink), QColor::fromRgba(pal.accent),
                           editorCanvasBackground(pal));
}

void EditorCanvas::paintEvent(QPaintEvent*) {
    // The first paint comes once the frame around the canvas is laid out:
    // that size is the one the drawing is first fitted to.
    if (!state_.fitted) state_.setCanvasSize(QSizeF(size()));
    QPainter p(this);
    const CanvasScene scene = sceneNow();
    paintCanvas(p, scene, size(), &cache_);
    paintedInk_ = canvasInk(scene, &cache_);
    painted_ = scene;
}

void EditorCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    state_.press(e->position(), e->buttons());
    e->accept();
    after();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* e) {
    state_.move(e->position());
    after();
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* e) {
    // A gesture ends when its last button goes up.
    if (e->buttons() != Qt::NoButton) return;
    state_.release();
    after();
}

void EditorCanvas::wheelEvent(QWheelEvent* e) {
    // Qt counts scrolling away from the user as positive; the zoom wants the
    // downward scroll positive.
    double dy = 0;
    if (!e->pixelDelta().isNull())
        dy = -e->pixelDelta().y();
    else
        dy = -e->angleDelta().y() / 120.0 * EditorState::kPixelsPerNotch;
    if (dy == 0) return;
    state_.wheel(e->position(), dy);
    e->accept();
    after();
}

void EditorCanvas::keyPressEvent(QKeyEvent* e) {
    EditorKey k;
    k.key = e->key();
    k.text = e->text();
    k.ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    k.shift = e->modifiers().testFlag(Qt::ShiftModifier);
    k.autoRepeat = e->isAutoRepeat();
    if (!state_.key(k)) {
        e->ignore();
        return;
    }
    e->accept();
    after();
}

void EditorCanvas::leaveEvent(QEvent* e) {
    state_.leave();
    QWidget::leaveEvent(e);
    after();
}

void EditorCanvas::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
}

void EditorCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Later sizes keep the view.
    if (state_.fitted) state_.setCanvasSize(QSizeF(size()));
}

}  // namespace zm
