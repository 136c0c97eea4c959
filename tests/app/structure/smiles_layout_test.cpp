#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <numbers>

#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

struct Extent {
    double width, height, cx, cy;
};

Extent extentOf(const Structure& s) {
    const StructureBounds b = s.bounds();
    return {b.maxX - b.minX, b.maxY - b.minY, (b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
}

double bondLength(const Structure& s, const Bond& b) {
    const Atom a = *s.atom(b.startAtom);
    const Atom c = *s.atom(b.endAtom);
    return std::hypot(c.x - a.x, c.y - a.y);
}

}  // namespace

TEST(SmilesLayout, DrawingsAreCentredWithBondsNearUnitLength) {
    const char* cases[] = {"C",
                           "CC",
                           "CCO",
                           "CCCCCC",
                           "c1ccccc1",
                           "c1ccc2ccccc2c1",
                           "CC(C)(C)C",
                           "C#CC",
                           "C=C=C",
                           "OC(=O)c1ccccc1O",
                           "C1CC1",
                           "C1CCCCCCC1",
                           "c1ccc2c(c1)ccc1ccccc12",
                           "[O-][N+](=O)c1ccc(cc1)N",
                           "CCCCCCCCCCCCCCCCCC(=O)O",
                           // ring bonds written again between atoms already bonded
                           "C=1C1",
                           "CC12CC12",
                           "C#C#CO123C45123C45",
                           "C##c#CO102C%152102C%152"};
    for (const char* text : cases) {
        const Structure s = structureFromSmiles(text);
        const Extent e = extentOf(s);
        EXPECT_NEAR(e.cx, 0, 1e-9) << text;
        EXPECT_NEAR(e.cy, 0, 1e-9) << text;
        for (const Bond& b : s.bonds()) {
            const double len = bondLength(s, b);
            EXPECT_GT(len, 0.85) << text;
            EXPECT_LT(len, 1.15) << text;
        }
        for (const Atom& a : s.atoms()) {
            EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y)) << text;
        }
    }
    const Structure single = structureFromSmiles("C");
    EXPECT_EQ(single.atoms()[0].x, 0.0);
    EXPECT_EQ(single.atoms()[0].y, 0.0);
}

TEST(SmilesLayout, ChainsLieHorizontally) {
    const Structure ethane = structureFromSmiles("CC");
    EXPECT_NEAR(ethane.atoms()[0].y, ethane.atoms()[1].y, 1e-9);
    EXPECT_NEAR(ethane.atoms()[0].x, -ethane.atoms()[1].x, 1e-9);
    // A lone bond is one bond length long.
    EXPECT_NEAR(std::abs(ethane.atoms()[0].x), 0.5, 0.01);

    // A zig-zag: wider than tall, the y of neighbours alternating.
    const Structure hexane = structureFromSmiles("CCCCCC");
    const Extent e = extentOf(hexane);
    EXPECT_GT(e.width, 3 * e.height);
    for (int i = 1; i + 1 < 6; ++i) {
        const double before = hexane.atoms()[i].y - hexane.atoms()[i - 1].y;
        const double after = hexane.atoms()[i + 1].y - hexane.atoms()[i].y;
        EXPECT_LT(before * after, 0) << i;
    }
}

TEST(SmilesLayout, BenzeneIsAFlatTopHexagon) {
    const Structure s = structureFromSmiles("c1ccccc1");
    const Extent e = extentOf(s);
    EXPECT_GT(e.width, e.height);
    EXPECT_NEAR(e.width, 2.0, 0.1);
    EXPECT_NEAR(e.height, std::sqrt(3.0), 0.1);
    int horizontal = 0;
    for (const Bond& b : s.bonds()) {
        const Atom a = *s.atom(b.startAtom);
        const Atom c = *s.atom(b.endAtom);
        const double angle = std::atan2(c.y - a.y, c.x - a.x);
        if (std::abs(std::sin(angle)) < 0.05) ++horizontal;
        EXPECT_NEAR(bondLength(s, b), 1.0, 0.05);
        // Every bond on the 60° grid.
        EXPECT_NEAR(std::sin(3 * angle), 0, 0.08);
    }
    EXPECT_EQ(horizontal, 2);
    for (const Atom& a : s.atoms()) EXPECT_NEAR(std::hypot(a.x, a.y), 1.0, 0.05);
}

