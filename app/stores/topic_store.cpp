/*
 * Turns topics and generated chains into JSON text and back, and keeps that text in one file under
 * the data folder. A load goes from _file() through readFile() and decodeBytes() to
 * TopicData::fromJson(), which drops the records that do not read and counts them. That count
 * decides between a whole and a partial read; text that fails as a whole is unreadable. The
 * verdict goes, with a stamp taken before the bytes, to one StoreFileGuard shared by the process,
 * and save() gives the same guard a way to judge the file on disk again.
 */
#include "app/stores/topic_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"
#include "app/utils/store_file_guard.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

const QString kFileName = QStringLiteral("mavzular.json");
const QString kCopyName = QStringLiteral("mavzular.json.buzilgan");

// The widest span of times the file can hold: 10^8 days either side of 1970.
constexpr double kMaxEpochMs = 8.64e15;

// Built on first use and kept for the life of the process, so what a load learned about the file
// is still known when save() and takeNotice() run.
StoreFileGuard& guard() {
    static StoreFileGuard g({QStringLiteral("Mavzular"), kFileName, kCopyName,
                             QStringLiteral("Mavzularni saqlab bo'lmadi: ")});
    return g;
}

// A topic; the reactions of it that do not read are left out and counted.
std::optional<Topic> readTopic(const Json& json, int& skipped) {
    if (!json.is_object()) return std::nullopt;
    const std::optional<int> id = jsonWholeNumber(jsonAt(json, "id"));
    if (!id) return std::nullopt;
    Topic topic;
    topic.id = *id;
    const std::optional<QString> name = jsonTextForm(jsonAt(json, "name"));
    if (!name) return std::nullopt;
    topic.name = *name;
    // A missing or null list is a topic without reactions, but a value of another type drops the
    // topic. The returns of nothing stand before the loop below, so a dropped topic has added
    // nothing to skipped and fromJson() counts it once.
    const Json& items = jsonAt(json, "items");
    if (!items.is_null()) {
        if (!items.is_array()) return std::nullopt;
        topic.items.reserve(qsizetype(items.size()));
        for (const Json& item : items) {
            if (!item.is_object()) {
                ++skipped;
                continue;
            }
            try {
                topic.items.append(reactionFromJson(item));
            } catch (const std::exception&) {
                // One bad reaction leaves the rest of the topic.
                ++skipped;
            }
        }
    }
    return topic;
}

// A missing time keeps the chain; a time of the wrong type or out of range drops the chain as a
// whole.
std::optional<GenChain> readChain(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const std::optional<int> id = jsonWholeNumber(jsonAt(json, "id"));
    if (!id) return std::nullopt;
    GenChain chain;
    chain.id = *id;
    chain.tree = GeneticTreeJson::fromJson(jsonAt(json, "t"));
    if (!chain.tree) return std::nullopt;
    const Json& ts = jsonAt(json, "ts");
    if (!ts.is_null()) {
        if (!ts.is_number()) return std::nullopt;
        const double ms = ts.get<double>();
        // Must come before the cast below, as turning a double beyond the range of qint64 into one
        // is undefined. A time of 9e15 drops the chain, while 1500.9 passes and is cut to 1500.
        if (!std::isfinite(ms) || std::fabs(ms) > kMaxEpochMs) return std::nullopt;
        const qint64 whole = ts.is_number_integer() ? ts.get<qint64>() : qint64(std::trunc(ms));
        chain.ts = QDateTime::fromMSecsSinceEpoch(whole);
    }
    chain.isNew = jsonTrue(jsonAt(json, "new"));
    return chain;
}

// Nothing means that the file did not open. An empty file gives empty bytes, which then fail to
// parse in decodeBytes(), so both end as Unreadable.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

struct TopicRead {
    TopicData data;
    StoreRead read;
};

