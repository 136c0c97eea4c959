/*
 * Checks the plan behind a set of printed variants: the order of the reactions in each copy, the
 * unknowns picked and the finished question and answer texts. A VariantPlan is built from
 * reactions, an optional TestMode and a seed. _perm() gives a variant's order, _ri() turns a
 * printed position into a reaction's index, and the text methods work on positions. _test() holds
 * the option plan, which has to follow the seed and the reactions, so the tests change both and
 * look again.
 */
#include "app/test_variants/variant_plan.h"

#include <gtest/gtest.h>

#include "tests/app/base/base_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"

namespace zm {
namespace {

using test::straightChain;
using test::unknownChain;

// Joins a span's text with that of its children, depth first. Children that are not text spans are
// skipped, so the result holds only what is written as text.
QString flat(const TextSpan& span) {
    QString out = span.text;
    for (const InlineSpan& child : span.children)
        if (const auto* text = std::get_if<TextSpan>(&child.item)) out += flat(*text);
    return out;
}

// The first reagent carries the index (A0, A1 and so on), so no two of these reactions are equal.
QList<ReactionPtr> plainReactions(int n) {
    QList<ReactionPtr> out;
    for (int i = 0; i < n; ++i)
        out.append(test::reactionOf({QStringLiteral("A%1").arg(i), "B"}, {"C", "D"}));
    return out;
}

TEST(VariantPlan, OrdersAreStablePerVariantAndDiffer) {
    VariantPlan plan(plainReactions(8), std::nullopt, 4242);
    const QList<int> two = plan._perm(2);
    QList<int> sorted = two;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // A fresh plan that has made no other order gives the same one, so an order can be rebuilt
    // from the reactions, the seed and the variant alone.
    EXPECT_EQ(VariantPlan(plainReactions(8), std::nullopt, 4242)._perm(2), two);
    EXPECT_EQ(plan._perm(2), two);
    EXPECT_NE(plan._perm(1), two);
    // _ri() and _picks() take the variant first and the position second; _asks(), _qText() and
    // _eqSpan() take them the other way round. Both are plain integers, so a swap compiles.
    EXPECT_EQ(plan._ri(2, 3), two[3]);
    EXPECT_FALSE(plan._test()) << "a plain printout has no plan";
}

TEST(VariantPlan, ANewSeedOrDeletionChangesOrdersPicksAndPlan) {
    QList<ReactionPtr> reactions = plainReactions(6);
    for (int i = 0; i < 4; ++i)
        reactions.append(unknownChain({"Na", "Na₂O", "NaOH", "NaCl", "AgCl"}));
    VariantPlan plan(reactions, TestMode{true, false, 2}, 100);
    const QList<int> order = plan._perm(1);
    QList<QList<int>> picks;
    // Picks are gathered over all ten positions, because a single one could come out the same
    // under another seed.
    for (int i = 0; i < 10; ++i) picks.append(plan._picks(1, i));
    ASSERT_TRUE(plan._test());
    // The key is the number of reactions and the seed, here six plain ones plus four chains and
    // 100.
    EXPECT_EQ(plan.planKey(), "10:100");
    const TestPlan* first = plan._test();
    EXPECT_EQ(plan._test(), first) << "cached";

    plan.setVariantSeed(101);
    EXPECT_NE(plan._perm(1), order);
    QList<QList<int>> newPicks;
    for (int i = 0; i < 10; ++i) newPicks.append(plan._picks(1, i));
    EXPECT_NE(newPicks, picks);
    // Called for its effect: the key is compared only after the plan has been asked for under the
    // new seed.
    plan._test();
    EXPECT_EQ(plan.planKey(), "10:101");

    plan.removeReaction(0);
    // One reaction fewer means an order over indices 0 to 8. The seed stays 101, so only the first
    // half of the key changes.
    EXPECT_EQ(plan._perm(1).size(), 9);
    ASSERT_TRUE(plan._test());
    EXPECT_EQ(plan.planKey(), "9:101");
    EXPECT_EQ(plan._test()->reactions().size(), 9);
}

TEST(VariantPlan, MatchingKeepsPlainReactionsAndGroupsChainsByPattern) {
    const ReactionPtr ab = Reaction::fromChain(straightChain({"Na", "NaOH"}, {"A", "B"}));
    const ReactionPtr abc =
        Reaction::fromChain(straightChain({"Cu", "CuO", "CuCl₂"}, {"A", "B", "C"}));
    const QList<ReactionPtr> plain = plainReactions(2);
    // Positions: 0 abc, 1 plain, 2 ab, 3 ab, 4 plain, 5 abc, 6 ab.
    const QList<ReactionPtr> reactions = {abc, plain[0], ab, ab, plain[1], abc, ab};
    VariantPlan plan(reactions, TestMode::matchingTest(), 77);
    EXPECT_TRUE(plan._match());
    EXPECT_FALSE(plan._test()) << "matching has no options";
    // Three two-letter and two three-letter chains allow 3! · 2! = 12 orders. Twelve variants need
    // not hit them all, so the test asks only for more than one.
    QSet<QList<int>> orders;
    for (int v = 1; v <= 12; ++v) {
        const QList<int> order = plan._perm(v);
        orders.insert(order);
        // Plain reactions keep their own positions 1 and 4, and the chains are shared out among 0,
        // 2, 3, 5 and 6.
        EXPECT_EQ(order[1], 1);
        EXPECT_EQ(order[4], 4);
        // The three two-letter chains take the first chain positions.
        EXPECT_EQ((QSet<int>{order[0], order[2], order[3]}), (QSet<int>{2, 3, 6}));
        EXPECT_EQ((QSet<int>{order[5], order[6]}), (QSet<int>{0, 5}));
        EXPECT_EQ(plan._picks(v, 1), plan._picks(1, 1)) << "unknowns are the same in every copy";
    }
    EXPECT_GT(orders.size(), 1);

    // Eleven letters sort after three: "011 …" after "003 …".
    QStringList eleven;
    for (int i = 0; i < 11; ++i) eleven.append(QStringLiteral("S%1").arg(i));
    const ReactionPtr long11 = unknownChain(eleven);
    VariantPlan mixed({long11, abc}, TestMode::matchingTest(), 5);
    // Each group has a single chain, so nothing can be shuffled and the order is exact. Compared
    // as plain text, "11" would come before "3"; the leading zeros prevent that.
    EXPECT_EQ(mixed._perm(1), (QList<int>{1, 0}));
    EXPECT_EQ(VariantPlan::_lettersOf(*long11->chain).size(), 11);
    // The coefficient of "2A" is dropped, and the letters come sorted, not in the order of the
    // boxes.
    EXPECT_EQ(VariantPlan::_lettersOf(*straightChain({"a", "b", "c"}, {"C", "2A", "B"})),
              (QStringList{"A", "B", "C"}));
}

// A block's number counts questions from 1, while Item::question counts from 0: the block for 3
// stands right before question 2. A block without a number goes to the end.
TEST(VariantPlan, TextBlocksStandBeforeTheirQuestion) {
    VariantPlan plan(plainReactions(20), std::nullopt, 1);
    plan.addTextBlock({"boshida", 1, 12});
    plan.addTextBlock({"oxirida", std::nullopt, 14});
    plan.addTextBlock({"yo'q", 25, 12});
    plan.addTextBlock({"nol", 0, 12});
    plan.addTextBlock({"uchinchi", 3, 12});
    plan.addTextBlock({"uchinchi 2", 3, 12});
    const QList<Item> items = plan._items();
    // Twenty questions and four of the six blocks. Numbers 25 and 0 name no question, so those two
    // blocks are left out.
    ASSERT_EQ(items.size(), 24);
    EXPECT_EQ(items[0].block->text, "boshida");
    EXPECT_EQ(items[1].question, 0);
    EXPECT_EQ(items[2].question, 1);
    // Two blocks for the same question keep the order in which they were added.
    EXPECT_EQ(items[3].block->text, "uchinchi");
    EXPECT_EQ(items[4].block->text, "uchinchi 2");
    EXPECT_EQ(items[5].question, 2);
    EXPECT_EQ(items[22].question, 19);
    EXPECT_EQ(items[23].block->text, "oxirida");
    EXPECT_FALSE(plan._isChainItem(items[0], 1));
    EXPECT_FALSE(plan._isChainItem(items[1], 1));
}

TEST(VariantPlan, QuestionAndOptionTexts) {
    // Letters A, C, D, E, B along the chain: A and B stand farthest apart.
    const ReactionPtr twoAsked = Reaction::fromChain(
        straightChain({"Na", "Na₂O", "NaOH", "NaCl", "AgCl"}, {"A", "C", "D", "E", "B"}));
    // Three copies of one chain make the text at a position independent of the shuffled order.
    // Five letters with a limit of 3 give two asked ones, so each option is a combination on its
    // own line.
    VariantPlan plan({twoAsked, twoAsked, twoAsked}, TestMode{true, false, 3}, 9);
    for (int v = 1; v <= 3; ++v) {
        ASSERT_TRUE(plan._asks(2, v));
        EXPECT_EQ(plan._qText(2, v), "3. Noma'lum A va B moddalarni aniqlang.");
        const QStringList lines = plan._optText(2, v).split('\n');
        ASSERT_EQ(lines.size(), 4);
        // The first "A)" is the option's label and the second A the asked letter, with a no-break
        // space between them.
        EXPECT_TRUE(lines[0].startsWith(QString("A)") + QChar(0xA0) + "A — "))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[3].startsWith("D)"));
    }

