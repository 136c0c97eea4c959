/*
 * Moves the controls between their states with QVariantAnimation members, whose ticks write a
 * progress field and then refresh what is on screen. In PillButton a pointer or active change goes
 * to restyle(), which picks a new target look; applyFrame() then hands shadows and lift to
 * ZmLayerEffect, while paintEvent() draws body and text from the same blend. ShimmerButton turns
 * press and hover progress into scale and shadow in refresh() and leaves the moving light to an
 * overlay widget. HoverScaleTap paints nothing and scales its child through the child's effect.
 */
#include "app/widgets/pill_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/tap_target.h"
#include "app/ui/zm_hover_builder.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

// --- PillButton ---

PillButton::PillButton(bool active, const QString& icon, const QString& label,
                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), active_(active), icon_(icon), label_(label), onTap_(std::move(onTap)) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTapTarget(this, true);
    // The label is painted: the name is what reads it out.
    setAccessibleName(label_);
    // The callback ignores its two arguments because restyle() reads both flags from hover_
    // itself.
    hover_ =
        new ZmHoverBuilder(this, Qt::PointingHandCursor, [this](bool, bool) { restyle(true); });
    connect(hover_, &ZmHoverBuilder::tapped, this, [this] {
        // Signal listeners run before the callback. The callback is optional, and calling an empty
        // std::function would throw, hence the test.
        emit tapped();
        if (onTap_) onTap_();
    });
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        applyFrame();
    });
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setEasingCurve(QEasingCurve::OutCubic);
    labelAnim_.setStartValue(0.0);
    labelAnim_.setEndValue(1.0);
    connect(&labelAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        labelT_ = v.toDouble();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(false); });
    // Both ends of the blend start as the resting look, so the first frame appears without a fade.
    to_ = from_ = pillLook(ZmContext::zm(this), active_, false, false);
    applyFrame();
}

bool PillButton::hovered() const {
    return hover_->hovered();
}
bool PillButton::pressed() const {
    return hover_->pressed();
}

void PillButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    restyle(true);
}

