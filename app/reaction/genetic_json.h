#pragma once
// The compact stored form of a genetic chain, as kept inside a reaction ("gc"),
// in the saved generated chains and in the synchronised files. Values equal to
// their defaults are left out; the reader gives back a whole chain or nothing.
//
// Chain object: the root's node keys, then "ml" (manual lengths) and "lk"
// (cross-links). Node: "s" substance entries {"t", "sc", "u", "ul"}, "ft", "fb"
// fork items, "o" arrows. Arrow: "t", "b" items, "to" node, "d", "r", "sr",
// "an" (0.001), "ln" (0.1). Link: "a", "b" [box, substance], "st", "sd"
// [sideA, sideB], "bn" (0.1), "t", "bt" items, "r". Item: "x", "u", "ul".

#include <nlohmann/json.hpp>

#include "app/reaction/genetic_tree.h"

namespace zm {

struct GeneticTreeJson {
    static nlohmann::ordered_json toJson(const GeneticTree& tree);
    // Any decoded JSON value; nullptr for anything that is not a well-formed
    // chain object. Never throws. Cross-links whose ends name a box or a
    // substance the chain does not have are dropped.
    static GeneticTreePtr fromJson(const nlohmann::ordered_json& json);
};

}  // namespace zm
