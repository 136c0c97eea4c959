#include "app/shell/back_request.h"

#include <QWidget>

#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"

namespace zm {

bool goBack(QWidget* screen) {
    if (!screen) return false;
    if (auto* taker = dynamic_cast<BackGuard*>(screen); taker && taker->takeBack()) return true;
    Navigator* nav = Navigator::of(screen);
    if (!nav || nav->current() != screen || !nav->canPop()) return false;
    nav->pop();
    return true;
}

}  // namespace zm
