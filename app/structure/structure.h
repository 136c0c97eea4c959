#pragma once
// The structural formula of a substance: atoms with labels and 2D positions,
// bonds with orders and kinds, a drawing style and chains folded into one
// labelled atom. Structures are immutable values; an edit builds a new one.
//
// Geometry: coordinates are in bond-length units (a standard bond is 1.0
// long), x grows to the right and y downward as drawn, and angles are
// radians from +x toward +y, so that -pi/2 points up.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "app/structure/element_counts.h"

namespace zm {

// How a structure is laid out; stored by index.
enum class DrawStyle { skeletal = 0, condensed = 1, full = 2 };

struct Atom {
    qint64 id = 0;
    // An element symbol, a group label ("OH"), a formula label with subscript
    // digits ("CH₂") or any text the user typed.
    QString el;
    double x = 0;
    double y = 0;
    // Draw the label even where the style would leave a bare vertex.
    bool show = false;

    struct Changes {
        std::optional<QString> el = std::nullopt;
        std::optional<double> x = std::nullopt;
        std::optional<double> y = std::nullopt;
        std::optional<bool> show = std::nullopt;
    };
    // A copy with the given fields replaced; the id always stays.
    Atom copyWith(const Changes& changes) const;

    bool operator==(const Atom&) const = default;
};

struct Bond {
    qint64 startAtom = 0;
    qint64 endAtom = 0;
    int order = 1;  // 1, 2 or 3
    int kind = 0;   // 0 plain, 1 bold, 2 wedge (narrow at the start atom)

    // The same two atoms in the same order and the same kind, with a new order.
    Bond withOrder(int newOrder) const { return Bond{startAtom, endAtom, newOrder, kind}; }
    // Whether the bond touches the atom at either end.
    bool touches(qint64 atomId) const { return startAtom == atomId || endAtom == atomId; }
    // Whether the bond joins the two atoms, in either direction.
    bool joins(qint64 a, qint64 b) const {
        return (startAtom == a && endAtom == b) || (startAtom == b && endAtom == a);
    }

    bool operator==(const Bond&) const = default;
};

// A chain folded into one labelled anchor atom. The hidden atoms keep
// positions relative to the anchor's position at folding time.
struct Collapsed {
    QString label;     // the anchor's label while folded, e.g. "C₂H₅"
    QString reversed;  // the label written from the other end, e.g. "H₅C₂"
    QList<Atom> atoms;
    QList<Bond> bonds;
    // Ids of the folded chain from its free end to the anchor (last).
    QList<qint64> path;
    // Direction from the anchor to its first outside neighbour at folding time.
    std::optional<double> angle;

    nlohmann::ordered_json toJson() const;
    // None for anything malformed; never throws.
    static std::optional<Collapsed> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const Collapsed&) const = default;
};

// Folded groups keyed by anchor atom id, in insertion order.
using CollapsedMap = std::vector<std::pair<qint64, Collapsed>>;

class Structure;
using StructurePtr = std::shared_ptr<const Structure>;

// A ring: atom ids in cyclic order, each bonded to the next and the last to the first.
using Ring = QList<qint64>;

struct StructureBounds {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

class Structure {
public:
    Structure() = default;
    Structure(QList<Atom> atoms, QList<Bond> bonds, DrawStyle style = DrawStyle::skeletal,
              bool aromaticCircle = false, CollapsedMap collapsed = {}, bool hideRingAtoms = false);

    const QList<Atom>& atoms() const { return atoms_; }
    const QList<Bond>& bonds() const { return bonds_; }
    DrawStyle style() const { return style_; }
    // Draw a circle inside every aromatic six-membered ring.
    bool aromaticCircle() const { return aromaticCircle_; }
    // All folded groups, live or not.
    const CollapsedMap& collapsed() const { return collapsed_; }
    // Display only: ring carbons drawn as bare vertices. Never stored.
    bool hideRingAtoms() const { return hideRingAtoms_; }

