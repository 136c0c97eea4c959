#include "runner/startup_prefetch.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <condition_variable>
#include <mutex>

#include "platform/engine.h"

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace zm::runner {

struct StartupPrefetch::Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool applicationCreated = false;
    bool libraryMapped = false;
    bool cancelled = false;
    void* library = nullptr;

    // Waits for the application object; false when start-up was given up.
    bool waitForApplication() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return applicationCreated || cancelled; });
        return !cancelled;
    }
};

namespace {

#if defined(Q_OS_LINUX)
// The toolkit reads the font configuration on its first use of a font; with
// fontconfig's own initialisation done here it finds the configuration made.
// Looked up at run time: the toolkit has already loaded the library.
void initialiseFontConfiguration() {
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}
#endif

}  // namespace

StartupPrefetch::StartupPrefetch(const QString& libraryPath) : gate_(new Gate) {
#if defined(Q_OS_LINUX)
    fonts_ = std::thread([gate = gate_] {
        initialiseFontConfiguration();
        // Fills the toolkit's list of installed fonts under its own lock.
        if (gate->waitForApplication()) QFontDatabase::families();
    });
    // Mapped beside the application object's creation: without the network
    // libraries the mapping is short, and it is done before the object's own
    // plug-ins queue on the loader's lock for long. Its preparation waits for
    // the object.
    library_ = std::thread([gate = gate_, path = QFile::encodeName(libraryPath)] {
        // The same mode as the engine's load, so that both share one mapping.
        void* handle = dlopen(path.constData(), RTLD_LAZY | RTLD_GLOBAL);
        {
            std::lock_guard lock(gate->mutex);
            gate->library = handle;
            gate->libraryMapped = true;
        }
        gate->changed.notify_all();
        if (!handle || !gate->waitForApplication()) return;
        if (auto prepare = reinterpret_cast<platform::AppPrepareFunction>(
                dlsym(handle, platform::kAppPrepareSymbol)))
            prepare();
    });
#else
    Q_UNUSED(libraryPath);
    gate_->libraryMapped = true;
#endif
}

StartupPrefetch::~StartupPrefetch() {
    finish();
#if defined(Q_OS_LINUX)
    // The engine holds its own reference.
    if (gate_->library) dlclose(gate_->library);
#endif
    delete gate_;
}

void StartupPrefetch::applicationCreated() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->applicationCreated = true;
    }
    gate_->changed.notify_all();
#if defined(Q_OS_LINUX)
    // On the X11 platform the accessibility bridge is made with the first
    // window or turn of the event loop, and waits for the session bus; the
    // toolkit shares the one connection between threads.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        bus_ = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

void StartupPrefetch::waitForLibrary() {
    std::unique_lock lock(gate_->mutex);
    gate_->changed.wait(lock, [this] { return gate_->libraryMapped; });
}

void StartupPrefetch::finish() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->cancelled = !gate_->applicationCreated;
    }
    gate_->changed.notify_all();
    if (fonts_.joinable()) fonts_.join();
    if (library_.joinable()) library_.join();
    if (bus_.joinable()) bus_.join();
}

QString programFolder(const char* argv0) {
#if defined(Q_OS_LINUX)
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return QFileInfo(QFile::decodeName(QByteArray(buffer, int(n)))).absolutePath();
#endif
    return QFileInfo(QFile::decodeName(argv0)).absolutePath();
}

}  // namespace zm::runner
