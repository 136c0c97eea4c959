/*
 * A small HTTP server for tests that keeps its data in memory and can be told to misbehave.
 * accept() collects a connection's bytes until one request is complete, serve() looks for a fault
 * set on it and has dispatch() run the matching route, and one of three writers sends the reply. A
 * connection carries a single request. The handlers work on the same users, teachers, sets and
 * faults that tests change directly or through the "/_control" routes. Everything runs in
 * callbacks of Qt's event loop, so the loop must be running for a request to be answered.
 */
#include "tools/test_server/test_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace zm::testserver {
namespace {

// Null and values of other types give an empty string, so the result of value(key, Json()) can be
// passed in unchecked.
QString str(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

std::string s(const QString& text) {
    return text.toStdString();
}

// Codes not listed get a filler word, so a fault with status 503 still has a full status line:
// "503 Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

Reply error(int status, const char* code) {
    Json body = Json::object();
    body["error"] = code;
    return Reply::json(status, body);
}

// Listens and, with a certificate, wraps every connection in TLS.
class Listener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    // Unset means plain TCP. It is read for each incoming connection, which is why listenTls() can
    // fill it in after the listener has started.
    std::optional<QSslConfiguration> tls;

protected:
    void incomingConnection(qintptr descriptor) override {
        if (!tls) {
            // The base class makes an ordinary QTcpSocket and queues it by itself; the TLS branch
            // below has to do both steps.
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        // The listener is the parent, so a socket still open is deleted along with it.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSslConfiguration(*tls);
        // Handshake failures (a client that does not trust us) just end the connection.
        QObject::connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
        // Queued before the handshake is over. The socket's readyRead reports decrypted bytes, so
        // accept() can treat both kinds of socket alike.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

// Counts from the first call in the process, so a single value means nothing; compare two of them.
qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

// A body that does not parse, an empty one included, gives null instead of an exception, so
// handlers can tell it by is_object().
Json Request::json() const {
    try {
        return Json::parse(body.constData(), body.constData() + body.size());
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

Reply Reply::json(int status, const Json& value) {
    return Reply{status, "application/json; charset=utf-8",
                 QByteArray::fromStdString(value.dump())};
}

// The text is escaped, so markup in it is shown as written and does not become part of the page.
Reply Reply::html(int status, const QString& text) {
    const QString escaped = text.toHtmlEscaped();
    return Reply{status, "text/html; charset=utf-8",
                 ("<!doctype html><html><head><meta charset=\"utf-8\"><title>Zelmoran</title>"
                  "</head><body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
                  "<h2>" +
                  escaped + "</h2></body></html>")
                     .toUtf8()};
}

// What accept() keeps for one socket between two arrivals of data. The readyRead callback owns it,
// so it goes when the socket does.
struct TestServer::Connection {
    // Turns null when the socket is deleted, which can happen while an answer is still waiting for
    // its delay.
    QPointer<QTcpSocket> socket;
    // The raw bytes so far, head and body together; they are parsed from the start on each arrival
    // until the request is whole.
    QByteArray buffer;
    // Set once the request is complete; whatever the client sends afterwards is ignored.
    bool served = false;
};

// Starts with one user who is not blocked, stored under defaultUserId, the id that the bot link
// approves.
TestServer::TestServer(QObject* parent) : QObject(parent) {
    Json user = Json::object();
    user["id"] = 1001;
    user["provider"] = "telegram";
    user["name"] = "Sinov O'qituvchi";
    user["email"] = nullptr;
    user["username"] = "sinov_oqituvchi";
    user["phone"] = nullptr;
    user["tgId"] = 700001;
    user["off"] = false;
    users.insert(defaultUserId, LoginUser{user, false});
    installDefaultRoutes();
}

TestServer::~TestServer() {
    close();
}

// May be called again: the earlier listener is closed first. With port 0 the system picks a free
// port, which port() then reports. Gives false when the port cannot be had.
bool TestServer::listen(quint16 port) {
    close();
    auto* listener = new Listener(this);
    server_ = listener;
    tls_ = false;
    // One signal may stand for several waiting connections, so they are taken until none is left.
    connect(listener, &QTcpServer::newConnection, this, [this, listener] {
        while (QTcpSocket* socket = listener->nextPendingConnection()) accept(socket);
    });
    // Bound to the loopback address alone, the same one that baseUrl() names.
    return listener->listen(QHostAddress(QHostAddress::LocalHost), port);
}

// Starts as a plain listener and adds the certificate afterwards. No connection slips in between,
// because they are taken up by the event loop, which does not run inside this method.
bool TestServer::listenTls(const QSslCertificate& certificate, const QSslKey& key, quint16 port) {
    if (!listen(port)) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    // The client is not asked for a certificate of its own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The cast holds because listen() has just stored a Listener here.
    static_cast<Listener*>(server_)->tls = config;
    tls_ = true;
    return true;
}

// Safe to call when nothing is listening; listen() and the destructor both rely on that.
void TestServer::close() {
    // Stalled connections are held open on purpose and have nothing else on this side to end them.
    // Those the client has already left are null by now.
    for (const QPointer<QTcpSocket>& socket : stalled_)
        if (socket) socket->abort();
    stalled_.clear();
    if (server_) {
        server_->close();
        // Deleted later, not at once, since this may run inside a callback of the listener or of
        // one of its sockets.
        server_->deleteLater();
        server_ = nullptr;
    }
}

quint16 TestServer::port() const {
    return server_ ? server_->serverPort() : 0;
}

// Without a listener the port is 0, so links built from this are of use only after listen() has
// succeeded.
QString TestServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

void TestServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
    // Later routes win, so a test can replace a built-in endpoint.
    routes_.prepend(Route{method.toUpper(), pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts),
                          std::move(handler)});
}

// The key is the method and the path, as in "GET /api/sync", and must equal the one serve()
// builds: the decoded path without the query. A star is no wildcard here. A second fault for the
// same key replaces the first.
void TestServer::setFault(const QByteArray& method, const QString& path, Fault fault) {
    faults_.insert(QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path, fault);
}

void TestServer::clearFaults() {
    faults_.clear();
}

// Compares whole paths, without wildcards. Requests that a fault dropped are counted as well,
// since serve() records those too.
int TestServer::count(const QByteArray& method, const QString& path) const {
    int n = 0;
    for (const Request& request : requests_)
        if (request.method == method.toUpper() && request.path == path) ++n;
    return n;
}

// Lets the next claim with this nonce succeed. The approval may come before the program's first
// claim or between two of them.
void TestServer::approve(const QString& nonce, const QString& userId) {
    approved_.insert(nonce, userId);
}

// The prefix is followed by 32 random hex digits. Older tokens of the user stay valid, so one user
// can be signed in several times.
QString TestServer::issueToken(const QString& userId) {
    QString token = tokenPrefix;
    for (int i = 0; i < 32; ++i)
        token.append(QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]));
    tokens_.insert(token, userId);
    saveState();
    return token;
}

// The token also stays in tokens_; "/zm/status" needs that to answer 401 for a revoked token and
// 404 for one it never knew.
void TestServer::revoke(const QString& token) {
    revoked_.append(token);
    saveState();
}

// Tells whose token it is and nothing more: a blocked user's token still gives the user, and
// userReply() reports the blocking.
std::optional<QString> TestServer::userOf(const QString& token) const {
    if (token.isEmpty() || revoked_.contains(token) || !tokens_.contains(token))
        return std::nullopt;
    return tokens_.value(token);
}

// Adds the file's users and tokens to those in memory and from then on saves every change of them
// made through the server's methods there. A file that does not exist yet is no error; the first
// save creates it.
bool TestServer::keepStateIn(const QString& path) {
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) return false;
        // With exceptions switched off, broken JSON gives a discarded value that is no object, so
        // it ends in false like any other wrong content.
        const Json state = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!state.is_object()) return false;
        // Entries of the wrong shape are skipped one by one. A user in the file replaces the one
        // in memory with the same id, the built-in user included.
        if (state.contains("users") && state["users"].is_object())
            for (const auto& [id, user] : state["users"].items())
                if (user.is_object() && user.contains("record") && user["record"].is_object())
                    users.insert(QString::fromStdString(id),
                                 LoginUser{user["record"], user.value("blocked", false) == true});
        if (state.contains("tokens") && state["tokens"].is_object())
            for (const auto& [token, id] : state["tokens"].items())
                if (id.is_string())
                    tokens_.insert(QString::fromStdString(token), QString::fromStdString(id));
        if (state.contains("revoked") && state["revoked"].is_array())
            for (const Json& token : state["revoked"])
                if (token.is_string()) revoked_.append(QString::fromStdString(token));
    }
    // Set last, after a good read: had it been set earlier, the next save would overwrite a file
    // that could not be read.
    stateFile_ = path;
    return true;
}

