#pragma once
// Reactions with every substance written out, for memorize sheets: a plain
// reaction asks nothing and carries no video link, a chain loses its unknown
// marks and letters everywhere (boxes, arrow labels, cross-link labels).

#include <nlohmann/json.hpp>

#include "app/reaction/reaction.h"

namespace zm {

// A new reaction; the argument is left as it is. A plain reaction shares its
// sides with the argument (they are immutable).
ReactionPtr revealed(const ReactionPtr& reaction);

// A copy of any JSON value without the keys "u" and "ul" at any depth.
nlohmann::ordered_json stripUnknowns(const nlohmann::ordered_json& value);

}  // namespace zm
