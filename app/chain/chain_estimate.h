#pragma once
// How much room a chain diagram will take, from the chain alone: texts and
// structures are measured with the diagram's own measures and factors of the
// font size, node, branch and arrow sizes added up, without building the
// diagram. Lists size their cards by it, test pages reserve boxes by it, and
// the chain preview scales the diagram into its card by it.

#include <QHash>
#include <QSizeF>
#include <optional>
#include <utility>

#include "app/chain/chain_measures.h"
#include "app/reaction/genetic_tree.h"

namespace zm {

// The diagram's size, with the link margin on every side when it has links.
QSizeF estimateChainSize(const GeneticTree& tree, double fontPx,
                         const std::optional<QString>& family = std::nullopt);

// The steps of the estimate, open for tests and for callers that size one
// branch. Nodes and edges are addressed by their indices.
class ChainEstimator {
public:
    ChainEstimator(const GeneticTree& tree, double fontPx, const std::optional<QString>& family);

    QSizeF est(int node) const;
    QSizeF arrow(int edge, bool vertical) const;
    QSizeF branch(int edge, int dir) const;
    // The size and the pivot's x of a vertical branch.
    std::pair<QSizeF, double> branchP(int edge, int dir) const;
    // The row of the node's own substances: its width and height.
    QSizeF ownRow(int node) const;

    const ChainIndex& index() const { return index_; }

private:
    QSizeF target(int edge) const;

    const GeneticTree& tree_;
    double f_;
    std::optional<QString> family_;
    ChainIndex index_;
    GLetters letters_;
    QHash<int, double> extras_;
};

}  // namespace zm
