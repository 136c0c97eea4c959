#pragma once
// Module libraries in the program's data folder hold what the first screen
// does not need; each is loaded on first use through one C entry point.

#include <QFunctionPointer>
#include <QString>

namespace zm {

// Loads the module library `baseName` from the program's data folder and
// answers its entry point `symbol`, or nullptr with the loader's message in
// `failure`. A loaded module stays for the rest of the process: what it made
// may outlive the call.
QFunctionPointer moduleEntry(const QString& baseName, const char* symbol, QString* failure);

}  // namespace zm
