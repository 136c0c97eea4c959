// The chain generator's search, diverse selection and building.

#include <gtest/gtest.h>

#include <memory>

#include <QMap>

#include "app/reaction/genetic_json.h"
#include "app/topics/topic_gen.h"
#include "app/topics/topic_gen_pass.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/app/topics/topic_gen_fixtures.h"

namespace zm {
namespace {

using test::linearChain;
using test::passOf;
using test::rx;
using test::rxs;
using Pairs = std::vector<std::pair<int, int>>;

GenOptions steps(int maxSteps, int count = 10) {
    GenOptions o;
    o.maxSteps = maxSteps;
    o.count = count;
    return o;
}

// --- search ---

TEST(TopicGenSearch, LinearKeepsMaximalPathsOrFullLengthOnes) {
    // Each pair is (reaction index, product index). The three reactions join into one path A → B →
    // C → D, stored under its length 3. The shorter paths inside it are not reported, so the map
    // has a single key.
    const QList<ReactionPtr> abcd = rxs({"A = B", "B = C", "C = D"});
    gen::Gen three = passOf(abcd, steps(3));
    const gen::Gen::Paths full = three.linear();
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full.at(3), (Pairs{{0, 0}, {1, 0}, {2, 0}}));

    // With room for two steps no path covers the whole topic, so both full-length ones are kept: A
    // → B → C as {0,0},{1,0} and B → C → D as {1,0},{2,0}. They lie back to back in one flat
    // vector under key 2.
    gen::Gen two = passOf(abcd, steps(2));
    const gen::Gen::Paths paths = two.linear();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths.at(2), (Pairs{{0, 0}, {1, 0}, {1, 0}, {2, 0}}));

    // From either reaction the second step would lead back to the starting substance, and a single
    // step is not reported as a path, so nothing is left.
    EXPECT_TRUE(passOf(rxs({"A = B", "B = A"}), steps(3)).linear().empty());
}

// Every path of a result, as its own list of pairs.
std::vector<Pairs> split(const gen::Gen::Paths& paths) {
    // The map key is the path length, so it is also the stride that cuts the flat vector: four
    // pairs under key 2 give two paths of two pairs.
    std::vector<Pairs> out;
    for (const auto& [length, flat] : paths)
        for (size_t i = 0; i < flat.size(); i += size_t(length))
            out.emplace_back(flat.begin() + long(i), flat.begin() + long(i) + length);
    return out;
}

TEST(TopicGenSearch, RepeatModeLetsALinkSubstanceComeBackThreeTimes) {
    // The limit of 10 steps is not what ends the longest walk. From A, reactions 0 to 5 give B, C,
    // B, C, B, C; reaction 7 then gives U, the seventh step. Its other product B would be a fourth
    // B, and A from reaction 6 is the starting substance.
    gen::Gen g = passOf(rxs({"A = B", "B = C + X", "C = B + Y", "B = C + Z", "C = B + W",
                             "B = C + V", "C = A + Q", "C = B + U"}),
                        steps(10));
    const std::vector<Pairs> paths = split(g.linearRepeat());
    // linearRepeat() has to leave the mode off when it returns, or a later linear() on the same
    // pass would let substances repeat as well.
    EXPECT_FALSE(g.repeatMode);
    ASSERT_FALSE(paths.empty());
    int longest = 0;
    for (const Pairs& path : paths) {
        QMap<QString, int> links;
        QSet<int> reactions;
        for (const auto& [r, p] : path) {
            EXPECT_FALSE(reactions.contains(r));
            reactions.insert(r);
            ++links[g.reactions[size_t(r)].right[p]];
        }
        // The start is on the left of the first reaction and is not among the counted products, so
        // it gets its own check: it may not come back even once.
        const QStringList start = g.reactions[size_t(path.front().first)].left;
        bool repeats = false;
        for (auto it = links.begin(); it != links.end(); ++it) {
            EXPECT_LE(it.value(), 3) << it.key().toStdString();
            EXPECT_FALSE(start.contains(it.key())) << it.key().toStdString();
            repeats = repeats || it.value() > 1;
        }
        // Paths without a repeat do not belong in this result; linear() is the search that reports
        // those.
        EXPECT_TRUE(repeats);
        longest = std::max(longest, int(path.size()));
    }
    EXPECT_EQ(longest, 7);  // B and C three times each, then U
}

