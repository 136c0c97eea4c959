// The topics screens under a teacher's largest data: one search keystroke on
// the detail screen of a 2,000-reaction topic (budget 16 ms), and opening the
// ready-chains tab with 1,000 chains kept (budget 200 ms), the first time on a
// freshly shown screen and again after going back to the topics tab.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include "app/chain/sample_chains.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topics_screen.h"
#include "bench/widget_bench_main.h"
#include "tests/app/base/sample_base.h"

namespace {

zm::TopicDataPtr topicOf(int reactions) {
    auto data = std::make_shared<zm::TopicData>();
    zm::Topic topic;
    topic.id = data->newId();
    topic.name = QStringLiteral("Katta mavzu");
    topic.items = zm::test::sampleBase(1, reactions).first().items;
    data->topics.append(topic);
    return data;
}

zm::TopicDataPtr chainsOf(int count) {
    auto data = std::make_shared<zm::TopicData>();
    for (int t = 0; t < 40; ++t) {
        zm::Topic topic;
        topic.id = data->newId();
        topic.name = QStringLiteral("Mavzu %1").arg(t + 1);
        data->topics.append(topic);
    }
    // Kept chains of 4 to 12 nodes with branches, as runs make them.
    const QDateTime at(QDate(2025, 3, 3), QTime(9, 5));
    for (int i = 0; i < count; ++i) {
        zm::GenChain chain;
        chain.id = data->newId();
        chain.tree = zm::samples::branchedChain(4 + i % 9);
        chain.ts = at.addSecs(-60 * i);
        chain.isNew = i < 200;
        data->chains.prepend(chain);
    }
    return data;
}

void BM_TopicSearchKeystroke(benchmark::State& state) {
    zm::TopicDetailScreen screen(topicOf(int(state.range(0))), 1);
    screen.resize(1280, 720);
    screen.show();
    QApplication::processEvents();
    auto* search = screen.findChild<QLineEdit*>(QStringLiteral("topic_search"));
    const QStringList queries = {"h", "h2", "h2s", "h2so4", "h2s", "fe", "fe3+", "naoh", "", "c"};
    int i = 0;
    double setMs = 0, eventsMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        search->setText(queries[i++ % queries.size()]);
        setMs += t.nsecsElapsed() / 1e6;
        t.start();
        QApplication::processEvents();
        eventsMs += t.nsecsElapsed() / 1e6;
    }
    // The filter and the grid's reset, apart from laying out and painting the rows.
    state.counters["set_ms"] = setMs / double(state.iterations());
    state.counters["events_ms"] = eventsMs / double(state.iterations());
    search->setText(QStringLiteral("h2so4"));
    state.counters["h2so4_hits"] = double(screen.shown().size());
}
BENCHMARK(BM_TopicSearchKeystroke)->Arg(2000)->Unit(benchmark::kMillisecond);

// The tab opened on a screen shown for the first time on the topics tab.
void BM_OpenChainsTabFirst(benchmark::State& state) {
    const zm::TopicDataPtr data = chainsOf(int(state.range(0)));
    QElapsedTimer t;
    for (auto _ : state) {
        auto screen = std::make_unique<zm::TopicsScreen>(data);
        screen->resize(1280, 720);
        screen->show();
        QApplication::processEvents();
        t.start();
        screen->setTab(1);
        QApplication::processEvents();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_OpenChainsTabFirst)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Back to the topics tab and into the chains tab again on one screen.
void BM_OpenChainsTabAgain(benchmark::State& state) {
    zm::TopicsScreen screen(chainsOf(int(state.range(0))));
    screen.resize(1280, 720);
    screen.show();
    QApplication::processEvents();
    QElapsedTimer t;
    for (auto _ : state) {
        screen.setTab(0);
        QApplication::processEvents();
        t.start();
        screen.setTab(1);
        QApplication::processEvents();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_OpenChainsTabAgain)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
