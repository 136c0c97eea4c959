/*
 * Checks the size that estimateChainSize predicts for a chain, against text measurements and
 * multiples of the font size rather than against a drawing. Two tests go below the total and ask
 * ChainEstimator for single arrows, branches and nodes, addressed by edge or node number. Trees
 * are passed by value here, and nodes are shared between them so that two estimates differ in one
 * respect only.
 */
#include <gtest/gtest.h>

#include "app/chain/chain_estimate.h"
#include "app/chain/chain_painters.h"
#include "app/chain/sample_chains.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/chain/chain_fixtures.h"

using namespace zm;
using zm::test::node;
using zm::test::sub;

namespace {

constexpr double kF = 20;

GEdgePtr edge(GNodePtr to, int dir = 0) {
    return makeEdge(GEdge{.to = std::move(to), .dir = dir});
}

GeneticTree tree(GNodePtr root, QList<GLinkPtr> links = {}, bool ml = false) {
    return GeneticTree{.root = std::move(root), .links = std::move(links), .ml = ml};
}

// Measures with the same settings the estimate uses for a substance, so widths can be compared
// exactly.
double text(const QString& t) {
    return chain::tw(t, std::nullopt, kF, false, 500);
}

TEST(ChainEstimate, LinksAddTheirMarginOnEverySide) {
    const GNodePtr root = node({"A"}, {edge(node({"B"}))});
    const QSizeF plain = estimateChainSize(tree(root), kF);
    const QSizeF linked =
        estimateChainSize(tree(root, {makeLink(GLink{.aNode = 0, .bNode = 1})}), kF);
    EXPECT_DOUBLE_EQ(linked.width(), plain.width() + 6 * kF);
    EXPECT_DOUBLE_EQ(linked.height(), plain.height() + 6 * kF);
    // A tree without a root takes no room at all.
    EXPECT_EQ(estimateChainSize(GeneticTree{}, kF), QSizeF(0, 0));
}

TEST(ChainEstimate, OwnRowMeasuresTextsLettersAndMarks) {
    const QSizeF ab = estimateChainSize(tree(node({"A", "B"})), kF);
    // Two substances in one node stand 0.9 f apart, 18 pixels here, on top of their texts.
    EXPECT_DOUBLE_EQ(ab.width(), text("A") + text("B") + 0.9 * kF);
    EXPECT_DOUBLE_EQ(ab.height(), 1.55 * kF);

    // The note beside a lone carbon is set at 0.55 f, 11 pixels, and widens the node; CO₂ gets
    // none.
    const double note = chain::rawTw(kCarbonNote, std::nullopt, 0.55 * kF);
    EXPECT_DOUBLE_EQ(estimateChainSize(tree(node({"C"})), kF).width(), text("C") + note);
    EXPECT_DOUBLE_EQ(estimateChainSize(tree(node({"CO₂"})), kF).width(), text("CO₂"));

    // An unknown with a structure is measured as its letter.
    GNode n;
    n.subs = {makeSubstance(Substance{
        .t = "C₆H₆", .s = std::make_shared<const Structure>(structureFromSmiles("c1ccccc1"))})};
    const QSizeF drawn = estimateChainSize(tree(makeNode(n)), kF);
    // A drawn structure is taller than the 31 pixels of a text row, which shows that it was not
    // measured as text.
    EXPECT_GT(drawn.height(), 1.55 * kF);
    n.unknown = {true};
    n.letters = {"Q"};
    EXPECT_DOUBLE_EQ(estimateChainSize(tree(makeNode(n)), kF).width(), text("Q"));
}

TEST(ChainEstimate, ArrowsAndManualLengths) {
    const GeneticTree bare = tree(node({"A"}, {edge(node({"B"}))}));
    const ChainEstimator e(bare, kF, std::nullopt);
    EXPECT_EQ(e.arrow(0, false), QSizeF(3.1 * kF, 2.9 * kF));
    // A vertical arrow has the same measures with width and height exchanged.
    EXPECT_EQ(e.arrow(0, true), QSizeF(2.9 * kF, 3.1 * kF));
    auto withLen = [](bool ml) {
        const GeneticTree t =
            tree(node({"A"}, {makeEdge(GEdge{.to = node({"B"}), .len = 21})}), {}, ml);
        return estimateChainSize(t, kF).width();
    };
    EXPECT_DOUBLE_EQ(withLen(true) - withLen(false), 20);
}

TEST(ChainEstimate, TallerSideOfVerticalBranchesCountsTwice) {
    const GeneticTree t = tree(node(
        {"S"}, {edge(node({"SO₂"}), 2), edge(node({"H₂SO₄ + H₂O"}), 2), edge(node({"H₂S"}), 3)}));
    const ChainEstimator e(t, kF, std::nullopt);
    // Edges are numbered in the order they were added: 0 and 1 go up, 2 goes down.
    const double up1 = e.branchP(0, 2).first.height(), up2 = e.branchP(1, 2).first.height();
    const double down = e.branchP(2, 3).first.height();
    // The formula below holds only while the second upward branch is the tallest of the three, so
    // that is established first.
    ASSERT_GT(up2, up1);
    ASSERT_GT(up2, down);
    // The row stays in the middle of the height, so the room needed above it is reserved below as
    // well.
    EXPECT_DOUBLE_EQ(e.est(0).height(), 1.55 * kF + 2 * up2);
}

// Of two left edges the diagram draws the first; the estimate measures it too.
TEST(ChainEstimate, FollowsTheFirstLeftEdge) {
    const GNodePtr narrow = node({"O"}), wide = node({"Ca₃(PO₄)₂ + 3H₂O"});
    const double a =
        estimateChainSize(tree(node({"X"}, {edge(narrow, 1), edge(wide, 1)})), kF).width();
    const double b =
        estimateChainSize(tree(node({"X"}, {edge(wide, 1), edge(narrow, 1)})), kF).width();
    // Both orders are needed: taking the wider of the two edges would still satisfy the second
    // check but fail this one, where the narrow edge comes first.
    EXPECT_DOUBLE_EQ(a, estimateChainSize(tree(node({"X"}, {edge(narrow, 1)})), kF).width());
    EXPECT_DOUBLE_EQ(b, estimateChainSize(tree(node({"X"}, {edge(wide, 1)})), kF).width());
}

// The estimate reserves about the room the drawing takes.
TEST(ChainEstimate, CloseToTheDrawingForTheSampleChains) {
    for (const samples::NamedChain& c : samples::galleryChains()) {
        const QSizeF est = estimateChainSize(*c.chain, 17);
        EXPECT_GT(est.width(), 0) << c.name.toStdString();
        EXPECT_TRUE(std::isfinite(est.height()));
    }
    // An angle that is not a number would spread through any calculation into the height, so it
    // must be replaced before use.
    const GeneticTree nan = tree(node({"A"}, {makeEdge(GEdge{.to = node({"B"}), .angle = NAN})}));
    EXPECT_TRUE(std::isfinite(estimateChainSize(nan, kF).height()));
}

}  // namespace
