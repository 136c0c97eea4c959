/*
 * Keeps one login per process in a function-local state, backed by a JSON file and requests to the
 * login server. A login comes in through session(), which loads the file once, or through
 * waitTelegram(), which polls until a claim reply becomes a session and hands it to save().
 * Changes of the current login go through setCurrent(), which signals the notifier. verify() asks
 * about a token and saves the refreshed user record. The state has no lock, so the calls belong on
 * one thread.
 */
#include "app/account/auth.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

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
    AuthSessionPtr current;
    // Set once the file has been read or overruled by save() or clear(); from then on session()
    // does not load.
    bool consulted = false;
    Auth::Timing timing;
};

State& state() {
    static State s;
    return s;
}

// Text is taken as it is and anything else as its JSON form, so the number 42 and the text "42"
// both give "42".
QString textForm(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// A missing key and an explicit null both give none. Another type throws; load(), claimedSession()
// and statusVerdict() catch that around AuthUser::fromJson().
std::optional<QString> optionalText(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string("user field is not text: ") + key);
    return QString::fromStdString(it->get<std::string>());
}

Json optionalJson(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// Only a JSON boolean true counts: 1, "true", a missing key or a value that is not an object all
// give false.
bool isTrue(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Only differences between two results mean anything, as the built-in clock starts at its first
// use. A clock set through setTiming() takes over at once, so changing it during a poll would mix
// two time scales.
qint64 nowMs() {
    const auto& clock = state().timing.now;
    if (clock) return clock();
    static QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return monotonic.elapsed();
}

}  // namespace

AuthUser AuthUser::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("user is not an object");
    AuthUser user;
    const auto id = json.find("id");
    // A missing id becomes the text "null", the same as an explicit null gives through textForm().
    user.id = id == json.end() ? QStringLiteral("null") : textForm(*id);
    const auto provider = json.find("provider");
    // Without a provider the member keeps its default, "telegram".
    if (provider != json.end() && !provider->is_null()) user.provider = textForm(*provider);
    const auto name = json.find("name");
    user.name = name == json.end() ? QString() : textForm(*name);
    user.email = optionalText(json, "email");
    user.username = optionalText(json, "username");
    user.phone = optionalText(json, "phone");
    const auto tgId = json.find("tgId");
    if (tgId != json.end() && !tgId->is_null()) user.tgId = textForm(*tgId);
    user.off = isTrue(json, "off");
    return user;
}

// Absent optionals are written as null, which fromJson() reads back as none, so a record survives
// the round trip through the file.
Json AuthUser::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["provider"] = provider.toStdString();
    json["name"] = name.toStdString();
    json["email"] = optionalJson(email);
    json["username"] = optionalJson(username);
    json["phone"] = optionalJson(phone);
    json["tgId"] = optionalJson(tgId);
    json["off"] = off;
    return json;
}

QString AuthUser::display() const {
    if (!name.isEmpty()) return name;
    if (email) return *email;
    if (username) return *username;
    return QStringLiteral("Foydalanuvchi");
}

AuthSessionPtr Auth::current() {
    return state().current;
}

AuthNotifier* Auth::notifier() {
    // Never deleted, so receivers may still disconnect from it late in the shutdown.
    static AuthNotifier* notifier = new AuthNotifier;
    return notifier;
}

void Auth::setCurrent(AuthSessionPtr session) {
    // Compares pointers, not contents: a new session object with the same token still signals.
    // AuthGate depends on this to notice a changed "off" flag.
    if (state().current == session) return;
    state().current = std::move(session);
    Q_EMIT notifier()->currentChanged();
}

QString Auth::filePath() {
    const QString path = sessionFile(QStringLiteral("auth.json"));
    // Each call also clears leftover temporaries, so asking for the path touches the disk; load(),
    // save() and clear() all come through here.
    removeLeftoverTemporaries(path, /*toolkitNames=*/true);
    return path;
}

AuthSessionPtr Auth::session() {
    if (!state().consulted) {
        // Set before loading, so a failed load is not repeated and a listener that calls session()
        // from the change signal does not load again.
        state().consulted = true;
        if (!state().current) setCurrent(load());
    }
    return state().current;
}

