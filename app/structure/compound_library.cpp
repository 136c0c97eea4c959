// Recipes of the ready-made compounds.
//
// Conventions of the recipes: a chain's atoms c0..c(n-1) start at the origin
// with odd positions lower; a benzene's atoms r0..r5 start at the top (0, -1)
// and run clockwise; angles are degrees turned into radians, -90° pointing
// up, positive angles turning clockwise on the screen.

#include "app/structure/compound_library.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "app/structure/structure_builder.h"

namespace zm {

namespace {

// Builds a fixed catalogue of drawn molecules, grouped into named categories. Small recipe
// functions place atoms and bonds on a plane through a StructureBuilder, passing atoms along by
// id, and return the finished Structure. Changes made after build(), such as mirroring a chain or
// forcing a label, work on a copy of the atom list and give a new Structure. makeLibrary() pairs
// names with recipes and stores the functions, not their results, so a molecule is built when its
// function is called. kLibrary() makes the list on its first call and returns that same list from
// then on.
constexpr double kPi = std::numbers::pi;
// With a y step of 0.5 this gives bonds of length 1: 0.75 + 0.25 = 1. The coordinates written by
// hand below use the same unit, so changing one step means changing the other.
constexpr double kStepX = 0.8660254;  // cos 30°: the x step of a zigzag

double deg(double degrees) {
    return degrees * kPi / 180;
}

using Ids = QList<qint64>;
using Groups = QList<std::pair<int, QString>>;  // ring position -> label, in order

Structure alkane(int n) {
    StructureBuilder b;
    b.chain(n);
    return b.build();
}

// The angle carries the zigzag on past the last carbon. For odd n the last index is even, so that
// carbon is an upper one and the OH goes down-right at 30°; for even n it is a lower one and the
// OH goes up-right at -30°. Ethanol, n = 2, ends on c[1], which is low, and takes -30°.
Structure alcohol(int n) {
    StructureBuilder b;
    const Ids c = b.chain(n);
    b.subst(c[n - 1], "OH", n % 2 == 1 ? deg(30) : deg(-30));
    return b.build();
}

// Adds the carboxyl group at the end of a chain of n.
Ids acidChain(StructureBuilder& b, int n) {
    // The carboxyl carbon is the last atom of the chain and is counted in n, so acid(3) is the
    // three-carbon propanoic acid. Callers that number from the carboxyl end must therefore count
    // the ids backwards: carbon d is c[n - d].
    const Ids c = b.chain(n);
    b.subst(c[n - 1], "O", perp(n - 1), 2);
    b.subst(c[n - 1], "OH", cont(n - 1));
    return c;
}

Structure acid(int n) {
    StructureBuilder b;
    acidChain(b, n);
    return b.build();
}

// a carbons in the acid part, b in the alcohol part.
Structure ester(int a, int b) {
    StructureBuilder s;
    // One chain holds both parts and the oxygen between them, hence the extra atom. For ester(2,
    // 1) that is four atoms: c[0] methyl, c[1] carbonyl carbon, c[2] oxygen, c[3] methyl, which is
    // methyl acetate. The acid part needs at least one carbon, because c[a - 1] takes the
    // double-bonded oxygen.
    const Ids c = s.chain(a + b + 1);
    setEl(s, c[a], "O");
    s.subst(c[a - 1], "O", perp(a - 1), 2);
    return s.build();
}

// Positions of double bonds count from the carboxyl carbon as 1.
// Makes the double bond p=q of a zigzag cis, as in natural fats: the chain
// beyond q (the atoms of `tail`) is mirrored across the line of the bond, so
// that the carbons on both sides of it stand on one side.
Structure cisAt(const Structure& s, qint64 p, qint64 q, const Ids& tail) {
    // Both ids must exist in the structure, as the lookups are dereferenced without a check, and
    // the two atoms must stand apart, since their squared distance is the divisor below.
    const Atom a = *s.atom(p);
    const Atom b = *s.atom(q);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    QList<Atom> atoms = s.atoms();
    for (Atom& atom : atoms) {
        if (!tail.contains(atom.id)) continue;
        // The atom is projected onto the line through p and q, with t = 0 at p and t = 1 at q, and
        // then moved as far again past the foot point. With p at (0, 0), q at (0.866, 0.5) and an
        // atom at (1.732, 0), t is 1.5, the foot is (1.299, 0.75) and the atom lands on (0.866,
        // 1.5), still one unit from q.
        const double t = ((atom.x - a.x) * dx + (atom.y - a.y) * dy) / len2;
        const double fx = a.x + t * dx;
        const double fy = a.y + t * dy;
        atom.x = 2 * fx - atom.x;
        atom.y = 2 * fy - atom.y;
    }
    // Only coordinates have changed; the atoms keep their ids and their order in the list.
    return s.copyWith({.atoms = atoms});
}

// Double bonds at the given positions, the carboxyl carbon counting as 1;
// every one is cis.
Structure fattyAcid(int n, const QList<int>& doubles = {}) {
    StructureBuilder b;
    const Ids c = acidChain(b, n);
    Structure s = b.build();
    // Each d must be below n, because the bond runs from carbon d to carbon d + 1. For n = 18 and
    // d = 9 these are c[9] and c[8], and the atoms mirrored are c[0] to c[7], the part toward the
    // methyl end. The result goes back into s so that the next double bond is mirrored from the
    // coordinates already bent, not from the straight chain.
    for (int d : doubles) {
        s = withDouble(s, {{c[n - d], c[n - d - 1]}});
        s = cisAt(s, c[n - d], c[n - d - 1], c.mid(0, n - d - 1));
    }
    return s;
}

// An acyl chain of n carbons on an ester oxygen, the zigzag starting down or
// up, the carbonyl oxygen above or below the first carbon; double bonds at the
// given positions, the carbonyl carbon counting as 1 (drawn trans; the caller
// bends them cis).
Ids acylChain(StructureBuilder& b, qint64 oxygen, int n, bool firstDown, bool carbonylUp,
              const QList<int>& doubles) {
    // The returned ids begin at the carbonyl carbon, the reverse of acidChain(), where it comes
    // last. Carbon d is therefore c[d - 1] here. n includes the carbonyl carbon and must be at
    // least 1, since c[0] is read after the loop.
    Ids c;
    qint64 prev = oxygen;
    bool down = firstDown;
    for (int k = 0; k < n; ++k) {
        // Each carbon is placed from the atom before it, one step right and half a unit down or up
        // in turn. The first is placed from the ester oxygen, so moving that oxygen moves the
        // whole chain.
        const Atom p = b.at(prev);
        const qint64 id = b.add("C", p.x + kStepX, p.y + (down ? 0.5 : -0.5));
        b.bond(prev, id);
        c.push_back(id);
        prev = id;
        down = !down;
    }
    const Atom first = b.at(c[0]);
    const qint64 o = b.add("O", first.x, first.y + (carbonylUp ? -1 : 1));
    b.bond(c[0], o, 2);
    // These pairs were already joined in the loop above; this call gives the same bond order 2.
    // For d = 9 it is the bond between c[8] and c[9], so d must be less than n.
    for (int d : doubles) b.bond(c[d - 1], c[d], 2);
    return c;
}

// The three lengths count the carbonyl carbons, so triacetin is 2, 2, 2 and tripalmitin 16, 16,
// 16. The doubles list must hold three entries, one for each chain from top to bottom, and an
// empty entry stands for a saturated chain.
Structure triglyceride(int n1, int n2, int n3, const QList<QList<int>>& doubles = {{}, {}, {}}) {
    StructureBuilder b;
    // The three glycerol carbons form a bend open to the left, and each oxygen is placed one unit
    // from its carbon: above, to the right and below. That puts the starting points of the three
    // chains at different heights, y = -1, 0.5 and 2.
    const qint64 g1 = b.add("C", 0, 0);
    const qint64 g2 = b.add("C", kStepX, 0.5);
    const qint64 g3 = b.add("C", 0, 1);
    b.bond(g1, g2);
    b.bond(g2, g3);
    const qint64 o1 = b.add("O", 0, -1);
    b.bond(g1, o1);
    const qint64 o2 = b.add("O", 1 + kStepX, 0.5);
    b.bond(g2, o2);
    const qint64 o3 = b.add("O", 0, 2);
    b.bond(g3, o3);
    // The start directions and carbonyl sides keep the chains apart. The zigzags fill y from -1.5
    // to -1, from 0.5 to 1 and from 2 to 2.5, and the carbonyl oxygens of the outer chains point
    // up to -2.5 and down to 3.5, away from the middle chain.
    const Ids chains[] = {acylChain(b, o1, n1, false, true, doubles[0]),
                          acylChain(b, o2, n2, true, true, doubles[1]),
                          acylChain(b, o3, n3, true, false, doubles[2])};
    Structure s = b.build();
    // Three chains lie close together: a cis bond that turned a chain would
    // run it into its neighbour. The zigzag's turns at the carbons just before
    // the double bond are flipped instead, which makes the bond cis, steps the
    // chain sideways and keeps its direction: the outer chains at C7 to C9,
    // the middle one at C8 and C9. Mirroring the chain beyond carbon k flips
    // every turn from carbon k on; a second mirror beyond C10 flips the rest
    // back.
    const auto mirrorFrom = [&s](const Ids& c, int k) {
        // Carbon k is c[k - 1], so the mirror line is the bond from carbon k - 1 to carbon k, and
        // c.mid(k) is the chain from carbon k + 1 on. k must be at least 2. The lambda holds s by
        // reference and replaces it, so a second call starts from the coordinates the first one
        // left.
        s = cisAt(s, c[k - 2], c[k - 1], c.mid(k));
    };
    for (int k = 0; k < 3; ++k) {
        const Ids& c = chains[k];
        for (int d : doubles[k]) {
            mirrorFrom(c, k == 1 ? d - 1 : d - 2);
            mirrorFrom(c, d + 1);
        }
    }
    return s;
}

// A side chain rising from the top ring atom: up, up-right, up, ...
Structure benzeneAlkyl(int n) {
    StructureBuilder b;
    const Ids r = b.benzene();
    // subst() returns the id of the atom it adds, and feeding that back as prev grows the chain
    // outward one carbon at a time. Propylbenzene, n = 3, takes -90°, -30° and -90°.
    qint64 prev = r[0];
    for (int step = 0; step < n; ++step)
        prev = b.subst(prev, "C", step % 2 == 0 ? deg(-90) : deg(-30));
    return b.build();
}

// Ring positions run from 0 to 5, one less than the numbers used in chemical names.
// Trinitrotoluene has CH₃ at 0 and NO₂ at 1, 3 and 5, which are carbons 1, 2, 4 and 6. Each group
// points away from the ring at its own atom.
Structure benzeneGroups(const Groups& groups) {
    StructureBuilder b;
    const Ids r = b.benzene();
    for (const auto& [k, label] : groups) b.subst(r[k], label, b.outward(r[k]));
    return b.build();
}

// Puts the same label on several ring atoms. Two groups at distance 1, 2 or 3 give the ortho, meta
// and para isomers.
Structure benzeneWith(const QList<int>& positions, const QString& label) {
    Groups groups;
    for (int k : positions) groups.push_back({k, label});
    return benzeneGroups(groups);
}

// Two six-rings sharing the bond A1–A2; returns ring A's ids.
Ids naphthaleneInto(StructureBuilder& b) {
    const Ids a = b.ring(6, 0);
    // √3 is the width of a unit hexagon standing on a corner, so the left side of this ring falls
    // exactly on the right side of the first: r[5] on a[1] and r[4] on a[2].
    const Ids r = b.ring(6, std::sqrt(3.0));
    // Five double bonds serve ten carbons, each carbon having exactly one. The shared bond stays
    // single, because a[1] and a[2] already have their double bonds to a[0] and a[3]; making
    // r[4]–r[5] double would give both a fifth bond.
    b.bond(a[0], a[1], 2);
    b.bond(a[2], a[3], 2);
    b.bond(a[4], a[5], 2);
    b.bond(r[0], r[1], 2);
    b.bond(r[2], r[3], 2);
    return a;
}

Structure naphthalene() {
    StructureBuilder b;
    naphthaleneInto(b);
    return b.build();
}

// α carries the OH beside the fusion atom, β on the upper-left atom.
Structure naphthol(bool alpha) {
    StructureBuilder b;
    const Ids a = naphthaleneInto(b);
    // a[0] is next to the fusion atom a[1], which makes it carbon 1 of naphthalene; a[5] is one
    // step further from the fusion and is carbon 2.
    const qint64 at = alpha ? a[0] : a[5];
    b.subst(at, "OH", b.outward(at));
    return b.build();
}

Structure pyridine() {
    StructureBuilder b;
    const Ids r = b.benzene();
    setEl(b, r[0], "N");
    return b.build();
}

Structure glucopyranose() {
    StructureBuilder b;
    const Ids r = b.ring(6, 0);
    // With the ring oxygen at r[1], going clockwise gives C1 at r[2], then C2, C3 and C4 at r[5],
    // and C5 at r[0]. The loop puts OH on C1 to C4, while C5 carries the CH₂OH arm, drawn as a
    // carbon with its own OH. No stereochemistry is shown in this form.
    setEl(b, r[1], "O");
    for (int k : {2, 3, 4, 5}) b.subst(r[k], "OH", b.outward(r[k]));
    const qint64 c6 = b.subst(r[0], "C", deg(-90));
    b.subst(c6, "OH", deg(-30));
    return b.build();
}

// Haworth projection of D-glucopyranose; α and β differ in the labels on C1.
Structure haworthPyranose(bool alpha) {
    StructureBuilder b;
    const qint64 c4 = b.add("C", 0, 0);
    const qint64 c5 = b.add("C", 0.75, -0.85);
    const qint64 o = b.add("O", 2.25, -0.85);
    const qint64 c1 = b.add("C", 3, 0);
    const qint64 c2 = b.add("C", 2.25, 0.85);
    const qint64 c3 = b.add("C", 0.75, 0.85);
    b.bond(c4, c5);
    b.bond(c5, o);
    b.bond(o, c1);
    // The order of the two atoms matters for the wedges: the second one is the wide end. C3 and C2
    // come second so that both wedges meet the front edge at its full width.
    styleBond(b, c2, c3, 1);  // the front edge
    styleBond(b, c4, c3, 2);  // wedges widening toward the front
    styleBond(b, c1, c2, 2);
    // A negative y offset puts the label above the ring atom. The α form has H above and OH below
    // on C1, and the β form swaps them; the other arms are the same for both.
    arm(b, c1, alpha ? "H" : "OH", 0, -0.68);
    arm(b, c1, alpha ? "OH" : "H", 0, 0.68);
    arm(b, c2, "H", 0, -0.62);
    arm(b, c2, "OH", 0, 0.68);
    // This OH and the H under C5 both point into the ring at x = 0.75. With arms of 0.62 their
    // ends are at y = 0.23 and -0.23; longer arms would bring the two labels together.
    arm(b, c3, "OH", 0, -0.62);
    arm(b, c3, "H", 0, 0.68);
    arm(b, c4, "H", 0, -0.68);
    // The small shift to the left leans this arm away from the wedge, which leaves C4 down and to
    // the right.
    arm(b, c4, "OH", -0.2, 0.68);
    arm(b, c5, "CH₂OH", 0, -0.75);
    arm(b, c5, "H", 0, 0.62);
    return b.build();
}

// Haworth projection of D-glucofuranose with C5 standing above C4.
Structure haworthFuranose(bool alpha) {
    StructureBuilder b;
    const qint64 c4 = b.add("C", 0, 0);
    const qint64 o = b.add("O", 1.55, -0.6);
    const qint64 c1 = b.add("C", 3.1, 0);
    const qint64 c2 = b.add("C", 2.45, 0.9);
    const qint64 c3 = b.add("C", 0.65, 0.9);
    b.bond(c4, o);
    b.bond(o, c1);
    styleBond(b, c2, c3, 1);
    styleBond(b, c4, c3, 2);
    styleBond(b, c1, c2, 2);
    arm(b, c1, alpha ? "H" : "OH", 0, -0.7);
    arm(b, c1, alpha ? "OH" : "H", 0, 0.7);
    arm(b, c2, "H", 0, -0.62);
    arm(b, c2, "OH", 0, 0.68);
    arm(b, c3, "OH", 0, -0.62);
    arm(b, c3, "H", 0, 0.68);
    // C4 gets only H as an arm, since its upper side is taken by the bond to C5, a real atom
    // placed at y = -0.9 with three arms of its own.
    arm(b, c4, "H", 0, 0.68);
    const qint64 c5 = b.add("C", 0, -0.9);
    b.bond(c4, c5);
    arm(b, c5, "OH", -0.8, 0);
    arm(b, c5, "H", 0.65, 0);
    arm(b, c5, "CH₂OH", 0, -0.75);
    return b.build();
}

// Fischer projection of open-chain D-glucose; the aldehyde carbon's label is
// drawn even in the skeletal style.
Structure fischerGlucose() {
    StructureBuilder b;
    const qint64 c1 = b.add("C", 0, 0);
    b.bond(c1, b.add("H", -0.7, -0.6));
    b.bond(c1, b.add("O", 0.7, -0.6), 2);
    // Left and right labels for C2 to C5, from top to bottom. The OH on the right at C5 is what
    // makes this the D form, and the single OH on the left is at C3.
    const std::pair<const char*, const char*> arms[4] = {
        {"H", "OH"}, {"OH", "H"}, {"H", "OH"}, {"H", "OH"}};
    qint64 prev = c1;
    for (int k = 0; k < 4; ++k) {
        // The carbons stand at y = 0.95, 1.75, 2.55 and 3.35. The CH₂OH after the loop is at 4.15,
        // one more step of 0.8, so changing the spacing or the count means changing that number
        // too.
        const qint64 c = b.add("C", 0, 0.95 + 0.8 * k);
        b.bond(prev, c);
        arm(b, c, arms[k].first, -0.8, 0);
        arm(b, c, arms[k].second, 0.8, 0);
        prev = c;
    }
    b.bond(prev, b.add("CH₂OH", 0, 4.15));
    const Structure s = b.build();
    QList<Atom> atoms = s.atoms();
    // Index 0 is the aldehyde carbon only because c1 is the first atom added above. An atom added
    // before it would get the forced label instead.
    atoms[0] = atoms[0].copyWith({.show = true});
    return s.copyWith({.atoms = atoms});
}

// One carbon at the origin with carbons on it at the given angles (degrees).
Structure carbonWith(const QString& centre, const QList<double>& angles, int firstOrder = 1) {
    StructureBuilder b;
    // Only the first angle receives firstOrder, so the double bond has to be listed first.
    // Isobutene passes -90, 30, 150 with order 2, which gives a double bond straight up and two
    // single bonds below. The centre need not be carbon: trimethylamine passes N.
    const qint64 c = b.add(centre, 0, 0);
    for (int i = 0; i < angles.size(); ++i)
        b.subst(c, "C", deg(angles[i]), i == 0 ? firstOrder : 1);
    return b.build();
}

// A chain of n with double bonds between the listed neighbour pairs (i, i+1).
Structure alkene(int n, const QList<int>& doubleAt, bool methylOnC1 = false) {
    StructureBuilder b;
    const Ids c = b.chain(n);
    // Indices start at 0 and name the left atom of the pair, so each must be at most n - 2.
    // Butadiene is n = 4 with 0 and 2, giving c[0]=c[1] and c[2]=c[3].
    for (int i : doubleAt) b.bond(c[i], c[i + 1], 2);
    // Index 1 is carbon 2 of the chemical name, so this branch turns butadiene into
    // 2-methylbutadiene, which is isoprene.
    if (methylOnC1) b.subst(c[1], "C", perp(1));
    return b.build();
}

// Ethyne and its homologues, drawn straight along x from the triple bond.
Structure alkyne(int variant) {
    StructureBuilder b;
    const qint64 a = b.add("C", 0, 0);
    const qint64 c = b.add("C", 1, 0);
    b.bond(a, c, 3);
    // Variants 1 and 2 lengthen the chain on the right only, while 3 adds a carbon on each side
    // and gives 2-butyne. Atoms bonded to the triple bond stay on its line; the fourth carbon of
    // 1-butyne is the first that may bend, hence 60°. Any other value gives plain ethyne.
    if (variant == 1 || variant == 2) {
        const qint64 third = b.subst(c, "C", 0);
        if (variant == 2) b.subst(third, "C", deg(60));
    } else if (variant == 3) {
        b.subst(a, "C", deg(180));
        b.subst(c, "C", 0);
    }
    return b.build();
}

LibItem item(const char* name, std::function<Structure()> build) {
    // The names hold letters such as α and β, so the bytes are decoded as UTF-8. The recipe is
    // stored here, not run.
    return LibItem{QString::fromUtf8(name), std::move(build)};
}

// Categories and their items stay in the order they are pushed. A recipe used for one compound
// only is written in place as a lambda, while shared shapes call the functions above.
QList<LibCategory> makeLibrary() {
    QList<LibCategory> lib;

    lib.push_back({"Glyukoza shakllari (Xeuors, Fisher)",
                   {
                       item("D-glyukoza (okso-shakl, Fisher)", fischerGlucose),
                       item("α-D-glyukopiranoza (Xeuors)", [] { return haworthPyranose(true); }),
                       item("β-D-glyukopiranoza (Xeuors)", [] { return haworthPyranose(false); }),
                       item("α-D-glyukofuranoza (Xeuors)", [] { return haworthFuranose(true); }),
                       item("β-D-glyukofuranoza (Xeuors)", [] { return haworthFuranose(false); }),
                   }});

    {
        LibCategory alkanes{"Alkanlar", {}};
        alkanes.items.push_back(item("Metan", [] {
            StructureBuilder b;
            b.add("C", 0, 0);
            return b.build();
        }));
        const char* names[] = {"Etan", "Propan", "Butan", "Pentan", "Geksan", "Geptan", "Oktan"};
        // The name table starts at two carbons, hence n - 2. The lambda takes n by value because
        // it is called after the loop has ended.
        for (int n = 2; n <= 8; ++n)
            alkanes.items.push_back(item(names[n - 2], [n] { return alkane(n); }));
        alkanes.items.push_back(item("Izobutan", [] { return carbonWith("C", {-90, 30, 150}); }));
        alkanes.items.push_back(item("Izopentan (2-metilbutan)", [] {
            StructureBuilder b;
            const Ids c = b.chain(4);
            b.subst(c[1], "C", perp(1));
            return b.build();
        }));
        alkanes.items.push_back(item("Neopentan (2,2-dimetilpropan)", [] {
            // Four bonds cannot be spaced 120° apart on paper, so the neopentane centre is drawn
            // as a cross.
            return carbonWith("C", {0, 90, 180, -90});
        }));
        lib.push_back(alkanes);
    }

    lib.push_back({"Alkenlar",
                   {
                       item("Eten (etilen)", [] { return alkene(2, {0}); }),
                       item("Propen", [] { return alkene(3, {0}); }),
                       item("1-Buten", [] { return alkene(4, {0}); }),
                       item("2-Buten", [] { return alkene(4, {1}); }),
                       item("Izobuten",
                            [] {
                                return carbonWith("C", {-90, 30, 150}, 2);
                            }),
                       item("Butadiyen-1,3",
                            [] {
                                return alkene(4, {0, 2});
                            }),
                       item("Allen (propadiyen)",
                            [] {
                                StructureBuilder b;
                                // The middle carbon has two double bonds and is linear, so the
                                // three atoms are placed by hand on one line instead of through
                                // chain(), which would bend them.
                                const qint64 a = b.add("C", 0, 0);
                                const qint64 c = b.add("C", 1, 0);
                                const qint64 d = b.add("C", 2, 0);
                                b.bond(a, c, 2);
                                b.bond(c, d, 2);
                                return b.build();
                            }),
                       item("Izopren (2-metilbutadiyen-1,3)",
                            [] {
                                return alkene(4, {0, 2}, true);
                            }),
                       item("Penten-1", [] { return alkene(5, {0}); }),
                       item("Siklogeksen",
                            [] {
                                StructureBuilder b;
                                const Ids r = b.ring(6, 0, deg(-90));
                                b.bond(r[0], r[1], 2);
                                return b.build();
                            }),
                       item("Vinilxlorid (xloreten)",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(2);
                                b.bond(c[0], c[1], 2);
                                b.subst(c[1], "Cl", cont(1));
                                return b.build();
                            }),
                   }});

