// Layout plus painting of structural formulas: one large drawing, and a screen
// of structure cards as the base and selection lists show them.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "app/structure/structure_layout.h"
#include "app/structure/structure_painter.h"
#include "bench/bench_structures.h"

using namespace zm;
using zm::bench::ringsWithSubstituents;

namespace {

// Builds a zigzag chain of 3 to 9 carbons with a group at its end. Atom ids run from 1 without
// gaps, because the bonds name their ends by id: variant 0 gives carbons 1 to 3 and COOH as atom
// 4.
Structure smallMolecule(int variant) {
    const int n = 3 + variant % 7;
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < n; ++i) atoms << Atom{i + 1, "C", i * 0.866, i % 2 ? -0.5 : 0.0};
    // At most every fourth bond is double: variant 1 has four carbons, and only its bond 3-4 (i =
    // 3) is.
    for (int i = 1; i < n; ++i) bonds << Bond{i, i + 1, (i + variant) % 4 == 0 ? 2 : 1};
    atoms << Atom{n + 1, variant % 2 ? "OH" : "COOH", n * 0.866, n % 2 ? -0.5 : 0.0};
    bonds << Bond{n, n + 1, 1};
    return Structure(atoms, bonds, DrawStyle(variant % 3), variant % 4 == 0);
}

void BM_LayoutAndPaintLarge(benchmark::State& state) {
    const Structure s = ringsWithSubstituents(5, DrawStyle(state.range(0)));
    const double unit = 30;
    const QSizeF size = structureSize(s, unit);
    // The cast drops the fraction, so one pixel is added to keep the edge: a width of 640.5 gives
    // 641.
    QImage image(int(size.width()) + 1, int(size.height()) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    const auto shared = std::make_shared<const Structure>(s);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Built anew on each pass, so the painter's construction is timed along with its painting.
        StructurePainter(shared, unit, Qt::black).paint(p, size);
    }
    state.counters["atoms"] = double(s.atoms().size());
}
BENCHMARK(BM_LayoutAndPaintLarge)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ScreenOfThirtyCards(benchmark::State& state) {
    QList<StructurePtr> cards;
    for (int i = 0; i < 30; ++i) cards << std::make_shared<const Structure>(smallMolecule(i));
    QImage screen(1280, 800, QImage::Format_ARGB32_Premultiplied);
    const QSizeF box(230, 120);
    for (auto _ : state) {
        screen.fill(Qt::white);
        QPainter p(&screen);
        for (int i = 0; i < cards.size(); ++i) {
            // Each card sizes its drawing to its box, then paints it.
            const double unit = fitUnit(*cards[i], box, 28, 10);
            p.save();
            // Five columns, six rows: card 29 starts at (1010, 655) and its box ends at (1240,
            // 775), inside the image. Without the save and restore the shifts would add up.
            p.translate((i % 5) * 250 + 10, (i / 5) * 130 + 5);
            StructurePainter(cards[i], unit, Qt::black).paint(p, box);
            p.restore();
        }
    }
}
BENCHMARK(BM_ScreenOfThirtyCards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
