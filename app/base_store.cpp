/*
 * Keeps the named reaction sets in one JSON file. Changing a set reads the whole base, alters the
 * list in memory and writes everything back through write_, which fills a temporary file and
 * renames it over the base. A file that exists but cannot be understood reads as empty, and its
 * contents are copied aside before the next write replaces them. The name of that copy waits in a
 * static variable until takeBrokenCopy collects it.
 */
#include "app/base_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/data_folder.h"
#include "app/reaction_json.h"

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

const QString kOldFormSet = QStringLiteral("Eski zelmoranlar");

// The copy of an unreadable base kept by the last write, until asked for.
std::optional<QString>& brokenCopyNotice() {
    static std::optional<QString> notice;
    return notice;
}

struct Parsed {
    QList<SavedSet> sets;
    bool oldForm = false;
};

// The base held in the bytes; none when anything in them is malformed.
std::optional<Parsed> parse(const QByteArray& bytes) {
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // tests.
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                  /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    Parsed out;
    // An empty array is a valid base without sets; returning here also keeps json[0] below from
    // reading past the end.
    if (json.empty()) return out;
    if (!json[0].is_object()) return std::nullopt;
    try {
        // The first entry decides the form: a "left" key means the file is a bare list of
        // reactions, and all of them go into one set under a fixed name.
        if (json[0].contains("left")) {
            SavedSet set{kOldFormSet, {}};
            for (const Json& entry : json) {
                if (!entry.is_object()) return std::nullopt;
                set.items.append(reactionFromJson(entry));
            }
            out.sets.append(std::move(set));
            out.oldForm = true;
            return out;
        }
        for (const Json& entry : json) {
            // One bad entry rejects the whole file, so a partly read base is never written back
            // over the full one.
            if (!entry.is_object()) return std::nullopt;
            const auto name = entry.find("name");
            const auto items = entry.find("items");
            if (name == entry.end() || !name->is_string()) return std::nullopt;
            if (items == entry.end() || !items->is_array()) return std::nullopt;
            SavedSet set{QString::fromStdString(name->get<std::string>()), {}};
            set.items.reserve(qsizetype(items->size()));
            for (const Json& item : *items) {
                if (!item.is_object()) return std::nullopt;
                set.items.append(reactionFromJson(item));
            }
            out.sets.append(std::move(set));
        }
        return out;
    } catch (const ReactionJsonError&) {
        return std::nullopt;
    }
}

enum class FileState { missing, readable, unreadable };

FileState readBase(const QString& path, std::optional<Parsed>& parsed) {
    const QFileInfo info(path);
    if (!info.exists()) return FileState::missing;
    QFile file(path);
    // A folder at this path counts as unreadable, not as missing.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return FileState::unreadable;
    parsed = parse(file.readAll());
    return parsed ? FileState::readable : FileState::unreadable;
}

// Case is ignored, so "Tuzlar" and "TUZLAR" are the same set for saving, deleting and looking up.
bool sameName(const QString& a, const QString& b) {
    return a.toLower() == b.toLower();
}

[[noreturn]] void failWrite(const QString& reason) {
    throw BaseStoreError(QStringLiteral("Reaksiyalar bazasini yozib bo'lmadi: ") + reason);
}

// Keeps the unreadable base beside itself, under a name no earlier copy has.
QString keepBrokenCopy(const QString& path) {
    const QFileInfo info(path);
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString stem = info.completeBaseName() + QStringLiteral(".buzilgan-") + stamp;
    QString copy = info.dir().filePath(stem + QStringLiteral(".json"));
    // A second copy within the same second would get the same name, so it takes "-2", the next
    // "-3".
    for (int i = 2; QFileInfo::exists(copy); ++i)
        copy = info.dir().filePath(stem + QStringLiteral("-%1.json").arg(i));
    // Throws before the base itself has been touched, so the unreadable file is not overwritten
    // without a copy.
    if (!QFile::copy(path, copy))
        failWrite(QStringLiteral("fayl o'qilmadi va uning nusxasini saqlab bo'lmadi"));
    return copy;
}

}  // namespace

