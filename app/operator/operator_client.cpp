/*
 * Asks the assistant's server for the next answer and keeps the conversation and the saved places
 * in files. ask() builds the JSON with requestBody(), posts it and gives the response to
 * answerOf(), which returns a message or throws an OperatorException whose text can be shown to
 * the teacher. Parsing helpers throw on a wrong shape, and their callers turn that into such an
 * exception or into an empty history. Text from the server is cut to fixed limits on the way in,
 * while the history is cut to its newest messages both when sent and when stored.
 */
#include "app/operator/operator_client.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

// Used when the server did respond but refused without a message of its own.
const char* const kNoAnswer =
    "Operator hozir javob bera olmadi. Birozdan keyin qayta urinib ko'ring.";
// Used when the request fails, and also when an answer marked as successful has the wrong shape.
const char* const kNoConnection =
    "Serverga ulanib bo'lmadi. Internetni tekshirib, qayta urinib ko'ring.";

std::chrono::milliseconds& requestTimeout() {
    // One value for the whole process; ask() reads it for each request, so a change applies from
    // the next one on.
    static std::chrono::milliseconds timeout{60000};
    return timeout;
}

// A missing or null value is an empty text; any other value its text form.
QString textOf(const Json& object, const char* key) {
    const Json& value = jsonAt(object, key);
    if (value.is_null()) return {};
    return jsonTextForm(value).value_or(QString());
}

std::string utf8(const QString& text) {
    // The JSON library expects UTF-8 in its strings and dump() throws on anything else.
    return text.toStdString();
}

// The first max characters, never half a surrogate pair; a cut text shown
// to the teacher ends with "…".
QString capped(const QString& text, int max, bool mark = true) {
    if (text.size() <= max) return text;
    qsizetype end = max;
    // The limit counts UTF-16 units. With max 5, four letters and an emoji make 6 units; unit 5 is
    // the first half of the emoji, so the cut moves back to 4. The mark comes on top, so a marked
    // text can be max + 1 long.
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    QString out = text.left(end);
    if (mark) out += QChar(0x2026);
    return out;
}

QList<OperatorAction> actionsOf(const Json& list) {
    QList<OperatorAction> actions;
    // No list means no actions, but a single entry of the wrong type rejects the whole list. The
    // exception is caught in historyOf() or answerOf().
    if (list.is_null()) return actions;
    if (!list.is_array()) throw std::runtime_error("actions is not an array");
    for (const Json& entry : list) {
        if (!entry.is_object()) throw std::runtime_error("an action is not an object");
        actions.append({textOf(entry, "id"), textOf(entry, "label")});
    }
    return actions;
}