// How many candidates of a search have a link substance twice.
int withRepeats(gen::Gen& g, const gen::Candidates& candidates) {
    // Compares the products of all steps of a candidate, on whichever branch they lie. A candidate
    // counts once however many of its products repeat, and its starting substance is not part of
    // the comparison.
    int n = 0;
    for (const auto& [length, roots] : candidates)
        for (int root : roots) {
            bool twice = false;
            std::vector<int> seen;
            for (int s : g.preorder(root)) {
                if (std::find(seen.begin(), seen.end(), g.productKey(s)) != seen.end())
                    twice = true;
                seen.push_back(g.productKey(s));
            }
            n += twice;
        }
    return n;
}

TEST(TopicGenSearch, RepeatingSearchOnlyWhenShortOfFullChainsAndTime) {
    // Strict full chains of three steps exist here, A → B → C → D through reaction 1 or 3. They
    // satisfy a request for one chain but not for 50, so only the second pass goes on to repeating
    // chains such as B, C, B from reactions 0, 1, 2.
    const QList<ReactionPtr> cycle = rxs({"A = B", "B = C + X", "C = B + Y", "B = C + Z", "C = D"});
    {
        gen::Gen enough = passOf(cycle, steps(3, 1));
        EXPECT_EQ(withRepeats(enough, enough.search()), 0);
        gen::Gen few = passOf(cycle, steps(3, 50));
        EXPECT_GT(withRepeats(few, few.search()), 0);
    }
    // The same with the budget running out while the first search ends.
    int calls = 0;
    {
        gen::GenSeam seam{.seed = 1, .clockUs = [&] {
                              ++calls;
                              return qint64(0);
                          }};
        gen::Gen count(gen::prepareReactions(cycle), steps(3, 50), {}, seam);
        // Drops the readings made by the constructor, so that the counter ends up holding just
        // those of linear().
        calls = 0;
        count.linear();
    }
    const int linearCalls = calls;
    calls = 0;
    // The clock stands at 0 through the constructor's reading and the linearCalls readings of the
    // first search; the next one jumps to 5,000,000 µs. The strict search therefore finishes
    // undisturbed, and the budget is already spent when the repeating one would start. If search()
    // read the clock more often before or during its first search, the jump would come too early.
    gen::GenSeam late{.seed = 1,
                      .clockUs = [&] { return ++calls > linearCalls + 1 ? qint64(5'000'000) : 0; }};
    gen::Gen g(gen::prepareReactions(cycle), steps(3, 50), {}, late);
    calls = 1;  // the construction read the clock once
    const gen::Candidates found = g.search();
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(withRepeats(g, found), 0);
}

TEST(TopicGenSearch, ForksOnlyUnderAChildlessStepWithRoomForTwo) {
    // B has two ways on: reaction 1 with two products, which can fork, and reaction 4 with one.
    // The smallest tree with a fork is A → B followed by C and D, three steps in all, so a limit
    // of 2 must give none.
    const QList<ReactionPtr> topic = rxs({"A = B", "B = C + D", "C = E", "D = F", "B = G"});
    for (int maxSteps : {2, 3, 4}) {
        GenOptions o = steps(maxSteps);
        o.branched = true;
        gen::Gen g = passOf(topic, o, 3);
        const gen::Candidates trees = g.trees();
        ASSERT_FALSE(trees.empty());
        int forks = 0;
        QSet<QString> signatures;
        for (const auto& [length, roots] : trees)
            for (int root : roots) {
                // The set spans all lengths, and since a signature ignores child order, a fork
                // found once as C, D and once as D, C would fail here.
                EXPECT_FALSE(signatures.contains(g._sig(root)));
                signatures.insert(g._sig(root));
                EXPECT_EQ(int(g.preorder(root).size()), length);
                EXPECT_LE(length, maxSteps);
                for (int s : g.preorder(root)) {
                    const gen::Step& st = g.step(s);
                    // Two children count as a fork only when they are products of the same
                    // reaction.
                    if (st.childCount() == 2 &&
                        g.step(st.child[0]).reaction == g.step(st.child[1]).reaction)
                        ++forks;
                }
            }
        if (maxSteps == 2)
            EXPECT_EQ(forks, 0);
        else
            EXPECT_GT(forks, 0);
    }
}

