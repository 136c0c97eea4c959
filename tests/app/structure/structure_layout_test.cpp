#include <gtest/gtest.h>

#include <QPointF>
#include <cmath>
#include <numbers>

#include "app/structure/structure_layout.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

std::string labelOf(const DAtom& a) {
    return a.label ? a.label->toStdString() : "<none>";
}

// A regular six-ring of bond length 1 round (cx, cy), first atom on top, ids
// from `firstId`; alternating double bonds when `kekule`.
void addHexagon(QList<Atom>& atoms, QList<Bond>& bonds, qint64 firstId, double cx, double cy,
                bool kekule) {
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 - kPi / 2;
        atoms << Atom{firstId + i, "C", cx + std::cos(a), cy + std::sin(a)};
    }
    for (int i = 0; i < 6; ++i)
        bonds << Bond{firstId + i, firstId + (i + 1) % 6, kekule && i % 2 == 0 ? 2 : 1};
}

Structure benzene(DrawStyle style, bool circle) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    addHexagon(atoms, bonds, 1, 0, 0, true);
    return Structure(atoms, bonds, style, circle);
}

// A zigzag chain of carbons along +x, ids 1..n.
Structure chain(int n, DrawStyle style = DrawStyle::skeletal) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < n; ++i) atoms << Atom{i + 1, "C", i * 0.866, i % 2 ? -0.5 : 0.0};
    for (int i = 1; i < n; ++i) bonds << Bond{i, i + 1, 1};
    return Structure(atoms, bonds, style);
}

}  // namespace

TEST(StructureLayout, EmptyStructureGivesEmptyLayout) {
    const StructureLayout l = layoutStructure(Structure());
    EXPECT_TRUE(l.atoms.isEmpty());
    EXPECT_TRUE(l.bonds.isEmpty());
    EXPECT_TRUE(l.circles.isEmpty());
    EXPECT_EQ(l.minX, 0);
    EXPECT_EQ(l.minY, 0);
    EXPECT_EQ(l.maxX, 0);
    EXPECT_EQ(l.maxY, 0);
}

TEST(StructureLayout, LoneCarbonIsNeverHidden) {
    for (DrawStyle style : {DrawStyle::skeletal, DrawStyle::condensed}) {
        const StructureLayout l = layoutStructure(Structure({Atom{1, "C", 2, 3}}, {}, style));
        ASSERT_EQ(l.atoms.size(), 1);
        EXPECT_EQ(labelOf(l.atoms[0]), "CH₄");
        EXPECT_FALSE(l.atoms[0].anchorLast);
    }
    // The full style draws the four hydrogens as atoms: up, right, down, left.
    const StructureLayout l = layoutStructure(Structure({Atom{1, "C", 2, 3}}, {}, DrawStyle::full));
    ASSERT_EQ(l.atoms.size(), 5);
    EXPECT_EQ(labelOf(l.atoms[0]), "C");
    const double expected[4][2] = {{2, 3 - 0.82}, {2.82, 3}, {2, 3.82}, {2 - 0.82, 3}};
    for (int i = 0; i < 4; ++i) {
        const DAtom& h = l.atoms[i + 1];
        EXPECT_EQ(labelOf(h), "H");
        EXPECT_FALSE(h.id.has_value());
        EXPECT_NEAR(h.x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(h.y, expected[i][1], 1e-9) << i;
    }
    ASSERT_EQ(l.bonds.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.bonds[i].from, 0);
        EXPECT_EQ(l.bonds[i].to, i + 1);
        EXPECT_FALSE(l.bonds[i].bondIndex.has_value());
    }
    EXPECT_NEAR(l.minY, 3 - 0.82, 1e-9);
    EXPECT_NEAR(l.maxX, 2.82, 1e-9);
}

TEST(StructureLayout, SkeletalEthaneWritesBothCarbonsFacingEachOther) {
    const StructureLayout l =
        layoutStructure(Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}}, {Bond{1, 2, 1}}));
    ASSERT_EQ(l.atoms.size(), 2);
    EXPECT_EQ(labelOf(l.atoms[0]), "H₃C");
    EXPECT_TRUE(l.atoms[0].anchorLast);
    EXPECT_EQ(labelOf(l.atoms[1]), "CH₃");
    EXPECT_FALSE(l.atoms[1].anchorLast);
}

