#pragma once
// The smaller colour record read by the test-variant screens. Unlike the
// palette, it blends continuously while the look changes.

#include <QColor>

namespace zm {

struct AppColorScheme {
    QRgb background, surface, card, textPrimary, textSecondary, textMuted, border, fill;

    static const AppColorScheme& light();
    static const AppColorScheme& dark();

    // Every colour interpolated at t; this scheme itself when other is absent.
    AppColorScheme lerp(const AppColorScheme* other, double t) const;

    bool operator==(const AppColorScheme&) const = default;
};

}  // namespace zm
