/*
 * Builds the fonts of the type scale from one table of size, weight and family per role. Both
 * textStyle overloads read that table and end in baseFont, either directly or through poppins,
 * which makes a base font and lets pop swap its family.
 */
#include "app/theme/zm_text_styles.h"

namespace zm {

namespace {
struct RoleSpec {
    double size;
    int weight;
    bool poppins;
};
// Weights use the 100 to 900 scale of QFont::Weight, which is why the numbers can be cast
// directly.
RoleSpec spec(TextRole r) {
    switch (r) {
        case TextRole::DisplayLarge:
            return {57, 800, true};
        case TextRole::DisplayMedium:
            return {45, 800, true};
        case TextRole::DisplaySmall:
            return {36, 700, true};
        case TextRole::HeadlineLarge:
            return {32, 700, true};
        case TextRole::HeadlineMedium:
            return {28, 700, true};
        case TextRole::HeadlineSmall:
            return {24, 700, true};
        case TextRole::TitleLarge:
            return {22, 600, true};
        case TextRole::TitleMedium:
            return {16, 600, true};
        case TextRole::TitleSmall:
            return {14, 600, true};
        case TextRole::LabelLarge:
            return {14, 600, true};
        case TextRole::LabelMedium:
            return {12, 500, true};
        case TextRole::LabelSmall:
            return {11, 500, false};
        case TextRole::BodyLarge:
            return {16, 400, false};
        case TextRole::BodyMedium:
            return {14, 400, false};
        case TextRole::BodySmall:
            return {12, 400, false};
    }
    // Reached only by a value outside the enumerators; it gets the same style as BodyMedium.
    return {14, 400, false};
}
}  // namespace

QFont baseFont(double px, int weight) {
    QFont f(QString::fromLatin1(kBaseFamily));
    // Fractions are rounded, so 13.6 becomes 14. The size must round to at least 1, since Qt takes
    // only positive pixel sizes.
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont pop(const QFont& base, int weight) {
    QFont f = base;
    // Replaces the whole family list, including further families the base font named; its size and
    // other attributes stay.
    f.setFamilies({QString::fromLatin1(kDisplayFamily)});
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont poppins(double px, int weight) {
    return pop(baseFont(px), weight);
}

QFont textStyle(TextRole role) {
    const RoleSpec s = spec(role);
    return s.poppins ? poppins(s.size, s.weight) : baseFont(s.size, s.weight);
}

QFont textStyle(TextRole role, double px, int weight) {
    const RoleSpec s = spec(role);
    // A weight of 0 or less keeps the role's own: TitleMedium at 18 pixels without a weight is
    // "Poppins" 18 at 600.
    const int w = weight > 0 ? weight : s.weight;
    return s.poppins ? poppins(px, w) : baseFont(px, w);
}

QFont AppTextStyles::heading2() {
    return poppins(20, 700);
}

}  // namespace zm
