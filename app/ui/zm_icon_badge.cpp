/*
 * Draws a gradient-filled rounded square with an icon, either through any painter or as a widget.
 * The widget paints only the body and the icon; its shadow and scale are handed to its
 * ZmLayerEffect, which applies them when the painted widget is composed. A palette change rebuilds
 * the shadow as well as repainting, because the effect holds a shadow already computed from the
 * old palette.
 */
#include "app/ui/zm_icon_badge.h"

#include <QPainter>
#include <cmath>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

namespace {
// The corner's radius as a share of the badge's edge.
constexpr double kCornerShare = 0.32;
}  // namespace

ZmShadow iconBadgeShadow(const ZmPalette& p) {
    return {withOpacity(p.accent, p.isDark ? 0.24 : 0.35), QPointF(0, 6), 14};
}

void paintIconBadge(QPainter& p, const QRectF& rect, const QString& icon,
                    const ZmGradient& gradient, const ZmPalette& palette, double scale,
                    bool withShadow) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect.center();
    p.translate(c);
    p.scale(scale, scale);
    p.translate(-c);
    const double size = std::min(rect.width(), rect.height());
    const double radius = kCornerShare * size;
    if (withShadow) paintShadow(p, rect, radius, iconBadgeShadow(palette));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient.over(rect));
    p.drawRoundedRect(rect, radius, radius);
    paintIcon(p, rect, icon, Qt::white, 0.52 * size);
    p.restore();
}

ZmIconBadge::ZmIconBadge(const QString& icon, double size, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size) {
    // Rounded up so a fractional edge is not cut off: an edge of 34.5 gets a 35 pixel widget,
    // while painting still uses 34.5.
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
    ZmLayerEffect::of(this)->setShadows({{iconBadgeShadow(ZmContext::zm(this)), 1.0}},
                                        kCornerShare * size_);
}

void ZmIconBadge::prepareShadow(double size, const ZmPalette& palette) {
    const ZmShadow shadow = iconBadgeShadow(palette);
    // Edge, corner share and blur must stay the same as in refreshShadow. The colour goes in
    // without its alpha.
    shadowSprite(QSizeF(size, size), kCornerShare * size, shadow.blur, shadow.color.rgb());
}

void ZmIconBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Scale 1.0 and no shadow, since the layer effect adds both; passing them here too would apply
    // them twice.
    paintIconBadge(p, QRectF(0, 0, size_, size_), icon_, gradient(), ZmContext::zm(this), 1.0,
                   false);
}

}  // namespace zm