// Writes users, tokens and revocations and nothing else: approvals, teachers, sets and sync
// documents last as long as the object. Does nothing until keepStateIn() has named a file.
void TestServer::saveState() const {
    if (stateFile_.isEmpty()) return;
    Json state = Json::object();
    // A local object for the output; the map it is filled from is the member without the
    // underscore.
    Json users_ = Json::object();
    for (auto it = users.begin(); it != users.end(); ++it)
        users_[it.key().toStdString()] = {{"record", it->record}, {"blocked", it->blocked}};
    state["users"] = users_;
    Json tokens = Json::object();
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it)
        tokens[it.key().toStdString()] = it.value().toStdString();
    state["tokens"] = tokens;
    Json revoked = Json::array();
    for (const QString& token : revoked_) revoked.push_back(token.toStdString());
    state["revoked"] = revoked;
    // QSaveFile writes beside the target and swaps the file in at commit(), so a write that breaks
    // off leaves the previous state whole.
    QSaveFile file(stateFile_);
    // A failure goes unreported; the server carries on with what it has in memory.
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::fromStdString(state.dump(2)));
    file.commit();
}

// The entries run from newest to oldest and differ in form: the first links to a page of this
// server, the second has an empty link, and the third has an empty title and no link key at all.
Json TestServer::sampleNews() const {
    Json list = Json::array();
    list.push_back({{"id", 3},
                    {"title", "Yangi: zelmoranlarni rasmga aylantirish"},
                    {"body", "Bazadagi zelmoranlarni endi PNG rasm qilib saqlash mumkin: "
                             "to'plamni tanlang, zelmoranlarni belgilang va \"Rasmga "
                             "aylantirish\" tugmasini bosing."},
                    {"link", s(baseUrl() + QStringLiteral("/yangiliklar/1"))},
                    {"at", 1735689600000}});
    list.push_back({{"id", 2},
                    {"title", "Platformada 500 dan ortiq to'plam"},
                    {"body", "Boshqa ustozlarning tayyor to'plamlarini \"Zelmoranlarni "
                             "platformadan olish\" bo'limida ko'ring."},
                    {"link", ""},
                    {"at", 1735603200000}});
    list.push_back({{"id", 1},
                    {"title", ""},
                    {"body", "Ertaga soat 22:00 dan 23:00 gacha server yangilanadi."},
                    {"at", 1735516800000}});
    return list;
}

