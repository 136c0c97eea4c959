#pragma once
// The update applier run in a child process of the test program, so that a
// test can wait for it to end the process, or kill it in the middle of its
// copy. The child is this program started again with a switch:
//   zm_tests --zm-applier-child install <installed> <staged>
//       copies as the applier does, then exits (0: copied, 1: failed);
//   zm_tests --zm-applier-child apply <tries> <interval ms> <applier arguments...>
//       the whole applier mode: waits for the program, installs, restarts.

#include <QString>
#include <QStringList>
#include <optional>

namespace zm::test {

// The child's arguments for an install of staged over installed.
QStringList applierInstallChild(const QString& installed, const QString& staged);
// The child's arguments for the applier mode with a short wait.
QStringList applierModeChild(const QStringList& applierArguments, int tries = 10,
                             int intervalMs = 20);

// For the test main, first thing: runs the child and answers its exit code
// when this process is such a child; otherwise nothing.
std::optional<int> runApplierChild(int argc, char** argv);

}  // namespace zm::test
