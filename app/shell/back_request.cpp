/*
 * Routes a back request through whoever may take it first, and pops the navigator's top screen
 * only when nobody does.
 */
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

BackRequests& BackRequests::instance() {
    static BackRequests requests;
    return requests;
}

int BackRequests::add(Observer observer) {
    // Ids count up from 1 and are not reused, so removing an old id again cannot hit a newer
    // observer.
    const int id = next_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void BackRequests::remove(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

bool BackRequests::request() {
    // The loop runs over a copy, since an observer may add or remove entries while it is being
    // called.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        if (observer()) return true;
    Navigator* nav = zmNavigatorKey().currentState();
    return nav && goBack(nav->current());
}

}  // namespace zm