    lib.push_back({"Alkinlar",
                   {
                       item("Etin (atsetilen)", [] { return alkyne(0); }),
                       item("Propin", [] { return alkyne(1); }),
                       item("1-Butin", [] { return alkyne(2); }),
                       item("2-Butin", [] { return alkyne(3); }),
                   }});

    {
        LibCategory rings{"Siklanlar", {}};
        // The keys must cover the whole range of the loop below, since at() throws for a ring size
        // that is missing.
        const std::map<int, const char*> names = {{3, "Siklopropan"}, {4, "Siklobutan"},
                                                  {5, "Siklopentan"}, {6, "Siklogeksan"},
                                                  {7, "Sikloheptan"}, {8, "Siklooktan"}};
        for (int n = 3; n <= 8; ++n)
            rings.items.push_back(item(names.at(n), [n] { return ringTemplate(n); }));
        lib.push_back(rings);
    }

    lib.push_back({"Benzol va gomologlari (arenlar)",
                   {
                       item("Benzol", [] { return ringTemplate(6, true); }),
                       item("Toluol (metilbenzol)", [] { return benzeneAlkyl(1); }),
                       item("Etilbenzol", [] { return benzeneAlkyl(2); }),
                       item("Propilbenzol", [] { return benzeneAlkyl(3); }),
                       item("Butilbenzol", [] { return benzeneAlkyl(4); }),
                       item("o-Ksilol",
                            [] {
                                return benzeneWith({0, 1}, "CH₃");
                            }),
                       item("m-Ksilol",
                            [] {
                                return benzeneWith({0, 2}, "CH₃");
                            }),
                       item("p-Ksilol",
                            [] {
                                return benzeneWith({0, 3}, "CH₃");
                            }),
                       item("Mezitilen (1,3,5-trimetilbenzol)",
                            [] {
                                return benzeneWith({0, 2, 4}, "CH₃");
                            }),
                       item("Kumol (izopropilbenzol)",
                            [] {
                                StructureBuilder b;
                                const Ids r = b.benzene();
                                // The branching carbon stands above the ring, and its methyls go
                                // up-left and up-right. With the bond down to the ring this makes
                                // three directions 120° apart.
                                const qint64 c = b.subst(r[0], "C", deg(-90));
                                b.subst(c, "CH₃", deg(-150));
                                b.subst(c, "CH₃", deg(-30));
                                return b.build();
                            }),
                       item("Stirol (vinilbenzol)",
                            [] {
                                StructureBuilder b;
                                const Ids r = b.benzene();
                                const qint64 c = b.subst(r[0], "C", deg(-90));
                                b.subst(c, "C", deg(-30), 2);
                                return b.build();
                            }),
                       item("Naftalin", naphthalene),
                   }});