TEST(StructureLayout, HiddenCarbons) {
    // Propane: every carbon is a bare vertex.
    for (const DAtom& a : layoutStructure(chain(3)).atoms) EXPECT_FALSE(a.label) << labelOf(a);

    // A shown carbon keeps its label.
    QList<Atom> atoms = chain(3).atoms();
    atoms[1].show = true;
    const Structure shown = chain(3).copyWith({.atoms = atoms});
    EXPECT_EQ(labelOf(layoutStructure(shown).atoms[1]), "CH₂");

    // The condensed style writes every carbon.
    const StructureLayout condensed = layoutStructure(chain(3, DrawStyle::condensed));
    EXPECT_EQ(labelOf(condensed.atoms[0]), "H₃C");
    EXPECT_EQ(labelOf(condensed.atoms[1]), "CH₂");
    EXPECT_EQ(labelOf(condensed.atoms[2]), "CH₃");

    // Ring carbons hidden for display win over the show flag, in any style.
    QList<Atom> ring{Atom{1, "C", 0, 0, true}, Atom{2, "C", 1, 0}, Atom{3, "C", 0.5, 0.866},
                     Atom{4, "O", 1.5, -0.866}};
    const Structure cyclo(ring, {Bond{1, 2, 1}, Bond{2, 3, 1}, Bond{3, 1, 1}, Bond{2, 4, 1}},
                          DrawStyle::condensed, false, {}, true);
    const StructureLayout hidden = layoutStructure(cyclo);
    EXPECT_FALSE(hidden.atoms[0].label);
    EXPECT_FALSE(hidden.atoms[1].label);
    EXPECT_FALSE(hidden.atoms[2].label);
    EXPECT_EQ(labelOf(hidden.atoms[3]), "OH");
}

TEST(StructureLayout, LabelsAtChainEndsFaceTheChain) {
    struct Case {
        const char* name;
        QString el;
        double ox;  // x of the labelled end; the carbons lie at 1 and 2
        const char* label;
        bool anchorLast;
    };
    const Case cases[] = {
        {"oxygen at right end", "O", 3, "OH", false},
        {"oxygen at left end", "O", 0, "HO", true},
        {"hydroxyl group at right", "OH", 3, "OH", false},
        {"hydroxyl group at left", "OH", 0, "HO", true},
        {"amino group at left", "NH₂", 0, "H₂N", true},
        {"carboxyl at left", "COOH", 0, "HOOC", true},
        {"nitrogen at left", "N", 0, "H₂N", true},
        {"chlorine at left", "Cl", 0, "Cl", false},
        {"formula label at left", "CH₂Cl", 0, "ClH₂C", true},
        {"formula label at right", "CH₂Cl", 3, "CH₂Cl", false},
        {"unknown element at left", "Fe", 0, "Fe", false},
    };
    for (const Case& c : cases) {
        const Structure s(
            {Atom{1, "C", 1, 0}, Atom{2, "C", 2, 0.3}, Atom{3, c.el, c.ox, c.ox < 1 ? 0.3 : 0}},
            {Bond{1, 2, 1}, Bond{c.ox < 1 ? 1 : 2, 3, 1}});
        const DAtom end = layoutStructure(s).atoms[2];
        EXPECT_EQ(labelOf(end), c.label) << c.name;
        EXPECT_EQ(end.anchorLast, c.anchorLast) << c.name;
    }
}

TEST(StructureLayout, CollapsedGroupTurnsItsLabelAround) {
    const Collapsed ethyl{"C₂H₅",          "H₅C₂", {Atom{3, "C", 0, 0}, Atom{4, "C", 0.866, 0.5}},
                          {Bond{3, 4, 1}}, {4, 3}, 0.0};
    auto make = [&](double groupX, const QString& el) {
        return Structure({Atom{1, "O", 1, 0}, Atom{3, el, groupX, 0}}, {Bond{1, 3, 1}},
                         DrawStyle::skeletal, false, {{3, ethyl}});
    };
    const DAtom left = layoutStructure(make(0, "C₂H₅")).atoms[1];
    EXPECT_EQ(labelOf(left), "H₅C₂");
    EXPECT_TRUE(left.anchorLast);
    const DAtom right = layoutStructure(make(2, "C₂H₅")).atoms[1];
    EXPECT_EQ(labelOf(right), "C₂H₅");
    EXPECT_FALSE(right.anchorLast);
    // A relabelled anchor no longer stands for the group.
    EXPECT_EQ(labelOf(layoutStructure(make(0, "Br")).atoms[1]), "Br");
}

