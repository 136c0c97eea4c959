// Read-only graph questions on a structure: neighbours, small rings,
// aromatic six-rings, the free direction for a new bond, extent.

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/structure/structure.h"
#include "app/structure/structure_builder.h"

namespace zm {

namespace {

constexpr double kPi = std::numbers::pi;

// For each atom id, its bonds in bond order as (bond index, other end).
using Adjacency = QHash<qint64, QList<std::pair<qsizetype, qint64>>>;

Adjacency adjacencyOf(const QList<Bond>& bonds) {
    Adjacency adjacency;
    for (qsizetype i = 0; i < bonds.size(); ++i) {
        const Bond& b = bonds[i];
        adjacency[b.startAtom].append({i, b.endAtom});
        // A bond from an atom to itself is entered once, not twice.
        if (b.endAtom != b.startAtom) adjacency[b.endAtom].append({i, b.startAtom});
    }
    return adjacency;
}

// Breadth-first search from start to goal that never crosses the bond at
// index avoid. The path holds both ends.
std::optional<QList<qint64>> shortestPath(const Adjacency& adjacency, qint64 start, qint64 goal,
                                          qsizetype avoid) {
    // Serves both as the visited set and as the way back. The start maps to itself, so it is never
    // entered again; when start and goal are the same atom the search therefore finds nothing.
    QHash<qint64, qint64> cameFrom{{start, start}};
    QList<qint64> queue{start};
    // The queue grows inside the loop, so it is walked by index; appending could invalidate an
    // iterator.
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const qint64 current = queue[head];
        const auto it = adjacency.constFind(current);
        if (it == adjacency.constEnd()) continue;
        for (const auto& [bondIndex, other] : *it) {
            if (bondIndex == avoid || cameFrom.contains(other)) continue;
            cameFrom.insert(other, current);
            // Atoms are reached in order of distance, so the first arrival at the goal is over the
            // fewest bonds.
            if (other == goal) {
                // Walk back until the start itself; any id, -1 included, may
                // stand on the way.
                QList<qint64> path{goal};
                for (qint64 at = goal; at != start;) {
                    at = cameFrom.value(at);
                    path.append(at);
                }
                std::reverse(path.begin(), path.end());
                return path;
            }
            queue.append(other);
        }
    }
    return std::nullopt;
}

}  // namespace

QList<qint64> Structure::neighbors(qint64 id) const {
    QList<qint64> out;
    for (const auto& b : bonds_) {
        if (b.startAtom == id)
            out.append(b.endAtom);
        else if (b.endAtom == id)
            out.append(b.startAtom);
    }
    return out;
}

QList<Bond> Structure::bondsOf(qint64 id) const {
    QList<Bond> out;
    for (const auto& b : bonds_)
        if (b.touches(id)) out.append(b);
    return out;
}

std::optional<Bond> Structure::bondBetween(qint64 a, qint64 b) const {
    for (const auto& bond : bonds_)
        if (bond.joins(a, b)) return bond;
    return std::nullopt;
}

int Structure::degree(qint64 id) const {
    int n = 0;
    for (const auto& b : bonds_)
        if (b.touches(id)) ++n;
    return n;
}

int Structure::orderSum(qint64 id) const {
    int sum = 0;
    for (const auto& b : bonds_)
        if (b.touches(id)) sum += b.order;
    return sum;
}

// For each bond, the shortest way between its ends that avoids the bond itself closes a ring with
// it. Each ring lists its atoms in walking order, and the last atom is joined to the first by the
// avoided bond. A bond outside any cycle has no such way and adds nothing.
QList<Ring> Structure::rings() const {
    const Adjacency adjacency = adjacencyOf(bonds_);
    QList<Ring> found;
    QSet<QString> seen;
    for (qsizetype i = 0; i < bonds_.size(); ++i) {
        const auto path = shortestPath(adjacency, bonds_[i].startAtom, bonds_[i].endAtom, i);
        // Two parallel bonds between the same atoms give a path of only two atoms, which is no
        // ring.
        if (!path || path->size() < 3 || path->size() > 8) continue;
        // Every bond of a ring may find the same ring again, from another start or in the other
        // direction. Sorted ids make these equal: a six-ring found from each of its six bonds
        // gives "1,2,3,4,5,6" each time and is kept once. The unsorted path is what gets stored.
        QList<qint64> sorted = *path;
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (qint64 id : sorted) parts.append(QString::number(id));
        const QString identity = parts.join(QLatin1Char(','));
        if (seen.contains(identity)) continue;
        seen.insert(identity);
        found.append(*path);
    }
    return found;
}

