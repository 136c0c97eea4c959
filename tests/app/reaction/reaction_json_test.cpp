/*
 * Reactions are checked in three forms: the JSON object written by toJson, the compact text key,
 * and the value that reactionFromJson reads back. The readers are fed raw JSON text through small
 * helpers, one returning the reaction and one the error message. Writing is strict and drops
 * defaults, while reading accepts some odd values and raises ReactionJsonError for others, so the
 * cases mark where that border lies. Chain reactions pass through the same calls, with the chain
 * stored under "gc".
 */
#include <gtest/gtest.h>

#include "app/reaction/genetic_json.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_json.h"
#include "app/structure/structure.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using zm::test::sub;
using zm::test::water;
using Json = nlohmann::ordered_json;

namespace {

StructurePtr methane() {
    return std::make_shared<const Structure>(QList<Atom>{Atom{1, "C", 0.5, -0.25, false}},
                                             QList<Bond>{});
}

// The ordered JSON type keeps members in insertion order, so comparing this string checks their
// order as well as their values.
std::string dump(const Reaction& r) {
    return ReactionJson::toJson(r).dump();
}

ReactionPtr read(const char* text) {
    return reactionFromJson(Json::parse(text));
}

// The message the reader raised, or empty when it read the object.
QString readError(const char* text) {
    // Only the reader's own error is caught. Text that is not valid JSON makes parse throw
    // something else, which leaves this helper and fails the test.
    try {
        reactionFromJson(Json::parse(text));
        return {};
    } catch (const ReactionJsonError& e) {
        return e.message();
    }
}

const char* kChainNaOH = R"({"s": [{"t": "Na"}], "o": [{"t": [{"x": "H₂O"}], "b": [],
                             "to": {"s": [{"t": "NaOH", "u": true}]}}]})";

}  // namespace

TEST(ReactionJson, DefaultsAreLeftOut) {
    const Reaction r = water();
    EXPECT_EQ(
        dump(r),
        R"({"left":[{"t":"2H₂","l":false},{"t":"O₂","l":false}],"right":[{"t":"2H₂O","l":false}],"n":1})");
    // After the two sides and n come slots for c, tp, yt, m and rv, which keep their bars when
    // empty: hence five bars after the 1. Later parts such as hs add a bar of their own only when
    // present.
    EXPECT_EQ(ReactionJson::key(r), "2H₂+O₂=2H₂O|1|||||");

    Reaction blanks = water();
    blanks.c = "   ";
    blanks.tp = " ";
    EXPECT_EQ(dump(blanks), dump(r));
    EXPECT_EQ(ReactionJson::key(blanks), ReactionJson::key(r));
}

TEST(ReactionJson, EveryFieldInItsPlace) {
    Reaction r = water();
    r.left[1] = sub("O₂", true);
    r.right[0] =
        makeSubstance(Substance{.t = "2CH₄", .l = true, .c = true, .s = methane(), .g = "CH₄"});
    r.n = 2;
    r.c = " Pt ";
    r.tp = "500";
    r.yt = " https://example.org/v ";
    r.m = {"t", " kat."};
    r.rv = true;
    r.hs = {{"Cl", "Br"}};
    r.ms = {{"Na"}, {"K", "Li"}};

    const Json j = ReactionJson::toJson(r);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"left", "right", "n", "c", "tp", "yt", "m", "rv",
                                              "hs", "ms"}));
    EXPECT_EQ(j["c"], "Pt");
    EXPECT_EQ(j["yt"], "https://example.org/v");
    EXPECT_EQ(j["m"][1], " kat.");  // marks are kept as they are
    const Json& s = j["right"][0];
    std::vector<std::string> subKeys;
    for (const auto& [k, v] : s.items()) subKeys.push_back(k);
    EXPECT_EQ(subKeys, (std::vector<std::string>{"t", "l", "c", "s", "g"}));
    EXPECT_EQ(s["s"], methane()->toJson());

    // Marks after a substance follow a fixed order: * for l, ^ for c, # before the structure's key
    // and ~ before g. The marks in m are joined by a bare comma, so "t" and " kat." give "t, kat."
    // here, with the space coming from the mark itself.
    EXPECT_EQ(ReactionJson::key(r), "2H₂+O₂*=2CH₄*^#" + methane()->key() +
                                        "~CH₄|2|Pt|500|https://example.org/v|t, kat.|rv"
                                        "|hs[[Cl, Br]]|ms[[Na], [K, Li]]");
}

