/*
 * Implements the editor for one substance together with its badges and the pulsing glow around one
 * of them. The field owns the flags and the drawing; badges only report clicks and are told their
 * look by refreshBadges. Three helpers turn state into widgets: refreshBadges for badges and the
 * gross formula check, restyleInputs for colours, relayout for geometry and visibility. relayout
 * reads the error text that refreshBadges writes, so where both are needed refreshBadges runs
 * first. Clicks and focus on the inputs and the drawing arrive through eventFilter, which reports
 * them to the owner as signals and fades the focus frame.
 */
#include "app/compose/substance_field.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <algorithm>

#include "app/compose/formula_controller.h"
#include "app/reaction/gross_formula.h"
#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// Room kept around the field for the badges' pulse and the focus shadow.
constexpr int kInset = GlowPulse::kMargin;
constexpr int kAbove = 12;    // the badges stand on the frame's top edge
constexpr int kRight = 8;     // the badges stick out on the right
constexpr int kOpWidth = 38;  // "+" in a box 30 wide with 4 on each side
constexpr int kPlainWidth = 168;
constexpr int kInputHeight = 48;
constexpr int kCoefWidth = 58;  // room for the hint "koef." at the field's size
constexpr int kCloseSize = 24;

QColor rgba(QRgb c) {
    return QColor::fromRgba(c);
}

// The size at rest, shared by the size hint, the painting and the pulse. The widget itself may be
// larger while it pulses, so code that needs a fixed measure must ask here and not width().
QSize badgeBase(SubBadge::Kind kind) {
    switch (kind) {
        case SubBadge::Kind::Coef:
        case SubBadge::Kind::Gross:
            return {26, 24};
        case SubBadge::Kind::Lock:
            return {22, 22};
        case SubBadge::Kind::Structure:
            return {20, 20};
    }
    return {24, 24};
}

// The coefficient sign: an underlined "2" before an "A".
void paintCoefIcon(QPainter& p, const QRectF& box, const QColor& colour) {
    // Positions are fractions of the box. In the 20 by 16 box used below, the "A" starts at 8.4
    // and the line runs from 0 to 6.8 at height 15.2, so it underlines the "2" alone.
    const double w = box.width(), h = box.height();
    p.save();
    p.translate(box.topLeft());
    p.setPen(colour);
    auto draw = [&](const QString& text, double size, int weight, double x) {
        QFont f = baseFont(size, weight);
        p.setFont(f);
        const QFontMetricsF fm(f);
        // Both characters are centred on the same height, 0.42 of the box, though their font sizes
        // differ; the ascent turns the top of the text into the baseline that drawText expects.
        p.drawText(QPointF(x, 0.42 * h - fm.height() / 2 + fm.ascent()), text);
    };
    draw(QStringLiteral("2"), 12, 900, 0);
    draw(QStringLiteral("A"), 11, 600, 0.42 * w);
    QPen line(colour, 1.6);
    line.setCapStyle(Qt::RoundCap);
    p.setPen(line);
    p.drawLine(QPointF(0, 0.95 * h), QPointF(0.34 * w, 0.95 * h));
    p.restore();
}

}  // namespace

// ---------------------------------------------------------------------------

SubBadge::SubBadge(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    // Tapping a badge leaves the focus, and with it the caret, in the input being edited.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(badgeBase(kind));
    refreshTip();
}

// A click does not change the look by itself. The field flips its flag on clicked and passes the
// result back through this method, so badge and flag can't drift apart.
void SubBadge::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    refreshTip();
    update();
}

QSize SubBadge::sizeHint() const {
    return badgeBase(kind_);
}

void SubBadge::refreshTip() {
    switch (kind_) {
        case Kind::Coef:
            setToolTip(on_ ? QStringLiteral("Koeffitsiyent noma'lum qilinmaydi: modda A bo'lib "
                                            "qolsa ham raqam saqlanadi (bosib bekor qilish)")
                           : QStringLiteral("Koeffitsiyentni noma'lum qilmaslik"));
            break;
        case Kind::Lock:
            setToolTip(
                on_ ? QStringLiteral("Bu modda hech qachon noma'lum bo'lmaydi (bosib bekor qilish)")
                    : QStringLiteral("Noma'lum qilinmasin"));
            break;
        case Kind::Gross:
            setToolTip(on_ ? QStringLiteral(
                                 "Generatsiyada brutto formula ishlatiladi (bosib bekor qilish)")
                           : QStringLiteral("Brutto formulasidan ham foydalansin: generatsiyada "
                                            "grafik formula o'rniga shu yoziladi"));
            break;
        case Kind::Structure:
            setToolTip(on_ ? QStringLiteral("Grafik formulani tahrirlash")
                           : QStringLiteral("Grafik formula chizish (organik moddalar uchun)"));
            break;
    }
}

