/*
 * Checks the builder that places atoms and bonds on a plane and hands them out as a Structure. Ids
 * count up from 1 in the order atoms are added, and the expected id lists depend on that. Rings,
 * chains and substituents use a bond length of 1, so coordinates follow from simple angles. Rings
 * may take over atoms that already lie at their corners, and a bond between a known pair replaces
 * the old one. The free helpers are tested for the way they change a builder or a finished
 * structure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "app/structure/structure_builder.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

TEST(StructureBuilder, BenzeneIdsAndAlternatingOrders) {
    StructureBuilder b;
    EXPECT_EQ(b.benzene(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    const QList<Bond> expected{Bond{1, 2, 2}, Bond{2, 3, 1}, Bond{3, 4, 2},
                               Bond{4, 5, 1}, Bond{5, 6, 2}, Bond{6, 1, 1}};
    EXPECT_EQ(b.bonds(), expected);
    // The first corner lies at -90 degrees and each next one 60 degrees on. Corner 1 is thus at
    // -30 degrees, which gives (0.866, -0.5).
    const double positions[6][2] = {{0, -1}, {0.8660254, -0.5}, {0.8660254, 0.5},
                                    {0, 1},  {-0.8660254, 0.5}, {-0.8660254, -0.5}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(b.atoms()[i].x, positions[i][0], 1e-7) << i;
        EXPECT_NEAR(b.atoms()[i].y, positions[i][1], 1e-7) << i;
        EXPECT_FALSE(b.atoms()[i].show);
    }
}

TEST(StructureBuilder, FusedRingReusesAtomsAndKeepsOrders) {
    StructureBuilder b;
    b.benzene();
    // The shared edge 2-3 is single in benzene; make it double first.
    b.bond(2, 3, 2);
    // The second centre lies √3 to the right, so the ring's left corners fall on atoms 2 and 3.
    // Corners are listed from the top through the right side, so the lower left atom 3 comes
    // before the upper left atom 2.
    EXPECT_EQ(b.ring(6, std::sqrt(3.0)), (QList<qint64>{7, 8, 9, 10, 3, 2}));
    EXPECT_EQ(b.atoms().size(), 10);
    // Two rings of six bonds share one: 6 + 6 - 1 = 11.
    EXPECT_EQ(b.bonds().size(), 11);
    // The ring must leave the order of an edge it finds already there, or the double bond would
    // fall back to single.
    EXPECT_EQ(b.build().bondBetween(3, 2)->order, 2);
    EXPECT_EQ(b.lastId(), 10);
}

TEST(StructureBuilder, ReuseWindowIsASquareOfHalfWidth008) {
    const struct {
        double dx, dy;
        bool reused;
    } cases[] = {{0.07, 0.07, true},  // a corner of the square, 0.099 away
                 {-0.07, -0.07, true},
                 {0, 0.08, false},
                 {0.0801, 0, false},
                 {0.07, 0.0801, false}};
    for (const auto& c : cases) {
        StructureBuilder b;
        const qint64 near = b.add("N", c.dx, -1 + c.dy);  // near the top position
        const auto ids = b.ring(6, 0);
        // ids[0] is the top corner, so reuse shows as the id of the atom added beforehand.
        EXPECT_EQ(ids[0] == near, c.reused) << c.dx << "," << c.dy;
        if (c.reused) {
            EXPECT_EQ(b.at(near).el.toStdString(), "N");  // label and place stay
            EXPECT_EQ(b.at(near).x, c.dx);
            EXPECT_EQ(b.atoms().size(), 6);
        }
    }
    // Of two atoms in the window the later one is taken.
    StructureBuilder b;
    b.add("C", 0.01, -1);
    const qint64 later = b.add("C", -0.01, -1);
    EXPECT_EQ(b.ring(6, 0)[0], later);
}

TEST(StructureBuilder, BondReplacesOrderInPlace) {
    StructureBuilder b;
    b.add("C", 0, 0);
    b.add("C", 1, 0);
    b.add("C", 2, 0);
    b.bond(1, 2, 2);
    b.bond(2, 3);
    b.bond(2, 1);
    // The pair is matched in either direction. The call with 2, 1 resets the order to the default
    // 1, yet the bond keeps its place and its direction 1 to 2.
    EXPECT_EQ(b.bonds(), (QList<Bond>{Bond{1, 2, 1}, Bond{2, 3, 1}}));
    // The kind survives an order change.
    styleBond(b, 1, 2, 2);
    b.bond(2, 1, 3);
    // styleBond puts the bond at the end of the list, which is why 2-3 now comes first. The later
    // call changes just the order there.
    EXPECT_EQ(b.bonds(), (QList<Bond>{Bond{2, 3, 1}, Bond{1, 2, 3, 2}}));
}

TEST(StructureBuilder, Chains) {
    StructureBuilder one;
    EXPECT_EQ(one.chain(1), QList<qint64>{1});
    EXPECT_TRUE(one.bonds().isEmpty());
    EXPECT_EQ(one.at(1).x, 0);

    StructureBuilder b;
    EXPECT_TRUE(b.chain(0).isEmpty());
    const auto ids = b.chain(4);
    const double xs[] = {0, 0.8660254, 1.7320508, 2.5980762};
    const double ys[] = {0, 0.5, 0, 0.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(b.at(ids[i]).x, xs[i], 1e-7);
        EXPECT_EQ(b.at(ids[i]).y, ys[i]);
    }
    EXPECT_EQ(b.bonds(), (QList<Bond>{Bond{1, 2}, Bond{2, 3}, Bond{3, 4}}));

    // A group along cont(n - 1) looks like one more chain member.
    const qint64 next = b.subst(ids[3], "O", cont(3));
    // cont(3) points at -30 degrees, so from (2.598, 0.5) the new atom lands at (3.464, 0), where
    // a fifth chain member would be.
    EXPECT_NEAR(b.at(next).x, 4 * 0.8660254, 1e-6);
    EXPECT_NEAR(b.at(next).y, 0, 1e-9);
    EXPECT_EQ(next, b.lastId());

    // Odd members sit at y = 0.5 and point to +90 degrees, even ones at y = 0 and point to -90, so
    // a group leaves the zigzag on its outer side.
    EXPECT_EQ(perp(3), kPi / 2);
    EXPECT_EQ(cont(3), -kPi / 6);
    EXPECT_EQ(perp(0), -kPi / 2);
    EXPECT_EQ(cont(0), kPi / 6);
}

TEST(StructureBuilder, SubstituentsAndHelpers) {
    StructureBuilder b;
    const auto ring = b.benzene();
    EXPECT_NEAR(b.outward(ring[1]), -kPi / 6, 1e-9);
    const qint64 o = b.subst(ring[0], "O", b.outward(ring[0]), 2);
    EXPECT_NEAR(b.at(o).y, -2, 1e-9);
    EXPECT_EQ(b.bonds().last(), (Bond{ring[0], o, 2}));

    setEl(b, ring[2], "N");
    EXPECT_EQ(b.at(ring[2]).el.toStdString(), "N");
    EXPECT_EQ(b.lastId(), o);  // relabelling uses up no id

    arm(b, ring[3], "OH", 0.3, 0.7);
    // arm takes offsets and not an angle: the atom at (0, 1) plus 0.7 gives 1.7.
    EXPECT_NEAR(b.at(b.lastId()).y, 1.7, 1e-9);
    EXPECT_EQ(b.bonds().last(), (Bond{ring[3], b.lastId(), 1}));

    EXPECT_THROW(b.at(99), std::logic_error);
    EXPECT_TRUE(b.ring(2, 0).isEmpty());
    // Six ring atoms, O and OH make 8. The refused two-membered ring used up no id.
    EXPECT_EQ(b.lastId(), 8);
}

TEST(StructureBuilder, BuildIsASnapshot) {
    StructureBuilder b;
    b.chain(2);
    const Structure first = b.build(DrawStyle::condensed);
    b.add("O", 5, 5);
    b.bond(1, 2, 3);
    // Changes made to the builder after build() do not reach the structure already handed out.
    EXPECT_EQ(first.atoms().size(), 2);
    EXPECT_EQ(first.bonds()[0].order, 1);
    EXPECT_EQ(first.style(), DrawStyle::condensed);
    EXPECT_FALSE(first.aromaticCircle());
    EXPECT_EQ(b.build().atoms().size(), 3);
}

TEST(StructureBuilder, WithDoubleOnABuiltStructure) {
    StructureBuilder b;
    b.ring(6, 0);
    styleBond(b, 2, 1, 1);
    const Structure plain = b.build();
    const Structure s = withDouble(plain, {{2, 1}, {4, 3}, {4, 3}});
    EXPECT_EQ(s.bonds().size(), 6);
    // Pairs match in either direction, and naming 4-3 twice still gives 2: the order is set, not
    // raised. The bond stands at index 1 because styleBond moved 1-2 to the end.
    EXPECT_EQ(s.bonds()[1], (Bond{3, 4, 2}));
    EXPECT_EQ(s.bonds().last(), (Bond{2, 1, 2, 1}));
    EXPECT_EQ(plain.bonds().last().order, 1);
}
