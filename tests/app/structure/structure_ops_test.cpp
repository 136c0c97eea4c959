#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/structure/structure_ops.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

Atom atom(qint64 id, double x, double y, const char* el = "C") {
    return Atom{id, QString::fromUtf8(el), x, y, false};
}

Structure make(QList<Atom> atoms, QList<Bond> bonds) {
    return Structure(atoms, bonds);
}

// A straight chain 1-2-3 along the x axis.
Structure chain3(int order12 = 1, int order23 = 1) {
    return make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 2, 0)}, {{1, 2, order12}, {2, 3, order23}});
}

QList<qint64> ids(const Structure& s) {
    QList<qint64> out;
    for (const Atom& a : s.atoms()) out.append(a.id);
    return out;
}

int orderBetween(const Structure& s, qint64 a, qint64 b) {
    const auto bond = s.bondBetween(a, b);
    return bond ? bond->order : 0;
}

double distance(const Atom& a, const Atom& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST(StructureOps, NewAtomIdsFollowTheLargestId) {
    const Structure drawn = bondDrag(Structure(), {1, 0}, 1, {0, 0});
    ASSERT_EQ(ids(drawn), (QList<qint64>{1, 2}));
    EXPECT_EQ(drawn.atoms()[0].x, 0);  // atom 1 is the start
    EXPECT_EQ(drawn.atoms()[1].x, 1);
    EXPECT_EQ(drawn.bonds(), (QList<Bond>{{1, 2, 1, 0}}));

    // In a chain 1-2-3 the next atom after removing 3 is 3 again.
    const Structure shorter = removeAtom(chain3(), 3);
    EXPECT_EQ(ids(shorter), (QList<qint64>{1, 2}));
    const Structure regrown = addBondFromAtom(shorter, 2, 1);
    EXPECT_EQ(ids(regrown), (QList<qint64>{1, 2, 3}));
}

TEST(StructureOps, BondDragJoinsExistingAndNewAtoms) {
    const Structure s = chain3();
    // Between two existing atoms the bond only takes the new order.
    const Structure reordered = bondDrag(s, {}, 2, {}, {.startAtom = 3, .endAtom = 2});
    EXPECT_EQ(reordered.bonds(), (QList<Bond>{{1, 2, 1, 0}, {2, 3, 2, 0}}));
    EXPECT_EQ(reordered.atoms(), s.atoms());

    // From an existing atom to a new one labelled as asked.
    const Structure grown = bondDrag(s, {3, 1}, 1, {}, {.startAtom = 3, .endEl = "N"});
    ASSERT_EQ(grown.atoms().size(), 4);
    EXPECT_EQ(grown.atoms()[3].id, 4);
    EXPECT_EQ(grown.atoms()[3].el, "N");
    EXPECT_EQ(grown.bonds().last(), (Bond{3, 4, 1, 0}));

    // To an existing atom from a new carbon at the start point.
    const Structure toAtom = bondDrag(s, {}, 1, {5, 5}, {.endAtom = 1});
    EXPECT_EQ(toAtom.atoms().last().id, 4);
    EXPECT_EQ(toAtom.bonds().last(), (Bond{4, 1, 1, 0}));

    // A bond from an atom to itself, or from an atom that is not there, changes nothing.
    EXPECT_EQ(bondDrag(s, {}, 1, {}, {.startAtom = 2, .endAtom = 2}).key(), s.key());
    EXPECT_EQ(bondDrag(s, {}, 1, {}, {.startAtom = 2, .endAtom = 42}), s);
    EXPECT_EQ(bondDrag(s, {4, 4}, 1, {}, {.startAtom = 42}), s);
}

TEST(StructureOps, BondOrders) {
    const struct {
        int before;
        int cycled;
    } cycle[] = {{1, 2}, {2, 3}, {3, 1}};
    for (const auto& c : cycle)
        EXPECT_EQ(cycleBond(chain3(1, c.before), 1).bonds()[1].order, c.cycled) << c.before;

    const struct {
        int asked;
        int order;
    } clamp[] = {{5, 3}, {0, 1}, {-2, 1}, {2, 2}};
    for (const auto& c : clamp)
        EXPECT_EQ(setBondOrder(chain3(), 0, c.asked).bonds()[0].order, c.order) << c.asked;

    // The kind survives order changes.
    Structure wedge = make({atom(1, 0, 0), atom(2, 1, 0)}, {{1, 2, 1, 2}});
    EXPECT_EQ(cycleBond(wedge, 0).bonds()[0], (Bond{1, 2, 2, 2}));

    for (int index : {-1, 2, 100}) {
        EXPECT_EQ(cycleBond(chain3(), index), chain3());
        EXPECT_EQ(setBondOrder(chain3(), index, 2), chain3());
        EXPECT_EQ(setBondKind(chain3(), index, 1), chain3());
    }
}

TEST(StructureOps, BondKinds) {
    const struct {
        Bond before;
        int kind;
        Bond after;
    } cases[] = {
        {{1, 2, 1, 2}, 2, {2, 1, 1, 2}},  // a wedge set again points the other way
        {{1, 2, 1, 1}, 1, {1, 2, 1, 1}},  // bold stays bold
        {{1, 2, 2, 0}, 1, {1, 2, 1, 1}},  // a non-plain kind makes the bond single
        {{1, 2, 3, 0}, 2, {1, 2, 1, 2}},
        {{1, 2, 2, 1}, 0, {1, 2, 2, 0}},  // plain keeps a double bond double
        {{1, 2, 1, 1}, 2, {1, 2, 1, 2}},
    };
    for (const auto& c : cases) {
        const Structure s =
            make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 2, 0)}, {c.before, {2, 3, 1, 0}});
        const Structure out = setBondKind(s, 0, c.kind);
        EXPECT_EQ(out.bonds()[0], c.after)
            << c.before.order << "/" << c.before.kind << " -> " << c.kind;
        EXPECT_EQ(out.bonds()[1], s.bonds()[1]);
    }
}

