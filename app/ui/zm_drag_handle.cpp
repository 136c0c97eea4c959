/*
 * Reduces hovering and dragging to one activity level, t_, and reports how far the pointer moves
 * sideways. The mouse and hover handlers go through setState(), which runs t_ toward 1 or 0, and
 * bar() and barColour() derive the drawing from it. The handle does not move itself: each step
 * goes to onDrag_ and then to the dragged signal.
 */
#include "app/ui/zm_drag_handle.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"

namespace zm {

ZmDragHandle::ZmDragHandle(std::function<void(double)> onDrag, QWidget* parent)
    : QWidget(parent), onDrag_(std::move(onDrag)) {
    setFixedWidth(8);
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_Hover);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void ZmDragHandle::setState(bool hovered, bool dragging) {
    const bool wasActive = hovered_ || dragging_;
    hovered_ = hovered;
    dragging_ = dragging;
    const bool active = hovered_ || dragging_;
    // Going from hovered to dragged keeps the level, so nothing restarts; only the colour and glow
    // change, through the update() at the end.
    if (active != wasActive) {
        anim_.stop();
        const int ms = ZmMotion::d(150);
        if (ms == 0) {
            t_ = active ? 1 : 0;
        } else {
            anim_.setStartValue(t_);
            anim_.setEndValue(active ? 1.0 : 0.0);
            anim_.setDuration(ms);
            anim_.start();
        }
    }
    update();
}

QRectF ZmDragHandle::bar() const {
    // The bar is 2 by 36 when idle, 3 by 50 at t_ = 0.5 and 4 by 64 when active.
    const double w = 2 + 2 * t_, h = 36 + 28 * t_;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

QColor ZmDragHandle::barColour() const {
    const ZmPalette& p = ZmContext::zm(this);
    const QColor active = dragging_ ? QColor::fromRgba(p.accent) : withOpacity(p.accent, 0.7);
    return lerpColor(QColor::fromRgba(p.line), active, t_);
}

void ZmDragHandle::enterEvent(QEnterEvent*) {
    setState(true, dragging_);
}
void ZmDragHandle::leaveEvent(QEvent*) {
    setState(false, dragging_);
}

void ZmDragHandle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Global coordinates stay steady even if the drag shifts this widget. Each move reports the
    // step since the last one: a press at 100, then moves to 104 and 110, give 4 and 6.
    lastX_ = e->globalPosition().x();
    setState(hovered_, true);
}

void ZmDragHandle::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const double x = e->globalPosition().x();
    const double dx = x - lastX_;
    lastX_ = x;
    if (dx == 0) return;
    if (onDrag_) onDrag_(dx);
    emit dragged(dx);
}

void ZmDragHandle::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Hover is worked out afresh from the release point, as the drag may have ended outside the
    // handle.
    setState(rect().contains(e->position().toPoint()), false);
}

void ZmDragHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bar();
    if (dragging_)
        paintShadow(p, b, 4, {withOpacity(ZmContext::zm(this).accent, 0.5), QPointF(), 8});
    p.setPen(Qt::NoPen);
    p.setBrush(barColour());
    // Corner radius 4, or half the bar's width while it is thinner than that.
    const double r = std::min(4.0, b.width() / 2);
    p.drawRoundedRect(b, r, r);
}

}  // namespace zm
