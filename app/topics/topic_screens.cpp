/*
 * Holds the replaceable makers through which the topics screens open other screens, and small
 * helpers around them. The makers are process-wide: each accessor returns a reference to one
 * static object, so assigning to it installs a maker for every caller. A maker can be empty and
 * has to be tested before it is called.
 */
#include "app/topics/topic_screens.h"

#include "app/base/set_screens.h"
#include "app/shell/navigator.h"
#include "app/ui/overlay_host.h"
#include "app/utils/user_error.h"

namespace zm {

TopicScreens::Generator& TopicScreens::generator() {
    static Generator maker;
    return maker;
}

TopicScreens::ChainEditor& TopicScreens::chainEditor() {
    static ChainEditor maker;
    return maker;
}

TopicScreens::Importer& TopicScreens::importer() {
    static Importer maker;
    return maker;
}

TopicScreens::Picture& TopicScreens::picture() {
    static Picture maker;
    return maker;
}

TopicScreens::Generate& TopicScreens::generate() {
    static Generate run = [](QList<ReactionPtr> reactions, GenOptions options, GenProgress progress,
                             const QObject* caller) {
        return generateChainsAsync(std::move(reactions), std::move(options), std::move(progress),
                                   caller);
    };
    return run;
}

bool saveTopics(const QWidget* context, const TopicData& data) {
    try {
        TopicStore::save(data);
        return true;
    } catch (const UserError& e) {
        // Only UserError becomes a message; any other exception passes on to the caller.
        showSnackBar(context, e.message());
    }
    return false;
}

void tellNotAvailable(const QWidget* context) {
    showSnackBar(context, QStringLiteral("Bu oyna hozircha mavjud emas"));
}

void openGenerator(QWidget* context, const QList<ReactionPtr>& reactions,
                   std::optional<TestMode> mode) {
    QWidget* screen = nullptr;
    // The generator for sets takes no mode, so it stands in only when none was chosen. If no maker
    // fits, or the maker returns null, the teacher gets the notice instead.
    if (TopicScreens::generator())
        screen = TopicScreens::generator()(reactions, mode);
    else if (!mode && SetScreens::generator())
        screen = SetScreens::generator()(reactions);
    if (!screen) {
        tellNotAvailable(context);
        return;
    }
    if (auto* nav = Navigator::of(context)) nav->pushDetached(screen);
}

VirtualGrid::Metrics chainListMetrics() {
    VirtualGrid::Metrics m;
    m.columns = 1;
    m.spacingY = 12;
    m.maxWidth = 1400;
    m.margins = QMargins(16, 12, 16, 16);
    return m;
}

}  // namespace zm
