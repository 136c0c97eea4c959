/*
 * Pins how a Structure is written, read back, keyed and copied. toJson() and fromJson() are
 * checked against literal text, so member order, omitted defaults and rounding are part of the
 * format. Reading has three outcomes: out-of-range orders, kinds and styles are clamped, a bond to
 * an unknown atom or a bad folded group is dropped alone, and other malformed input refuses the
 * whole document. The key is a separate, coarser text than the JSON. Folded groups hang on an
 * anchor atom's id and are written only while that atom's label still matches.
 */
#include <gtest/gtest.h>

#include "app/structure/structure.h"

#include <string>

using namespace zm;
using Json = nlohmann::ordered_json;

namespace {

std::string dump(const Structure& s) {
    return s.toJson().dump();
}

StructurePtr read(const char* text) {
    return Structure::fromJson(Json::parse(text));
}

// The group is stored under anchor id 2, and its inner atoms may reuse that id. It is live only if
// anchorLabel equals the group's own label, so callers choose a live or a dead group through this
// argument.
Structure ethylWithGroup(const QString& anchorLabel) {
    Collapsed group{
        "C₂H₅", "H₅C₂", {Atom{2, "C", 0, 0}, Atom{3, "C", 0.866, 0.5}}, {Bond{2, 3, 1, 0}},
        {3, 2}, 3.14159};
    return Structure({Atom{1, "O", 0, 0}, Atom{2, anchorLabel, 1, 0}}, {Bond{1, 2, 1, 0}},
                     DrawStyle::skeletal, false, {{2, group}});
}

}  // namespace

TEST(StructureJson, WritesCompactForm) {
    // Style, circle and groups are left out at their defaults, while the two lists are written
    // even when empty.
    EXPECT_EQ(dump(Structure()), R"({"a":[],"b":[]})");
    EXPECT_EQ(Structure().key().toStdString(), "||0|false");

    const Structure co({Atom{1, "C", 0, 0, true}, Atom{2, "O", 0.8660254, 0.5}}, {Bond{1, 2, 2}},
                       DrawStyle::condensed);
    // A trailing 1 marks a shown atom; unshown atoms and bonds of kind 0 omit their last field.
    EXPECT_EQ(dump(co), R"({"a":[[1,"C",0.0,0.0,1],[2,"O",0.866,0.5]],"b":[[1,2,2]],"st":1})");

    const Structure kinds({Atom{3, "C", 0, 0}, Atom{4, "C", 1, 0}},
                          {Bond{3, 4, 1, 1}, Bond{4, 3, 1, 2}}, DrawStyle::full, true);
    EXPECT_EQ(
        dump(kinds),
        R"({"a":[[3,"C",0.0,0.0],[4,"C",1.0,0.0]],"b":[[3,4,1,1],[4,3,1,2]],"st":2,"ar":true})");
}

TEST(StructureJson, RoundsCoordinatesHalfAwayFromZero) {
    // The ties ±0.0005 move away from zero to ±0.001. The value 1e300 must come back unchanged, so
    // scaling for the rounding may not overflow or pass through an integer type.
    struct Case {
        double in;
        double out;
    } cases[] = {{0.12345, 0.123}, {-0.0005, -0.001}, {0.0005, 0.001},
                 {2.4996, 2.5},    {-1.2344, -1.234}, {1e300, 1e300}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundCoordinate(c.in), c.out) << c.in;

    const Structure s({Atom{1, "C", 0.12345, -0.0005}, Atom{2, "C", -0.0004, -0.0}}, {});
    // -0.0004 rounds to zero and must lose its sign, otherwise the text would read -0.0.
    EXPECT_EQ(dump(s), R"({"a":[[1,"C",0.123,-0.001],[2,"C",0.0,0.0]],"b":[]})");
}