TEST(ReactionJson, KeysOfTheExamples) {
    Reaction r = water();
    r.left[1] = sub("O₂", true);
    r.rv = true;
    r.m = {"t", "kat."};
    EXPECT_EQ(ReactionJson::key(r), "2H₂+O₂*=2H₂O|1||||t,kat.|rv");

    Reaction hal = water();
    hal.hs = {{"Cl", "Br"}};
    // The sixth bar belongs to hs; the empty rv slot before it is still there.
    EXPECT_EQ(ReactionJson::key(hal),
              "2H₂+O₂=2H₂O|1|||||"
              "|hs[[Cl, Br]]");

    Reaction pt = water();
    pt.c = " Pt ";
    EXPECT_EQ(ReactionJson::key(pt), "2H₂+O₂=2H₂O|1|Pt||||");
}

TEST(ReactionJson, ChainKeyUsesTheChainsOwnForm) {
    const GeneticTreePtr chain = GeneticTreeJson::fromJson(Json::parse(kChainNaOH));
    // Stops the test on a null chain, because the lines below dereference it.
    ASSERT_TRUE(chain);
    const ReactionPtr r = Reaction::fromChain(chain);
    EXPECT_EQ(ReactionJson::key(*r),
              "Na=NaOH|1|||||"
              "|gc{s: [{t: Na}], o: [{t: [{x: H₂O}], b: [], to: {s: [{t: NaOH, u: true}]}}]}");
    // left, right and n are still written for a chain reaction.
    const Json j = ReactionJson::toJson(*r);
    EXPECT_EQ(j["left"][0]["t"], "Na");
    EXPECT_EQ(j["n"], 1);
    EXPECT_EQ(j["gc"], GeneticTreeJson::toJson(*chain));
}

TEST(ReactionJson, ReadingValues) {
    const char* base =
        R"("left": [{"t": "2H₂"}, {"t": "O₂", "l": true}], "right": [{"t": "2H₂O"}])";
    // The comma is added only when there is an extra member, so with("") reads an object that has
    // no n at all.
    auto with = [&](const char* extra) {
        return read((std::string("{") + base + (extra[0] ? ", " : "") + extra + "}").c_str());
    };
    EXPECT_EQ(with("")->n, 1);
    EXPECT_EQ(with(R"("n": null)")->n, 1);
    // Fractions are cut, not rounded: 2.7 gives 2, and 1e-7 gives 0. The result is then held
    // between 0 and 4.
    EXPECT_EQ(with(R"("n": 2.7)")->n, 2);
    EXPECT_EQ(with(R"("n": 3)")->n, 3);
    EXPECT_EQ(with(R"("n": 0)")->n, 0);
    // A question asks at most four letters: A to D.
    EXPECT_EQ(with(R"("n": 5)")->n, 4);
    EXPECT_EQ(with(R"("n": 1000000)")->n, 4);
    EXPECT_EQ(with(R"("n": -3)")->n, 0);
    // However large: one odd count never makes the reaction (and with it the
    // whole base) unreadable.
    EXPECT_EQ(with(R"("n": 1e9)")->n, 4);
    // Converting a double this large to an integer type is undefined in C++, so the range has to
    // be applied before the conversion.
    EXPECT_EQ(with(R"("n": 1e300)")->n, 4);
    EXPECT_EQ(with(R"("n": -1e300)")->n, 0);
    // This is the largest unsigned 64-bit value. Passed through a signed type it would turn into
    // -1 and end up as 0 instead of 4.
    EXPECT_EQ(with(R"("n": 18446744073709551615)")->n, 4);
    EXPECT_EQ(with(R"("n": -9223372036854775807)")->n, 0);
    EXPECT_EQ(with(R"("n": 1e-7)")->n, 0);

    // Only the JSON value true sets rv; the string "true" and the number 1 read as false without
    // an error.
    EXPECT_FALSE(with(R"("rv": "true")")->rv);
    EXPECT_FALSE(with(R"("rv": 1)")->rv);
    EXPECT_TRUE(with(R"("rv": true)")->rv);
    const ReactionPtr strict = with("");
    EXPECT_TRUE(strict->left[1]->l);
    EXPECT_FALSE(strict->left[0]->l);

    // Entries that are not strings are taken over as their JSON text, so 2.5 becomes "2.5" and
    // null becomes "null".
    EXPECT_EQ(with(R"("m": [1, "t", 2.5, null])")->m, (QStringList{"1", "t", "2.5", "null"}));
    EXPECT_EQ(with(R"("hs": [["Cl", 7]], "ms": [[]])")->hs, (QList<QStringList>{{"Cl", "7"}}));
    EXPECT_EQ(with(R"("c": " Pt ")")->c, " Pt ");  // read as written, trimmed when written

    const ReactionPtr sub =
        read(R"({"left": [{"t": "X", "c": true, "g": 5, "s": {"bad": 1}}], "right": []})");
    EXPECT_TRUE(sub->left[0]->c);
    // A g of the wrong type is dropped quietly, unlike a wrong type in the reaction's own c, tp or
    // yt, which raises.
    EXPECT_TRUE(sub->left[0]->g.isEmpty());
    EXPECT_FALSE(sub->left[0]->s);  // an unreadable structure is dropped, not fatal
}

