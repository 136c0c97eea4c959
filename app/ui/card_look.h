#pragma once
// How a card looks in a given state: border, fill, shadow, lift and press
// scale. Pure values so that screens and tests agree on the rules.

#include <vector>

#include "app/theme/zm_palette.h"

namespace zm {

struct CardState {
    bool selected = false;
    bool highlight = false;
    bool hovered = false;
    bool pressed = false;
    bool tappable = false;  // a card without a tap action ignores the pointer
};

struct CardLook {
    QColor border;
    double borderWidth = 1;
    QColor fill;
    std::vector<ZmShadow> shadow;
    double lift = 0;   // vertical translation (negative is up)
    double scale = 1;  // while pressed
};

CardLook cardLook(const ZmPalette& p, CardState s);

inline constexpr int kCardStateMs = 150;
inline constexpr int kCardPressMs = 90;
// The tap reaction spreads and fades over this long.
inline constexpr int kCardRippleMs = 450;

}  // namespace zm
