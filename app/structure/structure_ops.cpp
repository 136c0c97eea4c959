/*
 * Edits a molecular drawing by copying the atom or bond list it needs, changing the copy and
 * returning a new structure; an edit that cannot apply hands back its input. Bonds between two
 * chosen atoms go in through withBond, and rings through addRing, which reuses atoms and bonds
 * already in place. Removals end in dropIsolated, and drawing a bond ends in relaxOxygen. Atoms
 * are found by id but bonds by list position, so a bond index taken before a removal may mean
 * another bond afterwards.
 */
#include "app/structure/structure_ops.h"

#include <QSet>
#include <cmath>
#include <numbers>

#include "app/structure/structure_labels.h"

namespace zm {

namespace {

constexpr double kPi = std::numbers::pi;
// A ring corner this close to an existing atom merges with it.
constexpr double kMergeRadius = 0.1;

// Gives the list position for edits that replace an atom in place, or -1 for an unknown id. The
// position holds only while no atom is removed from the list.
int atomIndex(const Structure& s, qint64 id) {
    const QList<Atom>& atoms = s.atoms();
    for (qsizetype i = 0; i < atoms.size(); ++i)
        if (atoms[i].id == id) return int(i);
    return -1;
}

// Callers return the drawing unchanged when this fails, so the -1 of a default BondHit is harmless
// to pass on.
bool validBond(const Structure& s, int index) {
    return index >= 0 && index < s.bonds().size();
}

Atom newAtom(qint64 id, const QString& el, double x, double y) {
    Atom a;
    a.id = id;
    a.el = el;
    a.x = x;
    a.y = y;
    return a;
}

// Sets the order of the first bond joining a and b, or appends a plain bond
// from a to b.
Structure withBond(const Structure& s, qint64 a, qint64 b, int order) {
    QList<Bond> bonds = s.bonds();
    for (Bond& bond : bonds) {
        if (bond.joins(a, b)) {
            // The match is replaced where it stands, so drawing over a bond changes its order
            // instead of adding a second one, and the indices of the other bonds still hold.
            bond = bond.withOrder(order);
            return s.copyWith({.bonds = bonds});
        }
    }
    bonds.append(Bond{a, b, order, 0});
    return s.copyWith({.bonds = bonds});
}

// Oxygen stays at most divalent: when its bond orders add up to more than 2,
// its double bonds become single. Triple bonds are left as drawn.
Structure relaxOxygen(const Structure& s, qint64 id) {
    const auto atom = s.atom(id);
    // A carbonyl oxygen has an order sum of 2 and passes. Give it one more single bond and the sum
    // is 3, so its double bond drops to single and the sum is 2 again.
    if (!atom || atom->el != u"O" || s.orderSum(id) <= 2) return s;
    QList<Bond> bonds = s.bonds();
    bool changed = false;
    for (Bond& bond : bonds) {
        if (bond.touches(id) && bond.order == 2) {
            bond = bond.withOrder(1);
            changed = true;
        }
    }
    return changed ? s.copyWith({.bonds = bonds}) : s;
}

// Removes those of the atoms that are left without any bond.
Structure dropIsolated(const Structure& s, const QList<qint64>& ids) {
    QSet<qint64> lonely;
    for (qint64 id : ids) {
        // An id listed twice, or one whose atom is already gone, is skipped.
        if (lonely.contains(id) || atomIndex(s, id) < 0) continue;
        bool bonded = false;
        for (const Bond& b : s.bonds()) {
            if (b.touches(id)) {
                bonded = true;
                break;
            }
        }
        if (!bonded) lonely.insert(id);
    }
    if (lonely.isEmpty()) return s;
    QList<Atom> atoms;
    // Only the ids passed in can be in lonely, so an unbonded atom elsewhere in the drawing stays.
    for (const Atom& a : s.atoms())
        if (!lonely.contains(a.id)) atoms.append(a);
    return s.copyWith({.atoms = atoms});
}

// Distance from centre to corner for unit sides: 1 for a hexagon, about 0.707 for a square. Needs
// n of at least 3, which the ring operations check first.
double circumradius(int n) {
    return 0.5 / std::sin(kPi / n);
}
// Distance from centre to the middle of a side, about 0.866 for a hexagon and 0.5 for a square.
double apothem(int n) {
    return 0.5 / std::tan(kPi / n);
}

// The corners of a regular n-gon with unit sides; dir 1 runs clockwise on the
// screen, -1 counter-clockwise.
QList<QPointF> regular(int n, QPointF centre, double startAngle, int dir = 1) {
    const double r = circumradius(n);
    QList<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Corner 0 lies exactly at startAngle, which callers use to pin it to a known spot. For a
        // hexagon each further corner is 60 degrees on, in the direction dir gives.
        const double a = startAngle + dir * 2 * kPi * i / n;
        points.append(centre + r * QPointF(std::cos(a), std::sin(a)));
    }
    return points;
}

// Builds a ring through the points, reusing atoms already standing at a
// corner and bonds already lying on an edge. With alternate, the new edges
// alternate single and double bonds in step with the first existing edge.
Structure addRing(const Structure& start, const QList<QPointF>& points, bool alternate) {
    // The working copy grows corner by corner, so nextId is asked again after each new atom and
    // yields a fresh id every time.
    Structure s = start;
    const int n = int(points.size());
    QList<qint64> ring;
    ring.reserve(n);
    for (const QPointF& p : points) {
        // The existing atom keeps its own position and element, so a ring closed over a nitrogen
        // keeps that nitrogen. Neighbouring corners are a full unit apart and cannot merge with
        // each other.
        if (const auto near = atomNear(s, p.x(), p.y(), kMergeRadius)) {
            ring.append(near->id);
            continue;
        }
        const qint64 id = s.nextId();
        QList<Atom> atoms = s.atoms();
        atoms.append(newAtom(id, QStringLiteral("C"), p.x(), p.y()));
        s = s.copyWith({.atoms = atoms});
        ring.append(id);
    }

    std::optional<int> existing;
    int existingOrder = 1;
    for (int i = 0; i < n; ++i) {
        // Edge i runs from corner i to the next one, and the modulo closes the last edge back to
        // corner 0. The search must end before any edge is added, or it would find the ring's own
        // bonds.
        if (const auto bond = s.bondBetween(ring[i], ring[(i + 1) % n])) {
            existing = i;
            existingOrder = bond->order;
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        const qint64 a = ring[i];
        const qint64 b = ring[(i + 1) % n];
        // An edge that is already bonded keeps its order, even where that breaks the alternation.
        if (s.bondBetween(a, b)) continue;
        int order = 1;
        if (alternate) {
            if (!existing) {
                order = i % 2 == 0 ? 2 : 1;
            } else {
                // Parity is counted from the existing edge. If edge 0 of a hexagon is already
                // double, edges 2 and 4 become double and 1, 3, 5 single; if it is single, edges
                // 1, 3, 5 become double instead.
                const bool even = std::abs(i - *existing) % 2 == 0;
                order = (existingOrder == 2) == even ? 2 : 1;
            }
        }
        s = withBond(s, a, b, order);
    }
    return s;
}

}  // namespace

// --- picking ---

std::optional<Atom> atomNear(const Structure& s, double x, double y, double radius) {
    std::optional<Atom> best;
    // Starting at the radius lets one comparison test both the reach and the nearest so far.
    double bestDistance = radius;
    for (const Atom& a : s.atoms()) {
        const double d = std::hypot(a.x - x, a.y - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    return best;
}

std::optional<BondHit> bondNear(const Structure& s, double x, double y, double radius) {
    std::optional<BondHit> best;
    double bestDistance = radius;
    const QList<Bond>& bonds = s.bonds();
    for (qsizetype i = 0; i < bonds.size(); ++i) {
        const auto a = s.atom(bonds[i].startAtom);
        const auto b = s.atom(bonds[i].endAtom);
        // A bond whose end atom cannot be found has no segment to measure.
        if (!a || !b) continue;
        const double dx = b->x - a->x;
        const double dy = b->y - a->y;
        const double length2 = dx * dx + dy * dy;
        // Skipping ends that coincide avoids a division by zero in the projection below.
        if (length2 < 1e-9) continue;
        // t is the foot of the perpendicular as a fraction of the bond. Clamping it makes a point
        // beyond an end measure to that end atom, not to the endless line: for a bond from (0, 0)
        // to (1, 0), the point (1.3, 0.4) has t = 1 and a distance of 0.5.
        const double t = std::clamp(((x - a->x) * dx + (y - a->y) * dy) / length2, 0.0, 1.0);
        const double d = std::hypot(x - (a->x + t * dx), y - (a->y + t * dy));
        if (d <= bestDistance) {
            bestDistance = d;
            best = BondHit{d, int(i)};
        }
    }
    return best;
}

double snapAngle(double angle) {
    const double step = kPi / 6;
    // An angle of 50 degrees is 1.67 steps, which rounds to 2 and gives 60 degrees.
    return std::round(angle / step) * step;
}

// --- bonds ---

Structure addBondFromAtom(const Structure& s, qint64 atomId, int order, const QString& el) {
    const auto atom = s.atom(atomId);
    if (!atom) return s;
    const double theta = s.freeAngle(atomId);
    const qint64 id = s.nextId();
    QList<Atom> atoms = s.atoms();
    atoms.append(newAtom(id, el, atom->x + std::cos(theta), atom->y + std::sin(theta)));
    // Only the starting atom needs the oxygen check. The new atom has this one bond, and a lone
    // double bond adds up to 2, which relaxOxygen accepts.
    return relaxOxygen(withBond(s.copyWith({.atoms = atoms}), atomId, id, order), atomId);
}

Structure bondDrag(const Structure& s, QPointF end, int order, QPointF start,
                   const BondDragEnds& ends) {
    // A bond may only join atoms that exist; a dangling bond would corrupt the drawing.
    if (ends.startAtom && !s.atom(*ends.startAtom)) return s;
    if (ends.endAtom && !s.atom(*ends.endAtom)) return s;
    // Checked only when both ends are given; a newly placed end gets an id of its own and cannot
    // equal the other.
    if (ends.startAtom && ends.endAtom && *ends.startAtom == *ends.endAtom) return s;

    QList<Atom> atoms = s.atoms();
    // Both new ids come from this one reading, because s itself does not change. With nextId 5 and
    // two new ends, the start takes 5 and the end 6.
    qint64 next = s.nextId();
    qint64 startId;
    if (ends.startAtom) {
        startId = *ends.startAtom;
    } else {
        startId = next++;
        atoms.append(newAtom(startId, QStringLiteral("C"), start.x(), start.y()));
    }
    qint64 endId;
    if (ends.endAtom) {
        endId = *ends.endAtom;
    } else {
        endId = next;
        atoms.append(newAtom(endId, ends.endEl, end.x(), end.y()));
    }
    // The atoms go in before the bond, so the bond never refers to an id that is not there. If
    // both ends were already bonded, withBond changes that bond's order.
    Structure out = withBond(s.copyWith({.atoms = atoms}), startId, endId, order);
    out = relaxOxygen(out, startId);
    // Works on the result of the first check, so a double bond between two oxygens is already
    // single if the start had to give it up.
    return relaxOxygen(out, endId);
}

Structure cycleBond(const Structure& s, int bondIndex) {
    if (!validBond(s, bondIndex)) return s;
    QList<Bond> bonds = s.bonds();
    // A remainder of 0 for order 3 is what brings it back to 1.
    bonds[bondIndex] = bonds[bondIndex].withOrder(bonds[bondIndex].order % 3 + 1);
    return s.copyWith({.bonds = bonds});
}

Structure setBondOrder(const Structure& s, int bondIndex, int order) {
    if (!validBond(s, bondIndex)) return s;
    QList<Bond> bonds = s.bonds();
    bonds[bondIndex] = bonds[bondIndex].withOrder(std::clamp(order, 1, 3));
    return s.copyWith({.bonds = bonds});
}

Structure setBondKind(const Structure& s, int bondIndex, int kind) {
    if (!validBond(s, bondIndex)) return s;
    QList<Bond> bonds = s.bonds();
    Bond& bond = bonds[bondIndex];
    if (kind == 2 && bond.kind == 2) {
        // The wide end of the wedge moves to the other atom.
        bond = Bond{bond.endAtom, bond.startAtom, 1, 2};
    } else {
        // Plain keeps the current order, while bold and wedge force 1. A double bond made bold and
        // then plain again therefore comes back single.
        bond = Bond{bond.startAtom, bond.endAtom, kind == 0 ? bond.order : 1, kind};
    }
    return s.copyWith({.bonds = bonds});
}

// --- atoms ---

Structure setElement(const Structure& s, qint64 atomId, const QString& label) {
    const int index = atomIndex(s, atomId);
    // Setting the label the atom already has returns the input itself, not an equal copy.
    if (index < 0 || s.atoms()[index].el == label) return s;
    // A group stands at the end of a chain; it cannot carry two bonds.
    if (isGroupLabel(label) && s.degree(atomId) > 1) return s;
    QList<Atom> atoms = s.atoms();
    atoms[index] = atoms[index].copyWith({.el = label});
    return s.copyWith({.atoms = atoms});
}

std::optional<int> oxygenOrder(const Structure& s, qint64 atomId) {
    const auto atom = s.atom(atomId);
    if (!atom || atom->el != u"C") return std::nullopt;
    // Capped at 2, so a carbon with four hydrogens left still gives 2. A result of 0 differs from
    // none: the carbon exists but has no room.
    return std::min(s.implicitH(*atom), 2);
}

Structure toggleCarbonShown(const Structure& s, qint64 atomId) {
    const int index = atomIndex(s, atomId);
    if (index < 0) return s;
    QList<Atom> atoms = s.atoms();
    atoms[index] = atoms[index].copyWith({.show = !atoms[index].show});
    return s.copyWith({.atoms = atoms});
}

Structure removeAtom(const Structure& s, qint64 atomId) {
    if (atomIndex(s, atomId) < 0) return s;
    // Read before the bonds are cut, since afterwards nothing would link these atoms to the
    // removed one.
    const QList<qint64> neighbours = s.neighbors(atomId);
    QList<Atom> atoms;
    for (const Atom& a : s.atoms())
        if (a.id != atomId) atoms.append(a);
    QList<Bond> bonds;
    for (const Bond& b : s.bonds())
        if (!b.touches(atomId)) bonds.append(b);
    // In a chain of three, removing the middle atom takes both outer ones with it, while removing
    // an outer one leaves the other two bonded.
    return dropIsolated(s.copyWith({.atoms = atoms, .bonds = bonds}), neighbours);
}

Structure removeBond(const Structure& s, int bondIndex) {
    if (!validBond(s, bondIndex)) return s;
    // The end ids are kept for dropIsolated, because the index means another bond, or none, once
    // the entry is gone.
    const Bond removed = s.bonds()[bondIndex];
    QList<Bond> bonds = s.bonds();
    bonds.removeAt(bondIndex);
    return dropIsolated(s.copyWith({.bonds = bonds}), {removed.startAtom, removed.endAtom});
}

Structure moveAtom(const Structure& s, qint64 atomId, double x, double y) {
    const int index = atomIndex(s, atomId);
    if (index < 0) return s;
    QList<Atom> atoms = s.atoms();
    atoms[index] = atoms[index].copyWith({.x = x, .y = y});
    return s.copyWith({.atoms = atoms});
}

Structure attachGroup(const Structure& s, qint64 atomId, const QString& label) {
    const auto atom = s.atom(atomId);
    if (!atom || isGroupLabel(atom->el)) return s;
    const double theta = s.freeAngle(atomId);
    const qint64 id = s.nextId();
    QList<Atom> atoms = s.atoms();
    atoms.append(newAtom(id, label, atom->x + std::cos(theta), atom->y + std::sin(theta)));
    return withBond(s.copyWith({.atoms = atoms}), atomId, id, 1);
}

// --- rings ---

Structure attachRing(const Structure& s, qint64 atomId, int size, bool alternate) {
    const auto atom = s.atom(atomId);
    if (!atom || size < 3) return s;
    const double theta = s.freeAngle(atomId);
    const QPointF u(std::cos(theta), std::sin(theta));
    const QPointF origin(atom->x, atom->y);
    // The near corner is to lie one bond length from the atom, so the centre is one unit plus the
    // circumradius away: 2 units for a hexagon.
    const QPointF centre = origin + (1 + circumradius(size)) * u;
    // Turning the start angle by half a turn makes corner 0 face the atom, at origin + u.
    Structure out = addRing(s, regular(size, centre, theta + kPi), alternate);
    const QPointF corner = origin + u;
    // addRing does not report its atoms, so the corner is found again by position, whether it is
    // new or a merged one.
    const auto first = atomNear(out, corner.x(), corner.y(), kMergeRadius);
    // The corner may have merged with an atom that was already bonded here; that bond keeps its
    // order.
    if (first && first->id != atomId && !out.bondBetween(atomId, first->id))
        out = withBond(out, atomId, first->id, 1);
    return out;
}

Structure fuseRing(const Structure& s, int bondIndex, int size, QPointF pointer, bool alternate) {
    if (!validBond(s, bondIndex) || size < 3) return s;
    const Bond& bond = s.bonds()[bondIndex];
    const auto a1 = s.atom(bond.startAtom);
    const auto a2 = s.atom(bond.endAtom);
    if (!a1 || !a2) return s;
    const QPointF p1(a1->x, a1->y);
    const QPointF p2(a2->x, a2->y);
    const QPointF mid = (p1 + p2) / 2;
    const double length = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
    // Two atoms on one spot give the bond no direction to build on.
    if (length < 1e-9) return s;
    // The bond direction turned a quarter turn, which points to one of its two sides; the pointer
    // picks which below.
    QPointF normal(-(p2.y() - p1.y()) / length, (p2.x() - p1.x()) / length);

    const auto dot = [](QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); };
    // Signed distance of the pointer from the bond line, positive on the normal's side.
    const double t = dot(pointer - mid, normal);
    if (std::abs(t) >= 0.05) {
        if (t < 0) normal = -normal;
    } else {
        // The pointer lies on the bond line: build away from the molecule.
        QPointF mean;
        for (const Atom& a : s.atoms()) mean += QPointF(a.x, a.y);
        mean /= double(s.atoms().size());
        // The mean of all atoms marks where the bulk of the drawing lies; a normal pointing that
        // way is turned round.
        if (dot(mean - mid, normal) > 0) normal = -normal;
    }

    // For a bond of unit length this puts both its atoms exactly on corners of the new ring.
    const QPointF centre = mid + normal * apothem(size);
    const double startAngle = std::atan2(p1.y() - centre.y(), p1.x() - centre.x());
    // Brought into the range from -pi to pi, the sign tells which way round the second atom
    // follows the first. Corner 1 then falls on p2 and the existing bond becomes edge 0; the wrong
    // direction would build it on the far side.
    double diff = std::atan2(p2.y() - centre.y(), p2.x() - centre.x()) - startAngle;
    while (diff <= -kPi) diff += 2 * kPi;
    while (diff > kPi) diff -= 2 * kPi;
    return addRing(s, regular(size, centre, startAngle, diff >= 0 ? 1 : -1), alternate);
}

Structure placeRingAt(const Structure& s, int size, QPointF centre, bool alternate) {
    if (size < 3) return s;
    // With y downward, -pi/2 is straight up. A square starts at -135 degrees, so its next corner
    // is at -45 and the top edge is level; an octagon does the same with -112.5 and -67.5.
    const double start = size == 4 ? -3 * kPi / 4 : size == 8 ? -5 * kPi / 8 : -kPi / 2;
    return addRing(s, regular(size, centre, start), alternate);
}

// --- whole drawing ---

Structure insertStructure(const Structure& s, const Structure& other) {
    if (other.isEmpty()) return s;
    const auto ob = other.bounds();
    double dx;
    double dy;
    if (s.isEmpty()) {
        dx = -(ob.minX + ob.maxX) / 2;
        dy = -(ob.minY + ob.maxY) / 2;
    } else {
        const auto sb = s.bounds();
        // Leaves 1.6 units between the right edge of the drawing and the left edge of the
        // newcomer; the next line lines up their vertical centres.
        dx = sb.maxX + 1.6 - ob.minX;
        dy = (sb.minY + sb.maxY) / 2 - (ob.minY + ob.maxY) / 2;
    }
    // With nextId 8 the shift is 7, so ids 1, 2, 3 become 8, 9, 10. Bond ends below must take the
    // same shift to keep pointing at their atoms.
    const qint64 shift = s.nextId() - 1;
    QList<Atom> atoms = s.atoms();
    for (const Atom& a : other.atoms()) {
        Atom moved = a;
        moved.id = a.id + shift;
        moved.x = a.x + dx;
        moved.y = a.y + dy;
        atoms.append(moved);
    }
    QList<Bond> bonds = s.bonds();
    for (const Bond& b : other.bonds())
        bonds.append(Bond{b.startAtom + shift, b.endAtom + shift, b.order, b.kind});
    return s.copyWith({.atoms = atoms, .bonds = bonds});
}

Structure rotate90(const Structure& s) {
    if (s.isEmpty()) return s;
    const auto b = s.bounds();
    const double cx = (b.minX + b.maxX) / 2;
    const double cy = (b.minY + b.maxY) / 2;
    QList<Atom> atoms = s.atoms();
    for (Atom& a : atoms) {
        // Both old values are saved first, since each new coordinate needs the other old one. An
        // atom one unit right of the centre ends one unit below it.
        const double x = a.x;
        const double y = a.y;
        a.x = cx - (y - cy);
        a.y = cy + (x - cx);
    }
    CollapsedMap collapsed = s.collapsed();
    for (auto& [head, group] : collapsed) {
        // Atoms of folded groups turn about their own origin, not about the centre of the drawing.
        for (Atom& a : group.atoms) {
            const double x = a.x;
            a.x = -a.y;
            a.y = x;
        }
        // A group without a stored angle stays without one.
        if (group.angle) *group.angle += kPi / 2;
    }
    return s.copyWith({.atoms = atoms, .collapsed = collapsed});
}

Structure centered(const Structure& s) {
    if (s.isEmpty()) return s;
    const auto b = s.bounds();
    return s.translated(-(b.minX + b.maxX) / 2, -(b.minY + b.maxY) / 2);
}

}  // namespace zm