QString BaseStore::file() {
    return dataFile(QStringLiteral("baza.json"));
}

// Reading can also write: a base in the old form is converted on the spot. The flag returned with
// the sets tells write_ whether to copy the file aside first.
BaseStore::Loaded BaseStore::load_() {
    std::optional<Parsed> parsed;
    const FileState state = readBase(file(), parsed);
    if (state == FileState::missing) return {};
    if (state == FileState::unreadable) return {{}, true};
    if (parsed->oldForm) {
        try {
            // No copy is needed here, because the old form was read in full.
            write_(parsed->sets, false);
        } catch (const BaseStoreError&) {
            // The old file stays as it was; until it is converted the base
            // reads as empty, and a change keeps a copy of it first.
            return {{}, true};
        }
    }
    return {std::move(parsed->sets), false};
}

QList<SavedSet> BaseStore::load() {
    return load_().sets;
}

void BaseStore::write(const QList<SavedSet>& sets) {
    std::optional<Parsed> parsed;
    // The caller passes only the sets, so the file is read again just to learn whether it must be
    // kept.
    write_(sets, readBase(file(), parsed) == FileState::unreadable);
}

void BaseStore::write_(const QList<SavedSet>& sets, bool unreadable) {
    const QString path = file();
    if (unreadable && QFileInfo::exists(path)) brokenCopyNotice() = keepBrokenCopy(path);

    Json list = Json::array();
    for (const SavedSet& set : sets) {
        Json items = Json::array();
        // Each pointer is dereferenced, so the sets must hold no null reactions.
        for (const ReactionPtr& r : set.items) items.push_back(ReactionJson::toJson(*r));
        Json entry = Json::object();
        entry["name"] = set.name.toStdString();
        entry["items"] = std::move(items);
        list.push_back(std::move(entry));
    }
    // Invalid UTF-8 is written as the replacement character; the default handler would throw and
    // stop the save.
    const std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);

    // The temporary file lies beside the base, so the rename stays within one folder and the old
    // base remains whole until then.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) failWrite(out.errorString());
    // The flush brings out errors of buffered data before the rename can put a short file in
    // place.
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.flush()) {
        // Read before close(), which clears the error text.
        const QString reason = out.errorString();
        out.close();
        failWrite(reason);
    }
    // Windows does not rename a file that is still open.
    out.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) failWrite(QString::fromStdString(ec.message()));
}

// A set of the same name is replaced where it stands and takes the new spelling; a new one goes to
// the end.
void BaseStore::saveSet(const QString& name, const QList<ReactionPtr>& items) {
    Loaded base = load_();
    SavedSet set{name, items};
    auto found = std::find_if(base.sets.begin(), base.sets.end(),
                              [&](const SavedSet& s) { return sameName(s.name, name); });
    if (found != base.sets.end())
        *found = std::move(set);
    else
        base.sets.append(std::move(set));
    write_(base.sets, base.unreadable);
}

// An unknown name removes nothing, but the base is still written again.
void BaseStore::deleteSet(const QString& name) {
    Loaded base = load_();
    base.sets.removeIf([&](const SavedSet& s) { return sameName(s.name, name); });
    write_(base.sets, base.unreadable);
}

// False for an unreadable base too, since load() then returns no sets.
bool BaseStore::exists(const QString& name) {
    const QList<SavedSet> sets = load();
    return std::any_of(sets.begin(), sets.end(),
                       [&](const SavedSet& s) { return sameName(s.name, name); });
}

// Hands the name over once; a second call returns none until another copy is made.
std::optional<QString> BaseStore::takeBrokenCopy() {
    std::optional<QString> notice = brokenCopyNotice();
    brokenCopyNotice().reset();
    return notice;
}

}  // namespace zm
