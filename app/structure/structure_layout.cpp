/*
 * Turns a structure into drawable atoms, bonds, circles and an extent. In the full style the named
 * groups are first written out on a copy, and all later steps read that copy. Rings are found
 * next, since they decide which carbons are hidden, which side a double bond's second line takes
 * and where circles go. Atoms are laid out before bonds because bonds refer to them by index, and
 * added hydrogens follow the source atoms so that those indices stay fixed. Label texts come from
 * the group table and formula parsing in the labels code.
 */
#include "app/structure/structure_layout.h"

#include "app/structure/structure_labels.h"
#include "app/structure/structure_ops.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm {

namespace {

constexpr double kPi = std::numbers::pi;

// The written hydrogen count: "H", "H₂", "H₃" ...
QString hydrogens(int n) {
    QString out = QStringLiteral("H");
    if (n == 1) return out;
    // Each decimal digit becomes the subscript digit of the same value, so 12 gives "H₁₂".
    for (QChar c : QString::number(n)) out += QChar(char16_t(0x2080 + (c.unicode() - '0')));
    return out;
}

bool ringNeighbours(const QList<qint64>& ring, qint64 a, qint64 b) {
    const qsizetype n = ring.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = ring[i];
        // The modulo closes the ring: in a ring listed 1 to 6, the pair 6 and 1 also counts as an
        // edge. An empty ring never reaches it.
        const qint64 y = ring[(i + 1) % n];
        if ((x == a && y == b) || (x == b && y == a)) return true;
    }
    return false;
}

// Mean position of the ring's atoms; members without an atom are left out.
std::optional<QPointF> ringCentre(const Structure& s, const QList<qint64>& ring) {
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (qint64 id : ring) {
        if (const auto a = s.atom(id)) {
            sx += a->x;
            sy += a->y;
            ++n;
        }
    }
    // With no atom found, the division below would be by zero.
    if (n == 0) return std::nullopt;
    return QPointF(sx / n, sy / n);
}

}  // namespace

