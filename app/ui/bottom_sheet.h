#pragma once
// A modal sheet that rises from the bottom of the window: a darkened barrier
// above the screens and a panel with rounded top corners holding the content
// (scrollable when taller than the window allows). A tap on the barrier or
// Escape closes it.

#include <QString>

class QWidget;

namespace zm {

// Shows the content in a sheet in the overlay host of `context`; the layer
// is named `key`. Answers the layer (deleted when the sheet closes), or null
// when the window has no overlay host.
QWidget* showBottomSheet(const QWidget* context, QWidget* content, const QString& key);

}  // namespace zm
