/*
 * Turns pointer, key, selection and theme changes into one animated card. restyle() works out the
 * next look from state() and blends toward it from the look now showing; applyFrame() hands each
 * step's shadows, lift and scale to the layer effect, and paintEvent draws fill, border, ripple
 * and focus ring from the same shownLook(). The hover helper stays disabled until setOnTap()
 * supplies an action, so a plain card does not react to the pointer.
 */
#include "app/ui/zm_card.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/tap_target.h"
#include "app/ui/zm_hover_builder.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

ZmCard::ZmCard(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hover_ = new ZmHoverBuilder(this, Qt::ArrowCursor, [this](bool h, bool p) {
        if (p && onTap_) ripple(mapFromGlobal(QCursor::pos()));
        restyle(true);
        emit hoverChanged(h, p);
    });
    // The ripple spreads over the first 60 % of its run and fades over the
    // rest.
    connect(&rippleAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The reach is the distance to the farthest corner, so the circle covers the card wherever
        // it starts: a 200 by 100 card pressed at (50, 20) gives hypot(150, 80) = 170. At a = 0.8
        // the radius is full and the opacity is 1 - 0.2 / 0.4 = 0.5.
        const double a = v.toDouble();
        const double reach = std::hypot(std::max(rippleFrom_.x(), width() - rippleFrom_.x()),
                                        std::max(rippleFrom_.y(), height() - rippleFrom_.y()));
        rippleRadius_ = reach * curves::easeOutCubic(std::min(1.0, a / 0.6));
        rippleOpacity_ = a < 0.6 ? 1.0 : 1.0 - (a - 0.6) / 0.4;
        update();
    });
    connect(&rippleAnim_, &QVariantAnimation::finished, this, [this] {
        rippleOpacity_ = 0;
        update();
    });
    connect(hover_, &ZmHoverBuilder::tapped, this, [this] {
        if (!onTap_) return;
        emit tapped();
        onTap_();
    });
    hover_->setEnabled(false);
    lookAnim_.setStartValue(0.0);
    lookAnim_.setEndValue(1.0);
    lookAnim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&lookAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        applyFrame();
    });
    pressAnim_.setDuration(kCardPressMs);
    connect(&pressAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        scale_ = v.toDouble();
        applyFrame();
    });
    // Equal ends make the first frame the resting look already, with no blend.
    from_ = to_ = cardLook(ZmContext::zm(this), state());
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(false); });
    applyFrame();
}

ZmCard::~ZmCard() {
    // A window being destroyed is closed and hidden by the toolkit after this
    // card's own members are gone; the pointer's state must not restyle it
    // then (a card that was pressed would rebuild its look and its layer
    // from freed memory).
    delete hover_;
    // state(), hovered() and pressed() test this pointer, so a late call reads as an idle pointer.
    hover_ = nullptr;
}

void ZmCard::setChild(QWidget* child) {
    if (child_) child_->deleteLater();
    child_ = child;
    if (child) layout()->addWidget(child);
}

void ZmCard::setPadding(const QMargins& m) {
    layout()->setContentsMargins(m);
}

void ZmCard::setRadius(double r) {
    radius_ = r;
    applyFrame();
}

void ZmCard::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    restyle(true);
}

void ZmCard::setHighlight(bool h) {
    if (h == highlight_) return;
    highlight_ = h;
    restyle(true);
}

void ZmCard::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    // Disabling clears a hover or press through the callback, which starts an animated restyle;
    // the unanimated one at the end of this method cuts that short.
    hover_->setEnabled(bool(onTap_));
    setTapTarget(this, bool(onTap_));
    // A card that does something is reached by Tab and opened by Enter or Space.
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // With no cursor of its own the card shows its parent's.
    if (!onTap_) unsetCursor();
    restyle(false);
}

bool ZmCard::hovered() const {
    return onTap_ && hover_ && hover_->hovered();
}
bool ZmCard::pressed() const {
    return onTap_ && hover_ && hover_->pressed();
}

CardState ZmCard::state() const {
    return {selected_, highlight_, hover_ && hover_->hovered(), hover_ && hover_->pressed(),
            bool(onTap_)};
}

CardLook ZmCard::targetLook() const {
    return to_;
}

