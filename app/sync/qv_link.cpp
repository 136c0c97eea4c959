/*
 * Exchanges groups and test results with the class register over HTTP. Both directions first trade
 * the signed-in session's token for a bridge token at the login server, then send that token in
 * the body of a request to the register. Fetching hands the received groups to the group store;
 * sending builds a draft from a stored test and its group. Expected failures travel as status
 * values, and the sending entry points also keep exceptions from reaching the caller.
 */
#include "app/sync/qv_link.h"

#include <QUrl>
#include <algorithm>

#include "app/account/auth.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

// One value shared by all requests; each request reads its limit when it is built, so a change
// affects only later ones.
QvLink::Timing& timingState() {
    static QvLink::Timing timing;
    return timing;
}

// A reply: none when none came (transport failure, time-out); else its
// status and its body when that is a JSON object.
struct Answer {
    int status = 0;
    std::optional<Json> object;

    // Needs status 200 and a JSON object whose "ok" is the boolean true; a number 1 or the string
    // "true" does not count.
    bool success() const {
        if (status != 200 || !object) return false;
        const auto ok = object->find("ok");
        return ok != object->end() && ok->is_boolean() && ok->get<bool>();
    }
};

// The arguments are taken by value because the coroutine may outlive the caller's temporaries
// while it is suspended. A body that is not a JSON object leaves `object` empty but keeps the
// status, so callers can still tell a 404 from silence.
QCoro::Task<std::optional<Answer>> post(QString url, Json body) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray::fromStdString(body.dump());
    request.timeouts.total = timingState().requestLimit;
    const net::HttpResponse response = co_await net::send(std::move(request));
    if (!response.ok()) co_return std::nullopt;
    Answer answer;
    answer.status = response.status;
    std::optional<Json> json = net::decodeJson(response.body);
    if (json && json->is_object()) answer.object = std::move(*json);
    co_return answer;
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The bridge token for the signed-in teacher, or why there is none.
QCoro::Task<std::pair<QvStatus, QString>> bridgeToken() {
    const AuthSessionPtr session = Auth::session();
    if (!session || session->token.isEmpty()) co_return std::pair{QvStatus::noLogin, QString()};
    Json body = Json::object();
    body["token"] = utf8(session->token);
    const std::optional<Answer> answer =
        co_await post(net::loginServerUrl() + QStringLiteral("/qv/bridge"), std::move(body));
    if (!answer) co_return std::pair{QvStatus::offline, QString()};
    // Must come before the success test, which would turn a 404 into a plain error.
    if (answer->status == 404) co_return std::pair{QvStatus::noQv, QString()};
    if (!answer->success()) co_return std::pair{QvStatus::error, QString()};
    const auto token = answer->object->find("token");
    // A success without a token is no success: nothing could be shown to the register.
    if (token == answer->object->end() || token->is_null())
        co_return std::pair{QvStatus::error, QString()};
    // A token that is not a string is passed on as its JSON text, so the number 42 becomes "42".
    const QString text = token->is_string() ? QString::fromStdString(token->get<std::string>())
                                            : QString::fromStdString(token->dump());
    if (text.isEmpty()) co_return std::pair{QvStatus::error, QString()};
    co_return std::pair{QvStatus::ok, text};
}

// The draft is built before any request, so a test with nothing to send ends as skipped without
// network traffic or a login.
QCoro::Task<QvStatus> pushChecked(QString testId) {
    const std::optional<StoredTest> test = TestStore::find(testId);
    if (!test) co_return QvStatus::skipped;
    const std::optional<Json> draft = QvLink::buildDraft(*test, GuruhStore::find(test->group));
    if (!draft) co_return QvStatus::skipped;
    const auto [status, token] = co_await bridgeToken();
    if (status != QvStatus::ok) co_return status;
    Json body = Json::object();
    body["token"] = utf8(token);
    // The draft's fields go beside the token at the top level of the body, not in an object of
    // their own.
    for (const auto& [key, value] : draft->items()) body[key] = value;
    const std::optional<Answer> answer = co_await post(
        net::classRegisterUrl() + QStringLiteral("/integration/wq/result-draft"), std::move(body));
    if (!answer) co_return QvStatus::offline;
    // Only the status decides here; unlike the other replies, this one needs no "ok" field.
    co_return answer->status == 200 ? QvStatus::ok : QvStatus::error;
}

}  // namespace

