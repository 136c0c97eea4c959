/*
 * Talks to the platform over its base addresses and turns the JSON replies into plain records. A
 * public call builds path and body and hands them to request(), which tries the bases in order and
 * throws ApiException when none answers readably or the platform refuses. The decoded body then
 * goes to a reader that throws PlatformReplyError when a needed part is absent or of another type.
 * Deleting, removing and asking for one's own ids take the identity from loadProfile(), which
 * makes one when the file has none to give; an upload uses the profile it is handed. One
 * process-wide state keeps the last answering base, the timings, an identity that could not be
 * stored and a waiting notice.
 */
#include "app/platform/platform_api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "app/account/auth.h"
#include "app/account/secret_file.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/secure_random.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

struct State {
    // The base that last gave an HTTP response, even a refusal; unset until one has.
    std::optional<QString> lastGood;
    PlatformApi::Timing timing;
    // A new identity that could not be stored because the unusable file in
    // its place could not be kept aside; reused for the rest of the run.
    std::optional<TeacherProfile> unstored;
    // What the teacher is to be told about an unusable "settings.json".
    std::optional<QString> notice;
};

// Made on first use and shared by all calls. There is no lock, so the callers have to stay on one
// thread.
State& state() {
    static State s;
    return s;
}

// A string gives its bare content, anything else its JSON text: "busy" gives busy without quotes,
// 42 gives 42.
QString textForm(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// The result refers into `object`, which must outlive it. A key holding null passes here and is
// refused by the typed readers below.
const Json& field(const Json& object, const char* key) {
    if (!object.is_object()) throw PlatformReplyError("platform reply: not an object");
    const auto it = object.find(key);
    if (it == object.end()) throw PlatformReplyError(std::string("platform reply: no ") + key);
    return *it;
}

// The JSON type must be integer: 3 passes, while 3.0 and "3" throw.
qint64 integer(const Json& object, const char* key) {
    const Json& value = field(object, key);
    if (!value.is_number_integer())
        throw PlatformReplyError(std::string("platform reply: not an integer: ") + key);
    return value.get<qint64>();
}

QString text(const Json& object, const char* key) {
    const Json& value = field(object, key);
    if (!value.is_string())
        throw PlatformReplyError(std::string("platform reply: not text: ") + key);
    return QString::fromStdString(value.get<std::string>());
}

// Hands its argument back, so the readers can loop over list(field(...)) directly: each step is a
// reference into the reply, which outlives the loop.
const Json& list(const Json& value) {
    if (!value.is_array()) throw PlatformReplyError("platform reply: not a list");
    return value;
}

// None stands for an empty body. A body of JSON null passes here and fails at the shape check that
// follows.
const Json& needReply(const std::optional<Json>& reply) {
    if (!reply) throw PlatformReplyError("platform reply: empty");
    return *reply;
}

QString number(qint64 value) {
    return QString::number(value);
}

// Keeps an unusable settings file beside itself before it is replaced;
// answers where the copy lies.
std::optional<QString> keepAside(const QString& path) {
    // The names tried are settings.json.corrupt, then .corrupt.1 up to .corrupt.999; when all are
    // taken the answer is none, as for a failed copy.
    for (int i = 0; i < 1000; ++i) {
        const QString copy = path + QStringLiteral(".corrupt") +
                             (i == 0 ? QString() : QLatin1Char('.') + QString::number(i));
        // Earlier copies are left alone, since each may hold a different identity.
        if (QFileInfo::exists(copy)) continue;
        // A failed copy ends the search; another number is not tried.
        if (!QFile::copy(path, copy)) return std::nullopt;
        // The copy may still hold the token, so only the owner gets to read and write it.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    return std::nullopt;
}

const QString kUnusableProfile = QStringLiteral(
    "Platforma sozlamalari faylini (settings.json) o'qib bo'lmadi, shuning uchun bu "
    "kompyuterga platformada yangi identifikator berildi: shu kompyuterdan avval joylangan "
    "to'plamlarni endi o'chirib bo'lmasligi mumkin.");

// None covers every way a file can be unusable: it cannot be opened, is not a JSON object, or has
// a token or name of the wrong form. loadProfile() treats them alike once the file exists.
std::optional<TeacherProfile> readProfile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto json = net::decodeJson(file.readAll());
    if (!json || !json->is_object()) return std::nullopt;
    const auto token = json->find("token");
    if (token == json->end() || !token->is_string()) return std::nullopt;
    const QString tokenText = QString::fromStdString(token->get<std::string>());
    // Tokens made here have 32 characters; one under 16 makes the whole file count as unusable.
    if (tokenText.size() < 16) return std::nullopt;
    QString teacher;
    const auto name = json->find("teacher");
    // A missing or null name is normal before the first upload and reads as empty. A name of
    // another type rejects the file even when the token is good.
    if (name != json->end() && !name->is_null()) {
        if (!name->is_string()) return std::nullopt;
        teacher = QString::fromStdString(name->get<std::string>());
    }
    return TeacherProfile{teacher, tokenText};
}

}  // namespace

