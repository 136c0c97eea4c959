#pragma once
// Genetic chains: boxes of substances joined by arrows, with the reagents and
// conditions over and under each arrow, branches, and extra cross-links between
// any two substances. Every value is immutable and shared by reference; boxes
// and arrows have no equality of their own, so maps keyed by them go by object
// identity.
//
// The root and the targets of the arrows form a tree: every box but the root
// is the target of exactly one arrow.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/reaction/reaction.h"

namespace zm {

// Walks and readers never go deeper than this many boxes along one path; no
// real chain comes near it, and the bound keeps a hostile file from
// exhausting the stack.
inline constexpr int kMaxChainDepth = 256;

struct GItem;
using GItemPtr = std::shared_ptr<const GItem>;
using GItems = QList<GItemPtr>;

// One label item over or under an arrow or a link.
struct GItem {
    QString text{};  // a formula or a condition word
    bool unknown = false;
    QString letter{};  // the letter the user chose; empty gives one automatically

    // The same text; the letter kept when u is true and emptied otherwise.
    GItemPtr withUnknown(bool u) const;
    // The same text, unknown, with the chosen letter x.
    GItemPtr withLetter(const QString& x) const;
};

inline GItemPtr makeItem(GItem item) {
    return std::make_shared<const GItem>(std::move(item));
}

struct GNode;
using GNodePtr = std::shared_ptr<const GNode>;
struct GEdge;
using GEdgePtr = std::shared_ptr<const GEdge>;

// One arrow from a box to a child box.
struct GEdge {
    GItems top{};
    GItems bottom{};  // an item beginning with "−" is split off along the arrow
    GNodePtr to{};
    int dir = 0;       // 0 straight on (a fork branch), 1..3 the branch arrows
    bool rev = false;  // points from the target back to the source
    int src = -1;      // the source box's substance the arrow leaves from; -1 the whole box
    double angle = 0;  // radians
    double len = 0;    // manual length; 0 automatic
};

inline GEdgePtr makeEdge(GEdge e) {
    return std::make_shared<const GEdge>(std::move(e));
}

// One box of the chain.
struct GNode {
    Substances subs{};      // written joined with " + "; only t and s are used
    QList<bool> unknown{};  // per substance; a missing entry is false
    QStringList letters{};  // per substance, the chosen letter; missing or empty is automatic
    QList<GEdgePtr> out{};  // the outgoing arrows in order
    GItems forkTop{};       // written over a fork (a box with two or more arrows)
    GItems forkBottom{};

    bool isLeaf() const { return out.isEmpty(); }
    bool isUnknown(int i) const { return i >= 0 && i < unknown.size() && unknown[i]; }
    QString letterAt(int i) const { return i >= 0 && i < letters.size() ? letters[i] : QString(); }
};

inline GNodePtr makeNode(GNode node) {
    return std::make_shared<const GNode>(std::move(node));
}

// An extra arrow between two substances anywhere in the chain. Boxes are
// counted in the order of GeneticTree::nodes.
struct GLink {
    int aNode = 0;
    int aSub = 0;
    int bNode = 0;
    int bSub = 0;
    int style = 0;  // 0 straight, 1 right-angled, 2 curved, 3 around the outside, 4 snake
    int sideA = 0;  // the frame side (0..3) where each end attaches
    int sideB = 1;
    std::optional<double> bend{};
    GItems top{};
    GItems bottom{};
    bool rev = false;  // points from the second end to the first
};
using GLinkPtr = std::shared_ptr<const GLink>;

inline GLinkPtr makeLink(GLink link) {
    return std::make_shared<const GLink>(std::move(link));
}

// Letters over and under one arrow (or a fork), one entry per item; an empty
// entry marks a known item.
struct GItemLetters {
    QStringList top{};
    QStringList bottom{};
};

// The letters of one chain's unknowns, assigned in walk order: a box's
// substances, then its fork items, then per arrow its top and bottom items and
// the arrow's subtree. A letter the user chose is never given automatically to
// another unknown; unknowns sharing a chosen letter count once.
class GLetters {
public:
    explicit GLetters(const GNodePtr& root);

    // Per box, one entry per substance: its letter, or empty for a known one.
    QHash<const GNode*, QStringList> nodeLetters{};
    // Only boxes with two or more outgoing arrows have an entry.
    QHash<const GNode*, GItemLetters> forkLetters{};
    QHash<const GEdge*, GItemLetters> edgeLetters{};
    QStringList letters{};  // distinct letters in the order first given
    QStringList answers{};  // what each letter stands for
    QSet<QString> reserved{};

private:
    void reserve_(const GNode& node, int depth);
    void assign_(const GNode& node, int depth);
    QStringList itemLetters_(const GItems& items);
    QString pick_(const QString& chosen, const QString& answer);
};

class GeneticTree;
using GeneticTreePtr = std::shared_ptr<const GeneticTree>;

class GeneticTree {
public:
    GNodePtr root{};
    QList<GLinkPtr> links{};
    bool ml = false;  // manual arrow lengths

    // All boxes, root first, depth first along the arrows in order.
    QList<GNodePtr> nodes() const;
    // The outgoing arrows of all boxes, in the order of nodes().
    QList<GEdgePtr> edges() const;
    int edgeCount() const;

    int unknownCount() const;
    QStringList unknownAnswers() const;
    QStringList unknownLetters() const;

    // The chain as lines of text: one per path to a leaf, and a new line at
    // every arrow that leaves from a single substance.
    QStringList pathLines() const;
    // One reaction per arrow, in walk order; only the chain's unknowns can be asked.
    QList<ReactionPtr> toReactions() const;
};

inline GeneticTreePtr makeTree(GeneticTree tree) {
    return std::make_shared<const GeneticTree>(std::move(tree));
}

}  // namespace zm
