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
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

const QString kFileName = QStringLiteral("mavzular.json");
const QString kCopyName = QStringLiteral("mavzular.json.buzilgan");

// The widest span of times the file can hold: 10^8 days either side of 1970.
constexpr double kMaxEpochMs = 8.64e15;

struct StoreState {
    std::optional<QString> notice;
    QString goodStamp;  // the file as last read in full or written by us
};

StoreState& state() {
    static StoreState s;
    return s;
}

std::optional<Topic> readTopic(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const std::optional<int> id = jsonWholeNumber(jsonAt(json, "id"));
    if (!id) return std::nullopt;
    Topic topic;
    topic.id = *id;
    const std::optional<QString> name = jsonTextForm(jsonAt(json, "name"));
    if (!name) return std::nullopt;
    topic.name = *name;
    const Json& items = jsonAt(json, "items");
    if (!items.is_null()) {
        if (!items.is_array()) return std::nullopt;
        topic.items.reserve(qsizetype(items.size()));
        for (const Json& item : items) {
            if (!item.is_object()) continue;
            try {
                topic.items.append(reactionFromJson(item));
            } catch (const std::exception&) {
                // One bad reaction leaves the rest of the topic.
            }
        }
    }
    return topic;
}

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
        if (!std::isfinite(ms) || std::fabs(ms) > kMaxEpochMs) return std::nullopt;
        const qint64 whole = ts.is_number_integer() ? ts.get<qint64>() : qint64(std::trunc(ms));
        chain.ts = QDateTime::fromMSecsSinceEpoch(whole);
    }
    chain.isNew = jsonTrue(jsonAt(json, "new"));
    return chain;
}

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The whole file, or none when it cannot be read.
std::optional<TopicData> readFile(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes ||
        jsonNestsDeeperThan(std::string_view(bytes->constData(), std::size_t(bytes->size()))))
        return std::nullopt;
    try {
        const Json top = Json::parse(bytes->constBegin(), bytes->constEnd());
        if (!top.is_object()) return std::nullopt;  // not a topics file: mavzular.json
        return TopicData::fromJson(top);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Keeps a copy of the unreadable file; true when one is there now.
bool keepCopy(const QString& path) {
    const std::optional<BrokenCopy> copy = keepBrokenCopy(path, kCopyName);
    if (!copy) return false;
    if (copy->made) {
        state().notice =
            QStringLiteral(
                "Mavzular faylini (mavzular.json) o'qib bo'lmadi. Eski fayl nusxasi saqlandi: ") +
            QDir::toNativeSeparators(copy->path);
    }
    return true;
}

[[noreturn]] void saveFailed(const QString& reason) {
    throw UserError(QStringLiteral("Mavzularni saqlab bo'lmadi: ") + reason);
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

bool TopicData::nameTaken(const QString& name, std::optional<int> except) const {
    const QString wanted = name.toLower();
    for (const Topic& topic : topics) {
        if (except && topic.id == *except) continue;
        if (topic.name.toLower() == wanted) return true;
    }
    return false;
}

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

TopicData TopicData::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("mavzular.json is not an object");
    TopicData data;
    const Json& next = jsonAt(json, "next");
    if (!next.is_null()) {
        // Wider than an id, so that the largest id read plus one still reads back.
        if (!next.is_number()) throw std::invalid_argument("next is not a number");
        const double n = std::trunc(next.get<double>());
        if (!std::isfinite(n) || n < double(INT_MIN) || n > double(INT_MAX))
            throw std::invalid_argument("next is out of range");
        data.nextId = int(n);
    }
    const Json& topics = jsonAt(json, "topics");
    if (!topics.is_null() && !topics.is_array()) throw std::invalid_argument("topics");
    const Json& chains = jsonAt(json, "chains");
    if (!chains.is_null() && !chains.is_array()) throw std::invalid_argument("chains");

    int largest = 0;
    bool any = false;
    if (topics.is_array()) {
        for (const Json& element : topics) {
            if (std::optional<Topic> topic = readTopic(element)) {
                largest = any ? std::max(largest, topic->id) : topic->id;
                any = true;
                data.topics.append(std::move(*topic));
            }
        }
    }
    if (chains.is_array()) {
        for (const Json& element : chains) {
            if (std::optional<GenChain> chain = readChain(element)) {
                largest = any ? std::max(largest, chain->id) : chain->id;
                any = true;
                data.chains.append(std::move(*chain));
            }
        }
    }
    if (any && largest >= data.nextId) data.nextId = largest + 1;
    return data;
}

// ---- TopicStore ----

QString TopicStore::_file() {
    const QString folder = QDir(appDataRoot()).filePath(QString::fromLatin1(kDataFolderName));
    if (!ensureFolder(folder))
        throw UserError(QStringLiteral("Ma'lumotlar papkasini yaratib bo'lmadi: ") +
                        QDir::toNativeSeparators(folder));
    return QDir(folder).filePath(kFileName);
}

TopicData TopicStore::load() {
    const QString path = _file();
    if (!QFileInfo::exists(path)) return TopicData{};
    const QString stamp = fileStamp(path);
    if (std::optional<TopicData> data = readFile(path)) {
        state().goodStamp = stamp;
        return std::move(*data);
    }
    keepCopy(path);  // a failed copy is made again before the next save
    return TopicData{};
}

void TopicStore::save(const TopicData& data) {
    const QString path = _file();
    // The file on disk may have been replaced since it was read: when it is
    // unreadable now, it is kept before it is overwritten.
    if (QFileInfo::exists(path) && fileStamp(path) != state().goodStamp && !readFile(path) &&
        !keepCopy(path))
        saveFailed(QStringLiteral("eski faylning nusxasini olib bo'lmadi"));
    const QByteArray bytes = QByteArray::fromStdString(
        data.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
    if (const std::optional<QString> failure = writeFileSafely(path, bytes)) saveFailed(*failure);
    state().goodStamp = fileStamp(path);
}

std::optional<QString> TopicStore::takeNotice() {
    return std::exchange(state().notice, std::nullopt);
}

}  // namespace zm
