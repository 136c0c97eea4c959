#pragma once
// The look of the search fields of the compose, selection and platform
// screens: a pill-shaped filled field with a search icon and the hint, and
// an optional element at its right end.

#include <QLineEdit>

namespace zm {

void zmSearchDecoration(QLineEdit* edit, const QString& hint, QWidget* trailing = nullptr);

}  // namespace zm