TEST(ReactionJson, ChainUnderGcWins) {
    const std::string withChain = std::string(R"({"gc": )") + kChainNaOH + R"(, "n": 4, "c": "x"})";
    const ReactionPtr r = reactionFromJson(Json::parse(withChain));
    ASSERT_TRUE(r->chain);
    EXPECT_EQ(r->left[0]->t, "Na");
    EXPECT_EQ(r->right[0]->t, "NaOH");
    // The chain decides the whole reaction: the 4 and the "x" beside it are ignored.
    EXPECT_EQ(r->n, 1);
    EXPECT_TRUE(r->c.isEmpty());

    // A malformed chain falls back to the plain reaction.
    const ReactionPtr plain =
        read(R"({"gc": {"s": 3}, "left": [{"t": "Na"}], "right": [{"t": "NaOH"}]})");
    EXPECT_FALSE(plain->chain);
    EXPECT_EQ(plain->right[0]->t, "NaOH");
}

TEST(ReactionJson, MalformedObjectsRaise) {
    // The rows with only a gc raise because they have no left and right to fall back on. An n
    // given as a string raises too, although null is read as 1.
    const char* cases[] = {
        R"([])",
        R"({"gc": {}})",
        R"({"gc": 5})",
        R"({"right": []})",
        R"({"left": [], "right": null})",
        R"({"left": {}, "right": []})",
        R"({"left": ["H₂"], "right": []})",
        R"({"left": [{"l": true}], "right": []})",
        R"({"left": [{"t": 5}], "right": []})",
        R"({"left": [], "right": [], "n": "2"})",
        R"({"left": [], "right": [], "c": 5})",
        R"({"left": [], "right": [], "tp": true})",
        R"({"left": [], "right": [], "yt": []})",
        R"({"left": [], "right": [], "m": "t"})",
        R"({"left": [], "right": [], "hs": {}})",
        R"({"left": [], "right": [], "ms": ["Na"]})",
    };
    for (const char* text : cases) {
        const QString message = readError(text);
        EXPECT_TRUE(message.startsWith("Reaksiya yozuvi noto'g'ri")) << text;
    }
}

TEST(ReactionJson, DeepValuesAreMalformedNotFollowed) {
    // The reader turns scalars in m into text, but following 100,000 nested arrays by recursion
    // could exhaust the stack. It is expected to raise instead.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    const std::string text = R"({"left": [], "right": [], "m": [)" + deep + "]}";
    EXPECT_FALSE(readError(text.c_str()).isEmpty());
    // Here the deep value stands where a single option would, one list further in than in m.
    const std::string inHs = R"({"left": [], "right": [], "hs": [[)" + deep + "]]}";
    EXPECT_FALSE(readError(inHs.c_str()).isEmpty());
}
