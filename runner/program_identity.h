#pragma once
// The program's name, version and icon as the desktop shows them. On Windows
// the same icon and version are also built into the program file itself.

#include <QIcon>

namespace zm::runner {

// The application icon in all its sizes, read from the program's resources.
QIcon programIcon();

// Names the application with its version. Needs the application object.
void applyProgramIdentity();

// Gives every window the program's icon. Reading the icon's large image goes
// through every image format plug-in of the toolkit, so the program does it
// once its window is on the screen.
void applyProgramIcon();

}  // namespace zm::runner
