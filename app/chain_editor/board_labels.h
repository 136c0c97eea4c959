#pragma once
// The texts of an arrow's items as the board and its links show them, and
// the tap that makes them unknown or known again.

#include <QColor>
#include <utility>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/text_span.h"

namespace zm {

struct ZmPalette;

// The rich text of an arrow's items: base size 12.5 at weight 600 in `colour`,
// items joined by ", " (a blank before "°C"), an unknown item in the accent
// colour and heavier ("?" when it has no text), with its letter small after a
// thin space.
TextSpan labelSpans(const GItems& items, const QColor& colour, const ZmPalette& palette);

// The arrow texts made unknown or known again at one tap: none become one
// unknown item with no text; all unknown become known, items without text
// dropped; otherwise every item becomes unknown.
std::pair<GItems, GItems> toggleUnknown(const GItems& top, const GItems& bottom);

}  // namespace zm
