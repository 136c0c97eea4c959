/*
 * Draws the assistant's round button and runs the greeting bubble above it. The pointer over the
 * button and a one-time timer can each call for the bubble; updateHint() joins the two and leaves
 * the change itself to animateHint(). The bubble is a child of the button's parent, so moveEvent()
 * has to carry it along and the destructor has to remove it. hintChanged() tells the owner to ask
 * hintArea() again. The animation switch, the once-per-run flag and the hint times are shared by
 * all buttons, and the first two are read while a button is built.
 */
#include "app/operator/operator_fab.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "app/account/auth.h"
#include "app/operator/operator_client.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/utils/data_folder.h"

namespace zm {

namespace {

// Empty means no override: opAnimate() then decides by isTestRun().
std::optional<bool>& animateOverride() {
    static std::optional<bool> value;
    return value;
}

// OperatorHost builds a new button whenever it goes back to showing one; without this flag the
// timed greeting would return each time.
bool& shownOnce() {
    static bool once = false;
    return once;
}

int& hintDelay() {
    static int ms = 1400;
    return ms;
}

int& hintShow() {
    static int ms = 5000;
    return ms;
}

}  // namespace

// Nothing is kept between calls, so painting code that asks each time follows a change of theme.
OpColors OpColors::of(const QWidget* context) {
    OpColors c;
    c.dark = ZmContext::zm(context).isDark;
    c.card = c.dark ? QColor(0x14, 0x21, 0x26) : QColor(Qt::white);
    c.border = c.dark ? QColor(0x26, 0x38, 0x40) : QColor(0xD9, 0xE7, 0xE3);
    c.text = c.dark ? QColor(0xE9, 0xF1, 0xF0) : QColor(0x10, 0x23, 0x1F);
    c.textSoft = c.dark ? QColor(0xA8, 0xBC, 0xBC) : QColor(0x52, 0x66, 0x5F);
    c.field = c.dark ? QColor(0x0E, 0x18, 0x1C) : QColor(Qt::white);
    return c;
}

bool opAnimate() {
    if (animateOverride()) return *animateOverride();
    static const bool animate = !isTestRun();
    return animate;
}

void setOpAnimateForTesting(bool animate) {
    animateOverride() = animate;
}

// Positions and sizes are fractions of the square's side, turned into pixels by at() and box(): at
// a side of 38 the head's 0.72 is 27.36 px. Parts are painted back to front, so the side pieces
// must come before the head that covers their inner edges.
void paintRobotHead(QPainter& p, const QRectF& sq, double t) {
    const double s = sq.width();
    auto at = [&](double x, double y) { return QPointF(sq.left() + x * s, sq.top() + y * s); };
    auto box = [&](double x, double y, double w, double h, double r, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(at(x, y), QSizeF(w * s, h * s)), r * s, r * s);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The eyes are shut for t between 0.8 and 0.86, about 240 ms of RobotHead's 4000 ms cycle.
    // Their height drops from 0.11 to 0.0165 of the side, around the same middle line.
    const double k = (t > 0.8 && t < 0.86) ? 0.15 : 1.0;
    box(0.05, 0.45, 0.1, 0.22, 0.05, QColor(0xD9, 0xD6, 0xFF));
    box(0.85, 0.45, 0.1, 0.22, 0.05, QColor(0xD9, 0xD6, 0xFF));
    p.setPen(QPen(Qt::white, 0.05 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(0.5, 0.26), at(0.5, 0.13));
    // Runs between 0.1 and 1.0 and mixes the cyan towards white by that share: at t = 0 it is
    // 0.55, so red goes from 103 to 186. The sine is equal at t = 0 and t = 1, so the loop has no
    // jump.
    const double glow = 0.55 + 0.45 * std::sin(2 * M_PI * t);
    const QColor cyan(0x67, 0xE8, 0xF9);
    const QColor light(int(cyan.red() + (255 - cyan.red()) * glow),
                       int(cyan.green() + (255 - cyan.green()) * glow),
                       int(cyan.blue() + (255 - cyan.blue()) * glow));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(at(0.5, 0.11), 0.065 * s, 0.065 * s);
    box(0.14, 0.26, 0.72, 0.58, 0.2, Qt::white);
    box(0.22, 0.4, 0.56, 0.26, 0.13, QColor(0x24, 0x1B, 0x5E));
    const double eh = 0.11 * k;
    box(0.37 - 0.05, 0.53 - eh / 2, 0.1, eh, 0.04, QColor(0x22, 0xD3, 0xEE));
    box(0.63 - 0.05, 0.53 - eh / 2, 0.1, eh, 0.04, QColor(0x22, 0xD3, 0xEE));
    p.setPen(QPen(QColor(0xB9, 0xB3, 0xFF), 0.035 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(0.43, 0.75), at(0.57, 0.75));
    p.restore();
}

// With animations off the phase stays 0, a still face with open eyes. The pointer passes through
// to the widget underneath.
RobotHead::RobotHead(int size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("operator_robot"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (opAnimate()) {
        cycle_.setStartValue(0.0);
        cycle_.setEndValue(1.0);
        cycle_.setDuration(4000);
        cycle_.setLoopCount(-1);
        connect(&cycle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            phase_ = v.toDouble();
            update();
        });
        cycle_.start();
    }
}

void RobotHead::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRobotHead(p, QRectF(rect()), phase_);
}

QString operatorHintText() {
    const AuthSessionPtr session = Auth::current();
    const QString name = session ? operatorFirstName(session->user.name) : QString();
    const QString ask = QStringLiteral("Qanday yordam bera olaman?\nNima qilmoqchisiz?");
    if (name.isEmpty()) return ask;
    return name + QStringLiteral(", qanday yordam bera olaman?\nNima qilmoqchisiz?");
}

OperatorFab::OperatorFab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("operator_fab"));
    setFixedSize(kSize + 16, kSize + 16);  // room for the glow
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
    head_ = new RobotHead(38, this);
    headAnim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&headAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        headScale_ = v.toDouble();
        sizeHead();
    });
    // The button is not visible yet, so this takes the scale of 1 at once and centres the head.
    placeHead();
    if (opAnimate()) {
        pulseAnim_.setStartValue(0.0);
        pulseAnim_.setEndValue(1.0);
        // The pulse reaches 1 at half time and is back at 0 after 4800 ms, so each round starts
        // where the last one ended.
        pulseAnim_.setKeyValueAt(0.5, 1.0);
        pulseAnim_.setEndValue(0.0);
        pulseAnim_.setDuration(4800);
        pulseAnim_.setLoopCount(-1);
        connect(&pulseAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            pulse_ = v.toDouble();
            update();
        });
        pulseAnim_.start();
    }
    hintTimer_.setSingleShot(true);
    if (opAnimate() && !shownOnce()) {
        shownOnce() = true;
        connect(&hintTimer_, &QTimer::timeout, this, [this] {
            // The single-shot timer fires twice: the first time it turns the hint on and starts
            // itself again for the show time, the second time it turns the hint off and rests.
            timedHint_ = !timedHint_;
            updateHint();
            if (timedHint_) hintTimer_.start(hintShow());
        });
        hintTimer_.start(hintDelay());
    }
}

