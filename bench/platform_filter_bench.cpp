// The reactions filter of the platform browser on a 2,000-reaction file.
//
// BM_FilterKeystroke: the rows a filter leaves, with their hits, from the
// equations normalised once when the file arrived, against
// findNormalisedHits over the same texts alone, both in every iteration
// (goal: at most 1.2×). `ratio` is the quotient of the two.
//
// BM_RebuildVisibleRows: one keystroke in the filter field of the shown
// screen (1600 × 900): the filter, the list built anew over the rows that
// are left, laid out and painted (budget 16 ms). The file comes from the
// stand-in of the platform, started in this process.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include "app/platform_screens/platform_file_items.h"
#include "app/platform_screens/platform_screen.h"
#include "app/reaction/reaction_json.h"
#include "bench/widget_bench_main.h"
#include "tests/app/base/sample_base.h"
#include "tools/test_server/test_server.h"

namespace {

const QStringList kQueries = {"h", "h2", "h2s", "h2so4", "h2s", "na", "naoh", "", "c", "fe3+"};

QList<zm::ReactionPtr> fileOf(int n) {
    return zm::test::sampleBase(1, n).first().items;
}

void BM_FilterKeystroke(benchmark::State& state) {
    const zm::PlatformFileItemsPtr file = zm::PlatformFileItems::of(fileOf(int(state.range(0))));
    QElapsedTimer t;
    double mine = 0, reference = 0;
    size_t rows = 0;
    int i = 0;
    for (auto _ : state) {
        const QString query = kQueries[i++ % kQueries.size()];
        t.start();
        const zm::PlatformFileItems::Rows found = file->filter(query);
        const double a = double(t.nsecsElapsed());
        t.start();
        // The same search over the texts alone.
        const QString q = zm::_norm(query.trimmed());
        size_t hits = 0;
        if (!q.isEmpty())
            for (const QString& text : file->norm) hits += zm::findNormalisedHits(text, q).size();
        benchmark::DoNotOptimize(hits);
        const double b = double(t.nsecsElapsed());
        rows += found.positions.size();
        mine += a;
        reference += b;
        state.SetIterationTime(a / 1e9);
    }
    state.counters["ref_us"] = reference / 1e3 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? mine / reference : 0;
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_FilterKeystroke)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RebuildVisibleRows(benchmark::State& state) {
    zm::testserver::TestServer server;
    if (!server.listen()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    qputenv("ZM_ALLOW_LOCAL_HTTP", "1");
    qputenv("ZM_PLATFORM_URL", server.baseUrl().toUtf8());
    qputenv("ZM_PLATFORM_FALLBACK_URL", server.baseUrl().toUtf8());
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const zm::ReactionPtr& r : fileOf(int(state.range(0))))
        items.push_back(zm::ReactionJson::toJson(*r));
    const qint64 teacher = server.addTeacher(QStringLiteral("Aliyev"), QStringLiteral("x"));
    const qint64 set = server.addSet(teacher, QStringLiteral("Katta fayl"), items);

    zm::PlatformScreen screen(false);
    screen.resize(1600, 900);
    screen.show();
    QElapsedTimer wait;
    wait.start();
    auto until = [&](const std::function<bool()>& ready) {
        while (!ready() && wait.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return ready();
    };
    if (!until([&] { return screen.teachers().has_value(); })) {
        state.SkipWithError("no teachers");
        return;
    }
    screen._pickTeacher(screen.teachers()->front());
    if (!until([&] { return screen.teacherFiles().has_value(); }))
        return state.SkipWithError("no files");
    screen._pickFile(zm::RemoteSet{set, QStringLiteral("Katta fayl"), 0});
    if (!until([&] { return screen.fileItems() != nullptr; }))
        return state.SkipWithError("no reactions");
    QApplication::processEvents();

    QElapsedTimer t;
    int i = 0;
    double setMs = 0;
    for (auto _ : state) {
        t.start();
        screen.reactionFilter()->setText(kQueries[i++ % kQueries.size()]);
        setMs += double(t.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    // The filter and the list's reset, apart from laying out and painting.
    state.counters["set_ms"] = setMs / double(state.iterations());
    state.counters["rows"] = double(screen.visiblePositions().size());
}
BENCHMARK(BM_RebuildVisibleRows)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
