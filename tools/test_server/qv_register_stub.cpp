/*
 * Plays both sides of the class register: the bridge trades a login token the server knows for a
 * register token, and the snapshot and draft routes accept register tokens alone. A register token
 * stands for a user id, and the account behind it is looked up at each snapshot, so changes made
 * through accounts() or the control route show in the next answer. The handlers hold the state
 * weakly and refuse requests once it is gone.
 */
#include "tools/test_server/qv_register_stub.h"

#include <QRandomGenerator>

namespace zm::testserver {

struct QvRegisterStub::State {
    QMap<QString, Account> accounts;
    QMap<QString, QString> bridges;  // register token -> login user id
    QList<QByteArray> drafts;
};

namespace {

// A body that is no object, a missing key and a value of another type all give an empty string, so
// callers have one case to check.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return QString::fromStdString(body[key].get<std::string>());
}

Reply refused(int status) {
    return Reply::json(status, {{"ok", false}});
}

Json pupil(const char* id, const char* first, const char* last, const char* wq) {
    return {{"id", id}, {"firstName", first}, {"lastName", last}, {"wqId", wq}};
}

}  // namespace

// Built anew on each call, so changing one account's groups leaves other accounts and later
// samples alone.
Json QvRegisterStub::sampleRegister() {
    Json first = {
        {"id", "701"},
        {"name", "7-A sinf"},
        {"students",
         {pupil("p1", "Aziza", "Karimova", "0012"), pupil("p2", "Bekzod", "Aliyev", "0013"),
          pupil("p3", "Malika", "Yo'ldosheva", "12a")}}};
    Json second = {
        {"id", "802"},
        {"name", "8-B sinf"},
        {"students",
         {pupil("p4", "Olim", "Rahimov", "0021"), pupil("p5", "Nilufar", "Saidova", "0022")}}};
    return Json::array({first, second});
}

QvRegisterStub::QvRegisterStub(TestServer& server) : state_(std::make_shared<State>()) {
    // Gives the server's default user an account from the start, so the bridge works without any
    // setup.
    state_->accounts.insert(server.defaultUserId, Account{true, sampleRegister()});
    std::weak_ptr<State> weak = state_;
    TestServer* host = &server;  // the routes live in the server, so it outlives them

    server.route("POST", QStringLiteral("/qv/bridge"), [weak, host](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        // An unknown or revoked login token gives no user and ends in 401; a known user without an
        // account gets 404 below.
        const std::optional<QString> user = host->userOf(textOf(request.json(), "token"));
        if (!state || !user) return refused(401);
        if (!state->accounts.contains(*user)) return refused(404);
        QString token = QStringLiteral("qvb.");
        // Adds 32 random hex digits to the prefix, 36 characters in all. Earlier tokens of the
        // same user stay valid and stay in the count of bridgeTokens().
        for (int i = 0; i < 32; ++i)
            token.append(QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]));
        state->bridges.insert(token, *user);
        return Reply::json(200, {{"ok", true}, {"token", token.toStdString()}});
    });
    server.route(
        "POST", QStringLiteral("/integration/wq/snapshot"), [weak](const Request& request) {
            const std::shared_ptr<State> state = weak.lock();
            const QString token = textOf(request.json(), "token");
            if (!state || !state->bridges.contains(token)) return refused(401);
            // An account removed after its token was handed out answers 200 with "found" false,
            // just like one marked as not found.
            const auto account = state->accounts.constFind(state->bridges.value(token));
            if (account == state->accounts.constEnd() || !account->found)
                return Reply::json(200, {{"ok", true}, {"found", false}});
            return Reply::json(200, {{"ok", true}, {"found", true}, {"groups", account->groups}});
        });
    server.route("POST", QStringLiteral("/integration/wq/result-draft"),
                 [weak](const Request& request) {
                     const std::shared_ptr<State> state = weak.lock();
                     const Json body = request.json();
                     // Also stops bodies that are no object: their token reads as empty, and the
                     // keys of bridges all start with "qvb.". The contains() below therefore runs
                     // on an object.
                     if (!state || !state->bridges.contains(textOf(body, "token")))
                         return refused(401);
                     if (textOf(body, "groupId").isEmpty() || !body.contains("rows") ||
                         !body["rows"].is_array())
                         return refused(400);
                     // The raw bytes are kept, not the parsed value. The id returned is the new
                     // length of the list, so the first draft gets 1.
                     state->drafts.append(request.body);
                     return Reply::json(200, {{"ok", true}, {"id", qint64(state->drafts.size())}});
                 });
    server.route(
        "POST", QStringLiteral("/_control/register"), [weak, host](const Request& request) {
            const std::shared_ptr<State> state = weak.lock();
            const Json body = request.json();
            if (!state || !body.is_object()) return refused(400);
            const QString id = body.contains("id") && body["id"].is_string() ? textOf(body, "id")
                                                                             : host->defaultUserId;
            // False removes the account and ends here, so "found" and "groups" in the same body
            // are ignored. True puts the sample back first, and both keys then apply on top of it.
            if (body.contains("account") && body["account"].is_boolean()) {
                if (!body["account"].get<bool>()) {
                    state->accounts.remove(id);
                    return Reply::json(200, {{"ok", true}});
                }
                state->accounts.insert(id, Account{true, sampleRegister()});
            }
            // Checked before the [] below, which would otherwise create an account for an unknown
            // id.
            if (!state->accounts.contains(id)) return refused(404);
            Account& account = state->accounts[id];
            if (body.contains("found") && body["found"].is_boolean())
                account.found = body["found"].get<bool>();
            if (body.contains("groups")) account.groups = body["groups"];
            return Reply::json(200, {{"ok", true}});
        });
}

// Hands out the live map: an edit takes effect with the next request.
QMap<QString, QvRegisterStub::Account>& QvRegisterStub::accounts() {
    return state_->accounts;
}

QList<QByteArray> QvRegisterStub::drafts() const {
    return state_->drafts;
}

int QvRegisterStub::bridgeTokens() const {
    return int(state_->bridges.size());
}

}  // namespace zm::testserver