TEST(TopicGenSearch, SignatureIgnoresTheOrderOfChildren) {
    gen::Gen g = passOf(rxs({"A = B", "B = C + D", "C = E", "D = F"}));
    // Builds the same tree twice, attaching C and D in either order. In the signature each step is
    // reaction.product followed by its children in brackets, so the root 0.0 holds 1.0, which
    // holds 2.0, and the leaf 1.1, whose brackets are empty.
    auto tree = [&](bool swapped) {
        const int root = g.newStep(0, 0);
        const int c = g.newStep(1, 0), d = g.newStep(1, 1);
        g.addChild(root, swapped ? d : c);
        g.addChild(root, swapped ? c : d);
        g.addChild(c, g.newStep(2, 0));
        return root;
    };
    EXPECT_EQ(g._sig(tree(false)), g._sig(tree(true)));
    EXPECT_EQ(g._sig(tree(false)), "0.0(1.0(2.0()),1.1())");
}

// --- selection ---

TEST(TopicGenSelect, PickDiversePrefersUnusedReactions) {
    // Candidates are shuffled before the choice, so several seeds show that usage decides here and
    // not the position in the list.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        gen::Gen g = passOf(rxs({"A = B", "B = C", "C = D", "D = E", "E = F"}), steps(2), seed);
        std::vector<int> usage(g.reactions.size(), 0);
        const int first = linearChain(g, {1, 2});
        EXPECT_EQ(g.pickDiverse({first}, 1, usage), std::vector<int>{first});
        // After the first pick usage is 0,1,1,0,0. The chain {2, 3} scores 1 + 0 = 1 and {3, 4}
        // scores 0, so the second wins; its pick raises reactions 3 and 4 to 1.
        const int overlapping = linearChain(g, {2, 3}), fresh = linearChain(g, {3, 4});
        EXPECT_EQ(g.pickDiverse({overlapping, fresh}, 1, usage), std::vector<int>{fresh});
        EXPECT_EQ(usage, (std::vector<int>{0, 1, 1, 1, 1}));
        // Asking for more than there is returns every candidate once. Their order depends on the
        // shuffle, hence the sort before comparing.
        std::vector<int> whole = g.pickDiverse({overlapping, fresh}, 5, usage);
        std::sort(whole.begin(), whole.end());
        EXPECT_EQ(whole, (std::vector<int>{overlapping, fresh}));
    }
}

// The choice as the rule states it: every pick scores every remaining candidate afresh.
std::vector<int> naivePicks(gen::Gen& g, const std::vector<int>& candidates, int wanted,
                            std::vector<int>& usage) {
    // The lowest score wins, and usage changes after each pick, so scores from the previous round
    // cannot be reused. A chain whose reactions were used 1 and 2 times, with one extra and one
    // link, scores 3 + 200 - 100 = 103 when both options apply. The shuffle draws from the pass's
    // own random state, so a comparison with pickDiverse() needs a second pass that has made the
    // same draws.
    std::vector<int> order = candidates;
    g.shuffle(order);
    std::vector<int> picks;
    while (int(picks.size()) < wanted && !order.empty()) {
        long long best = 1LL << 30;
        size_t at = order.size();
        for (size_t i = 0; i < order.size(); ++i) {
            long long score = 0;
            for (int r : g._reactionsOf(order[i])) score += usage[size_t(r)];
            if (g.options.mainOnly && !g.options.allUnknown) score += 200 * g.extrasIn(order[i]);
            if (g.options.extraBranches) score -= 100 * long(g._computeLinks(order[i]).size());
            // The strict comparison gives a tie to the earlier candidate in shuffled order. The
            // erase below keeps the order of the rest, so later ties are settled the same way.
            if (score < best) {
                best = score;
                at = i;
            }
        }
        for (int r : g._reactionsOf(order[at])) ++usage[size_t(r)];
        picks.push_back(order[at]);
        order.erase(order.begin() + long(at));
    }
    return picks;
}

