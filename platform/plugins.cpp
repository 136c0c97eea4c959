/*
 * Holds the one registry shared by the process, and empties it of facilities and recorded names.
 */
#include "platform/plugins.h"

namespace zm::platform {

PluginRegistry& PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::clear() {
    fileSelector_.reset();
    share_.reset();
    urlLauncher_.reset();
    videoPlayers_.reset();
    registered_.clear();
}

}  // namespace zm::platform
