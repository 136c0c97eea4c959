// Feeds arbitrary bytes to the readers of the login server's replies (the
// first byte picks the HTTP status, the rest is the body). A claim reply
// gives a session, nothing yet, or a message; a status reply gives a
// verdict or nothing, and a fresh user record only for a valid account that
// is not blocked. Every user record read writes and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/account/auth.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

void checkUser(const zm::AuthUser& user) {
    const std::string first = user.toJson().dump();
    zm::AuthUser back;
    try {
        back = zm::AuthUser::fromJson(Json::parse(first));
    } catch (const std::exception&) {
        std::abort();
    }
    if (back.toJson().dump() != first) std::abort();
    // Only a present but empty e-mail or nickname gives an empty name.
    if (user.display().isEmpty() && !(user.email && user.email->isEmpty()) &&
        !(user.username && user.username->isEmpty()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int kStatus[] = {200, 200, 200, 201, 400, 401, 404, 500};
    const int status = kStatus[data[0] % 8];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<Json> reply = zm::Auth::replyOf(status, body);
    if (!reply) return 0;
    if (!reply->is_object() || (*reply)["_status"] != status) std::abort();

    try {
        if (const zm::AuthSessionPtr session = zm::Auth::claimedSession(*reply)) {
            if (reply->at("ok") != true) std::abort();
            checkUser(session->user);
        }
    } catch (const zm::AuthException& e) {
        if (e.message() != zm::Auth::malformedReplyMessage() &&
            e.message() != zm::Auth::blockedMessage())
            std::abort();
    }

    std::optional<zm::AuthUser> fresh;
    const std::optional<zm::AuthVerdict> verdict = zm::Auth::statusVerdict(*reply, &fresh);
    if (status == 401 || status == 404) {
        if (!verdict || verdict->valid || verdict->blocked || fresh) std::abort();
    } else if (verdict) {
        if (!verdict->valid || verdict->blocked == fresh.has_value()) std::abort();
    } else if (fresh) {
        std::abort();
    }
    if (fresh) checkUser(*fresh);
    return 0;
}
