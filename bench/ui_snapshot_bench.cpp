// The assistant's picture of a busy screen: 300 controls (buttons with
// icons and texts, fields, check boxes and tap targets) among 150 texts in a
// 1920 × 1080 window, walked with its point tests and described (budget
// 10 ms; the snapshot runs on the UI thread before every request).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/operator/ui_agent.h"
#include "app/shell/navigator.h"
#include "app/ui/tap_target.h"
#include "app/ui/themed_icon.h"
#include "bench/widget_bench_main.h"

namespace {

// Fills 25 rows of 12 columns. As 12 is not a multiple of 5, the kinds shift from row to row:
// column 0 starts with a push button (k = 0), then a field (k = 12, 12 % 5 = 2). The widget
// returned has no parent, so the caller must see to its ownership.
QWidget* busyScreen() {
    auto* screen = new QWidget;
    auto* grid = new QGridLayout(screen);
    grid->setSpacing(4);
    for (int k = 0; k < 300; ++k) {
        const int row = k / 12, col = k % 12;
        QWidget* w = nullptr;
        switch (k % 5) {
        case 0: {
            auto* b = new QPushButton(QStringLiteral("Saqlash %1").arg(k));
            setThemedIcon(b, QStringLiteral("save"), 18, zm::inkColour());
            w = b;
            break;
        }
        case 1: {
            auto* t = new QToolButton;
            setThemedIcon(t, QStringLiteral("delete_outline"), 18, zm::inkColour());
            w = t;
            break;
        }
        case 2: {
            auto* e = new QLineEdit(QStringLiteral("+998 90 123 45 %1").arg(k % 100));
            e->setPlaceholderText(QStringLiteral("Telefon"));
            w = e;
            break;
        }
        case 3:
            w = new QCheckBox(QStringLiteral("Belgi %1").arg(k));
            break;
        default: {
            auto* card = new QWidget;
            zm::setTapTarget(card, true);
            auto* text = new QLabel(QStringLiteral("K%1").arg(k), card);
            text->setGeometry(4, 4, 40, 20);
            w = card;
            break;
        }
        }
        w->setFixedSize(140, 28);
        // Controls take the odd grid rows and captions the even rows above them, in even columns
        // only: k = 26 is row 2, column 2, so its control lands in grid row 5 and its caption in
        // row 4.
        grid->addWidget(w, row * 2 + 1, col);
        if (col % 2 == 0)
            grid->addWidget(new QLabel(QStringLiteral("Izoh %1 · 2024-01-15 10").arg(k)), row * 2,
                            col);
    }
    return screen;
}

void BM_Snapshot300(benchmark::State& state) {
    QWidget window;
    window.resize(1920, 1080);
    auto* nav = new zm::Navigator(new QWidget, &window);
    nav->setGeometry(window.rect());
    // Calling done at once ends a push without an animation; it must be set before the push below.
    zm::Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
    zm::NavigatorKey key;
    key.attach(nav);
    window.show();
    nav->pushDetached(busyScreen());
    // Handles the pending show and layout events first, so that work stays out of the first timed
    // snapshot.
    QApplication::processEvents();
    zm::UiAgent agent(key);
    QElapsedTimer t;
    double worst = 0;
    for (auto _ : state) {
        t.start();
        const zm::UiSnapshot snap = agent.snapshot();
        benchmark::DoNotOptimize(snap.text.size());
        // Read while snap is still alive, so freeing it is not timed. 12,000,000 ns gives 0.012 s
        // here and 12 ms in worst.
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1e3);
        state.counters["items"] = double(snap.items.size());
        state.counters["chars"] = double(snap.text.size());
    }
    // The slowest pass, which the mean would hide. The budget is only printed beside it; going
    // over it does not fail the run.
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 10;
}
BENCHMARK(BM_Snapshot300)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWidgetBenchmarks(argc, argv);
}