void PillButton::setIcon(const QString& icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

void PillButton::setLabel(const QString& label) {
    if (label == label_) return;
    // The outgoing text is kept because paintEvent() fades it out while the new one fades in. A
    // change during a fade starts again from the label that was coming in.
    oldLabel_ = label_;
    label_ = label;
    setAccessibleName(label_);
    updateGeometry();
    const int ms = ZmMotion::d(kPillStateMs);
    labelAnim_.stop();
    // With no duration, or no earlier text to fade from, the new label stands at full opacity at
    // once.
    if (ms > 0 && !oldLabel_.isEmpty()) {
        labelT_ = 0;
        labelAnim_.setDuration(ms);
        labelAnim_.start();
    } else {
        labelT_ = 1;
    }
    update();
}

QFont PillButton::iconFont() const {
    return baseFont(14, 700);
}
QFont PillButton::labelFont() const {
    return baseFont(14, 600);
}

QSize PillButton::sizeHint() const {
    const QFontMetricsF fi(iconFont()), fl(labelFont());
    // With a 14 px icon and a 50 px label the width is 14 + 8 + 50 + 2 * 16 = 104; without a label
    // it is 14 + 2 * 15 = 44. The gap of 8 and the padding must match the steps of x in
    // paintEvent().
    double w = fi.horizontalAdvance(icon_);
    if (!label_.isEmpty()) w += 8 + fl.horizontalAdvance(label_);
    const double h = std::max(fi.height(), label_.isEmpty() ? 0.0 : fl.height());
    return QSize(int(std::ceil(w + 2 * horizontalPadding())), int(std::ceil(h + 20)));
}

// Blends numbers and colours linearly: dy going from 0 to -0.06 is -0.03 at t_ = 0.5. Gradient and
// shadows are simply those of to_, since they can't be mixed this way; paintEvent() and
// applyFrame() cross-fade them by weight.
PillLook PillButton::shown() const {
    PillLook l = to_;
    l.fill = lerpColor(from_.fill, to_.fill, t_);
    l.border = lerpColor(from_.border, to_.border, t_);
    l.borderWidth = from_.borderWidth + (to_.borderWidth - from_.borderWidth) * t_;
    l.dy = from_.dy + (to_.dy - from_.dy) * t_;
    l.scale = from_.scale + (to_.scale - from_.scale) * t_;
    l.iconColour = lerpColor(from_.iconColour, to_.iconColour, t_);
    l.labelColour = lerpColor(from_.labelColour, to_.labelColour, t_);
    return l;
}

void PillButton::restyle(bool animate) {
    const PillLook next =
        pillLook(ZmContext::zm(this), active_, hover_->hovered(), hover_->pressed());
    // Taken before to_ and t_ change, so an interrupted animation goes on from the colours, offset
    // and scale now on screen instead of jumping back.
    from_ = shown();
    from_.gradient = to_.gradient;
    to_ = next;
    anim_.stop();
    const int ms = ZmMotion::d(kPillStateMs);
    if (animate && ms > 0) {
        t_ = 0;
        anim_.setDuration(ms);
        anim_.start();
    } else {
        t_ = 1;
        // Equal ends leave no trace of the earlier look in the gradient share or the shadows.
        from_ = to_;
    }
    applyFrame();
}

// Must run after each change of t_, from_ or to_, because the effect keeps the shadows and lift it
// was last given.
void PillButton::applyFrame() {
    const PillLook l = shown();
    std::vector<ZmLayerEffect::Layer> layers;
    // Old shadows weigh 1 - t_ and new ones t_: at t_ = 0.25 that is 0.75 and 0.25. At the end the
    // old ones are left out altogether.
    if (t_ < 1)
        for (const ZmShadow& s : from_.shadow) layers.push_back({s, 1 - t_});
    for (const ZmShadow& s : to_.shadow) layers.push_back({s, t_});
    auto* e = ZmLayerEffect::of(this);
    // The same corner rule as in paintEvent(): half the height, at most 30.
    e->setShadows(std::move(layers), std::min(30.0, height() / 2.0));
    e->setLift(l.dy * height(), l.scale);
    update();
}

void PillButton::paintEvent(QPaintEvent*) {
    const PillLook l = shown();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the body shrinks by half the border width to keep the stroke
    // inside the widget. A border of 1.6 gives an inset of 0.8.
    const double inset = l.borderWidth / 2;
    const QRectF body = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = std::min(30.0, body.height() / 2);
    // Fill: the brand gradient fades in and out over the plain fill.
    p.setPen(Qt::NoPen);
    // Going from active to inactive the share is 1 - t_, in the other direction t_, and 1 when
    // both ends have a gradient, so that such a change doesn't dim the fill.
    const double gradientShare = (from_.gradient ? 1 - t_ : 0) + (to_.gradient ? t_ : 0);
    p.setBrush(l.fill);
    p.drawRoundedRect(body, radius, radius);
    if (gradientShare > 0) {
        // A share above 0 means that at least one end has a gradient, so from_.gradient is set
        // whenever to_.gradient is not.
        const ZmGradient g = to_.gradient ? *to_.gradient : *from_.gradient;
        p.setOpacity(gradientShare);
        p.setBrush(g.over(body));
        p.drawRoundedRect(body, radius, radius);
        p.setOpacity(1);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(l.border, l.borderWidth));
    p.drawRoundedRect(body, radius, radius);

    const QFontMetricsF fi(iconFont()), fl(labelFont());
    const double iconW = fi.horizontalAdvance(icon_);
    double x = horizontalPadding();
    p.setFont(iconFont());
    p.setPen(l.iconColour);
    p.drawText(QRectF(x, 0, iconW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, icon_);
    x += iconW + 8;
    p.setFont(labelFont());
    p.setPen(l.labelColour);
    const QRectF labelRect(x, 0, width() - x, height());
    if (labelT_ < 1 && !oldLabel_.isEmpty()) {
        p.setOpacity(1 - labelT_);
        p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, oldLabel_);
        // The opacity isn't put back to 1 because the new label is the last thing painted.
        p.setOpacity(labelT_);
    }
    if (!label_.isEmpty()) p.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// --- HoverScaleTap ---

HoverScaleTap::HoverScaleTap(QWidget* child, double scale, QWidget* parent)
    : QWidget(parent), child_(child), scale_(scale) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout also makes it a child widget of this one.
    if (child) layout->addWidget(child);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Not shortened under reduced motion: the growth is what shows the target.
    anim_.setDuration(kScaleMs);
    anim_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        current_ = v.toDouble();
        if (child_) ZmLayerEffect::of(child_)->setLift(0, current_);
    });
}

void HoverScaleTap::animateTo(double s) {
    // Starts at the scale reached so far, so a pointer that leaves halfway through the growth
    // shrinks the child from there without a jump. The run takes the full kScaleMs even over a
    // shorter distance.
    anim_.stop();
    anim_.setStartValue(current_);
    anim_.setEndValue(s);
    anim_.start();
}

