#include "app/test_variants/revealed.h"

#include <gtest/gtest.h>

#include "app/reaction/genetic_json.h"
#include "app/reaction/genetic_tree.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

// True when the key appears in any object of the value, at any depth.
bool hasKey(const Json& v, const std::string& key) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() == key || hasKey(it.value(), key)) return true;
    }
    if (v.is_array()) {
        for (const Json& e : v)
            if (hasKey(e, key)) return true;
    }
    return false;
}

// Fe →(H₂O?) FeCl₂ → Fe(OH)₂ with three lettered unknowns in boxes and in an
// arrow label, and a cross-link with its own labels and style.
const char* kLetteredChain =
    R"({"s":[{"t":"Fe","u":true,"ul":"A"}],)"
    R"("o":[{"t":[{"x":"HCl","u":true,"ul":"B"}],"b":[{"x":"t"}],)"
    R"("to":{"s":[{"t":"FeCl₂"}],"o":[{"to":{"s":[{"t":"Fe(OH)₂","u":true,"ul":"C"}]}}]}}],)"
    R"("lk":[{"a":[0,0],"b":[2,0],"st":2,"sd":[3,1],"t":[{"x":"O₂","u":true,"ul":"D"}],)"
    R"("bt":[{"x":"kat."}],"r":true}]})";

TEST(Revealed, PlainReactionAsksNothingAndKeepsItsSides) {
    struct Case {
        const char* name;
        int n;
        QString yt;
    };
    const Case cases[] = {{"three unknowns", 3, {}},
                          {"video link", 1, "https://example.org/v"},
                          {"already shown", 0, {}}};
    for (const Case& c : cases) {
        Reaction r = test::water();
        r.n = c.n;
        r.yt = c.yt;
        r.c = "t";
        r.tp = "450";
        r.m = {"kat."};
        r.rv = true;
        r.hs = {{"Cl", "Br"}};
        const ReactionPtr in = makeReaction(r);
        const ReactionPtr out = revealed(in);
        ASSERT_TRUE(out) << c.name;
        EXPECT_NE(out.get(), in.get()) << c.name;
        EXPECT_EQ(out->n, 0) << c.name;
        EXPECT_TRUE(out->yt.isEmpty()) << c.name;
        EXPECT_FALSE(out->chain) << c.name;
        EXPECT_EQ(out->left[0].get(), in->left[0].get()) << c.name;  // shared, not copied
        EXPECT_EQ(out->right[0].get(), in->right[0].get()) << c.name;
        EXPECT_EQ(out->c, "t");
        EXPECT_EQ(out->tp, "450");
        EXPECT_EQ(out->m, QStringList{"kat."});
        EXPECT_TRUE(out->rv);
        EXPECT_EQ(out->hs, in->hs);
        // No random choice can ask anything of it.
        EXPECT_EQ(out->equation(), in->equation()) << c.name;
        EXPECT_FALSE(out->equation().contains('A')) << c.name;
        // The argument stays as it was.
        EXPECT_EQ(in->n, c.n) << c.name;
        EXPECT_EQ(in->yt, c.yt) << c.name;
    }
}

TEST(Revealed, ChainLosesEveryUnknownAndLetter) {
    const GeneticTreePtr tree = GeneticTreeJson::fromJson(Json::parse(kLetteredChain));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->unknownCount(), 3);  // A, B, C; the link label D is not asked
    const ReactionPtr in = Reaction::fromChain(tree);
    const Json before = GeneticTreeJson::toJson(*in->chain);

    const ReactionPtr out = revealed(in);
    ASSERT_TRUE(out && out->chain);
    EXPECT_EQ(out->chain->unknownCount(), 0);
    EXPECT_EQ(out->n, 1);  // the lower limit of a chain reaction
    const Json after = GeneticTreeJson::toJson(*out->chain);
    EXPECT_FALSE(hasKey(after, "u")) << after.dump();
    EXPECT_FALSE(hasKey(after, "ul")) << after.dump();
    for (const char* letter : {"\"A\"", "\"B\"", "\"C\"", "\"D\""})
        EXPECT_EQ(after.dump().find(letter), std::string::npos) << letter;

    // Everything else comes back as stored: substances, arrow labels, the link.
    EXPECT_EQ(after, stripUnknowns(before));
    const Json& link = after["lk"][0];
    EXPECT_EQ(link["st"], 2);
    EXPECT_EQ(link["sd"], Json::parse("[3,1]"));
    EXPECT_EQ(link["t"], Json::parse(R"([{"x":"O₂"}])"));
    EXPECT_EQ(link["bt"], Json::parse(R"([{"x":"kat."}])"));
    EXPECT_EQ(link["r"], true);

    // The argument keeps its unknowns.
    EXPECT_EQ(GeneticTreeJson::toJson(*in->chain), before);
    EXPECT_EQ(in->chain->unknownCount(), 3);
}

TEST(Revealed, StripDropsUnknownKeysAtEveryDepthAndKeepsOrder) {
    const Json in = Json::parse(
        R"({"z":1,"u":true,"a":[{"ul":"Q","x":"H₂"},[{"u":false,"k":null}]],"m":{"ul":"A","s":"t"}})");
    const Json out = stripUnknowns(in);
    EXPECT_EQ(out.dump(), R"({"z":1,"a":[{"x":"H₂"},[{"k":null}]],"m":{"s":"t"}})");
    EXPECT_EQ(stripUnknowns(Json("u")), Json("u"));
    EXPECT_EQ(stripUnknowns(Json(3)), Json(3));
}

}  // namespace
}  // namespace zm
