#pragma once
// The one navigator of the application frame: a stack of screens (routes).
// A pushed screen is awaited for its result, which pop() delivers. Pages
// slide and fade in over the page below; the page below does not move.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "app/utils/completer.h"

namespace zm {

class Navigator : public QWidget {
    Q_OBJECT
public:
    // The first route holds `home`; the navigator takes ownership.
    explicit Navigator(QWidget* home, QWidget* parent = nullptr);
    // The first screen of a navigator made without one. Made as the
    // navigator's child, it is not styled a second time by being moved in.
    void setHome(QWidget* home);
    ~Navigator() override;

    // The navigator a widget lies in, else the frame's navigator.
    static Navigator* of(const QWidget* widget);

    // Shows the screen above the current one; answers what pop() hands back
    // (an invalid QVariant when the route is removed otherwise).
    QCoro::Task<QVariant> push(QWidget* screen);
    // Pushes without waiting for the result.
    void pushDetached(QWidget* screen);
    // Removes the top route; the home route stays.
    void pop(const QVariant& result = {});
    void popUntilHome();
    bool canPop() const { return routes_.size() > 1; }
    int depth() const { return int(routes_.size()); }
    QWidget* current() const;
    QWidget* routeAt(int index) const;

    // The page transition: called with the page that enters (push) or leaves
    // (pop); it calls `finished` when done. The default slides and fades; an
    // empty one switches pages at once.
    using Transition =
        std::function<void(QWidget* page, bool forward, std::function<void()> finished)>;
    static void setTransition(Transition transition);

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        Completer<QVariant> done;
    };
    void layoutPages();
    QList<Route> routes_;
};

// The process-wide key of the frame's navigator. currentState() is null while
// no navigator is mounted: before the frame is shown, or while something
// shows instead of it (the login screen).
class NavigatorKey {
public:
    Navigator* currentState() const;
    void attach(Navigator* navigator) { navigator_ = navigator; }

private:
    QPointer<Navigator> navigator_;
};

NavigatorKey& zmNavigatorKey();

// True exactly when the frame's navigator is mounted and shows only the home route.
bool homeIsShowing();

}  // namespace zm
