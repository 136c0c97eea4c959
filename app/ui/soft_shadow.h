#pragma once
// Blurred shadows and glows, rendered once per shape and colour into images
// and reused, so that painting a shadow costs one image draw.

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "app/theme/zm_palette.h"

namespace zm {

// Gaussian blur of an 8-bit alpha image in place (sigma in pixels).
void blurAlpha(QImage& alpha8, double sigma);
// The toolkit convention: a blur radius B corresponds to sigma = 0.57735 B + 0.5.
double blurSigma(double blurRadius);

// A premultiplied image of a blurred rounded box in an opaque colour; the box
// sits at (margin, margin) inside it. Cached.
struct ShadowSprite {
    QImage image;
    double margin = 0;
};
ShadowSprite shadowSprite(const QSizeF& box, double radius, double blurRadius, QRgb opaqueColor);
// Drops every kept sprite (they are made again when next painted), and how
// many are kept now.
void clearShadowCache();
int shadowSpritesKept();
// A moment of the kept sprites' use: the sprites not asked for after it are
// dropped by dropShadowSpritesUnusedSince, those painted since are kept.
quint64 shadowSpriteClock();
void dropShadowSpritesUnusedSince(quint64 mark);
// Whether the sprite of that shape is kept (asking does not count as a use).
bool shadowSpriteIsKept(const QSizeF& box, double radius, double blurRadius, QRgb opaqueColor);

// Paints a shadow of a rounded box (the colour's alpha is the shadow's opacity).
void paintShadow(QPainter& p, const QRectF& box, double radius, const ZmShadow& shadow,
                 double extraOpacity = 1.0);
// The same under an opaque body that fills the rounded box and is painted
// over it next: what the body hides for certain is left out (a pixel in from
// its edge, the rounded corners drawn). Under a turning or scaling transform
// the whole shadow is painted, as pieces would show their seams there.
void paintShadowAround(QPainter& p, const QRectF& box, double radius, const ZmShadow& shadow,
                       double extraOpacity = 1.0);

// A blurred filled disc (normal blur of the given sigma) of an opaque colour
// as a radial gradient around `centre`: the blur of a disc depends only on
// the distance from its centre, so its profile is computed once along a
// radius and the painter fills the picture from it. The gradient ends (fully
// transparent) at radius + 3 sigma.
QRadialGradient glowGradient(const QPointF& centre, double radius, double sigma, QRgb opaqueColor);

}  // namespace zm
