/*
 * Checks how atom labels become element counts, formula texts and hydrogen numbers. Labels write
 * their counts in Unicode subscripts, and parseFormulaLabel turns them into ElementCounts, which
 * keeps elements in the order they were first added. Valences supply the hydrogens that bare
 * element labels leave unwritten, and composition() adds both kinds together before formula() puts
 * them into Hill order. Counts are 64-bit, so several cases sit right at that limit to show that
 * sums are refused or held there and do not wrap.
 */
#include <gtest/gtest.h>

#include "app/structure/structure.h"
#include "app/structure/structure_builder.h"
#include "app/structure/structure_labels.h"

using namespace zm;

namespace {

// "C:2 H:5" style text of counts in their order, for readable comparisons.
std::string describe(const ElementCounts& counts) {
    std::string out;
    for (const auto& [symbol, n] : counts) {
        if (!out.empty()) out += ' ';
        out += symbol.toStdString() + ':' + std::to_string(n);
    }
    return out;
}

}  // namespace

TEST(StructureLabels, Tables) {
    // The sizes are fixed on purpose, so adding an entry to a table means updating the number
    // here.
    EXPECT_EQ(kValence().size(), 18);
    EXPECT_EQ(kGroups().size(), 15);
    EXPECT_EQ(valenceOf("Al"), 3);
    EXPECT_FALSE(valenceOf("Fe"));
    // Every group's reversed label is its tokens turned around, and its
    // counts are what its label says.
    for (const auto& [label, def] : kGroups()) {
        EXPECT_EQ(reverseLabel(label), def.reversed) << label.toStdString();
        EXPECT_EQ(describe(*parseFormulaLabel(label)), describe(def.counts)) << label.toStdString();
    }
}

TEST(StructureLabels, ParseFormulaLabel) {
    // Repeated elements add up at their first place, so COOH gives C, then O:2, then H. A lone
    // element symbol is not a formula label, nor is one with plain digits such as CH3. The largest
    // accepted count is the top of qint64. In the last row each count fits alone, but one more C
    // takes the sum past it.
    const struct {
        const char* label;
        const char* counts;  // nullptr: not a formula label
    } cases[] = {
        {"CH₃", "C:1 H:3"},
        {"CH₂CH₃", "C:2 H:5"},
        {"C₁₀H₂₂", "C:10 H:22"},
        {"O₂", "O:2"},
        {"COOH", "C:1 O:2 H:1"},
        {"C₉₂₂₃₃₇₂₀₃₆₈₅₄₇₇₅₈₀₇", "C:9223372036854775807"},
        {"C", nullptr},
        {"Cl", nullptr},
        {"Fe₂", nullptr},
        {"Co", nullptr},
        {"xCH₃", nullptr},
        {"CH₃+", nullptr},
        {"CH3", nullptr},
        {"", nullptr},
        // Counts beyond 64 bits are no formula rather than a wrapped number.
        {"C₉₂₂₃₃₇₂₀₃₆₈₅₄₇₇₅₈₀₈", nullptr},
        {"C₁₂₃₄₅₆₇₈₉₀₁₂₃₄₅₆₇₈₉₀₁₂₃₄₅", nullptr},
        {"C₉₂₂₃₃₇₂₀₃₆₈₅₄₇₇₅₈₀₇C", nullptr},
    };
    for (const auto& c : cases) {
        const auto parsed = parseFormulaLabel(QString::fromUtf8(c.label));
        if (c.counts) {
            ASSERT_TRUE(parsed) << c.label;
            EXPECT_EQ(describe(*parsed), c.counts) << c.label;
        } else {
            EXPECT_FALSE(parsed) << c.label;
        }
    }
    EXPECT_TRUE(isGroupLabel("OH"));
    EXPECT_TRUE(isGroupLabel("CH₂"));
    for (const char* label : {"C", "Na", "Hal"}) EXPECT_FALSE(isGroupLabel(label)) << label;
}

TEST(StructureLabels, HillAndReverse) {
    ElementCounts ethyl;
    ASSERT_TRUE(ethyl.add("H", 5));
    ASSERT_TRUE(ethyl.add("C", 2));
    // Carbon goes first and hydrogen second, although hydrogen was added first here.
    EXPECT_EQ(hillLabel(ethyl).toStdString(), "C₂H₅");
    ElementCounts oxygen;
    ASSERT_TRUE(oxygen.add("H", 0));
    ASSERT_TRUE(oxygen.add("O", 1));
    // An element with count 0 is left out, and a count of 1 is not written.
    EXPECT_EQ(hillLabel(oxygen).toStdString(), "O");
    ElementCounts salts;  // no carbon: everything by code units, H included
    for (const char* s : {"O", "Na", "N", "H", "Cl", "Br"}) ASSERT_TRUE(salts.add(s, 1));
    EXPECT_EQ(hillLabel(salts).toStdString(), "BrClHNNaO");

    // A token is a symbol with its digits, and whole tokens change places: C, H₂, C, H₃ becomes
    // H₃, C, H₂, C.
    EXPECT_EQ(reverseLabel("CH₂CH₃").toStdString(), "H₃CH₂C");
    // Brackets and the digit behind them are not tokens and drop out of the result.
    EXPECT_EQ(reverseLabel("(CH₃)₂").toStdString(), "H₃C");
    EXPECT_EQ(reverseLabel("CH₂OH").toStdString(), "HOH₂C");
}

