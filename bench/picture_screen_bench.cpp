// Reactions as pictures: opening the picture screen of a 500-reaction set at
// 1280×720 (budget 200 ms), and one PNG of a reaction that fills the whole
// picture width (1400 px, 4332 px in the file) beside encoding the same image
// with QImage::save in the same iteration (goal: at most 1.5×).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/base/picture_screen.h"
#include "app/chain/sample_chains.h"
#include "app/picture/reaction_picture.h"
#include "app/widgets/virtual_grid.h"
#include "bench/widget_bench_main.h"
#include "tests/app/base/sample_base.h"

namespace {

// A set as a teacher keeps it: plain reactions, some with drawn structures,
// and a chain every 25 reactions.
zm::SavedSet largeSet(int reactions) {
    zm::SavedSet set{QStringLiteral("Katta to'plam"),
                     zm::test::sampleBase(1, reactions).first().items};
    const QList<zm::samples::NamedChain> chains = zm::samples::galleryChains();
    for (int i = 0, k = 0; i < set.items.size(); i += 25, ++k)
        set.items[i] = zm::Reaction::fromChain(chains[k % chains.size()].chain);
    return set;
}

void BM_OpenPictureScreen(benchmark::State& state) {
    const zm::SavedSet set = largeSet(int(state.range(0)));
    QElapsedTimer t;
    double worst = 0;
    for (auto _ : state) {
        t.start();
        auto screen = std::make_unique<zm::PictureScreen>(set);
        screen->resize(1280, 720);
        screen->show();
        QApplication::processEvents();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1e3);
        state.counters["cards_built"] = double(screen->grid()->builtIndices().size());
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 200;
}
BENCHMARK(BM_OpenPictureScreen)
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Two long sides with conditions: the equation wraps at the picture's width.
zm::ReactionPtr fullWidthReaction() {
    zm::Reaction r;
    for (const char* t : {"2KMnO₄", "16HCl", "5Na₂SO₃", "3H₂SO₄", "Fe₂(SO₄)₃", "Ca₃(PO₄)₂"})
        r.left.append(zm::makeSubstance({.t = QString::fromUtf8(t)}));
    for (const char* t : {"2MnCl₂", "2KCl", "5Cl₂", "8H₂O", "5Na₂SO₄", "2FeSO₄", "3CaSiO₃"})
        r.right.append(zm::makeSubstance({.t = QString::fromUtf8(t)}));
    r.c = QStringLiteral("H₂SO₄ (kons.)");
    r.tp = QStringLiteral("450");
    r.n = 3;
    return zm::makeReaction(std::move(r));
}

// The picture as reactionToPng draws it, without encoding it.
QImage drawn(const zm::ReactionPtr& reaction, int seed) {
    const zm::ReactionPicturePtr body = zm::pictureBody(reaction, seed);
    const QSize logical(int(std::ceil(body->size().width() - 1e-6)) + 44,
                        int(std::ceil(body->size().height() - 1e-6)) + 44);
    QImage image(logical * 3, QImage::Format_RGB32);
    image.setDevicePixelRatio(3);
    image.fill(Qt::white);
    QPainter painter(&image);
    body->paint(painter, QPointF(22, 22));
    return image;
}

void BM_ReactionToPngBesideQImageSave(benchmark::State& state) {
    const zm::ReactionPtr reaction = fullWidthReaction();
    const QImage image = drawn(reaction, 1000);
    QElapsedTimer t;
    double pngNs = 0, saveNs = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        t.start();
        const QByteArray png = zm::reactionToPng(reaction, 1000);
        pngNs += double(t.nsecsElapsed());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
        t.start();
        QByteArray saved;
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        saveNs += double(t.nsecsElapsed());
        benchmark::DoNotOptimize(saved.data());
    }
    const double n = double(state.iterations());
    state.counters["png_ms"] = pngNs / n / 1e6;
    state.counters["save_ms"] = saveNs / n / 1e6;
    state.counters["ratio"] = pngNs / saveNs;
    state.counters["width_px"] = image.width();
    state.counters["height_px"] = image.height();
    state.counters["png_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_ReactionToPngBesideQImageSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
