/*
 * Paints the reaction arrow and the ready button by hand and works out the room each one needs.
 * Both hold a small state set from outside, ignore a call that changes nothing, and repaint when
 * the palette changes. The button also runs two animations, one for its hover and press scale and
 * one for its shadow; they write scale_ and shadow_, which paintEvent() reads. When ZmMotion::d()
 * gives no duration, both values jump straight to their end.
 */
#include "app/compose/compose_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/reaction/reaction_arrow.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"

namespace zm {

namespace {

// Shared by sizeHint() and paintEvent(), so the arrow is measured in the same style it is painted
// in.
TextStyle arrowStyle(const ZmPalette& pal) {
    TextStyle s;
    s.fontSize = 24;
    s.weight = 700;
    s.color = QColor::fromRgba(pal.warm);
    return s;
}

// The field frames stand 12 + 10 below a field's top; the arrow's middle
// lines up with a field's middle.
constexpr int kFieldTop = 10;

}  // namespace

ArrowView::ArrowView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("compose_arrow"));
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void ArrowView::setArrow(const QString& label, bool reversible) {
    if (label == label_ && reversible == reversible_) return;
    label_ = label;
    reversible_ = reversible;
    // The label sets the width, so the layout has to ask for the size again; a repaint alone would
    // keep the old room.
    updateGeometry();
    update();
}

QSize ArrowView::sizeHint() const {
    const QSize a = arrowSize(label_, arrowStyle(ZmContext::zm(this)), reversible_);
    // Puts the arrow's middle 36 below kFieldTop. An arrow 40 high gets top 16 and a widget height
    // of 10 + 16 + 40 = 66, with its middle at 46. Above a height of about 72 the top stays 0 and
    // the arrow grows downwards.
    const int top = std::max(0, 36 - a.height() / 2);
    return {a.width() + 20, kFieldTop + top + a.height()};
}

void ArrowView::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    ReactionArrow arrow;
    arrow.label = label_;
    arrow.style = arrowStyle(pal);
    arrow.color = QColor::fromRgba(pal.warm);
    arrow.reversible = reversible_;
    const QSize a = arrow.size();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The same offset as in sizeHint(); the two must change together. The 10 at the left is half
    // of the 20 added to the width.
    arrow.paint(p, QPointF(10, kFieldTop + std::max(0, 36 - a.height() / 2)));
}

// ---------------------------------------------------------------------------

ReadyButton::ReadyButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("ready_btn"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(QStringLiteral("Tayyor"));
    // One handler serves both animations and picks the field to write by the animation that sent
    // the value.
    for (QVariantAnimation* a : {&scaleAnim_, &shadowAnim_}) {
        a->setEasingCurve(QEasingCurve::OutCubic);
        connect(a, &QVariantAnimation::valueChanged, this, [this, a](const QVariant& v) {
            (a == &scaleAnim_ ? scale_ : shadow_) = v.toDouble();
            update();
        });
    }
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void ReadyButton::setState(bool editing, bool complete) {
    const QString label =
        editing ? QStringLiteral("Tayyor (o'zgartirish)") : QStringLiteral("Tayyor");
    // The label and the completeness change independently, so the label is handled before the
    // early return below.
    if (label != text()) {
        setText(label);
        updateGeometry();
    }
    if (complete == complete_) return;
    complete_ = complete;
    // The fade starts from the present strength: if the state flips back at 0.4, the shadow goes
    // from 0.4 to 0 without a jump.
    shadowAnim_.stop();
    const int ms = ZmMotion::d(260);
    if (ms <= 0) {
        shadow_ = complete ? 1 : 0;
    } else {
        shadowAnim_.setDuration(ms);
        shadowAnim_.setStartValue(shadow_);
        shadowAnim_.setEndValue(complete ? 1.0 : 0.0);
        shadowAnim_.start();
    }
    update();
}

QSize ReadyButton::sizeHint() const {
    const QFontMetrics fm(poppins(19, 600));
    // Icon 28, gap 10, padding 26 and shadow room on both sides. A text 80 wide gives 80 + 28 + 10
    // + 52 + 48 = 218.
    return {fm.horizontalAdvance(text()) + 28 + 10 + 2 * 26 + 2 * kShadowRoom,
            fm.height() + 2 * 16 + 2 * kShadowRoom};
}

void ReadyButton::animateScale() {
    // A press wins over hover: the button shrinks while held down even though the pointer is over
    // it.
    const double target = isDown() ? 0.97 : hovered_ ? 1.03 : 1.0;
    scaleAnim_.stop();
    const int ms = ZmMotion::d(150);
    if (ms <= 0) {
        scale_ = target;
        update();
        return;
    }
    scaleAnim_.setDuration(ms);
    scaleAnim_.setStartValue(scale_);
    scaleAnim_.setEndValue(target);
    scaleAnim_.start();
}

void ReadyButton::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    animateScale();
    QAbstractButton::enterEvent(e);
}

void ReadyButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    animateScale();
    QAbstractButton::leaveEvent(e);
}

void ReadyButton::mousePressEvent(QMouseEvent* e) {
    // The base class updates isDown(), which animateScale() reads, so it has to run first; the
    // same holds for the release.
    QAbstractButton::mousePressEvent(e);
    animateScale();
}

void ReadyButton::mouseReleaseEvent(QMouseEvent* e) {
    QAbstractButton::mouseReleaseEvent(e);
    animateScale();
}

void ReadyButton::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The visible button is smaller than the widget: the margin leaves room for the shadow and for
    // the hover scale, which would otherwise be cut off at the widget's edge.
    QRectF box = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    const QPointF c = box.center();
    // Moves the origin to the centre for the scaling and back, so the button grows evenly on all
    // sides.
    p.translate(c);
    p.scale(scale_, scale_);
    p.translate(-c);
    const QColor fill = QColor::fromRgba(complete_ ? pal.warm : pal.accent);
    if (shadow_ > 0)
        paintShadow(p, box.translated(0, 8), 18,
                    ZmShadow{withOpacity(pal.warm, pal.isDark ? 0.3 : 0.45), {}, 22}, shadow_);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 18, 18);
    const QColor ink = complete_ ? QColor::fromRgba(pal.onWarm) : QColor::fromRgba(pal.onAccent);
    const QFont font = poppins(19, 600);
    const QFontMetricsF fm(font);
    const double textW = fm.horizontalAdvance(text());
    const double total = 28 + 10 + textW;
    // Icon, gap and text are centred as one group. With the centre at 109 and a text 80 wide, the
    // group is 118 wide and starts at 50, and the text starts at 88.
    const double x = box.center().x() - total / 2;
    paintIcon(p, QRectF(x, box.center().y() - 14, 28, 28),
              complete_ ? QStringLiteral("check_circle") : QStringLiteral("check"), ink, 26);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x + 38, box.top(), textW + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

}  // namespace zm
