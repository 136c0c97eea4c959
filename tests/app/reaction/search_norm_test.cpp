/*
 * Pins down the folding of formulas for search, one output character per input character, and the
 * half-open ranges that a search returns.
 */
#include <gtest/gtest.h>

#include "app/reaction/search_norm.h"

using namespace zm;

TEST(SearchNorm, MapsIndicesChargesAndCase) {
    struct Case {
        const char* text;
        const char* norm;
    } cases[] = {
        {"H₂O", "h2o"},
        {"SO₄²⁻", "so42-"},
        {"Fe³⁺ + 3OH⁻ → Fe(OH)₃↓", "fe3+ + 3oh- → fe(oh)3↓"},
        {"x⁰¹²³⁴⁵⁶⁷⁸⁹", "x0123456789"},
        {"", ""},
        {"ÜZBEK İ", "üzbek İ"},  // İ lowers to two characters: kept as it is
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.text);
        const QString out = _norm(in);
        EXPECT_EQ(out, QString::fromUtf8(c.norm)) << c.text;
        // Equal length lets an offset in the folded text serve in the original too.
        EXPECT_EQ(out.size(), in.size()) << c.text;
    }
}

TEST(SearchNorm, HitsDoNotOverlap) {
    EXPECT_EQ(findHits("aaaa", "aa"), (std::vector<TextHit>{{0, 2}, {2, 4}}));
    // The leading "2H₂" lacks the "o", so only characters 12 to 14 match.
    EXPECT_EQ(findHits(QString::fromUtf8("2H₂ + O₂ → 2H₂O"), "h2o"), (std::vector<TextHit>{{12, 15}}));
    EXPECT_EQ(findHits(QString::fromUtf8("Na₂SO₄²⁻"), "so4"), (std::vector<TextHit>{{3, 6}}));
    EXPECT_TRUE(findHits("abc", "").empty());
    EXPECT_TRUE(findHits("abc", "x").empty());
}
