// The structure editor's canvas: one full frame (dots, hover, ring preview)
// of a 60-atom drawing on a 1320 x 860 canvas against that drawing's own
// layout and painting in the same run, and one hover repaint of the whole
// editor frame (budget 8 ms per frame). Frames are painted into an opaque
// image, as into the window's buffer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "app/structure/editor/canvas_painter.h"
#include "app/structure/editor/compound_library_panel.h"
#include "app/structure/editor/editor_canvas.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/structure_layout.h"
#include "app/structure/structure_painter.h"
#include "bench/bench_structures.h"

using namespace zm;
using zm::bench::ringsWithSubstituents;

namespace {

const QSize kCanvas(1320, 860);

// The reference: the drawing's own layout and paintLayout, no canvas layers.
void BM_DrawingLayoutAndPaint(benchmark::State& state) {
    const Structure s = ringsWithSubstituents(5);
    QImage image(kCanvas, QImage::Format_RGB32);
    // At the scale and place the editor's first fit gives it.
    EditorState st(std::make_shared<const Structure>(s));
    st.setCanvasSize(QSizeF(kCanvas));
    const double unit = st.scale;
    const LayoutToCanvas toPx = [&st](double x, double y) { return st.toPx(QPointF(x, y)); };
    StructurePaintOptions options;
    for (auto _ : state) {
        QPainter p(&image);
        paintLayout(p, layoutStructure(s), toPx, options, unit);
    }
}
BENCHMARK(BM_DrawingLayoutAndPaint)->Unit(benchmark::kMicrosecond);

// One canvas frame as the canvas paints it after a hover move: background,
// dot lattice, ring preview, the drawing with a hovered atom and bond, with
// what the canvas keeps between frames (/1, the background and dots as one
// picture and the preview's layout) or without (/0). The first frame, which
// makes the picture, is left out of the timing.
void BM_EditorCanvasFrame(benchmark::State& state) {
    EditorState st(std::make_shared<const Structure>(ringsWithSubstituents(5)));
    st.setCanvasSize(QSizeF(kCanvas));
    st.setTool(EditorTool::ring);
    st.updateHover(st.toPx(QPointF(0.5, 3)));
    st.hoverAtom = 3;
    st.hoverBond = 4;
    QImage image(kCanvas, QImage::Format_RGB32);
    CanvasCache cache;
    CanvasCache* kept = state.range(0) ? &cache : nullptr;
    const CanvasScene scene = CanvasScene::of(st, Qt::black, QColor(0x0E, 0x8F, 0x76), Qt::white);
    {
        QPainter p(&image);
        paintCanvas(p, scene, QSizeF(kCanvas), kept);
    }
    for (auto _ : state) {
        QPainter p(&image);
        paintCanvas(p, CanvasScene::of(st, Qt::black, QColor(0x0E, 0x8F, 0x76), Qt::white),
                    QSizeF(kCanvas), kept);
    }
    state.counters["dots"] = double(planCanvas(scene, QSizeF(kCanvas)).dots.size());
    state.counters["scale"] = st.scale;
}
BENCHMARK(BM_EditorCanvasFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The canvas frame after a hover move, as the canvas paints it: the pointer
// goes from one atom to another, and what that changes (the places of the
// drawing and of the ring preview) is painted again over the kept picture.
void BM_EditorHoverFrame(benchmark::State& state) {
    EditorState st(std::make_shared<const Structure>(ringsWithSubstituents(5)));
    st.setCanvasSize(QSizeF(kCanvas));
    st.setTool(EditorTool::ring);
    st.updateHover(st.toPx(QPointF(0.5, 3)));
    st.hoverBond = 4;
    QImage image(kCanvas, QImage::Format_RGB32);
    CanvasCache cache;
    auto sceneWith = [&](qint64 atom) {
        st.hoverAtom = atom;
        return CanvasScene::of(st, Qt::black, QColor(0x0E, 0x8F, 0x76), Qt::white);
    };
    CanvasScene shown = sceneWith(3);
    {
        QPainter p(&image);
        paintCanvas(p, shown, QSizeF(kCanvas), &cache);
    }
    QRectF ink = canvasInk(shown, &cache);
    double area = 0;
    int i = 0;
    for (auto _ : state) {
        const CanvasScene next = sceneWith(i++ % 2 ? 3 : 7);
        const QRect changed = canvasChange(shown, ink, next, QSizeF(kCanvas), &cache);
        QPainter p(&image);
        p.setClipRect(changed);
        paintCanvas(p, next, QSizeF(kCanvas), &cache);
        p.end();
        ink = canvasInk(next, &cache);
        shown = next;
        area = double(changed.width()) * changed.height();
    }
    state.counters["repainted"] = area / (kCanvas.width() * kCanvas.height());
}
BENCHMARK(BM_EditorHoverFrame)->Unit(benchmark::kMicrosecond);

// A pointer move over the canvas and the repaint of the whole editor frame.
void BM_EditorHoverRepaint(benchmark::State& state) {
    StructureEditor editor(std::make_shared<const Structure>(ringsWithSubstituents(5)),
                           [](const Structure&) {});
    editor.resize(kCanvas);
    editor.show();
    QApplication::processEvents();
    EditorCanvas* canvas = editor.canvas();
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        const QPointF at(300 + (i++ % 40) * 5, 300);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        editor.render(&image);
    }
}
BENCHMARK(BM_EditorHoverRepaint)->Unit(benchmark::kMillisecond);

// A 40-carbon zigzag chain with a methyl on every third carbon.
Structure branchedChain() {
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < 30; ++i) atoms << Atom{i + 1, "C", i * 0.866, i % 2 ? -0.5 : 0.0};
    for (int i = 1; i < 30; ++i) bonds << Bond{i, i + 1, 1};
    qint64 id = 31;
    for (int i = 2; i < 30 && id <= 40; i += 3, ++id) {
        atoms << Atom{id, "C", i * 0.866, (i % 2 ? -0.5 : 0.0) + (i % 2 ? -1 : 1)};
        bonds << Bond{i + 1, id, 1};
    }
    return Structure(atoms, bonds);
}

