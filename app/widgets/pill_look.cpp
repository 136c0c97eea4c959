/*
 * Maps the three state flags to a complete target look, with colours taken from the palette. It
 * keeps no state, so the button can call it anew for each state or palette change.
 */
#include "app/widgets/pill_look.h"

namespace zm {

PillLook pillLook(const ZmPalette& p, bool active, bool hovered, bool pressed) {
    PillLook l;
    // Pressed wins over hovered. In a button 40 high, hovering shifts it by -2.4 px and pressing
    // by 0.8 px.
    l.dy = pressed ? 0.02 : hovered ? -0.06 : 0;
    l.scale = pressed ? 0.96 : hovered ? 1.04 : 1;
    if (active) {
        l.gradient = p.brand();
        // The plain fill equals the gradient's first colour, so it blends in beneath while the
        // gradient fades.
        l.fill = l.gradient->from;
        l.border = Qt::transparent;
        l.borderWidth = 1;
        l.shadow = {
            {withOpacity(p.accent, hovered ? 0.5 : 0.35), QPointF(0, 4), hovered ? 16.0 : 12.0}};
        l.iconColour = l.labelColour = QColor::fromRgba(p.onAccent);
    } else if (hovered) {
        l.fill = QColor::fromRgba(p.accentSoft);
        l.border = QColor::fromRgba(p.accent);
        l.borderWidth = 1.6;
        l.shadow = {{withOpacity(p.accent, 0.28), QPointF(0, 5), 14}};
        l.iconColour = QColor::fromRgba(p.accent);
        l.labelColour = QColor::fromRgba(p.ink);
    } else {
        l.fill = QColor::fromRgba(p.surface);
        l.border = QColor::fromRgba(p.line);
        l.borderWidth = 1;
        l.shadow = p.softShadow(0.4);
        l.iconColour = QColor::fromRgba(p.accent);
        l.labelColour = QColor::fromRgba(p.ink);
    }
    return l;
}

}  // namespace zm
