#pragma once
// Picking files to read, and folders to write into, through the platform's
// dialogs.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace zm {

// The paths chosen in the open dialog (of one file type: `label` with the
// extensions, lower case without dots), in the dialog's order; empty when
// the user cancelled or no file selector is registered.
QCoro::Task<QStringList> chooseFiles(QString title, QString label, QStringList extensions,
                                     bool multiple);

// The folder chosen in the platform's folder dialog; none when the user
// cancelled or no file selector is registered.
QCoro::Task<std::optional<QString>> chooseFolder(QString title);

}  // namespace zm
