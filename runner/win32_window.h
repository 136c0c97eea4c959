#pragma once
// The base of the program's main window: creation scaled to the DPI of the
// screen nearest its origin, the title bar that follows the system's light or
// dark setting, and the generic window messages. On Windows the title bar is
// themed through the desktop compositor; elsewhere the window manager draws
// it and only the setting is read.

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

#include "runner/backing_store_warmup.h"

namespace zm::runner {

// The window messages the program handles, as the toolkit reports them.
enum class WindowMessage { Close, Destroy, Size, Activate, DpiChanged, ColorSchemeChanged, FontChange };

// Origin and size in logical pixels scaled by dpi / 96, each product
// truncated toward zero.
QRect scaledWindowRect(QPoint origin, QSize size, int dpi);

// The system's app-theme setting: true for dark, false for light, nothing
// when it cannot be read.
std::optional<bool> systemPrefersDark();

class Win32Window;

// The native top-level window that a Win32Window owns.
class NativeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NativeWindow(Win32Window* owner);
    void detach() { owner_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    Win32Window* owner_;
};

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window hidden; false when it or its content could not be made.
    bool OpenWindow(const QString& title, QPoint origin, QSize size);
    bool ShowMaximized();
    void DestroyNativeWindow();
    void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }
    void AttachContent(QWidget* content);
    QRect ClientArea() const;
    NativeWindow* NativeHandle() const { return window_; }
    QWidget* ChildContent() const { return childContent_; }

    static int liveWindowCount() { return liveCount_; }
    static bool classRegistered() { return classRegistered_; }

    // Consumed messages return true; a consumed Close keeps the window open.
    virtual bool HandleMessage(WindowMessage message);

protected:
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

private:
    friend class NativeWindow;
    void windowDestroyed();

    bool quitOnDestroy_ = false;
    BackingStoreWarmup warmup_;
    QPointer<NativeWindow> window_;
    QPointer<QWidget> childContent_;
    static int liveCount_;
    static bool classRegistered_;
};

}  // namespace zm::runner
