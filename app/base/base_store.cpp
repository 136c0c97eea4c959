#include "app/base/base_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/reaction/reaction_json.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

enum class ReadState { Missing, Read, Unreadable };

struct ReadResult {
    ReadState state = ReadState::Missing;
    QList<SavedSet> sets;
    bool oldForm = false;
};

struct NoticeState {
    std::optional<QString> pending;
    QString lastUnreadableStamp;  // the file state already reported
    std::optional<QString> lastCopy;
};

// What the last read of the base found, with the stamp the file had before
// it was read: a save that finds the same stamp knows whether the file is
// readable without decoding it again.
struct SeenState {
    QString stamp;
    ReadState state = ReadState::Missing;
};

SeenState& seen() {
    static SeenState state;
    return state;
}

NoticeState& notices() {
    static NoticeState state;
    return state;
}

// Builds the same tree as the library's own reader, but gathers each
// object's members and each list's values first and places them at the end:
// an ordered object grown member by member copies the members already in it
// at every growth. A key met twice keeps its first place and its last value.
class TreeBuilder {
public:
    explicit TreeBuilder(Json& root) : root_(root) {}

    bool null() { return value(Json()); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        open_.emplace_back();
        open_.back().object = true;
        return true;
    }
    bool key(Json::string_t& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        Open done = std::move(open_.back());
        open_.pop_back();
        Json object = jsonObject(done.members.size());
        auto& members = object.get_ref<Json::object_t&>();
        for (auto& [k, v] : done.members) {
            const auto same = std::find_if(members.begin(), members.end(),
                                           [&key = k](const auto& m) { return m.first == key; });
            if (same != members.end())
                same->second = std::move(v);
            else
                members.emplace_back(std::move(k), std::move(v));
        }
        return value(std::move(object));
    }
    bool start_array(std::size_t) {
        open_.emplace_back();
        return true;
    }
    bool end_array() {
        Open done = std::move(open_.back());
        open_.pop_back();
        Json list = Json::array();
        list.get_ref<Json::array_t&>() = std::move(done.values);
        return value(std::move(list));
    }
    [[noreturn]] bool parse_error(std::size_t, const std::string&,
                                  const nlohmann::detail::exception& error) {
        throw std::invalid_argument(error.what());
    }

private:
    struct Open {
        bool object = false;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> values;
    };

    bool value(Json&& v) {
        if (open_.empty())
            root_ = std::move(v);
        else if (open_.back().object)
            open_.back().members.emplace_back(std::move(open_.back().key), std::move(v));
        else
            open_.back().values.push_back(std::move(v));
        return true;
    }

    Json& root_;
    std::vector<Open> open_;
};

Json parseBase(const QByteArray& bytes) {
    Json top;
    TreeBuilder builder(top);
    Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder);
    return top;
}

QList<ReactionPtr> readItems(const Json& items) {
    if (!items.is_array()) throw std::invalid_argument("items is not a list");
    QList<ReactionPtr> out;
    out.reserve(qsizetype(items.size()));
    for (const Json& item : items) {
        if (!item.is_object()) throw std::invalid_argument("a reaction is not an object");
        out.append(reactionFromJson(item));
    }
    return out;
}

// The base in the bytes of an existing file. There is no partial result: one
// bad set or reaction makes the whole file unreadable.
ReadResult decodeBytes(const QByteArray& bytes) {
    ReadResult result;
    result.state = ReadState::Unreadable;
    try {
        const Json top = parseBase(bytes);
        if (!top.is_array()) return result;
        if (top.empty()) {
            result.state = ReadState::Read;
            return result;
        }
        const Json& first = top.front();
        if (!first.is_object()) return result;
        if (first.contains("left")) {
            SavedSet old{BaseStore::kOldFormSetName, readItems(top)};
            result.sets.append(std::move(old));
            result.oldForm = true;
        } else {
            for (const Json& set : top) {
                if (!set.is_object()) return result;
                const auto name = set.find("name");
                const auto items = set.find("items");
                if (name == set.end() || !name->is_string() || items == set.end()) return result;
                result.sets.append(
                    SavedSet{QString::fromStdString(name->get<std::string>()), readItems(*items)});
            }
        }
        result.state = ReadState::Read;
    } catch (const std::exception&) {
        result.sets.clear();
        result.oldForm = false;
    }
    return result;
}

// Reads the file without changing it.
ReadResult decodeBase(const QString& path) {
    const StoreFileBytes file = readStoreFile(path);
    if (file.state == StoreFileBytes::State::Missing) return {};
    if (file.state == StoreFileBytes::State::Unreadable) return {ReadState::Unreadable, {}, false};
    return decodeBytes(file.bytes);
}

// The stamp is taken before the bytes are read: a file changed in between
// then shows a stamp that no longer matches, and the next save decodes it.
ReadResult readBase(const QString& path) {
    const QString stamp = fileStamp(path);
    ReadResult result = decodeBase(path);
    seen() = SeenState{stamp, result.state};
    return result;
}

// Whether the base at path is unreadable, from the last read when the file
// has not changed since, else from a fresh read.
bool baseUnreadable(const QString& path) {
    const QString stamp = fileStamp(path);
    if (stamp.isEmpty()) return false;
    if (stamp == seen().stamp) return seen().state == ReadState::Unreadable;
    return readBase(path).state == ReadState::Unreadable;
}