TEST(StructureLayout, DoubleBondSide) {
    // A terminal C=O is drawn symmetrically.
    const Structure ketone({Atom{1, "C", 0, 0}, Atom{2, "C", 0.866, 0.5}, Atom{3, "C", 1.732, 0},
                            Atom{4, "O", 0.866, 1.5}},
                           {Bond{1, 2, 1}, Bond{2, 3, 1}, Bond{2, 4, 2}});
    const StructureLayout k = layoutStructure(ketone);
    ASSERT_EQ(k.bonds.size(), 3);
    EXPECT_EQ(k.bonds[2].side, 0);
    EXPECT_FALSE(k.bonds[2].inRing);

    // cis-2-butene: both substituents below the C=C (y grows downward), and the
    // bond's normal (-dy, dx) of 2 -> 3 points down, so the second line goes +1.
    auto butene = [](double subY, qint64 a, qint64 b) {
        return Structure({Atom{1, "C", 0, subY}, Atom{2, "C", 0.5, 0}, Atom{3, "C", 1.5, 0},
                          Atom{4, "C", 2, subY}},
                         {Bond{1, 2, 1}, Bond{a, b, 2}, Bond{3, 4, 1}});
    };
    EXPECT_EQ(layoutStructure(butene(0.866, 2, 3)).bonds[1].side, 1);
    EXPECT_EQ(layoutStructure(butene(-0.866, 2, 3)).bonds[1].side, -1);
    EXPECT_EQ(layoutStructure(butene(0.866, 3, 2)).bonds[1].side, -1);

    // In a ring the second line goes toward the ring centre.
    const StructureLayout ring = layoutStructure(benzene(DrawStyle::skeletal, false));
    for (const DBond& b : ring.bonds) {
        if (b.order != 2) {
            EXPECT_EQ(b.side, 0);
            continue;
        }
        EXPECT_TRUE(b.inRing);
        const DAtom& p = ring.atoms[b.from];
        const DAtom& q = ring.atoms[b.to];
        const double nx = -(q.y - p.y), ny = q.x - p.x;
        const double towardCentre = nx * (0 - (p.x + q.x) / 2) + ny * (0 - (p.y + q.y) / 2);
        EXPECT_GT(towardCentre * b.side, 0);
    }
}

TEST(StructureLayout, FusedRingDoubleBondTakesTheSmallerRing) {
    // A six-ring fused to a five-ring; the shared double bond belongs to both,
    // and the smaller ring decides the side.
    QList<Atom> atoms;
    QList<Bond> bonds;
    addHexagon(atoms, bonds, 1, 0, 0, false);
    // Atoms 2 (upper right) and 3 (lower right) are shared with the five-ring.
    const Atom a2 = atoms[1], a3 = atoms[2];
    atoms << Atom{7, "C", a2.x + 0.95, a2.y - 0.1} << Atom{8, "C", a3.x + 0.95, a3.y + 0.1}
          << Atom{9, "C", a2.x + 1.5, 0};
    bonds[1] = Bond{2, 3, 2};
    bonds << Bond{2, 7, 1} << Bond{7, 9, 1} << Bond{9, 8, 1} << Bond{8, 3, 1};
    const StructureLayout l = layoutStructure(Structure(atoms, bonds));
    const DBond& shared = l.bonds[1];
    ASSERT_EQ(shared.order, 2);
    EXPECT_TRUE(shared.inRing);
    // The normal of 2 -> 3 (straight down) is (-1, 0): pointing into the
    // six-ring; the five-ring lies the other way.
    EXPECT_EQ(shared.side, -1);
}