TEST(TopicGenSelect, PickDiverseFollowsTheScoringRule) {
    GenOptions o = steps(3, 40);
    // These three options together switch on both the penalty for extras and the bonus for links;
    // with allUnknown true the penalty would drop out.
    o.extraBranches = true;
    o.mainOnly = true;
    o.allUnknown = false;
    const QList<ReactionPtr> topic = test::denseTopic(40, 10);
    for (std::uint64_t seed : {1, 2, 3}) {
        // Two passes with the same seed, because each search and each choice advances the random
        // state. Both must run the same calls in the same order, or their shuffles would differ
        // even with a correct choice.
        gen::Gen fast = passOf(topic, o, seed), naive = passOf(topic, o, seed);
        const std::vector<int> a = fast.search()[3], b = naive.search()[3];
        ASSERT_GT(a.size(), 100u);
        std::vector<int> usageA(fast.reactions.size(), 0), usageB = usageA;
        // The second round starts from the usage counts and random state the first one left, so it
        // also checks that choices build on earlier ones. Both rounds take from the same 100
        // candidates, and 30 + 25 picks do not exhaust them.
        for (int wanted : {30, 25}) {
            const std::vector<int> slice(a.begin(), a.begin() + 100),
                sliceB(b.begin(), b.begin() + 100);
            EXPECT_EQ(fast.pickDiverse(slice, wanted, usageA),
                      naivePicks(naive, sliceB, wanted, usageB));
            EXPECT_EQ(usageA, usageB);
        }
    }
}

// --- building ---

// The letters of each node's substances, root first.
QStringList nodeLetters(const GeneticTree& tree) {
    // A known substance shows as "-", so an unknown without a letter would stand out as an empty
    // string. Substances of one node are joined by commas: "-,A" is a known one followed by an
    // unknown A.
    QStringList out;
    for (const GNodePtr& n : tree.nodes()) {
        QStringList parts;
        for (qsizetype i = 0; i < n->subs.size(); ++i)
            parts.append(n->isUnknown(int(i)) ? n->letterAt(int(i)) : QStringLiteral("-"));
        out.append(parts.join(u','));
    }
    return out;
}

TEST(TopicGenBuild, EveryEligibleLinkProductWithAllUnknown) {
    gen::Gen g = passOf(rxs({"A = B", "B = C", "C = D", "X = !Y", "Y = !Z", "Z = W"}),
                        GenOptions{.allUnknown = true, .rootUnknown = 0});
    // rootUnknown 0 keeps the start known, and letters are given only to what is asked: the three
    // products become A, B, C. In the second chain Y and Z are locked and use up no letter, so W
    // is the first to get one, A.
    EXPECT_EQ(nodeLetters(*g.build(linearChain(g, {0, 1, 2}))), (QStringList{"-", "A", "B", "C"}));
    // Locked products stay known, and nothing repairs the arrow between them.
    EXPECT_EQ(nodeLetters(*g.build(linearChain(g, {3, 4, 5}))), (QStringList{"-", "-", "-", "A"}));
}

// Whether every arrow has an unknown at its start or end, or above it.
bool everyArrowAsks(const GeneticTree& tree) {
    // A std::function, since the lambda has to call itself by name. It looks at all substances of
    // the arrow's start but only the first one at its end, which is enough for the single-product
    // steps tested here, and it stops at the first arrow without an unknown.
    std::function<bool(const GNode&)> walk = [&](const GNode& n) {
        const bool from = std::any_of(n.unknown.begin(), n.unknown.end(), [](bool u) { return u; });
        for (const GEdgePtr& e : n.out) {
            const bool above = std::any_of(e->top.begin(), e->top.end(),
                                           [](const GItemPtr& i) { return i->unknown; });
            if (!from && !e->to->isUnknown(0) && !above) return false;
            if (!walk(*e->to)) return false;
        }
        return true;
    };
    return walk(*tree.root);
}