// One malformed entry throws and the whole list is lost; no partial result comes back.
std::vector<RemoteTeacher> teachersOfReply(const std::optional<Json>& reply) {
    std::vector<RemoteTeacher> out;
    for (const Json& item : list(needReply(reply)))
        out.push_back({integer(item, "id"), text(item, "name"), integer(item, "sets")});
    return out;
}

std::vector<RemoteSet> setsOfReply(const std::optional<Json>& reply) {
    std::vector<RemoteSet> out;
    for (const Json& item : list(needReply(reply)))
        out.push_back({integer(item, "id"), text(item, "name"), integer(item, "count")});
    return out;
}

std::vector<Json> itemsOfReply(const std::optional<Json>& reply) {
    std::vector<Json> out;
    for (const Json& item : list(field(needReply(reply), "items"))) out.push_back(item);
    return out;
}

// All three lists must be present, though each may be empty; a missing one throws.
SearchResult searchOfReply(const std::optional<Json>& reply) {
    const Json& json = needReply(reply);
    SearchResult out;
    // The number of sets is not read from a search hit, so it is 0 here whatever the teacher has
    // published.
    for (const Json& item : list(field(json, "teachers")))
        out.teachers.push_back({integer(item, "id"), text(item, "name"), 0});
    for (const Json& item : list(field(json, "sets")))
        out.sets.push_back({integer(item, "id"), text(item, "name"), integer(item, "teacher_id"),
                            text(item, "teacher")});
    for (const Json& item : list(field(json, "reactions")))
        out.reactions.push_back({integer(item, "set_id"), text(item, "set"),
                                 integer(item, "teacher_id"), text(item, "teacher"),
                                 integer(item, "idx"), text(item, "text")});
    return out;
}

// More lenient than the other readers: "created" missing or not a boolean reads as false. Only an
// empty reply or one that is not an object throws.
bool createdOfReply(const std::optional<Json>& reply) {
    const Json& json = needReply(reply);
    if (!json.is_object()) throw PlatformReplyError("platform reply: not an object");
    const auto created = json.find("created");
    return created != json.end() && created->is_boolean() && created->get<bool>();
}

QSet<qint64> mineOfReply(const std::optional<Json>& reply) {
    QSet<qint64> out;
    for (const Json& id : list(field(needReply(reply), "teachers"))) {
        if (!id.is_number_integer()) throw PlatformReplyError("platform reply: not an integer");
        out.insert(id.get<qint64>());
    }
    return out;
}

// Takes any reply without throwing on its shape, as it runs when a request has already failed.
// Status 503 with an empty body gives "http_503"; {"error": "forbidden"} gives "forbidden".
QString errorCodeOfReply(int status, const std::optional<Json>& reply) {
    QString code = QStringLiteral("http_") + QString::number(status);
    if (reply && reply->is_object()) {
        const auto error = reply->find("error");
        if (error != reply->end() && !error->is_null()) code = textForm(*error);
    }
    return code;
}

// Not a plain getter: each call also has leftover temporary files of this path removed, and both
// loading and saving come through here.
QString PlatformApi::profilePath() {
    const QString path = dataFile(QStringLiteral("settings.json"));
    removeLeftoverTemporaries(path, /*toolkitNames=*/true);
    return path;
}

QString PlatformApi::newToken() {
    // 32 digits of 16 values each leave 2^128 possible tokens.
    return secureRandomText("0123456789abcdef", 32);
}

TeacherProfile PlatformApi::loadProfile() {
    const QString path = profilePath();
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        if (auto profile = readProfile(path)) {
            // A file that reads well again wins over the identity held in memory, which is
            // dropped.
            state().unstored.reset();
            return *profile;
        }
        // While the file stays unusable, the identity made earlier in this run is given again. A
        // new token on each call would make a later delete run under another identity than the
        // upload before it.
        if (state().unstored) return *state().unstored;
    }
    TeacherProfile fresh{QString(), newToken()};
    // An unusable file may still hold the identity that owns published sets:
    // it is never replaced without a copy, and the teacher is told.
    if (exists) {
        const std::optional<QString> copy = keepAside(path);
        if (!copy) {
            state().notice =
                kUnusableProfile +
                QStringLiteral(
                    " Faylning nusxasini saqlab bo'lmadi, shuning uchun u "
                    "o'zgartirilmadi: yangi identifikator faqat shu safar ishlatiladi.");
            // The early return leaves the unusable file untouched, as saving would overwrite the
            // only place the old identity may be.
            state().unstored = fresh;
            return fresh;
        }
        state().notice = kUnusableProfile + QStringLiteral(" Eski fayl nusxasi saqlandi: ") +
                         QDir::toNativeSeparators(*copy);
    }
    try {
        saveProfile(fresh);
    } catch (const std::exception&) {
        // The failed write does not reach the caller, who gets the new identity all the same.
        state().unstored = fresh;
    }
    return fresh;
}

