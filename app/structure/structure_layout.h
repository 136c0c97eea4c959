#pragma once
// What a structural formula looks like before it is painted: which atoms carry
// a label and what it reads, which bonds are drawn how, and where the aromatic
// circles go. Everything stays in the structure's own coordinates (one bond is
// about one unit long, y grows downward); measuring text and shortening bonds
// at labels is the painter's job.
//
// A layout is made afresh for every painting and every size query; nothing of
// it is cached.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "app/structure/structure.h"

namespace zm {

// One drawn atom.
struct DAtom {
    double x = 0;
    double y = 0;
    // What is written at the atom; none for a bare vertex (a hidden carbon),
    // where bonds still meet.
    std::optional<QString> label;
    // The label is written leftwards: its last element symbol, not its first,
    // is centred on the atom.
    bool anchorLast = false;
    // The source atom's id; none for added hydrogens.
    std::optional<qint64> id;

    bool operator==(const DAtom&) const = default;
};

// One drawn bond between two entries of StructureLayout::atoms.
struct DBond {
    int from = 0;  // index into the layout's atoms (the source bond's start atom)
    int to = 0;    // index into the layout's atoms (the source bond's end atom)
    int order = 1;
    // The side of the second line of a double bond against the normal
    // (-dy, dx) of from -> to: -1 or 1, or 0 for two lines set symmetrically.
    int side = 0;
    // The side was taken from the ring the bond lies in.
    bool inRing = false;
    // The bond is an edge of a ring drawn with an aromatic circle.
    bool inCircle = false;
    // Index of the source bond; none for bonds to added hydrogens.
    std::optional<int> bondIndex;
    // 1 bold, 2 wedge (narrow at `from`), 0 plain; always 0 unless single.
    int kind = 0;

    bool operator==(const DBond&) const = default;
};

// The circle drawn inside an aromatic six-membered ring.
struct DCircle {
    double x = 0;
    double y = 0;
    double r = 0.56;

    bool operator==(const DCircle&) const = default;
};

struct StructureLayout {
    // One per atom of the structure in its order, then the hydrogens added in
    // the full style.
    QList<DAtom> atoms;
    // One per bond whose two atoms exist, in order, then one per added hydrogen.
    QList<DBond> bonds;
    QList<DCircle> circles;
    // Extent of all drawn atoms; all 0 for an empty layout.
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

// Lays the structure out in its drawing style. Pure: the argument is never
// changed (group expansion in the full style works on a copy).
StructureLayout layoutStructure(const Structure& structure);

namespace layout_detail {

// The structure with the named groups written out as atoms and bonds, as the
// full style draws them ("OH" becomes an oxygen, "COOH" a carbon with two
// oxygens, "CN" a carbon with a straight triple bond to a nitrogen).
Structure expandGroups(const Structure& structure);

// The directions (radians) in which `count` hydrogens of the atom are drawn:
// evenly round a lone atom starting straight up, otherwise in the widest free
// gaps between its bonds.
QList<double> hydrogenAngles(const Structure& structure, const Atom& atom, int count);

}  // namespace layout_detail

}  // namespace zm