    const ReactionPtr oneAsked = unknownChain({"Na", "Na₂O", "NaOH", "NaCl"});
    const QList<ReactionPtr> plain = plainReactions(1);
    VariantPlan single({oneAsked, plain[0]}, TestMode{true, false, 3}, 9);
    int asked = 0;
    // The order is shuffled, so the chain may stand at either position; both are tried and the
    // count must come to one.
    for (int i = 0; i < 2; ++i) {
        if (!single._asks(i, 1)) continue;
        ++asked;
        EXPECT_TRUE(single._qText(i, 1).endsWith(" moddani aniqlang."));
        const QString options = single._optText(i, 1);
        EXPECT_FALSE(options.contains('\n'));
        // The options of a single letter share one line, parted by five spaces. The plan counts by
        // reaction, so the position goes through _ri() first.
        EXPECT_EQ(options.split("     ").size(),
                  single._test()->options(single._ri(1, i), 1).size());
    }
    EXPECT_EQ(asked, 1) << "the plain reaction asks no chain question";
}

// The same question is drawn with the answers hidden and then shown. Hidden, the unknown appears
// as the letter A and the answer line is left blank to write on; shown, the blank must be gone.
TEST(VariantPlan, PlainQuestionsShowTheirUnknownsAsLetters) {
    Reaction r = test::reaction({test::sub("2H₂"), test::sub("O₂")}, {test::sub("2H₂O")});
    r.n = 1;
    VariantPlan plan({makeReaction(r)}, std::nullopt, 3);
    plan.setShowAnswers(false);
    const QList<int> picks = plan._picks(1, 0);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_TRUE(flat(plan._eqSpan(0, 1, TextStyle{}, 400)).startsWith("1. "));
    EXPECT_TRUE(flat(plan._eqSpan(0, 1, TextStyle{}, 400)).contains("A"));
    EXPECT_TRUE(
        flat(plan._ansSpan(0, 1, TextStyle{}, 400)).startsWith("A\u00A0=\u00A0________________"));
    plan.setShowAnswers(true);
    EXPECT_FALSE(flat(plan._ansSpan(0, 1, TextStyle{}, 400)).contains("____"));
}

}  // namespace
}  // namespace zm