    struct Changes {
        std::optional<QList<Atom>> atoms = std::nullopt;
        std::optional<QList<Bond>> bonds = std::nullopt;
        std::optional<DrawStyle> style = std::nullopt;
        std::optional<bool> aromaticCircle = std::nullopt;
        std::optional<CollapsedMap> collapsed = std::nullopt;
        std::optional<bool> hideRingAtoms = std::nullopt;
    };
    // A copy with the given fields replaced, e.g. s.copyWith({.style = DrawStyle::full}).
    Structure copyWith(const Changes& changes) const;

    // The id for the next new atom: one above the largest atom id, 1 without atoms.
    qint64 nextId() const;
    // The first atom with this id.
    std::optional<Atom> atom(qint64 id) const;

    // A folded group is live while its anchor atom exists and carries its label.
    CollapsedMap liveCollapsed() const;
    std::optional<Collapsed> collapsedOf(qint64 id) const;

    // Identifies equal drawings: atoms (positions to two decimals), bonds,
    // style and the aromatic circle flag.
    QString key() const;

    // The compact stored form. Coordinates are rounded to three decimals and
    // only live groups are written.
    nlohmann::ordered_json toJson() const;
    // Reads the stored form; nullptr for anything malformed, never throws.
    static StructurePtr fromJson(const nlohmann::ordered_json& json);

    // --- Graph queries. Nothing is indexed or cached: every call scans the
    // lists in order and the first match wins.

    // For every bond touching the atom, in bond order, the id at its other end
    // (a neighbour joined twice appears twice).
    QList<qint64> neighbors(qint64 id) const;
    QList<Bond> bondsOf(qint64 id) const;
    // The first bond joining the two atoms in either direction.
    std::optional<Bond> bondBetween(qint64 a, qint64 b) const;
    int degree(qint64 id) const;
    int orderSum(qint64 id) const;
    // The smallest ring through each bond, 3 to 8 atoms, each ring once, in
    // the order first found; a ring runs from its bond's start to its end.
    QList<Ring> rings() const;
    // A six-ring of alternating bonds whose atoms each have one double bond
    // that stays among the ring atoms of the structure.
    bool isAromaticRing(const Ring& ring) const;
    // A triple bond or two double bonds meet at the atom.
    bool isLinear(qint64 id) const;
    // The direction for a new bond at the atom: 120 degrees off a single
    // neighbour (up wins between equally free sides), straight on at a linear
    // atom, else the bisector of the widest free sector; 0 without neighbours.
    double freeAngle(qint64 id) const;
    // Extent of the atoms; all zero without atoms.
    StructureBounds bounds() const;
    // A copy with every atom moved by (dx, dy).
    Structure translated(double dx, double dy) const;
    bool isEmpty() const { return atoms_.isEmpty(); }

    // --- Labels and composition.

    // Hydrogens an element atom carries beyond its bonds: its valence less its
    // bond orders, not below 0; none for H, groups, formula labels and
    // elements outside the valence table.
    int implicitH(const Atom& atom) const;
    // Atom counts of the whole drawing, implicit hydrogens included; groups
    // count by the group table, formula labels by their tokens, any other
    // label under its own text.
    ElementCounts composition() const;
    // The gross formula in Hill order ("C₂H₆O", "H₂O", "ClNa"); empty without atoms.
    QString formula() const;

    bool operator==(const Structure&) const = default;

private:
    QList<Atom> atoms_;
    QList<Bond> bonds_;
    DrawStyle style_ = DrawStyle::skeletal;
    bool aromaticCircle_ = false;
    CollapsedMap collapsed_;
    bool hideRingAtoms_ = false;
};

// A ready ring of n atoms centred at x 0: the square and the octagon with a
// flat top side, every other size with a vertex at the top; or benzene.
Structure ringTemplate(int n, bool benzene = false);

// Rounds to three decimals with halves away from zero, as stored.
double roundCoordinate(double value);

}  // namespace zm
