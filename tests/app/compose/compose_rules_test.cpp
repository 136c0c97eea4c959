/*
 * Checks the rules behind composing reactions without opening a screen. Drafts are built from
 * SubFields and go through draftReaction or checkDraft, and the outcome is compared with the
 * expected message, reaction or card. In the cases here checkDraft gives either a refusing message
 * or a reaction, and with a reaction it may also point to a look-alike card. Further tests cover
 * the keys behind that comparison, the order of a topic's items, search hits and the panel width.
 * The tests share no state and can run in any order.
 */
#include "app/compose/compose_rules.h"

#include <gtest/gtest.h>

#include "app/reaction/search_norm.h"
#include "app/structure/structure_builder.h"
#include "tests/app/reaction/value_printers.h"

namespace zm {
namespace {

SubFields field(const QString& text, bool locked = false, bool keep = false) {
    return SubFields{.text = text, .locked = locked, .keepCoef = keep};
}

ComposeDraft draftOf(QList<SubFields> left, QList<SubFields> right) {
    ComposeDraft d;
    d.left = std::move(left);
    d.right = std::move(right);
    return d;
}

// Goes straight through draftReaction and skips checkDraft, so a test can build a card without
// first passing the duplicate and set checks.
ComposeCard cardOf(const ComposeDraft& d) {
    return makeComposeCard(draftReaction(d));
}

StructurePtr benzene() {
    StructureBuilder b;
    b.benzene();
    return std::make_shared<const Structure>(b.build());
}

TEST(ComposeRules, FieldsAndSubstancesCarryTheirFlags) {
    // A side of one gets an empty second field; a drawn substance keeps only
    // its coefficient in the text.
    Reaction r;
    // The flags l and c of a substance come back as locked and keepCoef of its field.
    r.left = {makeSubstance(Substance{.t = QStringLiteral("2H₂O"), .l = true, .c = true})};
    r.right = {makeSubstance(
        Substance{.t = QStringLiteral("3C₆H₆"), .s = benzene(), .g = QStringLiteral("C6H6")})};
    const QList<SubFields> left = _make(r.left), right = _make(r.right);
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].text, QStringLiteral("2H₂O"));
    EXPECT_TRUE(left[0].locked && left[0].keepCoef);
    EXPECT_TRUE(left[1].text.isEmpty());
    // The formula of a drawn substance comes from the drawing, so only the 3 of "3C₆H₆" is left to
    // edit. The stored gross formula switches useGross on.
    EXPECT_EQ(right[0].text, QStringLiteral("3"));
    EXPECT_TRUE(right[0].useGross);

    // The way back joins the typed 3 with the drawing's formula, so the round trip ends with the
    // same text it began with.
    const Substances back = _subs(right);
    ASSERT_EQ(back.size(), 1);  // the empty field is skipped
    EXPECT_EQ(back[0]->t, QStringLiteral("3C₆H₆"));
    EXPECT_EQ(back[0]->g, QStringLiteral("C6H6"));

    // A kept coefficient without a number is no kept coefficient.
    EXPECT_FALSE(_subs({field(QStringLiteral("H₂O"), false, true)})[0]->c);
    // A wrong typed gross formula is not stored.
    SubFields wrong = right[0];
    // Benzene is C6H6, so C5H6 does not fit the drawing. The substance is still made, but its g
    // stays empty.
    wrong.gross = QStringLiteral("C5H6");
    EXPECT_TRUE(_subs({wrong})[0]->g.isEmpty());
}

// The used indexes count from 0 and the result holds the sets up to the largest one: indexes 0 and
// 2 keep three sets, index 1 keeps two. With one set, index 1 has nothing to point to and the
// answer is nullopt. No used index gives an empty list, which is a valid answer and not a refusal.
TEST(ComposeRules, UsedSetsNeedEveryIndexTheyUse) {
    const QList<QStringList> three{{"F"}, {"Cl"}, {"Br"}};
    struct Case {
        QList<QStringList> sets;
        QList<int> used;
        std::optional<int> count;
    } cases[] = {
        {three, {0, 2}, 3},
        {{{"Cl"}}, {1}, std::nullopt},
        {three, {}, 0},
        {three, {1}, 2},  // a set below the largest stays
    };
    for (const Case& c : cases) {
        const auto got = _usedSets(c.sets, c.used);
        // Must be an ASSERT: the next line reads c.count whenever there is a result.
        ASSERT_EQ(got.has_value(), c.count.has_value());
        if (got) EXPECT_EQ(got->size(), *c.count);
    }
}