// The bubble belongs to the parent and would outlive the button.
OperatorFab::~OperatorFab() {
    if (hintAnim_) hintAnim_->stop();
    if (hint_) hint_->deleteLater();
}

bool OperatorFab::hintShownOnce() {
    return shownOnce();
}

void OperatorFab::resetHintForTesting() {
    shownOnce() = false;
}

void OperatorFab::setHintTimesForTesting(int delayMs, int showMs) {
    hintDelay() = delayMs;
    hintShow() = showMs;
}

QWidget* OperatorFab::hint() const {
    return hint_;
}

bool OperatorFab::hintShowing() const {
    return hint_ && hint_->isVisible();
}

// Either reason keeps the bubble up: when the pointer leaves, it stays as long as the timed hint
// lasts. The label is made on first need and then reused; without a parent there is no bubble.
void OperatorFab::updateHint() {
    const bool show = hovered_ || timedHint_;
    if (show && !hint_ && parentWidget()) {
        // A child of the button would be cut off at the button's 78 px square.
        hint_ = new QLabel(operatorHintText(), parentWidget());
        hint_->setObjectName(QStringLiteral("operator_hint"));
        hint_->setTextFormat(Qt::PlainText);
        hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hint_->setWordWrap(true);
        hint_->setFont(poppins(12.5, 600));
        const OpColors c = OpColors::of(this);
        hint_->setStyleSheet(QStringLiteral("QLabel#operator_hint { background: %1; color: %2; "
                                            "border: 1px solid rgba(108,99,255,60); "
                                            "border-radius: 14px; border-bottom-right-radius: 4px; "
                                            "padding: 9px 12px; }")
                                 .arg(c.card.name(), c.text.name()));
        // As wide as its longest line, at most 250 px.
        int natural = 0;
        const QFontMetrics fm(hint_->font());
        for (const QString& line : hint_->text().split(QLatin1Char('\n')))
            natural = std::max(natural, fm.horizontalAdvance(line));
        // 26 is the style's padding and border on both sides, 2 × (12 + 1). A longest line of 180
        // px gives 206; one of 240 px gives 250 and wraps.
        hint_->setFixedWidth(std::min(250, natural + 26));
    }
    if (!hint_) return;
    // Going already: it still shows until its fade ends.
    const bool leaving = hintAnim_ && hintAnim_->property("leaving").toBool();
    // A bubble on its way out counts as not shown, so a new reason to show it turns it round.
    const bool was = hint_->isVisible() && !leaving;
    if (show) {
        hint_->setVisible(true);
        hint_->adjustSize();
        const QRect g = geometry();
        // With the button at (700, 500) its right() is 777, so a bubble of 200 × 60 stands at
        // (569, 438), just above the circle.
        const QPoint place(g.right() - 8 - hint_->width(), g.top() - 10 - hint_->height() + 8);
        if (!was) {
            animateHint(true, place);
        } else if (!hintAnim_) {
            // Settled, so it follows the button directly. During a slide the animation sets the
            // position, and its next step would undo a move made here.
            hintPlace_ = place;
            hint_->move(place);
        }
        hint_->raise();
    } else if (was) {
        const QRect g = geometry();
        animateHint(false,
                    QPoint(g.right() - 8 - hint_->width(), g.top() - 10 - hint_->height() + 8));
    }
    // Sent last, because hintArea() needs the new place and visibility. An animated hiding sends a
    // second signal when the fade ends.
    if (was != show) Q_EMIT hintChanged();
}

