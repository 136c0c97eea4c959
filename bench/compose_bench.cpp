// The compose screen under typing: one keystroke in a substance field with
// 200 cards beside it against the same keystroke with none (the cards panel
// must not be touched), and one keystroke in the search field over 200 cards.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/compose/compose_screen.h"
#include "app/compose/formula_controller.h"
#include "app/compose/substance_field.h"
#include "bench/widget_bench_main.h"
#include "tests/app/base/sample_base.h"

namespace {

void press(QWidget* target, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

std::optional<zm::SavedSet> cardsOf(int n) {
    if (n == 0) return std::nullopt;
    return zm::test::sampleBase(1, n).first();
}

// Types into the first field and deletes it again, one key per iteration.
void BM_FieldKeystroke(benchmark::State& state) {
    zm::ComposeScreen screen(cardsOf(int(state.range(0))));
    screen.resize(1600, 900);
    screen.show();
    QApplication::processEvents();
    QLineEdit* edit = screen.leftFields()[0]->textEdit();
    edit->setFocus();
    const QString keys = QStringLiteral("Na2SO4");
    int i = 0;
    for (auto _ : state) {
        if (i < 6)
            press(edit, keys[i].toUpper().unicode(), keys.mid(i, 1));
        else
            press(edit, Qt::Key_Backspace, QString());
        i = (i + 1) % 12;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FieldKeystroke)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// A tap on the unknowns pill: the pill and nothing else changes.
void BM_PillTap(benchmark::State& state) {
    zm::ComposeScreen screen(cardsOf(int(state.range(0))));
    screen.resize(1600, 900);
    screen.show();
    QApplication::processEvents();
    QWidget* pill = screen.findChild<QWidget*>(QStringLiteral("unknowns_btn"));
    const QPoint c = pill->rect().center();
    for (auto _ : state) {
        QMouseEvent down(QEvent::MouseButtonPress, c, pill->mapToGlobal(c), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pill, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, c, pill->mapToGlobal(c), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pill, &up);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PillTap)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// A Hal token written into the current field (one set: the bare token).
void BM_TokenInsertion(benchmark::State& state) {
    zm::ComposeScreen screen(cardsOf(int(state.range(0))));
    screen.resize(1600, 900);
    screen.show();
    screen.setSets({{QStringLiteral("Cl"), QStringLiteral("Br")}}, {});
    QApplication::processEvents();
    QLineEdit* edit = screen.leftFields()[0]->textEdit();
    edit->setFocus();
    int i = 0;
    for (auto _ : state) {
        if (++i % 20 == 0) edit->clear();
        screen._insertToken(QStringLiteral("Hal"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TokenInsertion)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
    zm::ComposeScreen screen(cardsOf(200));
    screen.resize(1600, 900);
    screen.show();
    QApplication::processEvents();
    // Searching has begun: the cards show their plain equations.
    screen.searchField()->setText(QStringLiteral("h"));
    QApplication::processEvents();
    const QStringList queries = {"h2", "h2o", "h2", "so4", "so", "c", "h"};
    int i = 0;
    double setMs = 0, eventsMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        screen.searchField()->setText(queries[i++ % queries.size()]);
        setMs += t.nsecsElapsed() / 1e6;
        t.start();
        QApplication::processEvents();
        eventsMs += t.nsecsElapsed() / 1e6;
    }
    state.counters["set_ms"] = setMs / double(state.iterations());
    state.counters["events_ms"] = eventsMs / double(state.iterations());
    state.counters["hits"] = double(screen._hits().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
