#pragma once
// The chain generator: turns the reactions of a topic into new genetic chains
// whose link substances are partly replaced by letters, ready to be printed as
// questions. A run searches in a strict pass (only main substances carry a
// chain from one reaction to the next) and, when that finds nothing, in a
// relaxed one; each pass has a budget of four seconds on a monotonic clock.
//
// generateChainsAsync runs the work on a background thread with copies of the
// reactions and options; progress values and the result come back on the
// caller's thread. Nothing here touches a widget.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm {

// The conditions of one generation.
struct GenOptions {
    int count = 10;                // chains wanted
    int maxSteps = 3;              // most arrows in one chain
    bool allUnknown = true;        // every eligible link substance is asked; else a random part
    bool mainOnly = false;         // only main substances become unknowns
    bool branched = false;         // chains may branch
    bool extraBranches = false;    // cross-links from reactions the chain does not use
    bool reagentsUnknown = false;  // an unknown that is also a reagent is lettered there too
    int rootUnknown = 2;           // start substances unknown: 0 no, 1 yes, 2 at random per chain
    std::chrono::milliseconds timeLimit{4000};
};

// What a generation gave: the chains in the order they were picked (longest
// first) and the number asked for.
struct GenResult {
    QList<GeneticTreePtr> chains{};
    int requested = 0;

    // Fewer chains were found than asked for.
    bool isShort() const { return chains.size() < requested; }
};

using GenProgress = std::function<void(double)>;

// The whole generation on the calling thread; progress rises from 0 to 1 and
// always ends with 1.0.
GenResult generateChains(const QList<ReactionPtr>& reactions, const GenOptions& options,
                         const GenProgress& onProgress);

// The same on a background thread. Progress reaches onProgress on the
// caller's thread; the task ends with the result or throws a UserError with
// the text of what went wrong. When the caller is destroyed before the task
// ends, or the application quits, the pass stops at its next check and no
// more progress is delivered.
QCoro::Task<GenResult> generateChainsAsync(QList<ReactionPtr> reactions, GenOptions options,
                                           GenProgress onProgress, const QObject* caller = nullptr);

// The reaction read backwards: sides swapped, locks cleared, not reversible,
// no video link, no placeholder sets, no chain.
ReactionPtr reverseOf(const Reaction& reaction);

}  // namespace zm
