// Rich text of reaction lists: the selection and compose lists rebuild and
// measure the text of every shown reaction on each keystroke of their search.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "app/reaction/reaction_text.h"
#include "app/reaction/rich_text.h"
#include "app/structure/smiles_reader.h"

using namespace zm;

namespace {

SubstancePtr sub(const QString& t, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .s = std::move(s)});
}

// 1,000 reactions as a base holds them: mostly plain equations, many with
// conditions over the arrow, some reversible, one in ten with a drawn
// structure, one in twenty with a video link.
std::vector<ReactionPtr> thousandReactions() {
    const StructurePtr ethanol =
        std::make_shared<const Structure>(structureFromSmiles(QStringLiteral("CCO")));
    const StructurePtr benzene =
        std::make_shared<const Structure>(structureFromSmiles(QStringLiteral("c1ccccc1")));
    const QStringList metals{"Na", "K", "Li", "Ca", "Mg", "Fe", "Cu", "Zn", "Al", "Ba"};
    std::vector<ReactionPtr> list;
    for (int i = 0; i < 1000; ++i) {
        const QString me = metals[i % metals.size()];
        Reaction r;
        r.left = {sub(QStringLiteral("2%1").arg(me)), sub(QStringLiteral("2H₂O"))};
        r.right = {sub(QStringLiteral("2%1OH").arg(me)), sub(QStringLiteral("H₂↑"))};
        if (i % 3 == 0) r.c = QStringLiteral("t°");
        if (i % 7 == 0) r.tp = QStringLiteral("450");
        if (i % 5 == 0) r.rv = true;
        if (i % 10 == 0) r.right.append(sub(QStringLiteral("C₂H₅OH"), i % 20 ? ethanol : benzene));
        if (i % 20 == 0) r.yt = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
        list.push_back(makeReaction(std::move(r)));
    }
    return list;
}

TextStyle listStyle() {
    TextStyle style;
    style.fontSize = 16;
    style.color = QColor(Qt::black);
    return style;
}

ReactionSpanOptions searchOptions(const Reaction& r, const QString& query) {
    ReactionSpanOptions options;
    options.boldLocked = true;
    options.youtube = true;
    options.hits = findRanges(r.equation(), query);
    return options;
}

void BM_BuildSpans(benchmark::State& state) {
    const auto reactions = thousandReactions();
    const TextStyle style = listStyle();
    for (auto _ : state) {
        for (const ReactionPtr& r : reactions)
            benchmark::DoNotOptimize(buildReactionSpan(*r, style, {}, searchOptions(*r, "h2o")));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(reactions.size()));
}
BENCHMARK(BM_BuildSpans)->Unit(benchmark::kMillisecond);

// What a list does on a keystroke: the spans with the new hits, laid out at
// the list's width for their heights.
void BM_BuildAndMeasure(benchmark::State& state) {
    const auto reactions = thousandReactions();
    const TextStyle style = listStyle();
    for (auto _ : state) {
        double total = 0;
        for (const ReactionPtr& r : reactions)
            total += measureSpanHeight(buildReactionSpan(*r, style, {}, searchOptions(*r, "na")),
                                       state.range(0));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(reactions.size()));
}
BENCHMARK(BM_BuildAndMeasure)->Arg(600)->Arg(200)->Unit(benchmark::kMillisecond);

// A screenful of the list painted after the layout.
void BM_PaintScreenful(benchmark::State& state) {
    const auto reactions = thousandReactions();
    const TextStyle style = listStyle();
    std::vector<std::unique_ptr<RichText>> texts;
    for (int i = 0; i < 30; ++i) {
        texts.push_back(std::make_unique<RichText>(buildReactionSpan(
            *reactions[size_t(i)], style, {}, searchOptions(*reactions[size_t(i)], "na"))));
        texts.back()->setWidth(600);
    }
    QImage image(600, 1400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        double y = 0;
        for (const auto& text : texts) {
            text->paint(painter, {0, y});
            y += text->size().height() + 8;
        }
    }
}
BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