TEST(StructureLayout, AromaticCircleHidesRingCarbonsInEveryStyle) {
    for (DrawStyle style : {DrawStyle::skeletal, DrawStyle::condensed, DrawStyle::full}) {
        const StructureLayout l = layoutStructure(benzene(style, true));
        ASSERT_EQ(l.circles.size(), 1);
        EXPECT_NEAR(l.circles[0].x, 0, 1e-9);
        EXPECT_NEAR(l.circles[0].y, 0, 1e-9);
        EXPECT_DOUBLE_EQ(l.circles[0].r, 0.56);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(l.atoms[i].label) << int(style) << " " << i;
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(l.bonds[i].inCircle);
        if (style == DrawStyle::full) {
            // The ring's hydrogens are still drawn, pointing outward.
            ASSERT_EQ(l.atoms.size(), 12);
            for (int i = 6; i < 12; ++i)
                EXPECT_NEAR(std::hypot(l.atoms[i].x, l.atoms[i].y), 1.82, 1e-6);
        }
    }
    // A shown carbon keeps its label inside the circle ring.
    QList<Atom> atoms = benzene(DrawStyle::condensed, true).atoms();
    atoms[0].show = true;
    const StructureLayout shown =
        layoutStructure(benzene(DrawStyle::condensed, true).copyWith({.atoms = atoms}));
    EXPECT_EQ(labelOf(shown.atoms[0]), "CH");
    // Without the flag no circle is drawn and no bond is a circle edge.
    const StructureLayout plain = layoutStructure(benzene(DrawStyle::skeletal, false));
    EXPECT_TRUE(plain.circles.isEmpty());
    for (const DBond& b : plain.bonds) EXPECT_FALSE(b.inCircle);
}

TEST(StructureLayout, NaphthaleneGetsTwoCircles) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    addHexagon(atoms, bonds, 1, 0, 0, false);
    // Second ring to the right, sharing atoms 2 and 3.
    const double dx = std::sqrt(3.0);
    atoms << Atom{7, "C", dx + 0, -1} << Atom{8, "C", dx + 0.866, -0.5}
          << Atom{9, "C", dx + 0.866, 0.5} << Atom{10, "C", dx + 0, 1};
    bonds << Bond{2, 7, 1} << Bond{7, 8, 1} << Bond{8, 9, 1} << Bond{9, 10, 1} << Bond{10, 3, 1};
    // Kekulé form: 1=2, 3=4, 5=6, 7=8, 9=10.
    for (Bond& b : bonds)
        if ((b.startAtom == 1 && b.endAtom == 2) || (b.startAtom == 3 && b.endAtom == 4) ||
            (b.startAtom == 5 && b.endAtom == 6) || (b.startAtom == 7 && b.endAtom == 8) ||
            (b.startAtom == 9 && b.endAtom == 10))
            b = b.withOrder(2);
    const StructureLayout l = layoutStructure(Structure(atoms, bonds, DrawStyle::condensed, true));
    EXPECT_EQ(l.circles.size(), 2);
    for (const DBond& b : l.bonds) EXPECT_TRUE(b.inCircle);
}

TEST(StructureLayout, BondKindsAndMissingAtoms) {
    const Structure s({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "C", 2, 0}},
                      {Bond{1, 2, 1, 2}, Bond{2, 3, 2, 1}, Bond{3, 99, 1}, Bond{2, 1, 1, 1}});
    const StructureLayout l = layoutStructure(s);
    ASSERT_EQ(l.bonds.size(), 3);  // the bond to the missing atom is left out
    EXPECT_EQ(l.bonds[0].kind, 2);
    EXPECT_EQ(l.bonds[1].kind, 0);  // only single bonds keep their kind
    EXPECT_EQ(l.bonds[2].kind, 1);
    EXPECT_EQ(l.bonds[2].bondIndex, 3);
    EXPECT_EQ(l.bonds[2].from, 1);
    EXPECT_EQ(l.bonds[2].to, 0);
}

