/*
 * Drives a widget's fade, slide and optional height from one position, c_, between 0 and 1. The
 * first Show event, caught by an event filter, calls start(); runTo() then animates c_ to either
 * end, setController() turns it into the curved value and render() applies that to the target. A
 * hide is reported through onHidden and hidden() once c_ is 0 and the animation has stopped.
 */
#include "app/ui/zm_entrance.h"

#include <QEvent>
#include <QWidget>

#include "app/ui/zm_layer_effect.h"

namespace zm {

ZmEntrance* ZmEntrance::attach(QWidget* target, Options options) {
    return new ZmEntrance(target, std::move(options));
}

// Only direct children are searched, so an entrance on a nested widget is not mistaken for this
// one; null if there is none.
ZmEntrance* ZmEntrance::of(QWidget* target) {
    return target->findChild<ZmEntrance*>(QString(), Qt::FindDirectChildrenOnly);
}

ZmEntrance::ZmEntrance(QWidget* target, Options options)
    : QObject(target),
      target_(target),
      options_(std::move(options)),
      timeline_{std::max(0, options_.delayMs)},
      visible_(options_.visible) {
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setEasingCurve(QEasingCurve::Linear);
    // A stopped animation also reports a value when its ends are set for the
    // next run; only values of a running animation move the controller (else a
    // hide would look finished, and report hidden, before it began).
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (anim_.state() == QAbstractAnimation::Running) setController(v.toDouble(), forward_);
    });
    // The last running value may already have brought c_ to 0, but setController() reports nothing
    // while the animation runs. This call, made after it has stopped, sends the report.
    connect(&anim_, &QVariantAnimation::finished, this,
            [this] { setController(forward_ ? 1.0 : 0.0, forward_); });
    // With value_ still 0 this hides the target before its first paint, so it does not flash in
    // place.
    render();
    target->installEventFilter(this);
    // A target already on screen gets no Show event to wait for.
    if (target->isVisible()) start();
}

bool ZmEntrance::running() const {
    return anim_.state() == QAbstractAnimation::Running;
}

bool ZmEntrance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_ && event->type() == QEvent::Show && !started_) start();
    return QObject::eventFilter(watched, event);
}

void ZmEntrance::start() {
    if (started_) return;
    started_ = true;
    if (ZmMotion::reduced()) {
        if (visible_) setController(1.0, true);
        return;
    }
    if (visible_) runTo(1.0);
}

void ZmEntrance::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (!started_) {
        // Not shown yet: the first show decides.
        return;
    }
    if (ZmMotion::reduced()) {
        // Stopping comes first, or setController() would hold back the hidden report.
        anim_.stop();
        setController(visible ? 1.0 : 0.0, visible);
        return;
    }
    runTo(visible ? 1.0 : 0.0);
}

void ZmEntrance::runTo(double end) {
    anim_.stop();
    forward_ = end > c_;
    // Time is scaled to the distance left: hiding at c_ = 0.4 with a total of 500 ms takes 200 ms.
    // With no distance the end is applied, and a hide reported, at once.
    const double span = std::abs(end - c_);
    if (span <= 0) {
        setController(end, forward_);
        return;
    }
    anim_.setStartValue(c_);
    anim_.setEndValue(end);
    anim_.setDuration(std::max(1, int(std::lround(timeline_.totalMs() * span))));
    anim_.start();
}

void ZmEntrance::setController(double c, bool forward) {
    c_ = std::clamp(c, 0.0, 1.0);
    value_ = timeline_.value(c_, forward);
    render();
    if (c_ <= 0 && !visible_ && anim_.state() != QAbstractAnimation::Running) {
        if (options_.onHidden) options_.onHidden();
        emit hidden();
    }
}

void ZmEntrance::render() {
    const double a = value_;
    if (a >= 1 && !options_.collapse) {
        // At rest in place: no effect costs anything.
        if (auto* e = qobject_cast<ZmLayerEffect*>(target_->graphicsEffect()))
            e->setEntrance(1, {});
    } else {
        // The offset shrinks as a grows: a target 200 high with offset 0.08 sits 0.08 * 200 * 0.75
        // = 12 pixels low at a = 0.25.
        const QSize s = target_->size();
        ZmLayerEffect::of(target_)->setEntrance(
            a, QPointF(options_.offset.x() * s.width() * (1 - a),
                       options_.offset.y() * s.height() * (1 - a)));
    }
    if (options_.collapse) {
        // The height is measured once and kept: 120 at a = 0.25 allows 30. At full value the limit
        // is lifted, so the content may grow later.
        if (naturalHeight_ < 0) naturalHeight_ = target_->sizeHint().height();
        if (a >= 1)
            target_->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            target_->setMaximumHeight(int(std::lround(a * naturalHeight_)));
    }
}

ZmEntrance* ZmStagger::apply(int index, QWidget* child, int limit) {
    const auto delay = staggerDelayMs(index, limit);
    // This asks whether there is a delay at all, not whether it is zero, so the item at index 0
    // still gets its entrance.
    if (!delay) return nullptr;
    return ZmEntrance::attach(child, {*delay, true, QPointF(0, 0.08), false, {}});
}

}  // namespace zm
