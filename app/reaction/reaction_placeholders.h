#pragma once
// One reaction for a whole family of elements: formula texts and atom labels
// may hold the placeholders "Hal" (a halogen) and "Me" (a metal), numbered
// Hal¹ … Hal³, Me¹ … Me³ when a reaction needs different ones. Each index has
// its own list of element symbols (Reaction::hs and Reaction::ms). Here the
// placeholders are found and numbered, and a reaction is turned into the
// concrete reactions it stands for.
//
// Everything works on values only and is safe to call from a worker thread.

#include <QList>
#include <QString>
#include <QStringList>

#include "app/reaction/reaction.h"
#include "app/structure/placeholder_marks.h"

namespace zm {

class ZmRandom;

// No reaction expands into more concrete reactions than this.
inline constexpr int kMaxConcreteReactions = 300;

struct ReactionPlaceholders {
    // A reaction without chain that has option lists of either kind. The texts
    // are not searched.
    static bool hasPlaceholders(const Reaction& reaction);

    // The concrete reactions, at most 300: Hal choices varying slowest, each
    // with the Me choices in order; a choice never repeats a symbol. A reaction
    // without placeholders gives itself. Empty when the lists allow no choice.
    static QList<ReactionPtr> expand(const ReactionPtr& reaction);

    // One of expand() at random; the reaction itself when that is empty.
    static ReactionPtr concrete(const ReactionPtr& reaction, ZmRandom& random);
};

}  // namespace zm
