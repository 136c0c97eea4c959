#pragma once
// The program's command line as the application's entry point receives it.

#include <QStringList>

namespace zm::runner {

// The arguments after the program's own path, as UTF-8-decoded texts in
// order. An argument that is not valid text arrives empty in its place.
QStringList commandLineArguments(int argc, char** argv);

}  // namespace zm::runner
