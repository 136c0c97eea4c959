// The chain editor's board on a 60-node chain: a keystroke in a substance
// field (the field and the mirror change, nothing is laid out) and one step
// of an arrow-tip drag (the whole board laid out again, its items placed and
// the view repainted) should each stay well inside one frame (16.7 ms). The
// read-only diagram of the same chain, built, laid out and painted, is timed
// in the same run as the reference.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

#include "app/chain/chain_diagram.h"
#include "app/chain/sample_chains.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "bench/widget_bench_main.h"

using namespace zm;

namespace {

struct Board {
    GeneticScreenState state;
    GeneticBoard* board = nullptr;
    Board() {
        state.load(*samples::branchedChain(60));
        board = new GeneticBoard(state);
        board->resize(1200, 520);
        board->setDragIntervals(400, 1000000);
        board->show();
        QCoreApplication::processEvents();
    }
    ~Board() { delete board; }
};

void BM_BoardKeystroke60(benchmark::State& st) {
    Board b;
    // Open the last node's substance for typing.
    const GSubPtr sub = b.state.nodes().last()->subs.first();
    sub->done = false;
    b.board->rebuild();
    QLineEdit* field = b.board->fieldOf(sub->uid);
    field->setFocus();
    QCoreApplication::processEvents();
    bool add = true;
    for (auto _ : st) {
        QKeyEvent press(QEvent::KeyPress, add ? Qt::Key_2 : Qt::Key_Backspace, Qt::NoModifier,
                        add ? QStringLiteral("2") : QString());
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        add = !add;
    }
    st.counters["nodes"] = double(b.state.nodes().size());
}
BENCHMARK(BM_BoardKeystroke60)->Unit(benchmark::kMillisecond);

// The arrow that leaves the root carries the whole chain: the worst step.
// A last arrow, to a substance with nothing after it, is the usual one.
GEPtr lastArrow(GeneticScreenState& state) {
    for (const GNPtr& n : state.nodes())
        for (const GEPtr& e : n->edges)
            if (e->to && e->to->edges.isEmpty()) return e;
    return state.root->edges.first();
}

void BM_BoardDragStep60(benchmark::State& st) {
    Board b;
    const GEPtr edge = st.range(0) ? lastArrow(b.state) : b.state.root->edges.first();
    const QPointF pivot = *b.board->pivotOf(edge);
    bool up = true;
    for (auto _ : st) {
        const double a = (up ? -20.0 : 20.0) * 3.141592653589793 / 180;
        b.board->dragAngle(edge, edge->dir, pivot + 150 * QPointF(std::cos(a), std::sin(a)));
        b.board->viewport()->repaint();
        up = !up;
    }
    st.counters["nodes"] = double(b.state.nodes().size());
}
BENCHMARK(BM_BoardDragStep60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The two halves of a drag step apart: the layout with the items placed, and
// the repaint of the view.
void BM_BoardRebuild60(benchmark::State& st) {
    Board b;
    for (auto _ : st) b.board->rebuild();
}
BENCHMARK(BM_BoardRebuild60)->Unit(benchmark::kMillisecond);

void BM_BoardRepaint60(benchmark::State& st) {
    Board b;
    for (auto _ : st) b.board->viewport()->repaint();
}
BENCHMARK(BM_BoardRepaint60)->Unit(benchmark::kMillisecond);

void BM_DiagramLayoutPaint60(benchmark::State& st) {
    const GeneticTreePtr chain = samples::branchedChain(60);
    const ChainDiagram probe(chain, 21, Qt::black);
    QImage image(probe.size().toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : st) {
        ChainDiagram diagram(chain, 21, Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        diagram.paint(painter);
    }
}
BENCHMARK(BM_DiagramLayoutPaint60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWidgetBenchmarks(argc, argv);
}