AuthSessionPtr Auth::load() {
    try {
        QFile file(filePath());
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) return nullptr;
        const auto json = net::decodeJson(file.readAll());
        if (!json || !json->is_object()) return nullptr;
        const auto token = json->find("token");
        if (token == json->end() || !token->is_string()) return nullptr;
        const QString tokenText = QString::fromStdString(token->get<std::string>());
        // A token without the login server's prefix counts as no login, even when the rest of the
        // file is well formed.
        if (!tokenText.startsWith(net::loginTokenPrefix())) return nullptr;
        const auto user = json->find("user");
        if (user == json->end() || !user->is_object()) return nullptr;
        AuthUser parsed = AuthUser::fromJson(*user);
        // Accounts of the retired web sign-in log in again through the bot.
        if (parsed.provider == QLatin1String("google")) return nullptr;
        return std::make_shared<const AuthSession>(AuthSession{tokenText, std::move(parsed)});
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The file is written first and the change signalled last. A null session writes nothing and
// leaves the file as it is, but still clears the current login.
void Auth::save(AuthSessionPtr session) {
    if (session) {
        try {
            Json json = Json::object();
            json["token"] = session->token.toStdString();
            json["user"] = session->user.toJson();
            writeSecretFile(filePath(), QByteArray::fromStdString(json.dump()));
        } catch (const std::exception&) {
            // The running program still follows the user's choice.
        }
    }
    state().consulted = true;
    setCurrent(std::move(session));
}

// Works in three steps: the file, its temporaries, then the state. The login ends in memory even
// when the disk steps fail, and the result tells only about the disk.
bool Auth::clear() {
    bool gone = true;
    const QString path = filePath();
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        // A file that cannot be removed must at least no longer sign anybody in.
        QFile file(path);
        // Truncating leaves an empty file, in which load() finds no JSON object and so no login.
        gone = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!gone)
            qWarning("The stored login could not be removed or emptied: %s", qPrintable(path));
    }
    // A save killed half-way leaves the token in its temporary file: none may
    // stay after a sign-out. Every save of the login runs to its end on this
    // thread, so none of them is under way now.
    if (!removeTemporaries(path, /*toolkitNames=*/true)) {
        gone = false;
        qWarning("A temporary copy of the login could not be removed: %s", qPrintable(path));
    }
    // Without this a later session() could load a file that could not be removed and sign the user
    // in again.
    state().consulted = true;
    setCurrent(nullptr);
    return gone;
}

QString Auth::blockedMessage() {
    return QStringLiteral("Hisobingiz bloklangan.") + QStringLiteral(" Batafsil: ") +
           QLatin1Char('@') + net::supportHandle();
}

QString Auth::malformedReplyMessage() {
    return QStringLiteral("Serverdan noto'g'ri javob keldi. Qaytadan urinib ko'ring.");
}

