/*
 * Reaction is tested in memory: how it is written with some substances replaced by letters, how
 * its arrow label is put together, and how the unknowns are counted and drawn at random.
 * Substances are numbered through both sides, left side first, and lists of unknowns hold these
 * indexes. Locked substances cannot be drawn, and at most four are asked. A reaction made from a
 * chain leaves these answers to the chain.
 */
#include <gtest/gtest.h>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"
#include "app/structure/structure.h"
#include "app/utils/zm_random.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using zm::test::sub;
using zm::test::water;

namespace {

// Unlocked substances go on the left and locked ones on the right, so the unlocked ones have the
// lowest indexes: with 4 and 2, indexes 0 to 3 can be asked and 4 and 5 cannot.
Reaction withSubstances(int unlocked, int locked, int n) {
    Reaction r;
    for (int i = 0; i < unlocked; ++i) r.left.append(sub(QString("S%1").arg(i)));
    for (int i = 0; i < locked; ++i) r.right.append(sub(QString("L%1").arg(i), true));
    r.n = n;
    return r;
}

}  // namespace

TEST(Reaction, EquationNamesUnknownsInTheOrderListed) {
    // Letters follow the order of the list, not of the equation: {2, 0} gives A to index 2, the
    // product, and B to index 0, so the text is "B + O₂ → A".
    struct Case {
        QList<int> unknowns;
        bool rv;
        const char* expected;
    } cases[] = {
        {{}, false, "2H₂ + O₂ → 2H₂O"}, {{2}, false, "2H₂ + O₂ → A"},
        {{0, 2}, false, "A + O₂ → B"},  {{2, 0}, false, "B + O₂ → A"},
        {{}, true, "2H₂ + O₂ ⇌ 2H₂O"},  {{0, 1, 2}, true, "A + B ⇌ C"},
    };
    for (const Case& c : cases) {
        Reaction r = water();
        r.rv = c.rv;
        EXPECT_EQ(r.equation(c.unknowns), QString::fromUtf8(c.expected));
    }
}

TEST(Reaction, PiecesCarryLettersAndLocks) {
    Reaction r = water();
    r.left[1] = sub("O₂", true);
    const auto [left, right] = r.pieces({2});
    ASSERT_EQ(left.size(), 2);
    // The left side holds indexes 0 and 1, so the unknown 2 is the first substance on the right.
    ASSERT_EQ(right.size(), 1);
    EXPECT_FALSE(left[0].unknown);
    EXPECT_EQ(left[0].text, "2H₂");
    EXPECT_EQ(left[0].coefLen, 0);  // no structure: the coefficient is part of the text
    EXPECT_TRUE(left[1].locked);
    EXPECT_TRUE(right[0].unknown);
    EXPECT_EQ(right[0].text, "A");
    EXPECT_FALSE(right[0].locked);
}

TEST(Reaction, NoFifthLetterIsEverAsked) {
    Reaction r = withSubstances(6, 0, 4);
    const auto [left, right] = r.pieces({0, 1, 2, 3, 4, 5});
    QStringList texts;
    for (const ReactionPiece& p : left) texts.append(p.text);
    // The first four unknowns get letters; the fifth and sixth keep their own text even though
    // they were listed.
    EXPECT_EQ(texts, (QStringList{"A", "B", "C", "D", "S4", "S5"}));
    // A reaction built in memory with too large an n still asks at most four.
    r.n = 9;
    ZmRandom random(5);
    EXPECT_EQ(r.pickUnknowns(random).size(), 4);
    // With n held to 4, the number of choices is 4 out of 6, which is 15.
    EXPECT_EQ(r.unknownVariants(), 15);
}

TEST(Reaction, CoefficientLengthOnlyWithAStructure) {
    auto ethanol = [](bool drawn) {
        Reaction r;
        r.left = {makeSubstance(
            Substance{.t = "3C₂H₅OH",
                      .s = drawn ? std::make_shared<const Structure>(
                                       QList<Atom>{Atom{1, "C", 0, 0, false}}, QList<Bond>{})
                                 : nullptr})};
        // The piece is returned by value, so it outlives the temporary pair it is taken from.
        return r.pieces({}).first[0];
    };
    // The length covers just the leading "3", so the coefficient can stay as text in front of the
    // drawing.
    EXPECT_EQ(ethanol(true).coefLen, 1);
    EXPECT_TRUE(ethanol(true).structure);
    EXPECT_EQ(ethanol(false).coefLen, 0);
}

TEST(Reaction, ArrowLabelAndConditions) {
    struct Case {
        const char* c;
        QStringList m;
        const char* tp;
        const char* yt;
        const char* label;
        bool has;
    } cases[] = {
        {"Pt", {"H₂SO₄", "(kons.)"}, "500", "", "Pt; H₂SO₄ (kons.); 500 °C", true},
        {"  ", {}, "", "", "", false},
        {" Pt ", {}, " ", "", "Pt", true},
        {"", {}, " 25 ", "", "25 °C", true},
        {"", {""}, "", "", "", true},  // an empty mark still counts as a condition
        {"", {}, "", "https://example.org/v", "", false},
    };
    for (const Case& c : cases) {
        Reaction r = water();
        r.c = QString::fromUtf8(c.c);
        r.m = c.m;
        r.tp = QString::fromUtf8(c.tp);
        r.yt = QString::fromUtf8(c.yt);
        // Catalyst text, marks and temperature are trimmed and joined with "; ", and blank ones
        // are skipped. The temperature gets its °C here: " 25 " becomes "25 °C".
        EXPECT_EQ(r.arrowLabel(), QString::fromUtf8(c.label)) << c.c;
        // A video link alone is not a condition, as the last row shows.
        EXPECT_EQ(r.hasConditions(), c.has) << c.c;
    }
}

