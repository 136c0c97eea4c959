#pragma once
// Going back from a screen, as its app bar's back button does: the screen
// takes the request first when it goes up a level of its own (a BackGuard),
// otherwise the navigator pops it. And the system's back request (the back
// key, the mouse's back button), which observers may take first.

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace zm {

// True when something happened: the screen went up a level or was popped.
// A screen that is not on top of its navigator, or the home screen, stays.
bool goBack(QWidget* screen);

// The system's back requests. The first observer answering true takes a
// request; when none does, the frame's top screen goes back (goBack).
class BackRequests {
public:
    using Observer = std::function<bool()>;
    static BackRequests& instance();
    int add(Observer observer);
    void remove(int id);
    // True when an observer took it or a screen went back.
    bool request();

private:
    std::vector<std::pair<int, Observer>> observers_;
    int next_ = 1;
};

}  // namespace zm