// Teachers and sets draw from one counter, so a teacher and a set never share an id.
qint64 TestServer::addTeacher(const QString& name, const QString& owner) {
    const qint64 id = nextId_++;
    teachers.append(Teacher{id, name, owner});
    return id;
}

// The teacher's id is not checked; a set of an unknown teacher is kept, and a search shows it with
// an empty teacher name.
qint64 TestServer::addSet(qint64 teacherId, const QString& name, const Json& items) {
    const qint64 id = nextId_++;
    sets.append(Set{id, teacherId, name, items});
    return id;
}

// Works on a copy, so adding "blocked" does not change the stored record. An unknown id gives an
// object holding that key alone.
Json TestServer::userReply(const QString& userId) const {
    const LoginUser user = users.value(userId);
    Json record = user.record.is_object() ? user.record : Json::object();
    record["blocked"] = user.blocked;
    return record;
}

// Makes the line that a search looks through. An item with "left" [{"t": "A"}, "B"] and "right"
// ["C"] becomes "A + B → C"; an item without sides is searched as its JSON text.
QString TestServer::textOf(const Json& item) const {
    if (!item.is_object()) return QString::fromStdString(item.dump());
    auto side = [](const Json& list) {
        QStringList parts;
        if (list.is_array())
            for (const Json& entry : list) {
                if (entry.is_string())
                    parts << str(entry);
                else if (entry.is_object()) {
                    // The first of these keys that holds a string supplies the text, so an entry
                    // with several of them appears once. An entry with none is left out.
                    for (const char* key : {"t", "f", "formula", "text"})
                        if (entry.contains(key) && entry[key].is_string()) {
                            parts << str(entry[key]);
                            break;
                        }
                }
            }
        return parts.join(QStringLiteral(" + "));
    };
    // One side is enough; the missing one counts as an empty list, which leaves the arrow with
    // nothing on that side.
    if (item.contains("left") || item.contains("right"))
        return side(item.value("left", Json::array())) + QStringLiteral(" → ") +
               side(item.value("right", Json::array()));
    return QString::fromStdString(item.dump());
}

// Lets another process do what a test does by calling the object. These are ordinary routes, so
// their requests are recorded and can be given faults as well.
void TestServer::installControlRoutes() {
    route("POST", QStringLiteral("/_control/fault"), [this](const Request& request) {
        const Json body = request.json();
        // A missing key reads as null and fails the string check, so absent and wrongly typed
        // values are refused alike.
        if (!body.is_object() || !body.value("method", Json()).is_string() ||
            !body.value("path", Json()).is_string())
            return error(400, "bad_data");
        static const QHash<QString, Fault::Kind> kinds{
            {QStringLiteral("answer"), Fault::Kind::Answer},
            {QStringLiteral("drop"), Fault::Kind::Drop},
            {QStringLiteral("stall"), Fault::Kind::StallAfterHeaders},
            {QStringLiteral("bad_utf8"), Fault::Kind::BadUtf8},
            {QStringLiteral("not_json"), Fault::Kind::NotJson},
            {QStringLiteral("endless"), Fault::Kind::Endless},
            {QStringLiteral("drop_after"), Fault::Kind::DropAfter},
            {QStringLiteral("cut"), Fault::Kind::Cut},
            {QStringLiteral("corrupt"), Fault::Kind::Corrupt},
            {QStringLiteral("no_length"), Fault::Kind::NoLength}};
        // Without a kind the fault is "answer", which changes the status or the body and leaves
        // the sending alone. An unknown name is refused.
        const QString kind = str(body.value("kind", Json("answer")));
        if (!kinds.contains(kind)) return error(400, "bad_data");
        Fault fault;
        fault.kind = kinds.value(kind);
        const Json status = body.value("status", Json());
        // 0 stands for no change: serve() then keeps the status the endpoint chose.
        fault.status = status.is_number_integer() ? status.get<int>() : 0;
        // Even an empty string counts as a body here, and a fault with a body keeps the endpoint
        // from running.
        if (body.contains("body") && body["body"].is_string())
            fault.body = QByteArray::fromStdString(body["body"].get<std::string>());
        if (body.value("delayMs", Json()).is_number_integer())
            fault.delayMs = body["delayMs"].get<int>();
        // A positive number is used up request by request, 0 never fires and a negative one lasts
        // until the faults are cleared.
        if (body.value("times", Json()).is_number_integer()) fault.times = body["times"].get<int>();
        if (body.value("afterBytes", Json()).is_number_integer())
            fault.afterBytes = body["afterBytes"].get<qint64>();
        setFault(QByteArray::fromStdString(body["method"].get<std::string>()), str(body["path"]),
                 fault);
        return Reply::json(200, {{"ok", true}});
    });
    route("POST", QStringLiteral("/_control/news"), [this](const Request& request) {
        const Json body = request.json();
        // Takes the list either under "news" or as the whole body.
        const Json list = body.is_object() ? body.value("news", Json()) : body;
        if (!list.is_array()) return error(400, "bad_data");
        // From here on the sample news are no longer served, even if the list given is empty.
        news = list;
        return Reply::json(200, {{"ok", true}});
    });
    route("POST", QStringLiteral("/_control/clear"), [this](const Request&) {
        clearFaults();
        return Reply::json(200, {{"ok", true}});
    });
    route("POST", QStringLiteral("/_control/sync"), [this](const Request& request) {
        const Json body = request.json();
        if (!body.is_object()) return error(400, "bad_data");
        const QString id = body.value("id", Json()).is_string() ? str(body["id"]) : defaultUserId;
        // Clearing wins over "rev" and "data" in the same body. The user is then back at revision
        // 0 with an empty document.
        if (body.value("clear", Json()) == Json(true)) {
            syncStates.remove(id);
            return Reply::json(200, {{"ok", true}});
        }
        if (!body.value("rev", Json()).is_number_integer() ||
            !body.value("data", Json()).is_object())
            return error(400, "bad_data");
        // Stored without comparing revisions, unlike the PUT of the program. With 7 stored here, a
        // program that still holds 5 gets a conflict on its next PUT.
        syncStates[id] = SyncState{body["rev"].get<qint64>(), body["data"]};
        return Reply::json(200, {{"ok", true}});
    });
    route("POST", QStringLiteral("/_control/user"), [this](const Request& request) {
        const Json body = request.json();
        if (!body.is_object()) return error(400, "bad_data");
        const QString id = body.value("id", Json()).is_string() ? str(body["id"]) : defaultUserId;
        // Must come before the [] below, which would add an empty user for an unknown id.
        if (!users.contains(id)) return error(404, "not_found");
        LoginUser& user = users[id];
        if (body.value("blocked", Json()).is_boolean()) user.blocked = body["blocked"].get<bool>();
        // "off" is part of the record sent to the program, while "blocked" is kept beside it and
        // joined in by userReply().
        if (body.value("off", Json()).is_boolean()) user.record["off"] = body["off"].get<bool>();
        if (body.value("name", Json()).is_string()) user.record["name"] = body["name"];
        saveState();
        return Reply::json(200, {{"ok", true}});
    });
}

