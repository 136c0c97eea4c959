#pragma once
// The structure editor as a dialog: every field that holds a drawn substance
// opens it through this one call.

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/structure/placeholder_marks.h"
#include "app/structure/structure.h"

namespace zm {

// Opens the editor over `context`'s window on `initial` (none: an empty
// drawing). Answers the drawing when the teacher applies it, nothing when the
// dialog is closed otherwise. `ph` carries the reaction's Hal/Me element sets
// that placeholder atoms may take.
QCoro::Task<std::optional<Structure>> showStructureEditor(QWidget* context, StructurePtr initial,
                                                          std::shared_ptr<PhSets> ph = {});

}  // namespace zm