QString Auth::randomNonce() {
    // Letters and digits need no escaping in the link's query.
    return secureRandomText("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 32);
}

TelegramLogin Auth::newTelegramLogin() {
    const QString nonce = randomNonce();
    QUrl link(net::botLinkBase() + QLatin1Char('/') + net::loginBotName());
    // The start parameter is "zm_" plus the 32 characters, 35 in all and within Telegram's limit
    // of 64. waitTelegram() sends the nonce without that prefix.
    link.setQuery(QStringLiteral("start=zm_") + nonce);
    return {nonce, link};
}

Auth::Timing Auth::timing() {
    return state().timing;
}

void Auth::setTiming(Timing timing) {
    state().timing = std::move(timing);
}

// The timing stays as it was set; the next session() reads the file again.
void Auth::resetForTesting() {
    state().consulted = false;
    setCurrent(nullptr);
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to temporaries would dangle after the first suspension.
QCoro::Task<std::optional<Json>> Auth::post(QString path, Json body) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = QUrl(net::loginServerUrl() + path);
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = QByteArray::fromStdString(body.dump());
    request.timeouts.total = state().timing.requestLimit;
    const net::HttpResponse response = co_await net::send(std::move(request));
    if (!response.ok()) co_return std::nullopt;
    co_return replyOf(response.status, response.body);
}

std::optional<Json> Auth::replyOf(int status, const QByteArray& body) {
    auto json = net::decodeJson(body);
    // The status is written over any "_status" the server sent, so readers see the real HTTP code.
    if (!json || !json->is_object()) return std::nullopt;
    (*json)["_status"] = status;
    return json;
}

AuthSessionPtr Auth::claimedSession(const Json& reply) {
    if (!isTrue(reply, "ok")) return nullptr;
    const auto user = reply.find("user");
    const auto token = reply.find("token");
    // A claimed login whose reply cannot be read will not get better
    // by asking again: end the attempt with a message.
    if (user == reply.end() || !user->is_object()) throw AuthException(malformedReplyMessage());
    AuthUser parsed;
    try {
        parsed = AuthUser::fromJson(*user);
    } catch (const std::exception&) {
        throw AuthException(malformedReplyMessage());
    }
    // Checked before the token, so a blocked account gets its own message even when the reply
    // carries no token.
    if (isTrue(*user, "blocked")) throw AuthException(blockedMessage());
    if (token == reply.end() || !token->is_string()) throw AuthException(malformedReplyMessage());
    return std::make_shared<const AuthSession>(
        AuthSession{QString::fromStdString(token->get<std::string>()), std::move(parsed)});
}

// Three outcomes: {false, false} ends the login, {true, true} is a blocked account, {false, true}
// is a good one. None means nothing was learned, as with a 500 whose body lacks "ok": true.
std::optional<AuthVerdict> Auth::statusVerdict(const Json& reply, std::optional<AuthUser>* fresh) {
    const auto status = reply.find("_status");
    if (status != reply.end() && status->is_number_integer()) {
        const int code = status->get<int>();
        // Tested before "ok": these two codes reject the token whatever else the body says.
        if (code == 401 || code == 404) return AuthVerdict{false, false};
    }
    if (!isTrue(reply, "ok")) return std::nullopt;
    const auto user = reply.find("user");
    // A reply that cannot be read tells nothing: the stored login stays.
    if (user == reply.end() || !user->is_object()) return std::nullopt;
    const bool blocked = isTrue(*user, "blocked");
    if (!blocked) {
        try {
            AuthUser parsed = AuthUser::fromJson(*user);
            if (fresh) *fresh = std::move(parsed);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return AuthVerdict{blocked, true};
}

QCoro::Task<AuthSessionPtr> Auth::waitTelegram(QString nonce, std::function<bool()> stop) {
    // With the default limit and a clock at 5000, polling ends at 905000. Each round sleeps at
    // least 2 seconds, so about 450 requests are sent at most.
    const qint64 deadline = nowMs() + state().timing.pollLimit.count();
    while (nowMs() < deadline) {
        // Asked once per round, so a stop takes effect only after the running request and sleep
        // are over.
        if (stop && stop()) break;
        Json body = Json::object();
        body["nonce"] = nonce.toStdString();
        const auto reply = co_await post(QStringLiteral("/zm/claim"), std::move(body));
        // No answer and an unclaimed login are treated alike: wait and ask again. An AuthException
        // from claimedSession() leaves the loop and reaches the caller.
        if (AuthSessionPtr session = reply ? claimedSession(*reply) : nullptr) {
            // Saving signals the change before the caller resumes, so listeners have already
            // reacted when the session is returned.
            save(session);
            co_return session;
        }
        co_await QCoro::sleepFor(state().timing.pollInterval);
    }
    co_return AuthSessionPtr();
}

QCoro::Task<std::optional<AuthVerdict>> Auth::verify(AuthSessionPtr session) {
    if (!session) co_return std::nullopt;
    Json body = Json::object();
    body["token"] = session->token.toStdString();
    const auto reply = co_await post(QStringLiteral("/zm/status"), std::move(body));
    if (!reply) co_return std::nullopt;
    std::optional<AuthUser> fresh;
    const std::optional<AuthVerdict> verdict = statusVerdict(*reply, &fresh);
    if (fresh) {
        const AuthSessionPtr now = state().current;
        // The user may have signed out or in again during the request; only the login that was
        // asked about gets the new record.
        if (now && now->token == session->token)
            save(std::make_shared<const AuthSession>(
                AuthSession{session->token, std::move(*fresh)}));
    }
    co_return verdict;
}

}  // namespace zm
