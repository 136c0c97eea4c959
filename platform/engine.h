#pragma once
// The engine host: loads the application library from the program's "data"
// folder, gives it a view to fill and a messenger to talk over, and tells the
// program when the first frame has been drawn.

#include <QElapsedTimer>
#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/messenger.h"
#include "platform/plugins.h"

namespace zm::platform {

class Engine;

// The application library's entry point, exported as "zm_app_entry".
using AppEntryPoint = void (*)(Engine* engine);
inline constexpr const char* kAppEntrySymbol = "zm_app_entry";
// Optional: work with no widgets that the first screen needs, run by the
// program on a worker thread once the application object exists, while the
// main thread opens the window. Exported as "zm_app_prepare".
using AppPrepareFunction = void (*)();
inline constexpr const char* kAppPrepareSymbol = "zm_app_prepare";

struct EngineProject {
    QString dataFolder = QStringLiteral("data");  // relative to the program's folder
    QStringList entrypointArguments;
    // For tests: run this instead of loading the library.
    std::function<void(Engine*)> entryOverride;

    // The library file inside the data folder for this platform.
    QString libraryPath() const;
    // The same for a program in `programFolder`; usable before the
    // application object exists.
    QString libraryPathIn(const QString& programFolder) const;
};

// The widget the application's content lives in. Its first drawn frame is
// what the program waits for before it shows the window.
class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(Engine* engine, QWidget* parent = nullptr);
    // Replaces the content; the view takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    Engine* engine_;
    QPointer<QWidget> content_;
};

class Engine : public QObject {
    Q_OBJECT
public:
    ~Engine() override;

    const QStringList& arguments() const { return project_.entrypointArguments; }
    // The program's end and the application's end of the one messenger.
    MessengerEnd* messenger() const { return messenger_->platformEnd(); }
    MessengerEnd* appMessenger() const { return messenger_->appEnd(); }
    EngineView* view() const { return view_; }

    std::unique_ptr<PluginRegistrar> registrarForPlugin(const QString& pluginName);

    // Runs once after the next drawn frame.
    void setNextFrameCallback(std::function<void()> callback);
    // Schedules a frame even when nothing changed.
    void forceRedraw();
    void reloadSystemFonts();
    int framesDrawn() const { return frames_; }

    // Starts the application's entry point on the event loop.
    void runEntryPoint();

private:
    friend class ViewController;
    friend class EngineView;
    explicit Engine(EngineProject project);
    bool load();
    void scheduleFrame();
    void drawFrame();
    void frameDrawn();

    EngineProject project_;
    QLibrary library_;
    AppEntryPoint entry_ = nullptr;
    Messenger* messenger_ = nullptr;
    QPointer<EngineView> view_;
    std::function<void()> nextFrame_;
    bool frameScheduled_ = false;
    int frames_ = 0;
};

// A module library in the program's data folder, loaded on first use, by its
// base name: QLibrary adds the platform's prefix and suffix (libNAME.so,
// NAME.dll).
QString moduleLibraryPath(const QString& baseName);

// Creates the engine and its view at a size in physical pixels. When the
// library cannot be loaded, engine() is null.
class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    Engine* engine() const { return engine_.get(); }
    EngineView* view() const { return engine_ ? engine_->view() : nullptr; }

private:
    std::unique_ptr<Engine> engine_;
};

// The DPI the engine reports for the screen nearest a point in logical
// desktop coordinates: 96 times the screen's device pixel ratio.
int monitorDpiNearest(const QPoint& point);

}  // namespace zm::platform
