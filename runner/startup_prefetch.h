#pragma once
// Start-up work that needs nothing of the window, done on threads of its own
// while the main thread connects to the window system and opens the window:
// reading the font configuration and filling the font list, mapping the
// application library and running its preparation entry ("zm_app_prepare"),
// which readies what the first screen needs (its fonts, pictures and
// tables), and connecting to the session bus, over which the toolkit's
// accessibility bridge is reached. What the main thread asks for later is
// then ready, or it waits for the same work instead of doing it twice.

#include <QString>
#include <thread>

namespace zm::runner {

class StartupPrefetch {
public:
    // Begins at once; `libraryPath` is the application library to map.
    explicit StartupPrefetch(const QString& libraryPath);
    ~StartupPrefetch();
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // Call once the application object exists: the font list is filled, the
    // library prepared and the bus connected only then.
    void applicationCreated();
    // Waits until the library is mapped (the engine's own load then only
    // takes another reference); its preparation may still be running.
    void waitForLibrary();
    // Joins the threads; call before the application object goes.
    void finish();

private:
    struct Gate;
    Gate* gate_;
    std::thread fonts_;
    std::thread library_;
    std::thread bus_;
};

// The program's own folder, known before the application object exists.
QString programFolder(const char* argv0);

}  // namespace zm::runner
