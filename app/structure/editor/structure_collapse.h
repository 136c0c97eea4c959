#pragma once
// Folding a chain of a drawing into one label: the teacher grabs the end atom
// of a chain (a CH₃) and drags it along the chain; the atoms it passes stick
// together into the label the last atom reached shows (C₂H₅, C₃H₇ … up to
// the whole molecule). Here the chain is found, folded to a level with its
// label, and a folded group is unfolded again; CollapseSession holds one
// gesture. The folded atoms live on in the structure's Collapsed record.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "app/structure/element_counts.h"
#include "app/structure/structure.h"

namespace zm {

// The chain from a grabbed end atom: the chain atoms in order, and per chain
// atom the side-branch atoms that travel with it (none for the first).
struct ChainPath {
    QList<qint64> atoms;
    QList<QList<qint64>> sides;

    // The chain atoms 0..level with their side atoms.
    QSet<qint64> absorbed(int level) const;
    int length() const { return int(atoms.size()); }
};

// The chain from an end atom with one bond outside every ring; none when the
// atom is no such end, or when the chain would hold one atom only. An atom
// whose label is neither an element of the valence table, nor a group, nor a
// formula label (a placeholder, an unknown text) ends the chain like a ring
// atom, and cannot be grabbed.
std::optional<ChainPath> chainFrom(const Structure& s, qint64 start);

// The label and mirrored label of the absorbed atoms, read from the start
// atom: CH₂OH / HOH₂C from an OH end, else the Hill formula (C₂H₅).
std::pair<QString, QString> chainLabel(const Structure& s, const QSet<qint64>& absorbed,
                                       qint64 start);

// The chain folded into atoms[level]; level 0 changes nothing.
Structure collapseChain(const Structure& s, const ChainPath& path, int level);

// The group at the head unfolded, turned to where its bond now points: the
// new ids of its hidden atoms and the structure. Unchanged without a live
// group there.
std::pair<QMap<qint64, qint64>, Structure> expandCollapsed(const Structure& s, qint64 head);

// Folds a group again from its record once its atoms `ids` stand expanded.
Structure restoreCollapsed(const Structure& s, qint64 head, const QList<qint64>& ids,
                           const Collapsed& record);

// One collapse gesture: the drawing with every group unfolded, the chain
// from the grabbed atom and the level it started at.
class CollapseSession {
public:
    struct Group {
        qint64 frontier = 0;
        QList<qint64> ids;
        Collapsed record;
    };

    // None when no chain starts at the atom.
    static std::optional<CollapseSession> start(const Structure& s, qint64 atom);

    // The drawing at a level: the chain folded, the other groups folded again
    // unless the chain took them in. Memoised per level.
    const Structure& result(int level) const;

    const Structure& base() const { return base_; }
    const ChainPath& path() const { return path_; }
    int startLevel() const { return startLevel_; }
    int lastLevel() const { return path_.length() - 1; }

private:
    Structure base_;
    ChainPath path_;
    int startLevel_ = 0;
    QList<Group> groups_;
    mutable QMap<int, Structure> results_;
};

// The refusal shown for a press that opens no session.
QString collapseRefusal(const Structure& s, qint64 atom);
// The hint while the gesture stands at a level.
QString collapseHint(const CollapseSession& session, int level);

}  // namespace zm
