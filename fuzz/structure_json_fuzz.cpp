// Feeds arbitrary bytes to the structure reader: whatever parses as JSON must
// read without crashing, what it reads must write and read back, and a second
// round trip must change nothing more.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/structure/structure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    const zm::StructurePtr s = zm::Structure::fromJson(json);
    if (!s) return 0;
    (void)s->key();
    const auto written = s->toJson();
    (void)written.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const zm::StructurePtr back = zm::Structure::fromJson(written);
    if (!back) std::abort();
    const zm::StructurePtr again = zm::Structure::fromJson(back->toJson());
    if (!again || !(*again == *back)) std::abort();
    return 0;
}
