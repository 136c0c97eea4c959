/*
 * Derives a card's whole look from the palette and its state flags, with no stored state.
 */
#include "app/ui/card_look.h"

namespace zm {

CardLook cardLook(const ZmPalette& p, CardState s) {
    // Clearing both flags in the by-value copy spares every rule below its own test of tappable.
    if (!s.tappable) s.hovered = s.pressed = false;
    CardLook look;
    // A card both highlighted and selected gets the warm border, yet keeps the accent-tinted fill.
    if (s.highlight)
        look.border = QColor::fromRgba(p.warm);
    else if (s.selected)
        look.border = QColor::fromRgba(p.accent);
    else if (s.hovered)
        look.border = withOpacity(p.accent, 0.55);
    else
        look.border = QColor::fromRgba(p.line);
    look.borderWidth = (s.selected || s.highlight) ? 2 : 1;
    look.fill = s.selected ? overlay(withOpacity(p.accent, 0.1), QColor::fromRgba(p.surface))
                           : QColor::fromRgba(p.surface);
    look.shadow = s.hovered ? p.liftShadow() : p.softShadow(0.6);
    look.lift = s.hovered ? -2 : 0;
    look.scale = s.pressed ? 0.985 : 1;
    return look;
}

}  // namespace zm
