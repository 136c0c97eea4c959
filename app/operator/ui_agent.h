#pragma once
// The assistant's eyes and hands on the application's own widgets. The
// snapshot walks what lies under the frame's navigator (its pages, then the
// overlay layers with dialogs and sheets) and lists the controls a teacher
// could operate at this moment: only what a pointer could hit now counts,
// so controls behind a dialog, scrolled away or on a covered page are
// left out. The actions then work those controls as a teacher would: real
// pointer input through the window, typed text through the input method,
// Enter, scrolling, back and home. Anything outside the walked tree (the
// assistant's own layer, the exit question, other windows) is out of reach.

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "app/operator/ui_snapshot.h"

namespace zm {

class NavigatorKey;

class UiAgent {
public:
    explicit UiAgent(NavigatorKey& navigatorKey);

    // The picture of the screen now; empty without a navigator.
    UiSnapshot snapshot() const;

    // Presses the item (700 ms for a long press, else 70 ms); false when it
    // is gone, disabled or cannot be hit.
    QCoro::Task<bool> tap(const UiItem& item, bool longPress = false);
    // Replaces a field's text as typed input; false for anything else.
    bool type(const UiItem& item, const QString& text);
    // Presses Enter in a field.
    bool submit(const UiItem& item);
    // Scrolls the largest visible vertical list by most of its height.
    QCoro::Task<bool> scroll(bool down);
    // Closes the top dialog when it may be dismissed, else goes back as the
    // app bar's back button does.
    QCoro::Task<bool> back();
    // Dismisses the dialogs and returns to the home screen.
    QCoro::Task<bool> home();

    // The root of the walk: the box of the navigator and the overlay host.
    QWidget* root() const;

    // The waits of the pointer and of scrolling; tests record them instead.
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    static void setWaitForTesting(Wait wait);

    // Geometry and the point test.
    static std::optional<QRect> rectOf(const QWidget* w);
    static bool hits(const QWidget* w, QPoint windowPoint);
    static std::optional<QPoint> tapPoint(const QWidget* w, const QList<QRectF>& avoid = {});

private:
    // The element still lies in the walked tree and is shown.
    bool reachable(const QObject* element) const;
    NavigatorKey& key_;
};

}  // namespace zm