QString qvStatusText(QvStatus status) {
    switch (status) {
        case QvStatus::ok:
            return QStringLiteral("Bajarildi");
        case QvStatus::noLogin:
            return QStringLiteral("Avval ilovaga Telegram orqali kiring");
        case QvStatus::noQv:
            return QStringLiteral(
                "Bu hisob Qivora Jurnalda ro'yxatdan o'tmagan (jurnalga Telegram orqali kiring)");
        case QvStatus::offline:
            return QStringLiteral("Internet yo'q yoki server javob bermadi");
        case QvStatus::error:
            return QStringLiteral("Xatolik yuz berdi");
        case QvStatus::skipped:
            return QStringLiteral("Yuboradigan natija yo'q");
    }
    return {};
}

QvLink::Timing QvLink::timing() {
    return timingState();
}

void QvLink::setTiming(Timing timing) {
    timingState() = timing;
}

// Unlike push, this lets exceptions through to the awaiting caller, including the UserError for a
// reply without a group list.
QCoro::Task<std::pair<QvStatus, std::optional<QvApplied>>> QvLink::sync() {
    using Outcome = std::pair<QvStatus, std::optional<QvApplied>>;
    const auto [status, token] = co_await bridgeToken();
    if (status != QvStatus::ok) co_return Outcome{status, std::nullopt};
    Json body = Json::object();
    body["token"] = utf8(token);
    const std::optional<Answer> answer = co_await post(
        net::classRegisterUrl() + QStringLiteral("/integration/wq/snapshot"), std::move(body));
    if (!answer) co_return Outcome{QvStatus::offline, std::nullopt};
    if (!answer->success()) co_return Outcome{QvStatus::error, std::nullopt};
    const Json& reply = *answer->object;
    const auto found = reply.find("found");
    // Only an explicit false means that the account is unknown to the register; a reply without
    // "found" goes on to the groups.
    if (found != reply.end() && found->is_boolean() && !found->get<bool>())
        co_return Outcome{QvStatus::noQv, std::nullopt};
    const auto groups = reply.find("groups");
    if (groups == reply.end() || !groups->is_array())
        throw UserError(QStringLiteral("Qivora Jurnal javobi noto'g'ri: guruhlar ro'yxati yo'q"));
    QList<Json> snapshot;
    for (const Json& g : *groups) snapshot.append(g);
    co_return Outcome{QvStatus::ok, GuruhStore::applyQvSnapshot(snapshot)};
}

// Any exception, from the stores or from the requests, becomes the error status.
QCoro::Task<QvStatus> QvLink::push(QString testId) {
    try {
        co_return co_await pushChecked(std::move(testId));
    } catch (...) {
        co_return QvStatus::error;
    }
}

// Returns without waiting for the result, and the status is dropped. A failed lookup, an unknown
// test or a test without a group ends it before a task is started.
void QvLink::pushQuiet(const QString& testId) {
    std::optional<StoredTest> test;
    try {
        test = TestStore::find(testId);
    } catch (...) {
        return;
    }
    if (!test || !test->group) return;
    // Runs on by itself; the task is not awaited, so nothing may leave it.
    [](QString id) -> QCoro::Task<> {
        try {
            co_await QvLink::push(std::move(id));
        } catch (...) {
        }
    }(testId);
}

// Gives none when the group is missing or has no register id, when no row results, or when the
// test has no questions. A student gets a row only with a register id, an assigned sheet and a
// result for that sheet. Of three students, one without an id and one without a sheet, a single
// row remains.
std::optional<Json> QvLink::buildDraft(const StoredTest& test, const std::optional<Guruh>& group) {
    if (!group || !group->qvId) return std::nullopt;
    Json rows = Json::array();
    for (const Student& s : group->students) {
        if (!s.qvId) continue;
        const QString* key = test.pupilSheets.find(s.id);
        if (!key) continue;
        // The sheet key links the two lists: pupilSheets leads from the student to the key, and
        // the result with the same key holds the score.
        const auto result = std::find_if(test.results.begin(), test.results.end(),
                                         [&](const StoredResult& r) { return r.sheetKey == *key; });
        if (result == test.results.end()) continue;
        Json row = Json::object();
        row["guruhStudentId"] = utf8(*s.qvId);
        row["studentName"] = utf8(s.fullName());
        row["correctCount"] = result->correct;
        rows.push_back(std::move(row));
    }
    if (rows.empty() || test.questionCount() <= 0) return std::nullopt;
    const QString name = test.name.trimmed();
    Json draft = Json::object();
    draft["groupId"] = utf8(*group->qvId);
    // Derived from the test id alone, so sending the same test again carries the same reference;
    // id "17" gives "zm_17".
    draft["ref"] = utf8(QStringLiteral("zm_") + test.id);
    draft["name"] = utf8(name.isEmpty() ? QStringLiteral("Test") : name);
    draft["questionCount"] = test.questionCount();
    draft["rows"] = std::move(rows);
    return draft;
}

}  // namespace zm
