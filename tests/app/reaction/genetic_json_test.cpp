/*
 * Checks GeneticTreeJson in both directions. Trees built by the small helpers are written and
 * compared as exact text, JSON text is read and checked field by field, and malformed input has to
 * give a null tree. Round trips compare the written text rather than the trees, because some
 * fields are rounded or left out on writing and so do not come back as they were. Tests that look
 * inside a tree they have read mostly assert first that there is one.
 */
#include <gtest/gtest.h>

#include "app/reaction/genetic_json.h"
#include "app/structure/structure.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using zm::test::sub;
using Json = nlohmann::ordered_json;

namespace {

GItemPtr item(const QString& text, bool unknown = false, const QString& letter = {}) {
    return makeItem(GItem{text, unknown, letter});
}

GNodePtr box(QStringList texts, QList<GEdgePtr> out = {}) {
    GNode node;
    for (const QString& t : texts) node.subs.append(sub(t));
    node.out = std::move(out);
    return makeNode(std::move(node));
}

// The ordered JSON type keeps keys in the order they were added, so comparing the dumped string
// also pins the order of the fields.
std::string dump(const GeneticTree& tree) {
    return GeneticTreeJson::toJson(tree).dump();
}

GeneticTreePtr read(const std::string& text) {
    // Json::parse throws on text that is not JSON, so a null result here comes from fromJson
    // refusing the content and not from a syntax error.
    return GeneticTreeJson::fromJson(Json::parse(text));
}

// One arrow from "A" to "B" with the given arrow fields.
GeneticTree oneArrow(GEdge e) {
    // The target is overwritten here, so callers leave it unset and give just the fields under
    // test.
    e.to = box({"B"});
    return GeneticTree{.root = box({"A"}, {makeEdge(std::move(e))})};
}

}  // namespace

