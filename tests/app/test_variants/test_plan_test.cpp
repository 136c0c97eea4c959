/*
 * Checks how questions about the unknown letters of reaction chains are chosen and what answers
 * they offer. The first tests call free helpers with small tables: how many letters are asked, how
 * far apart they stand and how texts are joined. The later ones build a whole TestPlan from
 * reactions, a limit, two flags and a seed, then read ask(), options() and correct() per reaction
 * and variant. Tests that depend on saved base sets or topics run in a fixture that clears both.
 * Where a random choice matters, a test loops over seeds or repeats the call.
 */
#include "app/test_variants/test_plan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/base/base_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/zm_random.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"

namespace zm {
namespace {

using test::straightChain;
using test::sub;
using test::unknownChain;

// One chain of nine substances. The tests cut it with mid(), so mid(0, 4) has the letters A to D
// and mid(2, 7) is the tail from NaOH on.
const QStringList kSodium = {"Na", "Na₂O", "NaOH", "NaCl", "AgCl", "Ag", "Ag₂O", "AgNO₃", "HNO₃"};

// The chain's length sets the count and the limit only caps it: six letters give two with a limit
// of 3 but one with a limit of 1. Even a single letter gives one.
TEST(TestPlanLetters, AskedCountGrowsWithTheChain) {
    struct Case {
        int letters, most, asked;
    };
    for (const Case c : {Case{4, 3, 1}, Case{5, 3, 2}, Case{6, 1, 1}, Case{7, 2, 2}, Case{9, 3, 3},
                         Case{6, 3, 2}, Case{1, 3, 1}})
        EXPECT_EQ(askedCount(c.letters, c.most), c.asked) << c.letters << " " << c.most;
}

// Comparing whole sets over 200 seeds proves two things at once: no letter of the first half is
// picked, and each later letter does get its turn.
TEST(TestPlanLetters, OneAskedLetterLiesInTheLaterHalf) {
    for (int n : {3, 4}) {
        const ReactionPtr chain = unknownChain(kSodium.mid(0, n));
        QSet<QString> asked;
        for (int seed = 0; seed < 200; ++seed) {
            const TestPlan plan({chain}, 3, false, true, seed);
            ASSERT_TRUE(plan.asks(0));
            asked.insert(plan.ask(0).letters.join(","));
        }
        // With three letters the middle one counts as later, so B may be asked there but not in a
        // chain of four.
        const QSet<QString> later = n == 4 ? QSet<QString>{"C", "D"} : QSet<QString>{"B", "C"};
        EXPECT_EQ(asked, later) << n << " letters";
    }
}

// A step from box to box costs 2, one for the arrow and one for the next box, so Na to NaOH over
// Na₂O is 4.
TEST(TestPlanLetters, DistancesCountBoxesAndArrows) {
    EXPECT_EQ(letterDistances(*straightChain({"Na", "Na₂O", "NaOH"}, {"?", "?", "?"})),
              (QList<QList<int>>{{0, 2, 4}, {2, 0, 2}, {4, 2, 0}}));

    // A reagent over the arrow stands between the boxes; a second substance
    // of a box stands with the first; an unconnected link end changes nothing.
    GNode target;
    // The inner node is filled first because it is moved into the edge below and must not be used
    // after that.
    target.subs = {sub("NaOH"), sub("H₂")};
    target.unknown = {true, true};
    GNode root;
    root.subs = {sub("Na")};
    root.unknown = {true};
    root.out = {makeEdge(
        GEdge{.top = {makeItem(GItem{"H₂O", true, {}})}, .to = makeNode(std::move(target))})};
    GeneticTree tree{.root = makeNode(std::move(root))};
    // The tree has only two nodes, so index 7 names none of them and the link must add no path.
    tree.links = {makeLink(GLink{.aNode = 0, .bNode = 7})};
    // Letters in walk order: Na (A), the reagent (B), NaOH (C), H₂ (D).
    EXPECT_EQ(letterDistances(tree),
              (QList<QList<int>>{{0, 1, 2, 2}, {1, 0, 1, 1}, {2, 1, 0, 0}, {2, 1, 0, 0}}));

    // A link between the ends brings them next to each other.
    GeneticTree linked = *straightChain({"Na", "Na₂O", "NaOH", "NaCl"}, {"?", "?", "?", "?"});
    // Without the link the last letter would be 6 away; the link makes it one step, 2. NaOH stays
    // at 4, since the way round over NaCl is just as long.
    linked.links = {makeLink(GLink{.aNode = 0, .bNode = 3})};
    EXPECT_EQ(letterDistances(linked)[0], (QList<int>{0, 2, 4, 2}));
}

TEST(TestPlanLetters, FarthestLettersPreferTheLargestSmallestDistanceThenTheSum) {
    ZmRandom random(1);
    // Five boxes in a row give distances up to 8, and only the pair of both ends reaches it. With
    // a single best pair the generator's state must not matter, so twenty draws agree.
    const QList<QList<int>> straight =
        letterDistances(*straightChain(kSodium.mid(0, 5), QStringList(5, "?")));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(farthestLetters(straight, 2, random), (QList<int>{0, 4}));

    // Every set of three has the smallest distance 2; {0, 2, 3} has the largest sum.
    const QList<QList<int>> d = {{0, 2, 2, 3}, {2, 0, 2, 2}, {2, 2, 0, 4}, {3, 2, 4, 0}};
    // The sums of the four possible sets are 6 for {0, 1, 2}, 7 for {0, 1, 3}, 9 for {0, 2, 3} and
    // 8 for {1, 2, 3}.
    EXPECT_EQ(farthestLetters(d, 3, random), (QList<int>{0, 2, 3}));

    // The pair far apart in the first half is never asked alone.
    const QList<QList<int>> early = {{0, 99, 1, 1}, {99, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
    // Distance alone would pick {0, 1} with 99 against 1 elsewhere, so the rule about the later
    // half has to win over it.
    for (int i = 0; i < 20; ++i) EXPECT_NE(farthestLetters(early, 2, random), (QList<int>{0, 1}));
}

TEST(TestPlanTexts, KeysLettersAndCombinations) {
    // The key turns subscript digits into plain ones and drops spaces, but keeps upper and lower
    // case, because case tells elements apart.
    EXPECT_EQ(_key("Na₂ SO₄"), "Na2SO4");
    EXPECT_NE(_key("na2so4"), _key("Na₂SO₄"));
    EXPECT_EQ(_joinLetters({"A"}), "A");
    EXPECT_EQ(_joinLetters({"A", "B"}), "A va B");
    EXPECT_EQ(_joinLetters({"A", "B", "C"}), "A, B va C");
    // With one letter asked the option is the bare formula; the letter is written before each
    // answer only when there are several.
    EXPECT_EQ(_combo({"A"}, {"NaOH"}), "NaOH");
    EXPECT_EQ(_combo({"A", "B"}, {"NaOH", "NaCl"}), "A — NaOH;  B — NaCl");
}

TEST(TestPlanTituls, FreeNumbersOnly) {
    QSet<int> used;
    // Just 9997, 9998 and 9999 stay free, so the result is known whatever the generator draws. It
    // is sorted since the order of drawing is random.
    for (int n = 1000; n <= 9996; ++n) used.insert(n);
    ZmRandom random(7);
    QList<int> got = assignTitles4(3, random, used);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QList<int>{9997, 9998, 9999}));
    // Asking for more than is free returns the shorter list, so a caller has to compare sizes or
    // ask titlesShortage() first.
    EXPECT_EQ(assignTitles4(5, random, used).size(), 3);
    EXPECT_EQ(assignTitles4(500, random, {}).size(), 500);

    QSet<int> almost;
    for (int n = 1000; n < 9999; ++n) almost.insert(n);  // 8,999 used
    // If 42 were counted as used, the message would say that 0 are left instead of 1.
    almost.insert(42);                                   // not a Titul number
    EXPECT_EQ(titlesShortage(2, almost),
              "Bo'sh Titul raqamlari yetmaydi: 2 ta kerak, 1 ta qoldi. Eski testlarni o'chiring.");
    // Exactly as many free numbers as needed is still enough, and no message comes back.
    EXPECT_FALSE(titlesShortage(1, almost).has_value());
}

class TestPlanPools : public ::testing::Test {
protected:
    // Cleared before as well as after, so that a set or topic left by something else can't slip
    // into a pool.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        test::clearBase();
        QFile::remove(TopicStore::_file());
    }
    static void topicWith(QList<ReactionPtr> items) {
        TopicData d;
        d.topics.append(Topic{d.newId(), "Tuzlar", std::move(items)});
        TopicStore::save(d);
    }
};

TEST_F(TestPlanPools, BasePoolTakesFormulasWithoutPlaceholders) {
    // The coefficient and the outer spaces go, Me₂O and Hal¹ are left out as placeholders, and
    // "2Na OH" has the same key as "2NaOH", so this reaction brings only NaOH and HCl.
    Reaction plain =
        test::reaction({sub("2NaOH"), sub("Me₂O"), sub(" HCl ")}, {sub("Hal¹"), sub("2Na OH")});
    // A substance given by its type brings the formula in g, not the type's name.
    Reaction typed = test::reaction({makeSubstance(Substance{.t = "spirt", .g = "C₂H₆O"})}, {});
    BaseStore::saveSet("Asoslar", {makeReaction(plain), makeReaction(typed)});
    BaseStore::saveSet("Zanjir", {unknownChain({"Fe", "FeCl₃"})});
    topicWith({test::reactionOf({"KCl"}, {"NaOH"})});
    // The base's sets come first and the topics last, each formula at its first place. The topic's
    // NaOH is a repeat, so it adds only KCl.
    EXPECT_EQ(baseSubstancePool(), (QStringList{"NaOH", "HCl", "C₂H₆O", "Fe", "FeCl₃", "KCl"}));

    // An unreadable topics file only shortens the pool.
    QFile f(TopicStore::_file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[");
    f.close();
    EXPECT_EQ(baseSubstancePool().size(), 5);
    // The fixture removes the topics file by its exact name only, so differently named files
    // matching this pattern are deleted here.
    for (const QString& name : QDir(QFileInfo(TopicStore::_file()).absolutePath())
                                   .entryList({"mavzular*buzilgan*"}, QDir::Files))
        QFile::remove(QFileInfo(TopicStore::_file()).absoluteDir().filePath(name));
}

// The options of one question without the right one. It works on a copy, so the plan's own list
// keeps its order and correct() stays valid.
QStringList wrongOptions(const TestPlan& plan, int i, int v) {
    QStringList wrong = plan.options(i, v);
    wrong.removeAt(plan.correct(i, v));
    return wrong;
}

TEST_F(TestPlanPools, OwnFirstWithoutBaseFallsBackToTheChainsOwnSubstances) {
    BaseStore::saveSet("Boshqa", {test::reactionOf({"KOH"}, {"K₂SO₄"})});
    const QStringList chain = {"Na", "Na₂O", "NaOH", "NaCl"};
    for (int seed = 0; seed < 20; ++seed) {
        const TestPlan plan({unknownChain(chain)}, 1, false, true, seed);
        // A base set is saved, yet the pool stays empty with these flags. All three wrong answers
        // must therefore come from the chain's four substances.
        EXPECT_TRUE(plan.basePool().isEmpty());
        ASSERT_EQ(plan.options(0, 1).size(), 4);
        for (const QString& w : wrongOptions(plan, 0, 1)) {
            EXPECT_TRUE(chain.contains(w)) << w.toStdString();
            EXPECT_NE(w, plan.ask(0).answers[0]);
        }
    }
}

TEST_F(TestPlanPools, BaseFirstThenTheOtherChains) {
    BaseStore::saveSet("Boshqa", {test::reactionOf({"KOH"}, {"Na"})});
    const QStringList first = {"Na", "Na₂O", "NaOH", "NaCl"};
    const QStringList second = {"Cu", "CuO", "CuCl₂"};
    for (int seed = 0; seed < 20; ++seed) {
        const TestPlan plan({unknownChain(first), unknownChain(second)}, 1, true, false, seed);
        // Na is in the pool because the pool knows nothing of the chains; it is dropped only when
        // the options of the first chain are made.
        EXPECT_EQ(plan.basePool(), (QStringList{"KOH", "Na"}));
        const QStringList wrong = wrongOptions(plan, 0, 3);
        ASSERT_EQ(wrong.size(), 3);
        EXPECT_TRUE(wrong.contains("KOH")) << "the base's substance comes first";
        EXPECT_FALSE(wrong.contains("Na")) << "the base never brings the chain's own";
        // KOH fills one of three places, so the other two must come from the second chain.
        for (const QString& w : wrong)
            if (w != "KOH") {
                EXPECT_TRUE(second.contains(w)) << w.toStdString();
            }
    }
}

TEST(TestPlanOptions, InvariantsOverChainsAndVariants) {
    // Positions 1 and 5 ask nothing: a plain reaction and a chain with empty labels. The other
    // four have 4, 6, 7 and 2 letters.
    const QList<ReactionPtr> chains = {unknownChain(kSodium.mid(0, 4)),
                                       test::reactionOf({"H₂"}, {"H₂O"}),
                                       unknownChain(kSodium.mid(0, 6)),
                                       unknownChain(kSodium.mid(2, 7)),
                                       unknownChain({"C", "CO"}),
                                       Reaction::fromChain(straightChain({"S", "SO₂"}, {"", ""}))};
    for (int most = 1; most <= 3; ++most) {
        const TestPlan plan(chains, most, false, true, 991);
        const TestPlan again(chains, most, false, true, 991);
        EXPECT_EQ(plan.questionCount(), 4);
        EXPECT_FALSE(plan.asks(1)) << "a plain reaction";
        EXPECT_FALSE(plan.asks(5)) << "a chain without unknowns";
        EXPECT_EQ(plan.askedOf(3), std::min(most, 3));
        // Asked backwards: every (reaction, variant) has its own generator.
        for (int v = 50; v >= 1; --v)
            for (int i : {4, 3, 2, 0}) again.options(i, v);
        // The second plan has already made its options in reverse order, so equal results here
        // show that they depend on the seed, reaction and variant and not on earlier calls.
        for (int i : {0, 2, 3, 4}) {
            EXPECT_EQ(plan.letterOf(i), again.letterOf(i));
            for (int v = 1; v <= 50; ++v) {
                const QStringList& options = plan.options(i, v);
                const int correct = plan.correct(i, v);
                ASSERT_GE(correct, 0);
                EXPECT_EQ(options[correct], _combo(plan.ask(i).letters, plan.ask(i).answers));
                EXPECT_EQ(options, again.options(i, v));
                EXPECT_EQ(correct, again.correct(i, v));
                if (plan.askedOf(i) > 1) {
                    // Questions on several letters must fill all four options; for a single letter
                    // fewer are allowed, so only the upper limit holds.
                    EXPECT_EQ(options.size(), 4);
                }
                EXPECT_LE(options.size(), 4);
            }
        }
    }
}

}  // namespace
}  // namespace zm
