// Feeds arbitrary bytes to the strict decoding every client of the maker's
// servers reads its replies with. Text is accepted exactly when it is
// well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF), JSON exactly when that text parses and nests no deeper than
// the limit; and whatever is accepted
// writes without a failure (the clients write parts of replies back as
// text) and reads back to the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/net/http_client.h"
#include "app/utils/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// Well-formed UTF-8 by the table of the Unicode standard (3.9, D92).
bool wellFormedUtf8(const uint8_t* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        const uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c == 0xE0) {
            more = 2, lo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            more = 2;
        } else if (c == 0xED) {
            more = 2, hi = 0x9F;
        } else if (c == 0xF0) {
            more = 3, lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            more = 3;
        } else if (c == 0xF4) {
            more = 3, hi = 0x8F;
        } else {
            return false;
        }
        if (n - i <= size_t(more)) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (int k = 2; k <= more; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += size_t(more) + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool text = zm::net::decodeUtf8Strict(bytes).has_value();
    if (text != wellFormedUtf8(data, size)) std::abort();

    const std::optional<Json> json = zm::net::decodeJson(bytes);
    const bool shallow = !zm::jsonNestsDeeperThan(
        std::string_view(reinterpret_cast<const char*>(data), size), zm::kMaxJsonNesting);
    const bool parses = shallow && !Json::parse(data, data + size, nullptr, false).is_discarded();
    if (json.has_value() != (text && parses)) std::abort();
    if (!json) return 0;
    std::string written;
    try {
        written = json->dump();
    } catch (const nlohmann::json::exception&) {
        std::abort();  // strict UTF-8 in, so every text writes
    }
    const std::optional<Json> back = zm::net::decodeJson(QByteArray::fromStdString(written));
    if (!back || back->dump() != written) std::abort();
    return 0;
}