TEST(GeneticJson, WrittenForms) {
    struct Case {
        const char* name;
        GeneticTree tree;
        const char* json;
    } cases[] = {
        {"single box", GeneticTree{.root = box({"Na"})}, R"({"s":[{"t":"Na"}]})"},
        {"one arrow", oneArrow({}),
         R"({"s":[{"t":"A"}],"o":[{"t":[],"b":[],"to":{"s":[{"t":"B"}]}}]})"},
        {"angle and length", oneArrow({.angle = 0.34906585, .len = 120.46}),
         R"({"s":[{"t":"A"}],"o":[{"t":[],"b":[],"to":{"s":[{"t":"B"}]},"an":0.349,"ln":120.5}]})"},
        {"no length at 0 or below, no angle that rounds to 0",
         oneArrow({.angle = 0.0004, .len = -3}),
         R"({"s":[{"t":"A"}],"o":[{"t":[],"b":[],"to":{"s":[{"t":"B"}]}}]})"},
        {"every arrow field",
         oneArrow({.top = {item("H₂O", true, "W")},
                   .bottom = {item("t", true)},
                   .dir = 2,
                   .rev = true,
                   .src = 0,
                   .angle = -1.5707963,
                   .len = 80}),
         R"({"s":[{"t":"A"}],"o":[{"t":[{"x":"H₂O","u":true,"ul":"W"}],"b":[{"x":"t","u":true}],)"
         R"("to":{"s":[{"t":"B"}]},"d":2,"r":true,"sr":0,"an":-1.571,"ln":80.0}]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(dump(c.tree), c.json) << c.name;
}

TEST(GeneticJson, NodeAndLinkFieldsInOrder) {
    GNode root{.subs = {sub("Fe"), sub("2HCl")},
               .unknown = {false, true},
               .letters = {"K"},  // chosen for a known substance: still kept
               .out = {makeEdge(GEdge{.to = box({"FeCl₂"})}),
                       makeEdge(GEdge{.to = box({"H₂"}), .dir = 1})},
               .forkTop = {item("t")},
               .forkBottom = {item("kat.")}};
    // Link ends are pairs of box number and substance number, with the root as box 0, FeCl₂ as 1
    // and H₂ as 2. The first link sets its sides but has style 0, so no "sd" is written for it;
    // the second has style 1 and writes "sd":[2,3].
    GeneticTree tree{.root = makeNode(root),
                     .links = {makeLink(GLink{.aNode = 1, .bNode = 2, .sideA = 2, .sideB = 3}),
                               makeLink(GLink{.aNode = 0,
                                              .aSub = 1,
                                              .bNode = 2,
                                              .style = 1,
                                              .sideA = 2,
                                              .sideB = 3,
                                              .bend = 12.34,
                                              .top = {item("x")},
                                              .bottom = {item("y")},
                                              .rev = true})},
                     .ml = true};
    const std::string text = dump(tree);
    EXPECT_EQ(
        text,
        R"({"s":[{"t":"Fe","ul":"K"},{"t":"2HCl","u":true}],"ft":[{"x":"t"}],"fb":[{"x":"kat."}],)"
        R"("o":[{"t":[],"b":[],"to":{"s":[{"t":"FeCl₂"}]}},{"t":[],"b":[],"to":{"s":[{"t":"H₂"}]},"d":1}],)"
        R"("ml":true,"lk":[{"a":[1,0],"b":[2,0]},)"
        R"({"a":[0,1],"b":[2,0],"st":1,"sd":[2,3],"bn":12.3,"t":[{"x":"x"}],"bt":[{"x":"y"}],"r":true}]})");

    const GeneticTreePtr back = read(text);
    ASSERT_TRUE(back);
    // The texts match although the first link has lost its sides 2 and 3, since those never
    // reached the text.
    EXPECT_EQ(dump(*back), text);
    // The root was built with one letter for two substances; reading fills the list up to one
    // entry per substance.
    EXPECT_EQ(back->root->letters, (QStringList{"K", ""}));
    EXPECT_EQ(back->root->unknown, (QList<bool>{false, true}));
    ASSERT_EQ(back->links.size(), 2);
    EXPECT_EQ(back->links[0]->sideA, 0);  // style 0 keeps no sides
    EXPECT_EQ(back->links[0]->sideB, 1);
    EXPECT_FALSE(back->links[0]->bend);
    EXPECT_EQ(back->links[1]->sideB, 3);
    // The bend 12.34 was rounded to one decimal on writing, so 12.3 is what can come back.
    EXPECT_EQ(back->links[1]->bend, 12.3);
    EXPECT_TRUE(back->ml);
}

TEST(GeneticJson, ReadingValues) {
    const GeneticTreePtr one = read(R"({"s": [{"t": "Na"}]})");
    ASSERT_TRUE(one);
    // The flags and letters get an entry for the substance even though the JSON names neither.
    EXPECT_EQ(one->root->unknown, QList<bool>{false});
    EXPECT_EQ(one->root->letters, QStringList{""});
    EXPECT_FALSE(one->root->subs[0]->l);

    // An empty "s" list is a valid box without substances, whereas a missing or null "s" is
    // refused in MalformedGivesNone.
    const GeneticTreePtr empty = read(R"({"s": []})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->root->subs.isEmpty());
    EXPECT_TRUE(empty->root->isLeaf());

    // Strict truth values; numbers cut to whole numbers where whole numbers belong;
    // texts where a text belongs.
    const GeneticTreePtr loose = read(
        R"({"s": [{"t": 5, "u": "true", "ul": 7}, {"t": "S", "u": true}], "ml": 1,)"
        R"( "o": [{"to": {"s": [{"t": "SO₂"}]}, "d": 2.9, "sr": 1.2, "an": 0.25, "ln": 10, "r": 1,)"
        R"( "t": [{"x": 2.5, "u": 1}, {"u": true, "ul": "Q"}]}]})");
    ASSERT_TRUE(loose);
    // A number where text belongs is taken over as its written form, here 5 as "5" and below 2.5
    // as "2.5".
    EXPECT_EQ(loose->root->subs[0]->t, "5");
    EXPECT_EQ(loose->root->letters[0], "7");
    EXPECT_EQ(loose->root->unknown, (QList<bool>{false, true}));
    EXPECT_FALSE(loose->ml);
    const GEdge& e = *loose->root->out[0];
    // The fraction is cut, not rounded: 2.9 gives 2, not 3.
    EXPECT_EQ(e.dir, 2);
    EXPECT_EQ(e.src, 1);
    EXPECT_EQ(e.angle, 0.25);
    EXPECT_EQ(e.len, 10);
    // The 1 given for "r" is not a JSON true, so the arrow stays forward; "ml" and the label's "u"
    // are treated the same way.
    EXPECT_FALSE(e.rev);
    EXPECT_EQ(e.top[0]->text, "2.5");
    EXPECT_FALSE(e.top[0]->unknown);
    EXPECT_EQ(e.top[1]->text, "");  // a missing text reads as empty, not as "null"
    EXPECT_EQ(e.top[1]->letter, "Q");

    // Structures ride along under "sc"; an unreadable one is dropped.
    const Structure ring(QList<Atom>{Atom{1, "C", 0, 0, false}, Atom{2, "O", 1, 0, false}},
                         QList<Bond>{Bond{1, 2, 2, 0}});
    Json withStructure = Json::parse(R"({"s": [{"t": "CO"}, {"t": "X", "sc": {"a": 5}}]})");
    // Puts a real structure into the first substance; the second keeps {"a": 5}, which cannot be
    // read as one.
    withStructure["s"][0]["sc"] = ring.toJson();
    const GeneticTreePtr drawn = GeneticTreeJson::fromJson(withStructure);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(drawn->root->subs[0]->s);
    EXPECT_EQ(drawn->root->subs[0]->s->key(), ring.key());
    // Just the drawing is lost: the substance and the rest of the tree are still read.
    EXPECT_FALSE(drawn->root->subs[1]->s);
    EXPECT_EQ(GeneticTreeJson::toJson(*drawn)["s"][0]["sc"], ring.toJson());
}

// One part of the wrong kind refuses the whole tree, unlike an unreadable "sc" or a link to a
// missing end, which are dropped alone. Each entry is valid JSON, so the refusal is the reader's
// own. Numeric fields take no strings or booleans, and values that do not fit an int are refused
// rather than cut: 2147483648 is one above the largest 32-bit int.
TEST(GeneticJson, MalformedGivesNone) {
    const char* cases[] = {
        "null",
        "5",
        R"("s")",
        "[]",
        "{}",
        R"({"s": null})",
        R"({"s": {}})",
        R"({"s": ["Na"]})",
        R"({"s": [], "o": [{"t": [], "b": []}]})",
        R"({"s": [], "o": [{"to": 5}]})",
        R"({"s": [], "o": [{"to": {}}]})",
        R"({"s": [], "o": {}})",
        R"({"s": [], "o": [3]})",
        R"({"s": [], "ft": [1]})",
        R"({"s": [], "fb": {}})",
        R"({"s": [], "o": [{"to": {"s": []}, "t": "x"}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "b": [null]}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "d": "1"}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "sr": true}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "an": "0.3"}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "ln": []}]})",
        R"({"s": [], "o": [{"to": {"s": []}, "d": 1e12}]})",  // beyond any int
        R"({"s": [], "o": [{"to": {"s": []}, "sr": 2147483648}]})",
        R"({"s": [{"t": "A"}], "lk": {}})",
        R"({"s": [{"t": "A"}], "lk": [5]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0], "b": [0, 0]}]})",
        R"({"s": [{"t": "A"}], "lk": [{"b": [0, 0]}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, "0"], "b": [0, 0]}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, 0], "b": [0, 0], "st": "1"}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, 0], "b": [0, 0], "sd": [1]}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, 0], "b": [0, 0], "bn": "2"}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, 0], "b": [0, 0], "t": [7]}]})",
        R"({"s": [{"t": "A"}], "lk": [{"a": [0, 0], "b": [0, 0], "bt": 7}]})",
    };
    for (const char* text : cases) EXPECT_FALSE(read(text)) << text;
}

TEST(GeneticJson, LinksToMissingEndsAreDropped) {
    const GeneticTreePtr tree = read(
        R"({"s": [{"t": "Fe"}, {"t": "S"}], "o": [{"to": {"s": [{"t": "FeS"}]}}], "lk": [)"
        R"({"a": [0, 1], "b": [1, 0]}, {"a": [2, 0], "b": [0, 0]}, {"a": [0, 2], "b": [1, 0]},)"
        R"({"a": [-1, 0], "b": [1, 0]}, {"a": [0, 0], "b": [1, 1]}, {"a": [1, 0], "b": [0, 0], "r": true}]})");
    ASSERT_TRUE(tree);
    // Box 0 holds Fe and S, box 1 holds FeS. The four links in between name box 2, a third
    // substance in box 0, box -1 and a second substance in box 1, so the first and the last
    // remain, in their order.
    ASSERT_EQ(tree->links.size(), 2);
    EXPECT_EQ(tree->links[0]->aSub, 1);
    EXPECT_TRUE(tree->links[1]->rev);
}

TEST(GeneticJson, DepthIsBounded) {
    // Builds a straight chain: boxes - 1 openings, one innermost box, then as many closings, so
    // nested(1) is a single box.
    auto nested = [](int boxes) {
        std::string text;
        for (int i = 1; i < boxes; ++i) text += R"({"s": [{"t": "C"}], "o": [{"to": )";
        text += R"({"s": [{"t": "C"}]})";
        for (int i = 1; i < boxes; ++i) text += "}]}";
        return text;
    };
    const GeneticTreePtr deepest = read(nested(kMaxChainDepth));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->nodes().size(), kMaxChainDepth);
    // A tree at the limit has to survive writing too, or a chain that was accepted once could not
    // be opened again.
    EXPECT_EQ(read(dump(*deepest))->nodes().size(), kMaxChainDepth);
    EXPECT_FALSE(read(nested(kMaxChainDepth + 1)));
    // Far deeper input is refused without following it down the stack.
    EXPECT_FALSE(read(nested(20000)));

    // Here the depth sits inside the value of "t" and not in the boxes, so a limit on boxes alone
    // would not stop it.
    std::string deepText(100000, '[');
    deepText += std::string(100000, ']');
    EXPECT_FALSE(read(R"({"s": [{"t": )" + deepText + "}]}"));
}

TEST(GeneticJson, EveryWrittenNumberReadsBack) {
    // Written, read and written again, the text stays the same, also for
    // numbers far beyond any drawing's range and for those that vanish when
    // rounded.
    for (const double v : {1e9, -1e9, 1e21, -1e21, 1.5e300, 1e-7, -0.0, 2147483647.0}) {
        GLink link{.aNode = 0, .aSub = 0, .bNode = 1, .bSub = 0, .style = 2, .bend = v};
        // Negative lengths are not written at all and 1e-7 rounds to nothing, so for such values
        // the second text has to lack the same fields as the first.
        GEdge e{.angle = v, .len = v};
        e.to = box({"B"});
        const GeneticTree tree{.root = box({"A"}, {makeEdge(std::move(e))}),
                               .links = {makeLink(link)}};
        const Json written = GeneticTreeJson::toJson(tree);
        // The JSON value is handed over directly, without passing through text, so the reader
        // meets the numbers as the writer stored them.
        const GeneticTreePtr back = GeneticTreeJson::fromJson(written);
        ASSERT_TRUE(back) << v << " " << written.dump();
        EXPECT_EQ(GeneticTreeJson::toJson(*back).dump(), written.dump()) << v;
        EXPECT_EQ(back->links.size(), 1) << v;
    }
    // The ends of the 32-bit int range must be read back, while 2147483648 is refused above. The
    // smallest is spelled as a subtraction because 2147483648 itself does not fit an int before
    // the minus is applied.
    for (const int v : {1000000000, 2147483647, -2147483647 - 1}) {
        GLink link{
            .aNode = 0, .aSub = 0, .bNode = 1, .bSub = 0, .style = v, .sideA = v, .sideB = v};
        GEdge e{.dir = v, .src = v};
        e.to = box({"B"});
        const GeneticTree tree{.root = box({"A"}, {makeEdge(std::move(e))}),
                               .links = {makeLink(link)}};
        const Json written = GeneticTreeJson::toJson(tree);
        const GeneticTreePtr back = GeneticTreeJson::fromJson(written);
        ASSERT_TRUE(back) << v << " " << written.dump();
        EXPECT_EQ(GeneticTreeJson::toJson(*back).dump(), written.dump()) << v;
        EXPECT_EQ(back->root->out[0]->dir, v);
    }
}
