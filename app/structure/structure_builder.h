#pragma once
// Builds template structures from program logic: regular rings that fuse by
// reusing atoms, zigzag chains and substituents at an angle. Used by the
// ready ring shapes, the SMILES reader and the compound library.
//
// Coordinates are in bond-length units, y grows downward, angles are radians
// from +x toward +y (-pi/2 points up, a growing angle turns clockwise).

#include <QList>
#include <QString>
#include <numbers>
#include <utility>

#include "app/structure/structure.h"

namespace zm {

class StructureBuilder {
public:
    StructureBuilder() = default;

    const QList<Atom>& atoms() const { return atoms_; }
    const QList<Bond>& bonds() const { return bonds_; }
    // The id of the newest atom; 0 before the first. Ids run 1, 2, 3, ...
    qint64 lastId() const { return lastId_; }

    // Appends an atom (show false) and answers its id.
    qint64 add(const QString& el, double x, double y);
    // The first atom with this id. An id this builder did not hand out is a
    // programming error and throws std::logic_error.
    const Atom& at(qint64 id) const;
    // Sets the order of the first bond joining a and b (either direction,
    // start, end and kind kept), or appends a plain bond from a to b.
    void bond(qint64 a, qint64 b, int order = 1);
    // A regular ring of n atoms (sides 1.0) centred at (x, 0), from startAngle
    // on clockwise. A position within 0.08 in x and y of an existing atom
    // reuses that atom (the last such in list order); existing bonds keep
    // their order. Fewer than 3 atoms asked: nothing, an empty list.
    QList<qint64> ring(int n, double x, double startAngle = -std::numbers::pi / 2);
    // A six-ring at the origin with double bonds at positions 0-1, 2-3 and 4-5.
    QList<qint64> benzene();
    // A zigzag chain of n new carbons from the origin, odd positions 0.5 lower.
    QList<qint64> chain(int n);
    // A new atom one bond away from the atom at the angle, bonded to it.
    qint64 subst(qint64 id, const QString& el, double angle, int order = 1);
    // The direction from the origin through the atom.
    double outward(qint64 id) const;
    // A snapshot: later additions do not change it.
    Structure build(DrawStyle style = DrawStyle::skeletal) const;

    // Replaces the atom's label; position, show and bonds stay.
    friend void setEl(StructureBuilder& builder, qint64 id, const QString& el);
    // Replaces every bond between a and b by one single bond from a to b of
    // the kind (1 bold, 2 wedge widening toward b), appended at the end.
    friend void styleBond(StructureBuilder& builder, qint64 a, qint64 b, int kind);

private:
    qsizetype indexOf(qint64 id) const;

    QList<Atom> atoms_;
    QList<Bond> bonds_;
    qint64 lastId_ = 0;
};

// The direction that continues a zigzag chain to the right after the atom at
// chain index i: -pi/6 (up-right) after an odd atom, +pi/6 after an even one.
double cont(int i);
// The direction away from the chain at index i on the open side of its angle:
// +pi/2 (down) at an odd atom, -pi/2 (up) at an even one.
double perp(int i);
void setEl(StructureBuilder& builder, qint64 id, const QString& el);
// Adds the label at the atom's position plus (dx, dy), single-bonded to it.
void arm(StructureBuilder& builder, qint64 id, const QString& el, double dx, double dy);
void styleBond(StructureBuilder& builder, qint64 a, qint64 b, int kind);
// A copy of a built structure in which the bonds of the pairs (either
// direction) are double; start, end, kind and bond order in the list stay.
Structure withDouble(const Structure& structure, const QList<std::pair<qint64, qint64>>& pairs);

}  // namespace zm