// The handlers look at the lists anew on each request, so changes made by a test show in the next
// answer. The helper lambdas are captured by copy, because these locals are gone long before a
// request arrives.
void TestServer::installDefaultRoutes() {
    installControlRoutes();
    // --- login server ---
    route("POST", QStringLiteral("/zm/claim"), [this](const Request& request) {
        const QString nonce = str(request.json().value("nonce", Json()));
        Json reply = Json::object();
        if (nonce.isEmpty() || !approved_.contains(nonce)) {
            // A waiting program asks with the same nonce again and again; remembering those
            // announced prints each link once.
            if (printSignInLinks && !nonce.isEmpty() && !announced_.contains(nonce)) {
                announced_.insert(nonce);
                std::printf(
                    "zm_test_server: kirish havolasi (sign-in link): %s/bot/%s?start=zm_%s\n",
                    qPrintable(baseUrl()), qPrintable(botName), qPrintable(nonce));
                // Brings the link out at once even when the output goes to a pipe or a file and is
                // buffered.
                std::fflush(stdout);
            }
            reply["ok"] = false;
            return Reply::json(200, reply);
        }
        // Takes the approval away, so one approval gives one token; a second claim with this nonce
        // is answered as not approved.
        const QString userId = approved_.take(nonce);
        reply["ok"] = true;
        reply["user"] = userReply(userId);
        reply["token"] = s(issueToken(userId));
        return Reply::json(200, reply);
    });
    route("POST", QStringLiteral("/zm/status"), [this](const Request& request) {
        const QString token = str(request.json().value("token", Json()));
        Json reply = Json::object();
        reply["ok"] = false;
        // Checked first, since a revoked token is still among the known ones and would otherwise
        // pass as valid.
        if (revoked_.contains(token)) return Reply::json(401, reply);
        if (!tokens_.contains(token)) return Reply::json(404, reply);
        reply["ok"] = true;
        reply["user"] = userReply(tokens_.value(token));
        return Reply::json(200, reply);
    });
    route("POST", QStringLiteral("/zm/news"), [this](const Request& request) {
        Json reply = Json::object();
        if (!userOf(str(request.json().value("token", Json())))) {
            reply["ok"] = false;
            return Reply::json(401, reply);
        }
        reply["ok"] = true;
        // A list set by a test or over the control route wins over the samples.
        reply["news"] = news ? *news : sampleNews();
        return Reply::json(200, reply);
    });
    route("GET", QStringLiteral("/yangiliklar/*"), [](const Request&) {
        return Reply::html(200, QStringLiteral("Zelmoran yangiliklari: zelmoranlarni PNG rasm "
                                               "qilib saqlash."));
    });
    route("GET", QStringLiteral("/bot/*"), [this](const Request& request) {
        const QString start = request.query.queryItemValue(QStringLiteral("start"));
        // Something must follow the prefix: "zm_" alone has three characters and is refused.
        if (request.captures.value(0) != botName || !start.startsWith(QLatin1String("zm_")) ||
            start.size() <= 3)
            return Reply::html(404, QStringLiteral("Bunday havola yo'q."));
        // "zm_abc" approves the nonce "abc". Whoever opens the link, it is the default user who
        // gets signed in.
        approve(start.mid(3), defaultUserId);
        return Reply::html(200, QStringLiteral("Kirish tasdiqlandi. Ilovaga qayting."));
    });

    // --- teacher platform ---
    auto setCount = [this](qint64 teacherId) {
        qint64 n = 0;
        for (const Set& set : sets) n += set.teacherId == teacherId;
        return n;
    };
    // The pointer leads into the list of sets and holds until that list changes. Text that is no
    // number finds nothing.
    auto findSet = [this](const QString& id) -> Set* {
        bool ok = false;
        const qint64 value = id.toLongLong(&ok);
        for (Set& set : sets)
            if (ok && set.id == value) return &set;
        return nullptr;
    };
    auto teacherOf = [this](qint64 id) -> Teacher* {
        for (Teacher& teacher : teachers)
            if (teacher.id == id) return &teacher;
        return nullptr;
    };
    route("GET", QStringLiteral("/api/teachers"), [this, setCount](const Request&) {
        Json list = Json::array();
        for (const Teacher& t : teachers)
            list.push_back({{"id", t.id}, {"name", s(t.name)}, {"sets", setCount(t.id)}});
        return Reply::json(200, list);
    });
    route("GET", QStringLiteral("/api/teachers/*/sets"), [this, teacherOf](const Request& request) {
        bool ok = false;
        const qint64 id = request.captures.value(0).toLongLong(&ok);
        // Tells an unknown teacher, who gets 404, from one without sets, who gets an empty list.
        if (!ok || !teacherOf(id)) return error(404, "not_found");
        Json list = Json::array();
        for (const Set& set : sets)
            if (set.teacherId == id)
                list.push_back({{"id", set.id},
                                {"name", s(set.name)},
                                {"count", set.items.is_array() ? set.items.size() : 0}});
        return Reply::json(200, list);
    });
    route("GET", QStringLiteral("/api/sets/*"), [findSet](const Request& request) {
        Set* set = findSet(request.captures.value(0));
        if (!set) return error(404, "not_found");
        Json reply = Json::object();
        reply["items"] = set->items;
        return Reply::json(200, reply);
    });
    route("GET", QStringLiteral("/api/search"), [this, teacherOf](const Request& request) {
        // Fully decoded, so that a "%2B" in the address is searched for as a plus sign.
        const QString q =
            request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        Json reply = {
            {"teachers", Json::array()}, {"sets", Json::array()}, {"reactions", Json::array()}};
        // Every text contains the empty string, so a blank query would otherwise return
        // everything.
        if (q.isEmpty()) return Reply::json(200, reply);
        for (const Teacher& t : teachers)
            if (t.name.contains(q, Qt::CaseInsensitive))
                reply["teachers"].push_back({{"id", t.id}, {"name", s(t.name)}});
        // A set can appear twice over: under "sets" when its name matches, and under "reactions"
        // once for each item that matches. "idx" is the item's place in the set, the number that
        // the remove endpoint takes.
        for (const Set& set : sets) {
            const Teacher* t = teacherOf(set.teacherId);
            const std::string teacher = t ? s(t->name) : std::string();
            if (set.name.contains(q, Qt::CaseInsensitive))
                reply["sets"].push_back({{"id", set.id},
                                         {"name", s(set.name)},
                                         {"teacher_id", set.teacherId},
                                         {"teacher", teacher}});
            if (!set.items.is_array()) continue;
            for (std::size_t i = 0; i < set.items.size(); ++i) {
                const QString text = textOf(set.items[i]);
                if (text.contains(q, Qt::CaseInsensitive))
                    reply["reactions"].push_back({{"set_id", set.id},
                                                  {"set", s(set.name)},
                                                  {"teacher_id", set.teacherId},
                                                  {"teacher", teacher},
                                                  {"idx", i},
                                                  {"text", s(text)}});
            }
        }
        return Reply::json(200, reply);
    });
    // Publishes a set under a teacher's name. The first key to use a name becomes its owner, and
    // later requests for that name must bring the same key.
    route("POST", QStringLiteral("/api/sets"), [this](const Request& request) {
        const QString owner = QString::fromUtf8(request.header("X-Token"));
        const Json body = request.json();
        const QString teacher = str(body.value("teacher", Json())).trimmed();
        const QString name = str(body.value("name", Json())).trimmed();
        const Json items = body.value("items", Json());
        // A key of 15 characters is refused and one of 16 passes; this comes before any look at
        // the body's content.
        if (owner.size() < 16) return error(403, "forbidden");
        if (teacher.size() < 3 || name.isEmpty() || !items.is_array() || items.empty())
            return error(400, "bad_data");
        Teacher* found = nullptr;
        for (Teacher& t : teachers)
            if (t.name.compare(teacher, Qt::CaseInsensitive) == 0) found = &t;
        if (found && found->owner != owner) return error(409, "teacher_taken");
        // addTeacher() can move the list's elements, but it runs only when nothing was found, so
        // no pointer into the list is in use then.
        const qint64 teacherId = found ? found->id : addTeacher(teacher, owner);
        // Publishing under a name the teacher already has, in whatever case, replaces the items;
        // the set keeps its id and the first spelling of its name.
        for (Set& set : sets)
            if (set.teacherId == teacherId && set.name.compare(name, Qt::CaseInsensitive) == 0) {
                set.items = items;
                return Reply::json(200, {{"created", false}, {"id", set.id}});
            }
        const qint64 id = addSet(teacherId, name, items);
        return Reply::json(200, {{"created", true}, {"id", id}});
    });
    // Without a key nobody owns anything, not even the sets of a teacher whose owner is empty.
    auto owns = [teacherOf](const Request& request, const Set& set) {
        const Teacher* t = teacherOf(set.teacherId);
        const QByteArray token = request.header("X-Token");
        return t && !token.isEmpty() && t->owner == QString::fromUtf8(token);
    };
    route("DELETE", QStringLiteral("/api/sets/*"), [this, findSet, owns](const Request& request) {
        Set* set = findSet(request.captures.value(0));
        if (!set) return error(404, "not_found");
        if (!owns(request, *set)) return error(403, "forbidden");
        // Copied out first: the set lies in the list that removeIf() rearranges, so it must not be
        // read while that runs.
        const qint64 id = set->id;
        sets.removeIf([id](const Set& s) { return s.id == id; });
        return Reply::json(200, {{"ok", true}});
    });
    route("POST", QStringLiteral("/api/sets/*/remove"), [findSet, owns](const Request& request) {
        Set* set = findSet(request.captures.value(0));
        if (!set) return error(404, "not_found");
        if (!owns(request, *set)) return error(403, "forbidden");
        const Json body = request.json();
        const Json idx = body.value("idx", Json());
        const Json count = body.value("count", Json());
        if (!idx.is_array() || !count.is_number_integer()) return error(400, "bad_data");
        // The count is how many items the client believes there are. If it differs, the set has
        // changed since it was read and the positions may mean other items, so nothing is removed.
        if (!set->items.is_array() || count.get<qint64>() != qint64(set->items.size()))
            return error(409, "changed");
        // Marking first and copying afterwards keeps the positions from shifting and makes repeats
        // harmless: from A, B, C, D the positions 1, 1, 3 and 9 leave A and C. Positions out of
        // range are ignored.
        std::vector<bool> drop(set->items.size(), false);
        for (const Json& i : idx)
            if (i.is_number_integer() && i.get<qint64>() >= 0 &&
                i.get<qint64>() < qint64(drop.size()))
                drop[i.get<std::size_t>()] = true;
        Json kept = Json::array();
        for (std::size_t i = 0; i < drop.size(); ++i)
            if (!drop[i]) kept.push_back(set->items[i]);
        set->items = kept;
        return Reply::json(200, {{"ok", true}});
    });
    // --- synchronisation: one document per user, guarded by its revision ---
    route("GET", QStringLiteral("/api/sync"), [this](const Request& request) {
        // This header carries the login token; the sets above use the owner's key from "X-Token"
        // instead.
        const std::optional<QString> user = userOf(QString::fromUtf8(request.header("X-Zm-Token")));
        if (!user) return error(401, "unauthorized");
        const auto it = syncStates.constFind(*user);
        // A user who has stored nothing yet is told revision 0 and an empty document, not an
        // error.
        if (it == syncStates.constEnd())
            return Reply::json(200, {{"rev", 0}, {"data", Json::object()}});
        return Reply::json(200, {{"rev", it->rev}, {"data", it->data}});
    });
    route("PUT", QStringLiteral("/api/sync"), [this](const Request& request) {
        const std::optional<QString> user = userOf(QString::fromUtf8(request.header("X-Zm-Token")));
        if (!user) return error(401, "unauthorized");
        const Json body = request.json();
        if (!body.is_object() || !body.value("rev", Json()).is_number_integer() ||
            !body.value("data", Json()).is_object())
            return error(400, "bad_data");
        const qint64 current = syncStates.value(*user).rev;
        // The client must name the revision it started from. With 4 stored, a PUT naming 4 is
        // saved as 5, while one naming 3 changes nothing and is told that 4 is current.
        if (body["rev"].get<qint64>() != current)
            return Reply::json(409, {{"error", "conflict"}, {"rev", current}});
        syncStates[*user] = SyncState{current + 1, body["data"]};
        return Reply::json(200, {{"ok", true}, {"rev", current + 1}});
    });
    // Tells a client which teachers belong to its key. Without a key the list is empty, again so
    // that teachers with an empty owner are not given away.
    route("POST", QStringLiteral("/api/mine"), [this](const Request& request) {
        const QString owner = QString::fromUtf8(request.header("X-Token"));
        Json ids = Json::array();
        for (const Teacher& t : teachers)
            if (!owner.isEmpty() && t.owner == owner) ids.push_back(t.id);
        return Reply::json(200, {{"teachers", ids}});
    });
}