TEST(StructureLayout, FullStyleExpandsGroups) {
    // Ethyl carbon at the origin, group atom one bond to the right.
    auto withGroup = [](const QString& el) {
        return Structure({Atom{1, "C", -1, 0}, Atom{2, "C", 0, 0}, Atom{3, el, 1, 0}},
                         {Bond{1, 2, 1}, Bond{2, 3, 1}}, DrawStyle::full);
    };

    // OH: an oxygen with one hydrogen 0.76 away in the free gap (straight on).
    {
        const StructureLayout l = layoutStructure(withGroup("OH"));
        EXPECT_EQ(labelOf(l.atoms[2]), "O");
        int hOnOxygen = 0;
        for (const DBond& b : l.bonds) {
            if (b.from != 2 || b.bondIndex) continue;
            ++hOnOxygen;
            const DAtom& h = l.atoms[b.to];
            EXPECT_NEAR(std::hypot(h.x - 1, h.y), 0.76, 1e-9);
            EXPECT_NEAR(h.x, 1.76, 1e-9);
        }
        EXPECT_EQ(hOnOxygen, 1);
    }
    // CN: a carbon and a nitrogen one unit further along the bond, triple bonded.
    {
        const StructureLayout l = layoutStructure(withGroup("CN"));
        ASSERT_GE(l.atoms.size(), 4);
        EXPECT_EQ(labelOf(l.atoms[2]), "C");
        EXPECT_EQ(labelOf(l.atoms[3]), "N");
        EXPECT_NEAR(l.atoms[3].x, 2, 1e-9);
        EXPECT_NEAR(l.atoms[3].y, 0, 1e-9);
        EXPECT_EQ(l.atoms[3].id, 4);
        ASSERT_GE(l.bonds.size(), 3);
        EXPECT_EQ(l.bonds[2].order, 3);
        EXPECT_EQ(l.bonds[2].from, 2);
        EXPECT_EQ(l.bonds[2].to, 3);
        // Neither end of the nitrile carries hydrogens.
        for (const DBond& b : l.bonds) {
            if (!b.bondIndex) {
                EXPECT_TRUE(b.from == 0 || b.from == 1) << b.from;
            }
        }
    }
    // NO₂ stays a label.
    {
        const StructureLayout l = layoutStructure(withGroup("NO₂"));
        EXPECT_EQ(labelOf(l.atoms[2]), "NO₂");
        EXPECT_EQ(l.atoms.size(), 3 + 3 + 2);  // ethyl hydrogens only
    }
    // COOH: a carbon with a double- and a single-bonded oxygen; one hydrogen
    // on the hydroxyl oxygen.
    {
        const StructureLayout l = layoutStructure(withGroup("COOH"));
        EXPECT_EQ(labelOf(l.atoms[2]), "C");
        EXPECT_EQ(labelOf(l.atoms[3]), "O");
        EXPECT_EQ(labelOf(l.atoms[4]), "O");
        EXPECT_EQ(l.bonds[2].order, 2);
        EXPECT_EQ(l.bonds[3].order, 1);
        int hOnHydroxyl = 0;
        for (const DBond& b : l.bonds)
            if (!b.bondIndex && b.from == 4) ++hOnHydroxyl;
        EXPECT_EQ(hOnHydroxyl, 1);
    }
    // The structure itself is not changed by the expansion.
    const Structure original = withGroup("OH");
    layoutStructure(original);
    EXPECT_EQ(original.atoms()[2].el, "OH");
}

TEST(StructureLayout, NitrileWithoutNeighbourPointsRight) {
    const StructureLayout l =
        layoutStructure(Structure({Atom{5, "CN", 0, 0}}, {}, DrawStyle::full));
    ASSERT_GE(l.atoms.size(), 2);
    EXPECT_EQ(labelOf(l.atoms[1]), "N");
    EXPECT_NEAR(l.atoms[1].x, 1, 1e-9);
    EXPECT_NEAR(l.atoms[1].y, 0, 1e-9);
    EXPECT_EQ(l.atoms[1].id, 6);
}

TEST(StructureLayout, HydrogenDirections) {
    struct Case {
        const char* name;
        QList<QPointF> neighbours;
        int count;
        QList<double> expected;
    };
    const Case cases[] = {
        {"two opposite neighbours, two hydrogens", {{1, 0}, {-1, 0}}, 2, {kPi / 2, 3 * kPi / 2}},
        {"one neighbour right, three hydrogens spread in its gap",
         {{1, 0}},
         3,
         {2 * kPi / 4, 2 * kPi * 2 / 4, 2 * kPi * 3 / 4}},
        {"three neighbours 120 apart, one hydrogen in the first gap",
         {{1, 0},
          {std::cos(2 * kPi / 3), std::sin(2 * kPi / 3)},
          {std::cos(-2 * kPi / 3), std::sin(-2 * kPi / 3)}},
         1,
         {-2 * kPi / 3 + kPi / 3}},
    };
    for (const Case& c : cases) {
        QList<Atom> atoms{Atom{1, "C", 0, 0}};
        QList<Bond> bonds;
        for (int i = 0; i < c.neighbours.size(); ++i) {
            atoms << Atom{i + 2, "C", c.neighbours[i].x(), c.neighbours[i].y()};
            bonds << Bond{1, i + 2, 1};
        }
        const Structure s(atoms, bonds);
        const QList<double> got = layout_detail::hydrogenAngles(s, atoms[0], c.count);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (int i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name;
    }
}
