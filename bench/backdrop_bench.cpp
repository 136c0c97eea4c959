// The animated backdrop with the home screen over it at 1920 × 1080: the
// picture alone, one whole frame of the home screen, and one timer frame as
// the window repaints it (only where the drawings or glows moved).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/frame/home_menu.h"
#include "app/theme/shipped_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/backdrop_painter.h"
#include "app/ui/zm_backdrop.h"

using namespace zm;

namespace {

const QSize kSize(1920, 1080);

// Steps through the cycle by one frame of 33 ms per iteration.
double nextT(double& t) {
    t += double(ZmBackdrop::kFrameMs) / BackdropPainter::kCycleMs;
    if (t >= 1) t -= 1;
    return t;
}

void BM_BackdropPicture(benchmark::State& state) {
    const bool dark = state.range(0) != 0;
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    BackdropPainter painter;
    double t = 0;
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(p, kSize, nextT(t), dark ? ZmPalette::dark() : ZmPalette::light());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BackdropPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HomeWholeFrame(benchmark::State& state) {
    ZmTheme::instance().apply(state.range(0) != 0, false);
    HomeMenu home;
    home.resize(kSize);
    home.show();
    QCoreApplication::processEvents();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        home.backdrop()->setT(nextT(t));
        home.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_HomeWholeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HomeTimerFrame(benchmark::State& state) {
    ZmTheme::instance().apply(false, false);
    HomeMenu home;
    home.resize(kSize);
    home.show();
    QCoreApplication::processEvents();
    // The entrances have ended (reduced motion); now let the picture move.
    ZmMotion::setReducedOverride(false);
    home.hide();
    home.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        home.backdrop()->tick();
        // Paint what the frame marked dirty, through the window's backing store
        // (timers are not run here, so only these frames paint).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    ZmMotion::setReducedOverride(std::nullopt);
}
BENCHMARK(BM_HomeTimerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZM_REDUCED_MOTION", "1");  // entrances at their end; ticks are driven here
    QApplication app(argc, argv);
    ZmTheme::init();
    registerScreenFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
