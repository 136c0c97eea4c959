#pragma once
// The light-bulb card of hints at the top of an editing screen: the accent's
// soft tint behind a bulb and a wrapped plain text.

#include <QString>

class QWidget;

namespace zm {

// A card keyed `key`, recoloured when the palette changes.
QWidget* makeTipsCard(QWidget* parent, const QString& key, const QString& text);

}  // namespace zm
