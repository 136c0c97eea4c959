#pragma once
// Going back from a screen, as its app bar's back button does: the screen
// takes the request first when it goes up a level of its own (a BackGuard),
// otherwise the navigator pops it.

class QWidget;

namespace zm {

// True when something happened: the screen went up a level or was popped.
// A screen that is not on top of its navigator, or the home screen, stays.
bool goBack(QWidget* screen);

}  // namespace zm
