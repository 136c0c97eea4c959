/*
 * Builds small reaction chains and checks what GeneticTree derives from them: printed path lines,
 * letters for unknowns, lists of boxes and arrows, and reactions. Boxes own their outgoing arrows
 * and arrows own their target, so the helpers build a chain from its end back to its root. The
 * letters come from one walk over the tree and show up again in the path lines and in the lists of
 * unknowns, so a change to that walk shows in several tests at once.
 */
#include <gtest/gtest.h>

#include "app/reaction/genetic_tree.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using zm::test::sub;

namespace {

GItemPtr item(const QString& text, bool unknown = false, const QString& letter = {}) {
    return makeItem(GItem{text, unknown, letter});
}

GNodePtr box(QStringList texts, QList<GEdgePtr> out = {}, QList<bool> unknown = {},
             QStringList letters = {}) {
    GNode node;
    for (const QString& t : texts) node.subs.append(sub(t));
    node.out = std::move(out);
    node.unknown = std::move(unknown);
    node.letters = std::move(letters);
    return makeNode(std::move(node));
}

GEdgePtr arrow(GNodePtr to, GItems top = {}, GItems bottom = {}) {
    return makeEdge(GEdge{.top = std::move(top), .bottom = std::move(bottom), .to = std::move(to)});
}

GeneticTree tree(GNodePtr root) {
    return GeneticTree{.root = std::move(root)};
}

// Na —H₂O→ NaOH —H₃PO₄→ Na₃PO₄, with optional extras on the first arrow and box.
GeneticTree sodium(GItems firstBottom = {}, bool naohUnknown = false) {
    // The last box comes first, because a box receives its arrows, and an arrow its target, when
    // it is made.
    GNodePtr phosphate = box({"Na₃PO₄"});
    GNodePtr naoh = box({"NaOH"}, {arrow(phosphate, {item("H₃PO₄")})}, {naohUnknown});
    return tree(box({"Na"}, {arrow(naoh, {item("H₂O")}, std::move(firstBottom))}));
}

}  // namespace

