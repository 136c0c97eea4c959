#pragma once
// Applying a staged update: the program started in applier mode replaces the
// installed files with the staged ones and starts the new build.

#include <QCoroTask>
#include <QStringList>

namespace zm {

class WindowsUpdater {
public:
    // True for "--zm-apply-update" first among at least four arguments.
    static bool isApplierInvocation(const QStringList& arguments);

    // Arguments: the switch, the installed program folder, the staging
    // folder, the old program's process id. Waits for the program file to be
    // free, copies the staged files over, starts the program again and ends
    // this process with exit code 0 (1 when the copy failed).
    static QCoro::Task<> runApplier(QStringList arguments);

    // True only when a staged newer build was found and its applier started.
    // This build carries no staged updates, so it answers false.
    static QCoro::Task<bool> applyPendingOnStartup();
};

}  // namespace zm
