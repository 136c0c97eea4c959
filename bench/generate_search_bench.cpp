// One keystroke in the search field of the selection screen over a base of
// 50 sets and 2,000 reactions: the hits over every equation, the counter,
// the set pills, the visible cards and the jump to the first hit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "app/base/generate_screen.h"
#include "bench/widget_bench_main.h"
#include "tests/app/base/sample_base.h"

namespace {

void BM_SearchKeystroke(benchmark::State& state) {
    zm::BaseStore::_write(zm::test::sampleBase(50, 2000));
    zm::GenerateScreen screen;
    screen.resize(1600, 900);
    screen.show();
    QApplication::processEvents();
    const QStringList queries = {"h", "h2", "h2o", "h2", "so4", "baso4", "c"};
    int i = 0;
    for (auto _ : state) {
        screen.searchField()->setText(queries[i++ % queries.size()]);
        QApplication::processEvents();
    }
    state.counters["hits"] = double(screen._hits().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_Hits(benchmark::State& state) {
    const QList<zm::SavedSet> sets = zm::test::sampleBase(50, 2000);
    QList<QStringList> equations;
    for (const zm::SavedSet& s : sets) {
        QStringList texts;
        for (const zm::ReactionPtr& r : s.items) texts.append(r->equation());
        equations.append(texts);
    }
    for (auto _ : state) benchmark::DoNotOptimize(zm::GenerateSelection::hits("so4", equations));
}
BENCHMARK(BM_Hits)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