// Writes the file anew with just these two keys; anything else it held is not carried over.
void PlatformApi::saveProfile(const TeacherProfile& profile) {
    Json json = Json::object();
    json["teacher"] = profile.teacher.toStdString();
    json["token"] = profile.token.toStdString();
    QString reason;
    if (!writeSecretFile(profilePath(), QByteArray::fromStdString(json.dump()), &reason))
        throw ProfileSaveError(reason);
    // Reached only after a successful write. When the write fails, the exception leaves the
    // identity in memory as it was.
    state().unstored.reset();
}

QString PlatformApi::explain(const QString& code) {
    if (code == QLatin1String("teacher_taken"))
        return QStringLiteral(
            "Bu ism-familiya platformada boshqa kompyuter bilan band. Ismni boshqacha yozing "
            "(masalan, otasining ismini qo'shing).");
    if (code == QLatin1String("forbidden"))
        return QStringLiteral("Faqat o'zingiz joylaganingizni o'chira olasiz.");
    if (code == QLatin1String("changed"))
        return QStringLiteral("Fayl o'zgargan. Oynani yopib qayta oching.");
    if (code == QLatin1String("too_many"))
        return QStringLiteral("Juda ko'p so'rov. Birozdan keyin urinib ko'ring.");
    if (code == QLatin1String("bad_data"))
        return QStringLiteral(
            "Ma'lumot noto'g'ri: ism kamida 3 harf, fayl nomi va zelmoranlar bo'lsin.");
    // An unknown code is shown as it came, for example "Server xatosi (http_503)".
    return QStringLiteral("Server xatosi (") + code + QLatin1Char(')');
}

QString PlatformApi::unreadableReplyText() {
    return QStringLiteral("Platformaga ulanib bo'lmadi. Internetni tekshiring. (javob o'qilmadi)");
}

// With bases A and B and B the last to answer, the order is B, A. Two equal addresses give a
// single entry, so no base is tried twice.
QStringList PlatformApi::baseOrder() {
    const QStringList fixed{net::platformUrl(), net::platformFallbackUrl()};
    QStringList order;
    // The addresses are asked for on each call; a remembered base that is no longer one of them is
    // passed over.
    if (state().lastGood && fixed.contains(*state().lastGood)) order << *state().lastGood;
    for (const QString& base : fixed)
        if (!order.contains(base)) order << base;
    return order;
}

std::optional<QString> PlatformApi::lastGoodBase() {
    return state().lastGood;
}

QByteArray PlatformApi::encodeQuery(const QString& query) {
    // Swapping the space afterwards is unambiguous because a typed plus is already encoded: "a
    // b+c" becomes "a+b%2Bc".
    return QUrl::toPercentEncoding(query).replace("%20", "+");
}

// request() reads the timing for each base, so a change made while one runs applies from its next
// base on.
void PlatformApi::setTiming(Timing timing) {
    state().timing = timing;
}

std::optional<QString> PlatformApi::takeNotice() {
    return std::exchange(state().notice, std::nullopt);
}

void PlatformApi::resetForTesting() {
    state().lastGood.reset();
    state().unstored.reset();
    state().notice.reset();
    state().timing = Timing{};
}