void SubBadge::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    const QSize base = badgeBase(kind_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at its own size and scaled to the widget: the pulse grows it.
    p.scale(width() / double(base.width()), height() / double(base.height()));
    // Half a pixel in on each side, so that the outline, one unit wide, falls inside the widget
    // instead of being cut at its edge.
    const QRectF r(0.5, 0.5, base.width() - 1, base.height() - 1);
    const bool round = kind_ == Kind::Lock || kind_ == Kind::Structure;
    const QColor onFill = rgba(kind_ == Kind::Lock ? pal.danger : pal.accent);
    const QColor onInk = rgba(kind_ == Kind::Lock ? pal.onDanger : pal.onAccent);
    p.setPen(QPen(on_ ? onFill : rgba(pal.line), 1));
    p.setBrush(on_ ? onFill : rgba(pal.surface));
    if (round)
        p.drawEllipse(r);
    else
        p.drawRoundedRect(r, 8, 8);
    const QColor ink = on_ ? onInk : rgba(pal.inkSoft);
    switch (kind_) {
        case Kind::Coef:
            paintCoefIcon(p, QRectF(3, 4, 20, 16), ink);
            break;
        case Kind::Lock:
            paintIcon(p, r, on_ ? QStringLiteral("lock") : QStringLiteral("lock_open"), ink, 14);
            break;
        case Kind::Gross:
            paintIcon(p, r, QStringLiteral("functions"), ink, 16);
            break;
        case Kind::Structure:
            paintIcon(p, r, QStringLiteral("hub"), ink, 14);
            break;
    }
}

// ---------------------------------------------------------------------------

GlowPulse::GlowPulse(SubBadge* child, QWidget* parent) : QWidget(parent), child_(child) {
    // Takes the badge over as its child, so it moves and hides together with the glow. The fixed
    // size leaves kMargin free on all sides: a 26 by 24 badge gives a 46 by 44 widget.
    child_->setParent(this);
    const QSize base = child_->sizeHint();
    resize(base.width() + 2 * kMargin, base.height() + 2 * kMargin);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setDuration(kHalfPeriodMs);
    anim_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        place();
        update();
    });
    // Forward and back, again and again.
    connect(&anim_, &QVariantAnimation::finished, this, [this] {
        // Ends the chain once the glow is switched off. While it is on, each run starts the next
        // in the other direction, so a full breath lasts 1300 ms.
        if (!on_) return;
        anim_.setDirection(anim_.direction() == QAbstractAnimation::Forward
                               ? QAbstractAnimation::Backward
                               : QAbstractAnimation::Forward);
        anim_.start();
    });
    place();
}

void GlowPulse::setOn(bool on) {
    // refreshBadges calls this on every keystroke; without the early return the pulse would start
    // over each time.
    if (on_ == on) return;
    on_ = on;
    anim_.stop();
    // A pulse stopped on its way back would otherwise resume backwards from full size when
    // switched on again.
    anim_.setDirection(QAbstractAnimation::Forward);
    // A duration of 0 from ZmMotion means no motion, so the animation isn't started and the value
    // is set by hand.
    if (on && ZmMotion::d(kHalfPeriodMs) > 0) {
        anim_.start();
    } else {
        // Reduced motion shows the glow steady, halfway; off rests at 0.
        t_ = on ? 0.5 : 0.0;
        place();
        update();
    }
}

void GlowPulse::place() {
    const QSize base = child_->sizeHint();
    // Grows the badge by up to a quarter about the widget's centre. At t_ = 1 a 26 by 24 badge
    // becomes about 32.5 by 30, which still fits within the margin of 10 on each side.
    const double s = 1 + 0.25 * t_;
    const QSizeF sz(base.width() * s, base.height() * s);
    const QPointF c(width() / 2.0, height() / 2.0);
    child_->setGeometry(QRectF(c - QPointF(sz.width() / 2, sz.height() / 2), sz).toRect());
}

void GlowPulse::resizeEvent(QResizeEvent*) {
    place();
}