TEST(SmilesLayout, SameTextSameDrawing) {
    // Positions are fixed to the last bit, and the drawing's key is pinned so
    // that a change of generator, seed or pass order shows up here.
    // A large molecule (its near pairs found through a grid) too.
    QString large = "CCCC";
    for (int i = 0; i < 14; ++i) large += (i ? "-" : "") + QString("c1ccc2cc(CC(=O)N)ccc2c1");
    for (const QString& text : {QString("c1ccc2ccccc2c1"), QString("CC(=O)Oc1ccccc1C(=O)O"),
                                QString("C1CC2CCC1C2"), large}) {
        const Structure a = structureFromSmiles(text);
        const Structure b = structureFromSmiles(text);
        ASSERT_EQ(a.atoms().size(), b.atoms().size());
        for (int i = 0; i < a.atoms().size(); ++i) {
            EXPECT_EQ(a.atoms()[i].x, b.atoms()[i].x) << text.toStdString();
            EXPECT_EQ(a.atoms()[i].y, b.atoms()[i].y) << text.toStdString();
        }
    }
    EXPECT_EQ(structureFromSmiles("CCO").key(),
              QString("1C-0.87-0.25;2C0.000.25;3O0.87-0.25|1-2:1,2-3:1|0|false"));
    EXPECT_EQ(
        structureFromSmiles("CC(=O)Oc1ccccc1C(=O)O").key(),
        QString("1C2.25-1.73;2C1.75-0.86;3O2.250.00;4O0.75-0.87;5C0.25-0.00;6C0.750.86;"
                "7C0.251.73;8C-0.751.73;9C-1.250.87;10C-0.75-0.00;11C-1.25-0.87;12O-2.25-0.86;"
                "13O-0.75-1.73|1-2:1,2-3:2,2-4:1,4-5:1,5-6:2,6-7:1,7-8:2,8-9:1,9-10:2,5-10:1,"
                "10-11:1,11-12:2,11-13:1|0|false"));
}

TEST(SmilesLayout, ShortestPathAvoidsTheGivenBond) {
    // A square 0-1-2-3 with a tail 3-4.
    const std::vector<std::vector<int>> adj = {{1, 3}, {0, 2}, {1, 3}, {2, 0, 4}, {3}};
    EXPECT_EQ(smiles::shortest(adj, 0, 1, 0, 1), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(smiles::shortest(adj, 0, 4, -1, -1), (std::vector<int>{4, 3, 0}));
    EXPECT_EQ(smiles::shortest(adj, 3, 4, 3, 4), std::nullopt);
}

TEST(SmilesLayout, NormalizeTurnsOntoTheGridAndCentres) {
    // Two bonds at 60° to each other, tilted by 10°: the result has one
    // horizontal bond and lies centred on the origin.
    const double tilt = 10 * kPi / 180;
    const std::vector<smiles::Offset2> pts = {
        {5, 5},
        {5 + std::cos(tilt), 5 + std::sin(tilt)},
        {5 + std::cos(tilt + kPi / 3), 5 + std::sin(tilt + kPi / 3)}};
    const auto out = smiles::normalize(pts, {{0, 1}, {0, 2}});
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : out) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX + maxX, 0, 1e-12);
    EXPECT_NEAR(minY + maxY, 0, 1e-12);
    const double a1 = std::atan2(out[1].y - out[0].y, out[1].x - out[0].x);
    const double a2 = std::atan2(out[2].y - out[0].y, out[2].x - out[0].x);
    EXPECT_NEAR(std::sin(3 * a1), 0, 1e-9);
    EXPECT_NEAR(std::sin(3 * a2), 0, 1e-9);
    EXPECT_GT(maxX - minX, maxY - minY);
}

