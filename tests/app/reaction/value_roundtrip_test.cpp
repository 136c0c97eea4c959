// Writing, reading and writing again gives the same text, and the value read
// equals the one written (condition texts come back trimmed, stored reals
// rounded as the form rounds them).
#include <gtest/gtest.h>

#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/utils/json_text.h"
#include "tests/app/reaction/value_generators.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using Json = nlohmann::ordered_json;

namespace {

// ASSERT_EQ leaves only this helper, not its caller, so a null on one side alone is reported
// without a dereference and the comparison goes on with the next member. The structures sit behind
// pointers, so they are compared by their JSON, not by address.
void expectSameStructure(const StructurePtr& a, const StructurePtr& b) {
    ASSERT_EQ(bool(a), bool(b));
    if (a) {
        EXPECT_EQ(a->toJson(), b->toJson());
    }
}

// The size check has to come first: the loop indexes both lists by a's size, and ASSERT_EQ returns
// before an index could run past the end of b.
void expectSameItems(const GItems& a, const GItems& b) {
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->text, b[i]->text);
        EXPECT_EQ(a[i]->unknown, b[i]->unknown);
        EXPECT_EQ(a[i]->letter, b[i]->letter);
    }
}

// Walks both trees in step and calls itself for the node at the end of each outgoing edge, so the
// whole tree below the given node is compared. It ends at nodes without outgoing edges.
void expectSameNode(const GNode& a, const GNode& b) {
    ASSERT_EQ(a.subs.size(), b.subs.size());
    for (qsizetype i = 0; i < a.subs.size(); ++i) {
        EXPECT_EQ(a.subs[i]->t, b.subs[i]->t);
        expectSameStructure(a.subs[i]->s, b.subs[i]->s);
        EXPECT_EQ(a.isUnknown(int(i)), b.isUnknown(int(i)));
        EXPECT_EQ(a.letterAt(int(i)), b.letterAt(int(i)));
    }
    // Only the node read back must hold exactly one flag and one letter per sub. The written node
    // is not held to that, which is why the loop above compares through isUnknown and letterAt and
    // not list against list.
    EXPECT_EQ(b.unknown.size(), b.subs.size());
    EXPECT_EQ(b.letters.size(), b.subs.size());
    expectSameItems(a.forkTop, b.forkTop);
    expectSameItems(a.forkBottom, b.forkBottom);
    ASSERT_EQ(a.out.size(), b.out.size());
    for (qsizetype i = 0; i < a.out.size(); ++i) {
        const GEdge& x = *a.out[i];
        const GEdge& y = *b.out[i];
        expectSameItems(x.top, y.top);
        expectSameItems(x.bottom, y.bottom);
        EXPECT_EQ(x.dir, y.dir);
        EXPECT_EQ(x.rev, y.rev);
        // Any negative src stands for the same thing and comes back as -1: a written -3 is
        // expected as -1, while 0 and above must return unchanged.
        EXPECT_EQ(x.src < 0 ? -1 : x.src, y.src);
        // The written angle is rounded to three decimals before the exact comparison, so 12.3456
        // is expected back as 12.346.
        EXPECT_EQ(roundDecimals(x.angle, 3), y.angle);
        // A length of zero or less comes back as 0.0; a positive one is kept to one decimal, so
        // 41.27 is expected as 41.3.
        EXPECT_EQ(x.len > 0 ? roundDecimals(x.len, 1) : 0.0, y.len);
        expectSameNode(*x.to, *y.to);
    }
}

void expectSameChain(const GeneticTree& a, const GeneticTree& b) {
    expectSameNode(*a.root, *b.root);
    EXPECT_EQ(a.ml, b.ml);
    ASSERT_EQ(a.links.size(), b.links.size());
    for (qsizetype i = 0; i < a.links.size(); ++i) {
        const GLink& x = *a.links[i];
        const GLink& y = *b.links[i];
        EXPECT_EQ(std::tie(x.aNode, x.aSub, x.bNode, x.bSub, x.style, x.rev),
                  std::tie(y.aNode, y.aSub, y.bNode, y.bSub, y.style, y.rev));
        // The sides count only when style is not zero. For a plain link whatever sides were set
        // are lost in the text, and the reader must give 0 and 1.
        EXPECT_EQ(x.style ? x.sideA : 0, y.sideA);
        EXPECT_EQ(x.style ? x.sideB : 1, y.sideB);
        // A missing bend must stay missing; it may not turn into a bend of 0.
        EXPECT_EQ(x.bend ? std::optional(roundDecimals(*x.bend, 1)) : std::nullopt, y.bend);
        expectSameItems(x.top, y.top);
        expectSameItems(x.bottom, y.bottom);
    }
}

void expectSameSide(const Substances& a, const Substances& b) {
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->t, b[i]->t);
        EXPECT_EQ(a[i]->l, b[i]->l);
        EXPECT_EQ(a[i]->c, b[i]->c);
        EXPECT_EQ(a[i]->g, b[i]->g);
        expectSameStructure(a[i]->s, b[i]->s);
    }
}

void expectSameReaction(const Reaction& a, const Reaction& b) {
    expectSameSide(a.left, b.left);
    expectSameSide(a.right, b.right);
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.c.trimmed(), b.c);
    EXPECT_EQ(a.tp.trimmed(), b.tp);
    EXPECT_EQ(a.yt.trimmed(), b.yt);
    EXPECT_EQ(a.m, b.m);
    EXPECT_EQ(a.rv, b.rv);
    EXPECT_EQ(a.hs, b.hs);
    EXPECT_EQ(a.ms, b.ms);
    // Both reactions must have a chain or neither; this check has to stand before the dereference
    // of both pointers below.
    ASSERT_EQ(bool(a.chain), bool(b.chain));
    if (a.chain) expectSameChain(*a.chain, *b.chain);
}

}  // namespace

TEST(ValueRoundTrip, Reactions) {
    test::ValueGenerator gen(20260101);
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        const ReactionPtr original = gen.reaction();
        const std::string first = ReactionJson::toJson(*original).dump();
        const ReactionPtr back = reactionFromJson(Json::parse(first));
        EXPECT_EQ(ReactionJson::toJson(*back).dump(), first);
        expectSameReaction(*original, *back);
        // Two values parsed separately from one text must give equal keys, so the key may depend
        // on content only, not on which object holds it.
        EXPECT_EQ(ReactionJson::key(*back),
                  ReactionJson::key(*reactionFromJson(Json::parse(first))));
        // One broken value ends the loop, so the output shows the first failing index and not
        // hundreds of follow-up failures.
        if (HasFailure()) break;
    }
}

TEST(ValueRoundTrip, Chains) {
    test::ValueGenerator gen(77);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const GeneticTreePtr original = gen.chain();
        const std::string first = GeneticTreeJson::toJson(*original).dump();
        const GeneticTreePtr back = GeneticTreeJson::fromJson(Json::parse(first));
        // A null result ends the test here, before back is dereferenced below.
        ASSERT_TRUE(back);
        EXPECT_EQ(GeneticTreeJson::toJson(*back).dump(), first);
        expectSameChain(*original, *back);
        // What the chain shows and asks survives too.
        EXPECT_EQ(back->pathLines(), original->pathLines());
        EXPECT_EQ(back->unknownLetters(), original->unknownLetters());
        EXPECT_EQ(back->unknownAnswers(), original->unknownAnswers());
        if (HasFailure()) break;
    }
}
