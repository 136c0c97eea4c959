#pragma once
// Chains written the short way for the chain diagram tests.

#include <QStringList>

#include "app/reaction/genetic_tree.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace zm::test {

// Label items with these texts, known.
inline GItems items(const QStringList& texts) {
    GItems out;
    for (const QString& t : texts) out.append(makeItem(GItem{.text = t}));
    return out;
}

// A node of known substances with these texts and arrows.
inline GNodePtr node(const QStringList& texts, QList<GEdgePtr> out = {}) {
    GNode n;
    for (const QString& t : texts) n.subs.append(sub(t));
    n.out = std::move(out);
    return makeNode(std::move(n));
}

}  // namespace zm::test
