/*
 * Turns an available width into the home screen's sizes by fixed thresholds, and a palette into
 * the colours of a card and its badge; the results depend on the arguments alone.
 */
#include "app/frame/home_layout.h"

#include <algorithm>

namespace zm {

HomeLayout HomeLayout::forWidth(double w) {
    HomeLayout l;
    l.width = w;
    l.sideMargin = w >= 1400 ? 48 : 28;
    l.topMargin = w >= 900 ? 22 : 14;
    l.large = w >= 1700;
    // At 1280 the margins take 56 and the remaining 1224 is cut to 1100; below 56 the negative
    // rest becomes 0.
    l.contentWidth = std::clamp(w - 2 * l.sideMargin, 0.0, kMaxContent);
    l.cardHeight = l.large ? 104 : 92;
    l.headingSize = l.large ? 38 : 30;
    l.lineSize = l.large ? 17 : 15;
    l.headingGap = l.large ? 28 : 20;
    l.showBadge = w >= 380;
    l.showVersion = w >= 600;
    return l;
}

HomeCardLook homeCardLook(const ZmPalette& p, bool hovered) {
    if (hovered) return {1.08, QColor::fromRgba(p.accent), QColor::fromRgba(p.onAccent), 0.08};
    return {1.0, QColor::fromRgba(p.accentSoft), QColor::fromRgba(p.accent), 0};
}

QColor homeBadgeColour(const ZmPalette& p, QRgb colour) {
    if (!p.isDark) return QColor::fromRgba(colour);
    return lerpColor(QColor::fromRgba(colour), QColor::fromRgba(p.surface), 0.2);
}

}  // namespace zm
