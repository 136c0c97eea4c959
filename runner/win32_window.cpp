/*
 * Translates toolkit events of the native window into WindowMessage values and gives the generic
 * ones their default handling. The two objects point at each other: the owner through a QPointer,
 * the native window through a raw pointer that must be cleared with detach() before either side is
 * given up. A close travels in two steps, first as a Close that a subclass may consume, then, if
 * nobody did, as a Destroy in a later turn of the event loop. Subclasses hook in through
 * HandleMessage and the two OnWindow functions.
 */
#include "runner/win32_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

#include "platform/engine.h"

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

namespace zm::runner {

int Win32Window::liveCount_ = 0;
bool Win32Window::classRegistered_ = false;

// At 120 dpi the scale is 1.25, so an origin of 10 becomes 12 (from 12.5) and 1280 x 720 becomes
// 1600 x 900.
QRect scaledWindowRect(QPoint origin, QSize size, int dpi) {
    const double scale = dpi / 96.0;
    auto t = [scale](int v) { return int(std::trunc(v * scale)); };
    return QRect(t(origin.x()), t(origin.y()), t(size.width()), t(size.height()));
}

std::optional<bool> systemPrefersDark() {
#ifdef Q_OS_WIN
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    // The type filter makes a value that is not a DWORD fail like a missing one, so both give no
    // answer instead of a wrong one.
    LONG rc = RegGetValueW(HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                           L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &bytes);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    // The value says whether light is used, hence zero means dark.
    return value == 0;
#else
    // Desktops that follow the freedesktop colour-scheme setting expose it
    // through GTK's theme name; nothing else is readable without a session bus.
    const QString gtk = QProcessEnvironment::systemEnvironment().value(QStringLiteral("GTK_THEME"));
    if (gtk.isEmpty()) return std::nullopt;
    // "Adwaita:dark" gives true and "Adwaita" gives false; an unset variable has already returned
    // nothing above.
    return gtk.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
#endif
}

namespace {

void applyTitleBarTheme(QWidget* window) {
    std::optional<bool> dark = systemPrefersDark();
    // Without a readable setting the title bar stays as it is, rather than being forced to light.
    if (!dark || !window) return;
#ifdef Q_OS_WIN
    BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), 20, &value, sizeof(value));
#endif
}

}  // namespace

NativeWindow::NativeWindow(Win32Window* owner) : QWidget(nullptr), owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void NativeWindow::closeEvent(QCloseEvent* event) {
    if (owner_ && owner_->HandleMessage(WindowMessage::Close)) {
        event->ignore();
        return;
    }
    event->accept();
    // Default processing of a close destroys the window.
    Win32Window* owner = owner_;
    // Put off to a later turn so that the window is not torn down inside its own closeEvent. By
    // then it may be deleted or detached; the owner is called only if the window still exists and
    // still points at it.
    QTimer::singleShot(0, qApp, [owner, self = QPointer<NativeWindow>(this)] {
        if (self && self->owner_ == owner && owner) owner->windowDestroyed();
    });
}

void NativeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (owner_) owner_->HandleMessage(WindowMessage::Size);
}

bool NativeWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
            if (owner_) owner_->HandleMessage(WindowMessage::Activate);
            break;
        case QEvent::ScreenChangeInternal:
            if (owner_) owner_->HandleMessage(WindowMessage::DpiChanged);
            break;
        case QEvent::ThemeChange:
        case QEvent::PaletteChange:
            if (owner_) owner_->HandleMessage(WindowMessage::ColorSchemeChanged);
            break;
        case QEvent::ApplicationFontChange:
            if (owner_) owner_->HandleMessage(WindowMessage::FontChange);
            break;
        default:
            break;
    }
    // The answers of HandleMessage are ignored above: these messages are notices, and the widget
    // needs its own processing either way.
    return QWidget::event(event);
}

Win32Window::Win32Window() { ++liveCount_; }