// The history as read from its file; none when the file is there but does
// not read as a history.
std::optional<QList<OperatorMsg>> historyOf(const QByteArray& bytes) {
    try {
        const std::optional<Json> json = net::decodeJson(bytes);
        if (!json || !json->is_array()) return std::nullopt;
        QList<OperatorMsg> history;
        // One message that does not parse makes the whole history count as broken; nothing is
        // skipped silently, so save() knows to set the file aside.
        for (const Json& entry : *json) history.append(OperatorMsg::fromJson(entry));
        return history;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

Json OperatorAction::toJson() const {
    Json json = Json::object();
    // The same keys that actionsOf() reads back.
    json["id"] = utf8(id);
    json["label"] = utf8(label);
    return json;
}

OperatorStep OperatorStep::fromJson(const Json& json) {
    if (!json.is_object()) throw std::runtime_error("a step is not an object");
    OperatorStep step;
    step.kind = textOf(json, "do");
    // A missing number leaves the default of the step, while a number written as text, such as
    // "3", is refused.
    const Json& n = jsonAt(json, "n");
    if (n.is_number())
        step.n = jsonInt(n).value_or(0);  // cut toward zero; beyond an int names no item
    else if (!n.is_null())
        throw std::runtime_error("n is not a number");
    step.text = textOf(json, "text");
    return step;
}

Json OperatorMsg::toJson() const {
    Json json = Json::object();
    json["u"] = user;
    json["t"] = utf8(text);
    // The list is left out when empty, and fromJson() reads a missing one as empty. Steps are not
    // written, so they are not there after a reload.
    if (!actions.isEmpty()) {
        Json list = Json::array();
        for (const OperatorAction& a : actions) list.push_back(a.toJson());
        json["a"] = std::move(list);
    }
    return json;
}

OperatorMsg OperatorMsg::fromJson(const Json& json) {
    if (!json.is_object()) throw std::runtime_error("a message is not an object");
    OperatorMsg msg;
    msg.user = jsonTrue(jsonAt(json, "u"));
    msg.text = textOf(json, "t");
    msg.actions = actionsOf(jsonAt(json, "a"));
    return msg;
}

QString operatorFirstName(const QString& name) {
    const QStringList pieces =
        name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return {};
    // Takes the second word when there are several: "Surname Given Patronymic" gives "Given", a
    // single word gives itself, and a blank name gives an empty text.
    return pieces.size() == 1 ? pieces.first() : pieces.at(1);
}

OperatorClient& OperatorClient::instance() {
    static OperatorClient client;
    return client;
}

QString OperatorClient::noAnswerMessage() {
    return QString::fromUtf8(kNoAnswer);
}

QString OperatorClient::noConnectionMessage() {
    return QString::fromUtf8(kNoConnection);
}

void OperatorClient::setTimeout(std::chrono::milliseconds timeout) {
    requestTimeout() = timeout;
}

std::chrono::milliseconds OperatorClient::timeout() {
    return requestTimeout();
}

QString OperatorClient::historyPath() {
    // load(), save() and clear() all take the path from here, so they work on the same file.
    return sessionFile(QStringLiteral("operator_chat.json"));
}

QString OperatorClient::placesPath() {
    return sessionFile(QStringLiteral("operator_pos.json"));
}

Json OperatorClient::requestBody(const QString& token, const QList<OperatorMsg>& history,
                                 const std::optional<QString>& screen, const QStringList& log) {
    Json body = Json::object();
    body["token"] = utf8(token);
    Json messages = Json::array();
    // The index of the oldest message still sent. The sizes are signed, so a short history gives a
    // negative difference that max() raises to 0.
    const qsizetype first = std::max<qsizetype>(0, history.size() - kSentMessages);
    for (qsizetype i = first; i < history.size(); ++i) {
        // Only the speaker and the text go out; a message's actions and steps stay behind.
        Json entry = Json::object();
        entry["role"] = history[i].user ? "user" : "assistant";
        entry["content"] = utf8(history[i].text);
        messages.push_back(std::move(entry));
    }
    body["messages"] = std::move(messages);
    if (screen && !screen->isEmpty()) body["screen"] = utf8(*screen);
    if (!log.isEmpty()) {
        Json lines = Json::array();
        for (const QString& line : log) lines.push_back(utf8(line));
        body["log"] = std::move(lines);
    }
    return body;
}

// The arguments are taken by value because a coroutine can outlive its caller's variables while it
// waits.
QCoro::Task<OperatorMsg> OperatorClient::ask(QList<OperatorMsg> history,
                                             std::optional<QString> screen, QStringList log) {
    net::HttpResponse response;
    // Covers the building of the request as well as the sending, so every failure up to the
    // response reaches the caller as an OperatorException.
    try {
        const Json body = requestBody(PlatformApi::loadProfile().token, history, screen, log);
        net::HttpRequest request;
        request.method = "POST";
        request.url = QUrl(net::loginServerUrl() + QStringLiteral("/zelmoran/operator"));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QByteArray::fromStdString(body.dump());
        request.timeouts.total = requestTimeout();
        // Made before the await: GCC 12 may destroy an await's temporaries twice.
        auto sending = net::send(std::move(request));
        response = co_await std::move(sending);
    } catch (...) {
        throw OperatorException(noConnectionMessage());
    }
    if (!response.ok()) throw OperatorException(noConnectionMessage());
    co_return answerOf(response.status, response.body);
}

OperatorMsg OperatorClient::answerOf(int status, const QByteArray& body) {
    std::optional<Json> reply = net::decodeJson(body);
    // A reply that is valid JSON but not an object is treated as no reply, so the lookups below
    // work on objects only.
    if (reply && !reply->is_object()) reply.reset();
    if (status == 200 && reply && jsonTrue(jsonAt(*reply, "ok"))) {
        try {
            OperatorMsg msg;
            msg.text = capped(textOf(*reply, "reply"), kMaxReply);
            msg.actions = actionsOf(jsonAt(*reply, "actions"));
            for (OperatorAction& a : msg.actions) {
                // Cut without the mark: an id is compared, not read, and an added character would
                // make it a different id. The same holds for a step's kind and text.
                a.id = capped(a.id, kMaxName, false);
                a.label = capped(a.label, kMaxName);
            }
            const Json& steps = jsonAt(*reply, "steps");
            if (!steps.is_null()) {
                if (!steps.is_array()) throw std::runtime_error("steps is not an array");
                // Only the first steps are taken; the next cycle's picture
                // of the screen decides what comes after them.
                for (const Json& entry : steps) {
                    // Checked before parsing, so a malformed entry past the limit does no harm,
                    // while one within it fails the whole answer.
                    if (msg.steps.size() >= kMaxSteps) break;
                    OperatorStep step = OperatorStep::fromJson(entry);
                    step.kind = capped(step.kind, kMaxName, false);
                    step.text = capped(step.text, kMaxStepText, false);
                    msg.steps.append(std::move(step));
                }
            }
            return msg;
        } catch (const std::exception&) {
            throw OperatorException(noConnectionMessage());
        }
    }
    // Reached for any status but 200 and for replies without a true "ok". The flag tells the daily
    // limit apart from other refusals, and the server's own message wins over the general one.
    const bool daily = reply && textOf(*reply, "error") == QLatin1String("daily_limit");
    const QString message = reply ? capped(textOf(*reply, "message"), kMaxReply) : QString();
    throw OperatorException(message.isEmpty() ? noAnswerMessage() : message, daily);
}

QCoro::Task<QList<OperatorMsg>> OperatorClient::load() {
    const StoreFileBytes file = readStoreFile(historyPath());
    // A file that is absent or cannot be read gives an empty history, as does one that does not
    // parse; load() changes nothing on disk.
    if (file.state != StoreFileBytes::State::Read) co_return QList<OperatorMsg>{};
    co_return historyOf(file.bytes).value_or(QList<OperatorMsg>{});
}

QCoro::Task<> OperatorClient::save(QList<OperatorMsg> history) {
    const QString path = historyPath();
    removeLeftoverTemporaries(path);
    // A history that does not read is kept aside, never written over: the
    // teacher's earlier conversation may still be recovered from the copy.
    const StoreFileBytes old = readStoreFile(path);
    const bool broken = old.state == StoreFileBytes::State::Unreadable ||
                        (old.state == StoreFileBytes::State::Read && !historyOf(old.bytes));
    // If the copy cannot be made, the new history is not saved at all, so the old file stays as it
    // was. An absent file is not broken and is simply created.
    if (broken && !keepBrokenCopy(path)) co_return;
    Json list = Json::array();
    const qsizetype first = std::max<qsizetype>(0, history.size() - kStoredMessages);
    for (qsizetype i = first; i < history.size(); ++i) list.push_back(history[i].toJson());
    writeFileSafely(path, QByteArray::fromStdString(list.dump()));
    co_return;
}

QCoro::Task<> OperatorClient::clear() {
    // A later load() then finds no file and returns an empty history; a file already absent is no
    // error.
    QFile::remove(historyPath());
    co_return;
}

QCoro::Task<Json> OperatorClient::loadPlaces() {
    const StoreFileBytes file = readStoreFile(placesPath());
    if (file.state != StoreFileBytes::State::Read) co_return Json::object();
    std::optional<Json> json = net::decodeJson(file.bytes);
    // Callers get an object in every case and can look up keys without checking the type.
    if (!json || !json->is_object()) co_return Json::object();
    co_return *json;
}

QCoro::Task<> OperatorClient::savePlaces(Json places) {
    // Anything but an object is ignored and the earlier file stays, since loadPlaces() would read
    // it as empty.
    if (!places.is_object()) co_return;
    const QString path = placesPath();
    removeLeftoverTemporaries(path);
    writeFileSafely(path, QByteArray::fromStdString(places.dump()));
    co_return;
}

}  // namespace zm
