#pragma once
// How a pill button looks in its states: body, border, shadow, offset and
// scale, and the scale of the shimmer button.

#include <optional>
#include <vector>

#include "app/theme/zm_palette.h"

namespace zm {

struct PillLook {
    std::optional<ZmGradient> gradient;  // brand fill when active
    QColor fill;                         // otherwise
    QColor border;
    double borderWidth = 1;
    std::vector<ZmShadow> shadow;
    double dy = 0;  // vertical shift as a fraction of the button's height
    double scale = 1;
    QColor iconColour;
    QColor labelColour;
};

PillLook pillLook(const ZmPalette& p, bool active, bool hovered, bool pressed);
// Horizontal padding of the pill's body: 16 with a label, 15 without.
inline double pillHorizontalPadding(bool hasLabel) {
    return hasLabel ? 16 : 15;
}
inline constexpr int kPillStateMs = 150;

// The shimmer button's scale for a press value (0..1) and the hover flag.
inline double shimmerButtonScale(double press, bool hovered) {
    return (1 - 0.04 * press) * (hovered ? 1.03 : 1.0);
}
// Left edge of the shimmer band (0.35 w wide) at sweep position t.
inline double shimmerBandLeft(double width, double t) {
    const double c = 0.35 * width;
    return -c + t * (width + 2 * c);
}

}  // namespace zm
