// Feeds arbitrary bytes to the reader of the stored look, "theme.json". A
// file that is no JSON object keeps the look in effect; an object gives the
// look it names ("dark", "light") or the system's; the look is then stored
// and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/theme/theme_mode.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Mode = zm::ZmThemeMode::Mode;
    zm::ZmThemeMode& theme = zm::ZmThemeMode::instance();
    // The look in effect before the file is read: dark, light or the system's.
    const Mode before = Mode(size % 3);
    theme.set(before);
    zm::fuzz::writeFile(zm::ZmThemeMode::filePath(),
                        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    theme.load();

    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    Mode want = before;
    if (json.is_object()) {
        const auto it = json.find("mode");
        const bool named = it != json.end() && it->is_string();
        want = named && *it == "dark"    ? Mode::Dark
               : named && *it == "light" ? Mode::Light
                                         : Mode::System;
    }
    if (theme.mode() != want) std::abort();

    const Mode other = Mode((int(want) + 1) % 3);
    theme.set(other);
    theme.set(want);
    theme.load();
    if (theme.mode() != want) std::abort();
    return 0;
}