// The reference of the collapse move: a hover move and a canvas frame.
void BM_HoverFrameOnChain(benchmark::State& state) {
    EditorState st(std::make_shared<const Structure>(branchedChain()));
    st.setCanvasSize(QSizeF(kCanvas));
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        st.move(st.toPx(QPointF((i++ % 20) * 0.5, 0.2)));
        QPainter p(&image);
        paintCanvas(p, CanvasScene::of(st, Qt::black, QColor(0x0E, 0x8F, 0x76), Qt::white),
                    QSizeF(kCanvas));
    }
}
BENCHMARK(BM_HoverFrameOnChain)->Unit(benchmark::kMicrosecond);

// A pointer move of a collapse drag along the chain and its canvas frame.
void BM_CollapseMoveOnChain(benchmark::State& state) {
    EditorState st(std::make_shared<const Structure>(branchedChain()));
    st.setCanvasSize(QSizeF(kCanvas));
    st.setTool(EditorTool::collapse);
    st.press(st.toPx(QPointF(0, 0)), Qt::LeftButton);
    if (!st.collapse) {
        state.SkipWithError("no chain");
        return;
    }
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    const QList<QPointF> pts = st.chainPts;
    int i = 0;
    for (auto _ : state) {
        const double level = 0.5 + (i++ % 40) * 0.5;
        const int k = std::min(int(level), int(pts.size()) - 2);
        const QPointF at = pts[k] + (pts[k + 1] - pts[k]) * (level - k);
        st.move(st.toPx(at + st.grab));
        QPainter p(&image);
        paintCanvas(p, CanvasScene::of(st, Qt::black, QColor(0x0E, 0x8F, 0x76), Qt::white),
                    QSizeF(kCanvas));
    }
    state.counters["levels"] = double(pts.size());
}
BENCHMARK(BM_CollapseMoveOnChain)->Unit(benchmark::kMicrosecond);

// One keystroke in the library's search field (budget 16 ms).
void BM_LibraryKeystroke(benchmark::State& state) {
    CompoundLibraryPanel panel([](const Structure&) {}, nullptr);
    panel.resize(290, 800);
    panel.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        panel.search()->setText(i++ % 2 ? QStringLiteral("ol") : QStringLiteral("o"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LibraryKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
