/*
 * Pins how numbers and JSON values become text, how nesting depth is counted, and which JSON
 * values are accepted as C++ numbers. Most tests walk a table of inputs and expected results. The
 * number readers return an empty optional when a value does not fit, so a caller can tell a
 * refusal from a real zero.
 */
#include <gtest/gtest.h>

#include "app/utils/json_text.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using Json = nlohmann::ordered_json;

TEST(JsonText, RealTextIsShortestWithAPoint) {
    // The cases sit on both sides of the change to exponent form: 1e20 is written out with its
    // point while 1e21 is not, and 0.000001 stays plain while 1.5e-7 does not.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {40.0, "40.0"},
        {0.349, "0.349"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {0.0, "0.0"},
        {123456.789, "123456.789"},
    };
    for (const Case& c : cases) EXPECT_EQ(realText(c.value), QString(c.text)) << c.text;
}

TEST(JsonText, TextFormOfValues) {
    const Json v = Json::parse(R"([["Cl", "Br"], {"k": 1, "a": [true, null]}, 2.0, -3, 0.125])");
    EXPECT_EQ(jsonTextForm(v), QString("[[Cl, Br], {k: 1, a: [true, null]}, 2.0, -3, 0.125]"));
    EXPECT_EQ(jsonTextForm(Json::object()), QString("{}"));

    Json deep = Json::array();
    // Each turn wraps the last value in one more array, giving 201 levels. That is past the
    // default limit but well within the 1000 passed below.
    for (int i = 0; i < 200; ++i) deep = Json::array({deep});
    EXPECT_FALSE(jsonTextForm(deep).has_value());
    EXPECT_TRUE(jsonTextForm(deep, 1000).has_value());
}

TEST(JsonText, NestingIsCountedOutsideStringsOnly) {
    const auto nested = [](int n) {
        return std::string(std::size_t(n), '[') + std::string(std::size_t(n), ']');
    };
    // The limit itself is still allowed: object, array, object, array makes depth 4, which is not
    // deeper than 4, while one more array makes 5. In the case that starts with four closers, a
    // count that fell to -4 would reach only -1 after three openers and miss the limit of 2.
    const struct {
        std::string text;
        int limit;
        bool deeper;
    } cases[] = {
        {nested(3), 3, false},
        {nested(4), 3, true},
        {R"({"a": [{"b": []}], "c": {}})", 4, false},
        {R"({"a": [{"b": [[]]}]})", 4, true},
        {R"(["[[[[", "{{{{"])", 1, false},     // brackets in strings
        {R"(["\"[[[[", "\\", [2]])", 2, false},  // escaped quotes and backslashes
        {R"(["\\"], [[[]]])", 2, true},
        {"]]]]" + nested(3), 2, true},  // closers before openers give no head room
        {nested(kMaxJsonNesting), kMaxJsonNesting, false},
        {nested(kMaxJsonNesting + 1), kMaxJsonNesting, true},
    };
    // The text is cut to 40 characters because the longest cases are nothing but brackets up to
    // the nesting limit.
    for (const auto& c : cases)
        EXPECT_EQ(jsonNestsDeeperThan(c.text, c.limit), c.deeper) << c.text.substr(0, 40);
}

TEST(JsonText, RoundingIsHalfAwayFromZeroOnTheExactValue) {
    // Ties are judged on the stored double, not on its decimal spelling: 0.0625 is exact, so 62.5
    // thousandths go up to 0.063, while 2.675 is stored slightly below the tie and gives 2.67.
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.34906585, 3, 0.349}, {120.46, 1, 120.5}, {120.25, 1, 120.3},  // a true tie goes up
        {-120.25, 1, -120.3},   {0.0625, 3, 0.063}, {0.35, 1, 0.3},      // 0.35 lies below the tie
        {2.675, 2, 2.67},       {9.96, 1, 10.0},    {-0.0004, 3, 0.0},   // no negative zero
        {1e22, 1, 1e22},
    };
    for (const Case& c : cases) {
        const double r = roundDecimals(c.value, c.decimals);
        EXPECT_EQ(r, c.expected) << c.value;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit has to be checked separately.
        EXPECT_FALSE(std::signbit(r) && r == 0) << c.value;
    }
}

TEST(JsonText, NumbersReadIntoTheModel) {
    EXPECT_EQ(jsonWholeNumber(Json(2.7)), 2);
    EXPECT_EQ(jsonWholeNumber(Json(-2.7)), -2);
    EXPECT_EQ(jsonWholeNumber(Json(7)), 7);
    // The range is narrower than 64 bits: -9000000000000000000 would fit an int64 and is still
    // refused by both readers.
    for (const Json& bad : {Json(1e300), Json(std::uint64_t(18446744073709551615ull)),
                            Json(std::int64_t(-9000000000000000000ll)), Json("3"), Json(nullptr),
                            Json(std::numeric_limits<double>::quiet_NaN()),
                            Json(std::numeric_limits<double>::infinity())}) {
        EXPECT_FALSE(jsonWholeNumber(bad).has_value()) << bad.dump();
        EXPECT_FALSE(jsonNumber(bad).has_value()) << bad.dump();
    }
    EXPECT_TRUE(jsonTrue(Json(true)));
    for (const Json& v : {Json("true"), Json(1), Json(false), Json(nullptr)})
        EXPECT_FALSE(jsonTrue(v));
}

TEST(JsonText, WholeNumbersCutTowardZeroInsideTheirType) {
    // jsonInt stops at int; jsonInt64 takes sizes and counts beyond it.
    const struct {
        // The 64-bit range is lopsided: as a double, -2^63 is exactly the minimum and is accepted,
        // while 2^63 is one past the maximum and is refused. 3000000000.5 is beyond int but is cut
        // to 3000000000 in the wider type.
        Json value;
        std::optional<int> asInt;
        std::optional<qint64> asInt64;
    } cases[] = {
        {Json(2048.7), 2048, 2048},
        {Json(-2.9), -2, -2},
        {Json(3000000000.5), std::nullopt, 3000000000},
        {Json(std::int64_t(9223372036854775807ll)), std::nullopt, 9223372036854775807ll},
        {Json(std::uint64_t(9223372036854775808ull)), std::nullopt, std::nullopt},
        {Json(9223372036854775808.0), std::nullopt, std::nullopt},  // 2^63
        {Json(-9223372036854775808.0), std::nullopt, std::numeric_limits<qint64>::min()},
        {Json(1e300), std::nullopt, std::nullopt},
        {Json("12"), std::nullopt, std::nullopt},
        {Json(nullptr), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonInt(c.value), c.asInt) << c.value.dump();
        EXPECT_EQ(jsonInt64(c.value), c.asInt64) << c.value.dump();
    }
}
