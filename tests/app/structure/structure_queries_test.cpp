/*
 * Checks the questions a Structure answers about its own graph and geometry, from neighbours and
 * rings to free directions and extent. Inputs are written out as Atom and Bond lists or made by
 * ringOf, naphthalene and StructureBuilder, and results are compared with values worked out by
 * hand. Ring and aromaticity tests build on each other: rings() yields lists of atom ids, and
 * isAromaticRing() takes one such list. Order matters, since lists are compared element by
 * element. Angles are in radians and y grows downward, so "up" is a negative y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/structure/structure.h"
#include "app/structure/structure_builder.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

// Atoms 1..n on a regular ring with bonds of the given orders (i to i+1).
Structure ringOf(const QList<int>& orders) {
    const int n = static_cast<int>(orders.size());
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < n; ++i)
        atoms.append(Atom{i + 1, "C", std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)});
    // The modulo closes the ring: for n = 3 the bonds are 1-2, 2-3 and 3-1.
    for (int i = 0; i < n; ++i) bonds.append(Bond{i + 1, (i + 1) % n + 1, orders[i]});
    return Structure(atoms, bonds);
}

Structure naphthalene() {
    StructureBuilder b;
    const auto first = b.ring(6, 0);
    // Hexagons of side 1 whose centres lie sqrt(3) apart share a side. The second ring therefore
    // reuses atoms 2 and 3 and adds just 7 to 10, the ids written literally below.
    b.ring(6, std::sqrt(3.0));
    // Kekulé form with the shared bond (2-3) double.
    b.bond(first[0], first[5], 2);
    // This bond belongs to both rings, so each has three doubles: 1-6, 2-3, 4-5 in the first and
    // 2-3, 7-8, 9-10 in the second.
    b.bond(first[1], first[2], 2);
    b.bond(first[3], first[4], 2);
    b.bond(7, 8, 2);
    b.bond(9, 10, 2);
    return b.build();
}

}  // namespace

TEST(StructureQueries, NeighboursAndBonds) {
    const Structure s({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "O", 0, 1}},
                      {Bond{1, 2, 1}, Bond{3, 1, 2}, Bond{1, 2, 3}});
    // Neighbours follow bond order and ignore bond direction; the repeated 1-2 bond lists atom 2
    // twice.
    EXPECT_EQ(s.neighbors(1), (QList<qint64>{2, 3, 2}));
    // Either end may be named first, and of two bonds joining the same pair the earlier one is
    // returned.
    EXPECT_EQ(s.bondBetween(2, 1), (Bond{1, 2, 1}));
    EXPECT_FALSE(s.bondBetween(2, 3));
    EXPECT_EQ(s.bondsOf(3), QList<Bond>{(Bond{3, 1, 2})});
    EXPECT_EQ(s.degree(1), 3);
    // Repeated bonds count in full: 1 + 2 + 3 = 6.
    EXPECT_EQ(s.orderSum(1), 6);
    EXPECT_EQ(s.orderSum(42), 0);
    EXPECT_TRUE(s.isLinear(1));
    EXPECT_FALSE(s.isLinear(3));
    // No atoms are needed here, because the answer comes from the bonds alone.
    EXPECT_TRUE(Structure({}, {Bond{1, 2, 2}, Bond{1, 3, 2}}).isLinear(1));  // allene centre
}

TEST(StructureQueries, Rings) {
    // The ring runs from the closing bond's start round to its end.
    EXPECT_EQ(ringOf({1, 1, 1}).rings(), QList<Ring>{(Ring{1, 3, 2})});
    EXPECT_TRUE(ringOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}).rings().isEmpty());
    // Eight atoms still make a ring while ten do not, so the search has a size limit. The ring is
    // reported once although eight bonds could each close it.
    EXPECT_EQ(ringOf({1, 1, 1, 1, 1, 1, 1, 1}).rings().size(), 1);
    EXPECT_TRUE(Structure({}, {Bond{1, 2}, Bond{2, 3}, Bond{3, 4}}).rings().isEmpty());
    // A self-bond and a doubled bond make no ring of their own.
    EXPECT_TRUE(Structure({}, {Bond{1, 1}, Bond{1, 2}, Bond{2, 1}}).rings().isEmpty());

    // Only the two hexagons are expected, not the ten-atom outline. Each list starts and ends at
    // the two ends of a bond: 1 and 2, then 7 and 8.
    const auto rings = naphthalene().rings();
    ASSERT_EQ(rings.size(), 2);
    EXPECT_EQ(rings[0], (Ring{1, 6, 5, 4, 3, 2}));
    EXPECT_EQ(rings[1], (Ring{7, 2, 3, 10, 9, 8}));

    // Negative ids, -1 among them, walk back correctly.
    const Structure odd({}, {Bond{-1, 0}, Bond{0, 5}, Bond{5, -1}});
    // Both -1 and 0 are real ids here, so neither can serve as a "no predecessor" mark in the
    // search.
    ASSERT_EQ(odd.rings().size(), 1);
    EXPECT_EQ(odd.rings()[0], (Ring{-1, 5, 0}));
}

TEST(StructureQueries, AromaticRings) {
    // Aromatic means that each ring atom has exactly one double bond within the ring. In {2, 2, 1,
    // 2, 1, 1} there are three doubles, yet atom 2 has two of them and atom 6 none, so it fails; a
    // triple bond does not stand in for a double.
    const struct {
        QList<int> orders;
        bool aromatic;
    } cases[] = {
        {{2, 1, 2, 1, 2, 1}, true}, {{1, 1, 1, 1, 1, 1}, false}, {{3, 1, 2, 1, 2, 1}, false},
        {{2, 1, 2, 1, 1}, false},   {{2, 2, 1, 2, 1, 1}, false},
    };
    for (const auto& c : cases) {
        const Structure s = ringOf(c.orders);
        const auto rings = s.rings();
        ASSERT_EQ(rings.size(), 1);
        EXPECT_EQ(s.isAromaticRing(rings[0]), c.aromatic) << c.orders.size();
    }

    // Both rings of naphthalene count, though one of them has only two of its
    // own bonds double.
    const Structure n = naphthalene();
    for (const auto& r : n.rings()) EXPECT_TRUE(n.isAromaticRing(r));

    // A quinone: the exocyclic C=O leaves every ring.
    StructureBuilder q;
    const auto ids = q.ring(6, 0);
    q.bond(ids[1], ids[2], 2);
    q.bond(ids[4], ids[5], 2);
    q.subst(ids[0], "O", -kPi / 2, 2);
    q.subst(ids[3], "O", kPi / 2, 2);
    const Structure quinone = q.build();
    // Each ring carbon has one double bond, but for ids[0] and ids[3] it points out to the oxygen,
    // leaving only two doubles inside the ring.
    EXPECT_FALSE(quinone.isAromaticRing(quinone.rings()[0]));
}

TEST(StructureQueries, FreeAngle) {
    // A single neighbour at angle 0 leaves 2π/3 and 4π/3 to choose from. An atom near the upper
    // spot repels the choice even when it is not bonded. With neighbours at 0 and π/2 the widest
    // gap is 3π/2, and its middle is π/2 + 3π/4 = 5π/4.
    const struct {
        const char* name;
        Structure s;
        double expected;
    } cases[] = {
        {"alone", Structure({Atom{1, "C", 0, 0}}, {}), 0},
        {"unknown neighbour", Structure({Atom{1, "C", 0, 0}}, {Bond{1, 9}}), 0},
        {"one to the right: up wins the tie",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}}, {Bond{1, 2}}), 4 * kPi / 3},
        {"one to the right, the upper side taken",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "C", -0.5, -0.866}},
                   {Bond{1, 2}}),
         2 * kPi / 3},
        {"triple bond goes straight on",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}}, {Bond{2, 1, 3}}), kPi},
        {"widest sector",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "C", 0, 1}},
                   {Bond{1, 2}, Bond{1, 3}}),
         5 * kPi / 4},
        {"equal sectors: first in ascending order",
         Structure({Atom{1, "C", 0, 0}, Atom{2, "C", 1, 0}, Atom{3, "C", -1, 0}},
                   {Bond{1, 2}, Bond{1, 3}}),
         kPi / 2},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.s.freeAngle(1), c.expected, 1e-9) << c.name;
    EXPECT_EQ(Structure().freeAngle(1), 0);
}

TEST(StructureQueries, BoundsAndTranslation) {
    // With no atoms the box collapses to zeros rather than keeping the start values of a min/max
    // search.
    const StructureBounds empty = Structure().bounds();
    EXPECT_EQ(empty.minX, 0);
    EXPECT_EQ(empty.maxY, 0);
    EXPECT_TRUE(Structure().isEmpty());

    const Structure s({Atom{1, "C", -1, 2}, Atom{2, "O", 3, -4, true}}, {Bond{1, 2, 2}},
                      DrawStyle::condensed);
    const auto b = s.bounds();
    EXPECT_EQ(b.minX, -1);
    EXPECT_EQ(b.minY, -4);
    EXPECT_EQ(b.maxX, 3);
    EXPECT_EQ(b.maxY, 2);

    EXPECT_EQ(s.translated(0, 0).key(), s.key());
    const Structure moved = s.translated(1, 0.5);
    // The shift must carry the label and show flag along; 4 and -3.5 are exact in binary, so plain
    // equality works.
    EXPECT_EQ(moved.atoms()[1], (Atom{2, "O", 4, -3.5, true}));
    EXPECT_EQ(moved.bonds(), s.bonds());
    EXPECT_EQ(moved.style(), DrawStyle::condensed);
}

TEST(StructureQueries, RingTemplates) {
    // Odd rings start straight up at -π/2. The even ones start half a step earlier, giving a flat
    // top: for n = 4 that is -π/2 - π/4 = -3π/4.
    const struct {
        int n;
        double firstAngle;
    } cases[] = {{3, -kPi / 2}, {4, -3 * kPi / 4}, {5, -kPi / 2}, {8, -5 * kPi / 8}};
    for (const auto& c : cases) {
        const Structure s = ringTemplate(c.n);
        ASSERT_EQ(s.atoms().size(), c.n);
        EXPECT_EQ(s.bonds().size(), c.n);
        EXPECT_NEAR(std::atan2(s.atoms()[0].y, s.atoms()[0].x), c.firstAngle, 1e-9) << c.n;
        // Every side is one bond long.
        const Atom& a = s.atoms()[0];
        const Atom& b = s.atoms()[1];
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 1.0, 1e-9);
    }
    const Structure benzene = ringTemplate(6, true);
    EXPECT_TRUE(benzene.isAromaticRing(benzene.rings()[0]));
    EXPECT_EQ(benzene.style(), DrawStyle::skeletal);
}
