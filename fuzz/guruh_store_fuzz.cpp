// Feeds arbitrary bytes to the groups store as its file "guruhlar.json".
// Loading never fails; every pupil made by hand ends up with a number of its
// own; what loads saves and loads again the same; and when the file did not
// read in full, its bytes are kept in a copy before the save writes over it.

#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/stores/guruh_store.h"
#include "app/utils/json_text.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

std::string text(const QList<zm::Guruh>& groups) {
    Json list = Json::array();
    for (const zm::Guruh& g : groups) list.push_back(g.toJson());
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Every group of the file reads, by the record readers themselves, and the
// file nests no deeper than any file is read.
bool readsInFull(const QByteArray& bytes) {
    if (zm::jsonNestsDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return false;
    const Json top = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!top.is_array()) return false;
    try {
        for (const Json& g : top) (void)zm::Guruh::fromJson(g);
    } catch (const zm::GuruhFormatError&) {
        return false;
    }
    return true;
}

void checkNumbers(const QList<zm::Guruh>& groups) {
    QSet<qint64> register_;
    for (const zm::Guruh& g : groups)
        for (const zm::Student& s : g.students)
            if (s.qvId && s.number) register_.insert(*s.number);
    QSet<qint64> own;
    for (const zm::Guruh& g : groups)
        for (const zm::Student& s : g.students) {
            if (s.qvId) continue;
            if (!s.number || register_.contains(*s.number) || own.contains(*s.number)) std::abort();
            own.insert(*s.number);
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = zm::GuruhStore::_file();
    const QString folder = QFileInfo(path).absolutePath();
    zm::fuzz::removeOthers(folder, {});
    zm::fuzz::writeFile(path, bytes);

    QList<zm::Guruh> groups = zm::GuruhStore::load();
    checkNumbers(groups);
    const bool whole = readsInFull(bytes);
    const std::string loaded = text(groups);
    zm::GuruhStore::save(groups);
    if (text(groups) != loaded) std::abort();  // the numbers were given at load
    if (text(zm::GuruhStore::load()) != loaded) std::abort();
    if (!whole) {
        bool kept = false;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (name != QFileInfo(path).fileName() &&
                zm::fuzz::readFile(QDir(folder).filePath(name)) == bytes)
                kept = true;
        if (!kept) std::abort();
    }
    (void)zm::GuruhStore::takeNotice();
    return 0;
}
