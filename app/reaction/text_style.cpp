/*
 * Builds the QFont for a style.
 */
#include "app/reaction/text_style.h"

#include <algorithm>
#include <cmath>

namespace zm {

QFont TextStyle::font(double scale) const {
    QFont f(family);
    // Rounded to whole pixels, at least 1: 14 at scale 0.02 is 0.28, giving 1.
    f.setPixelSize(std::max(1, int(std::lround(size() * scale))));
    f.setWeight(QFont::Weight(weight));
    if (italic) f.setItalic(true);
    return f;
}

}  // namespace zm
