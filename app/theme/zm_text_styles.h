#pragma once
// The type scale: "Poppins" for display, headline, title and label styles and
// button labels, the base family for body text. Sizes are in logical pixels.

#include <QColor>
#include <QFont>

#include "app/theme/app_color_scheme.h"

namespace zm {

inline constexpr const char* kBaseFamily = "Segoe UI";
inline constexpr const char* kDisplayFamily = "Poppins";

enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
};

// The style of a role at its default size and weight.
QFont textStyle(TextRole role);
// The style of a role re-sized and (when weight > 0) re-weighted.
QFont textStyle(TextRole role, double pixelSize, int weight = 0);
// "Poppins" at a size and weight, everything else as in the given font.
QFont pop(const QFont& base, int weight);
QFont poppins(double pixelSize, int weight);
QFont baseFont(double pixelSize, int weight = 400);

struct AppTextStyles {
    static QFont heading2();
    static QColor heading2Colour(const AppColorScheme& scheme) {
        return QColor::fromRgba(scheme.textPrimary);
    }
};

}  // namespace zm
