#pragma once
// Modal sheets that rise from the bottom of the window: a drag handle above
// the content, the barrier of the dialogs behind. A press on the barrier or
// Escape closes the sheet without a value.

#include <QCoroTask>
#include <QVariant>
#include <optional>

#include "app/ui/app_dialog.h"

namespace zm {

// Opens a sheet of `fraction` of the window's height holding what the builder
// makes; the content closes it through the dialog.
QCoro::Task<std::optional<QVariant>> showBottomSheet(AppDialogBuilder builder,
                                                     const QWidget* context, double fraction = 0.7);

}  // namespace zm
