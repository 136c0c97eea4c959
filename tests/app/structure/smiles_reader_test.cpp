/*
 * Pins down which SMILES texts the reader accepts, what it builds from them and what it says when
 * it refuses. Most tests run a table of texts through structureFromSmiles and compare either the
 * exception's message or the atoms and bonds of the resulting Structure. Atom ids there start at 1
 * and follow the order of the text, so expected bonds can be read off the string. One test looks
 * at the graph from smiles::parse, whose indices start at 0. The last test covers
 * normalizeFormula, which makes formula texts comparable.
 */
#include <gtest/gtest.h>

#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;

namespace {

// Gives the refusal as a value, so that tables can compare it. A text that is accepted yields
// "(read)", which matches no expected message and so shows up as a plain mismatch. Exceptions of
// another type are not caught and fail the test by themselves.
QString refusal(const QString& text) {
    try {
        structureFromSmiles(text);
    } catch (const SmilesException& e) {
        return e.message();
    }
    return "(read)";
}

// Keeps the order of the atom list, so a comparison also checks that atoms come in the expected
// sequence.
QStringList labels(const Structure& s) {
    QStringList out;
    for (const Atom& a : s.atoms()) out << a.el;
    return out;
}

}  // namespace

TEST(SmilesReader, EveryRefusalCarriesItsMessage) {
    // Near misses matter here. C11 opens and closes ring 1 on one atom, while C1CC never closes
    // it. [b] is reported under its capital form. [O-]C is refused although the same [O-] is read
    // as part of a nitro group further down. The last two rings have five aromatic atoms, an odd
    // number that cannot be paired off into double bonds.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "SMILES bo'sh"},
        {"   \t ", "SMILES bo'sh"},
        {"CC.O", "Bir nechta modda (.) qo'llab-quvvatlanmaydi"},
        {"(C)", "Noto'g'ri qavs"},
        {"C)C", "Qavs juftligi buzilgan"},
        {"C(C", "Qavs juftligi buzilgan"},
        {"C%1", "Halqa raqami noto'g'ri"},
        {"C%a1CC%a1", "Halqa raqami noto'g'ri"},
        {"C%-1CC%-1", "Halqa raqami noto'g'ri"},
        {"C% 1CC% 1", "Halqa raqami noto'g'ri"},
        {"1CC1", "Halqa raqami noto'g'ri"},
        {"C11", "Halqa o'z-o'ziga yopilgan"},
        {"C1CC", "Halqa yopilmagan"},
        {"=", "Atom topilmadi"},
        {"[C", "']' topilmadi"},
        {"[se]", "Atom yozuvi tushunarsiz: [se]"},
        {"[C+++]", "Atom yozuvi tushunarsiz: [C+++]"},
        {"[Fe]", "Element qo'llab-quvvatlanmaydi: Fe"},
        {"[B]", "Element qo'llab-quvvatlanmaydi: B"},
        {"[b]", "Element qo'llab-quvvatlanmaydi: B"},
        {"[Na+]", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"[N+2]", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"[N-]", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"[O+]", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"C[N++]C", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"[NH4+]", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},  // at the nitro step
        {"[O-]C", "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"},
        {"CL", "Tanilmagan belgi: L"},
        {"CH", "Tanilmagan belgi: H"},
        {"C*", "Tanilmagan belgi: *"},
        {"C]", "Tanilmagan belgi: ]"},
        {"C$C", "Tanilmagan belgi: $"},
        {"C\xF0\x9F\x98\x80", "Tanilmagan belgi: \xF0\x9F\x98\x80"},  // one whole character
        {"n1cccc1", "Aromatik halqani Kekulé shakliga keltirib bo'lmadi"},
        {"c1cccc1", "Aromatik halqani Kekulé shakliga keltirib bo'lmadi"},
    };
    for (const auto& c : cases) {
        // Both sides are decoded from UTF-8. The emoji takes two QChars, so a message built from a
        // single QChar would not match.
        EXPECT_EQ(refusal(QString::fromUtf8(c.text)), QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(SmilesReader, OversizedTextsAreRefusedBeforeAnyWork) {
    // The reader runs on the UI thread with texts from a server: both limits
    // give a message of their own instead of a long wait.
    const QString longText = QString("C").repeated(smiles::kMaxSmilesLength + 1);
    // This text is over the atom limit as well, so the expected message also shows that length is
    // judged first.
    EXPECT_EQ(refusal(longText),
              QString("SMILES juda uzun (ko'pi bilan %1 belgi)").arg(smiles::kMaxSmilesLength));
    // This works only while kMaxSmilesAtoms is below kMaxSmilesLength. Otherwise the text would be
    // refused for its length and the atom limit would not be reached.
    const QString manyAtoms = QString("C").repeated(smiles::kMaxSmilesAtoms + 1);
    EXPECT_EQ(refusal(manyAtoms),
              QString("Atomlar soni juda ko'p (ko'pi bilan %1 ta)").arg(smiles::kMaxSmilesAtoms));
    // Right at the limits the text is read.
    EXPECT_EQ(structureFromSmiles(QString("C").repeated(smiles::kMaxSmilesAtoms)).atoms().size(),
              smiles::kMaxSmilesAtoms);
    // A long refused text with a dot gets the size message, not a scan.
    EXPECT_EQ(refusal(QString(".").repeated(100000)),
              QString("SMILES juda uzun (ko'pi bilan %1 belgi)").arg(smiles::kMaxSmilesLength));
}

TEST(SmilesReader, ReadsAtomsBondsAndBranches) {
    const Structure ethanol = structureFromSmiles("  CCO  ");
    EXPECT_EQ(labels(ethanol), (QStringList{"C", "C", "O"}));
    // Bond lists the start id, the end id and the order. The blanks round the text are dropped.
    EXPECT_EQ(ethanol.bonds(), (QList<Bond>{Bond{1, 2, 1}, Bond{2, 3, 1}}));

    const Structure acid = structureFromSmiles("C(=O)O");
    // After the branch closes, the next atom binds to the one before the bracket, so the second
    // oxygen hangs on atom 1 and not on atom 2.
    EXPECT_EQ(acid.bonds(), (QList<Bond>{Bond{1, 2, 2}, Bond{1, 3, 1}}));

    EXPECT_EQ(labels(structureFromSmiles("ClCBr")), (QStringList{"Cl", "C", "Br"}));
    EXPECT_EQ(labels(structureFromSmiles("C#N")), (QStringList{"C", "N"}));
    EXPECT_EQ(structureFromSmiles("C#N").bonds()[0].order, 3);
    // Stereo marks, mass numbers and slashes change nothing.
    EXPECT_EQ(labels(structureFromSmiles("[13CH3]C")), (QStringList{"C", "C"}));
    // The hydrogen written inside the brackets is not an atom of its own, which leaves four
    // labels.
    EXPECT_EQ(labels(structureFromSmiles("[C@@H](O)(F)Cl")), (QStringList{"C", "O", "F", "Cl"}));
    EXPECT_EQ(structureFromSmiles("F/C=C/F").bonds(),
              (QList<Bond>{Bond{1, 2, 1}, Bond{2, 3, 2}, Bond{3, 4, 1}}));
}

TEST(SmilesReader, RingBondsTakeTheirOrderFromEitherEnd) {
    // The order may stand at the opening digit, as in C=1CCCCC1, or at the closing one, as in
    // C1CCCCC=1. Where the two disagree, as in C=1CCCCC#1, the closing end wins and gives 3. In
    // the final row %+5 and %05 name the same ring.
    const struct {
        const char* text;
        int atoms;
        int ringOrder;  // order of the closing bond, the last one listed
    } cases[] = {
        {"C%12CCC%12", 4, 1}, {"C1CCCCC1", 6, 1},   {"C=1CCCCC1", 6, 2},
        {"C1CCCCC=1", 6, 2},  {"C=1CCCCC#1", 6, 3}, {"C%05CC5", 3, 1},  // %05 is ring 5
        {"C%+5CC%05", 3, 1},
    };
    for (const auto& c : cases) {
        const Structure s = structureFromSmiles(c.text);
        ASSERT_EQ(s.atoms().size(), c.atoms) << c.text;
        // One ring has as many bonds as atoms: n - 1 along the chain and one that closes it.
        ASSERT_EQ(s.bonds().size(), c.atoms) << c.text;
        EXPECT_EQ(s.bonds().last().startAtom, 1) << c.text;
        EXPECT_EQ(s.bonds().last().endAtom, c.atoms) << c.text;
        EXPECT_EQ(s.bonds().last().order, c.ringOrder) << c.text;
    }
    // A closed number can be opened again.
    const Structure twoRings = structureFromSmiles("C1CC1C1CC1");
    // Two three-membered rings give 3 + 3 bonds, and one more joins them.
    EXPECT_EQ(twoRings.bonds().size(), 7);
}

TEST(SmilesReader, ResultIsAPlainDrawingInTheAskedStyle) {
    const Structure s = structureFromSmiles("[O-][N+](=O)c1ccccc1", DrawStyle::condensed);
    EXPECT_EQ(s.style(), DrawStyle::condensed);
    EXPECT_FALSE(s.aromaticCircle());
    EXPECT_FALSE(s.hideRingAtoms());
    EXPECT_TRUE(s.collapsed().empty());
    // Nine atoms are written, but the nitrogen and its two oxygens merge into a single NO₂ atom: 9
    // - 2 = 7.
    ASSERT_EQ(s.atoms().size(), 7);
    for (int i = 0; i < s.atoms().size(); ++i) {
        EXPECT_EQ(s.atoms()[i].id, i + 1);  // no gaps where the oxygens were
        EXPECT_FALSE(s.atoms()[i].show);
    }
    EXPECT_EQ(labels(s), (QStringList{"NO₂", "C", "C", "C", "C", "C", "C"}));
    // The ring was written with aromatic letters, yet each bond must arrive with an ordinary order
    // and no special kind.
    for (const Bond& b : s.bonds()) {
        EXPECT_EQ(b.kind, 0);
        EXPECT_GE(b.order, 1);
        EXPECT_LE(b.order, 3);
    }
}

TEST(SmilesReader, RepeatedBondKeepsOnePairWithTheLaterOrder) {
    // The ring bond joins the same two atoms as the chain bond; the drawing
    // keeps one bond with the order of the later one.
    const Structure s = structureFromSmiles("C=1C1");
    // The chain bond 1-2 is single. The ring bond takes its double order from the opening =1 and
    // is made later, so 2 remains.
    EXPECT_EQ(s.bonds(), (QList<Bond>{Bond{1, 2, 2}}));
    // The read graph itself holds the pair once, whichever bond came first.
    const smiles::ParsedSmiles parsed = smiles::parse("CO12C#12C");
    // The pair 1-2 is joined three times: by the chain with order 1, by ring 1 with order 3 and by
    // ring 2 with order 1. The last one decides the order, and the pair keeps its place between
    // bonds 0-1 and 2-3.
    ASSERT_EQ(parsed.bonds.size(), 3u);
    EXPECT_EQ(parsed.bonds[1].a, 1);
    EXPECT_EQ(parsed.bonds[1].b, 2);
    EXPECT_EQ(parsed.bonds[1].order, 1);
}

TEST(NormalizeFormula, DropsSpacesAndPlainsSubscripts) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C₆H₁₂O₆", "C6H12O6"},
        {"C 2 H 6 O", "C2H6O"},
        {" C₂H₅\tOH\n", "C2H5OH"},
        {"CH3OH", "CH3OH"},
        {"CH₄O", "CH4O"},
        {"𝐂₂", "𝐂2"},  // outside the basic plane
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeFormula(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Both are methanol, but elements are neither summed nor reordered, so equal composition in
    // different spellings stays different.
    EXPECT_NE(normalizeFormula("CH3OH"), normalizeFormula("CH₄O"));
}