Win32Window::~Win32Window() {
    --liveCount_;
    // The base's OnWindowDestroyed runs here: derived parts are gone already.
    if (window_) {
        // Detached first, so that events sent during the deletion do not reach an owner that is
        // half destroyed. Deleted directly because the event loop may have ended, and deleteLater
        // would then not run.
        window_->detach();
        delete window_.data();
    }
    if (liveCount_ == 0) classRegistered_ = false;
}

bool Win32Window::OpenWindow(const QString& title, QPoint origin, QSize size) {
    DestroyNativeWindow();
    if (!classRegistered_) classRegistered_ = true;

    const int dpi = platform::monitorDpiNearest(origin);
    const QRect physical = scaledWindowRect(origin, size, dpi);
    // The geometry is computed in physical pixels but the toolkit takes logical ones. At 144 dpi
    // and a ratio of 1.5, a width of 1280 becomes 1920 and is divided back to 1280; with a ratio
    // of 1 it stays 1920.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;

    window_ = new NativeWindow(this);
    window_->setWindowTitle(title);
    window_->setGeometry(QRect(qRound(physical.x() / ratio), qRound(physical.y() / ratio),
                               qRound(physical.width() / ratio), qRound(physical.height() / ratio)));
    if (!window_) return false;
    applyTitleBarTheme(window_);
    // Made hidden, the window is shown maximized once the first frame is
    // drawn; its store is readied meanwhile.
    warmup_.start(window_);
    return OnWindowCreated();
}

bool Win32Window::ShowMaximized() {
    if (!window_) return false;
    window_->showMaximized();
    window_->activateWindow();
    return true;
}

void Win32Window::DestroyNativeWindow() {
    // Runs even when no window exists, since OpenWindow starts with this function; overrides must
    // cope with having nothing to release.
    OnWindowDestroyed();
    if (window_) {
        window_->detach();
        window_->hide();
        // Deferred because the caller may be inside one of this window's events. Unlike the
        // Destroy message, this path does not look at quitOnDestroy_, so reopening does not end
        // the program.
        window_->deleteLater();
        window_ = nullptr;
    }
    if (liveCount_ == 0) classRegistered_ = false;
}

void Win32Window::AttachContent(QWidget* content) {
    childContent_ = content;
    if (!window_ || !content) return;
    content->setParent(window_);
    window_->setMinimumSize(content->minimumSize());
    content->setGeometry(window_->rect());
    // Changing the parent hides a widget, so it has to be shown again.
    content->show();
    content->setFocus();
}

QRect Win32Window::ClientArea() const { return window_ ? window_->rect() : QRect(); }

void Win32Window::windowDestroyed() { HandleMessage(WindowMessage::Destroy); }

bool Win32Window::HandleMessage(WindowMessage message) {
    switch (message) {
        case WindowMessage::Destroy: {
            NativeWindow* w = window_;
            // Cleared before the hook, so that NativeHandle() already returns null while
            // subclasses release their parts.
            window_ = nullptr;
            OnWindowDestroyed();
            if (w) {
                w->detach();
                w->deleteLater();
            }
            if (liveCount_ == 0) classRegistered_ = false;
            if (quitOnDestroy_) QCoreApplication::exit(0);
            return true;
        }
        case WindowMessage::Size:
            if (childContent_ && window_) childContent_->setGeometry(window_->rect());
            return true;
        case WindowMessage::Activate:
            if (childContent_) childContent_->setFocus();
            return true;
        case WindowMessage::ColorSchemeChanged:
            applyTitleBarTheme(window_);
            return true;
        case WindowMessage::DpiChanged:
            // Qt moves and scales the window to the new screen itself.
            return true;
        case WindowMessage::Close:
        case WindowMessage::FontChange:
            // Not consumed: an unanswered Close lets the window go.
            return false;
    }
    return false;
}

}  // namespace zm::runner