void TestServer::accept(QTcpSocket* socket) {
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    // The socket deletes itself once the connection ends; the pointers to it kept elsewhere then
    // turn null, and the code that uses them checks for that.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] {
        QTcpSocket* socket = connection->socket;
        if (!socket || connection->served) return;
        // Data arrives in pieces of any size, so each arrival adds to the buffer and tries again
        // from the top until nothing is missing.
        connection->buffer.append(socket->readAll());
        const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // A client that sends more than 64 KiB without finishing its head is cut off.
            if (connection->buffer.size() > 64 * 1024) socket->abort();
            return;
        }
        Request request;
        // Taken again on each attempt, so the value that stays is the time at which the last part
        // of the request came in.
        request.receivedMs = monotonicMs();
        const QList<QByteArray> lines = connection->buffer.left(end).split('\n');
        // From "GET /api/sync HTTP/1.1" the first two words are used; the version is not looked
        // at. Trimming takes off the carriage return left by the split.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 2) {
            socket->abort();
            return;
        }
        request.method = first[0].toUpper();
        request.target = first[1];
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            // The first colon divides name and value, so the value may hold colons itself. Lines
            // without a name are skipped.
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(),
                                       line.mid(colon + 1).trimmed());
        }
        // Without this header the length is 0 and the request is complete with its head.
        const qsizetype length = request.header("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 100 and a length of 20,
        // the buffer must hold 124 bytes.
        if (connection->buffer.size() < end + 4 + length) return;
        request.body = connection->buffer.mid(end + 4, length);
        // The host is there just to make a complete URL of the target; nothing is looked up.
        const QUrl url = QUrl::fromEncoded(QByteArray("http://127.0.0.1") + request.target);
        request.path = url.path(QUrl::FullyDecoded);
        // Query values are form-encoded: "+" stands for a blank ("%2B" for a plus).
        request.query = QUrlQuery(
            url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%20")));
        // Set before the request is served, so that bytes arriving later cannot start it a second
        // time.
        connection->served = true;
        serve(connection.get(), std::move(request));
    });
}

