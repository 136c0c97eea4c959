#pragma once
// The screens that the base and selection screens open. The application
// frame installs a maker for each; while one is not installed, that step
// opens nothing.

#include <QList>
#include <QWidget>
#include <functional>

#include "app/base/base_store.h"

namespace zm {

struct SetScreens {
    using ForSet = std::function<QWidget*(const SavedSet&)>;
    using ForReactions = std::function<QWidget*(const QList<ReactionPtr>&)>;
    // The compose screen editing a set.
    static ForSet& compose();
    // The chain editor editing a set made of chain reactions.
    static ForSet& genetic();
    // The picture export screen of a set.
    static ForSet& picture();
    // The test-variant screen for the chosen reactions, in the order given
    // (no test mode, memorize mode off).
    static ForReactions& generator();
};

}  // namespace zm
