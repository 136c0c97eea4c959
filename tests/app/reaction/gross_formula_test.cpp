#include <gtest/gtest.h>

#include "app/reaction/gross_formula.h"
#include "app/structure/structure.h"

using namespace zm;

namespace {

// "Ca:1 O:2 H:2", keeping the parser's order, or "none".
std::string show(const std::optional<ElementCounts>& counts) {
    if (!counts) return "none";
    std::string out;
    for (const auto& [symbol, n] : *counts) {
        if (!out.empty()) out += ' ';
        out += symbol.toStdString() + ':' + std::to_string(n);
    }
    return out;
}

}  // namespace

TEST(ParseGross, ReadsCountsInOrderOfAppearance) {
    const struct {
        const char* text;
        const char* counts;
    } cases[] = {
        {"Ca(OH)₂", "Ca:1 O:2 H:2"},
        {"Ca(OH)2", "Ca:1 O:2 H:2"},
        {"CH₃COOH", "C:2 H:4 O:2"},
        {"Xy2", "Xy:2"},  // symbols are not checked against the periodic table
        {" C H 4 ", "C:1 H:4"},
        {"H\t2\nO", "H:2 O:1"},
        {"Al2(SO4)3", "Al:2 S:3 O:12"},
        {"((CH3)2)3", "C:6 H:18"},
        {"C₁₀H₂₂", "C:10 H:22"},
        {"H0", "H:0"},
        {"H007", "H:7"},
        {"(NH4)2HPO4", "N:2 H:9 P:1 O:4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(parseGross(QString::fromUtf8(c.text))), c.counts) << c.text;
}

TEST(ParseGross, RejectsWhatIsNotAGrossFormula) {
    const char* cases[] = {
        "K₄[Fe(CN)₆]",  // square brackets
        "2H₂O",         // leading coefficient
        "SO₄²⁻",        // charge
        "Na+",
        "()",
        "()2",
        "H₂O)",  // ")" without "("
        ")(",
        "(H₂O",  // "(" never closed
        "",
        "   ",
        "c2h6o",
        "Hal",  // "al" is two small letters
    };
    for (const char* text : cases)
        EXPECT_EQ(show(parseGross(QString::fromUtf8(text))), "none") << text;
}

TEST(ParseGross, CountsBeyondSixtyFourBitsAreNotAFormula) {
    EXPECT_EQ(show(parseGross("H9223372036854775807")), "H:9223372036854775807");
    const char* cases[] = {
        "H9223372036854775808",                        // one more than the largest count
        "C99999999999999999999999999999999999999999",  // long digit run
        "(H4611686018427387904)2",                     // multiplier overflows
        "(H2)4611686018427387904",
        "H9223372036854775807H",  // the sum overflows
        "((H3037000500)3037000500)",
    };
    for (const char* text : cases) EXPECT_EQ(show(parseGross(text)), "none") << text;
}

TEST(ParseGross, DeepNestingNeitherCrashesNorMisreads) {
    const int depth = 200000;
    const QString nested = QString(depth, u'(') + "H" + QString(depth, u')');
    EXPECT_EQ(show(parseGross(nested)), "H:1");
    EXPECT_EQ(show(parseGross(QString(depth, u'('))), "none");
}

TEST(IsOrganicFormula, Cases) {
    const struct {
        const char* text;
        bool organic;
    } cases[] = {
        {"C₂H₅OH", true},
        {"CH₃COONa", true},  // Na is outside the set, but "CH" occurs
        {"C₂H₅ONa", true},   // "C₂H" occurs
        {"C2H5ONa", false},  // a plain digit stands between C and H
        {"H₂CO₃", false},
        {" H₂ CO₃ ", false},  // blanks are ignored before the carbonic acid
                              // check
        {"H2CO3", true},
        {"CO₂", false},
        {"CH₄", true},
        {"NaHCO3", false},  // no "CH" written
        {"2CH4", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOrganicFormula(QString::fromUtf8(c.text)), c.organic) << c.text;
}

TEST(GrossDisplay, OrganicFormulasInCanonicalOrder) {
    const struct {
        const char* text;
        const char* display;
    } cases[] = {
        {"CH₃COOH", "C₂H₄O₂"},      {"C₂H₅OH", "C₂H₆O"},
        {" NaCl ", "NaCl"},  // trimmed, not organic
        {"CH₃Cl", "CH₃Cl"},         {"C6H5NO2", "C₆H₅NO₂"},
        {"CH₃COONa", "C₂H₃NaO₂"},   {"C2H5Br", "C₂H₅Br"},
        {"CH2BrCl", "CH₂BrCl"},                           // Br before Cl
        {"C12H22O11", "C₁₂H₂₂O₁₁"}, {"  2H2O ", "2H2O"},  // not a formula: shown trimmed as written
    };
    for (const auto& c : cases)
        EXPECT_EQ(grossDisplay(QString::fromUtf8(c.text)).toStdString(), c.display) << c.text;
}

TEST(GrossLabels, IsomersKeepTheirWrittenText) {
    EXPECT_EQ(grossLabels({u"CH₃CH₂OH"_qs, u"CH₃OCH₃"_qs, u"CH₄"_qs}),
              (QStringList{u"CH₃CH₂OH"_qs, u"CH₃OCH₃"_qs, u"CH₄"_qs}));
    EXPECT_EQ(grossLabels({u"C₂H₅OH"_qs, u"CH₄"_qs}), (QStringList{u"C₂H₆O"_qs, u"CH₄"_qs}));
    // Equal display forms compare without blanks.
    EXPECT_EQ(grossLabels({u"Na Cl"_qs, u"NaCl"_qs, u" KOH "_qs}),
              (QStringList{u"Na Cl"_qs, u"NaCl"_qs, u"KOH"_qs}));
    EXPECT_TRUE(grossLabels({}).isEmpty());
}

TEST(GrossProblem, ComparesTheTypedFormulaWithTheDrawing) {
    // Ethanol drawn as C-C-O with bare labels: C2H6O with its implicit hydrogens.
    const Structure ethanol(QList<Atom>{{1, "C", 0, 0}, {2, "C", 0.87, 0.5}, {3, "O", 1.73, 0}},
                            QList<Bond>{{1, 2}, {2, 3}});
    const QString mismatch = QStringLiteral("Atomlar grafik formulaga mos emas (");
    const struct {
        const char* typed;
        std::optional<QString> message;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"C2H6O", std::nullopt},
        {" CH₃CH₂OH ", std::nullopt},
        {"C₂H₅O", mismatch + "H: yozilgan 5, grafikda 6)"},
        {"C₂H₆", mismatch + "O: yozilgan 0, grafikda 1)"},
        {"C₂H₆ON", mismatch + "N: yozilgan 1, grafikda 0)"},
        // Typed elements first in their order, then those only drawn.
        {"NH₃", mismatch + "N: yozilgan 1, grafikda 0; H: yozilgan 3, grafikda 6; "
                           "C: yozilgan 0, grafikda 2; O: yozilgan 0, grafikda 1)"},
        {"c2h6o", "Brutto formula noto'g'ri yozilgan"},
        {"2C2H6O", "Brutto formula noto'g'ri yozilgan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grossProblem(ethanol, QString::fromUtf8(c.typed)), c.message) << c.typed;

    // Against an empty drawing every typed atom is a mismatch.
    EXPECT_EQ(grossProblem(Structure(), "H2"), mismatch + "H: yozilgan 2, grafikda 0)");
}
