#pragma once
// Picking files to read through the platform's open dialog.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace zm {

// The paths chosen in the open dialog (of one file type: `label` with the
// extensions, lower case without dots), in the dialog's order; empty when
// the user cancelled or no file selector is registered.
QCoro::Task<QStringList> chooseFiles(QString title, QString label, QStringList extensions,
                                     bool multiple);

}  // namespace zm
