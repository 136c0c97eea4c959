/*
 * Hosts the engine's view in a native window and ties their lifetimes together. OnWindowCreated()
 * builds the view controller, registers the plug-ins, opens the window channel, attaches the view
 * and asks for a frame; the window is shown maximized when that frame comes. Closing takes two
 * passes: the first close is held back and announced over the channel, and a confirmClose call
 * coming back lets the second one through.
 */
#include "runner/engine_window.h"

#include <QTimer>
#include <QWindow>
#include <utility>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::runner {

namespace {

// Runs a callback after the first exposure of a shown window. Qt paints and
// flushes the widgets while it handles the exposure, so the callback, queued
// behind it, runs once the frame is on the screen.
class FirstExposure : public QObject {
public:
    // Being the window's child, the filter is deleted with it if no exposure ever comes.
    FirstExposure(QWindow* window, std::function<void()> callback)
        : QObject(window), window_(window), callback_(std::move(callback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed() &&
            callback_) {
            // Emptying callback_ at once keeps a second exposure, arriving before the timer fires,
            // from queuing the callback again.
            QTimer::singleShot(0, this, [this, callback = std::exchange(callback_, nullptr)] {
                deleteLater();
                callback();
            });
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> callback_;
};

}  // namespace

void RegisterPluginSet(platform::Engine* engine) {
    using namespace platform;
    struct Entry {
        const char* name;
        void (*registerWith)(PluginRegistrar*);
    };
    const Entry plugins[] = {
        {kFileSelectorPluginName, &FileSelectorRegisterWithRegistrar},
        {kSharePluginName, &ShareRegisterWithRegistrar},
        {kUrlLauncherPluginName, &UrlLauncherRegisterWithRegistrar},
        {kVideoPlayerPluginName, &VideoPlayerRegisterWithRegistrar},
    };
    for (const Entry& p : plugins) {
        auto registrar = engine->registrarForPlugin(QString::fromLatin1(p.name));
        p.registerWith(registrar.get());
    }
}

EngineWindow::EngineWindow(platform::EngineProject project) : project_(std::move(project)) {}

EngineWindow::~EngineWindow() {
    // The channel goes first, since it was made on the messenger of the view controller's engine.
    // After OnWindowDestroyed() both are already empty and the resets do nothing.
    windowChannel_.reset();
    viewController_.reset();
}

bool EngineWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated()) return false;
    const QRect area = ClientArea();
    const qreal ratio = NativeHandle() ? NativeHandle()->devicePixelRatioF() : 1.0;
    // The view is sized in device pixels: a client area of 1280 by 720 at a ratio of 1.5 gives
    // 1920 by 1080.
    viewController_ = std::make_unique<platform::ViewController>(
        int(area.width() * ratio), int(area.height() * ratio), project_);
    platform::Engine* eng = viewController_->engine();
    if (!eng || !viewController_->view()) return false;

    RegisterPluginSet(eng);

    windowChannel_ = std::make_unique<platform::MethodChannel>(eng->messenger(), kWindowChannel);
    windowChannel_->setMethodCallHandler(
        [this](const platform::MethodCall& call, std::unique_ptr<platform::MethodResult> result) {
            if (call.method == QLatin1String("confirmClose")) {
                closeConfirmed_ = true;
                if (NativeWindow* w = NativeHandle()) {
                    QPointer<NativeWindow> guard(w);
                    // Closing waits for the event loop, so the reply below is given first; the
                    // guard covers a window deleted in the meantime.
                    QTimer::singleShot(0, w, [guard] {
                        if (guard) guard->close();
                    });
                }
                result->success();
            } else {
                result->notImplemented();
            }
        });

    AttachContent(viewController_->view());
    // The callback is set before forceRedraw(), so that the frame requested there finds it in
    // place.
    eng->setNextFrameCallback([this] {
        ShowMaximized();
        // The exposure comes from the window system later, on the event loop.
        if (QWindow* w = NativeHandle() ? NativeHandle()->windowHandle() : nullptr;
            w && shownFrame_)
            w->installEventFilter(new FirstExposure(w, std::exchange(shownFrame_, nullptr)));
    });
    eng->forceRedraw();
    return true;
}

void EngineWindow::OnWindowDestroyed() {
    windowChannel_.reset();
    viewController_.reset();
}

bool EngineWindow::HandleMessage(WindowMessage message) {
    // Without a channel there is no one to ask for confirmation, so the close goes on to the base
    // class.
    if (message == WindowMessage::Close && !closeConfirmed_ && windowChannel_) {
        windowChannel_->invokeMethod(QStringLiteral("closeRequested"));
        return true;
    }
    if (message == WindowMessage::FontChange && engine()) engine()->reloadSystemFonts();
    return Win32Window::HandleMessage(message);
}

}  // namespace zm::runner
