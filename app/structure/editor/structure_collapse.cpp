/*
 * Finds a foldable chain in a structure, folds it into one labelled atom and unfolds it again.
 * chainFrom yields a ChainPath, collapseChain replaces its first atoms by the head atom and stores
 * what vanished in a Collapsed record, and expandCollapsed rebuilds the atoms from that record.
 * The functions take a structure and return a new one, so the input stays as it was.
 * CollapseSession ties them together for a gesture: it unfolds the groups once, then derives each
 * level from that same base, so moving back and forth adds up no changes.
 */
#include "app/structure/editor/structure_collapse.h"

#include <QQueue>
#include <cmath>

#include "app/structure/structure_labels.h"
#include "app/utils/formula_chars.h"

namespace zm {

namespace {

QSet<qint64> ringAtoms(const Structure& s) {
    QSet<qint64> out;
    for (const Ring& r : s.rings())
        for (qint64 id : r) out.insert(id);
    return out;
}

// An element of the valence table, a group or a formula label: a label whose
// atoms a folded label can count.
bool countable(const QString& label) {
    return valenceOf(label).has_value() || isGroupLabel(label);
}

// Gives the hydrogen part of a label: nothing for 0 or less, H for 1 and H₂ for 2, so the number 1
// is never written.
QString hPart(qint64 n) {
    if (n < 1) return {};
    if (n == 1) return QStringLiteral("H");
    return QStringLiteral("H") + subscriptNumber(n);
}

// Counts what one atom stands for, and the order of the tests matters. A known group brings its
// own counts; an element counts once plus its implicit hydrogens, so a carbon with three gives C
// 1, H 3. A formula label is counted as written, with no hydrogens added. Other text counts as an
// element of its own.
ElementCounts atomComp(const Structure& s, const Atom& a) {
    if (const GroupDef* g = groupOf(a.el)) return g->counts;
    ElementCounts out;
    if (valenceOf(a.el)) {
        out.addSaturating(a.el, 1);
        const int h = s.implicitH(a);
        if (h > 0) out.addSaturating(QStringLiteral("H"), h);
        return out;
    }
    if (const auto parsed = parseFormulaLabel(a.el)) return *parsed;
    out.addSaturating(a.el, 1);
    const int h = s.implicitH(a);
    if (h > 0) out.addSaturating(QStringLiteral("H"), h);
    return out;
}

// The angle is in radians as atan2 gives it, from -π to π, in the drawing's own axes.
double direction(const Atom& from, const Atom& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

}  // namespace

// atoms and sides run in parallel, so each index in atoms must have an entry in sides, even an
// empty one. A level past the end takes in the whole path, and a negative one gives an empty set.
QSet<qint64> ChainPath::absorbed(int level) const {
    QSet<qint64> out;
    for (int i = 0; i <= level && i < atoms.size(); ++i) {
        out.insert(atoms[i]);
        for (qint64 id : sides[i]) out.insert(id);
    }
    return out;
}

// Walks from the end atom and at each fork goes on along the branch with the most atoms, taking
// the other branches along as sides. For a four-carbon chain 1-2-3-4 with a methyl 5 on atom 2,
// the branch at 3 reaches two atoms and 5 reaches one, so atoms become 1, 2, 3, 4 and sides[1]
// holds 5.
std::optional<ChainPath> chainFrom(const Structure& s, qint64 start) {
    const std::optional<Atom> first = s.atom(start);
    if (!first || s.degree(start) != 1 || !countable(first->el)) return std::nullopt;
    const QSet<qint64> rings = ringAtoms(s);
    if (rings.contains(start)) return std::nullopt;
    // An atom whose label cannot be counted stops the chain like a ring atom.
    auto blocked = [&](qint64 id) {
        if (rings.contains(id)) return true;
        const std::optional<Atom> a = s.atom(id);
        return !a || !countable(a->el);
    };

    ChainPath path;
    path.atoms << start;
    path.sides << QList<qint64>{};
    QSet<qint64> visited{start};
    qint64 previous = start;
    // The degree was checked to be 1 above, so there is a neighbour to take.
    qint64 current = s.neighbors(start).first();
    for (;;) {
        if (blocked(current) || visited.contains(current)) break;
        QList<qint64> candidates;
        for (qint64 n : s.neighbors(current))
            if (n != previous && !visited.contains(n) && !candidates.contains(n)) candidates << n;
        // The far end of the chain: it joins the path with an empty side list, which keeps the two
        // lists equally long.
        if (candidates.isEmpty()) {
            path.atoms << current;
            path.sides << QList<qint64>{};
            break;
        }
        // Collects breadth first what can be reached from a branch without passing current or
        // atoms already taken. current has to be excluded by name because it enters visited only
        // once the step is accepted.
        auto reach = [&](qint64 from) {
            QList<qint64> order{from};
            QSet<qint64> seen{from};
            QQueue<qint64> queue;
            queue.enqueue(from);
            while (!queue.isEmpty()) {
                const qint64 at = queue.dequeue();
                for (qint64 n : s.neighbors(at)) {
                    if (seen.contains(n) || visited.contains(n) || n == current) continue;
                    seen.insert(n);
                    order << n;
                    queue.enqueue(n);
                }
            }
            return order;
        };
        QList<QList<qint64>> reaches;
        int best = 0;
        for (int i = 0; i < candidates.size(); ++i) {
            reaches << reach(candidates[i]);
            // The strict comparison lets the first candidate win a tie, so equal branches are
            // decided by neighbour order.
            if (reaches[i].size() > reaches[best].size()) best = i;
        }
        const QSet<qint64> onward(reaches[best].begin(), reaches[best].end());
        QList<qint64> side;
        bool stop = false;
        for (int i = 0; i < candidates.size() && !stop; ++i) {
            if (i == best) continue;
            // A side branch must fold completely. If it holds a ring atom or an uncountable label,
            // or joins up with the onward branch, the walk ends before current, which then stays
            // outside the chain. The onward branch is not tested here, as its atoms are checked
            // one by one when the walk gets to them.
            for (qint64 id : reaches[i])
                if (blocked(id) || onward.contains(id)) stop = true;
            if (!stop) side << reaches[i];
        }
        if (stop) break;
        path.atoms << current;
        path.sides << side;
        visited.insert(current);
        for (qint64 id : side) visited.insert(id);
        previous = current;
        current = candidates[best];
    }
    // A lone start atom is nothing to fold. This happens when its neighbour is blocked or carries
    // a side branch that cannot be folded.
    if (path.atoms.size() < 2) return std::nullopt;
    return path;
}

// Sums the absorbed atoms, then picks the form. With an OH end and one CH₂ the counts are C 1, H
// 3, O 1; taking off the start atom's O 1, H 1 leaves CH₂, so the pair is CH₂ + OH and HO + H₂C.
// Carbon-type starts skip this and use the Hill formula for both.
std::pair<QString, QString> chainLabel(const Structure& s, const QSet<qint64>& absorbed,
                                       qint64 start) {
    ElementCounts counts;
    for (const Atom& a : s.atoms())
        if (absorbed.contains(a.id))
            for (const auto& [el, n] : atomComp(s, a)) counts.addSaturating(el, n);
    const std::optional<Atom> first = s.atom(start);
    const QString t = first ? first->el : QString();
    static const QStringList plain{QStringLiteral("C"), QStringLiteral("CH₃"),
                                   QStringLiteral("C₂H₅"), QStringLiteral("C₆H₅")};
    if (first && !plain.contains(t) && absorbed.size() > 1) {
        const ElementCounts own = atomComp(s, *first);
        ElementCounts rest;
        // Only the start atom's own share is taken off, so hydrogens of the rest stay counted with
        // the rest.
        for (const auto& [el, n] : counts) rest.addSaturating(el, n - own.value(el));
        const int h = s.implicitH(*first);
        const GroupDef* g = groupOf(t);
        // A group label already includes its hydrogens and has its own mirrored spelling; for
        // other labels the hydrogens are written after the symbol on the right and before it on
        // the left.
        const QString right = g ? t : t + hPart(h);
        const QString left = g ? g->reversed : hPart(h) + t;
        const QString f = hillLabel(rest);
        if (!f.isEmpty()) return {f + right, left + reverseLabel(f)};
    }
    const QString hill = hillLabel(counts);
    return {hill, hill};
}

// The chain atom at the level becomes the head: it keeps its id and place and takes the new label,
// while the other absorbed atoms leave the drawing. Levels past the end are cut to the last atom.
Structure collapseChain(const Structure& s, const ChainPath& path, int level) {
    if (level < 1 || path.atoms.isEmpty()) return s;
    const int k = std::min(level, path.length() - 1);
    const QSet<qint64> absorbed = path.absorbed(k);
    const qint64 head = path.atoms[k];
    const std::optional<Atom> headAtom = s.atom(head);
    if (!headAtom) return s;
    const auto [label, mirrored] = chainLabel(s, absorbed, path.atoms[0]);

    Collapsed record;
    record.label = label;
    record.reversed = mirrored;
    QList<Atom> atoms;
    for (const Atom& a : s.atoms()) {
        if (!absorbed.contains(a.id)) {
            atoms << a;
            continue;
        }
        // Positions are stored relative to the head, which itself gets (0, 0), so the group can be
        // moved while folded. The head is recorded too, with the label it had before.
        record.atoms << a.copyWith({.x = a.x - headAtom->x, .y = a.y - headAtom->y});
        if (a.id == head) atoms << a.copyWith({.el = label});
    }
    QList<Bond> bonds;
    for (const Bond& b : s.bonds()) {
        // Bonds with both ends absorbed go into the record. A bond that crosses the border stays
        // when its inner end is the head, whose id is still valid in the drawing.
        const bool in1 = absorbed.contains(b.startAtom), in2 = absorbed.contains(b.endAtom);
        if (in1 && in2)
            record.bonds << b;
        else if ((!in1 || b.startAtom == head) && (!in2 || b.endAtom == head))
            bonds << b;
    }
    // The path runs from the grabbed end to the head. expandCollapsed reads its last entry as the
    // old head and CollapseSession its first entry as the chain start, so the order must be kept.
    record.path = path.atoms.mid(0, k + 1);
    // Remembers where the first outside neighbour lay, as the reference for turning the group on
    // unfolding. With the whole molecule folded there is no neighbour and the angle stays unset.
    for (qint64 n : s.neighbors(head)) {
        if (absorbed.contains(n)) continue;
        if (const std::optional<Atom> out = s.atom(n)) record.angle = direction(*headAtom, *out);
        break;
    }
    // Records of heads that were absorbed are dropped, since those atoms no longer stand in the
    // drawing.
    CollapsedMap map;
    for (const auto& entry : s.collapsed())
        if (!absorbed.contains(entry.first)) map.push_back(entry);
    map.emplace_back(head, record);
    return s.copyWith({.atoms = atoms, .bonds = bonds, .collapsed = map});
}

std::pair<QMap<qint64, qint64>, Structure> expandCollapsed(const Structure& s, qint64 head) {
    const std::optional<Collapsed> record = s.collapsedOf(head);
    const std::optional<Atom> headAtom = s.atom(head);
    if (!record || !headAtom) return {{}, s};
    // The turn is the neighbour's present direction less the recorded one. Recorded 0 and now π/2
    // gives π/2, so an atom stored at (-1, 0) lands at (0, -1) from the head, still opposite the
    // neighbour. Without an angle or a neighbour nothing turns.
    double theta = 0;
    const QList<qint64> neighbours = s.neighbors(head);
    if (record->angle && !neighbours.isEmpty())
        if (const std::optional<Atom> n = s.atom(neighbours.first()))
            theta = direction(*headAtom, *n) - *record->angle;
    const double c = std::cos(theta), sn = std::sin(theta);
    const qint64 oldHead = record->path.isEmpty() ? head : record->path.last();

    QMap<qint64, qint64> ids;
    qint64 next = s.nextId();
    QList<Atom> placed;
    for (const Atom& a : record->atoms) {
        // The head keeps its present id, so bonds from outside still meet it. The others get new
        // ids from nextId, because their stored ones may have been given to other atoms meanwhile;
        // the map returned leads from old to new.
        const qint64 id = a.id == oldHead ? head : next++;
        ids.insert(a.id, id);
        Atom p = a;
        p.id = id;
        p.x = headAtom->x + a.x * c - a.y * sn;
        p.y = headAtom->y + a.x * sn + a.y * c;
        placed << p;
    }
    QList<Atom> atoms;
    for (const Atom& a : s.atoms())
        if (a.id != head) atoms << a;
    atoms << placed;
    QList<Bond> bonds = s.bonds();
    for (const Bond& b : record->bonds)
        bonds << Bond{ids.value(b.startAtom, b.startAtom), ids.value(b.endAtom, b.endAtom), b.order,
                      b.kind};
    CollapsedMap map;
    for (const auto& entry : s.collapsed())
        if (entry.first != head) map.push_back(entry);
    return {ids, s.copyWith({.atoms = atoms, .bonds = bonds, .collapsed = map})};
}

Structure restoreCollapsed(const Structure& s, qint64 head, const QList<qint64>& ids,
                           const Collapsed& record) {
    // Every atom of the group must still be there; otherwise the structure is returned as it came.
    for (qint64 id : ids)
        if (!s.atom(id)) return s;
    // All the group's atoms but the head vanish, and bonds touching them go too. The inner bonds
    // need no copying, as the record put back already holds them.
    const QSet<qint64> gone = [&] {
        QSet<qint64> out(ids.begin(), ids.end());
        out.remove(head);
        return out;
    }();
    QList<Atom> atoms;
    for (const Atom& a : s.atoms()) {
        if (gone.contains(a.id)) continue;
        atoms << (a.id == head ? a.copyWith({.el = record.label}) : a);
    }
    QList<Bond> bonds;
    for (const Bond& b : s.bonds())
        if (!gone.contains(b.startAtom) && !gone.contains(b.endAtom)) bonds << b;
    CollapsedMap map;
    for (const auto& entry : s.collapsed())
        if (entry.first != head) map.push_back(entry);
    map.emplace_back(head, record);
    return s.copyWith({.atoms = atoms, .bonds = bonds, .collapsed = map});
}

// Prepares a gesture. A grabbed group is unfolded first, and the chain then starts from the first
// atom of its recorded path, looked up under its new id. The remaining groups are unfolded as
// well, so that the chain can run through their real atoms.
std::optional<CollapseSession> CollapseSession::start(const Structure& s, qint64 atom) {
    Structure base = s;
    qint64 chainStart = atom;
    std::optional<qint64> grabbed;
    if (const std::optional<Collapsed> own = s.collapsedOf(atom)) {
        auto [ids, expanded] = expandCollapsed(base, atom);
        base = expanded;
        if (!own->path.isEmpty()) chainStart = ids.value(own->path.first(), atom);
        grabbed = atom;
    }
    QList<Group> groups;
    for (const auto& [head, record] : base.liveCollapsed()) {
        auto [ids, expanded] = expandCollapsed(base, head);
        base = expanded;
        Group g;
        g.frontier = head;
        // The ids are those the atoms carry in base_, not the recorded ones; result needs them to
        // test for overlap and to fold again.
        for (const Atom& a : record.atoms) g.ids << ids.value(a.id);
        g.record = record;
        groups << g;
    }
    const std::optional<ChainPath> path = chainFrom(base, chainStart);
    if (!path) return std::nullopt;
    CollapseSession session;
    session.base_ = base;
    session.path_ = *path;
    session.groups_ = groups;
    // For a regrabbed group the head's place in the path is the level it was folded to: a head at
    // index 2 starts at level 2. indexOf gives -1 when the head is not in the path, which becomes
    // 0.
    if (grabbed) session.startLevel_ = std::max(0, int(path->atoms.indexOf(*grabbed)));
    return session;
}

// Computes a level from base_ and keeps it. The reference points into the session's cache, so it
// must not outlive the session.
const Structure& CollapseSession::result(int level) const {
    const int k = std::clamp(level, 0, lastLevel());
    auto found = results_.constFind(k);
    if (found != results_.constEnd()) return *found;
    Structure out = collapseChain(base_, path_, k);
    // At level 0 nothing is absorbed, so every remembered group is folded again; the one that was
    // grabbed is not in that list and stays open.
    const QSet<qint64> absorbed = k < 1 ? QSet<qint64>{} : path_.absorbed(k);
    for (const Group& g : groups_) {
        // One absorbed atom is enough to leave a group unfolded, because folding it again needs
        // all its atoms.
        const bool taken = std::any_of(g.ids.begin(), g.ids.end(),
                                       [&](qint64 id) { return absorbed.contains(id); });
        if (!taken) out = restoreCollapsed(out, g.frontier, g.ids, g.record);
    }
    return *results_.insert(k, out);
}

// Chooses the text by label and degree alone: a carbon with more than one bond is told to use the
// chain's end, and the rest get the general text.
QString collapseRefusal(const Structure& s, qint64 atom) {
    const std::optional<Atom> a = s.atom(atom);
    if (a && a->el == QLatin1String("C") && s.degree(atom) > 1)
        return QStringLiteral(
            "Bu atom zanjirning o'rtasida. Zanjir chetidagi atomni (bitta qo'shnisi bor) yoki "
            "yig'ilgan guruhni ushlang.");
    return QStringLiteral(
        "Bu yerdan yig'ib bo'lmaydi: halqa atomlari yig'ilmaydi. Zanjir chetidagi atomni ushlang.");
}

// The label is read from the folded result, so the hint names just what a release would leave. For
// ethane at level 1, k + 1 is 2, equal to both the path length and the atom count, so the note on
// the whole molecule is added.
QString collapseHint(const CollapseSession& session, int level) {
    if (level < 1) return QStringLiteral("Qo'yib yuborsangiz zanjir yoyilgan holda qoladi.");
    const int k = std::min(level, session.lastLevel());
    const std::optional<Atom> head = session.result(k).atom(session.path().atoms[k]);
    const bool whole = session.path().length() == k + 1 && session.base().atoms().size() == k + 1;
    return QStringLiteral("Yig'ilmoqda: %1 ta atom → %2%3. Qo'yib yuborsangiz shunday qoladi.")
        .arg(k + 1)
        .arg(head ? head->el : QString())
        .arg(whole ? QStringLiteral(" (butun molekula)") : QString());
}

}  // namespace zm