// The bytes of an existing file as far as they read: nothing when they cannot
// be read at all.
TopicRead decodeBytes(const QByteArray& bytes) {
    TopicRead out;
    // The starting verdict: the early returns and the catch leave it in place, and just the last
    // step replaces it.
    out.read.kind = StoreRead::Kind::Unreadable;
    // Looked at before parsing, so text nested too deeply is turned away before a JSON tree is
    // built from it.
    if (jsonNestsDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return out;
    try {
        const Json top = Json::parse(bytes.constBegin(), bytes.constEnd());
        if (!top.is_object()) return out;  // not a topics file: mavzular.json
        out.data = TopicData::fromJson(top, &out.read.skipped);
    } catch (const std::exception&) {
        out.data = TopicData{};
        out.read.skipped = 0;
        return out;
    }
    // One reaction left out of an otherwise good file is enough for Partial.
    out.read.kind = out.read.skipped ? StoreRead::Kind::Partial : StoreRead::Kind::Whole;
    return out;
}

// The file as far as it reads.
TopicRead readFile(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        TopicRead out;
        out.read.kind = StoreRead::Kind::Unreadable;
        return out;
    }
    return decodeBytes(*bytes);
}

}  // namespace

// ---- GenChain ----

QString GenChain::atText() const {
    if (!ts) return {};
    return ts->toString(QStringLiteral("HH:mm/dd.MM.yyyy"));
}

// ---- TopicData ----

int TopicData::newId() {
    const int id = nextId;
    if (nextId < INT_MAX) ++nextId;  // a file may hold any counter; never overflow
    return id;
}

// Leaving out the topic's own id lets a rename change just the letter case: "Kislota" to "kislota"
// does not clash with itself.
bool TopicData::nameTaken(const QString& name, std::optional<int> except) const {
    const QString wanted = name.toLower();
    for (const Topic& topic : topics) {
        if (except && topic.id == *except) continue;
        if (topic.name.toLower() == wanted) return true;
    }
    return false;
}

// Reactions are dereferenced, so a topic's items must not hold null. A chain without a tree is
// written as an empty object, and "ts" and "new" are written just when set.
Json TopicData::toJson() const {
    Json t = Json::array();
    for (const Topic& topic : topics) {
        Json items = Json::array();
        for (const ReactionPtr& r : topic.items) items.push_back(ReactionJson::toJson(*r));
        Json obj = Json::object();
        obj["id"] = topic.id;
        obj["name"] = topic.name.toStdString();
        obj["items"] = std::move(items);
        t.push_back(std::move(obj));
    }
    Json c = Json::array();
    for (const GenChain& chain : chains) {
        Json obj = Json::object();
        obj["id"] = chain.id;
        obj["t"] = chain.tree ? GeneticTreeJson::toJson(*chain.tree) : Json::object();
        if (chain.ts) obj["ts"] = chain.ts->toMSecsSinceEpoch();
        if (chain.isNew) obj["new"] = true;
        c.push_back(std::move(obj));
    }
    Json out = Json::object();
    out["v"] = 1;
    out["next"] = nextId;
    out["topics"] = std::move(t);
    out["chains"] = std::move(c);
    return out;
}

