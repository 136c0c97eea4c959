#pragma once
// Substances and reactions written the short way for the model and display tests.

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm::test {

inline SubstancePtr sub(const QString& t, bool locked = false, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .l = locked, .s = std::move(s)});
}

inline Reaction reaction(Substances left, Substances right) {
    Reaction r;
    r.left = std::move(left);
    r.right = std::move(right);
    return r;
}

// 2H₂ + O₂ → 2H₂O with every other field at its default.
inline Reaction water() {
    return reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")});
}

// The chain C → CO and C → CO₂: one box with two arrows out.
inline GeneticTreePtr carbonOxidesChain() {
    auto node = [](const QString& t, QList<GEdgePtr> out = {}) {
        GNode n;
        n.subs = {sub(t)};
        n.out = std::move(out);
        return makeNode(std::move(n));
    };
    return std::make_shared<const GeneticTree>(GeneticTree{
        .root =
            node("C", {makeEdge(GEdge{.to = node("CO")}), makeEdge(GEdge{.to = node("CO₂")})})});
}

}  // namespace zm::test
