#pragma once
// A set of genetic chains that between them use every shape the diagram
// draws: forks with labels, left, up and down branches, branches hanging from
// one substance, turned arms, nested vertical branches, structures, unknowns,
// carbon marks, manual lengths and cross-links of every style. The gallery
// tool, the tests and the benchmarks draw them.

#include <QList>
#include <QString>

#include "app/reaction/genetic_tree.h"

namespace zm::samples {

struct NamedChain {
    QString name;
    GeneticTreePtr chain;
};

QList<NamedChain> galleryChains();

// A main row of `depth` nodes, each with an up and a down branch whose arms
// reach towards their neighbours (so every arrow must be lengthened).
GeneticTreePtr collidingChain(int depth);
// A straight chain `depth` nodes deep, each node nested in the previous one's
// right branch.
GeneticTreePtr deepChain(int depth);
// About `nodes` nodes with forks, side and vertical branches.
GeneticTreePtr branchedChain(int nodes);

}  // namespace zm::samples
