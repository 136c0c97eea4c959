#pragma once
// Chains for the test plan and variant order tests: straight chains whose
// boxes hold one substance each, unknown where a letter is given.

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace zm::test {

// Boxes texts[0] → texts[1] → …; a box is unknown when its entry in letters
// is not empty: "?" lets the chain letter it, any other text is the letter.
inline GeneticTreePtr straightChain(const QStringList& texts, const QStringList& letters) {
    GNodePtr next;
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        GNode node;
        node.subs = {sub(texts[i])};
        const QString letter = letters.value(i);
        node.unknown = {!letter.isEmpty()};
        node.letters = {letter == QLatin1String("?") ? QString() : letter};
        if (next) node.out = {makeEdge(GEdge{.to = next})};
        next = makeNode(std::move(node));
    }
    return makeTree(GeneticTree{.root = next});
}

// A chain reaction whose every box is unknown and lettered automatically.
inline ReactionPtr unknownChain(const QStringList& texts) {
    return Reaction::fromChain(
        straightChain(texts, QStringList(texts.size(), QStringLiteral("?"))));
}

}  // namespace zm::test
