/*
 * Paints a text on a rounded fill and animates a change of text. setText keeps the previous text
 * and restarts a running value from 0 to 1; each step repaints, with the old text shrinking while
 * the new one grows. Fill and text colour are worked out at paint time, so a palette change needs
 * only a repaint.
 */
#include "app/ui/zm_pill.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmPill::ZmPill(const QString& text, std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour) {
    setFont(baseFont(12, 700));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setDuration(150);  // fixed: the change of text is the message
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void ZmPill::setText(const QString& text) {
    if (text == text_) return;
    oldText_ = text_;
    text_ = text;
    // The size follows the new text at once, so the old text shrinks inside the new bounds.
    updateGeometry();
    t_ = 0;
    anim_.stop();
    anim_.start();
}

void ZmPill::setColour(std::optional<QColor> colour) {
    colour_ = colour;
    update();
}

QColor ZmPill::fill() const {
    return colour_ ? *colour_ : QColor::fromRgba(ZmContext::zm(this).warm);
}

QColor ZmPill::textColour() const {
    return ZmContext::zm(this).on(fill());
}

QSize ZmPill::sizeHint() const {
    const QFontMetricsF fm(font());
    // 18 and 6 are twice the insets of 9 and 3 used in paintEvent; change them together.
    return QSize(int(std::ceil(fm.horizontalAdvance(text_) + 18)), int(std::ceil(fm.height() + 6)));
}

void ZmPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    auto draw = [&](const QString& text, double scale) {
        if (scale <= 0.01) return;
        p.save();
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(fill());
        // The ends are half circles up to a height of 40, beyond which the radius stays at 20.
        p.drawRoundedRect(r, std::min(20.0, r.height() / 2), std::min(20.0, r.height() / 2));
        p.setPen(textColour());
        p.setFont(font());
        p.drawText(r.adjusted(9, 3, -9, -3), Qt::AlignCenter, text);
        p.restore();
    };
    // At 0.3 the old text is drawn at scale 0.7 and the new one over it at 0.3.
    if (t_ < 1 && !oldText_.isEmpty()) draw(oldText_, 1 - t_);
    draw(text_, t_);
}

}  // namespace zm
