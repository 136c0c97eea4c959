/*
 * Turns a fetched list into vectors indexed by platform position and answers filters from them.
 * Both factories first give reactions and norm their full length, then let add() fill one place at
 * a time in rising order, which is what keeps readable ascending.
 */
#include "app/platform_screens/platform_file_items.h"

#include "app/reaction/reaction_json.h"

namespace zm {

namespace {

void add(PlatformFileItems& out, int position, ReactionPtr reaction) {
    if (reaction) {
        // Must come before the move below, which leaves reaction null.
        out.norm[size_t(position)] = _norm(reaction->equation());
        out.readable.push_back(position);
    }
    out.reactions[size_t(position)] = std::move(reaction);
}

}  // namespace

std::shared_ptr<const PlatformFileItems> PlatformFileItems::read(
    const std::vector<nlohmann::ordered_json>& items) {
    auto out = std::make_shared<PlatformFileItems>();
    out->fetched = int(items.size());
    out->reactions.resize(items.size());
    out->norm.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        ReactionPtr reaction;
        try {
            reaction = reactionFromJson(items[i]);
        } catch (const std::exception&) {
            // Another program's item this one cannot read: its place stays.
        }
        // If item 1 of 3 cannot be read, reactions holds a null in the middle, readable is {0, 2}
        // and fetched stays 3.
        add(*out, int(i), std::move(reaction));
    }
    return out;
}

std::shared_ptr<const PlatformFileItems> PlatformFileItems::of(
    const QList<ReactionPtr>& reactions) {
    auto out = std::make_shared<PlatformFileItems>();
    out->fetched = int(reactions.size());
    out->reactions.resize(size_t(reactions.size()));
    out->norm.resize(size_t(reactions.size()));
    for (int i = 0; i < reactions.size(); ++i) add(*out, i, reactions[i]);
    return out;
}

ReactionPtr PlatformFileItems::at(int position) const {
    if (position < 0 || position >= int(reactions.size())) return nullptr;
    return reactions[size_t(position)];
}

PlatformFileItems::Rows PlatformFileItems::filter(const QString& filter) const {
    Rows rows;
    const QString q = _norm(filter.trimmed());
    if (q.isEmpty()) {
        rows.positions = readable;
        // One empty hit list per row keeps hits as long as positions, so callers can index both by
        // row.
        rows.hits.resize(readable.size());
        return rows;
    }
    for (int p : readable) {
        std::vector<TextHit> hits = findNormalisedHits(norm[size_t(p)], q);
        if (hits.empty()) continue;
        rows.positions.push_back(p);
        rows.hits.push_back(std::move(hits));
    }
    return rows;
}

}  // namespace zm