TEST(ComposeRules, CheckRefusesWithTheFirstProblem) {
    ComposeDraft lockedAll = draftOf({field("H2", true)}, {field("H", true)});
    ComposeDraft bareHal = draftOf({field("Hal₂")}, {field("2Hal")});
    // Hal² asks for a second set, but the draft gets just one below, so it is refused in the same
    // words as a bare token without any set.
    ComposeDraft secondHal = draftOf({field("Hal²")}, {field("H")});
    secondHal.hs = {{"Cl"}};
    // A field that holds nothing but a space counts as empty, so this right side has no substance.
    ComposeDraft oneSide = draftOf({field("H2"), field("O2")}, {field(" ")});
    struct Case {
        const char* name;
        ComposeDraft draft;
        QString message;
    } cases[] = {
        {"one empty side", oneSide, "Zelmoranning ikkala tomonida ham kamida bitta modda bo'lsin"},
        {"bare Hal without a set", bareHal,
         "Formulada Hal/Me belgisi bor, lekin unga elementlar tanlanmagan: «Galogen»/«Metall» "
         "tugmasi orqali tanlang"},
        {"Hal² with one set", secondHal,
         "Formulada Hal/Me belgisi bor, lekin unga elementlar tanlanmagan: «Galogen»/«Metall» "
         "tugmasi orqali tanlang"},
        {"all locked", lockedAll,
         "Hamma modda \"noma'lum qilinmasin\" deb belgilangan — kamida bittasi noma'lum bo'la "
         "olsin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of cards is empty, so no case can be stopped as a duplicate or reported as a
        // look-alike.
        const ComposeCheck check = checkDraft(c.draft, {});
        ASSERT_TRUE(check.message);
        EXPECT_EQ(*check.message, c.message);
        EXPECT_FALSE(check.reaction);
    }
    // One Hal set is enough for the bare token, and the reaction carries it.
    bareHal.hs = {{"Cl", "Br"}};
    const ComposeCheck ok = checkDraft(bareHal, {});
    ASSERT_TRUE(ok.reaction);
    EXPECT_EQ(ok.reaction->hs, (QList<QStringList>{{"Cl", "Br"}}));
}

TEST(ComposeRules, GrossProblemComesFirst) {
    // The right side is empty as well, which alone would be refused. Getting the atom message
    // shows that the gross formula is checked before the sides.
    SubFields drawn{.text = "", .structure = benzene(), .useGross = true, .gross = "C5H6"};
    const ComposeCheck check = checkDraft(draftOf({drawn}, {}), {});
    ASSERT_TRUE(check.message);
    EXPECT_TRUE(check.message->startsWith(QStringLiteral("Atomlar grafik formulaga mos emas (")));
}

TEST(ComposeRules, DuplicatesIgnoreOrderAndSpacingButNotConditions) {
    const ComposeDraft first = draftOf({field("2H₂"), field("O₂")}, {field("2H₂O")});
    const QList<ComposeCard> cards{cardOf(first)};
    // The same substances in another order and with spaces before, inside and after the
    // coefficient must still give the key of the first draft.
    const ComposeDraft reordered = draftOf({field("O₂"), field(" 2 H₂")}, {field("2H₂ O")});
    const ComposeCheck dup = checkDraft(reordered, cards);
    ASSERT_TRUE(dup.message);
    EXPECT_EQ(*dup.message,
              QStringLiteral(
                  "Bunday zelmoran bor: o'ngdagi kartochkalarda shu zelmoran allaqachon turibdi"));

    // Each copy differs from the duplicate in one condition: catalyst, marks or direction. One
    // such difference is enough to make it a new reaction.
    ComposeDraft catalyst = reordered;
    catalyst.c = QStringLiteral("Pt");
    ComposeDraft marked = reordered;
    marked.m = {QStringLiteral("Δ")};
    ComposeDraft reversible = reordered;
    reversible.rv = true;
    for (const ComposeDraft& other : {catalyst, marked, reversible}) {
        const ComposeCheck check = checkDraft(other, cards);
        EXPECT_FALSE(check.message);
        EXPECT_TRUE(check.reaction);
    }
}

// A look-alike has the same left side apart from coefficients; the right side may differ, as H₂O
// and H₂O₂ do in the "both" case. twinCur and twinPrev tell which of the two has a coefficient on
// the left. A twin is not reported when neither has one or when the coefficient is marked as kept.
TEST(ComposeRules, LookAlikesAskAboutTheSideWithACoefficient) {
    const ComposeDraft plain = draftOf({field("H₂"), field("O₂")}, {field("H₂O")});
    const ComposeDraft coef = draftOf({field("2H₂"), field("O₂")}, {field("2H₂O")});
    const ComposeDraft coefKept =
        draftOf({field("2H₂", false, true), field("O₂")}, {field("2H₂O")});
    const ComposeDraft otherPlain = draftOf({field("H₂"), field("O₂")}, {field("H₂O₂")});
    const ComposeDraft otherCoef = draftOf({field("3H₂"), field("O₂")}, {field("H₂O₂")});
    struct Case {
        const char* name;
        ComposeDraft earlier, now;
        // Index of the look-alike in the list of cards, or -1 for none. The list holds one card
        // here, so 0 is the only hit possible.
        int twin;
        bool cur, prev;
    } cases[] = {
        {"only the current", plain, coef, 0, true, false},
        {"only the earlier", coef, plain, 0, false, true},
        {"both", otherCoef, coef, 0, true, true},
        {"no coefficient anywhere", otherPlain, plain, -1, false, false},
        {"a kept coefficient now", plain, coefKept, -1, false, false},
        {"a kept coefficient earlier", coefKept, plain, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComposeCheck check = checkDraft(c.now, {cardOf(c.earlier)});
        // A look-alike is a question for the user and not a refusal, so the reaction has to come
        // along with it.
        ASSERT_FALSE(check.message);
        ASSERT_TRUE(check.reaction);
        EXPECT_EQ(check.twin, c.twin);
        EXPECT_EQ(check.twinCur, c.cur);
        EXPECT_EQ(check.twinPrev, c.prev);
    }
}

TEST(ComposeRules, KeysTellLookAlikesFromDuplicates) {
    const ReactionPtr a = draftReaction(draftOf({field("2H2"), field("O2")}, {field("2H2O")}));
    const ReactionPtr b = draftReaction(draftOf({field("H2"), field("O2")}, {field("H2O")}));
    const ReactionPtr c = draftReaction(draftOf({field("O2"), field("2H2")}, {field("2H2O")}));
    // The duplicate key counts the coefficients and the left key leaves them out, so 2H2 + O2 and
    // H2 + O2 differ in the first and agree in the second. Neither the order of the substances nor
    // a new object changes the duplicate key.
    EXPECT_NE(_dupKey(*a), _dupKey(*b));
    EXPECT_EQ(_leftKey(*a), _leftKey(*b));
    EXPECT_EQ(_dupKey(*a), _dupKey(*c));
    // Different sets make different keys, even when their symbols join alike.
    Reaction x = *a, y = *a;
    x.hs = {{"Cl", "Br"}};
    y.hs = {{"Cl"}, {"Br"}};
    EXPECT_NE(_dupKey(x), _dupKey(y));
}

TEST(ComposeRules, WarningsForLockedAndShuffledReactions) {
    // A and C are free and B is locked, so two unknowns can be had: asking for three warns, asking
    // for two does not.
    const ReactionPtr two = draftReaction(draftOf({field("A"), field("B", true)}, {field("C")}));
    EXPECT_EQ(
        lockedWarning(*two, 3),
        QStringLiteral(
            "Qulflangan moddalar ko'p: faqat 2 ta modda noma'lum bo'la oladi (3 ta so'ralgan)"));
    EXPECT_FALSE(lockedWarning(*two, 2));

    // Shuffling needs a second choice. With one free substance, or with two free and two unknowns
    // wanted, there is just one way to choose. Two free substances and the default number of
    // unknowns leave another way, so the last case is not refused.
    ComposeDraft one = draftOf({field("A"), field("B", true)}, {field("C", true)});
    ComposeDraft twoOfTwo = draftOf({field("A"), field("B", true)}, {field("C")});
    twoOfTwo.n = 2;
    struct Case {
        ComposeDraft draft;
        std::optional<QString> message;
    } cases[] = {
        {one, QStringLiteral("Boshqa variant yo'q: faqat shu modda noma'lum bo'la oladi (qulf "
                             "belgisini tekshiring)")},
        {twoOfTwo, QStringLiteral("Boshqa variant yo'q: faqat shu tanlov noma'lum bo'la oladi "
                                  "(qulf belgisini tekshiring)")},
        {draftOf({field("A"), field("B", true)}, {field("C")}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(shuffleRefusal(*draftReaction(c.draft)), c.message);
}

// Cards are listed newest first and a topic keeps its items oldest first, so the result is the
// reversed list. The card under edit is put back at its remembered index before that: r2, r0 with
// r1 at 1 gives r0, r1, r2.
TEST(ComposeRules, TopicItemsAreOldestFirstWithTheEditedCardInPlace) {
    const ComposeCard r2 = cardOf(draftOf({field("C")}, {field("D")}));
    const ComposeCard r1 = cardOf(draftOf({field("B")}, {field("D")}));
    ComposeCard r0 = cardOf(draftOf({field("A")}, {field("D")}));
    // r1 is under edit: out of the list, its place remembered.
    EXPECT_EQ(_topicItems({r2, r0}, &r1, 1),
              (QList<ReactionPtr>{r0.reaction, r1.reaction, r2.reaction}));
    // A card on its way out is still in the list but must no longer reach the topic.
    r0.removing = true;
    EXPECT_EQ(_topicItems({r2, r1, r0}, nullptr, std::nullopt),
              (QList<ReactionPtr>{r1.reaction, r2.reaction}));
}

TEST(ComposeRules, SettlingKeepsACardTheFieldsCannotRebuild) {
    // An empty side or a draft with every substance locked gives no reaction, which tells the
    // caller to keep the card it had.
    EXPECT_FALSE(settledReaction(draftOf({field("A")}, {})));
    EXPECT_FALSE(settledReaction(draftOf({field("A", true)}, {field("B", true)})));
    EXPECT_TRUE(settledReaction(draftOf({field("A")}, {field("B")})));
}

TEST(ComposeRules, SearchFindsFormulasTypedPlainly) {
    const QStringList texts{_norm(QStringLiteral("BaCl₂ + SO₄²⁻ → BaSO₄")),
                            _norm(QStringLiteral("ccc"))};
    // The query is trimmed, and its plain "4" finds the subscript ₄. Both hits, in SO₄²⁻ and in
    // BaSO₄, lie in the first text, so both carry item 0.
    const auto so4 = composeHits(QStringLiteral(" so4 "), texts);
    ASSERT_EQ(so4.size(), 2u);
    EXPECT_EQ(so4[0].itemIndex, 0);
    EXPECT_EQ(so4[1].itemIndex, 0);
    // Hits do not overlap: "ccc" holds "cc" once, since the search goes on after the match.
    EXPECT_EQ(composeHits(QStringLiteral("cc"), texts).size(), 1u);
}

TEST(ComposeRules, PanelWidthFollowsTheFraction) {
    EXPECT_FALSE(ComposeLayout::sideBySide(699));
    EXPECT_TRUE(ComposeLayout::sideBySide(700));
    EXPECT_DOUBLE_EQ(ComposeLayout::panelWidth(0.25, 1000), 250);
    // Dragging to the left is negative and widens the panel: 250 with -100 gives 350.
    EXPECT_DOUBLE_EQ(ComposeLayout::panelWidth(ComposeLayout::dragged(0.25, 1000, -100), 1000),
                     350);
    // A quarter of 700 would be 175, which is already under the lower bound of 220. Far drags
    // either way must stay between 220 and 280.
    for (double d : {-500.0, 500.0}) {
        const double p = ComposeLayout::panelWidth(ComposeLayout::dragged(0.25, 700, d), 700);
        EXPECT_GE(p, 220);
        EXPECT_LE(p, 280);
    }
}

}  // namespace
}  // namespace zm
