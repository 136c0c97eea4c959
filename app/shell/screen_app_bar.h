#pragma once
// The bar at the top of a pushed screen: a back button (key "back") that
// pops the navigator (unless the screen, a BackGuard, takes the request), the title and optional
// actions at the right.

#include <QString>

class QLabel;
class QWidget;

namespace zm {

// A screen that takes a back request first (to go up a level of its own);
// it answers false when the request should leave the screen.
class BackGuard {
public:
    virtual ~BackGuard() = default;
    virtual bool takeBack() = 0;
};

QWidget* makeScreenAppBar(QWidget* screen, const QString& title, QLabel** titleLabel = nullptr);

}  // namespace zm
