#pragma once
// Opens a saved document in the application the system associates with it:
// on Windows the program "explorer" with the path as its only argument (no
// shell), elsewhere the desktop's URL handler. Tests replace the opener.

#include <QString>
#include <functional>

namespace zm::platform {

using FileOpener = std::function<bool(const QString& path)>;

// Best effort: false when nothing could be started.
bool openSavedFile(const QString& path);
// Replaces the opener (empty: the system's again).
void setFileOpener(FileOpener opener);

}  // namespace zm::platform
