// Flowing one variant of 120 mixed questions onto pages against laying the
// same items out once at their column width: the flow should add little to
// the measuring it cannot avoid. And painting one page at pixel ratio 3.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "app/test_variants/page_capture.h"
#include "app/test_variants/test_page_layout.h"
#include "app/test_variants/test_page_painter.h"
#include "bench/qt_bench_main.h"
#include "tests/app/base/sample_base.h"
#include "tests/app/topics/plan_fixtures.h"

namespace {

// Four timings share this plan: flowing a variant onto pages, measuring its items without a new
// flow, painting page 0 into an image, and capturing that page through _capturePage. Each
// benchmark builds the plan before its loop, so that cost stays off the clock. The constant
// arguments give the flow and the measuring the same questions, without which their two times
// could not be compared.
zm::VariantPlan mixedPlan() {
    QList<zm::ReactionPtr> reactions = zm::test::sampleBase(1, 100).first().items;
    for (int k = 0; k < 20; ++k)
        reactions.append(zm::test::unknownChain({"Na", "Na₂O", "NaOH", "NaCl", "AgCl"}));
    return zm::VariantPlan(reactions, zm::TestMode{true, false, 2}, 42);
}

void BM_FlowVariant(benchmark::State& state) {
    const zm::VariantPlan plan = mixedPlan();
    for (auto _ : state) {
        // Constructed inside the loop so that its cost is timed; reading the page count keeps the
        // result in use.
        zm::TestPageLayout layout(plan, zm::PageSettings{}, 1);
        benchmark::DoNotOptimize(layout.pageCount());
    }
}
BENCHMARK(BM_FlowVariant)->Unit(benchmark::kMillisecond);

void BM_MeasureItemsOnce(benchmark::State& state) {
    const zm::VariantPlan plan = mixedPlan();
    // Built once off the clock; the loop borrows only its column width and its _itemH.
    const zm::TestPageLayout reference(plan, zm::PageSettings{}, 1);
    const double w = reference.geometry().columnWidth(2);
    const QList<zm::Item> items = plan._items();
    for (auto _ : state) {
        double total = 0;
        for (const zm::Item& item : items) total += reference._itemH(item, w);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MeasureItemsOnce)->Unit(benchmark::kMillisecond);

void BM_PaintPageRatio3(benchmark::State& state) {
    const zm::VariantPlan plan = mixedPlan();
    const zm::TestPageLayout layout(plan, zm::PageSettings{}, 1);
    for (auto _ : state) {
        // 1785 × 2525 pixels at scale 3 give a page of 595 × about 841.7 units. A new QImage
        // starts with uninitialised pixels, so the fill must come before the painting; both count
        // in the time.
        QImage image(1785, 2525, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(3, 3);
        zm::paintTestPage(p, layout, 0);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintPageRatio3)->Unit(benchmark::kMillisecond);

void BM_CapturePagePng(benchmark::State& state) {
    const zm::VariantPlan plan = mixedPlan();
    const zm::TestPageLayout layout(plan, zm::PageSettings{}, 1);
    for (auto _ : state) benchmark::DoNotOptimize(zm::_capturePage(layout, 0).size());
}
BENCHMARK(BM_CapturePagePng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