// A line joins the substances of a box with " + " and puts the labels inside the arrow, top before
// bottom, split by "; ". An unknown box shows its letter instead of its formula. An arrow from one
// substance starts a line of its own: source 1 in Fe + S gives "S → SO₂" after the box's own line.
// Source 2 is past the end of that box, so the arrow counts as leaving the whole box.
TEST(GeneticTree, PathLines) {
    struct Case {
        const char* name;
        GeneticTree chain;
        QStringList lines;
    } cases[] = {
        {"plain", sodium(), {"Na —H₂O→ NaOH —H₃PO₄→ Na₃PO₄"}},
        {"bottom label", sodium({item("t")}), {"Na —H₂O; t→ NaOH —H₃PO₄→ Na₃PO₄"}},
        {"unknown box", sodium({}, true), {"Na —H₂O→ A —H₃PO₄→ Na₃PO₄"}},
        {"backward with label",
         tree(box({"CaCO₃"},
                  {makeEdge(GEdge{.top = {item("t")}, .to = box({"CaO"}), .rev = true})})),
         {"CaCO₃ ←t— CaO"}},
        {"backward bare",
         tree(box({"A1"}, {makeEdge(GEdge{.to = box({"B1"}), .rev = true})})),
         {"A1 ← B1"}},
        {"arrow from one substance",
         tree(box({"Fe", "S"}, {makeEdge(GEdge{.to = box({"SO₂"}), .src = 1})})),
         {"Fe + S", "S → SO₂"}},
        {"src outside the box continues the line",
         tree(box({"Fe", "S"}, {makeEdge(GEdge{.to = box({"FeS"}), .src = 2})})),
         {"Fe + S → FeS"}},
        {"two plain branches",
         tree(box({"C"}, {arrow(box({"CO"})), arrow(box({"CO₂"}))})),
         {"C → CO", "C → CO₂"}},
        {"single box", tree(box({"Na", "Cl₂"})), {"Na + Cl₂"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.chain.pathLines(), c.lines) << c.name;
}

TEST(GeneticTree, ForkLabelsJoinBranchLabels) {
    // Two straight branches share the fork's labels; a lone labelled side
    // branch keeps its own.
    GNode root{.subs = {sub("Fe")},
               .out = {makeEdge(GEdge{.top = {item("Cl₂")}, .to = box({"FeCl₃"})}),
                       makeEdge(GEdge{.top = {item("HCl")}, .to = box({"FeCl₂"})}),
                       makeEdge(GEdge{.top = {item("O₂")}, .to = box({"Fe₃O₄"}), .dir = 2})},
               .forkTop = {item("t")},
               .forkBottom = {item("kat.")}};
    // The fork's top label goes before the branch's own, giving "t, Cl₂", and its bottom label
    // follows after "; ". The third arrow has direction 2 and a label, so it shows O₂ alone.
    EXPECT_EQ(tree(makeNode(root)).pathLines(),
              (QStringList{"Fe —t, Cl₂; kat.→ FeCl₃", "Fe —t, HCl; kat.→ FeCl₂", "Fe —O₂→ Fe₃O₄"}));
}

TEST(GeneticTree, LettersFollowTheWalk) {
    // A label over an arrow is lettered before the arrow's target.
    GeneticTree chain = tree(box({"Na"}, {arrow(box({"NaOH"}, {}, {true}), {item("H₂O", true)})}));
    EXPECT_EQ(chain.pathLines(), QStringList{"Na —A→ B"});
    // Letters and answers are parallel lists: the answer at an index belongs to the letter at the
    // same index.
    EXPECT_EQ(chain.unknownLetters(), (QStringList{"A", "B"}));
    EXPECT_EQ(chain.unknownAnswers(), (QStringList{"H₂O", "NaOH"}));

    // The answer of an unknown leaves out its coefficient.
    EXPECT_EQ(tree(box({"2NaOH"}, {}, {true})).unknownAnswers(), QStringList{"NaOH"});

    // A letter chosen anywhere is never given automatically.
    GeneticTree reservedB = tree(box(
        {"Zn"}, {arrow(box({"ZnO"}, {arrow(box({"ZnCl₂"}), {item("HCl", true, "B")})}, {true}))},
        {true}));
    // B is taken by the HCl label further down, so Zn gets A and ZnO skips to C. The list keeps
    // the order of the walk and is not sorted, which leaves B last.
    EXPECT_EQ(reservedB.unknownLetters(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(reservedB.pathLines(), QStringList{"A → C —B→ ZnCl₂"});

    // Two unknowns sharing a chosen letter count once, with the first answer.
    GeneticTree shared = tree(box({"S"}, {arrow(box({"SO₂"}, {}, {true}, {"A"}))}, {true}, {"A"}));
    // The second A, on SO₂, adds neither to the count nor to the answers.
    EXPECT_EQ(shared.unknownCount(), 1);
    EXPECT_EQ(shared.unknownAnswers(), QStringList{"S"});
}

TEST(GeneticTree, LettersBeyondZFallBackToXAndACount) {
    // 26 unknown substances take A..Z; the 27th gets "X26", the 28th "X27".
    QStringList texts;
    QList<bool> unknown;
    for (int i = 0; i < 28; ++i) {
        texts.append(QString("S%1").arg(i));
        unknown.append(true);
    }
    GLetters letters(box(texts, {}, unknown));
    ASSERT_EQ(letters.letters.size(), 28);
    EXPECT_EQ(letters.letters[0], "A");
    EXPECT_EQ(letters.letters[25], "Z");
    EXPECT_EQ(letters.letters[26], "X26");
    EXPECT_EQ(letters.letters[27], "X27");

    // A chosen "Q" is skipped by the automatic letters, so Z comes one later.
    QStringList chosen(28);
    // Only the last substance has a chosen letter, so this also shows that choices are gathered
    // before the first automatic letter is given out.
    chosen[27] = "Q";
    GLetters withQ(box(texts, {}, unknown, chosen));
    // Index 16 would have been Q. Without Q there are 25 automatic letters for indexes 0 to 24, so
    // the fallback begins at index 25 with "X25", one earlier than above.
    EXPECT_EQ(withQ.letters[16], "R");
    EXPECT_EQ(withQ.letters[24], "Z");
    EXPECT_EQ(withQ.letters[25], "X25");
    EXPECT_EQ(withQ.letters[27], "Q");
}

TEST(GeneticTree, NodesEdgesAndLetterMaps) {
    GNodePtr co = box({"CO"});
    GNodePtr co2 = box({"CO₂"}, {arrow(box({"H₂CO₃"}))});
    GNodePtr root = box({"C"}, {arrow(co, {item("O₂", true)}), arrow(co2)});
    GeneticTree chain = tree(root);
    const QList<GNodePtr> nodes = chain.nodes();
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes[0], root);
    EXPECT_EQ(nodes[1], co);
    EXPECT_EQ(nodes[2], co2);
    EXPECT_EQ(nodes[3]->subs[0]->t, "H₂CO₃");
    EXPECT_EQ(chain.edgeCount(), 3);
    EXPECT_EQ(chain.edges()[2], co2->out[0]);

    GLetters letters(root);
    // The root has two arrows and gets an entry though it has no fork labels; CO₂ has a single
    // arrow and gets none. The maps are keyed by the address of the box or arrow, so look-ups need
    // the very objects the letters were built from.
    EXPECT_TRUE(letters.forkLetters.contains(root.get()));
    EXPECT_FALSE(letters.forkLetters.contains(co2.get()));
    EXPECT_EQ(letters.edgeLetters.value(root->out[0].get()).top, QStringList{"A"});
    EXPECT_EQ(letters.nodeLetters.value(co.get()), QStringList{""});

    GeneticTree single = tree(box({"Na"}));
    EXPECT_TRUE(single.edges().isEmpty());
    EXPECT_TRUE(single.toReactions().isEmpty());
    // A chain without arrows gives no reactions, yet fromChain still returns one, with the only
    // box on both sides.
    const ReactionPtr r = Reaction::fromChain(std::make_shared<GeneticTree>(single));
    EXPECT_EQ(r->left, r->right);
    EXPECT_EQ(r->n, 1);
}

TEST(GeneticTree, FromChainFollowsTheLastArrow) {
    GNode root{.subs = {sub("C")},
               .out = {arrow(box({"CO"})), arrow(box({"CO₂"}, {arrow(box({"CaCO₃"}))}, {true}))}};
    GeneticTreePtr chain = makeTree(GeneticTree{.root = makeNode(root)});
    const ReactionPtr r = Reaction::fromChain(chain);
    EXPECT_EQ(r->left[0]->t, "C");
    // At the root the last arrow leads to CO₂ and from there on to CaCO₃; the result runs from the
    // first box to the end of that path and skips the box between. The unknown CO₂ leaves n at 1.
    EXPECT_EQ(r->right[0]->t, "CaCO₃");
    EXPECT_EQ(r->chain, chain);
    EXPECT_EQ(r->n, 1);
}

TEST(GeneticTree, ToReactions) {
    // Split-off substances drop out of the reaction. A side branch with labels
    // of its own keeps them; an unlabelled arrow takes the fork's labels.
    GNode root{.subs = {sub("C₂H₅OH")},
               .unknown = {true},
               .out = {makeEdge(GEdge{.top = {item("H₂SO₄")},
                                      .bottom = {item("−H₂O"), item("t")},
                                      .to = box({"C₂H₄"}, {}, {true}),
                                      .dir = 1}),
                       arrow(box({"CH₃CHO", "H₂"}, {}, {true, true}))},
               .forkTop = {item("Cu")},
               .forkBottom = {item("(kat.)")}};
    const QList<ReactionPtr> reactions = tree(makeNode(root)).toReactions();
    ASSERT_EQ(reactions.size(), 2);

    // The side branch has labels of its own, so the fork's Cu and (kat.) stay out, and −H₂O is
    // dropped for its leading minus, leaving H₂SO₄ and t.
    const Reaction& first = *reactions[0];
    EXPECT_EQ(first.c, "H₂SO₄");
    EXPECT_EQ(first.m, QStringList{"t"});
    EXPECT_EQ(first.n, 2);  // two unknowns: the root and its target
    EXPECT_FALSE(first.left[0]->l);
    EXPECT_FALSE(first.right[0]->l);

    const Reaction& second = *reactions[1];
    EXPECT_EQ(second.c, "Cu");
    EXPECT_EQ(second.m, QStringList{"(kat.)"});
    // The root and both products are marked unknown, three substances in all, and n is still 2, so
    // it is not simply the number of marked substances.
    EXPECT_EQ(second.n, 2);

    // Two straight branches both join the fork's labels to their own.
    GNode straight{.subs = {sub("Fe")},
                   .out = {arrow(box({"FeCl₃"}), {item("Cl₂")}, {item("−H₂")}),
                           arrow(box({"FeCl₂"}), {item("HCl")})},
                   .forkTop = {item("t")},
                   .forkBottom = {item("(kat.)")}};
    const QList<ReactionPtr> both = tree(makeNode(straight)).toReactions();
    // The fork's t comes before the branch's own Cl₂. Below, −H₂ is dropped and (kat.) remains.
    EXPECT_EQ(both[0]->c, "t, Cl₂");
    EXPECT_EQ(both[0]->m, QStringList{"(kat.)"});
    EXPECT_EQ(both[1]->c, "t, HCl");

    // Without unknowns the substances are taken unchanged and n is 1; with one
    // unknown everything else is locked.
    SubstancePtr zinc = makeSubstance(Substance{.t = "2Zn", .c = true, .g = "Zn"});
    GNode plain{.subs = {zinc}, .out = {arrow(box({"ZnO"}), {item("O₂", true)})}};
    const ReactionPtr known = tree(makeNode(plain)).toReactions()[0];
    // The marked O₂ is a label, not a substance, so the reaction counts as having no unknowns and
    // zinc passes through as the same object.
    EXPECT_EQ(known->left[0], zinc);
    EXPECT_EQ(known->n, 1);
    EXPECT_EQ(known->c, "?");  // an unknown label reads "?"

    GNode asked{.subs = {zinc, sub("O₂")}, .unknown = {false, true}, .out = {arrow(box({"ZnO"}))}};
    const ReactionPtr one = tree(makeNode(asked)).toReactions()[0];
    // With O₂ as the one unknown, zinc is replaced by a locked version that has lost the c and g
    // values set above; O₂ itself stays unlocked.
    EXPECT_TRUE(one->left[0]->l);
    EXPECT_FALSE(one->left[0]->c);
    EXPECT_TRUE(one->left[0]->g.isEmpty());
    EXPECT_FALSE(one->left[1]->l);
    EXPECT_TRUE(one->right[0]->l);
    EXPECT_EQ(one->n, 1);
}

TEST(GeneticTree, ItemEdits) {
    const GItemPtr b = item("H₂O", true, "B");
    // Clearing the unknown mark also forgets the chosen letter, and the edit returns a new item: b
    // still has its B in the check further down.
    const GItemPtr off = b->withUnknown(false);
    EXPECT_FALSE(off->unknown);
    EXPECT_TRUE(off->letter.isEmpty());
    EXPECT_EQ(off->text, "H₂O");
    EXPECT_EQ(b->withUnknown(true)->letter, "B");
    // Choosing a letter marks the item as unknown, so callers need not set both.
    const GItemPtr c = item("t")->withLetter("C");
    EXPECT_TRUE(c->unknown);
    EXPECT_EQ(c->letter, "C");
}
