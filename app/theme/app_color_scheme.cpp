/*
 * Holds the light and dark colour records as constants made on first use, and blends two records
 * field by field. The blend passes through lerpColor of the palette code, so alpha is interpolated
 * along with the three colour channels.
 */
#include "app/theme/app_color_scheme.h"

#include "app/theme/zm_palette.h"

namespace zm {

const AppColorScheme& AppColorScheme::light() {
    static const AppColorScheme s{0xFFF1F7F5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF10231F,
                                  0xFF64748B, 0xFF94A3B8, 0xFFD9E7E3, 0xFFEAF5F1};
    return s;
}

const AppColorScheme& AppColorScheme::dark() {
    static const AppColorScheme s{0xFF0B1316, 0xFF142126, 0xFF1A2A30, 0xFFE9F1F0,
                                  0xFFA8BCBC, 0xFF7B9290, 0xFF263840, 0xFF0F191D};
    return s;
}

AppColorScheme AppColorScheme::lerp(const AppColorScheme* other, double t) const {
    if (!other) return *this;
    // Light to dark at t = 0.5, the background's red goes from 241 and 11 to 126.
    auto mix = [t](QRgb a, QRgb b) {
        return lerpColor(QColor::fromRgba(a), QColor::fromRgba(b), t).rgba();
    };
    // Positional: the order must match the field declarations, as all fields share one type and a
    // swap would still compile.
    return {mix(background, other->background),
            mix(surface, other->surface),
            mix(card, other->card),
            mix(textPrimary, other->textPrimary),
            mix(textSecondary, other->textSecondary),
            mix(textMuted, other->textMuted),
            mix(border, other->border),
            mix(fill, other->fill)};
}

}  // namespace zm
