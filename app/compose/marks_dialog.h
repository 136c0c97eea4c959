#pragma once
// The dialog in which the teacher ticks condition marks from the catalogue
// (light, heating, pressure, medium …) or types marks of their own. It
// answers the marks in the order they were chosen, or nothing when cancelled.

#include <QCoroTask>
#include <QStringList>
#include <optional>

class QWidget;

namespace zm {

// A typed mark is kept when it has 1 to 24 characters.
inline constexpr int kMaxCustomMark = 24;

QCoro::Task<std::optional<QStringList>> showMarksDialog(QWidget* context, QStringList marks);

}  // namespace zm