TEST(StructureOps, OxygenStaysAtMostDivalent) {
    // C=O, and a second bond drawn to the oxygen: both bonds end single.
    const Structure carbonyl = make({atom(1, 0, 0), atom(2, 1, 0, "O")}, {{1, 2, 2, 1}});
    const Structure dragged = bondDrag(carbonyl, {2, 1}, 1, {}, {.startAtom = 2});
    EXPECT_EQ(dragged.bonds(), (QList<Bond>{{1, 2, 1, 1}, {2, 3, 1, 0}}));
    const Structure draggedIn = bondDrag(carbonyl, {}, 1, {2, 1}, {.endAtom = 2});
    EXPECT_EQ(draggedIn.bonds(), (QList<Bond>{{1, 2, 1, 1}, {3, 2, 1, 0}}));
    const Structure added = addBondFromAtom(carbonyl, 2, 1);
    EXPECT_EQ(added.bonds(), (QList<Bond>{{1, 2, 1, 1}, {2, 3, 1, 0}}));

    // A triple bond at an oxygen is left as drawn.
    const Structure triple = make({atom(1, 0, 0), atom(2, 1, 0, "O")}, {{1, 2, 3}});
    EXPECT_EQ(addBondFromAtom(triple, 2, 1).bonds()[0].order, 3);

    // A carbon is never relaxed, and a single-bonded O taking one more bond stays as it is.
    EXPECT_EQ(addBondFromAtom(carbonyl, 1, 1).bonds()[0].order, 2);
    const Structure hydroxyl = make({atom(1, 0, 0), atom(2, 1, 0, "O")}, {{1, 2, 1}});
    EXPECT_EQ(addBondFromAtom(hydroxyl, 2, 1).bonds(), (QList<Bond>{{1, 2, 1}, {2, 3, 1}}));
}