TEST(Reaction, TextHelpers) {
    // Parts are joined with ", ", but "°C" and a part in brackets follow after a plain space. An
    // empty part is not skipped, which leaves two commas in a row.
    EXPECT_EQ(joinLabelParts({"t", "°C"}), "t °C");
    EXPECT_EQ(joinLabelParts({"a", "", "b"}), "a, , b");
    EXPECT_EQ(joinLabelParts({"H₂SO₄", "(kons.)", "t"}), "H₂SO₄ (kons.), t");
    EXPECT_EQ(joinLabelParts({}), "");
    EXPECT_EQ(toSub("H2SO4"), "H₂SO₄");
    EXPECT_EQ(toSub("H₂SO₄"), "H₂SO₄");
    EXPECT_EQ(toSub("C6H12O6 ½"), "C₆H₁₂O₆ ½");
    EXPECT_EQ(sub("12NaCl")->coef(), "12");
    EXPECT_EQ(sub("NaCl")->coef(), "");
    // A fraction sign is not an ASCII digit, so "½O₂" has no coefficient.
    EXPECT_EQ(sub("½O₂")->coef(), "");
    EXPECT_EQ(sub("٣NaCl")->coef(), "");  // only ASCII digits make a coefficient
}

TEST(Reaction, CountsOfChoices) {
    struct Case {
        int unlocked, locked, n;
        int eligible;
        long long variants;
    } cases[] = {
        {0, 3, 1, 0, 0}, {5, 0, 2, 5, 10}, {3, 0, 4, 3, 1},
        {4, 2, 1, 4, 4}, {4, 0, 0, 4, 1},  // n 0 asks nothing: one (empty) choice
    };
    // The variants are combinations: 2 out of 5 gives 10. When n exceeds the unlocked substances,
    // as with 4 out of 3, the lot is asked and one choice remains; with nothing unlocked there is
    // none.
    for (const Case& c : cases) {
        Reaction r = withSubstances(c.unlocked, c.locked, c.n);
        EXPECT_EQ(r.eligibleCount(), c.eligible);
        EXPECT_EQ(r.unknownVariants(), c.variants);
    }
}

TEST(Reaction, PickUnknownsSkipsLockedAndIsSortedAndRepeatable) {
    Reaction r = water();
    r.left[0] = sub("2H₂", true);
    r.n = 2;
    ZmRandom random(42);
    // With index 0 locked and n 2, the other two substances are the sole possible choice whatever
    // the generator gives.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(r.pickUnknowns(random), (QList<int>{1, 2}));

    Reaction five = withSubstances(5, 0, 3);
    // Two generators with the same seed have to give the same picks as long as both are used once
    // per round.
    ZmRandom a(9), b(9);
    QSet<QList<int>> seen;
    for (int i = 0; i < 200; ++i) {
        const QList<int> u = five.pickUnknowns(a);
        EXPECT_EQ(u, five.pickUnknowns(b));
        ASSERT_EQ(u.size(), 3);
        EXPECT_TRUE(std::is_sorted(u.begin(), u.end()));
        seen.insert(u);
    }
    // 3 out of 5 is 10 combinations.
    EXPECT_EQ(seen.size(), 10);  // every choice of 3 out of 5 turns up
    five.n = 0;
    EXPECT_TRUE(five.pickUnknowns(a).isEmpty());
}

TEST(Reaction, PickDifferentAvoidsTheCurrentChoiceWherePossible) {
    ZmRandom random(1);
    Reaction allLocked = withSubstances(0, 3, 1);
    EXPECT_TRUE(allLocked.pickDifferent(random, {}).isEmpty());

    Reaction onlyOne = withSubstances(2, 1, 2);
    // The current choice names the same pair in another order. As no other pair exists, it is
    // returned again, sorted.
    EXPECT_EQ(onlyOne.pickDifferent(random, {1, 0}), (QList<int>{0, 1}));

    Reaction many = withSubstances(4, 0, 1);
    for (int i = 0; i < 30; ++i) {
        // Four single choices exist, so leaving out index 2 still leaves 0, 1 and 3.
        const QList<int> u = many.pickDifferent(random, {2});
        ASSERT_EQ(u.size(), 1);
        EXPECT_NE(u[0], 2);
    }
}

TEST(Reaction, ChainReactionDefersToItsChain) {
    // The unknown is fixed in the tree itself, which is why no indexes are drawn for a chain
    // below.
    GNode leaf{.subs = {sub("NaOH")}, .unknown = {true}};
    GNode root{.subs = {sub("Na")},
               .out = {makeEdge(GEdge{.top = {makeItem({.text = "H₂O"})}, .to = makeNode(leaf)})}};
    const GeneticTreePtr tree = makeTree(GeneticTree{.root = makeNode(root)});
    const ReactionPtr r = Reaction::fromChain(tree);
    ZmRandom random(3);
    EXPECT_TRUE(r->pickUnknowns(random).isEmpty());
    EXPECT_EQ(r->eligibleCount(), 1);
    // In a plain reaction {0} would hide Na. Here the argument has no such effect: the letter goes
    // to NaOH, which the tree marks as unknown.
    EXPECT_EQ(r->equation({0}), "Na —H₂O→ A");
    EXPECT_EQ(r->left[0]->t, "Na");
    EXPECT_EQ(r->right[0]->t, "NaOH");
    EXPECT_EQ(r->n, 1);
}
