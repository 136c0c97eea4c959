#include "app/ui/zm_icon_badge.h"

#include <QPainter>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

ZmIconBadge::ZmIconBadge(const QString& icon, double size, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size) {
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        refreshShadow();
        update();
    });
    refreshShadow();
}

void ZmIconBadge::setGradient(std::optional<ZmGradient> gradient) {
    gradient_ = std::move(gradient);
    update();
}

ZmGradient ZmIconBadge::gradient() const {
    return gradient_ ? *gradient_ : ZmContext::zm(this).brand();
}

void ZmIconBadge::setScale(double scale) {
    scale_ = scale;
    ZmLayerEffect::of(this)->setLift(0, scale);
}

void ZmIconBadge::refreshShadow() {
    const ZmPalette& p = ZmContext::zm(this);
    ZmLayerEffect::of(this)->setShadows(
        {{{withOpacity(p.accent, p.isDark ? 0.24 : 0.35), QPointF(0, 6), 14}, 1.0}}, 0.32 * size_);
}

void ZmIconBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size_, size_);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient().over(r));
    p.drawRoundedRect(r, 0.32 * size_, 0.32 * size_);
    paintIcon(p, r, icon_, Qt::white, 0.52 * size_);
}

}  // namespace zm