TEST(StructureLabels, ImplicitHydrogens) {
    const Structure s(
        {Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "C", 2, 0}, Atom{4, "N", 5, 5},
         Atom{5, "OH", 6, 6}, Atom{6, "H", 7, 7}, Atom{7, "Fe", 8, 8}, Atom{8, "C", 9, 9},
         Atom{9, "X", 9, 10}},
        {Bond{1, 2, 1}, Bond{2, 3, 2}, Bond{8, 9}, Bond{8, 9}, Bond{8, 9}, Bond{9, 8}, Bond{9, 8}});
    // Free valence is what the bond orders leave over. Carbon 2 has a single and a double bond, so
    // 4 - 3 = 1, and carbon 1 has 4 - 1 = 3. The lone nitrogen gets its full 3. The label OH
    // already writes its hydrogen, and Fe has no valence to fill, so both get 0.
    const struct {
        qint64 id;
        int h;
    } cases[] = {{2, 1}, {4, 3}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {1, 3}};  // 8: five bonds, not -1
    for (const auto& c : cases) EXPECT_EQ(s.implicitH(*s.atom(c.id)), c.h) << c.id;
}

TEST(StructureLabels, CompositionAndFormula) {
    const struct {
        const char* name;
        Structure s;
        const char* counts;
        const char* formula;
    } cases[] = {
        {"empty", Structure(), "", ""},
        {"water as a lone O", Structure({Atom{1, "O", 0, 0}}, {}), "O:1 H:2", "H₂O"},
        {"sodium chloride", Structure({Atom{1, "Na", 0, 0}, Atom{2, "Cl", 1, 0}}, {Bond{1, 2}}),
         "Na:1 Cl:1", "ClNa"},
        {"ethanol, bare labels",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "O", 2, 0}},
                   {Bond{1, 2}, Bond{2, 3}}),
         "C:2 H:6 O:1", "C₂H₆O"},
        {"ethanol, group and formula labels",
         Structure({Atom{1, "CH₃", 0, 0}, Atom{2, "CH₂OH", 1, 0}}, {Bond{1, 2}}), "C:2 H:6 O:1",
         "C₂H₆O"},
        {"unknown labels count under their own text",
         Structure({Atom{1, "Fe", 0, 0}, Atom{2, "Hal", 1, 0}, Atom{3, "C", 2, 0}},
                   {Bond{1, 3}, Bond{2, 3}}),
         "Fe:1 Hal:1 C:1 H:2", "CH₂FeHal"},
    };
    for (const auto& c : cases) {
        // Counts come in atom order and the formula does not, which is why sodium chloride reads
        // Na, Cl here and ClNa below. Ethanol reaches six hydrogens either way: 3 + 2 + 1 implied
        // by bare labels, or 3 + 3 written in CH₃ and CH₂OH.
        EXPECT_EQ(describe(c.s.composition()), c.counts) << c.name;
        EXPECT_EQ(c.s.formula().toStdString(), c.formula) << c.name;
    }

    StructureBuilder b;
    b.benzene();
    // Each ring carbon has one double and one single bond, which leaves room for one hydrogen.
    EXPECT_EQ(b.build().formula().toStdString(), "C₆H₆");

    // Huge counts hold at the limit instead of wrapping negative.
    const QString most = QString::fromUtf8("C₉₂₂₃₃₇₂₀₃₆₈₅₄₇₇₅₈₀₇");
    const Structure big({Atom{1, most, 0, 0}, Atom{2, most, 1, 0}}, {});
    // The two labels together would exceed the type, so the sum stays at its maximum.
    EXPECT_EQ(big.composition().value("C"), std::numeric_limits<qint64>::max());
}

TEST(ElementCounts, CheckedAddAndOrderFreeEquality) {
    ElementCounts a;
    ASSERT_TRUE(a.add("C", std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(a.add("C", 1));
    // A refused add must leave the earlier count as it was.
    EXPECT_EQ(a.value("C"), std::numeric_limits<qint64>::max());
    ElementCounts x, y;
    ASSERT_TRUE(x.add("C", 2) && x.add("H", 6));
    ASSERT_TRUE(y.add("H", 6) && y.add("C", 2));
    EXPECT_EQ(x, y);
    ASSERT_TRUE(y.add("O", 0));
    // An entry with count 0 still counts as an entry, so the two sets differ although they
    // describe the same atoms.
    EXPECT_FALSE(x == y);
}