namespace layout_detail {

Structure expandGroups(const Structure& structure) {
    struct Candidate {
        qint64 id;
        QString el;
    };
    // Candidates are collected from the input before anything changes, so atoms added during
    // expansion are not expanded in turn. They are kept by id because s is replaced at each step.
    // Collapsed groups are left out and keep their label.
    QList<Candidate> candidates;
    for (const Atom& a : structure.atoms())
        if (isGroup(a.el) && !structure.collapsedOf(a.id)) candidates << Candidate{a.id, a.el};

    Structure s = structure;
    for (const Candidate& c : candidates) {
        const QString el = c.el;
        if (el == QLatin1String("OH")) {
            // The hydrogen is not added here. The atom is now a plain element, so implicitH
            // supplies it and layoutStructure draws it; the same holds for the other branches.
            s = setElement(s, c.id, QStringLiteral("O"));
        } else if (el == QStringView(u"NH₂")) {
            s = setElement(s, c.id, QStringLiteral("N"));
        } else if (el == QLatin1String("SH")) {
            s = setElement(s, c.id, QStringLiteral("S"));
        } else if (el == QStringView(u"CH₃")) {
            s = setElement(s, c.id, QStringLiteral("C"));
        } else if (el == QLatin1String("CHO")) {
            s = setElement(s, c.id, QStringLiteral("C"));
            s = addBondFromAtom(s, c.id, 2, QStringLiteral("O"));
        } else if (el == QLatin1String("COOH")) {
            // With one outside single bond the carbon reaches 1 + 2 + 1 = 4 and gets no hydrogen,
            // while the single-bonded oxygen gets one.
            s = setElement(s, c.id, QStringLiteral("C"));
            s = addBondFromAtom(s, c.id, 2, QStringLiteral("O"));
            s = addBondFromAtom(s, c.id, 1, QStringLiteral("O"));
        } else if (el == QStringView(u"OCH₃")) {
            s = setElement(s, c.id, QStringLiteral("O"));
            s = addBondFromAtom(s, c.id, 1, QStringLiteral("C"));
        } else if (el == QStringView(u"C₂H₅")) {
            s = setElement(s, c.id, QStringLiteral("C"));
            s = addBondFromAtom(s, c.id, 1, QStringLiteral("C"));
        } else if (el == QLatin1String("CN")) {
            // The nitrile stays straight: the nitrogen continues the line from
            // the group's neighbour through the group atom.
            s = setElement(s, c.id, QStringLiteral("C"));
            const auto atom = s.atom(c.id);
            if (!atom) continue;
            // This direction, to the right, is used when the group has no neighbour or lies on top
            // of it, where a division by the length would fail. Otherwise a neighbour at (0, 0)
            // and a group at (1, 0) put the nitrogen at (2, 0).
            double ux = 1;
            double uy = 0;
            const QList<qint64> around = s.neighbors(c.id);
            if (!around.isEmpty()) {
                if (const auto first = s.atom(around.first())) {
                    const double dx = atom->x - first->x;
                    const double dy = atom->y - first->y;
                    const double len = std::hypot(dx, dy);
                    if (len >= 1e-6) {
                        ux = dx / len;
                        uy = dy / len;
                    }
                }
            }
            QList<Atom> atoms = s.atoms();
            QList<Bond> bonds = s.bonds();
            const qint64 newId = s.nextId();
            atoms << Atom{newId, QStringLiteral("N"), atom->x + ux, atom->y + uy, false};
            bonds << Bond{c.id, newId, 3, 0};
            s = s.copyWith({.atoms = atoms, .bonds = bonds});
        }
    }
    return s;
}

QList<double> hydrogenAngles(const Structure& structure, const Atom& atom, int count) {
    QList<double> out;
    if (count <= 0) return out;
    QList<double> dirs;
    for (qint64 id : structure.neighbors(atom.id))
        if (const auto n = structure.atom(id)) dirs << std::atan2(n->y - atom.y, n->x - atom.x);
    if (dirs.isEmpty()) {
        // Four hydrogens point up, right, down and left, as y grows downward.
        for (int i = 0; i < count; ++i) out << i * 2 * kPi / count - kPi / 2;
        return out;
    }
    // Only sorted directions make neighbouring entries enclose a free gap. The last gap runs past
    // the full turn to the first direction, so one neighbour alone leaves a gap of 2 pi.
    std::sort(dirs.begin(), dirs.end());
    QList<std::pair<double, double>> gaps;  // start, size
    for (int i = 0; i < dirs.size(); ++i) {
        const double next = i + 1 < dirs.size() ? dirs[i + 1] : dirs[0] + 2 * kPi;
        gaps << std::pair{dirs[i], next - dirs[i]};
    }
    double g = 0;
    for (const auto& gap : gaps) g = std::max(g, gap.second);
    QList<double> largest;
    // The tolerance lets gaps that differ only by rounding count as equally wide.
    for (const auto& gap : gaps)
        if (std::abs(gap.second - g) <= 1e-6) largest << gap.first;
    // With too few widest gaps, all hydrogens share the first one evenly: one neighbour at angle 0
    // and three hydrogens give pi/2, pi and 3 pi/2. Otherwise each takes the middle of its own
    // gap, so neighbours at 0 and pi put two hydrogens at pi/2 and 3 pi/2.
    if (largest.size() < count) {
        for (int j = 1; j <= count; ++j) out << largest.first() + g * j / (count + 1);
    } else {
        for (int j = 0; j < count; ++j) out << largest[j] + g / 2;
    }
    return out;
}

}  // namespace layout_detail