    lib.push_back(
        {"Benzol hosilalari",
         {
             item("Anilin", [] { return benzeneWith({0}, "NH₂"); }),
             item("Nitrobenzol", [] { return benzeneWith({0}, "NO₂"); }),
             item("Benzoy kislota", [] { return benzeneWith({0}, "COOH"); }),
             item("Benzaldegid", [] { return benzeneWith({0}, "CHO"); }),
             item("Xlorbenzol", [] { return benzeneWith({0}, "Cl"); }),
             item("Brombenzol", [] { return benzeneWith({0}, "Br"); }),
             item("Trinitrotoluol (TNT)",
                  [] {
                      return benzeneGroups({{0, "CH₃"}, {1, "NO₂"}, {3, "NO₂"}, {5, "NO₂"}});
                  }),
         }});

    {
        LibCategory c{"Spirtlar, aldegidlar, kislotalar", {}};
        c.items.push_back(item("Metanol", [] { return alcohol(1); }));
        c.items.push_back(item("Etanol", [] { return alcohol(2); }));
        c.items.push_back(item("Propanol-1", [] { return alcohol(3); }));
        c.items.push_back(item("Butanol-1", [] { return alcohol(4); }));
        c.items.push_back(item("Formaldegid", [] {
            StructureBuilder b;
            b.subst(b.add("C", 0, 0), "O", deg(-90), 2);
            return b.build();
        }));
        c.items.push_back(item("Asetaldegid", [] {
            StructureBuilder b;
            const Ids ch = b.chain(2);
            b.subst(ch[1], "O", deg(-30), 2);
            return b.build();
        }));
        c.items.push_back(item("Aseton", [] {
            StructureBuilder b;
            const Ids ch = b.chain(3);
            // The middle carbon is the low one, with both neighbours above it, so straight down is
            // the free direction for the oxygen.
            b.subst(ch[1], "O", deg(90), 2);
            return b.build();
        }));
        c.items.push_back(item("Chumoli kislota", [] {
            StructureBuilder b;
            const qint64 at = b.add("C", 0, 0);
            b.subst(at, "O", deg(-90), 2);
            b.subst(at, "OH", deg(30));
            return b.build();
        }));
        c.items.push_back(item("Sirka kislota", [] {
            StructureBuilder b;
            const Ids ch = b.chain(2);
            // The bond back to c[0] leaves up-left at -150°, so -30° and 90° fill the other two of
            // three directions 120° apart.
            b.subst(ch[1], "O", deg(-30), 2);
            b.subst(ch[1], "OH", deg(90));
            return b.build();
        }));
        c.items.push_back(item("Metilamin", [] {
            StructureBuilder b;
            b.subst(b.add("C", 0, 0), "NH₂", deg(30));
            return b.build();
        }));
        c.items.push_back(item("Xloretan", [] {
            StructureBuilder b;
            const Ids ch = b.chain(2);
            b.subst(ch[1], "Cl", deg(-30));
            return b.build();
        }));
        c.items.push_back(item("Propanol-2", [] {
            StructureBuilder b;
            const Ids ch = b.chain(3);
            b.subst(ch[1], "OH", perp(1));
            return b.build();
        }));
        c.items.push_back(item("Etilenglikol (etandiol-1,2)", [] {
            StructureBuilder b;
            const Ids ch = b.chain(2);
            // 150° points down-left from the upper first carbon and extends the zigzag to the
            // left, as cont() does at the right end.
            b.subst(ch[0], "OH", deg(150));
            b.subst(ch[1], "OH", cont(1));
            return b.build();
        }));
        c.items.push_back(item("Glitserin (propantriol-1,2,3)", [] {
            StructureBuilder b;
            const Ids ch = b.chain(3);
            b.subst(ch[0], "OH", deg(150));
            b.subst(ch[1], "OH", perp(1));
            b.subst(ch[2], "OH", cont(2));
            return b.build();
        }));
        c.items.push_back(item("Propanal", [] {
            StructureBuilder b;
            const Ids ch = b.chain(3);
            b.subst(ch[2], "O", cont(2), 2);
            return b.build();
        }));
        c.items.push_back(item("Propan kislota", [] { return acid(3); }));
        c.items.push_back(item("Butan kislota", [] { return acid(4); }));
        lib.push_back(c);
    }

