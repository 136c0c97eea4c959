#include "app/structure/structure_layout.h"

#include <QHash>
#include <QPointF>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace zm {

namespace {

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// Graph and label questions asked of the structure.

QList<qint64> neighborIds(const Structure& s, qint64 id) {
    QList<qint64> out;
    for (const Bond& b : s.bonds()) {
        if (b.startAtom == id)
            out << b.endAtom;
        else if (b.endAtom == id)
            out << b.startAtom;
    }
    return out;
}

int degreeOf(const Structure& s, qint64 id) {
    int n = 0;
    for (const Bond& b : s.bonds())
        if (b.startAtom == id || b.endAtom == id) ++n;
    return n;
}

int orderSumOf(const Structure& s, qint64 id) {
    int n = 0;
    for (const Bond& b : s.bonds())
        if (b.startAtom == id || b.endAtom == id) n += b.order;
    return n;
}

std::optional<QList<qint64>> shortestPath(const Structure& s, qint64 start, qint64 goal,
                                          int avoid) {
    QHash<qint64, qint64> from{{start, -1}};
    QList<qint64> queue{start};
    for (qsizetype qi = 0; qi < queue.size(); ++qi) {
        const qint64 at = queue[qi];
        for (int bi = 0; bi < s.bonds().size(); ++bi) {
            if (bi == avoid) continue;
            const Bond& b = s.bonds()[bi];
            if (b.startAtom != at && b.endAtom != at) continue;
            const qint64 other = b.startAtom == at ? b.endAtom : b.startAtom;
            if (from.contains(other)) continue;
            from.insert(other, at);
            if (other == goal) {
                QList<qint64> path;
                for (qint64 p = goal; p != -1; p = from.value(p)) path.prepend(p);
                return path;
            }
            queue << other;
        }
    }
    return std::nullopt;
}

QList<QList<qint64>> ringsOf(const Structure& s) {
    QList<QList<qint64>> out;
    QSet<QString> seen;
    for (int bi = 0; bi < s.bonds().size(); ++bi) {
        const Bond& b = s.bonds()[bi];
        const auto path = shortestPath(s, b.startAtom, b.endAtom, bi);
        if (!path || path->size() < 3 || path->size() > 8) continue;
        QList<qint64> sorted = *path;
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (qint64 id : sorted) parts << QString::number(id);
        const QString identity = parts.join(QLatin1Char(','));
        if (seen.contains(identity)) continue;
        seen.insert(identity);
        out << *path;
    }
    return out;
}

std::optional<Bond> bondBetween(const Structure& s, qint64 a, qint64 b) {
    for (const Bond& bond : s.bonds())
        if (bond.joins(a, b)) return bond;
    return std::nullopt;
}

bool isAromatic(const Structure& s, const QList<qint64>& ring,
                const QList<QList<qint64>>& allRings) {
    if (ring.size() != 6) return false;
    int doubles = 0;
    for (int j = 0; j < 6; ++j) {
        const auto bond = bondBetween(s, ring[j], ring[(j + 1) % 6]);
        if (!bond || bond->order == 3) return false;
        if (bond->order == 2) ++doubles;
    }
    QSet<qint64> ringAtoms;
    for (const auto& r : allRings)
        for (qint64 id : r) ringAtoms.insert(id);
    for (qint64 id : ring) {
        int doubleCount = 0;
        qint64 partner = 0;
        for (const Bond& b : s.bonds()) {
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

struct GroupInfo {
    const char16_t* label;
    const char16_t* reversed;
};

const GroupInfo kGroupTable[] = {
    {u"OH", u"HO"},     {u"NH₂", u"H₂N"},   {u"COOH", u"HOOC"},   {u"CHO", u"OHC"},
    {u"NO₂", u"O₂N"},   {u"CH₃", u"H₃C"},   {u"C₂H₅", u"H₅C₂"},   {u"OCH₃", u"H₃CO"},
    {u"SH", u"HS"},     {u"SO₃H", u"HO₃S"}, {u"CN", u"NC"},       {u"CF₃", u"F₃C"},
    {u"CCl₃", u"Cl₃C"}, {u"C₆H₅", u"H₅C₆"}, {u"CH₂OH", u"HOH₂C"},
};

std::optional<QString> groupReversed(const QString& el) {
    for (const GroupInfo& g : kGroupTable)
        if (el == QStringView(g.label)) return QString::fromUtf16(g.reversed);
    return std::nullopt;
}

bool isGroupName(const QString& el) {
    return groupReversed(el).has_value();
}

std::optional<int> valenceOf(const QString& el) {
    static const QHash<QString, int> table{
        {"C", 4},  {"N", 3},  {"O", 2},  {"S", 2},  {"P", 3},  {"F", 1},
        {"Cl", 1}, {"Br", 1}, {"I", 1},  {"H", 1},  {"Li", 1}, {"Na", 1},
        {"K", 1},  {"Mg", 2}, {"Ca", 2}, {"Ba", 2}, {"Zn", 2}, {"Al", 3},
    };
    const auto it = table.constFind(el);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

bool isSubDigit(QChar c) {
    return c.unicode() >= 0x2080 && c.unicode() <= 0x2089;
}

// Whether the text is a formula label: element symbols of the valence table,
// each with an optional subscript count, and more than a bare symbol.
bool readsAsFormula(const QString& el) {
    if (el.isEmpty()) return false;
    qsizetype i = 0;
    int tokens = 0;
    bool anyDigits = false;
    while (i < el.size()) {
        if (!(el[i] >= QLatin1Char('A') && el[i] <= QLatin1Char('Z'))) return false;
        qsizetype end = i + 1;
        if (end < el.size() && el[end] >= QLatin1Char('a') && el[end] <= QLatin1Char('z')) ++end;
        if (!valenceOf(el.mid(i, end - i))) return false;
        while (end < el.size() && isSubDigit(el[end])) {
            anyDigits = true;
            ++end;
        }
        ++tokens;
        i = end;
    }
    return tokens > 1 || anyDigits;
}

bool isGroupLabelText(const QString& el) {
    return isGroupName(el) || readsAsFormula(el);
}

int implicitHOf(const Structure& s, const Atom& atom) {
    if (isGroupLabelText(atom.el) || atom.el == QLatin1String("H")) return 0;
    const auto valence = valenceOf(atom.el);
    if (!valence) return 0;
    return std::max(0, *valence - orderSumOf(s, atom.id));
}

double freeAngleOf(const Structure& s, qint64 id) {
    const auto atom = s.atom(id);
    if (!atom) return 0;
    QList<double> dirs;
    for (qint64 n : neighborIds(s, id))
        if (const auto na = s.atom(n)) dirs << std::atan2(na->y - atom->y, na->x - atom->x);
    if (dirs.isEmpty()) return 0;
    if (dirs.size() == 1) {
        const double a = dirs[0];
        bool linear = false;
        int doubles = 0;
        for (const Bond& b : s.bonds()) {
            if (!b.touches(id)) continue;
            if (b.order == 3) linear = true;
            if (b.order == 2) ++doubles;
        }
        if (linear || doubles > 1) return a + kPi;
        auto score = [&](double t) {
            const double px = atom->x + std::cos(t);
            const double py = atom->y + std::sin(t);
            double best = 1e9;
            for (const Atom& other : s.atoms()) {
                if (other.id == id) continue;
                best = std::min(best, std::hypot(other.x - px, other.y - py));
            }
            return best + (std::sin(t) < 0 ? 0.001 : 0.0);
        };
        const double c1 = a + kPi - kPi / 3;
        const double c2 = a + kPi + kPi / 3;
        return score(c1) >= score(c2) ? c1 : c2;
    }
    std::sort(dirs.begin(), dirs.end());
    double bestGap = -1;
    double bestStart = 0;
    for (int i = 0; i < dirs.size(); ++i) {
        const double next = i + 1 < dirs.size() ? dirs[i + 1] : dirs[0] + 2 * kPi;
        const double gap = next - dirs[i];
        if (gap > bestGap + 1e-9) {
            bestGap = gap;
            bestStart = dirs[i];
        }
    }
    return bestStart + bestGap / 2;
}

Structure withElement(const Structure& s, qint64 id, const QString& el) {
    QList<Atom> atoms = s.atoms();
    for (Atom& a : atoms) {
        if (a.id != id) continue;
        if (a.el == el) return s;
        a.el = el;
        return s.copyWith({.atoms = atoms});
    }
    return s;
}

Structure withBondFrom(const Structure& s, qint64 id, int order, const QString& el) {
    const auto atom = s.atom(id);
    if (!atom) return s;
    const double angle = freeAngleOf(s, id);
    QList<Atom> atoms = s.atoms();
    QList<Bond> bonds = s.bonds();
    const qint64 newId = s.nextId();
    atoms << Atom{newId, el, atom->x + std::cos(angle), atom->y + std::sin(angle), false};
    bonds << Bond{id, newId, order, 0};
    if (atom->el == QLatin1String("O")) {
        int sum = 0;
        for (const Bond& b : bonds)
            if (b.touches(id)) sum += b.order;
        if (sum > 2)
            for (Bond& b : bonds)
                if (b.touches(id) && b.order == 2) b = b.withOrder(1);
    }
    return s.copyWith({.atoms = atoms, .bonds = bonds});
}

// ---------------------------------------------------------------------------

QString hydrogens(int n) {
    QString out = QStringLiteral("H");
    if (n == 1) return out;
    for (QChar c : QString::number(n)) out += QChar(char16_t(0x2080 + (c.unicode() - '0')));
    return out;
}

bool ringNeighbours(const QList<qint64>& ring, qint64 a, qint64 b) {
    const qsizetype n = ring.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = ring[i];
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
    QList<Candidate> candidates;
    for (const Atom& a : structure.atoms())
        if (isGroupName(a.el) && !structure.collapsedOf(a.id)) candidates << Candidate{a.id, a.el};

    Structure s = structure;
    for (const Candidate& c : candidates) {
        const QString el = c.el;
        if (el == QLatin1String("OH")) {
            s = withElement(s, c.id, QStringLiteral("O"));
        } else if (el == QStringView(u"NH₂")) {
            s = withElement(s, c.id, QStringLiteral("N"));
        } else if (el == QLatin1String("SH")) {
            s = withElement(s, c.id, QStringLiteral("S"));
        } else if (el == QStringView(u"CH₃")) {
            s = withElement(s, c.id, QStringLiteral("C"));
        } else if (el == QLatin1String("CHO")) {
            s = withElement(s, c.id, QStringLiteral("C"));
            s = withBondFrom(s, c.id, 2, QStringLiteral("O"));
        } else if (el == QLatin1String("COOH")) {
            s = withElement(s, c.id, QStringLiteral("C"));
            s = withBondFrom(s, c.id, 2, QStringLiteral("O"));
            s = withBondFrom(s, c.id, 1, QStringLiteral("O"));
        } else if (el == QStringView(u"OCH₃")) {
            s = withElement(s, c.id, QStringLiteral("O"));
            s = withBondFrom(s, c.id, 1, QStringLiteral("C"));
        } else if (el == QStringView(u"C₂H₅")) {
            s = withElement(s, c.id, QStringLiteral("C"));
            s = withBondFrom(s, c.id, 1, QStringLiteral("C"));
        } else if (el == QLatin1String("CN")) {
            // The nitrile stays straight: the nitrogen continues the line from
            // the group's neighbour through the group atom.
            s = withElement(s, c.id, QStringLiteral("C"));
            const auto atom = s.atom(c.id);
            if (!atom) continue;
            double ux = 1;
            double uy = 0;
            const QList<qint64> around = neighborIds(s, c.id);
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
    for (qint64 id : neighborIds(structure, atom.id))
        if (const auto n = structure.atom(id)) dirs << std::atan2(n->y - atom.y, n->x - atom.x);
    if (dirs.isEmpty()) {
        for (int i = 0; i < count; ++i) out << i * 2 * kPi / count - kPi / 2;
        return out;
    }
    std::sort(dirs.begin(), dirs.end());
    QList<std::pair<double, double>> gaps;  // start, size
    for (int i = 0; i < dirs.size(); ++i) {
        const double next = i + 1 < dirs.size() ? dirs[i + 1] : dirs[0] + 2 * kPi;
        gaps << std::pair{dirs[i], next - dirs[i]};
    }
    double g = 0;
    for (const auto& gap : gaps) g = std::max(g, gap.second);
    QList<double> largest;
    for (const auto& gap : gaps)
        if (std::abs(gap.second - g) <= 1e-6) largest << gap.first;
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
    if (s.atoms().isEmpty()) return layout;

    const QList<QList<qint64>> rings = ringsOf(s);
    QList<QList<qint64>> circleRings;
    QSet<qint64> circleAtoms;
    if (s.aromaticCircle()) {
        for (const auto& ring : rings) {
            if (!isAromatic(s, ring, rings)) continue;
            circleRings << ring;
            for (qint64 id : ring) circleAtoms.insert(id);
        }
    }
    QSet<qint64> hiddenRingCarbons;
    if (s.hideRingAtoms()) {
        for (const auto& ring : rings)
            for (qint64 id : ring)
                if (const auto a = s.atom(id); a && a->el == QLatin1String("C"))
                    hiddenRingCarbons.insert(id);
    }

    QHash<qint64, int> indexOf;
    const bool manyAtoms = s.atoms().size() >= 3;
    for (const Atom& atom : s.atoms()) {
        const int degree = degreeOf(s, atom.id);
        double meanDx = 0;
        int neighbourCount = 0;
        for (qint64 id : neighborIds(s, atom.id)) {
            if (const auto n = s.atom(id)) {
                meanDx += n->x - atom.x;
                ++neighbourCount;
            }
        }
        if (neighbourCount > 0) meanDx /= neighbourCount;
        const bool rightward = degree >= 1 && meanDx > 0.05;
        const auto group = s.collapsedOf(atom.id);
        const QString& el = atom.el;

        std::optional<QString> label;
        if (group) {
            label = rightward ? group->reversed : group->label;
        } else if (const auto reversed = groupReversed(el)) {
            label = rightward ? *reversed : el;
        } else if (valenceOf(el) || !readsAsFormula(el)) {
            if (el == QLatin1String("H")) {
                label = el;
            } else if (el == QLatin1String("C")) {
                const bool hidden =
                    degree >= 1 &&
                    (hiddenRingCarbons.contains(atom.id) ||
                     (!atom.show && ((s.style() == DrawStyle::skeletal && manyAtoms) ||
                                     circleAtoms.contains(atom.id))));
                if (!hidden) {
                    const int n = full ? 0 : implicitHOf(s, atom);
                    if (n > 0)
                        label = rightward ? hydrogens(n) + el : el + hydrogens(n);
                    else
                        label = el;
                }
            } else {
                const int n = full ? 0 : implicitHOf(s, atom);
                if (n > 0)
                    label = rightward ? hydrogens(n) + el : el + hydrogens(n);
                else
                    label = el;
            }
        } else {
            label = el;
        }

        const bool anchorLast = rightward && label && label->size() >= 2 &&
                                (*label != el || group.has_value() ||
                                 (!valenceOf(el) && !isGroupName(el) && readsAsFormula(el)));

        indexOf.insert(atom.id, int(layout.atoms.size()));
        layout.atoms << DAtom{atom.x, atom.y, label, anchorLast, atom.id};
    }

    QList<std::pair<int, int>> hydrogenBonds;
    if (full) {
        const qsizetype sourceCount = layout.atoms.size();
        for (qsizetype i = 0; i < sourceCount; ++i) {
            const Atom& atom = s.atoms()[i];
            const int n = implicitHOf(s, atom);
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
        out.kind = bond.order == 1 ? bond.kind : 0;
        if (bond.order >= 2) {
            const double nx = -(end->y - start->y);
            const double ny = end->x - start->x;
            const QList<qint64>* ring = nullptr;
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
            } else if (bond.order == 2 && degreeOf(s, bond.startAtom) >= 2 &&
                       degreeOf(s, bond.endAtom) >= 2) {
                double sum = 0;
                QList<qint64> around = neighborIds(s, bond.startAtom);
                around << neighborIds(s, bond.endAtom);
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

    for (const auto& [atomIndex, hIndex] : hydrogenBonds) {
        DBond out;
        out.from = atomIndex;
        out.to = hIndex;
        layout.bonds << out;
    }

    for (const auto& ring : circleRings)
        if (const auto centre = ringCentre(s, ring))
            layout.circles << DCircle{centre->x(), centre->y(), 0.56};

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
