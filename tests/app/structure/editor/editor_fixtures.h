#pragma once
// Drawings shared by the structure editor's tests.

#include <QStringList>

#include "app/structure/structure.h"

namespace zm::test {

// A zigzag chain of the labels, ids 1..n, bonds single.
inline Structure zigzag(const QStringList& labels) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < labels.size(); ++i)
        atoms << Atom{i + 1, labels[i], i * 0.866, i % 2 ? -0.5 : 0.0, false};
    for (int i = 1; i < labels.size(); ++i) bonds << Bond{i, i + 1, 1};
    return Structure(atoms, bonds);
}

}  // namespace zm::test
