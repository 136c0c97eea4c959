/*
 * Checks the built-in compound library against a table of category names, entry names and
 * molecular formulas, then looks closer at the drawings that are hardest to get right. The first
 * test walks table and library side by side, so adding, renaming or moving an entry means changing
 * both. The later tests fetch single drawings by their exact name through one helper and check
 * bond styles, labels, double-bond places and coordinates. Several of them name atoms by id or
 * position and so depend on the order in which the templates create atoms. Coordinates are in
 * drawing units with y growing downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "app/structure/compound_library.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;

namespace {

// Every entry with the molecular formula of the named compound.
const std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>>
    kExpected = {
        {"Glyukoza shakllari (Xeuors, Fisher)",
         {{"D-glyukoza (okso-shakl, Fisher)", "C6H12O6"},
          {"α-D-glyukopiranoza (Xeuors)", "C6H12O6"},
          {"β-D-glyukopiranoza (Xeuors)", "C6H12O6"},
          {"α-D-glyukofuranoza (Xeuors)", "C6H12O6"},
          {"β-D-glyukofuranoza (Xeuors)", "C6H12O6"}}},
        {"Alkanlar",
         {{"Metan", "CH4"},
          {"Etan", "C2H6"},
          {"Propan", "C3H8"},
          {"Butan", "C4H10"},
          {"Pentan", "C5H12"},
          {"Geksan", "C6H14"},
          {"Geptan", "C7H16"},
          {"Oktan", "C8H18"},
          {"Izobutan", "C4H10"},
          {"Izopentan (2-metilbutan)", "C5H12"},
          {"Neopentan (2,2-dimetilpropan)", "C5H12"}}},
        {"Alkenlar",
         {{"Eten (etilen)", "C2H4"},
          {"Propen", "C3H6"},
          {"1-Buten", "C4H8"},
          {"2-Buten", "C4H8"},
          {"Izobuten", "C4H8"},
          {"Butadiyen-1,3", "C4H6"},
          {"Allen (propadiyen)", "C3H4"},
          {"Izopren (2-metilbutadiyen-1,3)", "C5H8"},
          {"Penten-1", "C5H10"},
          {"Siklogeksen", "C6H10"},
          {"Vinilxlorid (xloreten)", "C2H3Cl"}}},
        {"Alkinlar",
         {{"Etin (atsetilen)", "C2H2"},
          {"Propin", "C3H4"},
          {"1-Butin", "C4H6"},
          {"2-Butin", "C4H6"}}},
        {"Siklanlar",
         {{"Siklopropan", "C3H6"},
          {"Siklobutan", "C4H8"},
          {"Siklopentan", "C5H10"},
          {"Siklogeksan", "C6H12"},
          {"Sikloheptan", "C7H14"},
          {"Siklooktan", "C8H16"}}},
        {"Benzol va gomologlari (arenlar)",
         {{"Benzol", "C6H6"},
          {"Toluol (metilbenzol)", "C7H8"},
          {"Etilbenzol", "C8H10"},
          {"Propilbenzol", "C9H12"},
          {"Butilbenzol", "C10H14"},
          {"o-Ksilol", "C8H10"},
          {"m-Ksilol", "C8H10"},
          {"p-Ksilol", "C8H10"},
          {"Mezitilen (1,3,5-trimetilbenzol)", "C9H12"},
          {"Kumol (izopropilbenzol)", "C9H12"},
          {"Stirol (vinilbenzol)", "C8H8"},
          {"Naftalin", "C10H8"}}},
        {"Benzol hosilalari",
         {{"Anilin", "C6H7N"},
          {"Nitrobenzol", "C6H5NO2"},
          {"Benzoy kislota", "C7H6O2"},
          {"Benzaldegid", "C7H6O"},
          {"Xlorbenzol", "C6H5Cl"},
          {"Brombenzol", "C6H5Br"},
          {"Trinitrotoluol (TNT)", "C7H5N3O6"}}},
        {"Spirtlar, aldegidlar, kislotalar",
         {{"Metanol", "CH4O"},
          {"Etanol", "C2H6O"},
          {"Propanol-1", "C3H8O"},
          {"Butanol-1", "C4H10O"},
          {"Formaldegid", "CH2O"},
          {"Asetaldegid", "C2H4O"},
          {"Aseton", "C3H6O"},
          {"Chumoli kislota", "CH2O2"},
          {"Sirka kislota", "C2H4O2"},
          {"Metilamin", "CH5N"},
          {"Xloretan", "C2H5Cl"},
          {"Propanol-2", "C3H8O"},
          {"Etilenglikol (etandiol-1,2)", "C2H6O2"},
          {"Glitserin (propantriol-1,2,3)", "C3H8O3"},
          {"Propanal", "C3H6O"},
          {"Propan kislota", "C3H6O2"},
          {"Butan kislota", "C4H8O2"}}},
        {"Fenollar",
         {{"Fenol", "C6H6O"},
          {"o-Krezol (2-metilfenol)", "C7H8O"},
          {"m-Krezol (3-metilfenol)", "C7H8O"},
          {"p-Krezol (4-metilfenol)", "C7H8O"},
          {"Pirokatexin (o-digidroksibenzol)", "C6H6O2"},
          {"Rezortsin (m-digidroksibenzol)", "C6H6O2"},
          {"Gidroxinon (p-digidroksibenzol)", "C6H6O2"},
          {"Pirogallol (1,2,3-trigidroksibenzol)", "C6H6O3"},
          {"Floroglyutsin (1,3,5-trigidroksibenzol)", "C6H6O3"},
          {"2,4,6-Tribromfenol", "C6H3Br3O"},
          {"Pikrin kislota (2,4,6-trinitrofenol)", "C6H3N3O7"},
          {"1-Naftol (α-naftol)", "C10H8O"},
          {"2-Naftol (β-naftol)", "C10H8O"}}},
        {"Efirlar va murakkab efirlar",
         {{"Dimetil efir", "C2H6O"},
          {"Dietil efir", "C4H10O"},
          {"Metilformiat", "C2H4O2"},
          {"Metilasetat", "C3H6O2"},
          {"Etilasetat", "C4H8O2"}}},
        {"Yog'lar va yog' kislotalari",
         {{"Triatsetin (glitserin triatsetat)", "C9H14O6"},
          {"Tripalmitin", "C51H98O6"},
          {"Tristearin", "C57H110O6"},
          {"Triolein", "C57H104O6"},
          {"Palmitin kislota (C₁₅H₃₁COOH)", "C16H32O2"},
          {"Stearin kislota (C₁₇H₃₅COOH)", "C18H36O2"},
          {"Olein kislota (C₁₇H₃₃COOH)", "C18H34O2"},
          {"Linol kislota (C₁₇H₃₁COOH)", "C18H32O2"},
          {"Linolen kislota (C₁₇H₂₉COOH)", "C18H30O2"}}},
        {"Aminlar va aminokislotalar",
         {{"Etilamin", "C2H7N"},
          {"Dimetilamin", "C2H7N"},
          {"Trimetilamin", "C3H9N"},
          {"Atsetonitril", "C2H3N"},
          {"Mochevina (karbamid)", "CH4N2O"},
          {"Glitsin (aminosirka kislota)", "C2H5NO2"},
          {"Alanin (2-aminopropan kislota)", "C3H7NO2"},
          {"Serin (2-amino-3-gidroksipropan kislota)", "C3H7NO3"}}},
        {"Uglevodlar va geterotsikllar",
         {{"Glyukoza (ochiq zanjirli)", "C6H12O6"},
          {"Fruktoza (ochiq zanjirli)", "C6H12O6"},
          {"Glyukoza (halqali, piranoza)", "C6H12O6"},
          {"Piridin", "C5H5N"}}},
};

// Searches all categories for the first entry whose whole name matches, including any part in
// brackets. An unknown name records a failure and gives an empty drawing, so the calling test
// carries on with that.
Structure build(const char* name) {
    for (const LibCategory& c : kLibrary()) {
        for (const LibItem& i : c.items) {
            if (i.name == QString::fromUtf8(name)) return i.build();
        }
    }
    ADD_FAILURE() << "no entry " << name;
    return {};
}

// Double bonds as pairs of atom ids, smaller id first.
std::set<std::pair<qint64, qint64>> doubles(const Structure& s) {
    // Sorting the two ends lets a test ask for a bond without knowing where it was started: a bond
    // from 10 to 9 is stored as {9, 10}. The size of the set is the number of double bonds; triple
    // bonds are left out.
    std::set<std::pair<qint64, qint64>> out;
    for (const Bond& b : s.bonds()) {
        if (b.order == 2)
            out.insert({std::min(b.startAtom, b.endAtom), std::max(b.startAtom, b.endAtom)});
    }
    return out;
}

}  // namespace

TEST(CompoundLibrary, EveryEntryInOrderWithItsFormula) {
    const QList<LibCategory>& lib = kLibrary();
    // The sizes are asserted, here and for each category, because the loops index the library by
    // positions of the table and would otherwise run past its end.
    ASSERT_EQ(lib.size(), static_cast<qsizetype>(kExpected.size()));
    int total = 0;
    for (size_t c = 0; c < kExpected.size(); ++c) {
        EXPECT_EQ(lib[c].name, QString::fromUtf8(kExpected[c].first));
        const auto& items = kExpected[c].second;
        ASSERT_EQ(lib[c].items.size(), static_cast<qsizetype>(items.size())) << kExpected[c].first;
        for (size_t i = 0; i < items.size(); ++i) {
            const LibItem& item = lib[c].items[i];
            EXPECT_EQ(item.name, QString::fromUtf8(items[i].first));
            const Structure s = item.build();
            // The table uses plain digits, so the formula of the drawing is normalized before the
            // comparison. Hydrogens that are not drawn as atoms still have to be counted in it.
            EXPECT_EQ(normalizeFormula(s.formula()), QString(items[i].second)) << items[i].first;
            // Plain template drawings: ids 1..n, skeletal, nothing folded.
            EXPECT_EQ(s.style(), DrawStyle::skeletal);
            EXPECT_FALSE(s.aromaticCircle());
            EXPECT_TRUE(s.collapsed().empty());
            // Id equals position plus one. Tests below rely on this when they work out ids from
            // the order of creation, as for the fat chains.
            for (int k = 0; k < s.atoms().size(); ++k) EXPECT_EQ(s.atoms()[k].id, k + 1);
            // A second build is an equal drawing.
            EXPECT_EQ(item.build().key(), s.key()) << items[i].first;
            ++total;
        }
    }
    // The sum over the categories: 5 + 11 + 11 + 4 + 6 + 12 + 7 + 17 + 13 + 5 + 9 + 8 + 4. Table
    // and library could lose the same entry together and still agree; this number would then fail.
    EXPECT_EQ(total, 112);
}

TEST(CompoundLibrary, OnlyTheProjectionsUseShownLabelsAndStyledBonds) {
    // These must equal the library names exactly. An entry missing from this list is expected to
    // have no styled bonds at all.
    const QStringList haworth = {"α-D-glyukopiranoza (Xeuors)", "β-D-glyukopiranoza (Xeuors)",
                                 "α-D-glyukofuranoza (Xeuors)", "β-D-glyukofuranoza (Xeuors)"};
    for (const LibCategory& c : kLibrary()) {
        for (const LibItem& i : c.items) {
            const Structure s = i.build();
            int bold = 0, wedge = 0, shown = 0;
            // Each comparison adds 0 or 1, so these are counts: kind 1 is a bold bond and kind 2 a
            // wedge.
            for (const Bond& b : s.bonds()) bold += b.kind == 1, wedge += b.kind == 2;
            for (const Atom& a : s.atoms()) shown += a.show;
            // Each Haworth ring has one bold bond and two wedges. The Fischer projection falls
            // into the other branch: it has no styled bonds and differs from the plain drawings by
            // its one shown label.
            if (haworth.contains(i.name)) {
                EXPECT_EQ(bold, 1) << i.name.toStdString();
                EXPECT_EQ(wedge, 2) << i.name.toStdString();
            } else {
                EXPECT_EQ(bold + wedge, 0) << i.name.toStdString();
            }
            EXPECT_EQ(shown, i.name == "D-glyukoza (okso-shakl, Fisher)" ? 1 : 0)
                << i.name.toStdString();
        }
    }
    // α and β differ only in the two labels on C1.
    const Structure a = build("α-D-glyukopiranoza (Xeuors)");
    const Structure b = build("β-D-glyukopiranoza (Xeuors)");
    ASSERT_EQ(a.atoms().size(), b.atoms().size());
    int differing = 0;
    // Atoms are compared position by position, so H and OH changing places on one carbon counts as
    // two differences. That needs both drawings to create their atoms in the same order.
    for (int k = 0; k < a.atoms().size(); ++k) differing += a.atoms()[k].el != b.atoms()[k].el;
    EXPECT_EQ(differing, 2);
    // With equal bonds, the two forms cannot differ in connections or bond styles either.
    EXPECT_EQ(a.bonds(), b.bonds());
}

TEST(CompoundLibrary, FischerArmsReadDownTheChain) {
    const Structure s = build("D-glyukoza (okso-shakl, Fisher)");
    EXPECT_TRUE(s.atoms()[0].show);
    // For C2..C5 the arms sit 0.8 to the left and right at the carbon's height.
    const char* expected[4][2] = {{"H", "OH"}, {"OH", "H"}, {"H", "OH"}, {"H", "OH"}};
    // k = 0 stands for C2, and each carbon lies 0.8 below the one before: the heights are 0.95,
    // 1.75, 2.55 and 3.35.
    for (int k = 0; k < 4; ++k) {
        const double y = 0.95 + 0.8 * k;
        // Both stay empty if no atom is found at the place, so a missing arm fails the comparisons
        // below.
        QString left, right;
        for (const Atom& a : s.atoms()) {
            // The coordinates are results of floating-point arithmetic, so they are matched within
            // a small tolerance and not with ==.
            if (std::abs(a.y - y) > 1e-9) continue;
            if (std::abs(a.x + 0.8) < 1e-9) left = a.el;
            if (std::abs(a.x - 0.8) < 1e-9) right = a.el;
        }
        EXPECT_EQ(left, QString(expected[k][0])) << k;
        EXPECT_EQ(right, QString(expected[k][1])) << k;
    }
}

TEST(CompoundLibrary, FatsHaveTheirChainsAndDoubleBonds) {
    const Structure tristearin = build("Tristearin");
    // C57H110O6 has 57 carbons and 6 oxygens, which makes 63 atoms, as the hydrogens are not
    // drawn. A connected drawing without rings has one bond fewer than atoms, hence 62.
    EXPECT_EQ(tristearin.atoms().size(), 63);
    EXPECT_EQ(tristearin.bonds().size(), 62);

    // Triolein is tristearin with one double bond in each chain, between the
    // 9th and 10th carbons counted from the carbonyl carbon.
    const Structure triolein = build("Triolein");
    ASSERT_EQ(triolein.atoms().size(), tristearin.atoms().size());
    // Only ids and elements are compared. Positions are left out because the chains of triolein
    // bend at their double bonds.
    for (int i = 0; i < triolein.atoms().size(); ++i) {
        EXPECT_EQ(triolein.atoms()[i].id, tristearin.atoms()[i].id);
        EXPECT_EQ(triolein.atoms()[i].el, tristearin.atoms()[i].el);
    }
    const auto extra = doubles(triolein);
    const auto base = doubles(tristearin);
    EXPECT_EQ(base.size(), 3u);  // the three carbonyls
    // The three carbonyls and one C=C in each of the three chains.
    EXPECT_EQ(extra.size(), 6u);
    // Acyl chain carbons are created after the 3 glycerol carbons and 3 ester
    // oxygens; each chain is 18 carbons and its carbonyl oxygen.
    for (int chain = 0; chain < 3; ++chain) {
        // The carbonyl carbons have ids 7, 26 and 45. Carbon 9 of a chain is then first + 8, so
        // the double bonds expected are {15, 16}, {34, 35} and {53, 54}.
        const qint64 first = 7 + chain * 19;  // the carbonyl carbon
        EXPECT_TRUE(extra.count({first + 8, first + 9})) << chain;
    }

    // Linolenic acid: double bonds 9-10, 12-13 and 15-16 from the carboxyl
    // carbon, which is the last chain carbon (id 18).
    const auto lin = doubles(build("Linolen kislota (C₁₇H₂₉COOH)"));
    // Ids run against the chemical numbering here: carbon n has id 19 - n. The bond 9-10 therefore
    // joins ids 10 and 9, stored as {9, 10}; 12-13 gives {6, 7} and 15-16 gives {3, 4}.
    for (int d : {9, 12, 15}) EXPECT_TRUE(lin.count({18 - d, 19 - d})) << d;
    EXPECT_EQ(lin.size(), 4u);  // with the carboxyl C=O
}

TEST(CompoundLibrary, RingGeometry) {
    const Structure naphthalene = build("Naftalin");
    EXPECT_EQ(naphthalene.atoms().size(), 10);
    // Two fused six-membered rings share one bond, so there are 6 + 6 - 1 bonds.
    EXPECT_EQ(naphthalene.bonds().size(), 11);
    for (const Atom& a : naphthalene.atoms()) {
        // Every carbon must take part in exactly one double bond. That is what makes the
        // alternating pattern valid across both rings, including the two shared carbons.
        int d = 0;
        for (const Bond& b : naphthalene.bondsOf(a.id)) d += b.order == 2;
        EXPECT_EQ(d, 1) << a.id;
    }

    const Structure alpha = build("1-Naftol (α-naftol)");
    // The hydroxyl group is the atom created last, after the ring carbons.
    const Atom oh = alpha.atoms().last();
    EXPECT_EQ(oh.el, QString("OH"));
    EXPECT_NEAR(oh.x, 0, 1e-9);
    // Two units up: the radius 1 of a hexagon with unit sides plus one bond of length 1.
    EXPECT_NEAR(oh.y, -2, 1e-9);
    const Structure beta = build("2-Naftol (β-naftol)");
    const Atom upperLeft = *beta.atom(6);  // A5 of the first ring
    // The ring atom is picked by id, so the two checks below make sure that id 6 really is the
    // upper left corner, with both coordinates negative.
    EXPECT_TRUE(beta.bondBetween(upperLeft.id, beta.atoms().last().id).has_value());
    EXPECT_LT(upperLeft.x, 0);
    EXPECT_LT(upperLeft.y, 0);

    const Structure benzene = build("Benzol");
    const Structure pyridine = build("Piridin");
    ASSERT_EQ(benzene.atoms().size(), pyridine.atoms().size());
    for (int k = 0; k < 6; ++k) {
        // Exact equality is meant here: pyridine has to be the benzene ring with only its first
        // atom changed to N, not a ring that is merely close to it.
        EXPECT_EQ(benzene.atoms()[k].x, pyridine.atoms()[k].x);
        EXPECT_EQ(benzene.atoms()[k].y, pyridine.atoms()[k].y);
        EXPECT_EQ(pyridine.atoms()[k].el, QString(k == 0 ? "N" : "C"));
    }

    const Structure square = build("Siklobutan");
    // A square with sides of length 1 round the origin, listed clockwise on screen from the upper
    // left corner.
    const double corners[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(square.atoms()[k].x, corners[k][0], 1e-9);
        EXPECT_NEAR(square.atoms()[k].y, corners[k][1], 1e-9);
    }
    const Structure pentagon = build("Siklopentan");
    EXPECT_NEAR(pentagon.atoms()[0].x, 0, 1e-9);
    // The first atom stands at the top. A regular pentagon with unit sides has the radius 1 / (2
    // sin 36°), about 0.85065; the tolerance is wider because the constant is rounded to five
    // places.
    EXPECT_NEAR(pentagon.atoms()[0].y, -0.85065, 1e-5);
}

TEST(CompoundLibrary, NaturalFatsAreCisAtEveryDoubleBond) {
    // The carbons on both sides of each C=C stand on one side of its line,
    // and the bent chains run into nothing.
    for (const char* name : {"Triolein", "Olein kislota (C₁₇H₃₃COOH)", "Linol kislota (C₁₇H₃₁COOH)",
                             "Linolen kislota (C₁₇H₂₉COOH)"}) {
        const Structure s = build(name);
        // Counts the C=C bonds that were checked, so that a drawing without any cannot pass
        // unnoticed.
        int cis = 0;
        for (const Bond& b : s.bonds()) {
            const Atom p = *s.atom(b.startAtom);
            const Atom q = *s.atom(b.endAtom);
            // Leaves out single bonds and the C=O of the acid or ester groups, where cis has no
            // meaning.
            if (b.order != 2 || p.el != "C" || q.el != "C") continue;
            // Gives the cross product of the line p to q with the neighbour of one end; its sign
            // tells the side. With p (0, 0), q (1, 0) and neighbours (-0.5, 0.9) and (1.5, 0.9),
            // both values are 0.9 and the product is positive: cis. With (1.5, -0.9) the second is
            // -0.9 and the product negative: trans.
            const auto sideOf = [&](qint64 at, qint64 other) {
                for (qint64 id : s.neighbors(at)) {
                    if (id == other) continue;
                    const Atom n = *s.atom(id);
                    return (q.x - p.x) * (n.y - p.y) - (q.y - p.y) * (n.x - p.x);
                }
                // An end without another neighbour gives 0, and the product then fails the strict
                // comparison below.
                return 0.0;
            };
            EXPECT_GT(sideOf(p.id, q.id) * sideOf(q.id, p.id), 0) << name << " " << p.id;
            ++cis;
        }
        EXPECT_GT(cis, 0) << name;
        for (const Atom& a : s.atoms())
            for (const Atom& c : s.atoms()) {
                // Takes each pair once and skips an atom paired with itself.
                if (a.id >= c.id) continue;
                bool bonded = false;
                for (const Bond& b : s.bonds()) bonded = bonded || b.joins(a.id, c.id);
                // Bonded atoms are meant to be close, so only the other pairs must keep more than
                // 0.8 units apart; a chain that bent back onto another would break this.
                if (!bonded) {
                    EXPECT_GT(std::hypot(a.x - c.x, a.y - c.y), 0.8) << name;
                }
            }
    }
}
