#pragma once
// The program's name, version and icon as the desktop shows them. On Windows
// the same icon and version are also built into the program file itself.

#include <QIcon>

namespace zm::runner {

// The application icon in all its sizes, read from the program's resources.
QIcon programIcon();

// Names the application with its version and gives every window its icon.
// Needs the application object.
void applyProgramIdentity();

}  // namespace zm::runner
