// Feeds arbitrary bytes to the reader of the platform identity,
// "settings.json". A usable file gives its own identity; any other file is
// kept byte for byte beside it before a new identity takes its place, and
// the new identity is what the file then reads as.

#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/net/http_client.h"
#include "app/platform/platform_api.h"
#include "app/utils/json_text.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

// The identity the file holds by the file's rules: a text token of at least
// 16 characters and a teacher name that is text or null.
std::optional<zm::TeacherProfile> expected(const QByteArray& bytes) {
    const std::optional<Json> json = zm::net::decodeJson(bytes);
    if (!json || !json->is_object()) return std::nullopt;
    const Json& token = zm::jsonAt(*json, "token");
    const Json& teacher = zm::jsonAt(*json, "teacher");
    if (!token.is_string() || !(teacher.is_null() || teacher.is_string())) return std::nullopt;
    const QString tokenText = zm::jsonString(token);
    if (tokenText.size() < 16) return std::nullopt;
    return zm::TeacherProfile{teacher.is_null() ? QString() : zm::jsonString(teacher), tokenText};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = zm::PlatformApi::profilePath();
    const QString folder = QFileInfo(path).absolutePath();
    zm::fuzz::removeOthers(folder, {});
    zm::fuzz::writeFile(path, bytes);
    zm::PlatformApi::resetForTesting();

    const zm::TeacherProfile profile = zm::PlatformApi::loadProfile();
    if (profile.token.size() < 16) std::abort();
    if (const std::optional<zm::TeacherProfile> own = expected(bytes)) {
        if (profile.token != own->token || profile.teacher != own->teacher) std::abort();
        if (zm::fuzz::readFile(path) != bytes) std::abort();
        return 0;
    }
    bool kept = false;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != QFileInfo(path).fileName() &&
            zm::fuzz::readFile(QDir(folder).filePath(name)) == bytes)
            kept = true;
    if (!kept) std::abort();
    const zm::TeacherProfile again = zm::PlatformApi::loadProfile();
    if (again.token != profile.token || again.teacher != profile.teacher) std::abort();
    return 0;
}
