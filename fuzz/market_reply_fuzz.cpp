// Feeds arbitrary bytes to the readers of the market's outside input: the
// catalog, a guide-video list and the installer's registry. Each reads its
// values or refuses the whole text with std::invalid_argument; ids that are
// kept as guide videos are always plain names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/net/http_client.h"
#include "market/src/catalog.h"
#include "market/src/video_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<nlohmann::ordered_json> json = zm::net::decodeJson(body);
    if (!json) return 0;
    try {
        for (const zm::MarketApp& app : zm::MarketCatalog::parse(*json)) {
            if (app.id.isNull() || app.name.isNull()) std::abort();
            if ((app.color >> 24) != 0xFF) std::abort();
        }
    } catch (const std::invalid_argument&) {
    }
    const nlohmann::ordered_json& videos =
        json->is_object() && json->contains("videos") ? (*json)["videos"] : *json;
    if (videos.is_array())
        for (const auto& element : videos)
            if (const std::optional<zm::GuideVideo> video = zm::GuideVideo::fromJson(element)) {
                if (!zm::GuideVideo::isSafeId(video->id)) std::abort();
                if (zm::GuideVideo::fromJson(video->toJson()) != video) std::abort();
            }
    if (json->is_object())
        for (const auto& value : *json) {
            try {
                if (const std::optional<zm::InstalledApp> app = zm::InstalledApp::fromJson(value))
                    if (zm::InstalledApp::fromJson(app->toJson()) != app) std::abort();
            } catch (const std::invalid_argument&) {
            }
        }
    return 0;
}
