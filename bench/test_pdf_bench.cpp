// The whole test PDF run as the generation screen makes it: every variant's
// pages rendered once and captured as PNG, a copy per pupil assembled with its
// Titul number, the answer sheet (or the matching sheets) added, the file
// written and the test recorded for checking. Beside it, in the same
// iteration, rendering and encoding the same page pictures alone: the
// assembly should add at most a fifth to the pictures it cannot avoid.
// The peak resident memory of the process is reported as well, and that of
// the whole run alone (from a level set back to what the process held then).
//
// The usual size runs by default; the full sizes (500 pupils × 50 variants ×
// 120 questions, and matching with 500 pupils) only when a filter names them:
//   build-rel/test_pdf_bench --benchmark_filter=Full

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <string>

#include "app/stores/test_store.h"
#include "app/test_variants/pdf_output.h"
#include "app/theme/app_fonts.h"
#include "tests/app/topics/plan_fixtures.h"

namespace {

QList<zm::ReactionPtr> chains(int n) {
    static const QList<QStringList> boxes{
        {"Na", "Na₂O", "NaOH", "NaCl", "AgCl"},         {"Ca", "CaO", "Ca(OH)₂", "CaCO₃", "CO₂"},
        {"S", "SO₂", "SO₃", "H₂SO₄", "BaSO₄"},          {"C", "CO₂", "Na₂CO₃", "NaCl", "HCl"},
        {"Fe", "FeCl₂", "Fe(OH)₂", "Fe(OH)₃", "Fe₂O₃"}, {"Cu", "CuO", "CuSO₄", "Cu(OH)₂", "CuCl₂"}};
    QList<zm::ReactionPtr> out;
    for (int i = 0; i < n; ++i) out.append(zm::test::unknownChain(boxes[i % boxes.size()]));
    return out;
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The process's peak resident memory is set back to what it holds now, so
// that runPeakMb tells the peak of what follows alone (Linux; the process's
// own peak is then kept by the caller).
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A figure of /proc/self/status in MB: "VmHWM:" the peak since the last
// reset, "VmRSS:" what the process holds now.
double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double runPeakMb() {
    return statusMb("VmHWM:");
}

// CPU seconds of all the process's threads so far: the work done, which a
// busy machine does not stretch as it stretches wall time.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) * 1e-9;
}

// range(0) pupils, range(1) variants, range(2) questions, range(3) 1 matching.
void BM_TestPdfRun(benchmark::State& state) {
    const int pupils = int(state.range(0));
    const int variants = int(state.range(1));
    const bool match = state.range(3) != 0;
    const zm::VariantPlan plan(chains(int(state.range(2))),
                               match ? zm::TestMode::matchingTest() : zm::TestMode{true, false, 2},
                               42);
    const zm::PageSettings settings;
    const zm::PdfRequest request{pupils, variants, 1, false};
    const QString file = QDir(qEnvironmentVariable("APPDATA")).filePath("bench_test.pdf");
    double renderTotal = 0, wholeTotal = 0, runPeak = 0, processPeak = 0, startMb = 0;
    double renderCpu = 0, wholeCpu = 0;
    qsizetype bytes = 0;
    int pages = 0;
    // Every pool thread draws a variant once beforehand (its font caches
    // filled), so that neither side below pays for a cold start; this keeps
    // few pictures, so the run's peak still starts near the process's level.
    zm::_renderVariants(plan, settings,
                        std::min(variants, QThreadPool::globalInstance()->maxThreadCount() + 1));
    for (auto _ : state) {
        // The whole run, as the screen's path does it, first: its peak then
        // starts from what the process held before (the pictures alone
        // keep every picture at once, and the heap holds on to some of that).
        processPeak = std::max(processPeak, runPeakMb());
        resetPeak();
        startMb = std::max(startMb, statusMb("VmRSS:"));
        QElapsedTimer timer;
        double cpu = cpuSeconds();
        timer.start();
        try {
            const zm::PdfBuild build = zm::_renderPdf(
                plan, settings, request, QDateTime::currentDateTime(), zm::usedTitles());
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(build.bytes) != build.bytes.size()) {
                state.SkipWithError("the PDF could not be written");
                return;
            }
            out.close();
            // For a look with real tools: TEST_PDF_BENCH_KEEP=<folder> keeps each run's file.
            const QString keep = qEnvironmentVariable("TEST_PDF_BENCH_KEEP");
            if (!keep.isEmpty()) {
                const QString kept = QDir(keep).filePath(
                    QStringLiteral("%1_%2.pdf").arg(match ? "match" : "test").arg(pupils));
                QFile::remove(kept);
                QFile::copy(file, kept);
            }
            if (build.test) zm::TestStore::put(*build.test);
            bytes = build.bytes.size();
            pages = build.pages;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        const double whole = seconds(timer);
        wholeCpu += cpuSeconds() - cpu;
        runPeak = std::max(runPeak, runPeakMb());

        // The pictures alone.
        cpu = cpuSeconds();
        timer.restart();
        {
            const QList<QList<QByteArray>> alone = zm::_renderVariants(plan, settings, variants);
            benchmark::DoNotOptimize(alone.size());
        }
        const double render = seconds(timer);
        renderCpu += cpuSeconds() - cpu;
        state.SetIterationTime(whole);
        renderTotal += render;
        wholeTotal += whole;
    }
    const double n = double(state.iterations());
    state.counters["render_s"] = renderTotal / n;
    state.counters["whole_s"] = wholeTotal / n;
    state.counters["ratio"] = wholeTotal / renderTotal;
    state.counters["cpu_ratio"] = wholeCpu / renderCpu;
    state.counters["peak_MB"] = std::max({processPeak, runPeak, peakMb()});
    state.counters["run_peak_MB"] = runPeak;
    state.counters["start_MB"] = startMb;
    state.counters["pdf_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["pages"] = pages;
}

void registerRuns(bool full) {
    // 50 pupils × 5 variants × 30 questions, and matching for 50 pupils.
    // Matching "Hammaga har xil" gives every pupil a variant of his own, as
    // the dialog does: as many variants as pupils.
    benchmark::RegisterBenchmark("BM_TestPdfRun", BM_TestPdfRun)
        ->Args({50, 5, 30, 0})
        ->Args({50, 50, 30, 1})
        ->ArgNames({"pupils", "variants", "questions", "match"})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    if (!full) return;
    benchmark::RegisterBenchmark("BM_TestPdfRunFull", BM_TestPdfRun)
        ->Args({500, 50, 120, 0})
        ->Args({500, 500, 120, 1})
        ->ArgNames({"pupils", "variants", "questions", "match"})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Stored tests go to a data folder of this run only.
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool full = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0 && arg.find("Full") != std::string::npos)
            full = true;
    }
    QGuiApplication app(argc, argv);
    zm::registerAppFonts();
    registerRuns(full);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