TEST(TopicGenBuild, RandomUnknownsCoverEveryArrowWithAboutHalf) {
    const QList<ReactionPtr> topic = rxs({"A = B", "B = C", "C = D", "D = E"});
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        for (int length : {2, 3, 4}) {
            gen::Gen g = passOf(topic, GenOptions{.allUnknown = false, .rootUnknown = 0}, seed);
            QList<int> chain;
            for (int i = 0; i < length; ++i) chain.append(i);
            const GeneticTreePtr tree = g.build(linearChain(g, chain));
            const int unknowns = int(tree->unknownLetters().size());
            // A chain of n steps has n + 1 nodes, and at least half of them, rounded down, must be
            // asked: 1 for two steps, 2 for three and 2 for four.
            EXPECT_GE(unknowns, (length + 1) / 2) << seed << " " << length;
            EXPECT_TRUE(everyArrowAsks(*tree)) << seed << " " << length;
            // With two steps and a known start, the middle node alone touches both arrows, so the
            // result is the same for every seed.
            if (length == 2) {
                EXPECT_EQ(nodeLetters(*tree), (QStringList{"-", "A", "-"}));
            }
        }
    }
}

TEST(TopicGenBuild, StartSubstancesLetteredFirst) {
    gen::Gen g = passOf(rxs({"X + Y = B", "B = C", "!P + Q = B"}),
                        GenOptions{.allUnknown = true, .rootUnknown = 1});
    // Both substances of the start take A and B before any product, which moves the products on to
    // C and D. With P locked in the chain below, Q is the first to be lettered and the products
    // get B and C.
    EXPECT_EQ(nodeLetters(*g.build(linearChain(g, {0, 1}))), (QStringList{"A,B", "C", "D"}));
    EXPECT_EQ(nodeLetters(*g.build(linearChain(g, {2, 1}))), (QStringList{"-,A", "B", "C"}));
    gen::Gen never =
        passOf(rxs({"X + Y = B", "B = C"}), GenOptions{.allUnknown = true, .rootUnknown = 0});
    EXPECT_EQ(nodeLetters(*never.build(linearChain(never, {0, 1}))),
              (QStringList{"-,-", "A", "B"}));
}

TEST(TopicGenBuild, MainOnlyInAnOrganicChainFallsBackToCarbonDioxide) {
    GenOptions o = GenOptions{.allUnknown = true, .rootUnknown = 0};
    o.mainOnly = true;
    gen::Gen g = passOf(
        rxs({"C₂H₅OH + 3O₂ = 2CO₂ + 3H₂O", "CO₂ + CaO = CaCO₃", "CaCO₃ + 2HCl = CaCl₂ + CO₂ + H₂O",
             "2C₂H₅OH + 2Na = 2C₂H₅ONa + H₂", "H₂ + Cl₂ = 2HCl"}),
        o);
    // The second number picks the product: 1 in the third reaction is its CO₂, after CaCl₂. Carbon
    // dioxide thus appears twice in this chain, and both places must show the same letter A, while
    // CaCO₃ between them stays known.
    const int co2 = g.newStep(0, 0), lime = g.newStep(1, 0), again = g.newStep(2, 1);
    g.addChild(co2, lime);
    g.addChild(lime, again);
    // The start's organic substance is never lettered: it is main, but with
    // rootUnknown 0 the top stays known.
    EXPECT_EQ(nodeLetters(*g.build(co2)), (QStringList{"-,-", "A", "-", "A"}));
    // Neither main nor carbon dioxide: every unlocked step can be asked.
    const int hydrogen = g.newStep(3, 1);
    g.addChild(hydrogen, g.newStep(4, 0));
    EXPECT_EQ(nodeLetters(*g.build(hydrogen)), (QStringList{"-,-", "A", "B"}));
}

QStringList topTexts(const GEdge& e) {
    QStringList out;
    // An unknown item shows as text=letter, so "B=A" is the substance B asked as letter A.
    for (const GItemPtr& i : e.top) out.append(i->unknown ? i->text + "=" + i->letter : i->text);
    return out;
}

