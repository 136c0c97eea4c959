// The application library's entry point, called by the engine.
#include "app/shell/zelmoran_app.h"
#include "platform/engine.h"

namespace {
QCoro::Task<> runApplication(zm::platform::Engine* engine) { co_await zm::startApplication(engine); }
}  // namespace

extern "C" Q_DECL_EXPORT void zm_app_entry(zm::platform::Engine* engine) { runApplication(engine); }
