/*
 * Gives the replaceable home test a default that can be called at once.
 */
#include "app/account/sync_service.h"

namespace zm {

std::function<bool()> SyncService::isHome = [] { return true; };

}  // namespace zm