TEST(TopicGenBuild, ReagentLettersAtOneFurtherPlace) {
    GenOptions o = GenOptions{.allUnknown = true, .rootUnknown = 0};
    o.reagentsUnknown = true;
    {
        gen::Gen g = passOf(rxs({"A = B", "B = C", "C + B = D", "D + B = E"}), o, 4);
        const GeneticTreePtr tree = g.build(linearChain(g, {0, 1, 2, 3}));
        const QList<GEdgePtr> edges = tree->edges();
        ASSERT_EQ(edges.size(), 4);
        // B already has letter A as a product and is also a reagent over the third and fourth
        // arrows. Exactly one of these places may repeat the letter; which one is left open, so
        // the test adds both up.
        const int lettered =
            int(topTexts(*edges[2]).contains("B=A")) + int(topTexts(*edges[3]).contains("B=A"));
        EXPECT_EQ(lettered, 1);
    }
    {
        // B shows a coefficient where it arrives: never lettered above an arrow.
        Reaction withCoef = *rx("A = 2B");
        withCoef.right[0] = makeSubstance({.t = "2B", .c = true});
        gen::Gen g = passOf({makeReaction(withCoef), rx("B = C"), rx("C + B = D")}, o);
        const GeneticTreePtr tree = g.build(linearChain(g, {0, 1, 2}));
        EXPECT_EQ(topTexts(*tree->edges()[2]), QStringList{"B"});
        // The coefficient stays in front of the letter, so stripping it is needed before letters
        // are compared by name, as collectLetters() does.
        EXPECT_EQ(nodeLetters(*tree)[1], "2A");
    }
    {
        // Nothing above a fork's reaction.
        gen::Gen g = passOf(rxs({"A = B", "B = E", "E + B = C + D"}), o);
        // E + B gives both C and D, so the steps (2,0) and (2,1) under the same parent make a
        // fork.
        const int root = g.newStep(0, 0), e = g.newStep(1, 0);
        g.addChild(root, e);
        g.addChild(e, g.newStep(2, 0));
        g.addChild(e, g.newStep(2, 1));
        const GeneticTreePtr tree = g.build(root);
        for (const GNodePtr& n : tree->nodes())
            for (const GItemPtr& i : n->forkTop) EXPECT_FALSE(i->unknown);
        for (const GEdgePtr& edge : tree->edges()) {
            for (const GItemPtr& i : edge->top) EXPECT_FALSE(i->unknown);
            EXPECT_TRUE(edge->bottom.isEmpty() || edge == tree->edges()[0]);
        }
        // Node 2 is E, after A and B. Both arrows of the fork belong to one reaction, so its
        // reagent B is kept once on the node and not on either arrow.
        EXPECT_EQ(tree->nodes()[2]->forkTop.size(), 1);
        EXPECT_EQ(tree->nodes()[2]->forkTop[0]->text, "B");
    }
}

QStringList bottomTexts(const GEdge& e) {
    QStringList out;
    for (const GItemPtr& i : e.bottom) out.append(i->text);
    return out;
}

TEST(TopicGenBuild, ByProductsUnderTheLastArrowUnlessALinkEndsThere) {
    GenOptions o = GenOptions{.allUnknown = true, .rootUnknown = 0};
    const QList<ReactionPtr> topic = {rx("A = B + 2H₂O", "t"), rx("B = C + 2X + Y"), rx("A = C")};
    {
        gen::Gen g = passOf(topic, o);
        // Water from the first reaction is left out because that arrow is not the last. The second
        // arrow shows its by-products with a minus sign and without coefficients, so 2X becomes
        // −X.
        const GeneticTreePtr tree = g.build(linearChain(g, {0, 1}));
        const QList<GEdgePtr> edges = tree->edges();
        EXPECT_EQ(topTexts(*edges[0]), QStringList{"(t)"});
        EXPECT_TRUE(edges[0]->bottom.isEmpty());
        EXPECT_EQ(bottomTexts(*edges[1]), (QStringList{"\u2212X", "\u2212Y"}));
        EXPECT_TRUE(tree->links.isEmpty());
        // The by-products do not come back as condition marks.
        for (const ReactionPtr& r : tree->toReactions()) EXPECT_TRUE(r->m.isEmpty());
    }
    {
        o.extraBranches = true;
        gen::Gen g = passOf(topic, o);
        // A = C now gives a link from the start to C, which is node 2 and also the end of the last
        // arrow. By-products are not written under an arrow where a link ends.
        const GeneticTreePtr tree = g.build(linearChain(g, {0, 1}));
        ASSERT_EQ(tree->links.size(), 1);
        EXPECT_EQ(tree->links[0]->bNode, 2);
        EXPECT_TRUE(tree->edges()[1]->bottom.isEmpty());
    }
}