// Needs six atoms, no triple bond at any of them, exactly one double bond at each, and at least
// two double bonds within the ring. Two are enough because of fused rings: in naphthalene drawn
// with a single shared bond, one ring holds three double bonds and the other two, its shared atoms
// having theirs in the neighbour.
bool Structure::isAromaticRing(const Ring& ring) const {
    if (ring.size() != 6) return false;
    int doubles = 0;
    for (int j = 0; j < 6; ++j) {
        const auto b = bondBetween(ring[j], ring[(j + 1) % 6]);
        if (!b || b->order == 3) return false;
        if (b->order == 2) ++doubles;
    }
    QSet<qint64> ringAtoms;
    // A double bond may lead out of this ring, but only to an atom of some ring that rings()
    // finds. A C=O group on the ring therefore rules it out.
    for (const auto& r : rings())
        for (qint64 id : r) ringAtoms.insert(id);
    for (qint64 id : ring) {
        int doubleCount = 0;
        qint64 partner = 0;
        for (const auto& b : bonds_) {
            if (!b.touches(id)) continue;
            if (b.order == 3) return false;
            if (b.order == 2) {
                ++doubleCount;
                partner = b.startAtom == id ? b.endAtom : b.startAtom;
            }
        }
        if (doubleCount != 1 || !ringAtoms.contains(partner)) return false;
    }
    return doubles >= 2;
}

// True for an atom with a triple bond or with two or more double bonds, like the middle atom of
// C=C=C.
bool Structure::isLinear(qint64 id) const {
    int doubles = 0;
    for (const auto& b : bonds_) {
        if (!b.touches(id)) continue;
        if (b.order == 3) return true;
        if (b.order == 2) ++doubles;
    }
    return doubles > 1;
}

// Returns an angle in radians that is not normalised and may exceed pi. Layout y grows downwards,
// so a negative sine points up. An unknown id or an atom without neighbours gives 0.
double Structure::freeAngle(qint64 id) const {
    qsizetype self = -1;
    for (qsizetype i = 0; i < atoms_.size() && self < 0; ++i)
        if (atoms_[i].id == id) self = i;
    if (self < 0) return 0;
    const Atom& a = atoms_[self];

    QList<double> directions;
    for (qint64 n : neighbors(id)) {
        if (const auto other = atom(n))
            directions.append(std::atan2(other->y - a.y, other->x - a.x));
    }
    if (directions.isEmpty()) return 0;

    if (directions.size() == 1) {
        const double along = directions[0];
        if (isLinear(id)) return along + kPi;
        // Room around a unit step in direction t; between equally free
        // sides the one pointing up wins.
        auto score = [&](double t) {
            const double px = a.x + std::cos(t);
            const double py = a.y + std::sin(t);
            double nearest = 1e9;
            for (qsizetype i = 0; i < atoms_.size(); ++i) {
                if (i == self) continue;
                nearest = std::min(nearest, std::hypot(atoms_[i].x - px, atoms_[i].y - py));
            }
            return nearest + (std::sin(t) < 0 ? 0.001 : 0.0);
        };
        // Both candidates lie 120 degrees from the existing bond. With the only neighbour at 0
        // degrees they are 120 and 240; if no other atom is near, both score the same distance and
        // 240, which points up, wins by the 0.001 bonus.
        const double first = along + kPi - kPi / 3;
        const double second = along + kPi + kPi / 3;
        return score(first) >= score(second) ? first : second;
    }

    std::sort(directions.begin(), directions.end());
    double bestGap = -1;
    double bestStart = 0;
    for (qsizetype i = 0; i < directions.size(); ++i) {
        // The last direction is followed by the first one a full turn later, so the gap across the
        // wrap counts too. Directions 0, 90 and 180 degrees have gaps 90, 90 and 180, and the
        // result is 180 + 90 = 270.
        const double next = i + 1 < directions.size() ? directions[i + 1] : directions[0] + 2 * kPi;
        const double gap = next - directions[i];
        // The tolerance lets the first of several equal gaps win, so rounding noise does not
        // decide the side.
        if (gap > bestGap + 1e-9) {
            bestGap = gap;
            bestStart = directions[i];
        }
    }
    return bestStart + bestGap / 2;
}

StructureBounds Structure::bounds() const {
    if (atoms_.isEmpty()) return {};
    // Starts inside out, so that the first atom sets all four edges; a single atom gives a box of
    // zero size.
    StructureBounds b{1e9, 1e9, -1e9, -1e9};
    for (const auto& a : atoms_) {
        b.minX = std::min(b.minX, a.x);
        b.minY = std::min(b.minY, a.y);
        b.maxX = std::max(b.maxX, a.x);
        b.maxY = std::max(b.maxY, a.y);
    }
    return b;
}

Structure Structure::translated(double dx, double dy) const {
    QList<Atom> moved = atoms_;
    for (auto& a : moved) {
        a.x += dx;
        a.y += dy;
    }
    return copyWith({.atoms = moved});
}

// With benzene set, n is ignored.
Structure ringTemplate(int n, bool benzene) {
    StructureBuilder builder;
    if (benzene) {
        builder.benzene();
    } else {
        // With y downwards, -90 degrees is straight up. A square starts at -135 so that the next
        // corner, at -45, is level with it; an octagon's -112.5 and -67.5 pair up in the same way.
        const double start = n == 4 ? -3 * kPi / 4 : n == 8 ? -5 * kPi / 8 : -kPi / 2;
        builder.ring(n, 0, start);
    }
    return builder.build();
}

}  // namespace zm