void GlowPulse::paintEvent(QPaintEvent*) {
    if (!on_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    // Spread, opacity and blur all follow t_: at 0 they are 1, 0.35 and 6, at 1 they are 4, 0.9
    // and 20. The steady glow at 0.5 lies halfway between.
    const double spread = 1 + 3 * t_;
    const QRectF box = QRectF(child_->geometry()).adjusted(-spread, -spread, spread, spread);
    paintShadow(p, box, 8, ZmShadow{withOpacity(pal.accent, 0.35 + 0.55 * t_), {}, 6 + 14 * t_});
}

// ---------------------------------------------------------------------------

SubstanceField::SubstanceField(const SubFields& initial, std::function<bool()> superscript,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("substance_field"));
    text_ = new FormulaController(superscript, this);
    text_->setObjectName(QStringLiteral("formula_field"));
    gross_ = new FormulaController(superscript, this);
    gross_->setObjectName(QStringLiteral("gross_field"));
    gross_->setPlaceholderText(QStringLiteral("C6H6"));
    gross_->setAlignment(Qt::AlignCenter);
    grossError_ = new QLabel(this);
    grossError_->setObjectName(QStringLiteral("gross_error"));
    grossError_->setTextFormat(Qt::PlainText);
    grossError_->setWordWrap(true);
    grossError_->setAlignment(Qt::AlignCenter);
    grossError_->setFont(baseFont(10));
    op_ = new QLabel(QStringLiteral("+"), this);
    op_->setAlignment(Qt::AlignCenter);
    op_->setFont(baseFont(28, 700));
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("remove_sub"));
    close_->setToolTip(QStringLiteral("Moddani o'chirish"));
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(close_, QStringLiteral("close"), 16, inkSoftColour());
    connect(close_, &QToolButton::clicked, this, [this] { emit removeRequested(); });

    // Created without a parent because the GlowPulse made next adopts it; the other badges sit
    // directly on the field.
    coef_ = new SubBadge(SubBadge::Kind::Coef);
    coef_->setObjectName(QStringLiteral("coef_lock"));
    pulse_ = new GlowPulse(coef_, this);
    lock_ = new SubBadge(SubBadge::Kind::Lock, this);
    lock_->setObjectName(QStringLiteral("lock_btn"));
    grossBadge_ = new SubBadge(SubBadge::Kind::Gross, this);
    grossBadge_->setObjectName(QStringLiteral("gross_btn"));
    struct_ = new SubBadge(SubBadge::Kind::Structure, this);
    struct_->setObjectName(QStringLiteral("struct_btn"));

    connect(coef_, &SubBadge::clicked, this, [this] {
        keepCoef_ = !keepCoef_;
        // Also settles the pulse, which rests while the coefficient is kept and returns when it is
        // released, as long as the glow is still wanted.
        refreshBadges();
        emit coefTapped();
        emit edited();
    });
    connect(lock_, &SubBadge::clicked, this, [this] {
        locked_ = !locked_;
        refreshBadges();
        // The lock tint has two homes: the input's style sheet for a plain formula and this
        // widget's own painting for a drawing. Hence both the restyle and the update.
        restyleInputs();
        update();
        emit edited();
    });
    // setUseGross refreshes, lays out and emits edited() itself, so nothing more is done here.
    connect(grossBadge_, &SubBadge::clicked, this, [this] { setUseGross(!useGross_); });
    connect(struct_, &SubBadge::clicked, this, [this] { emit structureRequested(); });

    // Typing makes the field the current one; any change of its text
    // (typed, pasted or put there by a placeholder) updates the badges.
    connect(text_, &QLineEdit::textEdited, this, [this] { emit activated(); });
    connect(gross_, &QLineEdit::textEdited, this, [this] { emit activated(); });
    connect(text_, &QLineEdit::textChanged, this, [this] {
        // Without a leading number there is no coefficient to keep.
        if (_coefOf(text_->text()).isEmpty()) keepCoef_ = false;
        refreshBadges();
        emit edited();
    });
    connect(gross_, &QLineEdit::textChanged, this, [this] {
        // The check comes first: relayout decides from the error text whether the error label is
        // shown.
        refreshBadges();
        relayout();
        emit edited();
    });
    for (QLineEdit* e : {static_cast<QLineEdit*>(text_), static_cast<QLineEdit*>(gross_)})
        e->installEventFilter(this);

    // The colours are written into the style sheets as fixed values, so a new palette means
    // building those strings again.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        restyleInputs();
        update();
    });
    focusAnim_.setStartValue(0.0);
    focusAnim_.setEndValue(1.0);
    connect(&focusAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        focusT_ = v.toDouble();
        update();
    });

    // The flags go in before the texts because setText fires the handlers connected above.
    // structure_ stays null until both texts are set: the gross handler calls relayout, which uses
    // view_ whenever there is a structure, and view_ doesn't exist yet.
    locked_ = initial.locked;
    keepCoef_ = initial.keepCoef;
    useGross_ = initial.useGross;
    text_->setText(initial.text);
    gross_->setText(initial.gross);
    structure_ = initial.structure && !initial.structure->isEmpty() ? initial.structure : nullptr;
    // Comes last, as it creates the view and does the first complete styling, badge refresh and
    // layout with everything in place.
    setStructure(structure_);
}

