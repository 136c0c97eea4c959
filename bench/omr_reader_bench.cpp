// Reading one answer sheet, from the image file's bytes to the annotated
// JPEG: a filled 120-question sheet scanned at 200 dpi (1654 × 2339 JPEG), a
// filled page of a matching sheet, and a sheet with about a hundred extra
// black squares of marker size (the corner search looks at every square).
// BM_DecodeOnly decodes the same JPEGs with QImage alone: the reference the
// reader is measured against. BM_ReadAgainstDecode/150, /200 and /300 take a
// filled 120-question sheet scanned at that resolution and time, in every
// iteration, its decode alone and then the whole read of the same bytes;
// `ratio` is the read over the decode (goal: under 3 at each).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <random>

#include "app/omr/omr_image.h"
#include "app/theme/app_fonts.h"
#include "tests/app/omr/sheet_simulation.h"

using namespace zm;
using namespace zm::test;

namespace {

constexpr double kDpi = 200;

QList<int> answersFor(int n) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pick(-1, 3);
    QList<int> out;
    for (int i = 0; i < n; ++i) out << pick(rng);
    return out;
}

const QByteArray& normalSheet() {
    static const QByteArray bytes = [] {
        const SheetGeometry g(120, 4);
        QImage sheet = printedSheet(120, kDpi);
        fillSheet(sheet, kDpi, g, QStringLiteral("0042"), QStringLiteral("1234"), answersFor(120),
                  7);
        return encoded(sheet, 90);
    }();
    return bytes;
}

const QByteArray& squaresSheet() {
    static const QByteArray bytes = [] {
        QImage sheet = printedSheet(120, kDpi);
        const double px = kDpi / 25.4;
        QPainter p(&sheet);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                p.fillRect(QRectF((31 + 15.5 * i) * px, (80 + 18 * j) * px, 8 * px, 8 * px),
                           Qt::black);
        p.end();
        return encoded(sheet, 90);
    }();
    return bytes;
}

MatchSheetSpec matchSpec() {
    return sampleMatchSpec(20, 24, 30);
}

const QByteArray& matchPage() {
    static const QByteArray bytes = [] {
        const MatchSheetSpec spec = matchSpec();
        QList<int> marks;
        for (int i = 0; i < spec.cols; ++i) marks << (i * 3) % spec.rows;
        return encoded(filledMatchPage(spec, 1, true, kDpi, QStringLiteral("0042"),
                                       QStringLiteral("1234"), marks, 5),
                       90);
    }();
    return bytes;
}

// Arg 0: the 120-question sheet; 1: the sheet with the squares.
void BM_DecodeOnly(benchmark::State& state) {
    const QByteArray& bytes = state.range(0) ? squaresSheet() : normalSheet();
    for (auto _ : state) benchmark::DoNotOptimize(QImage::fromData(bytes));
    const QImage image = QImage::fromData(bytes);
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const QByteArray& sheetAt(int dpi) {
    static QMap<int, QByteArray> made;
    if (!made.contains(dpi)) {
        const SheetGeometry g(120, 4);
        QImage sheet = printedSheet(120, dpi);
        fillSheet(sheet, dpi, g, QStringLiteral("0042"), QStringLiteral("1234"), answersFor(120),
                  7);
        made.insert(dpi, encoded(sheet, 90));
    }
    return made[dpi];
}

void BM_ReadAgainstDecode(benchmark::State& state) {
    const QByteArray& bytes = sheetAt(int(state.range(0)));
    const SheetKeys keys{{QStringLiteral("0042"), answersFor(120)}};
    double decode = 0, read = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(QImage::fromData(bytes));
        const qint64 decoded = clock.nsecsElapsed();
        benchmark::DoNotOptimize(omr::detail::_readSync(bytes, 120, std::nullopt, keys, true));
        const qint64 readDone = clock.nsecsElapsed() - decoded;
        decode += double(decoded);
        read += double(readDone);
        state.SetIterationTime(double(readDone) / 1e9);
    }
    const QImage image = QImage::fromData(bytes);
    state.counters["width"] = image.width();
    state.counters["decode_ms"] = decode / double(state.iterations()) / 1e6;
    state.counters["read_ms"] = read / double(state.iterations()) / 1e6;
    state.counters["ratio"] = decode > 0 ? read / decode : 0;
}
BENCHMARK(BM_ReadAgainstDecode)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReadNormalSheet(benchmark::State& state) {
    const QByteArray& bytes = normalSheet();
    const SheetKeys keys{{QStringLiteral("0042"), answersFor(120)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(omr::detail::_readSync(bytes, 120, std::nullopt, keys, true));
}
BENCHMARK(BM_ReadNormalSheet)->Unit(benchmark::kMillisecond);

void BM_ReadSheetWithSquares(benchmark::State& state) {
    const QByteArray& bytes = squaresSheet();
    const SheetKeys keys{{QStringLiteral("0042"), answersFor(120)}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            omr::detail::_readSync(bytes, 120, QStringLiteral("0042"), keys, true));
}
BENCHMARK(BM_ReadSheetWithSquares)->Unit(benchmark::kMillisecond);

void BM_ReadMatchPage(benchmark::State& state) {
    const QByteArray& bytes = matchPage();
    const QMap<QString, MatchSheetSpec> specs{{QStringLiteral("0042"), matchSpec()}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            omr::detail::_readMatchSync(bytes, specs, std::nullopt, std::nullopt, true));
}
BENCHMARK(BM_ReadMatchPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerAppFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