// The arguments are taken by value because the coroutine suspends while sending; references could
// point to temporaries of the caller that are gone by then.
QCoro::Task<std::optional<Json>> PlatformApi::request(QByteArray method, QString path,
                                                      std::optional<Json> body,
                                                      std::optional<QString> profileToken,
                                                      bool repeatable) {
    // A request that changes something and has reached a server is never
    // sent again to the other base: it may have been carried out already.
    QString lastFailure;
    // The order is fixed when the loop starts; another request that changes lastGood meanwhile
    // does not disturb it.
    for (const QString& base : baseOrder()) {
        net::HttpRequest request;
        request.method = method;
        request.url = QUrl(base + path);
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        // Both identity headers depend on the profile token: plain reads pass none, so they go out
        // without the login token too, even when the teacher is logged in.
        if (profileToken) {
            request.headers.append({"X-Token", profileToken->toUtf8()});
            if (const AuthSessionPtr login = Auth::session())
                request.headers.append({"X-Zm-Token", login->token.toUtf8()});
        }
        // Written out from the kept JSON for each base, as the request itself is moved into
        // send().
        if (body) request.body = QByteArray::fromStdString(body->dump());
        // The limits hold per base: with the default total of 60 s, two silent bases can take
        // about two minutes.
        request.timeouts.connect = state().timing.connect;
        request.timeouts.response = state().timing.response;
        request.timeouts.betweenChunks = state().timing.betweenChunks;
        request.timeouts.total = state().timing.total;

        const net::HttpResponse response = co_await net::send(std::move(request));
        if (!response.ok()) {
            lastFailure = response.failureText;
            // An upload that failed before it was sent still moves on to the next base; once sent,
            // it stops here. A read moves on in both cases.
            if (!repeatable && response.sent) break;
            continue;
        }
        // Set before body and status are looked at, so a base that answers with a refusal or an
        // unreadable body still goes first next time.
        state().lastGood = base;
        std::optional<Json> decoded;
        // An empty body is no failure here: the result is none, and a reader that needs content
        // turns that into PlatformReplyError.
        if (!response.body.isEmpty()) {
            decoded = net::decodeJson(response.body);
            // Comes before the status check, so an HTML error page with status 502 counts as a
            // failure of this base, and a read goes on to the next one.
            if (!decoded) {
                lastFailure = QStringLiteral("javob o'qilmadi");
                if (!repeatable) break;
                continue;
            }
        }
        if (response.status < 400) co_return decoded;
        // A refusal that could be read is final: the other base is not asked, not even for a read.
        throw ApiException(explain(errorCodeOfReply(response.status, decoded)));
    }
    // Reached when the bases ran out or a change must not be repeated. Only the last failure is
    // named; that of an earlier base has been overwritten.
    throw ApiException(QStringLiteral("Platformaga ulanib bo'lmadi. Internetni tekshiring. (") +
                       lastFailure + QLatin1Char(')'));
}

QCoro::Task<std::vector<RemoteTeacher>> PlatformApi::teachers() {
    const auto reply = co_await request("GET", QStringLiteral("/api/teachers"), {}, {}, true);
    co_return teachersOfReply(reply);
}

QCoro::Task<std::vector<RemoteSet>> PlatformApi::setsOf(qint64 teacherId) {
    const auto reply = co_await request(
        "GET", QStringLiteral("/api/teachers/") + number(teacherId) + QStringLiteral("/sets"), {},
        {}, true);
    co_return setsOfReply(reply);
}

QCoro::Task<std::vector<Json>> PlatformApi::items(qint64 setId) {
    const auto reply =
        co_await request("GET", QStringLiteral("/api/sets/") + number(setId), {}, {}, true);
    co_return itemsOfReply(reply);
}

QCoro::Task<SearchResult> PlatformApi::search(QString query) {
    // Percent-encoded text is pure ASCII, so reading it as Latin-1 loses nothing.
    const QString path = QStringLiteral("/api/search?q=") + QString::fromLatin1(encodeQuery(query));
    const auto reply = co_await request("GET", path, {}, {}, true);
    co_return searchOfReply(reply);
}

// Name and token both come from the given profile, not from the settings file, so the caller
// decides under which identity the set is published.
QCoro::Task<bool> PlatformApi::upload(TeacherProfile profile, QString name,
                                      std::vector<Json> reactions) {
    Json body = Json::object();
    body["teacher"] = profile.teacher.toStdString();
    body["name"] = name.toStdString();
    body["items"] = Json::array();
    for (Json& reaction : reactions) body["items"].push_back(std::move(reaction));
    const auto reply = co_await request("POST", QStringLiteral("/api/sets"), std::move(body),
                                        profile.token, false);
    co_return createdOfReply(reply);
}

QCoro::Task<void> PlatformApi::deleteSet(qint64 setId) {
    const QString token = loadProfile().token;
    // The reply is ignored: any status below 400 counts as done. A body that is present must still
    // decode as JSON, or request() throws.
    co_await request("DELETE", QStringLiteral("/api/sets/") + number(setId), {}, token, false);
}

// Positions and count are sent as given, without sorting, range checks or removal of duplicates.
QCoro::Task<void> PlatformApi::removeItems(qint64 setId, std::vector<qint64> positions,
                                           qint64 count) {
    Json body = Json::object();
    body["idx"] = Json::array();
    for (qint64 position : positions) body["idx"].push_back(position);
    body["count"] = count;
    const QString token = loadProfile().token;
    co_await request("POST",
                     QStringLiteral("/api/sets/") + number(setId) + QStringLiteral("/remove"),
                     std::move(body), token, false);
}

QCoro::Task<QSet<qint64>> PlatformApi::mine() {
    const QString token = loadProfile().token;
    // Sends "{}" rather than an empty body; the identity travels in the header. Being repeatable,
    // it may go to the second base although it is a POST.
    const auto reply = co_await request("POST", QStringLiteral("/api/mine"), Json::object(), token,
                                        /*repeatable=*/true);  // only asks
    co_return mineOfReply(reply);
}

}  // namespace zm