// Carries one request through: find its fault, run the endpoint, record the request, bend the
// reply, then send it at once or after the fault's delay.
void TestServer::serve(Connection* connection, Request request) {
    QPointer<QTcpSocket> socket = connection->socket;
    const QString key = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    std::optional<Fault> fault;
    auto found = faults_.find(key);
    if (found != faults_.end() && found->times != 0) {
        // Copied before the endpoint runs, since the endpoint may itself clear or replace the
        // faults. A fault with 2 times left serves this request and one more.
        fault = *found;
        if (found->times > 0) --found->times;
    }
    // A fault that drops the request or answers with its own body stands for a
    // server that failed before acting on it: the endpoint does not run.
    const bool handled = !fault || (fault->kind != Fault::Kind::Drop && !fault->body);
    Reply reply = handled ? dispatch(request) : Reply{};
    // Recorded after the endpoint has run, so the entry includes the captures; the endpoint does
    // not yet find its own request in the list.
    requests_.append(request);
    bool stall = false;
    bool drop = false;
    bool endless = false;
    bool cut = false;
    if (fault) {
        switch (fault->kind) {
            case Fault::Kind::Answer:
                break;
            case Fault::Kind::Drop:
                drop = true;
                break;
            case Fault::Kind::StallAfterHeaders:
                stall = true;
                break;
            case Fault::Kind::BadUtf8:
                // Written by hand, because the JSON library refuses to output bytes that are not
                // valid UTF-8.
                reply.body = QByteArray("{\"ok\": \"\xff\xfe\"}");
                break;
            case Fault::Kind::NotJson:
                reply.body = "<html>not json</html>";
                break;
            case Fault::Kind::Endless:
                endless = true;
                break;
            // Looks to the client like a plain drop, but without a body of its own this fault lets
            // the endpoint run first: the change is made and the client does not hear of it.
            case Fault::Kind::DropAfter:
                drop = true;
                break;
            case Fault::Kind::Cut:
                cut = true;
                break;
            case Fault::Kind::Corrupt:
                // Changes one byte in the middle and leaves the length as it was, so the damage
                // shows in the content alone. An empty body has no byte to change.
                if (!reply.body.isEmpty())
                    reply.body[reply.body.size() / 2] =
                        char(reply.body[reply.body.size() / 2] ^ 0x5a);
                break;
            case Fault::Kind::NoLength:
                reply.noLength = true;
                break;
        }
        // Applied after the kind, so a status or body given with the fault has the last word, even
        // over the broken bodies above.
        if (fault->status) reply.status = fault->status;
        if (fault->body) reply.body = *fault->body;
    }
    if (log)
        std::printf("%s %s -> %s\n", request.method.constData(), request.target.constData(),
                    drop ? "dropped" : QByteArray::number(reply.status).constData());
    std::fflush(stdout);
    const qint64 afterBytes = fault ? fault->afterBytes : 0;
    // Holds copies of all it needs, as it may run from a timer after this method has returned.
    auto answer = [this, socket, reply, stall, drop, endless, cut, afterBytes] {
        if (!socket) return;
        // Ends the connection without sending a single byte, not even a head.
        if (drop) {
            socket->abort();
            return;
        }
        // The order settles which behaviour wins. A stall with no bytes to send first falls
        // through to write(), which sends the head alone; a reply with a chunk size is paced when
        // no fault claims it.
        if (endless)
            writeEndless(socket, reply);
        else if (cut)
            writePaced(socket, reply, afterBytes, End::Cut);
        else if (stall && afterBytes > 0)
            writePaced(socket, reply, afterBytes, End::Stall);
        else if (!stall && reply.chunkBytes > 0)
            writePaced(socket, reply, -1, End::Close);
        else
            write(socket, reply, stall);
    };
    // The endpoint has already run, so the delay holds back just the answer, and other connections
    // are served meanwhile. Being tied to this object, the timer does not fire after the server is
    // gone.
    if (fault && fault->delayMs > 0)
        QTimer::singleShot(fault->delayMs, this, answer);
    else
        answer();
}

