// Feeds arbitrary bytes to the reaction and chain readers. Whatever parses as
// JSON must read or be refused without crashing; what is read must work with
// every operation, write, read back and write the same text again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/chain_editor/genetic_screen_state.h"
#include "app/reaction/genetic_json.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_json.h"
#include "app/utils/zm_random.h"

namespace {

using Json = nlohmann::ordered_json;

std::string text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void exerciseChain(const zm::GeneticTree& tree) {
    (void)tree.pathLines();
    (void)tree.toReactions();
    (void)tree.edgeCount();
    (void)tree.unknownAnswers();
    const std::string first = text(zm::GeneticTreeJson::toJson(tree));
    const zm::GeneticTreePtr back = zm::GeneticTreeJson::fromJson(Json::parse(first));
    if (!back || text(zm::GeneticTreeJson::toJson(*back)) != first) std::abort();
    // The chain editor's working copy: copied in, fingerprinted, built back.
    if (tree.root) {
        const zm::GNPtr board = zm::GN::fromModel(*tree.root);
        const zm::SnapPtr snap = zm::GeneticScreenState::snapOf(*board);
        if (snap->key() !=
            zm::GeneticScreenState::snapOf(*zm::GeneticScreenState::fromSnap(*snap))->key())
            std::abort();
        (void)board->build([](const QString&) {});
    }
}

void exerciseReaction(const zm::Reaction& r) {
    zm::ZmRandom random(1);
    const QList<int> unknowns = r.pickUnknowns(random);
    (void)r.equation(unknowns);
    (void)r.pieces({0, 1, 2, 3, 4, 5});
    (void)r.arrowLabel();
    (void)r.unknownVariants();
    (void)r.pickDifferent(random, {0});
    (void)zm::ReactionJson::key(r);
    const std::string first = text(zm::ReactionJson::toJson(r));
    zm::ReactionPtr back;
    try {
        back = zm::reactionFromJson(Json::parse(first));
    } catch (const zm::ReactionJsonError&) {
        std::abort();  // what was written must read
    }
    if (text(zm::ReactionJson::toJson(*back)) != first) std::abort();
    if (r.chain) exerciseChain(*r.chain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    if (const zm::GeneticTreePtr tree = zm::GeneticTreeJson::fromJson(json)) exerciseChain(*tree);
    try {
        exerciseReaction(*zm::reactionFromJson(json));
    } catch (const zm::ReactionJsonError&) {
    }
    return 0;
}