// Border, fill and lift are mixed by t_ (a width going from 1 to 2 stands at 1.25 when t_ is
// 0.25); the scale comes from its own animation and everything else straight from to_.
CardLook ZmCard::shownLook() const {
    CardLook l = to_;
    l.border = lerpColor(from_.border, to_.border, t_);
    l.borderWidth = from_.borderWidth + (to_.borderWidth - from_.borderWidth) * t_;
    l.fill = lerpColor(from_.fill, to_.fill, t_);
    l.lift = from_.lift + (to_.lift - from_.lift) * t_;
    l.scale = scale_;
    return l;
}

void ZmCard::restyle(bool animate) {
    const CardLook next = cardLook(ZmContext::zm(this), state());
    // This must come before to_ is replaced, since shownLook() reads both ends: a blend cut short
    // goes on from the border, fill and lift it had reached.
    from_ = shownLook();
    to_ = next;
    lookAnim_.stop();
    const int ms = ZmMotion::d(kCardStateMs);
    if (animate && ms > 0) {
        t_ = 0;
        lookAnim_.setDuration(ms);
        lookAnim_.start();
    } else {
        t_ = 1;
        from_ = to_;
    }
    // The press scale takes a fixed 90 ms, whatever the motion setting.
    if (next.scale != scaleTo_) {
        // The test above looks at the target, not the current scale, so a restyle for another
        // reason leaves a running press alone. A release half-way returns from the scale reached.
        scaleFrom_ = scale_;
        scaleTo_ = next.scale;
        pressAnim_.stop();
        pressAnim_.setStartValue(scaleFrom_);
        pressAnim_.setEndValue(scaleTo_);
        pressAnim_.start();
    }
    applyFrame();
}

void ZmCard::applyFrame() {
    const CardLook l = shownLook();
    std::vector<ZmLayerEffect::Layer> layers;
    // Old and new shadows cross-fade: at t_ = 0.25 the old ones weigh 0.75 and the new ones 0.25.
    // At rest only the new ones are passed.
    if (t_ < 1)
        for (const ZmShadow& s : from_.shadow) layers.push_back({s, 1 - t_});
    for (const ZmShadow& s : to_.shadow) layers.push_back({s, t_});
    auto* effect = ZmLayerEffect::of(this);
    effect->setShadows(std::move(layers), radius_);
    // The fill is opaque: the shadows show only around the card.
    effect->setOpaqueBody(true);
    effect->setLift(l.lift, l.scale);
    update();
}

void ZmCard::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ParentChange) restyle(false);
    QWidget::changeEvent(e);
}

void ZmCard::ripple(QPointF from) {
    const int ms = ZmMotion::d(kCardRippleMs);
    if (ms == 0) return;
    rippleFrom_ = from;
    rippleAnim_.stop();
    rippleAnim_.setStartValue(0.0);
    rippleAnim_.setEndValue(1.0);
    rippleAnim_.setDuration(ms);
    rippleAnim_.start();
}

void ZmCard::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Auto-repeat is skipped so that a held key acts once. The early return keeps the key from the
    // parent, to which the base handler would let it through.
    if (onTap_ && !e->isAutoRepeat() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        ripple(QPointF(width() / 2.0, height() / 2.0));
        emit tapped();
        onTap_();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ZmCard::focusInEvent(QFocusEvent* e) {
    update();
    QWidget::focusInEvent(e);
}

void ZmCard::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

void ZmCard::paintEvent(QPaintEvent*) {
    const CardLook l = shownLook();
    const ZmPalette& pal = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the outline moves in by half its width: a border 2 wide at
    // radius 18 is drawn 1 pixel in with radius 17 and stays inside the widget.
    const double inset = l.borderWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(l.border, l.borderWidth));
    p.setBrush(l.fill);
    p.drawRoundedRect(r, radius_ - inset, radius_ - inset);
    if (rippleOpacity_ > 0) {
        // The clip keeps the circle within the rounded corners; restore() lifts it before the
        // focus ring is drawn.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.save();
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(pal.accent, 0.12 * rippleOpacity_));
        p.drawEllipse(rippleFrom_, rippleRadius_, rippleRadius_);
        p.restore();
    }
    // The keyboard's place: a ring in the accent colour inside the edge.
    if (hasFocus() && onTap_) {
        p.setPen(QPen(QColor::fromRgba(pal.accent), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_ - 1, radius_ - 1);
    }
}

}  // namespace zm
