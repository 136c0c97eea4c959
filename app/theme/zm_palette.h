#pragma once
// The colour set of the application's light and dark look. Every screen
// takes its colours from the palette in force (ZmContext::zm), so that both
// looks follow the theme mode without further parameters.

#include <QColor>
#include <QLinearGradient>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace zm {

// One soft shadow under a box: colour (with its opacity), offset and blur radius.
struct ZmShadow {
    QColor color;
    QPointF offset;
    double blur = 0;
    bool operator==(const ZmShadow&) const = default;
};

// A two-colour gradient between two corners of a box, given as fractions of it.
struct ZmGradient {
    QColor from;
    QColor to;
    QPointF start{0, 0};  // top-left
    QPointF end{1, 1};    // bottom-right
    // The gradient laid over a concrete rectangle.
    QLinearGradient over(const QRectF& rect) const;
    bool operator==(const ZmGradient&) const = default;
};

struct ZmPalette {
    bool isDark = false;
    QRgb bg, bgTint, surface, surfaceAlt, line, ink, inkSoft, inkFaint, accent, accentSoft, warm,
        danger, shadow, raised, field, onAccent, onWarm, onDanger;

    static const ZmPalette& light();
    static const ZmPalette& dark();

    // The brand gradient, top-left to bottom-right.
    ZmGradient brand() const;
    // One shadow in the shadow colour, its opacity scaled by strength.
    std::vector<ZmShadow> softShadow(double strength = 1.0) const;
    // The accent-coloured shadow of a lifted (hovered) element.
    std::vector<ZmShadow> liftShadow() const;
    // Text colour for a given fill: in the dark look, fills lighter than a
    // relative luminance of 0.3 get a deep green ink; everything else white.
    QColor on(const QColor& fill) const;
    // The palette does not blend between looks: it switches at the midpoint.
    const ZmPalette& lerp(const ZmPalette* other, double t) const;

    bool operator==(const ZmPalette&) const = default;
};

// The lowest surface container of the look's colour scheme, what drawing
// boards are filled with: the dark look sets it to 0xFF0D171B; the light
// look keeps the tone its seed colour gives, white.
QColor lowestSurfaceContainer(const ZmPalette& palette);

// Relative luminance (sRGB, 0..1) of a colour.
double relativeLuminance(const QColor& c);
// The colour with its alpha multiplied by opacity (0..1).
QColor withOpacity(QRgb c, double opacity);
// Linear interpolation of two colours (all four channels) at t.
QColor lerpColor(const QColor& a, const QColor& b, double t);
// The colour `top` laid over the opaque `bottom`.
QColor overlay(const QColor& top, const QColor& bottom);

}  // namespace zm