TEST(StructureKey, WritesAtomsBondsStyleAndCircle) {
    const Structure s({Atom{7, "C", 1.5, -0.25}, Atom{8, "O", 0.12345, 2, true}},
                      {Bond{7, 8, 2}, Bond{3, 4, 1, 2}}, DrawStyle::condensed, true);
    // Atoms are joined by ";" and bonds by ",", then come style and circle. "!" marks a shown
    // atom, and "k2" appears because the kind is not 0. Bond 3-4 is included although neither atom
    // exists.
    EXPECT_EQ(s.key().toStdString(), "7C1.50-0.25;8O0.122.00!|7-8:2,3-4:1k2|1|true");

    // Positions count only to two decimals; the rest of the drawing counts fully.
    EXPECT_EQ(Structure({Atom{1, "C", 0.001, 0}}, {}).key(),
              Structure({Atom{1, "C", 0.004, 0}}, {}).key());
    // Negative zero must give the same key as zero, or two identical drawings would differ.
    EXPECT_EQ(Structure({Atom{1, "C", -0.0, 0}}, {}).key().toStdString(), "1C0.000.00||0|false");
    EXPECT_NE(Structure({Atom{1, "C", 0, 0}}, {}).key(),
              Structure({Atom{1, "C", 0, 0, true}}, {}).key());
    // Display-only flags and folded groups stay out of the key.
    EXPECT_EQ(ethylWithGroup("C₂H₅").key(),
              ethylWithGroup("C₂H₅")
                  .copyWith({.collapsed = CollapsedMap{}, .hideRingAtoms = true})
                  .key());
}

TEST(StructureJson, ReadsAndClamps) {
    // Order 5 is clamped to 3 and -4 to 1; kind 7 becomes 2 and -1 becomes 0.
    auto s = read(R"({"a":[[1,"C",0,0],[2,"O",1,0]],"b":[[1,9,1],[1,2,5,7],[2,1,-4,-1]]})");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->bonds().size(), 2);  // the bond to unknown atom 9 is skipped
    EXPECT_EQ(s->bonds()[0], (Bond{1, 2, 3, 2}));
    EXPECT_EQ(s->bonds()[1], (Bond{2, 1, 1, 0}));

    // Numbers are cut to an integer and then held within 0 to 2, so 1.7 gives 1; null counts as
    // the default.
    struct StyleCase {
        const char* st;
        DrawStyle style;
    } styles[] = {{"9", DrawStyle::full},
                  {"-3", DrawStyle::skeletal},
                  {"null", DrawStyle::skeletal},
                  {"1.7", DrawStyle::condensed}};
    for (const auto& c : styles) {
        auto r =
            Structure::fromJson(Json::parse(std::string(R"({"a":[],"b":[],"st":)") + c.st + "}"));
        ASSERT_TRUE(r) << c.st;
        EXPECT_EQ(r->style(), c.style) << c.st;
    }
}

TEST(StructureJson, ReadsAtomFields) {
    auto s = read(R"({"a":[[1.9,"C",0,0],[-2.7,null,0,0],[3,12,0,0,1],[4,"N",0,0,1.0],
                           [5,"S",0,0,true],[6,"P",0,0,2]],"b":[]})");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->atoms().size(), 6);
    EXPECT_EQ(s->atoms()[0].id, 1);  // reals are cut toward zero
    EXPECT_EQ(s->atoms()[1].id, -2);
    // A label that is not a string is kept as its JSON text instead of being refused.
    EXPECT_EQ(s->atoms()[1].el.toStdString(), "null");
    EXPECT_EQ(s->atoms()[2].el.toStdString(), "12");
    // Only a number equal to 1 shows the atom: 1 and 1.0 do, but true and 2 do not.
    const bool shown[] = {false, false, true, true, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s->atoms()[i].show, shown[i]) << i;
}

TEST(StructureJson, StrictTruthValues) {
    // The circle follows the opposite rule to the atom flag: only the literal true sets it, and
    // anything else reads as false without an error.
    for (const char* ar : {R"("true")", "1", "null", "false"}) {
        auto s =
            Structure::fromJson(Json::parse(std::string(R"({"a":[],"b":[],"ar":)") + ar + "}"));
        ASSERT_TRUE(s) << ar;
        EXPECT_FALSE(s->aromaticCircle()) << ar;
    }
    EXPECT_TRUE(read(R"({"a":[],"b":[],"ar":true})")->aromaticCircle());
}

