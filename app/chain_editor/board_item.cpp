/*
 * Shows one scene item through a stored drawing function and turns mouse events into taps or
 * drags. Each layout hands it a size, a look and its actions, and it repaints only when the look
 * or size calls for it. Hovering drives two animations made on first use: one fades a faint item
 * in and out, the other runs the heartbeat that the painting reads as a scale.
 */
#include "app/chain_editor/board_item.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/chain_editor/board_paint.h"
#include "app/theme/zm_motion.h"

namespace zm {

using namespace board_detail;

BoardItem::BoardItem(const QString& key) {
    setObjectName(key);
    setData(0, key);
    setAcceptHoverEvents(true);
    // Until setup gives it an action the item takes no buttons, so presses pass through to what
    // lies behind.
    setAcceptedMouseButtons(Qt::NoButton);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

// A drag action must be set before this call, since cursor and accepted buttons are worked out
// from both actions here.
void BoardItem::setup(QSizeF size, const QString& look, Paint paint, std::function<void()> onTap,
                      const QString& tooltip) {
    if (size != size_) {
        // The scene has to hear of the change while boundingRect still returns the old size.
        prepareGeometryChange();
        size_ = size;
        look_.clear();
    }
    onTap_ = std::move(onTap);
    if (tooltip != toolTip()) setToolTip(tooltip);
    const bool active = onTap_ || onDrag_;
    if (active != active_) {
        active_ = active;
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAcceptedMouseButtons(active ? Qt::LeftButton : Qt::NoButton);
    }
    // The drawing is cached; it is made again only when what it shows changed.
    if (look != look_ || !paint_) {
        // With an equal look the new function is dropped and the old one stays with its captures,
        // so the look must cover everything the drawing depends on.
        look_ = look;
        paint_ = std::move(paint);
        update();
    }
}

void BoardItem::setFaint(bool faint) {
    faint_ = faint;
    setOpacity(faint_ ? 0.3 + 0.7 * opacityT_ : 1.0);
}

void BoardItem::runTap() {
    if (!onTap_) return;
    // The tap may lay the board out again and set this item up anew.
    const std::function<void()> tap = onTap_;
    tap();
}

// The heartbeat is two bumps, each 0.12 wide to either side, centred at 0.12 and 0.34 of the
// cycle. The scale peaks at 1.2 at the first and at 1 + 0.2 * 0.7 = 1.14 at the second, then rests
// at 1 from 0.46 on, so the loop restarts without a jump.
double BoardItem::scaleNow() const {
    if (pressed_ && onDrag_) return 1.15;
    if (!beat_ || !hovered_) return 1;
    auto bump = [](double t) { return t < 1 ? (1 - t * t) * (1 - t * t) : 0.0; };
    const double x = beatT_;
    return 1 + 0.2 * (bump(std::abs(x - 0.12) / 0.12) + 0.7 * bump(std::abs(x - 0.34) / 0.12));
}

void BoardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!paint_) return;
    painter->save();
    const double s = scaleNow();
    if (s != 1) {
        painter->translate(size_.width() / 2, size_.height() / 2);
        painter->scale(s, s);
        painter->translate(-size_.width() / 2, -size_.height() / 2);
    }
    // Only uncached items are drawn rough, as a cache would go on showing the rough shapes. The
    // flag is global and is cleared right after the drawing.
    roughShapes = rough && cacheMode() == QGraphicsItem::NoCache;
    paint_(*painter, *this);
    roughShapes = false;
    painter->restore();
}

void BoardItem::setHover(bool hover) {
    hovered_ = hover;
    if (faint_) {
        if (!fade_) {
            fade_ = new QVariantAnimation(this);
            connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                opacityT_ = v.toDouble();
                setOpacity(faint_ ? 0.3 + 0.7 * opacityT_ : 1.0);
            });
        }
        fade_->stop();
        fade_->setDuration(ZmMotion::d(160));
        // Starting from the current value lets a fade reversed halfway go on without a jump.
        fade_->setStartValue(opacityT_);
        fade_->setEndValue(hover ? 1.0 : 0.0);
        fade_->start();
    }
    if (beat_) {
        if (!pulse_) {
            pulse_ = new QVariantAnimation(this);
            pulse_->setStartValue(0.0);
            pulse_->setEndValue(1.0);
            pulse_->setLoopCount(-1);
            connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                beatT_ = v.toDouble();
                update();
            });
        }
        // A duration of zero means no motion: the heartbeat is then not started and the scale
        // stays at rest.
        if (hover && ZmMotion::d(620) > 0) {
            pulse_->setDuration(ZmMotion::d(620));
            pulse_->start();
        } else {
            pulse_->stop();
            beatT_ = 0;
        }
    }
    update();
}

void BoardItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    setHover(true);
}

void BoardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    setHover(false);
}

void BoardItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !(onTap_ || onDrag_)) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->scenePos();
    // Accepting the press makes this item the mouse grabber, so the moves and the release arrive
    // here.
    event->accept();
    update();
}

void BoardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_ || !onDrag_) return;
    // Shorter moves still count as a tap; once a drag has begun the distance is no longer checked.
    if (!dragging_ &&
        QLineF(pressAt_, event->scenePos()).length() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    // A drag step may rebuild the board and replace onDrag_ while it runs, hence the copy.
    const std::function<void(QPointF)> drag = onDrag_;
    drag(event->scenePos());
}

void BoardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool wasDrag = dragging_;
    // The state is reset before the tap, which may lay the board out again.
    pressed_ = dragging_ = false;
    update();
    if (!wasDrag && boundingRect().contains(event->pos())) runTap();
}

}  // namespace zm