// A missing or null "next" leaves the counter at its default, and a missing or null list reads as
// empty. When this throws, skipped keeps the value it had.
TopicData TopicData::fromJson(const Json& json, int* skipped) {
    if (!json.is_object()) throw std::invalid_argument("mavzular.json is not an object");
    TopicData data;
    const Json& next = jsonAt(json, "next");
    if (!next.is_null()) {
        // Wider than an id, so that the largest id read plus one still reads back.
        if (!next.is_number()) throw std::invalid_argument("next is not a number");
        // Cut to a whole number before the range check, so 2147483647.5 passes as 2147483647, and
        // the cast to int below stays within range.
        const double n = std::trunc(next.get<double>());
        if (!std::isfinite(n) || n < double(INT_MIN) || n > double(INT_MAX))
            throw std::invalid_argument("next is out of range");
        data.nextId = int(n);
    }
    const Json& topics = jsonAt(json, "topics");
    if (!topics.is_null() && !topics.is_array()) throw std::invalid_argument("topics");
    const Json& chains = jsonAt(json, "chains");
    if (!chains.is_null() && !chains.is_array()) throw std::invalid_argument("chains");

    // The first id read replaces this 0 whatever its sign, which is what any is for: ids -8 and -5
    // give -5, not 0.
    int largest = 0;
    bool any = false;
    int left = 0;
    if (topics.is_array()) {
        for (const Json& element : topics) {
            // readTopic() adds the reactions it drops to the same count, so a topic that is kept
            // can still raise left.
            if (std::optional<Topic> topic = readTopic(element, left)) {
                largest = any ? std::max(largest, topic->id) : topic->id;
                any = true;
                data.topics.append(std::move(*topic));
            } else {
                ++left;
            }
        }
    }
    if (chains.is_array()) {
        for (const Json& element : chains) {
            if (std::optional<GenChain> chain = readChain(element)) {
                largest = any ? std::max(largest, chain->id) : chain->id;
                any = true;
                data.chains.append(std::move(*chain));
            } else {
                ++left;
            }
        }
    }
    if (skipped) *skipped = left;
    // Keeps new ids clear of those read when "next" is missing or too low: ids 2 and 7 with next 3
    // give 8, while next 12 stays 12.
    if (any && largest >= data.nextId) data.nextId = largest + 1;
    return data;
}

// ---- TopicStore ----

QString TopicStore::_file() {
    const QString folder = QDir(appDataRoot()).filePath(QString::fromLatin1(kDataFolderName));
    if (!ensureFolder(folder))
        throw UserError(QStringLiteral("Ma'lumotlar papkasini yaratib bo'lmadi: ") +
                        QDir::toNativeSeparators(folder));
    const QString path = QDir(folder).filePath(kFileName);
    // load(), loadWhole() and save() take their path from here, so leftovers are dealt with before
    // the file is read or written.
    removeLeftoverTemporaries(path);
    return path;
}

TopicData TopicStore::load() {
    const QString path = _file();
    if (!QFileInfo::exists(path)) return TopicData{};
    // Taken before the bytes: if the file is replaced in between, the verdict is not filed under
    // the newer file's stamp.
    const QString stamp = fileStamp(path);
    TopicRead r = readFile(path);
    guard().afterRead(path, stamp, r.read);  // a failed copy is made again before the next save
    return std::move(r.data);
}

std::optional<TopicData> TopicStore::loadWhole() {
    const QString path = _file();
    // A missing file counts as whole, so a first run gets empty topics and not the answer for a
    // damaged file.
    if (!QFileInfo::exists(path)) return TopicData{};
    const QString stamp = fileStamp(path);
    TopicRead r = readFile(path);
    guard().afterRead(path, stamp, r.read);
    if (!r.read.whole()) return std::nullopt;
    return std::move(r.data);
}

std::optional<TopicData> TopicStore::_decodeWhole(const QByteArray& bytes) {
    TopicRead r = decodeBytes(bytes);
    if (r.read.kind != StoreRead::Kind::Whole) return std::nullopt;
    return std::move(r.data);
}

void TopicStore::_noteWholeRead(const QString& stamp) {
    // Without a stamp there is no state of the file to tie the read to.
    if (stamp.isEmpty()) return;
    StoreRead whole;
    whole.kind = StoreRead::Kind::Whole;
    guard().afterRead(_file(), stamp, whole);
}

void TopicStore::save(const TopicData& data) {
    const QString path = _file();
    // The file on disk may have been replaced since it was read: when it does
    // not read in full now, it is kept before it is overwritten.
    const QByteArray bytes = QByteArray::fromStdString(
        data.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
    guard().write(path, bytes, [&] { return readFile(path).read; });
}

std::optional<QString> TopicStore::takeNotice() {
    return guard().takeNotice();
}

}  // namespace zm