void HoverScaleTap::enterEvent(QEnterEvent*) {
    hovered_ = true;
    animateTo(scale_);
}

void HoverScaleTap::leaveEvent(QEvent*) {
    hovered_ = false;
    animateTo(1.0);
}

// --- ShimmerButton ---

namespace {
// A layer above the button's content that paints just the light, so a tick of the sweep asks for a
// repaint of this widget and not of the button. Mouse events pass through it to the button.
class ShimmerBand : public QWidget {
public:
    explicit ShimmerBand(ShimmerButton* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(clip);
        const QRectF b = owner_->band();
        // White runs from clear at both edges to alpha int(0.35 * 255) = 89 in the middle, so the
        // band has no hard edge.
        QLinearGradient g(b.left(), 0, b.right(), 0);
        g.setColorAt(0, QColor(255, 255, 255, 0));
        g.setColorAt(0.5, QColor(255, 255, 255, int(0.35 * 255)));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(b, g);
    }

private:
    ShimmerButton* owner_;
};
}  // namespace

ShimmerButton::ShimmerButton(QWidget* child, std::function<void()> onTap,
                             const ZmGradient& gradient, double borderRadius,
                             const QMargins& padding, QWidget* parent)
    : QWidget(parent),
      child_(child),
      onTap_(std::move(onTap)),
      gradient_(gradient),
      radius_(borderRadius) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    if (child) {
        layout->addWidget(child);
        // Presses on the child go to the button, which handles hover and taps for its whole area.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Not put in the layout, which would place it beside the child; resizeEvent() sizes it
    // instead.
    overlay_ = new ShimmerBand(this);
    setTapTarget(this, true);
    hover_ = new ZmHoverBuilder(this, Qt::PointingHandCursor, [this](bool hovered, bool pressed) {
        pressAnim_.stop();
        pressAnim_.setStartValue(press_);
        pressAnim_.setEndValue(pressed ? 1.0 : 0.0);
        // The time follows the distance left: a release at press_ = 0.25 takes 25 ms, a press from
        // there 75 ms. It is at least 1 ms, also when the value is already at its target.
        pressAnim_.setDuration(
            std::max(1, int(kPressMs * std::abs((pressed ? 1.0 : 0.0) - press_))));
        pressAnim_.start();
        hoverAnim_.stop();
        hoverAnim_.setStartValue(hoverT_);
        hoverAnim_.setEndValue(hovered ? 1.0 : 0.0);
        hoverAnim_.start();
        refresh();
    });
    connect(hover_, &ZmHoverBuilder::tapped, this, [this] {
        emit tapped();
        if (onTap_) onTap_();
    });
    // The sweep runs for as long as the button lives, whatever the motion setting.
    shimmer_.setStartValue(0.0);
    shimmer_.setEndValue(1.0);
    shimmer_.setDuration(kSweepMs);
    // A loop count of -1 repeats until the animation is stopped.
    shimmer_.setLoopCount(-1);
    connect(&shimmer_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        sweep_ = v.toDouble();
        overlay_->update();
    });
    shimmer_.start();
    connect(&pressAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        press_ = v.toDouble();
        refresh();
    });
    hoverAnim_.setDuration(200);
    hoverAnim_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&hoverAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        hoverT_ = v.toDouble();
        refresh();
    });
    // Needs hover_ to exist, since currentScale() asks it for the hover flag.
    refresh();
}

bool ShimmerButton::hovered() const {
    return hover_->hovered();
}

QRectF ShimmerButton::band() const {
    return QRectF(shimmerBandLeft(width(), sweep_), 0, 0.35 * width(), height());
}

void ShimmerButton::refresh() {
    // The shadow follows the eased hover value: halfway, opacity is 0.365, the offset 8 and the
    // last value 19. The scale takes its hover part from the flag and its press part from press_.
    const double h = hoverT_;
    const ZmShadow s{withOpacity(0xFF0E8F76, 0.28 + (0.45 - 0.28) * h), QPointF(0, 6 + 4 * h),
                     14 + 10 * h};
    auto* e = ZmLayerEffect::of(this);
    e->setShadows({{s, 1.0}}, radius_);
    e->setLift(0, currentScale());
}

void ShimmerButton::resizeEvent(QResizeEvent* ev) {
    overlay_->setGeometry(rect());
    // Keeps the light above the child, whatever the stacking order was.
    overlay_->raise();
    QWidget::resizeEvent(ev);
}

void ShimmerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient_.over(QRectF(rect())));
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace zm
