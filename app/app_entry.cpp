// The application library's entry point, called by the engine.
#include "app/zelmoran_app.h"
#include "platform/engine.h"

extern "C" Q_DECL_EXPORT void zm_app_entry(zm::platform::Engine* engine) {
    zm::startApplication(engine);
}
