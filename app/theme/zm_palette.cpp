/*
 * Defines the light and dark palettes and the colour arithmetic built on them: gradients, shadows,
 * readable text colours, blending and layering. Palette entries are packed values that become
 * QColor through fromRgba, which keeps their alpha. Shadows take a palette colour through
 * withOpacity, and on() picks its ink by relativeLuminance.
 */
#include "app/theme/zm_palette.h"

#include <algorithm>
#include <cmath>

namespace zm {

QLinearGradient ZmGradient::over(const QRectF& r) const {
    // Maps the fractions onto the rectangle: with the default corners, a 100 by 50 box at (10, 20)
    // gets a gradient from (10, 20) to (110, 70).
    QLinearGradient g(r.left() + start.x() * r.width(), r.top() + start.y() * r.height(),
                      r.left() + end.x() * r.width(), r.top() + end.y() * r.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

const ZmPalette& ZmPalette::light() {
    // Positional, in the order the fields are declared; a new field needs its value at the same
    // place in both looks.
    static const ZmPalette p{false,      0xFFF1F7F5, 0xFFE2F3EE, 0xFFFFFFFF, 0xFFF6FAF9,
                             0xFFD9E7E3, 0xFF10231F, 0xFF52665F, 0xFF8AA09A, 0xFF0E8F76,
                             0xFFDDF3EC, 0xFFFF7A3D, 0xFFE5484D, 0xFF0A4A3E, 0xFFFFFFFF,
                             0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    return p;
}

const ZmPalette& ZmPalette::dark() {
    static const ZmPalette p{true,       0xFF0B1316, 0xFF102329, 0xFF142126, 0xFF0F191D,
                             0xFF263840, 0xFFE9F1F0, 0xFFA8BCBC, 0xFF7B9290, 0xFF3FC2A5,
                             0xFF173B36, 0xFFF29A6A, 0xFFF0777B, 0xFF000000, 0xFF1B2B31,
                             0xFF0E181C, 0xFF042019, 0xFF2B1305, 0xFF2B0A0B};
    return p;
}

ZmGradient ZmPalette::brand() const {
    if (isDark) return {QColor::fromRgba(0xFF0F8A74), QColor::fromRgba(0xFF1B7FA3)};
    return {QColor::fromRgba(0xFF0E8F76), QColor::fromRgba(0xFF22B59A)};
}

std::vector<ZmShadow> ZmPalette::softShadow(double strength) const {
    // In the dark look a strength of 3 would ask for 1.05; withOpacity limits that to 1.
    return {{withOpacity(shadow, (isDark ? 0.35 : 0.08) * strength), QPointF(0, 6), 18}};
}

std::vector<ZmShadow> ZmPalette::liftShadow() const {
    return {{withOpacity(accent, isDark ? 0.30 : 0.22), QPointF(0, 14), 30}};
}

QColor ZmPalette::on(const QColor& fill) const {
    // The dark look's own accent has a luminance of about 0.42, so text on it gets the dark ink.
    if (isDark && relativeLuminance(fill) > 0.3) return QColor::fromRgba(0xFF06201A);
    return QColor::fromRgba(0xFFFFFFFF);
}

const ZmPalette& ZmPalette::lerp(const ZmPalette* other, double t) const {
    // Exactly 0.5 already gives the other palette. The result refers to one of the two palettes,
    // so that one must outlive its use.
    if (!other || t < 0.5) return *this;
    return *other;
}

QColor lowestSurfaceContainer(const ZmPalette& palette) {
    return QColor::fromRgba(palette.isDark ? 0xFF0D171Bu : 0xFFFFFFFFu);
}

double relativeLuminance(const QColor& c) {
    auto channel = [](double v) {
        // Undoes the sRGB curve, which is linear near black, because the weights below apply to
        // linear light. They add up to 1, so white gives 1 and black 0.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor withOpacity(QRgb c, double opacity) {
    QColor q = QColor::fromRgba(c);
    // Multiplies the alpha the colour already has: half-transparent at opacity 0.5 becomes a
    // quarter.
    q.setAlphaF(float(std::clamp(q.alphaF() * opacity, 0.0, 1.0)));
    return q;
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    // Rounds to the nearest step: 0 to 255 at 0.5 is 127.5 and gives 128. t is expected within
    // 0..1, as beyond it a channel can leave 0..255.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

QColor overlay(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    // The result keeps the bottom's alpha; the top's alpha serves only as the mixing weight.
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())),
                            float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())), bottom.alphaF());
}

}  // namespace zm
