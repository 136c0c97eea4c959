// Feeds arbitrary bytes to the readers of the teacher platform's replies
// (the first byte picks the HTTP status of a refusal, the rest is the body,
// none when empty). Every reader gives its values or refuses with a
// PlatformReplyError, and a refusal's error code always has a text to show.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/net/http_client.h"
#include "app/platform/platform_api.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename Read>
void refusedOrRead(Read read) {
    try {
        read();
    } catch (const zm::PlatformReplyError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int kStatus[] = {400, 401, 403, 404, 409, 429, 500, 503};
    const int status = kStatus[data[0] % 8];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::optional<Json> reply;
    if (!body.isEmpty()) {
        reply = zm::net::decodeJson(body);
        if (!reply) return 0;  // "javob o'qilmadi"
    }

    refusedOrRead([&] {
        for (const zm::RemoteTeacher& t : zm::teachersOfReply(reply)) (void)t.name.size();
    });
    refusedOrRead([&] {
        for (const zm::RemoteSet& s : zm::setsOfReply(reply)) (void)s.name.size();
    });
    refusedOrRead([&] {
        const std::vector<Json> items = zm::itemsOfReply(reply);
        if (items.size() != reply->at("items").size()) std::abort();
    });
    refusedOrRead([&] {
        const zm::SearchResult found = zm::searchOfReply(reply);
        if (found.isEmpty() != (reply->at("teachers").empty() && reply->at("sets").empty() &&
                                reply->at("reactions").empty()))
            std::abort();
    });
    refusedOrRead([&] { (void)zm::createdOfReply(reply); });
    refusedOrRead([&] {
        const QSet<qint64> mine = zm::mineOfReply(reply);
        if (qsizetype(reply->at("teachers").size()) < mine.size()) std::abort();
    });

    const QString code = zm::errorCodeOfReply(status, reply);
    if (zm::PlatformApi::explain(code).isEmpty()) std::abort();
    return 0;
}
