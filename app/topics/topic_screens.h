#pragma once
// What the topics screens open in other parts of the application, and the
// one way they write the topic data. The application frame installs a maker
// for each screen; while one is not installed, that action tells the teacher
// it is not available.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/reaction/reaction.h"
#include "app/stores/topic_store.h"
#include "app/test_variants/test_mode.h"
#include "app/topics/topic_gen.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

using TopicDataPtr = std::shared_ptr<TopicData>;

struct TopicScreens {
    // The test-variant screen for these reactions; no test mode is a plain printout.
    using Generator = std::function<QWidget*(const QList<ReactionPtr>&, std::optional<TestMode>)>;
    // The chain editor for a chain; `done` gets the edited chain.
    using ChainEditor =
        std::function<QWidget*(GeneticTreePtr, std::function<void(GeneticTreePtr)>)>;
    // A screen that closes with the chosen reactions (a QList<ReactionPtr>):
    // 0 from the teacher's own base, 1 from the platform.
    using Importer = std::function<QWidget*(int source)>;
    // A PNG picture of a reaction; the seed picks the placeholder elements.
    using Picture = std::function<QByteArray(const Reaction&, int seed)>;
    // The chain generation in the background.
    using Generate = std::function<QCoro::Task<GenResult>(QList<ReactionPtr>, GenOptions,
                                                          GenProgress, const QObject*)>;

    static Generator& generator();
    static ChainEditor& chainEditor();
    static Importer& importer();
    static Picture& picture();
    // generateChainsAsync unless replaced.
    static Generate& generate();
};

// Writes the whole topic data; a failed write keeps the change in memory and
// tells the teacher why in a snack bar. Answers whether it was written.
bool saveTopics(const QWidget* context, const TopicData& data);

// Opens the test-variant screen above `context` (not awaited); without one
// installed, says so.
void openGenerator(QWidget* context, const QList<ReactionPtr>& reactions,
                   std::optional<TestMode> mode);

// "Bu oyna hozircha mavjud emas" in a snack bar.
void tellNotAvailable(const QWidget* context);

// The one-column list of chain cards, at most 1400 wide.
VirtualGrid::Metrics chainListMetrics();

}  // namespace zm