TEST(TopicGenBuild, LetterNames) {
    // The letter is k modulo 26 and the number is k divided by 26, left out when it is 0: 27 gives
    // remainder 1 and quotient 1, so B1.
    const struct {
        int k;
        const char* name;
    } cases[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "A1"}, {27, "B1"}, {52, "A2"}};
    for (const auto& c : cases) EXPECT_EQ(gen::Gen::lname(c.k), c.name) << c.k;
}

// --- end to end ---

struct Generated {
    GenResult result;
    QList<double> progress;
};

Generated generate(const QList<ReactionPtr>& reactions, const GenOptions& options,
                   std::uint64_t seed = 11, std::function<qint64()> clock = {}) {
    Generated out;
    gen::GenSeam seam{.seed = seed, .clockUs = std::move(clock)};
    // Progress is recorded in call order, which lets the tests tell from the values which passes
    // ran. The fixed default seed keeps a failing run repeatable.
    out.result = gen::generateChainsWith(
        reactions, options, [&](double v) { out.progress.append(v); }, seam);
    return out;
}

// A well-connected topic with a cycle, CaO → Ca(OH)₂ → CaCO₃ → CaO, and side ways through CaCl₂
// and CO₂, so strict chains of three steps are easy to find.
const QStringList kInorganic{"2Ca + O₂ = 2CaO",
                             "CaO + H₂O = Ca(OH)₂",
                             "Ca(OH)₂ + CO₂ = CaCO₃ + H₂O",
                             "CaCO₃ = CaO + CO₂",
                             "CaCO₃ + 2HCl = CaCl₂ + CO₂ + H₂O",
                             "CaCl₂ + 2AgNO₃ = Ca(NO₃)₂ + 2AgCl",
                             "Ca(OH)₂ + 2HCl = CaCl₂ + 2H₂O",
                             "C + O₂ = CO₂",
                             "CO₂ + 2NaOH = Na₂CO₃ + H₂O"};

TEST(TopicGenEndToEnd, StrictChainsKeepTheRelaxedPassAway) {
    const Generated run = generate(rxs(kInorganic), steps(3, 5));
    ASSERT_FALSE(run.result.chains.isEmpty());
    EXPECT_EQ(run.result.requested, 5);
    ASSERT_FALSE(run.progress.isEmpty());
    EXPECT_EQ(run.progress.last(), 1.0);
    // Values above 0.6 before the final 1.0 appear only when the relaxed pass runs, so their
    // absence shows that it was skipped.
    for (qsizetype i = 0; i + 1 < run.progress.size(); ++i) EXPECT_LE(run.progress[i], 0.6);
}

TEST(TopicGenEndToEnd, OrganicTopicLinkedOnlyThroughWaterUsesTheRelaxedPass) {
    const Generated run = generate(rxs({"C₂H₅OH = C₂H₄ + H₂O", "H₂O + C₃H₆ = C₃H₇OH"}), steps(3));
    ASSERT_EQ(run.result.chains.size(), 1);
    // Water, a by-product of the first reaction, is the only substance the two share, so the
    // single chain has to pass through it.
    EXPECT_EQ(run.result.chains[0]->edgeCount(), 2);
    // The last value is left out because it is 1.0 in any finished run and would satisfy the
    // condition by itself.
    EXPECT_TRUE(std::any_of(run.progress.begin(), run.progress.end() - 1,
                            [](double v) { return v > 0.6; }));
}

TEST(TopicGenEndToEnd, OneStepIsSearchedAsTwo) {
    const Generated run = generate(rxs({"A = B", "B = C", "C = D"}), steps(1));
    ASSERT_FALSE(run.result.chains.isEmpty());
    for (const GeneticTreePtr& chain : run.result.chains) EXPECT_EQ(chain->edgeCount(), 2);
}

TEST(TopicGenEndToEnd, BudgetSpentStillGivesTheChainsFoundSoFar) {
    const QList<ReactionPtr> topic = test::denseTopic(80, 12);
    int calls = 0;
    // Time creeps for 100 readings and then jumps to 5,000,000 µs, cutting the work short
    // somewhere inside. Chains finished by then must still be returned, flagged as fewer than
    // requested, and progress must still end at 1.0.
    const Generated run = generate(
        topic, steps(6, 200), 3, [&] { return ++calls > 100 ? qint64(5'000'000) : qint64(calls); });
    EXPECT_FALSE(run.result.chains.isEmpty());
    EXPECT_TRUE(run.result.isShort());
    EXPECT_LT(run.result.chains.size(), 200);
    EXPECT_EQ(run.progress.last(), 1.0);
}