SubFields SubstanceField::fields() const {
    return SubFields{.text = text_->text(),
                     .locked = locked_,
                     .keepCoef = keepCoef_,
                     .structure = structure_,
                     .useGross = useGross_,
                     .gross = gross_->text()};
}

void SubstanceField::setStructure(StructurePtr structure) {
    // An empty drawing counts as none, so elsewhere a non-null structure_ means there is something
    // to show.
    if (structure && structure->isEmpty()) structure.reset();
    structure_ = std::move(structure);
    if (!structure_) {
        // The gross formula stands in for a drawing, so the flag can't outlive it. The typed gross
        // text itself is kept.
        useGross_ = false;
        delete view_;
        // restyleInputs, called below, tests this pointer and would otherwise reach the deleted
        // view.
        view_ = nullptr;
        text_->setValidator(nullptr);
        text_->setPlaceholderText(QStringLiteral("2H2SO4"));
        text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        unit_ = fitUnit(*structure_, QSizeF(340, 170), 44, 10);
        const QSizeF size = structureSize(*structure_, unit_);
        // Rounded up so that no edge is cut, and never below 120 by 70, which leaves room for the
        // gross input and its error. A drawing of 95.2 by 80.3 gets 120 by 81.
        drawing_ = QSize(std::max(120, int(std::ceil(size.width()))),
                         std::max(70, int(std::ceil(size.height()))));
        // An existing view is updated in place and so keeps its cursor and event filter.
        if (!view_) {
            view_ = new StructureView(structure_, unit_, rgba(ZmContext::zm(this).ink), this);
            view_->setObjectName(QStringLiteral("structure_view"));
            view_->setCursor(Qt::PointingHandCursor);
            view_->installEventFilter(this);
            view_->show();
        } else {
            view_->setStructure(structure_);
            view_->setUnit(unit_);
        }
        // Beside a drawing this input holds only the coefficient, so typing is limited to digits.
        // "12" or nothing is accepted; the H of "2H" is not.
        text_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), text_));
        text_->setPlaceholderText(QStringLiteral("koef."));
        text_->setAlignment(Qt::AlignCenter);
    }
    restyleInputs();
    refreshBadges();
    relayout();
}

void SubstanceField::setText(const QString& text) {
    text_->setText(text);
    // QLineEdit emits textChanged only when the text really differs, so the flag and badges are
    // settled here too.
    if (_coefOf(text).isEmpty()) keepCoef_ = false;
    refreshBadges();
}

void SubstanceField::setGrossText(const QString& text) {
    gross_->setText(text);
    refreshBadges();
}

void SubstanceField::setUseGross(bool on) {
    // Asking for the gross formula without a drawing is treated as off.
    on = on && structure_;
    if (useGross_ == on) return;
    useGross_ = on;
    refreshBadges();
    relayout();
    emit edited();
}

void SubstanceField::setPlacement(bool first, bool removable) {
    if (first_ == first && removable_ == removable) return;
    first_ = first;
    removable_ = removable;
    relayout();
}

void SubstanceField::setGlow(bool on) {
    // The wish is stored apart from what is shown: while the coefficient is kept the pulse rests,
    // and refreshBadges brings it back once the coefficient is released.
    glowWanted_ = on;
    pulse_->setOn(on && !keepCoef_);
}