void OperatorFab::animateHint(bool showing, QPoint place) {
    if (hintAnim_) hintAnim_->stop();  // deletes itself
    const int fadeMs = ZmMotion::d(kHintFadeMs), slideMs = ZmMotion::d(kHintSlideMs);
    QPointer<QLabel> label = hint_;
    hintPlace_ = place;
    if (slideMs <= 0) {
        // An effect left by a stopped fade has to go, or the bubble would stay half transparent.
        label->setGraphicsEffect(nullptr);
        label->move(place);
        label->setVisible(showing);
        return;
    }
    // It fades and slides up a little into its place, and back down out of it.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    const QPoint away = hintAway();
    if (!fade) {
        fade = new QGraphicsOpacityEffect(label);
        fade->setOpacity(showing ? 0.0 : 1.0);
        label->setGraphicsEffect(fade);
        if (showing) label->move(place + away);
    }
    // A change of mind half way starts from where the bubble stands.
    const double fromOpacity = fade->opacity();
    const QPoint fromPos = label->pos();
    const QPoint toPos = showing ? place : place + away;
    const double toOpacity = showing ? 1.0 : 0.0;
    auto* anim = new QVariantAnimation(label);
    anim->setProperty("leaving", !showing);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(slideMs);
    hintAnim_ = anim;
    connect(
        anim, &QVariantAnimation::valueChanged, label,
        [label, fade, fromOpacity, toOpacity, fromPos, toPos, fadeMs, slideMs](const QVariant& v) {
            const double t = v.toDouble();
            // The fade shares the slide's clock but ends sooner: with 200 and 220 ms, t = 0.5 is
            // 0.55 of the fade, and from about t = 0.91 it is held at its end.
            const double f = QEasingCurve(QEasingCurve::OutCubic)
                                 .valueForProgress(std::min(1.0, t * slideMs / fadeMs));
            fade->setOpacity(fromOpacity + (toOpacity - fromOpacity) * f);
            const double s = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
            label->move(fromPos + (toPos - fromPos) * s);
        });
    connect(anim, &QVariantAnimation::finished, label,
            [self = QPointer<OperatorFab>(this), label, showing, place] {
                if (!label) return;
                label->setGraphicsEffect(nullptr);
                if (!showing) {
                    label->hide();
                    label->move(place);
                    if (self) Q_EMIT self->hintChanged();
                }
            });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void OperatorFab::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (hintShowing()) updateHint();
}

