/*
 * Paints wrapped text with a gradient as its pen and tells the layout how much room it needs.
 * sizeHint() measures the text unwrapped, while heightForWidth() goes through heightFor(), which
 * wraps with the same alignment as paintEvent.
 */
#include "app/ui/zm_gradient_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/zm_theme.h"

namespace zm {

ZmGradientText::ZmGradientText(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent), text_(text) {
    setFont(font);
    setObjectName(QStringLiteral("zmGradientText"));
    // The text is only painted, so assistive tools need it as a name.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void ZmGradientText::setAlignment(Qt::Alignment a) {
    align_ = a;
    update();
}

QSize ZmGradientText::sizeHint() const {
    const QFontMetricsF fm(font());
    return QSize(int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height())));
}

QSize ZmGradientText::minimumSizeHint() const {
    return QSize(40, sizeHint().height());
}

int ZmGradientText::heightForWidth(int w) const {
    return heightFor(font(), text_, align_, w);
}

int ZmGradientText::heightFor(const QFont& font, const QString& text, Qt::Alignment align,
                              int w) {
    const QFontMetricsF fm(font);
    // The height of 10000 is just ample room; only the width limits the wrapping.
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 10000), Qt::TextWordWrap | align, text);
    return int(std::ceil(r.height()));
}

void ZmGradientText::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const int flags = Qt::TextWordWrap | int(align_) | Qt::AlignTop;
    // The gradient spans the text, not the widget: text 100 wide centred in 300 runs its colours
    // from 100 to 200, so short text still shows all three.
    const QRectF bounds = p.boundingRect(QRectF(rect()), flags, text_);
    QLinearGradient g(bounds.left(), 0, bounds.right(), 0);
    g.setColorAt(0, QColor::fromRgba(pal.accent));
    g.setColorAt(0.5, QColor::fromRgba(0xFF2BB6D9));
    g.setColorAt(1, QColor::fromRgba(pal.warm));
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(QRectF(rect()), flags, text_);
}

}  // namespace zm
