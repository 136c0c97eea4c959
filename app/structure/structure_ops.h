#pragma once
// The editing steps of the structural formula editor: each takes a drawing and
// returns a new one (or the very same one when there is nothing to do), never
// changing its argument. Also the two picking queries that tell which atom or
// bond lies under a point.
//
// Model space: one unit is one bond length, x grows to the right and y
// downward, and an angle theta points to (cos theta, sin theta), so growing
// angles turn clockwise on the screen. Atoms are named by id, bonds by their
// index in the bond list. New atoms take Structure::nextId, are not shown and
// are carbons unless said otherwise.

#include <QPointF>
#include <QString>
#include <optional>

#include "app/structure/structure.h"

namespace zm {

// --- picking ---

// The nearest atom whose distance to (x, y) is at most the radius; of equally
// near atoms the later one in the list.
std::optional<Atom> atomNear(const Structure& s, double x, double y, double radius);

struct BondHit {
    double distance = 0;
    int index = -1;
};
// The nearest bond segment within the radius; of equally near bonds the later.
std::optional<BondHit> bondNear(const Structure& s, double x, double y, double radius);

// The angle rounded to the nearest multiple of 30 degrees (halves away from zero).
double snapAngle(double angle);

// --- bonds ---

// A new atom one bond length from the atom in its free direction, bonded to it
// with the order. An oxygen that would exceed two bonds' worth of order has its
// double bonds made single.
Structure addBondFromAtom(const Structure& s, qint64 atomId, int order,
                          const QString& el = QStringLiteral("C"));

struct BondDragEnds {
    // Existing atoms the drag started or ended on; new atoms otherwise.
    std::optional<qint64> startAtom = std::nullopt;
    std::optional<qint64> endAtom = std::nullopt;
    QString endEl = QStringLiteral("C");
};
// The bond drawn from the start point to the end point. Where no existing atom
// is given, a new one is placed at the point (a carbon at the start, endEl at
// the end). A bond from an atom to itself, or from an atom that does not
// exist, leaves the drawing unchanged.
Structure bondDrag(const Structure& s, QPointF end, int order, QPointF start,
                   const BondDragEnds& ends = {});

// Order 1 -> 2 -> 3 -> 1; the kind stays.
Structure cycleBond(const Structure& s, int bondIndex);
// The order clamped to 1..3; the kind stays.
Structure setBondOrder(const Structure& s, int bondIndex, int order);
// Sets the bond kind (0 plain, 1 bold, 2 wedge). A bold or wedge bond is
// single; a wedge set again on a wedge points the other way.
Structure setBondKind(const Structure& s, int bondIndex, int kind);

// --- atoms ---

// The atom relabelled, its id, position and show flag kept. A group label is
// refused on an atom with more than one bond. Bond orders are not touched.
Structure setElement(const Structure& s, qint64 atomId, const QString& label);
// The order of a bond that attaches an oxygen to this carbon: 2 with two or
// more hydrogens left, 1 with one, 0 with none; none for a missing atom or one
// that is not a carbon.
std::optional<int> oxygenOrder(const Structure& s, qint64 atomId);
Structure toggleCarbonShown(const Structure& s, qint64 atomId);
// The atom, its bonds and the neighbours left without any bond removed.
Structure removeAtom(const Structure& s, qint64 atomId);
// The bond and its ends left without any bond removed.
Structure removeBond(const Structure& s, int bondIndex);
Structure moveAtom(const Structure& s, qint64 atomId, double x, double y);
// A new atom carrying the group label, single-bonded to the atom in its free
// direction; refused on an atom that is itself a group.
Structure attachGroup(const Structure& s, qint64 atomId, const QString& label);

// --- rings (unit sides; alternate asks for alternating single and double bonds) ---

// A ring hung on the atom by a single bond, in the atom's free direction.
Structure attachRing(const Structure& s, qint64 atomId, int size, bool alternate);
// A ring built on the bond, on the pointer's side of it (away from the
// molecule when the pointer lies on the bond line).
Structure fuseRing(const Structure& s, int bondIndex, int size, QPointF pointer, bool alternate);
// A free ring around the centre, a corner at the top (a flat top edge for
// squares and octagons).
Structure placeRingAt(const Structure& s, int size, QPointF centre, bool alternate);

// --- whole drawing ---

// The other structure's atoms and bonds added to the right of the drawing
// (centred on the origin when the drawing is empty), their ids shifted past
// the drawing's largest id.
Structure insertStructure(const Structure& s, const Structure& other);
// The drawing turned a quarter turn clockwise on the screen about the centre
// of its bounds; folded groups turn with it.
Structure rotate90(const Structure& s);
// The drawing moved so that the centre of its bounds is the origin.
Structure centered(const Structure& s);

}  // namespace zm