// The one source for the frame's place, used by the size hint, the layout and the painting. A
// first field has it at (10, 22); any other moves 38 right for the "+". With a drawing, 92 is 72
// for the coefficient side (6 + 58 + 8) plus 20 on the right, and 28 is 18 above plus 10 below. A
// 120 by 70 drawing thus gets a frame of 212 by 98.
QRect SubstanceField::frameRect() const {
    const int x = kInset + (first_ ? 0 : kOpWidth);
    const int y = kInset + kAbove;
    if (!structure_) return {x, y, kPlainWidth, kInputHeight};
    return {x, y, drawing_.width() + 92, drawing_.height() + 28};
}

QSize SubstanceField::sizeHint() const {
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. A plain first field
    // without a close button comes to 178 + 8 + 10 = 196 wide and 70 + 10 = 80 high; the close
    // button adds 26.
    const QRect f = frameRect();
    return {f.right() + 1 + kRight + (removable_ ? kCloseSize + 2 : 0) + kInset,
            f.bottom() + 1 + kInset};
}

void SubstanceField::relayout() {
    const QRect f = frameRect();
    op_->setVisible(!first_);
    op_->setGeometry(kInset + 4, kInset + kAbove, 30, 36);
    close_->setVisible(removable_);
    close_->setGeometry(f.right() + 1 + kRight, kInset + kAbove, kCloseSize, kCloseSize);
    if (!structure_) {
        text_->setGeometry(f);
        gross_->hide();
        grossError_->hide();
    } else {
        // For a first field with a 120 by 70 drawing the frame is (10, 22, 212, 98), the area (82,
        // 40, 120, 70), and the coefficient input lands at (16, 55), centred on the drawing's
        // height.
        const QRect area(f.x() + 6 + kCoefWidth + 8, f.y() + 18, drawing_.width(),
                         drawing_.height());
        text_->setGeometry(f.x() + 6, area.y() + (area.height() - 40) / 2, kCoefWidth, 40);
        view_->setVisible(!useGross_);
        if (!useGross_) {
            // The area has a minimum size, so a small drawing can be narrower or lower than it and
            // is centred.
            const QSize v = view_->sizeHint();
            view_->setGeometry(QRect(area.center() - QPoint(v.width() / 2, v.height() / 2), v));
        }
        gross_->setVisible(useGross_);
        grossError_->setVisible(useGross_ && !grossError_->text().isEmpty());
        if (useGross_) {
            // The gross input takes the area's width up to 220: in an area of 340 it is 220 wide
            // and starts 60 in.
            const int w = std::min(area.width(), 220);
            gross_->setGeometry(area.x() + (area.width() - w) / 2, area.y() + 4, w, 40);
            grossError_->setGeometry(area.x(), area.y() + 46, area.width(),
                                     std::max(0, area.height() - 46));
        }
    }
    // The badges stand on the frame's top edge.
    const int top = kInset;
    const int right = f.right() + 1 + kRight;
    auto placeRight = [&](QWidget* b, int fromRight) {
        const QSize s = b->sizeHint();
        b->setGeometry(right - fromRight - s.width(), top, s.width(), s.height());
    };
    // The second number is the distance from the right edge to the badge's right side. With widths
    // of 20, 22 and 26, the offsets 0, 28 and 58 leave a gap of 8 between neighbours; changing a
    // badge's size means changing these too.
    placeRight(struct_, 0);
    placeRight(lock_, 28);
    placeRight(grossBadge_, 58);
    // Shifted by its own margin, so the badge inside, not the glow, lines up with the frame's left
    // edge. kInset equals that margin, so a first field's glow starts at 0 and isn't cut off.
    pulse_->move(f.x() - GlowPulse::kMargin, top - GlowPulse::kMargin);
    // The glow goes above the inputs, then the other badges above the glow, so it can't cover them
    // or take their clicks.
    pulse_->raise();
    for (QWidget* b : {static_cast<QWidget*>(lock_), static_cast<QWidget*>(grossBadge_),
                       static_cast<QWidget*>(struct_)})
        b->raise();
    updateGeometry();
    update();
}

