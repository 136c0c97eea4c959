// The application library's entry points: the preparation, called by the
// program on a worker thread while the window opens, and the entry, called by
// the engine.
#include "app/frame/zelmoran_app.h"
#include "platform/engine.h"

namespace {
QCoro::Task<> runApplication(zm::platform::Engine* engine) {
    co_await zm::startApplication(engine);
}
}  // namespace

extern "C" Q_DECL_EXPORT void zm_app_entry(zm::platform::Engine* engine) {
    runApplication(engine);
}

extern "C" Q_DECL_EXPORT void zm_app_prepare() {
    zm::prepareApplication();
}
