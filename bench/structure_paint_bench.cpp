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

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

// A row of `rings` fused benzene-like six-rings with a labelled substituent
// on every free ring carbon: 60 atoms for five rings.
Structure ringsWithSubstituents(int rings, DrawStyle style) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    auto findOrAdd = [&](double x, double y) {
        for (const Atom& a : atoms)
            if (std::abs(a.x - x) < 0.05 && std::abs(a.y - y) < 0.05) return a.id;
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, "C", x, y};
        return id;
    };
    auto joined = [&](qint64 a, qint64 b) {
        for (const Bond& bd : bonds)
            if (bd.joins(a, b)) return true;
        return false;
    };
    for (int r = 0; r < rings; ++r) {
        QList<qint64> ring;
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3 - kPi / 2;
            ring << findOrAdd(r * std::sqrt(3.0) + std::cos(a), std::sin(a));
        }
        for (int i = 0; i < 6; ++i)
            if (!joined(ring[i], ring[(i + 1) % 6]))
                bonds << Bond{ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1};
    }
    const QString labels[] = {"OH", "NH₂", "COOH", "Cl", "CH₃", "NO₂", "O", "Br"};
    const qsizetype ringAtoms = atoms.size();
    int next = 0;
    for (qsizetype i = 0; i < ringAtoms && atoms.size() < 60; ++i) {
        const Atom at = atoms[i];
        int degree = 0;
        for (const Bond& bd : bonds) degree += bd.touches(at.id);
        if (degree != 2) continue;
        const double cx = std::round(at.x / std::sqrt(3.0)) * std::sqrt(3.0);
        const double dx = at.x - cx, dy = at.y;
        const double len = std::hypot(dx, dy);
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, labels[next++ % 8], at.x + dx / len, at.y + dy / len};
        bonds << Bond{at.id, id, 1, next % 5 == 0 ? 2 : 0};
    }
    // Fill up to 60 atoms with a chain off the last substituent.
    qint64 prev = atoms.last().id;
    while (atoms.size() < 60) {
        const Atom& last = atoms.last();
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, "C", last.x + 0.866, last.y + (id % 2 ? 0.5 : -0.5)};
        bonds << Bond{prev, id, 1};
        prev = id;
    }
    return Structure(atoms, bonds, style);
}

Structure smallMolecule(int variant) {
    const int n = 3 + variant % 7;
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < n; ++i) atoms << Atom{i + 1, "C", i * 0.866, i % 2 ? -0.5 : 0.0};
    for (int i = 1; i < n; ++i) bonds << Bond{i, i + 1, (i + variant) % 4 == 0 ? 2 : 1};
    atoms << Atom{n + 1, variant % 2 ? "OH" : "COOH", n * 0.866, n % 2 ? -0.5 : 0.0};
    bonds << Bond{n, n + 1, 1};
    return Structure(atoms, bonds, DrawStyle(variant % 3), variant % 4 == 0);
}

void BM_LayoutAndPaintLarge(benchmark::State& state) {
    const Structure s = ringsWithSubstituents(5, DrawStyle(state.range(0)));
    const double unit = 30;
    const QSizeF size = structureSize(s, unit);
    QImage image(int(size.width()) + 1, int(size.height()) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    const auto shared = std::make_shared<const Structure>(s);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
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
            p.translate((i % 5) * 250 + 10, (i / 5) * 130 + 5);
            StructurePainter(cards[i], unit, Qt::black).paint(p, box);
            p.restore();
        }
    }
}
BENCHMARK(BM_ScreenOfThirtyCards)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
