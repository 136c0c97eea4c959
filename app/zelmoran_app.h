#pragma once
// The root of the application: the entry point's start-up sequence and the
// application frame.

#include <QStringList>

namespace zm::platform {
class Engine;
}

namespace zm {

// Runs the start-up sequence for the engine's arguments and puts the
// application frame into the engine's view.
void startApplication(platform::Engine* engine);

}  // namespace zm