void SubstanceField::refreshBadges() {
    const bool hasText = !text_->text().trimmed().isEmpty();
    const bool hasCoef = !_coefOf(text_->text()).isEmpty();
    // Holds the rule that a coefficient can be kept only while there is one. It runs before the
    // badge and the pulse read the flag.
    if (!hasCoef) keepCoef_ = false;
    coef_->setOn(keepCoef_);
    pulse_->setVisible(hasCoef);
    pulse_->setOn(glowWanted_ && !keepCoef_);
    lock_->setOn(locked_);
    // There must be something to lock: a typed text or a drawing.
    lock_->setVisible(hasText || structure_);
    grossBadge_->setOn(useGross_);
    grossBadge_->setVisible(bool(structure_));
    struct_->setOn(bool(structure_));
    // The typed gross formula is checked against the drawing as it is typed.
    QString problem;
    if (structure_ && useGross_)
        problem = grossProblem(*structure_, gross_->text()).value_or(QString());
    // The label is touched only when the message changes; an empty message means no problem and
    // hides it.
    if (grossError_->text() != problem) {
        grossError_->setText(problem);
        grossError_->setVisible(structure_ && useGross_ && !problem.isEmpty());
    }
}

void SubstanceField::restyleInputs() {
    const ZmPalette& pal = ZmContext::zm(this);
    // name() drops the alpha, so the danger tint has to be blended with the surface before it goes
    // into the style sheet. paintEvent uses the same blend for the frame around a drawing.
    const QColor fill =
        locked_ ? overlay(withOpacity(pal.danger, 0.08), rgba(pal.surface)) : rgba(pal.surface);
    const QString plain =
        QStringLiteral(
            "QLineEdit { background: %1; color: %2; border: none; border-radius: 14px; "
            "padding: 4px 12px; font-size: 22px; }")
            .arg(fill.name(), rgba(pal.ink).name());
    const QString inner = QStringLiteral(
                              "QLineEdit { background: transparent; color: %1; border: none; "
                              "border-bottom: 1px solid %2; border-radius: 0; padding: 2px 0px; "
                              "font-size: 22px; }")
                              .arg(rgba(pal.ink).name(), rgba(pal.line).name());
    // A plain input is itself the visible frame, with background and rounded corners. Beside a
    // drawing it is see-through with a bottom line, as the frame is painted behind it.
    text_->setStyleSheet(structure_ ? inner : plain);
    gross_->setStyleSheet(inner);
    grossError_->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(pal.danger).name()));
    op_->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(pal.warm).name()));
    if (view_) view_->setColor(rgba(pal.ink));
}

bool SubstanceField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (watched == view_) {
                emit activated();
                if (!useGross_) emit structureRequested();
                // A press on the drawing ends here. A press on an input is reported too but passed
                // on, so the line edit can still place its caret.
                return true;
            }
            emit activated();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Asks both inputs instead of trusting the event type: when the focus moves from one
            // to the other, the FocusOut must not dim the frame.
            const bool focused = text_->hasFocus() || gross_->hasFocus();
            focusAnim_.stop();
            focusAnim_.setDuration(std::max(1, ZmMotion::d(150)));
            // Starts from the value now on screen, so a reversal has no jump: losing focus at 0.6
            // fades from 0.6 to 0.
            focusAnim_.setStartValue(focusT_);
            focusAnim_.setEndValue(focused ? 1.0 : 0.0);
            if (ZmMotion::d(150) > 0) {
                focusAnim_.start();
            } else {
                focusT_ = focused ? 1 : 0;
                update();
            }
            if (event->type() == QEvent::FocusIn) {
                // Set before activated() goes out, so a directly connected slot already finds the
                // caret valid.
                if (watched == text_) caretValid_ = true;
                emit activated();
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SubstanceField::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF f = frameRect();
    // The focus frame: an accent glow while focused, the soft shadow otherwise.
    for (const ZmShadow& s : pal.softShadow(0.5)) paintShadow(p, f, 14, s, 1 - focusT_);
    // The two shadows cross-fade: at focusT_ = 0.25 the soft one is drawn at 0.75 and the accent
    // one at 0.25.
    if (focusT_ > 0)
        paintShadow(p, f.adjusted(-1, -1, 1, 1), 14,
                    ZmShadow{withOpacity(pal.accent, 0.30), {}, 14}, focusT_);
    // Needed only around a drawing; a plain formula's input fills the whole frame and paints its
    // own background.
    if (structure_) {
        const QColor fill =
            locked_ ? overlay(withOpacity(pal.danger, 0.08), rgba(pal.surface)) : rgba(pal.surface);
        p.setPen(QPen(withOpacity(pal.accent, 0.25), 1));
        p.setBrush(fill);
        p.drawRoundedRect(f.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
}

void SubstanceField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
}

}  // namespace zm
