#pragma once
// The reactions of one platform file as fetched, read once on arrival. Each
// keeps the position the platform gives it: an item that cannot be read
// leaves its place empty, so that positions shown ("3. "), marked, scrolled
// to and sent back to the platform (a removal names positions and the
// file's length) are the platform's own. Each equation is normalised for
// search once, here, so a keystroke in a filter only searches.

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/reaction/reaction.h"
#include "app/reaction/search_norm.h"

namespace zm {

struct PlatformFileItems {
    // The length of the list as fetched, unreadable items included.
    int fetched = 0;
    // By position; null where the item could not be read.
    std::vector<ReactionPtr> reactions;
    // The plain equation of each position, normalised for search.
    std::vector<QString> norm;
    // The positions that hold a reaction, ascending.
    std::vector<int> readable;

    static std::shared_ptr<const PlatformFileItems> read(
        const std::vector<nlohmann::ordered_json>& items);
    static std::shared_ptr<const PlatformFileItems> of(const QList<ReactionPtr>& reactions);

    // The reaction at a position; null when there is none.
    ReactionPtr at(int position) const;
    int unreadable() const { return fetched - int(readable.size()); }

    // The rows a filter leaves: positions ascending whose equation holds the
    // trimmed filter (every readable position while it is blank), with the
    // filter's occurrences in each.
    struct Rows {
        std::vector<int> positions;
        std::vector<std::vector<TextHit>> hits;  // per row; empty without a filter
    };
    Rows filter(const QString& filter) const;
};

using PlatformFileItemsPtr = std::shared_ptr<const PlatformFileItems>;

}  // namespace zm