StructureLayout layoutStructure(const Structure& input) {
    const bool full = input.style() == DrawStyle::full;
    const Structure s = full ? layout_detail::expandGroups(input) : input;
    StructureLayout layout;
    // Returning here keeps the extent at 0; the search for it below starts from huge values that
    // only an atom replaces.
    if (s.atoms().isEmpty()) return layout;

    const QList<Ring> rings = s.rings();
    QList<Ring> circleRings;
    QSet<qint64> circleAtoms;
    if (s.aromaticCircle()) {
        for (const auto& ring : rings) {
            if (!s.isAromaticRing(ring)) continue;
            circleRings << ring;
            for (qint64 id : ring) circleAtoms.insert(id);
        }
    }
    // These carbons lose their label even when their show flag is set, and the full style adds no
    // hydrogens to them.
    QSet<qint64> hiddenRingCarbons;
    if (s.hideRingAtoms()) {
        for (const auto& ring : rings)
            for (qint64 id : ring)
                if (const auto a = s.atom(id); a && a->el == QLatin1String("C"))
                    hiddenRingCarbons.insert(id);
    }

    QHash<qint64, int> indexOf;
    // With only two atoms the skeletal style keeps its carbon labels, so ethane reads "H₃C" and
    // "CH₃" and not as a bare line.
    const bool manyAtoms = s.atoms().size() >= 3;
    for (const Atom& atom : s.atoms()) {
        const int degree = s.degree(atom.id);
        double meanDx = 0;
        int neighbourCount = 0;
        for (qint64 id : s.neighbors(atom.id)) {
            if (const auto n = s.atom(id)) {
                meanDx += n->x - atom.x;
                ++neighbourCount;
            }
        }
        if (neighbourCount > 0) meanDx /= neighbourCount;
        // The label turns round only when the neighbours lie on average to the right. Offsets of
        // -0.87 and 0.87 cancel, and the 0.05 margin keeps nearly vertical bonds from turning it.
        const bool rightward = degree >= 1 && meanDx > 0.05;
        const auto group = s.collapsedOf(atom.id);
        const QString& el = atom.el;

        // The element with its implicit hydrogens, written towards the side
        // the label faces.
        const auto withHydrogens = [&] {
            // In the full style hydrogens become atoms of their own, so writing them here would
            // show them twice.
            const int n = full ? 0 : s.implicitH(atom);
            if (n <= 0) return el;
            return rightward ? hydrogens(n) + el : el + hydrogens(n);
        };

        std::optional<QString> label;
        if (group) {
            label = rightward ? group->reversed : group->label;
        } else if (const GroupDef* def = groupOf(el)) {
            label = rightward ? def->reversed : el;
        } else if (valenceOf(el) || !parseFormulaLabel(el).has_value()) {
            if (el == QLatin1String("H")) {
                label = el;
            } else if (el == QLatin1String("C")) {
                // A carbon without bonds stays written, or nothing would be drawn for it. The show
                // flag overrides the hiding by skeletal style and by circles, but not the hiding
                // of ring atoms.
                const bool hidden =
                    degree >= 1 &&
                    (hiddenRingCarbons.contains(atom.id) ||
                     (!atom.show && ((s.style() == DrawStyle::skeletal && manyAtoms) ||
                                     circleAtoms.contains(atom.id))));
                if (!hidden) label = withHydrogens();
            } else {
                label = withHydrogens();
            }
        } else {
            // A formula label ("CH₂Cl") at the left end of its bond is read
            // backwards, so that the bond meets its first element.
            label = rightward ? reverseLabel(el) : el;
        }

        // A bonded "Cl" has two characters but one symbol, equals its element text and so is not
        // marked. The later conditions still mark collapsed groups and formula labels that read
        // the same both ways.
        const bool anchorLast =
            rightward && label && label->size() >= 2 &&
            (*label != el || group.has_value() ||
             (!valenceOf(el) && !isGroup(el) && parseFormulaLabel(el).has_value()));

        indexOf.insert(atom.id, int(layout.atoms.size()));
        layout.atoms << DAtom{atom.x, atom.y, label, anchorLast, atom.id};
    }

    QList<std::pair<int, int>> hydrogenBonds;
    if (full) {
        // The count is fixed before the loop because the loop appends hydrogens to the same list.
        // Up to it, index i means the same atom in both lists.
        const qsizetype sourceCount = layout.atoms.size();
        for (qsizetype i = 0; i < sourceCount; ++i) {
            const Atom& atom = s.atoms()[i];
            const int n = s.implicitH(atom);
            if (n < 1 || hiddenRingCarbons.contains(atom.id)) continue;
            const double d = atom.el == QLatin1String("C") ? 0.82 : 0.76;
            for (double theta : layout_detail::hydrogenAngles(s, atom, n)) {
                hydrogenBonds << std::pair{int(i), int(layout.atoms.size())};
                layout.atoms << DAtom{atom.x + d * std::cos(theta), atom.y + d * std::sin(theta),
                                      QStringLiteral("H"), false, std::nullopt};
            }
        }
    }

    for (int bi = 0; bi < s.bonds().size(); ++bi) {
        const Bond& bond = s.bonds()[bi];
        const auto start = s.atom(bond.startAtom);
        const auto end = s.atom(bond.endAtom);
        if (!start || !end || !indexOf.contains(bond.startAtom) || !indexOf.contains(bond.endAtom))
            continue;
        DBond out;
        out.from = indexOf.value(bond.startAtom);
        out.to = indexOf.value(bond.endAtom);
        out.order = bond.order;
        out.bondIndex = bi;
        // Bold and wedge apply to single bonds only, so a kind left on a bond of higher order is
        // dropped.
        out.kind = bond.order == 1 ? bond.kind : 0;
        if (bond.order >= 2) {
            // For a bond from (0, 0) to (1, 0) the normal is (0, 1), pointing down. A ring centre
            // at (0.5, 0.87) then gives a positive product and side 1.
            const double nx = -(end->y - start->y);
            const double ny = end->x - start->x;
            const QList<qint64>* ring = nullptr;
            // The smallest ring containing the bond decides the side. Between rings of equal size,
            // as at a fused edge, the first one found is kept.
            for (const auto& r : rings)
                if (ringNeighbours(r, bond.startAtom, bond.endAtom) &&
                    (!ring || r.size() < ring->size()))
                    ring = &r;
            const auto centre = ring ? ringCentre(s, *ring) : std::nullopt;
            if (ring && centre) {
                const double mx = (start->x + end->x) / 2;
                const double my = (start->y + end->y) / 2;
                out.side = nx * (centre->x() - mx) + ny * (centre->y() - my) >= 0 ? 1 : -1;
                out.inRing = true;
            } else if (bond.order == 2 && s.degree(bond.startAtom) >= 2 &&
                       s.degree(bond.endAtom) >= 2) {
                // Outside rings the second line goes to the side where the other neighbours lie in
                // sum; a tie gives 1. A double bond with a bare end, such as C=O, does not come
                // here and keeps side 0.
                double sum = 0;
                QList<qint64> around = s.neighbors(bond.startAtom);
                around << s.neighbors(bond.endAtom);
                for (qint64 id : around) {
                    if (id == bond.startAtom || id == bond.endAtom) continue;
                    if (const auto n = s.atom(id))
                        sum += nx * (n->x - start->x) + ny * (n->y - start->y);
                }
                out.side = sum >= 0 ? 1 : -1;
            }
        }
        if (s.aromaticCircle())
            for (const auto& r : circleRings)
                if (ringNeighbours(r, bond.startAtom, bond.endAtom)) out.inCircle = true;
        layout.bonds << out;
    }

    // These bonds go in after all source bonds and keep the defaults: single, plain and without a
    // source index.
    for (const auto& [atomIndex, hIndex] : hydrogenBonds) {
        DBond out;
        out.from = atomIndex;
        out.to = hIndex;
        layout.bonds << out;
    }

    for (const auto& ring : circleRings)
        if (const auto centre = ringCentre(s, ring))
            layout.circles << DCircle{centre->x(), centre->y(), 0.56};

    // The extent covers atom centres, added hydrogens included, but not the size of label text.
    layout.minX = layout.minY = 1e9;
    layout.maxX = layout.maxY = -1e9;
    for (const DAtom& a : layout.atoms) {
        layout.minX = std::min(layout.minX, a.x);
        layout.minY = std::min(layout.minY, a.y);
        layout.maxX = std::max(layout.maxX, a.x);
        layout.maxY = std::max(layout.maxY, a.y);
    }
    return layout;
}

}  // namespace zm
