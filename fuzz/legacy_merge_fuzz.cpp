// Feeds arbitrary bytes to the merge of the tests file of the legacy folder
// (the data root glued to the folder name) into the live one. The input is
// the old file, then after a line "====" the live file (missing without
// it). Nothing is lost: the old file stays as it was, or is renamed
// "testlar.json.eski" unchanged once every test of it is in the live file;
// the live file then holds each id once, and whatever of it the merge left
// out is kept byte for byte in a copy. A merge that cannot be made changes
// nothing.

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/stores/test_store.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

// A list of tests as the store reads one: nested no deeper than any file.
std::optional<Json> array(const QByteArray& bytes) {
    if (zm::jsonNestsDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return std::nullopt;
    Json top = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!top.is_array()) return std::nullopt;
    return top;
}

std::optional<QString> keyOf(const Json& element) {
    const Json& id = zm::jsonAt(element, "id");
    return id.is_null() ? std::nullopt : zm::jsonTextForm(id);
}

bool copyHolds(const QString& folder, const QString& skip, const QByteArray& bytes) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != skip && zm::fuzz::readFile(QDir(folder).filePath(name)) == bytes) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = zm::fuzz::parts(data, size);
    const QString root = QDir(zm::fuzz::setUpDataRoot()).filePath(QStringLiteral("m"));
    const QString name = QString::fromLatin1(zm::kDataFolderName);
    const QString oldFolder = root + name;
    const QString folder = QDir(root).filePath(name);
    QDir(oldFolder).removeRecursively();
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(oldFolder)) std::abort();
    const QString oldFile = QDir(oldFolder).filePath(QStringLiteral("testlar.json"));
    const QString newFile = QDir(folder).filePath(QStringLiteral("testlar.json"));
    const QByteArray oldBytes = parts[0];
    const std::optional<QByteArray> newBytes =
        parts.size() > 1 ? std::optional<QByteArray>(parts[1]) : std::nullopt;
    zm::fuzz::writeFile(oldFile, oldBytes);
    if (newBytes) {
        if (!QDir().mkpath(folder)) std::abort();
        zm::fuzz::writeFile(newFile, *newBytes);
    }

    zm::TestStore::_migrateLegacy(root, folder);

    const std::optional<QByteArray> oldAfter = zm::fuzz::readFile(oldFile);
    const std::optional<QByteArray> renamed = zm::fuzz::readFile(oldFile + QStringLiteral(".eski"));
    const std::optional<Json> oldTests = array(oldBytes);
    const std::optional<Json> newTests = newBytes ? array(*newBytes) : Json::array();
    if (!renamed) {
        // Not merged: both files as they were, which only an unreadable one explains.
        if (oldAfter != oldBytes || zm::fuzz::readFile(newFile) != newBytes) std::abort();
        if (oldTests && newTests) std::abort();
        return 0;
    }
    if (oldAfter || *renamed != oldBytes || !oldTests || !newTests) std::abort();
    const std::optional<QByteArray> merged = zm::fuzz::readFile(newFile);
    const std::optional<Json> mergedTests = merged ? array(*merged) : std::nullopt;
    if (!mergedTests) std::abort();

    QSet<QString> keys;
    QSet<std::string> elements;
    for (const Json& element : *mergedTests) {
        const std::optional<QString> key = keyOf(element);
        if (!key || keys.contains(*key)) std::abort();
        keys.insert(*key);
        elements.insert(element.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    for (const Json& element : *oldTests)
        if (const std::optional<QString> key = keyOf(element); key && !keys.contains(*key))
            std::abort();
    bool newLeftOut = false;
    for (const Json& element : *newTests)
        if (!elements.contains(element.dump(-1, ' ', false, Json::error_handler_t::replace)))
            newLeftOut = true;
    if (newLeftOut && !copyHolds(folder, QStringLiteral("testlar.json"), *newBytes)) std::abort();
    return 0;
}
