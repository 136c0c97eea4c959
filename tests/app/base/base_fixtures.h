#pragma once
// Small reactions and chain reactions for the base tests, and a clean base file.

#include <QFile>

#include "app/base/base_store.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm::test {

// "A + B -> C" style reaction from formula texts.
inline ReactionPtr reactionOf(QStringList left, QStringList right) {
    Reaction r;
    for (const QString& t : left) r.left.append(makeSubstance(Substance{t}));
    for (const QString& t : right) r.right.append(makeSubstance(Substance{t}));
    return makeReaction(std::move(r));
}

// n distinct plain reactions "2Na<i> + Cl₂ -> 2NaCl".
inline QList<ReactionPtr> plainReactions(int n) {
    QList<ReactionPtr> out;
    for (int i = 0; i < n; ++i)
        out.append(reactionOf({QStringLiteral("2Na%1").arg(i), "Cl₂"}, {"2NaCl"}));
    return out;
}

// A reaction made from the two-box chain a -> b.
inline ReactionPtr chainReaction(const QString& a, const QString& b) {
    GNode leaf;
    leaf.subs.append(makeSubstance(Substance{b}));
    GEdge edge;
    edge.to = makeNode(std::move(leaf));
    GNode root;
    root.subs.append(makeSubstance(Substance{a}));
    root.out.append(makeEdge(std::move(edge)));
    GeneticTree tree;
    tree.root = makeNode(std::move(root));
    return Reaction::fromChain(makeTree(std::move(tree)));
}

inline void clearBase() {
    QFile::remove(BaseStore::_file());
    QFile::remove(BaseStore::_file() + QStringLiteral(".tmp"));
    BaseStore::takeNotice();
}

}  // namespace zm::test
