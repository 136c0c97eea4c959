/*
 * Builds a copy of a reaction without its unknowns, leaving the source untouched. A chain goes
 * through JSON, where the marked keys are stripped, and back; any other reaction is copied field
 * by field.
 */
#include "app/test_variants/revealed.h"

#include "app/reaction/genetic_json.h"
#include "app/reaction/genetic_tree.h"

namespace zm {

nlohmann::ordered_json stripUnknowns(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Dropped with its whole subtree at every depth: {"a":{"u":1,"b":2}} becomes
            // {"a":{"b":2}}.
            if (it.key() == "u" || it.key() == "ul") continue;
            out[it.key()] = stripUnknowns(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(stripUnknowns(element));
        return out;
    }
    return value;
}

ReactionPtr revealed(const ReactionPtr& reaction) {
    if (!reaction) return reaction;
    if (reaction->chain) {
        // Only optional keys are dropped, so the copy always reads back.
        const GeneticTreePtr shown =
            GeneticTreeJson::fromJson(stripUnknowns(GeneticTreeJson::toJson(*reaction->chain)));
        // A chain that does not read back falls through to the plain copy, which carries no chain.
        if (shown) return Reaction::fromChain(shown);
    }
    Reaction out;
    out.left = reaction->left;
    out.right = reaction->right;
    out.c = reaction->c;
    out.tp = reaction->tp;
    out.m = reaction->m;
    out.rv = reaction->rv;
    out.hs = reaction->hs;
    out.ms = reaction->ms;
    // The one field not taken from the source.
    out.n = 0;
    return makeReaction(std::move(out));
}

}  // namespace zm