QPoint OperatorFab::hintAway() const {
    return hint_ ? QPoint(int(0.06 * hint_->width()), int(0.2 * hint_->height())) : QPoint();
}

// Joins the resting place with the far end of the slide, so a mask made from it holds for the
// whole movement: a bubble of 200 × 60 gives 212 × 72.
QRect OperatorFab::hintArea() const {
    if (!hintShowing()) return {};
    const QRect at(hintPlace_, hint_->size());
    return at.united(at.translated(hintAway()));
}

QWidget* OperatorFab::head() const {
    return head_;
}

void OperatorFab::enterEvent(QEnterEvent*) {
    // Set first, as placeHead() and updateHint() both read it.
    hovered_ = true;
    placeHead();
    updateHint();
    update();
}

void OperatorFab::leaveEvent(QEvent*) {
    hovered_ = false;
    placeHead();
    updateHint();
    update();
}

void OperatorFab::placeHead() {
    // A little larger under the pointer.
    const double target = hovered_ ? kHoverScale : 1.0;
    const int ms = ZmMotion::d(kHoverMs);
    headAnim_.stop();
    if (ms <= 0 || !isVisible()) {
        headScale_ = target;
    } else if (headScale_ != target) {
        // (A stopped animation reports the value at its old time when given
        // new ends: not shown.)
        const QSignalBlocker quiet(&headAnim_);
        // The time is scaled to the way left, so turning back early keeps the pace: from 1.06 to 1
        // takes 180 × 0.06 / 0.12 = 90 ms.
        headAnim_.setDuration(
            std::max(1, int(std::lround(ms * std::abs(target - headScale_) / (kHoverScale - 1)))));
        headAnim_.setStartValue(headScale_);
        headAnim_.setEndValue(target);
        headAnim_.setCurrentTime(0);
        headAnim_.start();
    }
    sizeHead();
}

void OperatorFab::sizeHead() {
    const int size = int(std::lround(38 * headScale_));
    head_->setFixedSize(size, size);
    head_->move((width() - size) / 2, (height() - size) / 2 - 3);
}

void OperatorFab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle's box starts at (8, 5) in the widget. OperatorHost::place() uses the same two
    // numbers for position and mask, so they must change together. sizeHead() has the same lift of
    // 3 px.
    const QRectF circle((width() - kSize) / 2.0, (height() - kSize) / 2.0 - 3, kSize, kSize);
    // The glow, breathing with the pulse.
    const double v = pulse_;
    // Faint ellipses, widest first, add up towards the middle. The widest is 8 px wider than the
    // circle at rest and 16 px at the height of the pulse.
    for (int i = 6; i >= 1; --i) {
        QColor glow = kOpAccent;
        glow.setAlphaF((0.3 + 0.18 * v) * 0.12 * i / 6.0);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        const double grow = (1 + 3 * v) + i * (14 + 10 * v) / 12.0;
        p.drawEllipse(circle.translated(0, 4).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2));
    }
    QLinearGradient g(circle.topLeft(), circle.bottomRight());
    g.setColorAt(0, kOpAccent);
    g.setColorAt(1, kOpAccent2);
    p.setBrush(g);
    p.drawEllipse(circle);
    // The green dot: the assistant is there.
    const QRectF dot(circle.right() - 8 - 11, circle.bottom() - 9 - 11, 11, 11);
    p.setBrush(QColor(0x22, 0xC5, 0x5E));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(dot);
}

}  // namespace zm
