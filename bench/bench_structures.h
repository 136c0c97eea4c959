/*
 * Builds the same molecule for the same arguments: fused rings first, then a labelled substituent
 * on ring atoms with two bonds, then a zigzag chain. Ids count up from 1 in the order atoms are
 * added. At least one ring is needed, since the chain starts from the last atom.
 */
#pragma once
// Drawings shared by the structure benchmarks.

#include <QList>
#include <QString>
#include <cmath>
#include <numbers>

#include "app/structure/structure.h"

namespace zm::bench {

// A row of `rings` fused benzene-like six-rings with a labelled substituent
// on every free ring carbon: 60 atoms for five rings.
inline Structure ringsWithSubstituents(int rings, DrawStyle style = DrawStyle::skeletal) {
    constexpr double kPi = std::numbers::pi;
    QList<Atom> atoms;
    QList<Bond> bonds;
    // Neighbouring rings share a side, so a corner within 0.05 of an existing atom reuses it: five
    // rings give 22 atoms, not 30.
    auto findOrAdd = [&](double x, double y) {
        for (const Atom& a : atoms)
            if (std::abs(a.x - x) < 0.05 && std::abs(a.y - y) < 0.05) return a.id;
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, "C", x, y};
        return id;
    };
    auto joined = [&](qint64 a, qint64 b) {
        for (const Bond& bd : bonds)
            if (bd.joins(a, b)) return true;
        return false;
    };
    for (int r = 0; r < rings; ++r) {
        QList<qint64> ring;
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3 - kPi / 2;
            ring << findOrAdd(r * std::sqrt(3.0) + std::cos(a), std::sin(a));
        }
        for (int i = 0; i < 6; ++i)
            if (!joined(ring[i], ring[(i + 1) % 6]))
                bonds << Bond{ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1};
    }
    const QString labels[] = {"OH", "NH₂", "COOH", "Cl", "CH₃", "NO₂", "O", "Br"};
    const qsizetype ringAtoms = atoms.size();
    int next = 0;
    for (qsizetype i = 0; i < ringAtoms && atoms.size() < 60; ++i) {
        // A copy, because appending to atoms below may move its storage.
        const Atom at = atoms[i];
        int degree = 0;
        for (const Bond& bd : bonds) degree += bd.touches(at.id);
        // Atoms on a shared side have three bonds and no free place; with five rings, 14 of 22
        // pass.
        if (degree != 2) continue;
        const double cx = std::round(at.x / std::sqrt(3.0)) * std::sqrt(3.0);
        const double dx = at.x - cx, dy = at.y;
        const double len = std::hypot(dx, dy);
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, labels[next++ % 8], at.x + dx / len, at.y + dy / len};
        bonds << Bond{at.id, id, 1, next % 5 == 0 ? 2 : 0};
    }
    // Fill up to 60 atoms with a chain off the last substituent.
    qint64 prev = atoms.last().id;
    // Five rings arrive here with 22 + 14 = 36 atoms, so the chain adds 24.
    while (atoms.size() < 60) {
        const Atom& last = atoms.last();
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, "C", last.x + 0.866, last.y + (id % 2 ? 0.5 : -0.5)};
        bonds << Bond{prev, id, 1};
        prev = id;
    }
    return Structure(atoms, bonds, style);
}

}  // namespace zm::bench
