// The chain generator's frame, substance roles and cross-links.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include "app/structure/structure.h"
#include "app/structure/structure_ops.h"
#include "app/topics/topic_gen.h"
#include "app/topics/topic_gen_pass.h"
#include "app/utils/user_error.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/app/topics/topic_gen_fixtures.h"
#include "tests/support/task_outcome.h"

namespace zm {
namespace {

using gen::_norm;
using test::linearChain;
using test::passOf;
using test::rx;
using test::rxs;

// Builds a two-atom molecule with both atoms moved sideways by dx. Structures made with different
// dx values differ in position alone, which is what the key comparisons below rely on.
StructurePtr carbonMonoxide(double dx) {
    return std::make_shared<const Structure>(
        Structure({Atom{1, "C", 0 + dx, 0}, Atom{2, "O", 1.5 + dx, 0.25}}, {Bond{1, 2, 3}}));
}

TEST(TopicGenNorm, KeysIgnoreCoefficientBlanksAndSubscripts) {
    // In "12 Ca (OH)₂" the leading 12 and both blanks go and the subscript becomes a plain digit,
    // giving "Ca(OH)2". A number inside the formula, like the 2 in H₂O, belongs to the key and
    // stays.
    const struct {
        QString text;
        QString key;
    } cases[] = {
        {"2H₂O", "H2O"}, {"H₂O", "H2O"}, {"H2O", "H2O"}, {"12 Ca (OH)₂", "Ca(OH)2"}, {"O₂", "O2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_norm(Substance{.t = c.text}), c.key) << c.text.toStdString();

    // A drawn substance has the text key, then "#", then the key of its centred structure.
    // Centring removes the 7.5 shift, so the moved drawing gives the same key, while the same text
    // without a drawing counts as a different substance.
    const Substance drawn{.t = "CO", .s = carbonMonoxide(0)};
    const Substance moved{.t = "CO", .s = carbonMonoxide(7.5)};
    EXPECT_EQ(_norm(drawn), "CO#" + centered(*carbonMonoxide(0)).key());
    EXPECT_EQ(_norm(drawn), _norm(moved));
    EXPECT_NE(_norm(drawn), _norm(Substance{.t = "CO"}));
}

// Turns the prepared reactions into strings, so that one comparison checks which were kept and in
// what order.
QStringList identities(const std::vector<gen::R>& rs) {
    QStringList out;
    for (const gen::R& r : rs) out.append(r.identity());
    return out;
}

TEST(TopicGenPrepare, EachReactionOnceReversesAndChainArrows) {
    // The second equation is the first again with its reactants swapped, other coefficients, an
    // extra blank and a plain digit. Both have the identity "Cl2+Na=NaCl", so one survives. The
    // last two equations have an empty side and are dropped.
    QList<ReactionPtr> input = rxs({"2Na + Cl₂ = 2NaCl", "Cl2 +  2 Na = NaCl", "Na = ", " = NaCl"});
    Reaction reversible = *rx("N₂O₄ = 2NO₂");
    reversible.rv = true;
    input.append(makeReaction(reversible));
    // A stored chain C → CO₂ → CaCO₃ with locked boxes.
    GNode last{.subs = {makeSubstance({.t = "CaCO₃", .l = true})}};
    // The nodes are built from the end of the chain to its start, because an edge needs its target
    // node to be finished first. The CaO written over this arrow does not show in the identity
    // expected below, which is just "CO2=CaCO3".
    GNode mid{.subs = {makeSubstance({.t = "CO₂"})},
              .out = {makeEdge(GEdge{.top = {makeItem({.text = "CaO"})}, .to = makeNode(last)})}};
    GNode top{.subs = {makeSubstance({.t = "C", .l = true})},
              .out = {makeEdge(GEdge{.to = makeNode(mid)})}};
    // The chain's own sides run from C to CaCO₃, yet no "C=CaCO3" is expected: the chain gives one
    // reaction for each of its arrows instead.
    Reaction chain;
    chain.chain = makeTree(GeneticTree{.root = makeNode(top)});
    chain.left = {makeSubstance({.t = "C"})};
    chain.right = {makeSubstance({.t = "CaCO₃"})};
    input.append(makeReaction(chain));

    const std::vector<gen::R> kept = gen::prepareReactions(input);
    // The input order is kept. The reversible reaction gives two entries, as written at index 1
    // and turned round at index 2, and the two arrows of the chain follow at 3 and 4.
    EXPECT_EQ(identities(kept),
              (QStringList{"Cl2+Na=NaCl", "N2O4=NO2", "NO2=N2O4", "C=CO2", "CO2=CaCO3"}));
    // The reversible reaction itself stays as written; what it and the chain give is plain.
    EXPECT_TRUE(kept[1].reaction->rv);
    for (size_t i = 2; i < kept.size(); ++i) {
        EXPECT_FALSE(kept[i].reaction->rv);
        EXPECT_FALSE(kept[i].reaction->chain);
    }
    // The boxes for C and CaCO₃ were locked in the stored chain. Reactions taken from its arrows
    // must not carry those locks on.
    for (size_t i = 3; i < kept.size(); ++i)
        for (const SubstancePtr& s : kept[i].reaction->all()) EXPECT_FALSE(s->l);
}

// The reverse takes over the conditions c, tp and m, but not the link in yt, the reversible flag
// or the lock on a substance. If rv stayed set, the reverse would again claim to run both ways.
TEST(TopicGenPrepare, ReverseSwapsSidesAndKeepsConditions) {
    Reaction r = *rx("!CaCO₃ = CaO + CO₂", "qizdirish");
    r.tp = "900";
    r.m = {"kat"};
    r.yt = "https://example.org/v";
    r.rv = true;
    const ReactionPtr back = reverseOf(r);
    EXPECT_EQ(back->equation(), "CaO + CO₂ → CaCO₃");
    EXPECT_EQ(back->c, "qizdirish");
    EXPECT_EQ(back->tp, "900");
    EXPECT_EQ(back->m, QStringList{"kat"});
    EXPECT_TRUE(back->yt.isEmpty());
    EXPECT_FALSE(back->rv);
    // CaCO₃ was locked as a reactant; as the product of the reverse it is free.
    EXPECT_FALSE(back->right[0]->l);
}

TEST(TopicGenRoles, StrictPassInOrganicTopicLetsOnlyOrganicProductsLink) {
    // The topic mixes organic reactions with inorganic ones. The "!" signs in the last equation
    // stand at the end of the texts, so rx takes them as part of an unreadable name and not as a
    // lock.
    const std::vector<gen::R> rs = gen::prepareReactions(rxs(
        {"C₂H₄ + H₂O = C₂H₅OH", "C₂H₅OH + HBr = C₂H₅Br + H₂O", "C₂H₅Br + NaOH = C₂H₄ + NaBr + H₂O",
         "C₂H₅OH + 3O₂ = 2CO₂ + 3H₂O", "2C₂H₅OH + 2Na = 2C₂H₅ONa + H₂",
         "Na₂CO₃ + 2HCl = 2NaCl + CO₂ + H₂O", "NaBr + HCl = NaCl + HBr", "xyz! = qq!"}));
    const QSet<QString> blocked = gen::_nonNodeKeys(rs);
    for (const char* key : {"NaCl", "H2O", "CO2", "HBr", "H2", "NaBr"})
        EXPECT_TRUE(blocked.contains(key)) << key;
    // Na2CO3 is not blocked, although the classifier below does not count it as main: in these
    // reactions it stands as a reactant and is nowhere a product. The unreadable "qq!" is a
    // product but counts as main, so it may link too.
    for (const char* key : {"C2H5OH", "C2H5Br", "C2H4", "C2H5ONa", "qq!", "Na2CO3"})
        EXPECT_FALSE(blocked.contains(key)) << key;

    // The classifier is made from the substances of all the reactions together. Carbon alone does
    // not make a substance organic for it, as Na₂CO₃ and CO₂ show, and a leading coefficient does
    // not get in the way.
    Substances all;
    for (const gen::R& r : rs) all += r.reaction->all();
    const gen::Classifier organic = gen::mainClassifier(all);
    EXPECT_TRUE(organic.organic);
    EXPECT_FALSE(organic(Substance{.t = "Na₂CO₃"}));
    EXPECT_FALSE(organic(Substance{.t = "CO₂"}));
    EXPECT_TRUE(organic(Substance{.t = "2C₂H₅OH"}));
    // An unreadable text is main for every classifier.
    EXPECT_TRUE(organic(Substance{.t = "xyz!"}));

    // A purely inorganic topic blocks nothing more in the strict pass.
    EXPECT_TRUE(gen::_nonNodeKeys(gen::prepareReactions(rxs({"2Na + Cl₂ = 2NaCl"}))).isEmpty());
}

TEST(TopicGenRoles, InorganicKeyElement) {
    auto subs = [](const QStringList& texts) {
        Substances out;
        for (const QString& t : texts) out.append(makeSubstance({.t = t}));
        return out;
    };
    // The key element is the one found in the most listed substances, with H and O left aside. In
    // the last case C is in four of the five and Ca in two, so C wins. The bare element is still
    // extra, as "C", "S" and "Na" show. With nothing but H and O the key element is empty, and
    // readable formulas are extra.
    const struct {
        QStringList list;
        QString keyElement;
        QStringList main;
        QStringList extra;
    } cases[] = {
        // S and Na tie at two substances each: S comes first.
        {{"SO₂", "Na₂SO₃", "NaOH"}, "S", {"SO₂", "Na₂SO₃"}, {"NaOH", "S", "H₂O"}},
        {{"NaOH", "SO₂", "Na₂SO₃"}, "Na", {"NaOH", "Na₂SO₃"}, {"SO₂", "Na"}},
        {{"H₂", "O₂", "H₂O"}, "", {"xyz!"}, {"H₂", "O₂", "H₂O"}},
        {{"CaCO₃", "CaO", "CO₂", "C", "CO"}, "C", {"CaCO₃", "CO₂", "CO"}, {"CaO", "C"}},
    };
    for (const auto& c : cases) {
        const gen::Classifier classifier = gen::mainClassifier(subs(c.list));
        EXPECT_FALSE(classifier.organic);
        EXPECT_EQ(classifier.keyElement, c.keyElement);
        for (const QString& t : c.main)
            EXPECT_TRUE(classifier(Substance{.t = t})) << t.toStdString();
        for (const QString& t : c.extra)
            EXPECT_FALSE(classifier(Substance{.t = t})) << t.toStdString();
    }
}

TEST(TopicGenRoles, LocksCoefficientsAndConditions) {
    GenOptions options;
    // With allUnknown off, a locked substance may still link two reactions, so CO₂ can join the
    // first two here. The second pass below leaves the option at its default and blocks that same
    // substance.
    options.allUnknown = false;
    Reaction second = *rx("!CO₂ + CaO = CaCO₃");
    // rx can set the lock but not c, so the reactant is replaced by one that has the coefficient 2
    // and c set. This gives _coefOf something to find.
    second.left[0] = makeSubstance({.t = "2CO₂", .l = true, .c = true});
    gen::Gen g =
        passOf({rx("C + O₂ = CO₂"), makeReaction(second), rx("CaCO₃ = CaO + CO₂")}, options);
    const int chain = linearChain(g, {0, 1});
    EXPECT_TRUE(g.locked(chain));  // locked as the reactant of the next reaction
    // The last step makes CaCO₃, which no further reaction of this chain consumes and which is not
    // locked where it is made.
    EXPECT_FALSE(g.locked(g.step(chain).child[0]));
    EXPECT_TRUE(g.hasEligible(chain));
    // The coefficient comes from the next reaction, where CO₂ is written as 2CO₂; the reaction
    // that makes it has none.
    EXPECT_EQ(g._coefOf(chain), "2");
    // The same reaction and product without a child step. With no next reaction to read from,
    // there is neither a lock nor a coefficient.
    const int alone = g.newStep(0, 0);
    EXPECT_FALSE(g.locked(alone));
    EXPECT_EQ(g._coefOf(alone), "");
    EXPECT_EQ(g._reactionsOf(chain), (std::vector<int>{0, 1}));
    // With every substance asked, a locked substance never links.
    gen::Gen all = passOf({rx("C + O₂ = CO₂"), makeReaction(second)});
    EXPECT_TRUE(all.isBlocked(all.keyId("CO2")));
    EXPECT_FALSE(all.isBlocked(all.keyId("CaCO3")));

    // cond() joins c, the entries of m and tp in that order. Blanks around the parts are trimmed,
    // the blank entry of m is skipped, and " °C" is added to the temperature.
    Reaction r = *rx("A = B", " yorug'lik ");
    r.m = {"kat", "  ", "Pt"};
    r.tp = "500 ";
    EXPECT_EQ(gen::R(makeReaction(r)).cond(), "yorug'lik, kat, Pt, 500 °C");
    EXPECT_EQ(gen::R(rx("A = B")).cond(), "");

    // The c flag decides whether the coefficient survives: with it "2H₂O" stays as it is, without
    // it the text becomes "H₂O".
    EXPECT_EQ(gen::Gen::_plain(Substance{.t = "2H₂O", .l = true, .c = true})->t, "2H₂O");
    EXPECT_EQ(gen::Gen::_plain(Substance{.t = "2H₂O", .l = true})->t, "H₂O");
    // This substance has a text in g as well as a drawing, and its plain form loses the drawing.
    // The next one has no g and keeps its drawing, with the ring atoms hidden and both flags
    // cleared.
    const SubstancePtr drawn =
        gen::Gen::_plain(Substance{.t = "3CO", .c = true, .s = carbonMonoxide(0), .g = "CO"});
    EXPECT_EQ(drawn->t, "3CO");
    EXPECT_FALSE(drawn->s);
    const SubstancePtr ring =
        gen::Gen::_plain(Substance{.t = "CO", .c = true, .s = carbonMonoxide(0)});
    ASSERT_TRUE(ring->s);
    EXPECT_TRUE(ring->s->hideRingAtoms());
    EXPECT_FALSE(ring->c);
    EXPECT_FALSE(ring->l);
}

QStringList itemTexts(const GItems& items) {
    QStringList out;
    for (const GItemPtr& i : items) out.append(i->text);
    return out;
}

// A plain copy of a link's fields with equality and printing, so that whole lists of links can be
// compared in one check. The nodes are counted from the starting substance, so in a chain A → B →
// C they are 0, 1 and 2.
struct LinkView {
    int aNode, aSub, bNode, bSub, style, sideA, sideB, reaction;
    bool operator==(const LinkView&) const = default;
};

std::vector<LinkView> viewOf(const std::vector<gen::CLink>& links) {
    std::vector<LinkView> out;
    for (const gen::CLink& l : links)
        out.push_back({l.aNode, l.aSub, l.bNode, l.bSub, l.style, l.sideA, l.sideB, l.reaction});
    return out;
}

// GoogleTest finds this function by its argument type and uses it in failure messages. A link from
// node 0 to node 2 by reaction 2 prints as "(0,0)->(2,0) st1 sd33 r2".
void PrintTo(const LinkView& l, std::ostream* os) {
    *os << "(" << l.aNode << "," << l.aSub << ")->(" << l.bNode << "," << l.bSub << ") st"
        << l.style << " sd" << l.sideA << l.sideB << " r" << l.reaction;
}

TEST(TopicGenLinks, ShortcutToALaterNode) {
    QList<ReactionPtr> rs = rxs({"A = B", "B = C"});
    rs.append(rx("A + X = C", "t"));
    rs.append(rxs({"A + Y = B", "C = C + Z"}));  // to the direct successor; within one node
    gen::Gen g = passOf(rs);
    const int root = linearChain(g, {0, 1});
    // A is node 0, B node 1 and C node 2. The reaction at index 2 turns A into C and so skips over
    // B. The other two extra reactions give no link.
    EXPECT_EQ(viewOf(g.linkSpecs(root)), (std::vector<LinkView>{{0, 0, 2, 0, 1, 3, 3, 2}}));
    const QList<GLinkPtr> links = g.links(root);
    ASSERT_EQ(links.size(), 1);
    // The arrow already starts at A, so its label names just the other reactant, with the
    // condition in brackets.
    EXPECT_EQ(itemTexts(links[0]->top), QStringList{"X (t)"});
    EXPECT_TRUE(links[0]->bottom.isEmpty());
    EXPECT_FALSE(links[0]->bend);
    EXPECT_FALSE(links[0]->rev);
}

TEST(TopicGenLinks, OverlappingSpansFillBothLanesThenGoAround) {
    const QStringList chain{"A = B", "B = C", "C = D", "D = E", "E = F", "F = G"};
    // The six reactions give the nodes A to G the numbers 0 to 6. The extra reactions follow them
    // in the list, at indices 6 to 8, and those are the last numbers in the expected links.
    const struct {
        const char* name;
        QStringList extra;
        // In the first case the spans 2–4 and 1–3 overlap and take one lane each, sides 3 and 2.
        // The span 0–5 encloses both and gets style 3. In the second case 0–3 shares node 3 with
        // 1–3, and in the third 1–3 starts inside 0–2 and ends inside 2–4; both are left out.
        std::vector<LinkView> links;
    } cases[] = {
        {"third around the outside",
         {"C = E", "B = D", "A = F"},
         {{2, 0, 4, 0, 1, 3, 3, 6}, {1, 0, 3, 0, 1, 2, 2, 7}, {0, 0, 5, 0, 3, 3, 3, 8}}},
        {"third shares an end",
         {"C = E", "B = D", "A = D"},
         {{2, 0, 4, 0, 1, 3, 3, 6}, {1, 0, 3, 0, 1, 2, 2, 7}}},
        {"third ends inside the bottom span",
         {"C = E", "A = C", "B = D"},
         {{2, 0, 4, 0, 1, 3, 3, 6}, {0, 0, 2, 0, 1, 2, 2, 7}}},
    };
    for (const auto& c : cases) {
        gen::Gen g = passOf(rxs(chain + c.extra));
        const int root = linearChain(g, {0, 1, 2, 3, 4, 5});
        EXPECT_EQ(viewOf(g.linkSpecs(root)), c.links) << c.name;
    }
}

TEST(TopicGenLinks, AcrossForkBranchesOnlyAroundTheOutside) {
    gen::Gen g = passOf(rxs({"A = B", "B = C + D", "C = D"}));
    const int root = g.newStep(0, 0);
    // Two steps use the same reaction, one going on from its product C and one from its product D,
    // which makes the fork. The nodes are A 0, B 1, C 2 and D 3, so the link by C = D joins the
    // ends of two branches.
    const int c = g.newStep(1, 0), d = g.newStep(1, 1);
    g.addChild(root, c);
    g.addChild(root, d);
    EXPECT_EQ(viewOf(g._computeLinks(root)), (std::vector<LinkView>{{2, 0, 3, 0, 3, 2, 3, 2}}));
}

TEST(TopicGenLinks, AtMostThreeAndEachReactionOnce) {
    // The first five reactions form the chain. The nine after them all offer shortcuts between its
    // nodes, far more than the three links allowed.
    gen::Gen g = passOf(rxs({"A = B", "B = C", "C = D", "D = E", "E = F", "A + B = D + E", "A = C",
                             "B = D", "C = E", "D = F", "A = E", "B = F", "A = F", "A = D"}));
    const int root = linearChain(g, {0, 1, 2, 3, 4});
    const std::vector<gen::CLink> links = g._computeLinks(root);
    EXPECT_EQ(links.size(), 3u);
    // The set starts with the chain's own reactions, so a link fails the check if it repeats a
    // step as well as if it repeats another link.
    QSet<int> used{0, 1, 2, 3, 4};
    for (const gen::CLink& l : links) {
        EXPECT_FALSE(used.contains(l.reaction)) << l.reaction;
        used.insert(l.reaction);
    }
    // The cache gives the same links on every call.
    EXPECT_EQ(viewOf(g.linkSpecs(root)), viewOf(links));
    // The addresses are compared, not the contents: the second call must return the stored list
    // and not an equal new one.
    EXPECT_EQ(&g.linkSpecs(root), &g.linkSpecs(root));
}

TEST(TopicGenLinks, DenseTopicsGiveTheSameLinksOneDistanceAtATime) {
    gen::Gen direct = passOf(test::denseTopic(120, 12));
    gen::Gen lazy = passOf(test::denseTopic(120, 12));
    // The two limits force the two ways of searching for links, one for each pass. Both passes are
    // built from the same seeds, so reaction and step numbers mean the same in both and the
    // results can be compared directly.
    direct.linkDirectVisits = 1'000'000;
    lazy.linkDirectVisits = 0;
    int compared = 0;
    const int usable = int(direct.reactions.size());
    // Repeated reactions are dropped when the pass is prepared, so fewer than 120 may be left.
    // This check keeps the comparison from shrinking unnoticed.
    ASSERT_GT(usable, 100);
    for (int start = 0; start < usable; ++start) {
        for (int steps : {2, 5, 10}) {
            const int a = test::greedyChain(direct, steps, start);
            const int b = test::greedyChain(lazy, steps, start);
            // A fork under the root: its reaction's second product goes on too.
            if (steps == 5) {
                // The new step repeats the reaction of the second step but goes on from product 1,
                // which exists because denseTopic gives its reactions two products. Reading
                // child[0] needs a chain of at least two steps.
                direct.addChild(a,
                                direct.newStep(direct.step(direct.step(a).child[0]).reaction, 1));
                lazy.addChild(b, lazy.newStep(lazy.step(lazy.step(b).child[0]).reaction, 1));
            }
            EXPECT_EQ(viewOf(direct._computeLinks(a)), viewOf(lazy._computeLinks(b)))
                << start << " " << steps;
            ++compared;
        }
    }
    EXPECT_EQ(compared, usable * 3);
}

TEST(TopicGenLabels, OtherReactantsAndCondition) {
    Reaction r = *rx("2CO₂ + CaO + H₂O = X", "t");
    // This reactant has a drawing and a text in g. The label below must show "CaO(g)", neither the
    // drawing nor the formula in t.
    r.left[1] = makeSubstance({.t = "CaO", .s = carbonMonoxide(0), .g = "CaO(g)"});
    gen::Gen g = passOf({makeReaction(r), rx("A = B"), rx("A + C = D")});
    // CO₂ is the substance the arrow starts from, so it is left out. The others become one item
    // each and the condition joins the last, "H₂O (t)". Without a starting substance no reactants
    // are listed and the condition stands alone.
    EXPECT_EQ(itemTexts(g._label(0, g.keyId("CO2"))), (QStringList{"CaO(g)", "H₂O (t)"}));
    EXPECT_EQ(itemTexts(g._label(0, std::nullopt)), QStringList{"(t)"});
    EXPECT_TRUE(g._label(1, g.keyId("A")).isEmpty());
    EXPECT_EQ(itemTexts(g._label(2, g.keyId("A"))), QStringList{"C"});
}

// --- protocol ---

struct GenRun {
    GenResult result;
    // The reported values in the order of the calls, so that tests can check both the order and
    // the last one.
    QList<double> progress;
};

// Runs the generator on the calling thread and records its progress. A seam without a seed gets 7,
// so that a run can be repeated with the same random choices.
GenRun runSync(const QList<ReactionPtr>& reactions, GenOptions options, gen::GenSeam seam = {}) {
    GenRun run;
    if (!seam.seed) seam.seed = 7;
    run.result = gen::generateChainsWith(
        reactions, options, [&](double v) { run.progress.append(v); }, seam);
    return run;
}

TEST(TopicGenProtocol, NothingToSearchEndsWithOne) {
    GenOptions none;
    none.count = 0;
    // Three ways to have nothing to do: no reactions, reactions that are all dropped for an empty
    // side, and a requested count of zero. The result still reports the count that was asked for.
    const struct {
        QList<ReactionPtr> reactions;
        GenOptions options;
    } cases[] = {{{}, {}}, {rxs({"A = ", " = B"}), {}}, {rxs({"A = B", "B = C"}), none}};
    for (const auto& c : cases) {
        const GenRun run = runSync(c.reactions, c.options);
        EXPECT_TRUE(run.result.chains.isEmpty());
        EXPECT_EQ(run.result.requested, c.options.count);
        EXPECT_EQ(run.progress, QList<double>{1.0});
    }
}

TEST(TopicGenProtocol, NoChainRunsBothPassesWithRisingProgress) {
    GenOptions options;
    options.count = 3;
    // Neither reaction consumes what the other makes, so no chain of two steps exists.
    const GenRun run = runSync(rxs({"A = B", "C = D"}), options);
    EXPECT_TRUE(run.result.chains.isEmpty());
    EXPECT_TRUE(run.result.isShort());
    ASSERT_FALSE(run.progress.isEmpty());
    for (qsizetype i = 1; i < run.progress.size(); ++i)
        EXPECT_GT(run.progress[i], run.progress[i - 1]);
    // Compares with a small tolerance, because a progress value may be worked out in floating
    // point and miss 0.6 or 0.97 by a rounding error.
    auto has = [&](double v) {
        return std::any_of(run.progress.begin(), run.progress.end(),
                           [v](double p) { return std::abs(p - v) < 1e-9; });
    };
    EXPECT_TRUE(has(0.6));
    EXPECT_TRUE(has(0.97));
    EXPECT_EQ(run.progress.last(), 1.0);
}

TEST(TopicGenProtocol, AsyncDeliversProgressOnTheCallersThreadAndTheResult) {
    QList<double> progress;
    bool onCaller = true;
    QThread* caller = QThread::currentThread();
    auto outcome =
        test::outcomeOf(generateChainsAsync(rxs({"A = B", "C = D"}), GenOptions{}, [&](double v) {
            progress.append(v);
            // Once one call comes from another thread the flag stays false, so a later correct
            // call cannot hide it.
            onCaller = onCaller && QThread::currentThread() == caller;
        }));
    ASSERT_TRUE(outcome.value);
    EXPECT_TRUE(outcome.value->chains.isEmpty());
    EXPECT_EQ(outcome.value->requested, 10);
    EXPECT_TRUE(onCaller);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);
    // Nothing arrives after the end.
    const qsizetype seen = progress.size();
    // Runs whatever is still queued for this thread. A progress call posted too late would arrive
    // here and make the list longer.
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.size(), seen);
}

TEST(TopicGenProtocol, AnErrorInThePassFailsTheAwaitWithItsText) {
    gen::GenSeam seam;
    // The error thrown inside the pass is not a UserError. It must reach the awaiting side as one,
    // with its text unchanged.
    seam.inPass = [](gen::Gen&) { throw std::runtime_error("sinov xatosi"); };
    auto outcome = test::outcomeOf(
        gen::generateChainsAsyncWith(rxs({"A = B"}), GenOptions{}, {}, nullptr, seam));
    EXPECT_FALSE(outcome.value);
    const auto error = outcome.errorAs<UserError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "sinov xatosi");
}

TEST(TopicGenProtocol, AStoppedRunEndsItsThreadQuickly) {
    gen::GenSeam seam;
    seam.clockUs = [] { return qint64(0); };  // the budget never runs out
    // Atomic, because the pass sets it on a pool thread while this thread polls it.
    std::atomic<bool> started{false};
    seam.inPass = [&](gen::Gen& g) {
        started = true;
        while (!g.timeUp()) QThread::msleep(1);
    };
    // Held by a pointer so that it can be destroyed in the middle of the run, which is the signal
    // to stop.
    auto caller = std::make_unique<QObject>();
    QList<double> progress;
    auto task = gen::generateChainsAsyncWith(
        rxs({"A = B"}), GenOptions{}, [&](double v) { progress.append(v); }, caller.get(), seam);
    QElapsedTimer waited;
    waited.start();
    while (!started && waited.elapsed() < 2000) QThread::msleep(1);
    // The pass must be inside its loop before the caller goes away; otherwise a run that was
    // stopped before it began would pass the test as well.
    ASSERT_TRUE(started);
    QElapsedTimer timer;
    timer.start();
    // With the clock standing still, timeUp() can turn true only because the run is stopped. The
    // pool must then be idle within 100 ms.
    caller.reset();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(100));
    EXPECT_LT(timer.elapsed(), 100);
    // The task still has to finish, with an error in place of a result, so that whoever awaits it
    // is not left hanging.
    auto outcome = test::outcomeOf(std::move(task));
    EXPECT_FALSE(outcome.value);
    EXPECT_TRUE(outcome.errorAs<UserError>());
    EXPECT_TRUE(progress.isEmpty());
}

}  // namespace
}  // namespace zm
