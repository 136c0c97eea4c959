/*
 * Watches one widget through an event filter and boils its events down to a hovered flag, a
 * pressed flag and a tap. Changes go through set(), which calls the builder first and then emits
 * changed(). Events handled here still go on to the widget.
 */
#include "app/ui/zm_hover_builder.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zm {

ZmHoverBuilder::ZmHoverBuilder(QWidget* target, Qt::CursorShape cursor, Builder builder)
    : QObject(target), target_(target), builder_(std::move(builder)) {
    target->setAttribute(Qt::WA_Hover);
    target->setMouseTracking(true);
    if (cursor != Qt::ArrowCursor) target->setCursor(cursor);
    target->installEventFilter(this);
}

void ZmHoverBuilder::setEnabled(bool enabled) {
    enabled_ = enabled;
    // While disabled no Leave or release is handled, so flags left set would stick.
    if (!enabled) set(false, false);
}

void ZmHoverBuilder::set(bool hovered, bool pressed) {
    // One crossing can bring both Enter and HoverEnter; the second changes nothing and stops here.
    if (hovered == hovered_ && pressed == pressed_) return;
    hovered_ = hovered;
    pressed_ = pressed;
    if (builder_) builder_(hovered, pressed);
    emit changed(hovered, pressed);
}

bool ZmHoverBuilder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_ || !enabled_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            set(true, pressed_);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            set(false, pressed_);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) set(hovered_, true);
            break;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) break;
            // Kept because set() clears pressed_ before the tap is decided. Listeners to tapped()
            // thus find the press already over, and a release outside gives no tap.
            const bool wasPressed = pressed_;
            const bool inside = target_->rect().contains(me->position().toPoint());
            set(inside ? hovered_ : false, false);
            if (wasPressed && inside) emit tapped();
            break;
        }
        // The release may not arrive after these, so the press is dropped without a tap.
        case QEvent::Hide:
        case QEvent::UngrabMouse:
            set(false, false);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zm