// Goes through the routes from newest to oldest and runs the first whose segments and method both
// fit.
Reply TestServer::dispatch(Request& request) {
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Remembers that the path fitted with another method, which makes the difference between 405
    // and 404 at the end.
    bool pathKnown = false;
    for (const Route& route : routes_) {
        if (route.segments.size() != segments.size()) continue;
        QStringList captures;
        bool match = true;
        for (int i = 0; i < segments.size() && match; ++i) {
            if (route.segments[i] == QLatin1String("*"))
                captures << segments[i];
            else
                match = route.segments[i] == segments[i];
        }
        if (!match) continue;
        pathKnown = true;
        // The search goes on, because one path may have a route for each method, as "/api/sync"
        // has for GET and PUT.
        if (route.method != request.method) continue;
        // Filled in the order of the stars: "/api/sets/7/remove" gives "7" as the first capture.
        request.captures = captures;
        return route.handler(request);
    }
    return pathKnown ? error(405, "method") : error(404, "not_found");
}

void TestServer::write(QTcpSocket* socket, const Reply& reply, bool stall) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // Without a length, the close of the connection is the one sign that the body has ended.
    if (!reply.noLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (stall) {
        // The head has promised a body that does not come. The socket is noted here so that
        // close() can end it.
        stalled_.append(socket);
        return;
    }
    socket->write(reply.body);
    // Qt sends what is still queued before it closes, so the body is not cut short.
    socket->disconnectFromHost();
}