    lib.push_back(
        {"Fenollar",
         {
             item("Fenol", [] { return benzeneWith({0}, "OH"); }),
             item("o-Krezol (2-metilfenol)",
                  [] {
                      return benzeneGroups({{0, "OH"}, {1, "CH₃"}});
                  }),
             item("m-Krezol (3-metilfenol)",
                  [] {
                      return benzeneGroups({{0, "OH"}, {2, "CH₃"}});
                  }),
             item("p-Krezol (4-metilfenol)",
                  [] {
                      return benzeneGroups({{0, "OH"}, {3, "CH₃"}});
                  }),
             item("Pirokatexin (o-digidroksibenzol)",
                  [] {
                      return benzeneWith({0, 1}, "OH");
                  }),
             item("Rezortsin (m-digidroksibenzol)",
                  [] {
                      return benzeneWith({0, 2}, "OH");
                  }),
             item("Gidroxinon (p-digidroksibenzol)",
                  [] {
                      return benzeneWith({0, 3}, "OH");
                  }),
             item("Pirogallol (1,2,3-trigidroksibenzol)",
                  [] {
                      return benzeneWith({0, 1, 2}, "OH");
                  }),
             item("Floroglyutsin (1,3,5-trigidroksibenzol)",
                  [] {
                      return benzeneWith({0, 2, 4}, "OH");
                  }),
             item("2,4,6-Tribromfenol",
                  [] {
                      return benzeneGroups({{0, "OH"}, {1, "Br"}, {3, "Br"}, {5, "Br"}});
                  }),
             item("Pikrin kislota (2,4,6-trinitrofenol)",
                  [] {
                      return benzeneGroups({{0, "OH"}, {1, "NO₂"}, {3, "NO₂"}, {5, "NO₂"}});
                  }),
             item("1-Naftol (α-naftol)", [] { return naphthol(true); }),
             item("2-Naftol (β-naftol)", [] { return naphthol(false); }),
         }});

