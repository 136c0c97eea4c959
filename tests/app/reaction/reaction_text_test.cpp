/*
 * Reactions, answers and structures are turned into text spans, in which arrows, drawings and the
 * video icon are boxes between runs of text. Most tests flatten a span into its runs and boxes and
 * compare texts, colours, weights and sizes. Search hits are offsets into the equation's text,
 * where the arrow counts as one character although it is shown as a box. The structure tests also
 * compare box sizes with the layout functions and paint into an image to see where the ink falls.
 */
#include "app/reaction/reaction_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_arrow.h"
#include "app/reaction/rich_text.h"
#include "app/structure/smiles_reader.h"
#include "app/structure/structure_painter.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/reaction/value_printers.h"

namespace zm {
namespace {

using test::reaction;
using test::sub;
using test::water;

// One child of a reaction span, flattened for comparing.
struct Piece {
    bool box = false;
    QString text;  // the run's text; for a box its kind
    int weight = 400;
    std::optional<QColor> color;
    std::optional<QColor> background;
    QSizeF size;
    QUrl link;
};

// Lists the children only; the span's own text is not included. A child without a style takes the
// parent's as a whole, and a child with one is not merged with the parent.
std::vector<Piece> pieces(const TextSpan& span) {
    std::vector<Piece> out;
    for (const InlineSpan& child : span.children) {
        if (const auto* text = std::get_if<TextSpan>(&child.item)) {
            const TextStyle style = text->style.value_or(span.style.value_or(TextStyle{}));
            out.push_back({false, text->text, style.weight, style.color, style.background});
        } else {
            // std::get throws if the child is of another kind, so an unexpected child fails the
            // test instead of being passed over.
            const auto& box = std::get<ZmPlaceholderSpan>(child.item);
            out.push_back({true, "box", 400, {}, {}, box.size, box.link});
        }
    }
    return out;
}

// The runs' texts with "[]" for each box.
QString shape(const TextSpan& span) {
    // The span's own text comes first, because pieces leaves it out and a chain's lines are kept
    // there.
    QString out = span.text;
    for (const Piece& p : pieces(span)) out += p.box ? QStringLiteral("[]") : p.text;
    return out;
}

StructurePtr sodiumChloride() {
    return std::make_shared<const Structure>(QList<Atom>{Atom{1, "Na", 0, 0}, Atom{2, "Cl", 1, 0}},
                                             QList<Bond>{Bond{1, 2, 1}});
}

TextStyle atSize(double f) {
    TextStyle style;
    style.fontSize = f;
    return style;
}

TEST(FindRanges, NormalisedNonOverlappingOccurrences) {
    struct Case {
        const char* name;
        QString text;
        QString query;
        std::vector<TextHit> ranges;
    } cases[] = {
        {"subscripts match digits", "2H₂ + O₂ → 2H₂O", "h2o", {{12, 15}}},
        {"query trimmed", "2H₂ + O₂ → 2H₂O", "  H2O ", {{12, 15}}},
        {"empty query", "2H₂ + O₂ → 2H₂O", "", {}},
        {"blank query", "2H₂ + O₂ → 2H₂O", "   ", {}},
        {"charges", "Fe³⁺ + 3OH⁻", "fe3+", {{0, 4}}},
        {"search goes on after a hit", "aaaa", "aa", {{0, 2}, {2, 4}}},
        {"several", "CuO + H₂ → Cu + H₂O", "cu", {{0, 2}, {11, 13}}},
    };
    // Ranges include their start and exclude their end. In "2H₂ + O₂ → 2H₂O" the last formula
    // begins at 12, after its coefficient, and the text ends at 15. In "aaaa" the search resumes
    // at 2 after the first hit, so {1, 3} is not reported.
    for (const Case& c : cases) EXPECT_EQ(findRanges(c.text, c.query), c.ranges) << c.name;
}

TEST(ReactionSpan, ArrowIsABoxSizedByTheArrowAndBlanksStayText) {
    Reaction r = water();
    r.c = "t°";
    const TextStyle style = atSize(16);
    const TextSpan span = buildReactionSpan(r, style, {});
    EXPECT_EQ(shape(span), "2H₂ + O₂ [] 2H₂O");
    const auto parts = pieces(span);
    // The spaces around the arrow belong to the neighbouring runs, so there are just three
    // children: run, box, run.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[1].box);
    EXPECT_EQ(parts[1].size, QSizeF(arrowSize(r.arrowLabel(), style, false)));
    EXPECT_EQ(span.style, style);
}

TEST(ReactionSpan, ReversibleReactionUsesTheEquilibriumArrow) {
    Reaction r = reaction({sub("N₂"), sub("3H₂")}, {sub("2NH₃")});
    r.rv = true;
    const TextSpan span = buildReactionSpan(r, atSize(14), {});
    EXPECT_EQ(shape(span), "N₂ + 3H₂ [] 2NH₃");
    // Without a label the box has the size of the bare equilibrium arrow at font size 14.
    EXPECT_EQ(pieces(span)[1].size, QSizeF(34, 14));
    // A "→" written inside a formula is not the arrow of a reversible reaction.
    Reaction odd = reaction({sub("A→B")}, {sub("C")});
    odd.rv = true;
    EXPECT_EQ(shape(buildReactionSpan(odd, atSize(14), {})), "A→B [] C");
}

TEST(ReactionSpan, HitsAreYellowAndTheCurrentOneOrangeOnBlack) {
    const Reaction r = water();
    const QColor yellow = QColor::fromRgba(0xFFFFEB3B);
    const QColor orange = QColor::fromRgba(0xFFFF9800);
    ReactionSpanOptions options;
    options.hits = {{1, 3}, {12, 15}};
    // An index into hits, not a text offset: 1 means {12, 15}, the "H₂O" on the right.
    options.curHit = 1;
    TextStyle style = atSize(14);
    style.color = QColor(Qt::white);  // a dark theme's ink
    const auto parts = pieces(buildReactionSpan(r, style, {}, options));
    ASSERT_EQ(shape(buildReactionSpan(r, style, {}, options)), "2H₂ + O₂ [] 2H₂O");
    // Collects background and text colour together: a marked run turns black even when the style's
    // ink is white, as white would be hard to read on yellow.
    std::vector<std::tuple<QString, std::optional<QColor>, std::optional<QColor>>> runs;
    for (const Piece& p : parts)
        if (!p.box) runs.emplace_back(p.text, p.background, p.color);
    const std::vector<std::tuple<QString, std::optional<QColor>, std::optional<QColor>>> expected{
        {"2", std::nullopt, QColor(Qt::white)},      {"H₂", yellow, QColor(Qt::black)},
        {" + O₂ ", std::nullopt, QColor(Qt::white)}, {" 2", std::nullopt, QColor(Qt::white)},
        {"H₂O", orange, QColor(Qt::black)},
    };
    EXPECT_EQ(runs, expected);

    // Overlapping hits take the later one's level; hits past the end are ignored.
    options.hits = {{0, 4}, {2, 6}, {14, 40}};
    // {0, 4} is now the current hit, but {2, 6} covers its second half. Orange is therefore left
    // on offsets 0 and 1, and yellow runs from 2 to 6. {14, 40} reaches past the end at 15 and
    // marks just the final "O".
    options.curHit = 0;
    std::vector<std::pair<QString, std::optional<QColor>>> marks;
    for (const Piece& p : pieces(buildReactionSpan(r, style, {}, options)))
        if (!p.box) marks.emplace_back(p.text, p.background);
    const std::vector<std::pair<QString, std::optional<QColor>>> overlapped{{"2H", orange},
                                                                            {"₂ + ", yellow},
                                                                            {"O₂ ", std::nullopt},
                                                                            {" 2H₂", std::nullopt},
                                                                            {"O", yellow}};
    EXPECT_EQ(marks, overlapped);
}

TEST(ReactionSpan, BoldLockedAndPlaceholders) {
    Reaction r = reaction({sub("2NaOH", true), sub("H₂SO₄")}, {sub("Na₂SO₄"), sub("2H₂O")});
    auto boldRuns = [](const TextSpan& span) {
        QStringList bold;
        for (const Piece& p : pieces(span))
            if (!p.box && p.weight == 700) bold << p.text;
        return bold;
    };
    // Locked substances are not bold by default; the option has to be set.
    EXPECT_EQ(boldRuns(buildReactionSpan(r, atSize(14), {})), QStringList{});
    ReactionSpanOptions options;
    options.boldLocked = true;
    // The coefficient is bold with the rest of the locked substance.
    EXPECT_EQ(boldRuns(buildReactionSpan(r, atSize(14), {}, options)), QStringList{"2NaOH"});

    Reaction family = reaction({sub("H₂"), sub("Hal₂")}, {sub("2HHal")});
    EXPECT_EQ(boldRuns(buildReactionSpan(family, atSize(14), {})), QStringList{});
    family.hs = {{"Cl", "Br"}};
    // Only the placeholder itself is bold, not the ₂ or the "2H" beside it, and only once the
    // reaction has lists to replace it from. No option is needed for this.
    EXPECT_EQ(boldRuns(buildReactionSpan(family, atSize(14), {})), (QStringList{"Hal", "Hal"}));
}

TEST(ReactionSpan, StructureIsDrawnAfterItsCoefficient) {
    const StructurePtr nacl = sodiumChloride();
    const TextStyle style = atSize(14);
    struct Case {
        const char* name;
        Reaction reaction;
        QList<int> unknown;
        QString shape;
    } cases[] = {
        {"coefficient stays text",
         reaction({sub("2Na"), sub("Cl₂")}, {sub("2NaCl", false, nacl)}),
         {},
         "2Na + Cl₂ [] 2[]"},
        {"whole text is the coefficient",
         reaction({sub("2", false, nacl)}, {sub("X")}),
         {},
         "2 [] X"},
        {"unknown shows its letter",
         reaction({sub("2Na"), sub("Cl₂")}, {sub("2NaCl", false, nacl)}),
         {2},
         "2Na + Cl₂ [] A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(buildReactionSpan(c.reaction, style, c.unknown)), c.shape) << c.name;

    const auto parts = pieces(buildReactionSpan(cases[0].reaction, style, {}));
    // The box must have the size of the drawing at the unit used on screen for this font size.
    EXPECT_EQ(parts.back().size,
              structureSize(*nacl, inlineScreenUnit(layoutStructure(*nacl), 14)));
}

TEST(ReactionSpan, VideoIconOnlyForARealVideoLink) {
    Reaction r = water();
    ReactionSpanOptions options;
    options.youtube = true;
    // The spaces around the link are dropped, and the short form without a scheme is turned into
    // the full watch address with the same video id.
    r.yt = "  youtu.be/dQw4w9WgXcQ  ";
    const TextSpan span = buildReactionSpan(r, atSize(20), {}, options);
    EXPECT_EQ(shape(span), "2H₂ + O₂ [] 2H₂O  []");
    const Piece icon = pieces(span).back();
    EXPECT_EQ(icon.size, QSizeF(21, 0.72 * 21));
    EXPECT_EQ(icon.link, QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));

    // Without the option, or with text that is no video link, nothing follows.
    EXPECT_EQ(shape(buildReactionSpan(r, atSize(20), {})), "2H₂ + O₂ [] 2H₂O");
    // Empty text, a file path and a program name are not video links, so no box is added and there
    // is nothing to click.
    for (const char* link : {"", "   ", "file:///etc/passwd", "calc.exe"}) {
        r.yt = link;
        EXPECT_EQ(shape(buildReactionSpan(r, atSize(20), {}, options)), "2H₂ + O₂ [] 2H₂O") << link;
    }
}

TEST(ReactionSpan, PrefixAndChainLines) {
    ReactionSpanOptions options;
    options.prefix = "3) ";
    EXPECT_EQ(shape(buildReactionSpan(water(), atSize(14), {}, options)), "3) 2H₂ + O₂ [] 2H₂O");

    // C → CO and C → CO₂: two path lines, the second under the first.
    const GeneticTreePtr tree = test::carbonOxidesChain();
    Reaction chain = *Reaction::fromChain(tree);
    // Hits have no effect on a chain: its lines are plain text in the span itself, with no
    // children to colour.
    options.hits = {{0, 1}};
    const TextSpan span = buildReactionSpan(chain, atSize(14), {}, options);
    // The second path is indented by three spaces, the length of the prefix "3) ", so that both
    // lines start in the same column.
    EXPECT_EQ(span.text, "3) C → CO\n   C → CO₂");
    EXPECT_TRUE(span.children.empty());
}

TEST(AnswerSpan, HiddenAndShownAnswers) {
    const Reaction r = reaction({sub("2Na"), sub("Cl₂")}, {sub("2NaCl", false, sodiumChloride())});
    const TextStyle style = atSize(12);
    // Letters follow the order of the list of indexes. No-break spaces hold each letter, its
    // equals sign and its blank together, and ordinary spaces separate the entries.
    EXPECT_EQ(shape(buildAnswerSpan(r, {0, 1}, false, style, std::nullopt)),
              "A\u00A0=\u00A0________________        B\u00A0=\u00A0________________");
    // Shown: the formula without its coefficient; a structure as its drawing.
    EXPECT_EQ(shape(buildAnswerSpan(r, {0, 2}, true, style, 200.0)),
              "A\u00A0=\u00A0Na        B\u00A0=\u00A0[]");
    EXPECT_EQ(buildAnswerSpan(r, {0}, true, style, std::nullopt).style, style);
}

TEST(AnswerSpan, ChainLettersInOrder) {
    // The chain is built from its last box back to its first, because an edge needs its finished
    // target when it is made.
    GNode last;
    last.subs = {sub("Na₃PO₄")};
    GNode middle;
    middle.subs = {sub("NaOH")};
    middle.unknown = {true};
    middle.out = {makeEdge(GEdge{.to = makeNode(std::move(last))})};
    GNode first;
    first.subs = {sub("Na")};
    first.out = {makeEdge(GEdge{.to = makeNode(std::move(middle))})};
    auto tree =
        std::make_shared<const GeneticTree>(GeneticTree{.root = makeNode(std::move(first))});
    const Reaction chain = *Reaction::fromChain(tree);
    // The test below relies on the tree giving exactly one letter, for the middle box.
    ASSERT_EQ(tree->unknownLetters(), QStringList{"A"});
    // The list of indexes is empty; for a chain the letters come from the tree.
    EXPECT_EQ(shape(buildAnswerSpan(chain, {}, false, atSize(12), std::nullopt)),
              "A\u00A0=\u00A0________________");
    EXPECT_EQ(shape(buildAnswerSpan(chain, {}, true, atSize(12), std::nullopt)),
              "A\u00A0=\u00A0NaOH");
    // The letter keeps its blank on its line, as on a plain question.
    const RichText hidden(buildAnswerSpan(chain, {}, false, atSize(12), std::nullopt));
    const RichText entry(
        TextSpan{QStringLiteral("A\u00A0=\u00A0________________"), atSize(12), {}});
    // If the line could break inside the entry, the minimum width would be smaller than the entry
    // laid out on one line.
    EXPECT_NEAR(hidden.minimumWidth(), entry.naturalWidth(), 0.5);
}

// A letter and its blank stand on one line: the answer line breaks only in
// the gaps between its entries, so no line ends with "B =" while its blank
// stands on the next one. The narrowest the line can be laid out is one
// whole entry.
TEST(AnswerSpan, ALetterAndItsBlankStayTogether) {
    const TextStyle style = atSize(14);
    const RichText entry(TextSpan{QStringLiteral("B\u00A0=\u00A0________________"), style, {}});
    const RichText blank(TextSpan{QStringLiteral("________________"), style, {}});
    // Makes sure the widths differ clearly. Otherwise a break after the equals sign would still
    // pass the check below with its tolerance of 0.5.
    ASSERT_GT(entry.naturalWidth(), blank.naturalWidth() + 10);
    const Reaction r = reaction({sub("2Na"), sub("Cl₂")}, {sub("2NaCl")});
    const RichText plain(buildAnswerSpan(r, {0, 1, 2}, false, style, std::nullopt));
    EXPECT_NEAR(plain.minimumWidth(), entry.naturalWidth(), 0.5);
}

TEST(StructureSpan, ScreenAndPrintUnitsWithinTheWidth) {
    const StructurePtr nacl = sodiumChloride();
    const TextStyle style = atSize(14);
    // Screen: 1.35 font sizes per bond or more for readable labels, shrunk
    // without a floor.
    const ZmPlaceholderSpan screen = structureSpan(nacl, style, std::nullopt, false);
    EXPECT_EQ(screen.size, structureSize(*nacl, inlineScreenUnit(layoutStructure(*nacl), 14)));
    const ZmPlaceholderSpan narrow = structureSpan(nacl, style, screen.size.width() / 2, false);
    // Asks only for a clear reduction, not for exactly half the width.
    EXPECT_LT(narrow.size.width(), screen.size.width() * 0.75);

    // Print: labels keep the full font where a unit up to 4 font sizes allows it.
    const double unit = minUnitForLabels(*nacl, 14, 28, 56);
    // The label font starts from the text's own size: with a unit of 28, unit / 1.5 is about 18.7,
    // so 14 is the smaller and is used.
    const double font = fitLabelFont(*nacl, unit, std::min(14.0, unit / 1.5));
    const ZmPlaceholderSpan print = structureSpan(nacl, style, std::nullopt, true);
    EXPECT_EQ(print.size, structureSizeWithLabels(*nacl, unit, font));
    const ZmPlaceholderSpan fitted = structureSpan(nacl, style, print.size.width() * 0.8, true);
    EXPECT_LE(fitted.size.width(), print.size.width() * 0.8 + 0.5);
}

TEST(StructureSpan, LabelsStayInsideTheBox) {
    for (const char* smiles : {"c1ccccc1[N+](=O)[O-]", "OCC", "CC(=O)O", "[Na]Cl"}) {
        const auto structure = std::make_shared<const Structure>(structureFromSmiles(smiles));
        for (bool print : {false, true}) {
            SCOPED_TRACE(std::string(smiles) + (print ? " print" : " screen"));
            TextStyle style = atSize(16);
            style.color = QColor(Qt::black);
            const ZmPlaceholderSpan span = structureSpan(structure, style, std::nullopt, print);
            // The box starts 30 pixels in, and the image is 60 larger than the span each way, so
            // ink that strays outside the box still lands in the image and is seen.
            const QRectF box(QPointF(30, 30), span.size);
            QImage image(int(span.size.width()) + 60, int(span.size.height()) + 60,
                         QImage::Format_ARGB32);
            // A transparent ground lets the alpha value alone tell where something was painted.
            image.fill(Qt::transparent);
            {
                // The painter lives in its own block so that it has finished before the pixels are
                // read.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                span.paint(p, box, Qt::black);
            }
            // The bounds start reversed, so the first inked pixel sets them. Pixels with an alpha
            // of 60 or less are skipped as the faint edge of smoothing.
            int left = image.width(), right = 0, top = image.height(), bottom = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 60) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            // Fails when nothing was painted, since left would still be the image width and right
            // 0; the checks on the box would otherwise pass for an empty image on two sides.
            ASSERT_LT(left, right);
            EXPECT_GE(left, box.left() - 1);
            EXPECT_LE(right, box.right() + 1);
            EXPECT_GE(top, box.top() - 1);
            EXPECT_LE(bottom, box.bottom() + 1);
        }
    }
}

TEST(ReactionSpan, InlineStructureLabelsStayReadableNextToTheText) {
    // The drawing grows (and its line with it) rather than shrink its atom
    // labels below what can be read beside text of that size.
    for (const char* smiles : {"CCO", "CC(=O)O", "[O-][N+](=O)c1ccccc1", "OCC(O)CO"}) {
        const StructurePtr s = std::make_shared<const Structure>(structureFromSmiles(smiles));
        const StructureLayout layout = layoutStructure(*s);
        for (const double f : {14.0, 16.0, 17.0}) {
            const double unit = inlineScreenUnit(layout, f);
            EXPECT_GE(unit, 1.35 * f) << smiles;
            // The growth has a ceiling: at font size 14 the unit has to lie between 18.9 and about
            // 44.5.
            EXPECT_LE(unit, 3 * f * 1.06) << smiles;
            // The small margin only absorbs rounding in the floating-point results.
            EXPECT_GE(inlineScreenLabelFont(layout, unit), readableLabelFont(f) - 1e-9)
                << smiles << " at " << f;
            const ZmPlaceholderSpan span = structureSpan(s, atSize(f), std::nullopt, false);
            // The box has to grow along with the drawing, or the line would not make room for it.
            EXPECT_GE(span.size.height(), structureSize(*s, unit).height() - 1e-9) << smiles;
        }
    }
    // Without labels nothing needs to grow.
    const StructurePtr ring = std::make_shared<const Structure>(structureFromSmiles("C1CCCCC1"));
    // The ring has carbon corners without labels, so the unit stays at its base value, 1.35 × 16 =
    // 21.6.
    EXPECT_DOUBLE_EQ(inlineScreenUnit(layoutStructure(*ring), 16), 1.35 * 16);
}

}  // namespace
}  // namespace zm
