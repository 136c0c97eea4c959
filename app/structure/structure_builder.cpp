// Template structures built by rule: rings, chains and substituents.

#include "app/structure/structure_builder.h"

#include <cmath>
#include <stdexcept>

namespace zm {

namespace {

// Half the side of the square window in which a ring position reuses an atom.
constexpr double kReuseWindow = 0.08;

}  // namespace

// Adds without looking for an atom already at that place; only ring() reuses atoms. Callers keep
// the returned id, which is not a list index.
qint64 StructureBuilder::add(const QString& el, double x, double y) {
    ++lastId_;
    atoms_.append(Atom{lastId_, el, x, y, false});
    return lastId_;
}

// An unknown id throws, and so do the helpers that look atoms up through here or at(). bond() and
// styleBond() do not check their ids.
qsizetype StructureBuilder::indexOf(qint64 id) const {
    for (qsizetype i = 0; i < atoms_.size(); ++i)
        if (atoms_[i].id == id) return i;
    throw std::logic_error("StructureBuilder: unknown atom id " + std::to_string(id));
}

const Atom& StructureBuilder::at(qint64 id) const {
    return atoms_[indexOf(id)];
}

// Joining an already joined pair only changes the order and keeps direction, kind and list
// position. benzene() relies on this to turn ring bonds into double ones.
void StructureBuilder::bond(qint64 a, qint64 b, int order) {
    for (auto& existing : bonds_) {
        if (existing.joins(a, b)) {
            existing = existing.withOrder(order);
            return;
        }
    }
    bonds_.append(Bond{a, b, order, 0});
}

QList<qint64> StructureBuilder::ring(int n, double x, double startAngle) {
    QList<qint64> ids;
    if (n < 3) return ids;
    // Circumradius of a regular polygon with sides of 1: 1.0 for six corners, about 0.707 for
    // four.
    const double r = 0.5 / std::sin(std::numbers::pi / n);
    ids.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * std::numbers::pi / n + startAngle;
        const double px = x + r * std::cos(a);
        const double py = r * std::sin(a);
        qint64 found = 0;
        bool matched = false;
        // Corners landing on existing atoms reuse them, which fuses rings. Hexagons started at
        // -pi/2 with centres at x 0 and 1.732 share the corners (0.866, ±0.5), giving 10 atoms in
        // all.
        for (const auto& atom : atoms_) {
            if (std::fabs(atom.x - px) < kReuseWindow && std::fabs(atom.y - py) < kReuseWindow) {
                found = atom.id;  // the last match wins
                matched = true;
            }
        }
        ids.append(matched ? found : add(QStringLiteral("C"), px, py));
    }
    for (int i = 0; i < n; ++i) {
        const qint64 a = ids[i];
        const qint64 b = ids[(i + 1) % n];
        bool joined = false;
        for (const auto& existing : bonds_) joined = joined || existing.joins(a, b);
        // A bond that is already there keeps its order (a fused ring's shared edge).
        if (!joined) bond(a, b);
    }
    return ids;
}

QList<qint64> StructureBuilder::benzene() {
    // Starting at -pi/2 puts the first corner at the top, since y grows downward.
    const QList<qint64> ids = ring(6, 0, -std::numbers::pi / 2);
    bond(ids[0], ids[1], 2);
    bond(ids[2], ids[3], 2);
    bond(ids[4], ids[5], 2);
    return ids;
}

QList<qint64> StructureBuilder::chain(int n) {
    QList<qint64> ids;
    // A step of cos 30° (0.866) across and 0.5 up or down makes each bond 1 long: (0, 0), (0.866,
    // 0.5), (1.732, 0).
    const double step = std::cos(std::numbers::pi / 6);
    for (int i = 0; i < n; ++i) {
        ids.append(add(QStringLiteral("C"), i * step, i % 2 == 1 ? 0.5 : 0.0));
        if (i > 0) bond(ids[i - 1], ids[i]);
    }
    return ids;
}

qint64 StructureBuilder::subst(qint64 id, const QString& el, double angle, int order) {
    // A copy, not a reference: add() may reallocate the atom list that at() refers into.
    const Atom from = at(id);
    const qint64 added = add(el, from.x + std::cos(angle), from.y + std::sin(angle));
    bond(id, added, order);
    return added;
}

// Measured from the origin, not from a ring's own centre, so it suits rings centred there: the top
// of benzene() at (0, -1) gives -pi/2. An atom at the origin gives 0.
double StructureBuilder::outward(qint64 id) const {
    const Atom& a = at(id);
    return std::atan2(a.y, a.x);
}

Structure StructureBuilder::build(DrawStyle style) const {
    return Structure(atoms_, bonds_, style, false, {}, false);
}

// The direction in which chain() leaves atom i: down to the right from even indices, up to the
// right from odd ones. It continues the zigzag past the last atom.
double cont(int i) {
    return i % 2 != 0 ? -std::numbers::pi / 6 : std::numbers::pi / 6;
}

// Points away from the neighbours of chain atom i: odd atoms sit lower, so theirs goes down, and
// even ones go up.
double perp(int i) {
    return i % 2 != 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}

void setEl(StructureBuilder& builder, qint64 id, const QString& el) {
    const qsizetype index = builder.indexOf(id);
    builder.atoms_[index] = builder.atoms_[index].copyWith({.el = el});
}

// Like subst(), but the offset is given directly, so the bond need not be 1 long; it is always
// single.
void arm(StructureBuilder& builder, qint64 id, const QString& el, double dx, double dy) {
    const Atom from = builder.at(id);
    const qint64 added = builder.add(el, from.x + dx, from.y + dy);
    builder.bond(id, added);
}

void styleBond(StructureBuilder& builder, qint64 a, qint64 b, int kind) {
    // Removed and appended anew so that the bond starts at a, which a wedge needs as its narrow
    // end. The order falls back to 1, and a pair not yet joined gains a bond.
    builder.bonds_.removeIf([&](const Bond& existing) { return existing.joins(a, b); });
    builder.bonds_.append(Bond{a, b, 1, kind});
}

// Pairs match in either direction, and a pair without a bond is ignored. The given structure stays
// as it was.
Structure withDouble(const Structure& structure, const QList<std::pair<qint64, qint64>>& pairs) {
    QList<Bond> bonds = structure.bonds();
    for (const auto& [p, q] : pairs)
        for (auto& b : bonds)
            if (b.joins(p, q)) b = b.withOrder(2);
    return structure.copyWith({.bonds = bonds});
}

}  // namespace zm