// What a letter stands for: the substance's text without its coefficient.
void collectLetters(const GeneticTree& tree, QMap<QString, QSet<QString>>& meaning,
                    int& unlettered) {
    // Both sides lose their coefficient, so 2A over 2B and A over B count as the same meaning. A
    // letter that collects two texts has been given to two different substances.
    auto strip = [](const QString& letter) { return gen::withoutCoef(letter); };
    for (const GNodePtr& n : tree.nodes()) {
        for (qsizetype i = 0; i < n->subs.size(); ++i) {
            if (!n->isUnknown(int(i))) continue;
            if (n->letterAt(int(i)).isEmpty()) ++unlettered;
            meaning[strip(n->letterAt(int(i)))].insert(gen::withoutCoef(n->subs[i]->t));
        }
        for (const GEdgePtr& e : n->out)
            for (const GItemPtr& item : e->top + e->bottom)
                if (item->unknown) {
                    if (item->letter.isEmpty()) ++unlettered;
                    meaning[strip(item->letter)].insert(gen::withoutCoef(item->text));
                }
    }
}

TEST(TopicGenEndToEnd, ChainsSurviveTheStoredFormAndLetterEachSubstanceOnce) {
    const struct {
        QList<ReactionPtr> topic;
        bool branched, allUnknown, mainOnly, extra, reagents;
        int rootUnknown;
    } cases[] = {
        {rxs(kInorganic), false, true, false, false, false, 2},
        {rxs(kInorganic), true, false, true, true, true, 1},
        {rxs(kInorganic), false, false, false, true, true, 2},
        {test::denseTopic(60, 10), true, true, false, true, true, 1},
        {test::denseTopic(60, 10), false, false, true, true, false, 0},
    };
    for (const auto& c : cases) {
        GenOptions o = steps(4, 15);
        o.branched = c.branched;
        o.allUnknown = c.allUnknown;
        o.mainOnly = c.mainOnly;
        o.extraBranches = c.extra;
        o.reagentsUnknown = c.reagents;
        o.rootUnknown = c.rootUnknown;
        // A clock that moves one microsecond per reading: the time budget ends
        // both runs at the same step however fast the build is.
        auto steppingClock = [] { return [n = std::make_shared<qint64>(0)] { return ++*n; }; };
        // Each call of steppingClock() starts a fresh counter, so the second run sees the same
        // times as the first. The counter sits behind a shared_ptr, so copies of the std::function
        // go on advancing one and the same value.
        const Generated a = generate(c.topic, o, 21, steppingClock());
        const Generated b = generate(c.topic, o, 21, steppingClock());
        ASSERT_FALSE(a.result.chains.isEmpty());
        ASSERT_EQ(a.result.chains.size(), b.result.chains.size());
        for (qsizetype i = 0; i < a.result.chains.size(); ++i) {
            const GeneticTree& chain = *a.result.chains[i];
            const auto json = GeneticTreeJson::toJson(chain);
            EXPECT_EQ(json, GeneticTreeJson::toJson(*b.result.chains[i]));  // repeatable
            const GeneticTreePtr back = GeneticTreeJson::fromJson(json);
            ASSERT_TRUE(back);
            // The trees are compared through their JSON, since the one read back consists of new
            // objects and comparing pointers would say nothing.
            EXPECT_EQ(GeneticTreeJson::toJson(*back), json);
            EXPECT_FALSE(chain.ml);
            for (const GEdgePtr& e : chain.edges()) {
                EXPECT_EQ(e->dir, 0);
                EXPECT_FALSE(e->rev);
                EXPECT_EQ(e->src, -1);
            }
            QMap<QString, QSet<QString>> meaning;
            int unlettered = 0;
            collectLetters(chain, meaning, unlettered);
            EXPECT_EQ(unlettered, 0);
            EXPECT_FALSE(meaning.isEmpty());
            for (auto it = meaning.begin(); it != meaning.end(); ++it)
                EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();
        }
    }
}

}  // namespace
}  // namespace zm
