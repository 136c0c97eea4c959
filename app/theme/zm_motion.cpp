/*
 * Turns animation positions into opacity, slide and scale, and durations into zero when motion is
 * reduced. The frame functions depend on their arguments alone: the caller passes in the reduced
 * flag, while ZmMotion::d asks reduced() itself. The one piece of shared state is the override, an
 * atomic, so it can be set and read from different threads.
 */
#include "app/theme/zm_motion.h"

#include <QEasingCurve>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zm {

namespace {
// -1: follow the environment; 0/1: forced.
std::atomic<int> g_reducedOverride{-1};

bool desktopAsksForReducedMotion() {
#ifdef Q_OS_WIN
    BOOL animate = TRUE;
    // When the call fails, the answer falls through to false and animations stay on.
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0)) return !animate;
#endif
    return false;
}
}  // namespace

bool ZmMotion::reduced() {
    const int forced = g_reducedOverride.load();
    // A forced 0 counts as an answer too: it turns motion on even if the environment or the
    // desktop asks for less.
    if (forced >= 0) return forced == 1;
    if (qEnvironmentVariable("ZM_REDUCED_MOTION") == QLatin1String("1")) return true;
    return desktopAsksForReducedMotion();
}

int ZmMotion::d(int ms) {
    return reduced() ? 0 : ms;
}

std::chrono::milliseconds ZmMotion::d(std::chrono::milliseconds ms) {
    return reduced() ? std::chrono::milliseconds(0) : ms;
}

void ZmMotion::setReducedOverride(std::optional<bool> reduced) {
    g_reducedOverride.store(reduced ? (*reduced ? 1 : 0) : -1);
}

namespace curves {
namespace {
double clamp01(double t) {
    return std::clamp(t, 0.0, 1.0);
}
}  // namespace
double easeOutCubic(double t) {
    const double u = 1 - clamp01(t);
    return 1 - u * u * u;
}
double easeInCubic(double t) {
    t = clamp01(t);
    return t * t * t;
}
double easeOut(double t) {
    return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(clamp01(t));
}
double easeIn(double t) {
    return QEasingCurve(QEasingCurve::InQuad).valueForProgress(clamp01(t));
}
double easeInOut(double t) {
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(clamp01(t));
}
double easeOutBack(double t) {
    // Overshoots about 10 % before settling at 1.
    constexpr double s = 1.70158;
    // u runs from -1 to 0. At t = 0 the sum is 1 - 2.70158 + 1.70158 = 0, near t = 0.58 it peaks
    // at about 1.10, and at t = 1 it is 1.
    const double u = clamp01(t) - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}
}  // namespace curves

double EntranceTimeline::value(double c, bool forward) const {
    const double b = begin();
    if (c <= b) return 0;
    if (c >= 1) return 1;
    // Rescales what is left after the delay to 0..1. With a delay of 55 ms, b is 55/315 = 0.175; c
    // = 0.5 gives u = 0.39 and a forward value of about 0.78.
    const double u = (c - b) / (1 - b);
    return forward ? curves::easeOutCubic(u) : curves::easeInCubic(u);
}

std::optional<int> staggerDelayMs(int index, int limit) {
    if (index >= limit) return std::nullopt;
    // Index 3 with a limit of 8 waits 165 ms; a negative index waits as long as index 0.
    return kStaggerStepMs * std::max(index, 0);
}

DialogFrame dialogFrame(double a, bool closing, bool reduced) {
    a = std::clamp(a, 0.0, 1.0);
    // Reduced motion still fades with a, but neither slides nor scales.
    if (reduced) return {a, 0, 1};
    DialogFrame f;
    // Both branches give opacity 1, slide 0 and scale 1 at a = 1, so a dialog that starts closing
    // when fully open does not jump.
    if (closing) {
        f.opacity = curves::easeIn(a);
        const double glide = curves::easeInCubic(a);
        f.slide = 0.08 * (1 - glide);
        f.scale = 0.9 + 0.1 * glide;
    } else {
        // Fully opaque from a = 0.45 on, while the scale is still growing; at its peak the
        // overshoot takes the scale to about 1.018.
        f.opacity = a >= 0.45 ? 1.0 : curves::easeOut(a / 0.45);
        const double glide = curves::easeOutCubic(a);
        f.slide = 0.08 * (1 - glide);
        f.scale = 0.82 + 0.18 * curves::easeOutBack(a);
    }
    return f;
}

int dialogTransitionMs(DialogTransition t, bool closing) {
    switch (t) {
        case DialogTransition::Pop:
            return closing ? kDialogCloseMs : kDialogOpenMs;
        case DialogTransition::Fade:
            return kFadeDialogMs;
        case DialogTransition::Sheet:
            return closing ? kSheetCloseMs : kSheetOpenMs;
    }
    return kFadeDialogMs;
}

DialogFrame dialogFrame(DialogTransition t, double a, bool closing, bool reduced) {
    if (t == DialogTransition::Pop) return dialogFrame(a, closing, reduced);
    if (reduced) return {};
    a = std::clamp(a, 0.0, 1.0);
    // Fade and sheet follow one curve both ways; only the pop looks at closing.
    DialogFrame f;
    if (t == DialogTransition::Fade)
        f.opacity = curves::easeOut(a);
    else
        f.slide = 1 - curves::easeOutCubic(a);  // by the sheet's whole height
    return f;
}

PageFrame pageFrame(double a, bool forward, bool reduced) {
    if (reduced) return {1, 0};
    // The curves clamp a to 0..1. Forward at a = 0.5, c is 0.875 and the slide 0.035 * 0.125,
    // about 0.4 % of the width.
    const double c = forward ? curves::easeOutCubic(a) : curves::easeInCubic(a);
    return {c, 0.035 * (1 - c)};
}

}  // namespace zm
