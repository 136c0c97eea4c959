#include "app/platform_screens/platform_failure.h"

#include "app/platform/platform_api.h"

namespace zm {

QString platformFailureText(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
        // PlatformReplyError, and anything else that stopped the reply
        // from being read.
    }
    return PlatformApi::unreadableReplyText();
}

}  // namespace zm
