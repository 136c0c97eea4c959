#include "app/platform_screens/platform_panes.h"

#include <algorithm>

namespace zm {

namespace {

// clamp that holds when the room is smaller than the least width: the value
// then stays at the room's upper end.
double clampWithin(double value, double lo, double hi) {
    return std::clamp(value, std::min(lo, hi), hi);
}

}  // namespace

PlatformPanes::Widths PlatformPanes::widths(double bodyWidth) const {
    const double a = std::max(0.0, bodyWidth - 2 * kHandle);
    Widths w;
    w.teachers = clampWithin(teacherFrac * a, kSideMin, a);
    w.files = clampWithin(filesFrac * a, kSideMin, a);
    w.reactions = a - w.teachers - w.files;
    if (w.reactions < kReactionsMin) {
        w.reactions = std::min(kReactionsMin, a);
        const double room = a - w.reactions;
        const double e = (w.teachers + w.files - room) / 2;
        w.teachers -= e;
        w.files -= e;
        // Fractions dragged on a far wider window can ask more of one pane
        // than it has: it stays at 0 and the other gives the rest.
        if (w.teachers < 0) {
            w.files = room;
            w.teachers = 0;
        } else if (w.files < 0) {
            w.teachers = room;
            w.files = 0;
        }
    }
    return w;
}

void PlatformPanes::dragTeachers(double bodyWidth, double d) {
    const double a = bodyWidth - 2 * kHandle;
    if (a <= 0) return;
    const Widths w = widths(bodyWidth);
    const double both = w.teachers + w.files;
    const double t = clampWithin(w.teachers + d, kSideMin, both - kSideMin);
    teacherFrac = t / a;
    filesFrac = (both - t) / a;
}

void PlatformPanes::dragFiles(double bodyWidth, double d) {
    const double a = bodyWidth - 2 * kHandle;
    if (a <= 0) return;
    const Widths w = widths(bodyWidth);
    filesFrac = clampWithin(w.files + d, kSideMin, w.files + w.reactions - kReactionsMin) / a;
}

}  // namespace zm
