/*
 * Placeholders such as Hal and Me are replaced by the symbols listed in a reaction's hs and ms,
 * and these tests fix which concrete reactions come out and in what order. Most build a reaction
 * from plain texts, expand it and compare the resulting equations as a list. The rest cover the
 * random draw, which has to agree with the expansion, and the helpers that find, number and store
 * placeholders.
 */
#include "app/reaction/reaction_placeholders.h"

#include <gtest/gtest.h>

#include "app/reaction/genetic_tree.h"
#include "app/utils/zm_random.h"
#include "tests/app/reaction/value_printers.h"

namespace zm {
namespace {

ReactionPtr reactionOf(QStringList left, QStringList right, QList<QStringList> hs,
                       QList<QStringList> ms = {}) {
    Reaction r;
    for (const QString& t : left) r.left.append(makeSubstance({.t = t}));
    for (const QString& t : right) r.right.append(makeSubstance({.t = t}));
    r.hs = std::move(hs);
    r.ms = std::move(ms);
    return makeReaction(std::move(r));
}

// Keeps the order of the expansion, so comparing the result checks the sequence as well as the
// contents.
QStringList texts(const QList<ReactionPtr>& reactions) {
    QStringList out;
    for (const ReactionPtr& r : reactions) out.append(r->equation());
    return out;
}

const QStringList kHalogens{"F", "Cl", "Br", "I"};

TEST(ReactionPlaceholders, OneHalListGivesOneReactionPerHalogen) {
    Reaction source = *reactionOf({"H2", "Hal₂"}, {"2HHal"}, {kHalogens});
    source.c = "yorug'lik";
    source.tp = "25";
    source.m = {"kat"};
    source.n = 2;
    source.rv = true;
    const ReactionPtr reaction = makeReaction(source);
    const QList<ReactionPtr> all = ReactionPlaceholders::expand(reaction);
    // Both sides take the same halogen in one result: with Cl, "Hal₂" becomes "Cl₂" and "2HHal"
    // becomes "2HCl". The results follow the order of the option list.
    EXPECT_EQ(texts(all), (QStringList{"H2 + F₂ ⇌ 2HF", "H2 + Cl₂ ⇌ 2HCl", "H2 + Br₂ ⇌ 2HBr",
                                       "H2 + I₂ ⇌ 2HI"}));
    for (const ReactionPtr& r : all) {
        EXPECT_FALSE(ReactionPlaceholders::hasPlaceholders(*r));
        EXPECT_EQ(r->c, source.c);
        EXPECT_EQ(r->tp, source.tp);
        EXPECT_EQ(r->m, source.m);
        EXPECT_EQ(r->n, 2);
        EXPECT_TRUE(r->rv);
    }
}

TEST(ReactionPlaceholders, NumberedPlaceholdersNeverTakeTheSameElement) {
    // Two lists of two symbols make four pairs; Cl with Cl and Br with Br are left out, so two
    // remain.
    const auto reaction =
        reactionOf({"Hal¹₂", "2KHal²"}, {"2KHal¹", "Hal²₂"}, {{"Cl", "Br"}, {"Cl", "Br"}});
    EXPECT_EQ(texts(ReactionPlaceholders::expand(reaction)),
              (QStringList{"Cl₂ + 2KBr → 2KCl + Br₂", "Br₂ + 2KCl → 2KBr + Cl₂"}));

    // Bare and "¹" tokens share the first list; a token beyond the lists stays.
    const auto mixed = reactionOf({"HalMe²"}, {"Hal¹Me"}, {kHalogens}, {{"Na"}});
    // There is one metal list, so "Me²" has nothing to draw from and stays, while bare "Me" takes
    // Na. "Hal" and "Hal¹" both become F.
    EXPECT_EQ(texts(ReactionPlaceholders::expand(mixed)).front(), "FMe² → FNa");
    const auto noMe = reactionOf({"MeHal"}, {"X"}, {{"I"}});
    EXPECT_EQ(texts(ReactionPlaceholders::expand(noMe)), QStringList{"MeI → X"});
}

TEST(ReactionPlaceholders, AtMostThreeHundredWithHalVaryingSlowest) {
    QStringList metals;
    for (int i = 0; i < 100; ++i) metals.append(QStringLiteral("M%1").arg(i));
    const auto reaction = reactionOf({"MeHal"}, {"X"}, {kHalogens}, {metals});
    const QList<ReactionPtr> all = ReactionPlaceholders::expand(reaction);
    // Four halogens times 100 metals would be 400 results, cut to 300. Result i uses halogen i /
    // 100 and metal i % 100, so 299 is the third halogen, Br, with M99.
    ASSERT_EQ(all.size(), 300);
    EXPECT_EQ(all[0]->equation(), "M0F → X");
    EXPECT_EQ(all[99]->equation(), "M99F → X");
    EXPECT_EQ(all[100]->equation(), "M0Cl → X");
    EXPECT_EQ(all[299]->equation(), "M99Br → X");
}

TEST(ReactionPlaceholders, LongListsGiveTheFirstChoicesInOrder) {
    // Three metal positions over 42 metals allow 68,880 choices; only the first
    // 300 are wanted, in order, without a repeated symbol.
    QStringList metals;
    // The comma is part of the symbol and therefore shows up in the expected equations.
    for (int i = 0; i < 42; ++i) metals.append(QStringLiteral("s%1,").arg(i));
    const auto reaction = reactionOf({"Me¹Me²Me³"}, {"X"}, {}, {metals, metals, metals});
    const QList<ReactionPtr> all = ReactionPlaceholders::expand(reaction);
    ASSERT_EQ(all.size(), 300);
    EXPECT_EQ(all[0]->equation(), "s0,s1,s2, → X");
    // With s0 and s1 taken, 40 symbols are left for the third place, so this pair fills results 0
    // to 39.
    EXPECT_EQ(all[39]->equation(), "s0,s1,s41, → X");
    EXPECT_EQ(all[40]->equation(), "s0,s2,s1, → X");
    // 299 is 7 × 40 + 19: the eighth second symbol is s8, and position 19 among the symbols other
    // than s0 and s8 is s21.
    EXPECT_EQ(all[299]->equation(), "s0,s8,s21, → X");
}

TEST(ReactionPlaceholders, ReactionsWithoutChoicesStayAsTheyAre) {
    ZmRandom random(7);
    // No option lists, or a chain: the reaction itself.
    const auto plain = reactionOf({"HHal"}, {"X"}, {});
    ASSERT_EQ(ReactionPlaceholders::expand(plain).size(), 1);
    EXPECT_EQ(ReactionPlaceholders::expand(plain)[0], plain);
    EXPECT_EQ(ReactionPlaceholders::concrete(plain, random), plain);

    // The option list alone would give four results, but the chain set below takes precedence and
    // nothing is expanded.
    Reaction chained = *reactionOf({"HHal"}, {"X"}, {kHalogens});
    chained.chain = makeTree({.root = makeNode({.subs = {makeSubstance({.t = "HHal"})}})});
    const ReactionPtr chain = makeReaction(chained);
    EXPECT_EQ(ReactionPlaceholders::expand(chain), QList<ReactionPtr>{chain});

    // Lists that allow no choice: nothing to expand, concrete keeps the original.
    for (const QList<QStringList>& hs :
         {QList<QStringList>{{}}, QList<QStringList>{{"Cl"}, {"Cl"}}}) {
        // An empty first list offers no symbol, and two lists holding just Cl cannot give two
        // different ones. expand then returns an empty list, whereas concrete still has to return
        // a reaction.
        const auto none = reactionOf({"Hal¹Hal²"}, {"X"}, hs);
        EXPECT_TRUE(ReactionPlaceholders::expand(none).isEmpty());
        EXPECT_EQ(ReactionPlaceholders::concrete(none, random), none);
    }
    const auto noMetal = reactionOf({"MeHal"}, {"X"}, {kHalogens}, {{}});
    // One empty list is enough to leave no result: four halogens times zero metals is zero.
    EXPECT_TRUE(ReactionPlaceholders::expand(noMetal).isEmpty());
}

TEST(ReactionPlaceholders, ConcreteDrawsOneOfTheExpansion) {
    const auto reaction = reactionOf({"HHal"}, {"X"}, {kHalogens});
    const QStringList all = texts(ReactionPlaceholders::expand(reaction));
    QSet<QString> seen;
    ZmRandom random(42);
    for (int i = 0; i < 200; ++i) {
        const QString drawn = ReactionPlaceholders::concrete(reaction, random)->equation();
        EXPECT_TRUE(all.contains(drawn)) << drawn.toStdString();
        seen.insert(drawn);
    }
    // 200 draws over four results make a missing one extremely unlikely, and the fixed seed makes
    // the outcome repeatable.
    EXPECT_EQ(seen.size(), 4);
}

TEST(ReactionPlaceholders, StructureLabelsAreReplacedInPlace) {
    const auto structure = std::make_shared<const Structure>(
        QList<Atom>{{1, "Me", 0.5, -1.0, true}, {2, "O", 1.5, -1.0}, {3, "H", 2.5, -1.0}},
        QList<Bond>{{1, 2, 1, 0}, {2, 3, 1, 0}}, DrawStyle::full);
    Reaction source;
    source.left.append(makeSubstance({.t = "MeOH", .l = true, .s = structure, .g = "MeOH"}));
    source.right.append(makeSubstance({.t = "X"}));
    source.ms = {{"Na", "K"}};
    const QList<ReactionPtr> all = ReactionPlaceholders::expand(makeReaction(source));
    ASSERT_EQ(all.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const SubstancePtr& s = all[i]->left[0];
        ASSERT_TRUE(s->s);
        const Atom& metal = s->s->atoms()[0];
        EXPECT_EQ(metal.el, i == 0 ? "Na" : "K");
        // Bonds name their atoms by id, so the id has to survive the change of label or the bonds
        // would no longer fit.
        EXPECT_EQ(metal.id, 1);
        EXPECT_EQ(metal.x, 0.5);
        EXPECT_EQ(metal.y, -1.0);
        EXPECT_TRUE(metal.show);
        EXPECT_EQ(s->s->bonds(), structure->bonds());
        EXPECT_EQ(s->s->style(), DrawStyle::full);
        EXPECT_TRUE(s->l);
        EXPECT_EQ(s->g, "MeOH");  // the typed gross formula is not searched
    }
    // The structure is shared, so expansion has to put the new label into a copy and leave this
    // one alone.
    EXPECT_EQ(structure->atoms()[0].el, "Me");
}

TEST(Placeholders, AreFoundAndNumbered) {
    // The result has an entry for Hal and then one for Me, even when nothing is found. Numbers
    // count from zero in order of appearance: "Hal²" gives 1 and the bare "Hal" after it gives 0.
    const PlaceholderUse use = placeholdersIn({"Hal²O", "MeHal"});
    ASSERT_EQ(use.size(), 2);
    EXPECT_EQ(use[0].first, "Hal");
    EXPECT_EQ(use[0].second, (QList<int>{1, 0}));
    EXPECT_EQ(use[1].first, "Me");
    EXPECT_EQ(use[1].second, QList<int>{0});
    // The search is case-sensitive, so "hal me" contains no placeholder.
    const PlaceholderUse none = placeholdersIn({"H₂O", "hal me"});
    EXPECT_TRUE(none[0].second.isEmpty() && none[1].second.isEmpty());

    // The index is zero-based, so 1 is written as ². With the flag false the number is left off.
    EXPECT_EQ(placeholderText("Me", 1, true), "Me²");
    EXPECT_EQ(placeholderText("Me", 1, false), "Me");
    EXPECT_EQ(placeholderText("Hal", 0, true), "Hal¹");
    EXPECT_EQ(placeholderText("Hal", 2, true), "Hal³");

    const Structure s({{1, "Hal"}, {2, "Hal²"}, {3, "CHal"}}, {{1, 3, 1, 0}});
    // Only a label that is exactly "Hal" gets the ¹; one already numbered, or one with other
    // letters in it, keeps its text.
    const Structure numbered = numberPlaceholder(s, "Hal");
    EXPECT_EQ(numbered.atoms()[0].el, "Hal¹");
    EXPECT_EQ(numbered.atoms()[1].el, "Hal²");
    EXPECT_EQ(numbered.atoms()[2].el, "CHal");
    EXPECT_EQ(numbered.bonds(), s.bonds());
}

TEST(PhSets, KeepsItsOwnCopyAndPicksByKind) {
    QList<QStringList> hal{{"F", "Cl"}};
    QList<QStringList> me{{"Na"}};
    PhSets sets(hal, me);
    // of returns a reference, so the append changes the list held in sets, while hal and me above
    // must stay as they were.
    sets.of("Hal")[0].append("Br");
    sets.of("Me").append({"K"});
    EXPECT_EQ(hal, (QList<QStringList>{{"F", "Cl"}}));
    EXPECT_EQ(me, (QList<QStringList>{{"Na"}}));
    EXPECT_EQ(sets.hal[0], (QStringList{"F", "Cl", "Br"}));
    // Addresses are compared to show which list is meant: a kind other than the exact "Hal" leads
    // to the metal lists.
    EXPECT_EQ(&sets.of("hal"), &sets.me);
    EXPECT_EQ(&sets.of("X"), &sets.me);
}

}  // namespace
}  // namespace zm