void noteUnreadable(const QString& path) {
    auto& n = notices();
    const QString stamp = fileStamp(path);
    if (n.lastUnreadableStamp == stamp) return;
    n.lastUnreadableStamp = stamp;
    n.pending = QStringLiteral(
        "Zelmoranlar bazasini (baza.json) o'qib bo'lmadi, shuning uchun baza bo'sh ko'rinadi. "
        "Fayl o'zgartirilmadi; yangi saqlashdan oldin uning nusxasi olinadi.");
}

// Keeps a copy of an unreadable base beside it before it is replaced. An
// earlier copy is never overwritten.
void keepBrokenBase(const QString& path) {
    const std::optional<BrokenCopy> copy = keepBrokenCopy(path);
    if (!copy) {
        throw BaseStoreError(QStringLiteral(
            "Zelmoranlar bazasini o'qib bo'lmadi va uning nusxasini saqlab bo'lmadi, "
            "shuning uchun o'zgarish saqlanmadi."));
    }
    auto& n = notices();
    n.lastCopy = copy->path;
    n.pending =
        QStringLiteral("Zelmoranlar bazasini o'qib bo'lmadi. Eski fayl nusxasi saqlandi: ") +
        QDir::toNativeSeparators(copy->path);
}

// One value in the stored compact form.
void appendJson(QByteArray& out, const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    out.append(text.data(), qsizetype(text.size()));
}

// The compact text of the whole base, written reaction by reaction: the same
// bytes as one dump of the whole list, without building the tree of every
// reaction of the base at once.
QByteArray baseText(const QList<SavedSet>& sets, qsizetype expected) {
    QByteArray out;
    out.reserve(expected);
    out.append('[');
    for (qsizetype s = 0; s < sets.size(); ++s) {
        if (s > 0) out.append(',');
        out.append("{\"name\":");
        appendJson(out, Json(sets[s].name.toStdString()));
        out.append(",\"items\":[");
        const QList<ReactionPtr>& items = sets[s].items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0) out.append(',');
            appendJson(out, ReactionJson::toJson(*items[i]));
        }
        out.append("]}");
    }
    out.append(']');
    return out;
}

// Writes through the temporary file and a rename, so that a reader never
// sees a half-written base.
void writeFile(const QString& path, const QList<SavedSet>& sets) {
    const QByteArray bytes = baseText(sets, QFileInfo(path).size() + 4096);
    if (const std::optional<QString> failure = writeFileSafely(path, bytes))
        throw BaseStoreError(QStringLiteral("Bazani saqlab bo'lmadi: ") + *failure);
    seen() = {};  // the next save reads the file it replaces again
}

// The base as the read-modify-write operations see it: an old-form file
// counts with its reactions (even when it could not be rewritten yet).
QList<SavedSet> readForChange(const QString& path) {
    ReadResult r = readBase(path);
    if (r.state == ReadState::Unreadable) noteUnreadable(path);
    return r.sets;
}

}  // namespace

bool BaseStore::sameName(const QString& a, const QString& b) {
    return a.toLower() == b.toLower();
}

QString BaseStore::_file() {
    const QString path = dataFile(QStringLiteral("baza.json"));
    removeLeftoverTemporaries(path);
    return path;
}

QList<SavedSet> BaseStore::load() {
    return loadWhole().value_or(QList<SavedSet>{});
}

std::optional<QList<SavedSet>> BaseStore::loadWhole() {
    const QString path = _file();
    ReadResult r = readBase(path);
    if (r.state == ReadState::Unreadable) {
        noteUnreadable(path);
        return std::nullopt;
    }
    if (r.oldForm) {
        try {
            writeFile(path, r.sets);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::move(r.sets);
}

std::optional<QList<SavedSet>> BaseStore::_decodeWhole(const QByteArray& bytes) {
    ReadResult r = decodeBytes(bytes);
    if (r.state != ReadState::Read || r.oldForm) return std::nullopt;
    return std::move(r.sets);
}

void BaseStore::_noteWholeRead(const QString& stamp) {
    if (!stamp.isEmpty()) seen() = SeenState{stamp, ReadState::Read};
}

void BaseStore::_write(const QList<SavedSet>& sets) {
    const QString path = _file();
    // A folder in the file's place holds nothing to keep: the write fails and
    // says so.
    if (!QFileInfo(path).isDir() && baseUnreadable(path)) keepBrokenBase(path);
    writeFile(path, sets);
}

void BaseStore::saveSet(const QString& name, const QList<ReactionPtr>& items) {
    QList<SavedSet> sets = readForChange(_file());
    SavedSet fresh{name, items};
    bool placed = false;
    for (SavedSet& set : sets) {
        if (sameName(set.name, name)) {
            set = std::move(fresh);
            placed = true;
            break;
        }
    }
    if (!placed) sets.append(std::move(fresh));
    _write(sets);
}

void BaseStore::deleteSet(const QString& name) {
    QList<SavedSet> sets = readForChange(_file());
    sets.removeIf([&](const SavedSet& set) { return sameName(set.name, name); });
    _write(sets);
}

bool BaseStore::exists(const QString& name) {
    for (const SavedSet& set : load())
        if (sameName(set.name, name)) return true;
    return false;
}

std::optional<QString> BaseStore::takeNotice() {
    return std::exchange(notices().pending, std::nullopt);
}

std::optional<QString> BaseStore::lastBrokenCopy() {
    return notices().lastCopy;
}

}  // namespace zm
