#pragma once
// Geometry of the home screen for an available width, and the look of a home
// card for its hover state.

#include <QColor>

#include "app/theme/zm_palette.h"

namespace zm {

struct HomeLayout {
    double width = 0;
    double sideMargin = 28;
    double topMargin = 14;
    double bottomMargin = 100;
    bool large = false;
    double contentWidth = 0;
    double cardHeight = 92;
    double cardGap = 14;
    double headingSize = 30;
    double lineSize = 15;
    double headingGap = 20;    // between the heading block and the first card
    bool showBadge = false;    // icon badge before the title in the top bar
    bool showVersion = false;  // version text in the top bar

    static constexpr double kMaxContent = 1100;
    static HomeLayout forWidth(double width);
};

struct HomeCardLook {
    double badgeScale = 1;
    QColor circle;
    QColor arrow;
    double arrowShift = 0;  // fraction of the arrow's width, to the right
};
HomeCardLook homeCardLook(const ZmPalette& p, bool hovered);
// The section's badge colour in the given look (mixed toward the surface in the dark).
QColor homeBadgeColour(const ZmPalette& p, QRgb colour);

inline constexpr int kHomeBadgeMs = 260;
inline constexpr int kHomeArrowMs = 150;

}  // namespace zm