    lib.push_back({"Efirlar va murakkab efirlar",
                   {
                       item("Dimetil efir",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(3);
                                setEl(b, c[1], "O");
                                return b.build();
                            }),
                       item("Dietil efir",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(5);
                                setEl(b, c[2], "O");
                                return b.build();
                            }),
                       item("Metilformiat", [] { return ester(1, 1); }),
                       item("Metilasetat", [] { return ester(2, 1); }),
                       item("Etilasetat", [] { return ester(2, 2); }),
                   }});

    lib.push_back(
        {"Yog'lar va yog' kislotalari",
         {
             item("Triatsetin (glitserin triatsetat)", [] { return triglyceride(2, 2, 2); }),
             item("Tripalmitin", [] { return triglyceride(16, 16, 16); }),
             item("Tristearin", [] { return triglyceride(18, 18, 18); }),
             item("Triolein",
                  [] {
                      // Position 9 counts from the carbonyl carbon of each chain, the same
                      // numbering as in fattyAcid().
                      return triglyceride(18, 18, 18, {{9}, {9}, {9}});
                  }),
             item("Palmitin kislota (C₁₅H₃₁COOH)", [] { return fattyAcid(16); }),
             item("Stearin kislota (C₁₇H₃₅COOH)", [] { return fattyAcid(18); }),
             item("Olein kislota (C₁₇H₃₃COOH)", [] { return fattyAcid(18, {9}); }),
             item("Linol kislota (C₁₇H₃₁COOH)",
                  [] {
                      // The formula can be checked against the list: a saturated C₁₇ tail has 35
                      // hydrogens and each double bond removes two, so 9 and 12 leave 31, and
                      // adding 15 leaves 29. The 18 includes the carboxyl carbon.
                      return fattyAcid(18, {9, 12});
                  }),
             item("Linolen kislota (C₁₇H₂₉COOH)",
                  [] {
                      return fattyAcid(18, {9, 12, 15});
                  }),
         }});

    lib.push_back({"Aminlar va aminokislotalar",
                   {
                       item("Etilamin",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(2);
                                b.subst(c[1], "NH₂", cont(1));
                                return b.build();
                            }),
                       item("Dimetilamin",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(3);
                                setEl(b, c[1], "N");
                                return b.build();
                            }),
                       item("Trimetilamin",
                            [] {
                                return carbonWith("N", {-90, 30, 150});
                            }),
                       item("Atsetonitril",
                            [] {
                                StructureBuilder b;
                                // The whole nitrile group is a text label on a single bond, so its
                                // triple bond is not drawn.
                                b.subst(b.add("C", 0, 0), "CN", 0);
                                return b.build();
                            }),
                       item("Mochevina (karbamid)",
                            [] {
                                StructureBuilder b;
                                const qint64 c = b.add("C", 0, 0);
                                b.subst(c, "O", deg(-90), 2);
                                b.subst(c, "NH₂", deg(30));
                                b.subst(c, "NH₂", deg(150));
                                return b.build();
                            }),
                       item("Glitsin (aminosirka kislota)",
                            [] {
                                StructureBuilder b;
                                const qint64 c = b.add("C", 0, 0);
                                b.subst(c, "NH₂", deg(150));
                                b.subst(c, "COOH", deg(30));
                                return b.build();
                            }),
                       item("Alanin (2-aminopropan kislota)",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(2);
                                // c[1] is the carbon between the two groups and c[0] is the
                                // methyl. The carboxyl carbon is inside the COOH label and is not
                                // part of the chain.
                                b.subst(c[1], "NH₂", perp(1));
                                b.subst(c[1], "COOH", cont(1));
                                return b.build();
                            }),
                       item("Serin (2-amino-3-gidroksipropan kislota)",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(2);
                                b.subst(c[0], "OH", deg(150));
                                b.subst(c[1], "NH₂", deg(90));
                                b.subst(c[1], "COOH", deg(-30));
                                return b.build();
                            }),
                   }});

    lib.push_back({"Uglevodlar va geterotsikllar",
                   {
                       item("Glyukoza (ochiq zanjirli)",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(6);
                                // The aldehyde is at the left end, so C1 is c[0] here. The four
                                // inner carbons take their OH to the side, and the last one
                                // continues the zigzag.
                                b.subst(c[0], "O", perp(0), 2);
                                for (int i = 1; i <= 4; ++i) b.subst(c[i], "OH", perp(i));
                                b.subst(c[5], "OH", cont(5));
                                return b.build();
                            }),
                       item("Fruktoza (ochiq zanjirli)",
                            [] {
                                StructureBuilder b;
                                const Ids c = b.chain(6);
                                b.subst(c[0], "OH", deg(150));
                                // The ketone is on the second carbon, so the loop for the side OH
                                // groups starts at 2, not at 1 as in glucose, and c[0] gets an OH
                                // of its own.
                                b.subst(c[1], "O", perp(1), 2);
                                for (int i = 2; i <= 4; ++i) b.subst(c[i], "OH", perp(i));
                                b.subst(c[5], "OH", cont(5));
                                return b.build();
                            }),
                       item("Glyukoza (halqali, piranoza)", glucopyranose),
                       item("Piridin", pyridine),
                   }});

    return lib;
}

}  // namespace

const QList<LibCategory>& kLibrary() {
    // A local static is initialised once, on the first call, even when several threads arrive
    // together. The reference returned stays valid until the program's static objects are
    // destroyed, so callers need not copy the list.
    static const QList<LibCategory> library = makeLibrary();
    return library;
}

}  // namespace zm