TEST(StructureOps, AddBondFromAtomUsesTheFreeDirection) {
    const Structure s = chain3();
    const Structure out = addBondFromAtom(s, 3, 2, "N");
    ASSERT_EQ(out.atoms().size(), 4);
    const Atom& added = out.atoms()[3];
    EXPECT_EQ(added.id, 4);
    EXPECT_EQ(added.el, "N");
    EXPECT_FALSE(added.show);
    const double theta = s.freeAngle(3);
    EXPECT_NEAR(added.x, 2 + std::cos(theta), 1e-12);
    EXPECT_NEAR(added.y, std::sin(theta), 1e-12);
    EXPECT_EQ(out.bonds().last(), (Bond{3, 4, 2, 0}));
    EXPECT_EQ(addBondFromAtom(s, 99, 1), s);
}

TEST(StructureOps, OxygenOrderFollowsTheHydrogensLeft) {
    // 1 is a lone carbon; 2-3-4 a chain with 5 branching off 3 (3 is CH), and
    // 6 a quaternary carbon with four neighbours.
    const Structure s =
        make({atom(1, 0, 0), atom(2, 0, 2), atom(3, 1, 2), atom(4, 2, 2), atom(5, 1, 3),
              atom(6, 5, 5), atom(7, 6, 5), atom(8, 4, 5), atom(9, 5, 6), atom(10, 5, 4),
              atom(11, 8, 8, "N"), atom(12, 9, 8), atom(13, 10, 8)},
             {{2, 3}, {3, 4}, {3, 5}, {6, 7}, {6, 8}, {6, 9}, {6, 10}, {12, 13}});
    const struct {
        qint64 id;
        std::optional<int> order;
    } cases[] = {{1, 2}, {2, 2}, {12, 2}, {3, 1}, {6, 0}, {11, std::nullopt}, {99, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(oxygenOrder(s, c.id), c.order) << c.id;
    // CH2 in the middle of a chain still takes a double-bonded O.
    EXPECT_EQ(oxygenOrder(chain3(), 2), 2);
}

TEST(StructureOps, SetElement) {
    const Structure s = make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 2, 0)}, {{1, 2, 2}, {2, 3}});
    const Structure end = setElement(s, 3, "OH");
    EXPECT_EQ(end.atoms()[2], (Atom{3, "OH", 2, 0, false}));
    EXPECT_EQ(end.bonds(), s.bonds());
    // A group label cannot sit on an atom with two bonds.
    EXPECT_EQ(setElement(s, 2, "OH"), s);
    EXPECT_EQ(setElement(s, 2, u"CH₂"_qs), s);
    // A plain element is fine at any degree and leaves bond orders alone.
    const Structure oxygen = setElement(s, 2, "O");
    EXPECT_EQ(oxygen.atoms()[1].el, "O");
    EXPECT_EQ(oxygen.bonds(), s.bonds());
    // Position and the shown flag are kept.
    const Structure shown = toggleCarbonShown(s, 1);
    EXPECT_TRUE(shown.atoms()[0].show);
    EXPECT_FALSE(toggleCarbonShown(shown, 1).atoms()[0].show);
    EXPECT_EQ(setElement(shown, 1, "N").atoms()[0], (Atom{1, "N", 0, 0, true}));
    EXPECT_EQ(setElement(s, 42, "N"), s);
    EXPECT_EQ(setElement(s, 1, "C"), s);
}