TEST(StructureJson, MalformedGivesNone) {
    // Each entry breaks one thing. Bonds name the existing atom 1, so they fail by their fields
    // and are not merely skipped as unknown. The two huge ids do not fit a signed 64-bit integer;
    // 18446744073709551615 is 2^64 - 1.
    const char* cases[] = {
        R"({"b":[]})",
        R"({"a":[]})",
        R"("text")",
        R"([])",
        R"({"a":{},"b":[]})",
        R"({"a":[],"b":{}})",
        R"({"a":[[1,"C","x",0]],"b":[]})",
        R"({"a":[["1","C",0,0]],"b":[]})",
        R"({"a":[[1,"C",0]],"b":[]})",
        R"({"a":[5],"b":[]})",
        R"({"a":[[1e30,"C",0,0]],"b":[]})",
        R"({"a":[[18446744073709551615,"C",0,0]],"b":[]})",
        R"({"a":[[1,"C",0,0]],"b":[["1",1,1]]})",
        R"({"a":[[1,"C",0,0]],"b":[[1,1]]})",
        R"({"a":[[1,"C",0,0]],"b":[[1,1,"2"]]})",
        R"({"a":[[1,"C",0,0]],"b":[[1,1,1,true]]})",
        R"({"a":[[1,"C",0,0]],"b":[7]})",
        R"({"a":[],"b":[],"st":"1"})",
        R"({"a":[],"b":[],"st":true})",
    };
    for (const char* c : cases) EXPECT_FALSE(read(c)) << c;

    // Values built in code may hold non-finite numbers that no parser gives.
    Json nan = Json::parse(R"({"a":[[1,"C",0,0]],"b":[]})");
    nan["a"][0][2] = std::nan("");
    EXPECT_FALSE(Structure::fromJson(nan));
    Json inf = Json::parse(R"({"a":[[1,"C",0,0]],"b":[],"st":0})");
    // Infinity is refused rather than clamped like 9, because it cannot be cut to an integer
    // first.
    inf["st"] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(Structure::fromJson(inf));
}

TEST(StructureJson, DeeplyNestedLabelIsRefused) {
    // Labels that are not strings are turned into JSON text, and doing so recursively on 100000
    // levels could exhaust the stack. Depth must therefore be checked before the label is written
    // out.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    auto parsed = Json::parse(R"({"a":[[1,0,0,0]],"b":[]})");
    // The parsed temporary is moved into place; copying a value nested this deeply would itself
    // recurse.
    parsed["a"][0][1] = Json::parse(deep);
    EXPECT_FALSE(Structure::fromJson(parsed));

    // Modest nesting is still accepted, so the refusal above is about depth and not about arrays
    // as labels.
    auto shallow = read(R"({"a":[[1,[1,2],0,0]],"b":[]})");
    ASSERT_TRUE(shallow);
    EXPECT_EQ(shallow->atoms()[0].el.toStdString(), "[1,2]");
}

TEST(StructureCollapsed, LiveGroupsOnly) {
    const Structure live = ethylWithGroup("C₂H₅");
    ASSERT_TRUE(live.collapsedOf(2));
    EXPECT_FALSE(live.collapsedOf(1));
    // The anchor id becomes a string key. Numbers inside the group are rounded as outside, so the
    // angle 3.14159 is written as 3.142.
    EXPECT_EQ(live.toJson()["cl"].dump(),
              R"({"2":{"l":"C₂H₅","r":"H₅C₂","a":[[2,"C",0.0,0.0],[3,"C",0.866,0.5]],)"
              R"("b":[[2,3,1]],"p":[3,2],"n":3.142}})");

    // Relabelling the anchor kills the group: still held, no longer written.
    const Structure dead = ethylWithGroup("X");
    EXPECT_FALSE(dead.collapsedOf(2));
    EXPECT_TRUE(dead.liveCollapsed().empty());
    // collapsed() returns what is held, liveCollapsed() only what still matches; a dead group is
    // thus lost after one save and load.
    EXPECT_EQ(dead.collapsed().size(), 1u);
    EXPECT_FALSE(dead.toJson().contains("cl"));
    EXPECT_TRUE(Structure::fromJson(dead.toJson())->collapsed().empty());
}

