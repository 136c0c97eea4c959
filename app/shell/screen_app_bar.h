#pragma once
// The bar at the top of a pushed screen: a back button (key "back") that
// pops the navigator, the title and optional actions at the right.

#include <QString>

class QLabel;
class QWidget;

namespace zm {

QWidget* makeScreenAppBar(QWidget* screen, const QString& title, QLabel** titleLabel = nullptr);

}  // namespace zm