TEST(SmilesLayout, LargestAcceptedMoleculeStaysFinite) {
    // A long branched chain at the size limit: no NaN, every bond drawn.
    QString text = "C";
    while (text.count('C') + 3 <= smiles::kMaxSmilesAtoms) text += "C(C)C";
    const Structure s = structureFromSmiles(text);
    for (const Atom& a : s.atoms()) ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
    for (const Bond& b : s.bonds()) EXPECT_LT(bondLength(s, b), 1.3);
}

TEST(SmilesLayout, SubstituentsStayOutsideTheirRing) {
    // A ring atom whose chain neighbour is placed first has its three
    // openings about equally wide (the ring's own one the widest for rings
    // above six); the next substituent must go outward, not into the ring.
    const struct {
        const char* text;
        QList<qint64> ring;  // atom ids of the ring
    } cases[] = {
        {"COC1(CCCCC1)SC", {3, 4, 5, 6, 7, 8}},
        {"CCOC1(O)CCC(CC1)N", {4, 6, 7, 8, 9, 10}},
        {"CC1(c2ccccc2)CCCCCC1", {2, 9, 10, 11, 12, 13, 14}},
        {"CC1(Cl)CCCCCCC1", {2, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        const Structure s = structureFromSmiles(c.text);
        double cx = 0, cy = 0;
        for (qint64 id : c.ring) cx += s.atom(id)->x, cy += s.atom(id)->y;
        cx /= c.ring.size();
        cy /= c.ring.size();
        double radius = 0;
        for (qint64 id : c.ring)
            radius = std::max(radius, std::hypot(s.atom(id)->x - cx, s.atom(id)->y - cy));
        for (const Atom& a : s.atoms()) {
            if (c.ring.contains(a.id)) continue;
            EXPECT_GT(std::hypot(a.x - cx, a.y - cy), radius + 0.3) << c.text << " atom " << a.id;
        }
    }
}

TEST(SmilesLayout, LargeRingsAreRegularPolygons) {
    // Rings above eight atoms are rings too: as open chains they would fold
    // over themselves.
    for (const auto& [text, size] :
         {std::pair{"C1CCCCCCCCCCC1", 12}, std::pair{"C1COCCOCCOCCOCCOCCO1", 18},
          std::pair{"C1CCCCCCCC1", 9}}) {
        const Structure s = structureFromSmiles(text);
        ASSERT_EQ(s.atoms().size(), size);
        const double radius = 1 / (2 * std::sin(kPi / size));
        for (const Atom& a : s.atoms())
            EXPECT_NEAR(std::hypot(a.x, a.y), radius, 0.1 * radius) << text << " atom " << a.id;
    }
}

namespace {

// The closest pair of atoms without a bond between them.
double closestUnbonded(const Structure& s) {
    double best = 1e9;
    const auto& atoms = s.atoms();
    for (int i = 0; i < atoms.size(); ++i) {
        for (int j = i + 1; j < atoms.size(); ++j) {
            bool bonded = false;
            for (const Bond& b : s.bonds()) bonded = bonded || b.joins(atoms[i].id, atoms[j].id);
            if (!bonded)
                best = std::min(best, std::hypot(atoms[i].x - atoms[j].x, atoms[i].y - atoms[j].y));
        }
    }
    return best;
}

}  // namespace

TEST(SmilesLayout, UnbondedAtomsNeverShareASpot) {
    // Bridged rings share more than one bond; fusing them as polygons put two
    // atoms nearly onto one spot. Every text of the corpus is checked too.
    QStringList texts = {"C1CC2CCC1CC2", "C1CN2CCC1CC2", "C1CN2CCN1CC2"};
    QFile corpus(test::testData("smiles/corpus.txt"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly));
    for (const QByteArray& line : corpus.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith('#')) texts << text;
    }
    for (const QString& text : texts) {
        Structure s;
        try {
            s = structureFromSmiles(text);
        } catch (const SmilesException&) {
            continue;  // no Kekulé form; the reader's own tests cover refusals
        }
        EXPECT_GE(closestUnbonded(s), 0.5) << text.toStdString();
    }
}

TEST(SmilesLayout, BridgedRingsDrawTheirBridgeAcross) {
    // Bicyclo[2.2.2]octane and its diaza form: a hexagon of two bridges with
    // the third drawn across it as a zig-zag, clear of every other atom.
    for (const char* text : {"C1CC2CCC1CC2", "C1CN2CCN1CC2"}) {
        const Structure s = structureFromSmiles(text);
        EXPECT_GT(closestUnbonded(s), 0.6) << text;
    }
}

namespace {

// Angle at atom `at` between its bonds to `a` and `b`, in degrees.
double angleAt(const Structure& s, qint64 at, qint64 a, qint64 b) {
    const Atom o = *s.atom(at);
    const Atom p = *s.atom(a);
    const Atom q = *s.atom(b);
    const double u = std::atan2(p.y - o.y, p.x - o.x);
    const double v = std::atan2(q.y - o.y, q.x - o.x);
    double d = std::abs(u - v) * 180 / kPi;
    return d > 180 ? 360 - d : d;
}

// Distance from p to the segment a-b.
double segmentDistance(const Atom& p, const Atom& a, const Atom& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Atoms at a triple bond or between two double bonds.
QList<qint64> spAtoms(const Structure& s) {
    QList<qint64> out;
    for (const Atom& a : s.atoms()) {
        int doubles = 0;
        bool triple = false;
        for (const Bond& b : s.bonds()) {
            if (!b.joins(a.id, b.startAtom == a.id ? b.endAtom : b.startAtom)) continue;
            if (b.startAtom != a.id && b.endAtom != a.id) continue;
            doubles += b.order == 2 ? 1 : 0;
            triple = triple || b.order == 3;
        }
        if (triple || doubles >= 2) out << a.id;
    }
    return out;
}

const char* const kGeometryCases[] = {
    "CC#C", "CC#CC", "N#Cc1ccccc1", "C=C=C", "CC=C=CC", "CC#CC#CC", "c1ccccc1C#Cc1ccccc1",
    "OCC#CCO", "CC(C)(C)C", "CCO", "c1ccc2ccccc2c1", "OC(=O)c1ccccc1O", "C1CC1", "C1CCCCCCC1",
    "CCCCCCCCCCCCCCCCCC(=O)O", "CC(=O)Oc1ccccc1C(=O)O", "[O-][N+](=O)c1ccc(cc1)N", "C#N",
    // Bridged rings: the bridges bent off their bridgeheads' line keep
    // their bonds at length.
    "C1CC2CCC1C2", "C1CC2CCC1CC2", "C1CN2CCN1CC2"};

}  // namespace

TEST(SmilesLayout, SpAtomsAreStraightAndBondsUnitLong) {
    for (const char* text : kGeometryCases) {
        const Structure s = structureFromSmiles(text);
        for (const Bond& b : s.bonds()) EXPECT_NEAR(bondLength(s, b), 1.0, 0.02) << text;
        for (qint64 id : spAtoms(s)) {
            const QList<qint64> around = s.neighbors(id);
            if (around.size() != 2) continue;
            EXPECT_NEAR(angleAt(s, id, around[0], around[1]), 180.0, 0.5) << text << " atom " << id;
        }
    }
}

TEST(SmilesLayout, BridgesStandOffTheLineOfTheirBridgeheads) {
    // Norbornane, adamantane, camphor: every path of two-bond ring atoms
    // between two branch atoms keeps clear of the line between them, or the
    // drawing reads as a smaller bicycle.
    for (const char* text : {"C1CC2CCC1C2", "C1C2CC3CC1CC(C2)C3", "CC1(C)C2CCC1(C)C(=O)C2",
                             "C1CC2CCC1CC2", "C1CN2CCN1CC2"}) {
        const Structure s = structureFromSmiles(text);
        int bridges = 0;
        for (const Atom& head : s.atoms()) {
            if (s.degree(head.id) < 3) continue;
            for (qint64 first : s.neighbors(head.id)) {
                QList<qint64> inner;
                qint64 back = head.id, at = first;
                while (s.degree(at) == 2 && inner.size() < s.atoms().size()) {
                    inner << at;
                    const QList<qint64> nb = s.neighbors(at);
                    const qint64 next = nb[0] == back ? nb[1] : nb[0];
                    back = at;
                    at = next;
                }
                if (inner.isEmpty() || at == head.id || s.degree(at) < 3) continue;
                ++bridges;
                for (qint64 id : inner)
                    EXPECT_GT(segmentDistance(*s.atom(id), head, *s.atom(at)), 0.3)
                        << text << " atom " << id;
            }
        }
        EXPECT_GT(bridges, 0) << text;
    }
}

namespace {

// Whether segments p-q and r-s cross at a point inside both.
bool segmentsCross(const Atom& p, const Atom& q, const Atom& r, const Atom& s) {
    auto side = [](const Atom& a, const Atom& b, const Atom& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    return side(p, q, r) * side(p, q, s) < 0 && side(r, s, p) * side(r, s, q) < 0;
}

}  // namespace

TEST(SmilesLayout, CagesDrawWithoutCrossingBonds) {
    // Adamantane and hexamine are drawn seen along a threefold axis: a
    // triangle of bridgeheads round the fourth, no bond across another.
    for (const char* text : {"C1C2CC3CC1CC(C2)C3", "C1N2CN3CN1CN(C2)C3", "C1CC2CCC1C2",
                             "C1CC2CCC1CC2", "C1CN2CCN1CC2"}) {
        const Structure s = structureFromSmiles(text);
        const QList<Bond>& bonds = s.bonds();
        for (int i = 0; i < bonds.size(); ++i) {
            for (int j = i + 1; j < bonds.size(); ++j) {
                const Bond& a = bonds[i];
                const Bond& b = bonds[j];
                if (a.startAtom == b.startAtom || a.startAtom == b.endAtom ||
                    a.endAtom == b.startAtom || a.endAtom == b.endAtom)
                    continue;
                EXPECT_FALSE(segmentsCross(*s.atom(a.startAtom), *s.atom(a.endAtom),
                                           *s.atom(b.startAtom), *s.atom(b.endAtom)))
                    << text << " bonds " << i << " and " << j;
            }
        }
        EXPECT_GT(closestUnbonded(s), 0.5) << text;
    }
}

// The relaxation stops once a drawing has settled, and goes on through all
// its passes where what follows hangs on a fine margin. Over the whole
// corpus every drawing stands within a hundredth of a bond of the one all
// the passes give; symmetric ones (whose turn is decided by the last digits
// of their positions) and cages come out exactly as that one.
TEST(SmilesLayout, ASettledDrawingIsTheFullyRelaxedOne) {
    QStringList texts;
    QFile corpus(test::testData("smiles/corpus.txt"));
    ASSERT_TRUE(corpus.open(QIODevice::ReadOnly));
    for (const QByteArray& line : corpus.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith('#')) texts << text;
    }
    const QStringList exact = {"c1ccccc1", "C1CCCCCCC1", "c1ccc2c(c1)c1ccccc1c1ccccc21",
                               "C1C2CC3CC1CC(C2)C3", "C1N2CN3CN1CN(C2)C3"};
    texts << exact;
    int early = 0;
    for (const QString& text : texts) {
        smiles::ParsedSmiles p;
        try {
            p = smiles::parse(text);
            smiles::kekulize(p.atoms, p.bonds);
            smiles::collapseNitro(p.atoms, p.bonds);
        } catch (const SmilesException&) {
            continue;
        }
        const auto settled = smiles::layout(p.atoms, p.bonds);
        const auto full = smiles::layout(p.atoms, p.bonds, smiles::Relaxation::allPasses);
        ASSERT_EQ(settled.size(), full.size());
        double worst = 0;
        for (size_t i = 0; i < full.size(); ++i)
            worst = std::max(
                {worst, std::abs(settled[i].x - full[i].x), std::abs(settled[i].y - full[i].y)});
        EXPECT_LT(worst, 0.01) << text.toStdString();
        if (exact.contains(text)) EXPECT_EQ(worst, 0) << text.toStdString();
        early += worst > 0;
    }
    // Most drawings settle well before the last pass.
    EXPECT_GT(early, texts.size() / 4);
}
