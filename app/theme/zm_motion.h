#pragma once
// Motion rules shared by every animated element: reduced motion, the
// entrance timeline, the stagger of list items and the curves of the page
// and dialog transitions. Nothing here touches a widget, so the timings can
// be checked without a window.

#include <chrono>
#include <optional>

namespace zm {

class ZmMotion {
public:
    // True when the user asked for reduced motion: the environment switch
    // ZM_REDUCED_MOTION=1, or the desktop's own animation setting where it
    // can be read (Windows).
    static bool reduced();
    // The duration, or zero under reduced motion. Every animation of a view
    // element goes through here.
    static int d(int ms);
    static std::chrono::milliseconds d(std::chrono::milliseconds ms);
    // Forces the answer of reduced() (tests, accessibility settings); nullopt
    // goes back to the environment.
    static void setReducedOverride(std::optional<bool> reduced);
};

// Standard curves, evaluated on [0, 1].
namespace curves {
double easeOutCubic(double t);
double easeInCubic(double t);
double easeOut(double t);
double easeIn(double t);
double easeInOut(double t);
double easeOutBack(double t);
}  // namespace curves

// The timeline of an entrance: a controller running delay + 260 ms whose
// curved value stays 0 until the delay has passed, then eases in over the
// remaining 260 ms (ease-out-cubic forward, ease-in-cubic backward).
struct EntranceTimeline {
    static constexpr int kMotionMs = 260;
    int delayMs = 0;

    int totalMs() const { return delayMs + kMotionMs; }
    // Fraction of the controller's run at which the motion begins.
    double begin() const { return double(delayMs) / double(totalMs()); }
    // Curved value for a controller position c in [0, 1].
    double value(double c, bool forward) const;
};

// Cascading entrance of list items, 55 ms apart; nullopt means the item at
// that index is shown at once without an entrance.
inline constexpr int kStaggerStepMs = 55;
std::optional<int> staggerDelayMs(int index, int limit);

// What the dialog transition shows for a route animation value a.
struct DialogFrame {
    double opacity = 1;
    double slide = 0;  // downward, as a fraction of the content's height
    double scale = 1;
};
inline constexpr int kDialogOpenMs = 340;
inline constexpr int kDialogCloseMs = 160;
DialogFrame dialogFrame(double a, bool closing, bool reduced);

// How a dialog enters and leaves. The test generator's dialogs pop up
// (dialogFrame above); every other dialog fades in and out as a standard
// dialog does, and sheets rise from the bottom edge of the window and sink
// back. Under reduced motion a fading dialog or a sheet stands at once in
// its place.
enum class DialogTransition { Pop, Fade, Sheet };
inline constexpr int kFadeDialogMs = 150;
inline constexpr int kSheetOpenMs = 250;
inline constexpr int kSheetCloseMs = 200;
// The run of the opening or of the closing, before reduced motion applies.
int dialogTransitionMs(DialogTransition t, bool closing);
// What the transition shows for a route animation value a (0 closed .. 1 open).
DialogFrame dialogFrame(DialogTransition t, double a, bool closing, bool reduced);

// What the page transition shows for a route animation value a.
struct PageFrame {
    double opacity = 1;
    double slide = 0;  // to the right, as a fraction of the page's width
};
PageFrame pageFrame(double a, bool forward, bool reduced);

}  // namespace zm