// No length and no end: the body runs on (the reply's body over and over, or
// blanks) as fast as the client takes it, until the client closes the
// connection. Only a little is queued at a time, so the server itself stays small.
void TestServer::writeEndless(QTcpSocket* socket, const Reply& reply) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // An empty body is replaced by one blank, since doubling nothing would never reach 64 KiB; the
    // blank gets there after 16 doublings.
    QByteArray chunk = reply.body.isEmpty() ? QByteArray(1, ' ') : reply.body;
    while (chunk.size() < 64 * 1024) chunk += chunk;
    QPointer<QTcpSocket> guard = socket;
    auto more = [this, guard, chunk] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
        // Tops the queue up to four chunks, which for the blank means 256 KiB, and then waits for
        // the client to take some.
        while (guard->bytesToWrite() < 4 * chunk.size()) {
            guard->write(chunk);
            // Counts the bytes handed to the socket, which may be more than the client has
            // received.
            endlessSent_ += chunk.size();
        }
    };
    // Fires as queued bytes leave, so the client's own pace drives the refilling; the call below
    // does the first filling.
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    more();
}

// Sends the body a piece at a time, each after the reply's interval, so that
// a client sees its chunks arrive; a cut closes the connection in the body's
// midst, a stall holds it open without another byte.
void TestServer::writePaced(QTcpSocket* socket, const Reply& reply, qint64 limit, End end) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // States the full length even when a limit holds part of the body back, so the client can tell
    // that bytes are missing.
    if (!reply.noLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // A negative limit means the whole body, and 0 means none of it.
    const QByteArray body = limit < 0 ? reply.body : reply.body.left(limit);
    // Without a chunk size everything goes in one piece; at least 1 keeps the step positive for an
    // empty body. Ten bytes with a limit of 7 and chunks of 3 go out as 3, 3 and 1.
    const qint64 step = reply.chunkBytes > 0 ? reply.chunkBytes : std::max<qint64>(body.size(), 1);
    QPointer<QTcpSocket> guard = socket;
    // Shared, since the function is copied for each timer and all copies must move the same
    // position on.
    auto offset = std::make_shared<qint64>(0);
    // The function holds a pointer to itself, so that it can schedule its next run and stays alive
    // between the timers. Each way out must therefore clear it, or it would never be freed.
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, guard, body, step, offset, end, interval = reply.chunkIntervalMs, next] {
        // The client may have gone between two pieces.
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            *next = nullptr;  // breaks the cycle of the shared function
            return;
        }
        if (*offset < body.size()) {
            guard->write(body.mid(*offset, step));
            *offset += step;
        }
        // Looks again after the write: with bytes left the next piece waits for the interval,
        // otherwise the ending follows at once.
        if (*offset < body.size()) {
            // The timer keeps its own copy, so the code that is running survives when the shared
            // function is cleared in its last run.
            auto again = *next;
            QTimer::singleShot(interval, this, [again] { again(); });
            return;
        }
        switch (end) {
            case End::Close:
                guard->disconnectFromHost();
                break;
            case End::Cut:
                // Hands the queued bytes on right away, before the connection is closed short of
                // the promised length.
                guard->flush();
                guard->disconnectFromHost();
                break;
            case End::Stall:
                // Nothing more is sent; the connection stays open until the client leaves or
                // close() aborts it.
                stalled_.append(guard);
                break;
        }
        *next = nullptr;
    };
    // Called through a copy for the same reason as in the timer: a body sent in one piece clears
    // the shared function during this very call.
    auto first = *next;
    first();
}

}  // namespace zm::testserver