TEST(StructureOps, RemovingAtomsAndBondsDropsWhatIsLeftAlone) {
    // Removing the middle of a three-atom chain leaves two lone atoms, so all go.
    EXPECT_TRUE(removeAtom(chain3(), 2).isEmpty());
    EXPECT_TRUE(removeAtom(chain3(), 2).bonds().isEmpty());

    // The end of a chain: only that atom goes, the rest keeps its order.
    const Structure longer = make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 2, 0), atom(4, 3, 0)},
                                  {{1, 2}, {2, 3}, {3, 4}});
    const Structure cut = removeAtom(longer, 1);
    EXPECT_EQ(ids(cut), (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(cut.bonds(), (QList<Bond>{{2, 3}, {3, 4}}));

    // A bond in the middle of a chain keeps all atoms; an end bond drops the end.
    EXPECT_EQ(ids(removeBond(longer, 1)), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(ids(removeBond(longer, 2)), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(removeBond(longer, 2).bonds(), (QList<Bond>{{1, 2}, {2, 3}}));
    EXPECT_EQ(removeBond(longer, 3), longer);

    // Opening a ring removes no atom.
    const Structure ring = placeRingAt(Structure(), 6, {0, 0}, true);
    const Structure opened = removeBond(ring, 0);
    EXPECT_EQ(opened.atoms(), ring.atoms());
    EXPECT_EQ(opened.bonds().size(), 5);

    // An atom drawn alone is removed; a missing one changes nothing.
    EXPECT_TRUE(removeAtom(make({atom(1, 0, 0)}, {}), 1).isEmpty());
    EXPECT_EQ(removeAtom(longer, 99), longer);
}

TEST(StructureOps, MoveAtom) {
    const Structure moved = moveAtom(chain3(), 2, 1.5, -0.5);
    EXPECT_EQ(moved.atoms()[1], (Atom{2, "C", 1.5, -0.5, false}));
    EXPECT_EQ(moved.bonds(), chain3().bonds());
    EXPECT_EQ(moveAtom(chain3(), 7, 1, 1), chain3());
}

TEST(StructureOps, AttachGroup) {
    const Structure s = chain3();
    const Structure out = attachGroup(s, 3, "COOH");
    ASSERT_EQ(out.atoms().size(), 4);
    EXPECT_EQ(out.atoms()[3].el, "COOH");
    EXPECT_NEAR(distance(out.atoms()[3], out.atoms()[2]), 1, 1e-12);
    EXPECT_EQ(out.bonds().last(), (Bond{3, 4, 1, 0}));
    // A group never carries another group, and a missing atom changes nothing.
    EXPECT_EQ(attachGroup(out, 4, "OH"), out);
    EXPECT_EQ(attachGroup(s, 9, "OH"), s);
}

TEST(StructureOps, PlacedRingsHaveUnitSidesAndTheirTop) {
    for (int n = 3; n <= 8; ++n) {
        const Structure ring = placeRingAt(Structure(), n, {2, 3}, false);
        ASSERT_EQ(ring.atoms().size(), n);
        ASSERT_EQ(ring.bonds().size(), n);
        for (const Bond& b : ring.bonds()) {
            EXPECT_EQ(b.order, 1);
            EXPECT_NEAR(distance(*ring.atom(b.startAtom), *ring.atom(b.endAtom)), 1, 1e-9) << n;
        }
        const auto bounds = ring.bounds();
        int onTop = 0;
        for (const Atom& a : ring.atoms())
            if (std::abs(a.y - bounds.minY) < 1e-9) ++onTop;
        // Squares and octagons stand on a flat top edge, the others on a corner.
        EXPECT_EQ(onTop, n == 4 || n == 8 ? 2 : 1) << n;
    }
    const Structure benzene = placeRingAt(Structure(), 6, {0, 0}, true);
    QList<int> orders;
    for (const Bond& b : benzene.bonds()) orders.append(b.order);
    EXPECT_EQ(orders, (QList<int>{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(placeRingAt(benzene, 2, {5, 5}, false), benzene);
}

TEST(StructureOps, PlacingARingOnAnotherMergesCorners) {
    const Structure benzene = placeRingAt(Structure(), 6, {0, 0}, true);
    // Same place again: every corner and every edge is reused.
    const Structure again = placeRingAt(benzene, 6, {0, 0.05}, true);
    EXPECT_EQ(again, benzene);
}

TEST(StructureOps, FusedBenzeneAlternatesFromTheSharedBond) {
    // A two-atom fragment with the molecule's mean on its line: the ring goes
    // to the pointer's side. Corners 0 and 1 are atoms 1 and 2, corners 2..5
    // the new atoms 3..6 in order, so edge i runs from corner i to corner i+1.
    const struct {
        int sharedOrder;
        QList<int> edgeOrders;  // edges 0..5
    } cases[] = {
        {1, {1, 2, 1, 2, 1, 2}},
        {2, {2, 1, 2, 1, 2, 1}},
    };
    for (const auto& c : cases) {
        const Structure s = make({atom(1, 0, 0), atom(2, 1, 0)}, {{1, 2, c.sharedOrder}});
        const Structure out = fuseRing(s, 0, 6, {0.5, 2}, true);
        ASSERT_EQ(ids(out), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(out.bonds().size(), 6);
        const QList<qint64> corners{1, 2, 3, 4, 5, 6};
        QList<int> orders;
        for (int i = 0; i < 6; ++i)
            orders.append(orderBetween(out, corners[i], corners[(i + 1) % 6]));
        EXPECT_EQ(orders, c.edgeOrders) << c.sharedOrder;
        for (const Atom& a : out.atoms()) {
            EXPECT_GE(a.y, -1e-9);  // below the bond, where the pointer is
            if (a.id > 2) {
                EXPECT_GT(a.y, 0.4);
            }
        }
        for (const Bond& b : out.bonds())
            EXPECT_NEAR(distance(*out.atom(b.startAtom), *out.atom(b.endAtom)), 1, 1e-9);
    }
}

TEST(StructureOps, FusingOnARingMakesNaphthalene) {
    const Structure benzene = placeRingAt(Structure(), 6, {0, 0}, true);
    // Bond 2 is the double bond from the lower right corner to the bottom one;
    // the pointer lies outside it.
    ASSERT_EQ(benzene.bonds()[2].order, 2);
    const Structure fused = fuseRing(benzene, 2, 6, {1.5, 2}, true);
    EXPECT_EQ(fused.atoms().size(), 10);
    EXPECT_EQ(fused.bonds().size(), 11);
    // Every atom ends with exactly one double bond: a proper Kekulé form.
    for (const Atom& a : fused.atoms()) {
        int doubles = 0;
        for (const Bond& b : fused.bonds())
            if (b.touches(a.id) && b.order == 2) ++doubles;
        EXPECT_EQ(doubles, 1) << a.id;
    }
}

TEST(StructureOps, FusingWithThePointerOnTheBondGoesAwayFromTheMolecule) {
    // The molecule lies above the bond 1-2 (y < 0 is up), so the ring goes below.
    const Structure s =
        make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 0.5, -0.9)}, {{1, 2}, {2, 3}, {3, 1}});
    const Structure out = fuseRing(s, 0, 5, {0.3, 0}, false);
    ASSERT_EQ(out.atoms().size(), 6);
    for (qsizetype i = 3; i < out.atoms().size(); ++i) EXPECT_GT(out.atoms()[i].y, 0.1);
    // A pointer off the line decides, even on the molecule's side.
    const Structure towards = fuseRing(s, 0, 5, {0.5, -0.2}, false);
    ASSERT_EQ(towards.atoms().size(), 6);
    for (qsizetype i = 3; i < towards.atoms().size(); ++i) EXPECT_LT(towards.atoms()[i].y, -0.1);

    // The same with the molecule below: the ring goes up.
    const Structure below =
        make({atom(1, 0, 0), atom(2, 1, 0), atom(3, 0.5, 0.9)}, {{1, 2}, {2, 3}, {3, 1}});
    const Structure up = fuseRing(below, 0, 5, {0.7, 0.01}, false);
    for (qsizetype i = 3; i < up.atoms().size(); ++i) EXPECT_LT(up.atoms()[i].y, -0.1);

    // Two atoms on one spot give no side to build on.
    const Structure stacked = make({atom(1, 0, 0), atom(2, 0, 0)}, {{1, 2}});
    EXPECT_EQ(fuseRing(stacked, 0, 6, {1, 1}, true), stacked);
    EXPECT_EQ(fuseRing(s, 7, 6, {1, 1}, true), s);
}

TEST(StructureOps, AttachRing) {
    const Structure s = chain3();
    const Structure out = attachRing(s, 3, 6, true);
    ASSERT_EQ(out.atoms().size(), 9);
    // The joining bond is single, the ring's own bonds alternate.
    EXPECT_EQ(orderBetween(out, 3, 4), 1);
    EXPECT_NEAR(distance(*out.atom(3), *out.atom(4)), 1, 1e-9);
    int doubles = 0;
    for (const Bond& b : out.bonds()) doubles += b.order == 2;
    EXPECT_EQ(doubles, 3);

    // An atom already one unit away in the free direction becomes corner 0 and
    // is joined by a new single bond. Atom 3 has neighbours at 0 and pi/2, so
    // its free direction is 5pi/4.
    const double theta = 5 * kPi / 4;
    const Structure loose = make({atom(1, 1, 0), atom(2, 0, 1), atom(3, 0, 0),
                                  atom(4, std::cos(theta), std::sin(theta), "N")},
                                 {{3, 1}, {3, 2}});
    ASSERT_NEAR(loose.freeAngle(3), theta, 1e-12);
    const Structure joined = attachRing(loose, 3, 5, false);
    EXPECT_EQ(joined.atoms().size(), 4 + 4);
    EXPECT_EQ(joined.atoms()[3].el, "N");
    EXPECT_EQ(orderBetween(joined, 3, 4), 1);
    EXPECT_EQ(joined.bonds().size(), 2 + 5 + 1);

    EXPECT_EQ(attachRing(s, 77, 6, true), s);
}

TEST(StructureOps, InsertStructureShiftsIdsAndPlacesBeside) {
    const Structure ring = placeRingAt(Structure(), 6, {0, 0}, true);  // ids 1..6
    const Structure drawing = make({atom(9, 0, 0), atom(4, 1, 2)}, {{9, 4, 2, 1}});
    const Structure out = insertStructure(drawing, ring);
    EXPECT_EQ(ids(out), (QList<qint64>{9, 4, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(out.bonds().size(), 7);
    EXPECT_EQ(out.bonds()[0], (Bond{9, 4, 2, 1}));
    EXPECT_EQ(out.bonds()[1], (Bond{10, 11, 2, 0}));
    const auto rb = ring.bounds();
    double minX = 1e9, minY = 1e9, maxY = -1e9;
    for (qsizetype i = 2; i < out.atoms().size(); ++i) {
        minX = std::min(minX, out.atoms()[i].x);
        minY = std::min(minY, out.atoms()[i].y);
        maxY = std::max(maxY, out.atoms()[i].y);
    }
    EXPECT_NEAR(minX, 1 + 1.6, 1e-12);
    EXPECT_NEAR((minY + maxY) / 2, 1, 1e-12);
    EXPECT_NEAR(maxY - minY, rb.maxY - rb.minY, 1e-12);

    // Into an empty drawing: centred on the origin, ids kept.
    const Structure moved = make({atom(1, 5, 5), atom(2, 7, 6)}, {{1, 2}});
    const Structure alone = insertStructure(Structure(), moved);
    EXPECT_EQ(alone.atoms(), (QList<Atom>{atom(1, -1, -0.5), atom(2, 1, 0.5)}));
    EXPECT_EQ(insertStructure(drawing, Structure()), drawing);
}

TEST(StructureOps, Rotate90AndCentered) {
    Collapsed group;
    group.label = u"C₂H₅"_qs;
    group.atoms = {atom(3, 0, 0), atom(4, 1, 0.5)};
    group.angle = 0.25;
    const Structure s(QList<Atom>{atom(1, 0, 0), atom(2, 2, 1), atom(3, 3, -1, "C₂H₅")},
                      QList<Bond>{{1, 2}, {2, 3}}, DrawStyle::condensed, true, {{3, group}});

    const Structure once = rotate90(s);
    // Centre (1.5, 0): (2, 1) goes to (1.5 - 1, 0 + 0.5), a clockwise quarter turn on screen.
    EXPECT_NEAR(once.atoms()[1].x, 0.5, 1e-12);
    EXPECT_NEAR(once.atoms()[1].y, 0.5, 1e-12);
    EXPECT_EQ(once.bonds(), s.bonds());
    EXPECT_EQ(once.style(), DrawStyle::condensed);
    ASSERT_EQ(once.collapsed().size(), 1u);
    const Collapsed& turned = once.collapsed()[0].second;
    EXPECT_DOUBLE_EQ(turned.atoms[1].x, -0.5);
    EXPECT_DOUBLE_EQ(turned.atoms[1].y, 1);
    EXPECT_DOUBLE_EQ(*turned.angle, 0.25 + kPi / 2);

    Structure four = s;
    for (int i = 0; i < 4; ++i) four = rotate90(four);
    for (qsizetype i = 0; i < s.atoms().size(); ++i) {
        EXPECT_NEAR(four.atoms()[i].x, s.atoms()[i].x, 1e-9);
        EXPECT_NEAR(four.atoms()[i].y, s.atoms()[i].y, 1e-9);
    }
    EXPECT_EQ(four.key(), s.key());

    const Structure c = centered(s);
    const auto b = c.bounds();
    EXPECT_NEAR(b.minX + b.maxX, 0, 1e-12);
    EXPECT_NEAR(b.minY + b.maxY, 0, 1e-12);
    EXPECT_EQ(c.collapsed(), s.collapsed());
    EXPECT_EQ(centered(make({atom(5, 3.25, -7.5)}, {})).atoms()[0], atom(5, 0, 0));
    EXPECT_TRUE(centered(Structure()).isEmpty());
    EXPECT_TRUE(rotate90(Structure()).isEmpty());
}

TEST(StructureOps, PickingPrefersTheLaterOnTies) {
    const Structure s = make({atom(1, -1, 0), atom(2, 1, 0), atom(3, 0, 5)}, {{1, 3}, {2, 3}});
    EXPECT_EQ(atomNear(s, 0, 0, 1.0)->id, 2);
    EXPECT_FALSE(atomNear(s, 0, 0, 0.99));
    EXPECT_EQ(atomNear(s, 0.9, 0.1, 1.0)->id, 2);

    // Both bonds are equally near the point (0, 0).
    const auto hit = bondNear(s, 0, 0, 2.0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 1);
    const auto nearFirst = bondNear(s, -1, 0.5, 1.0);
    ASSERT_TRUE(nearFirst);
    EXPECT_EQ(nearFirst->index, 0);
    // Beyond the end of a segment the distance is to its end atom.
    const Structure one = make({atom(1, 0, 0), atom(2, 1, 0)}, {{1, 2}});
    EXPECT_NEAR(bondNear(one, 2, 0, 5)->distance, 1, 1e-12);
    EXPECT_NEAR(bondNear(one, 0.5, 0.25, 5)->distance, 0.25, 1e-12);
    EXPECT_FALSE(bondNear(one, 0.5, 0.3, 0.25));
    // A bond of zero length or to a missing atom is never picked.
    const Structure odd = make({atom(1, 0, 0), atom(2, 0, 0)}, {{1, 2}, {1, 9}});
    EXPECT_FALSE(bondNear(odd, 0, 0, 1));
}

TEST(StructureOps, SnapAngle) {
    const double step = kPi / 6;
    const struct {
        double angle;
        double snapped;
    } cases[] = {{0.1, 0},
                 {0.3, step},
                 {-0.3, -step},
                 {2.6 * step, 3 * step},
                 {-2.6 * step, -3 * step},
                 {kPi, kPi},
                 {-kPi / 2 + 0.2, -kPi / 2}};
    for (const auto& c : cases) EXPECT_NEAR(snapAngle(c.angle), c.snapped, 1e-12) << c.angle;
}