TEST(StructureCollapsed, BadMembersAreSkipped) {
    // A group is dropped for a key that is no number, a value that is no object, or a path entry
    // that is no number. Groups 4 and 5 survive although the structure has no such atoms: a null
    // angle means none, a missing label reads as "null", and path entry 1.5 is cut to 1.
    auto s = read(R"({"a":[[1,"C",0,0]],"b":[],"cl":{
        "x":{"l":"A","r":"A","a":[],"b":[],"p":[]},
        "2":5,
        "3":{"l":"A","r":"A","a":[],"b":[],"p":["1"]},
        "4":{"l":"A","r":"A","a":[],"b":[[9,8,2]],"p":[],"n":null},
        "5":{"r":"B","a":[],"b":[],"p":[1.5],"n":1}}})");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->collapsed().size(), 2u);
    EXPECT_EQ(s->collapsed()[0].first, 4);
    EXPECT_EQ(s->collapsed()[0].second.bonds.size(), 1);  // no id check inside a group
    EXPECT_FALSE(s->collapsed()[0].second.angle);
    EXPECT_EQ(s->collapsed()[1].first, 5);
    EXPECT_EQ(s->collapsed()[1].second.label.toStdString(), "null");
    EXPECT_EQ(s->collapsed()[1].second.path, QList<qint64>{1});
    EXPECT_EQ(s->collapsed()[1].second.angle, 1.0);
}

TEST(StructureJson, RoundTrip) {
    const Structure s = ethylWithGroup("C₂H₅").copyWith(
        {.style = DrawStyle::full, .aromaticCircle = true, .hideRingAtoms = true});
    auto back = Structure::fromJson(Json::parse(s.toJson().dump()));
    ASSERT_TRUE(back);
    // The copy is not fully equal to the source: the angle comes back rounded to 3.142, and
    // hideRingAtoms returns to false because it is never written. The inner coordinates already
    // fit three decimals.
    EXPECT_EQ(*back, s.copyWith({.collapsed = CollapsedMap{{2,
                                                            [&] {
                                                                auto c = *s.collapsedOf(2);
                                                                c.angle = 3.142;
                                                                c.atoms[1] = c.atoms[1].copyWith(
                                                                    {.x = 0.866});
                                                                return c;
                                                            }()}},
                                 .hideRingAtoms = false}));
}

TEST(Structure, IdsAndCopies) {
    EXPECT_EQ(Structure().nextId(), 1);
    const Structure s(
        {Atom{4, "C", 0, 0}, Atom{2, "O", 0, 0}, Atom{9, "N", 0, 0}, Atom{2, "S", 0, 0}}, {});
    // The next id is one above the largest, 9 + 1, and does not fill the gaps at 1 or 3.
    EXPECT_EQ(s.nextId(), 10);
    EXPECT_EQ(s.atom(2)->el.toStdString(), "O");  // the first of a repeated id
    EXPECT_FALSE(s.atom(5));
    // No wrap-around past the largest id.
    const Structure top({Atom{std::numeric_limits<qint64>::max(), "C", 0, 0}, Atom{1, "C", 0, 0}},
                        {});
    // Adding 1 to the largest qint64 would overflow, so a free id is sought lower down: 1 is
    // taken, 2 is not.
    EXPECT_EQ(top.nextId(), 2);

    const Atom a{3, "C", 1, 2, false};
    // Fields not named in the braces keep their old values, here the id and both coordinates.
    EXPECT_EQ(a.copyWith({.el = "N", .show = true}), (Atom{3, "N", 1, 2, true}));
    EXPECT_EQ((Bond{5, 4, 1, 2}).withOrder(3), (Bond{5, 4, 3, 2}));

    // Only the bonds are replaced, and the source must stay as it was, since copyWith returns a
    // new value.
    const Structure c = s.copyWith({.bonds = QList<Bond>{Bond{4, 2}}});
    EXPECT_EQ(c.atoms(), s.atoms());
    EXPECT_EQ(c.bonds().size(), 1);
    EXPECT_TRUE(s.bonds().isEmpty());
}
