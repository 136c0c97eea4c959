#pragma once
// A local stand-in for the maker's servers on 127.0.0.1: the login server's
// "/zm/..." paths with the bot link that approves a login, and the teacher
// platform's "/api/..." paths. State is kept in memory. Tests start it
// in-process on a free port; the zm_test_server program serves it beside
// the application for local runs.
//
// Endpoints are entries of a route table ("*" matches one path segment), so
// more of the maker's endpoints can be added with route(). Faults (a given
// status or body, a delay, a broken or stalled reply, a dropped connection)
// can be set per method and path, in-process or, for a running server, over
// its control paths:
//   POST /_control/fault  {"method", "path", "kind": "answer" | "drop" | "stall" |
//                          "bad_utf8" | "not_json" | "endless" | "cut" | "corrupt" |
//                          "no_length",
//                          "status", "body", "delayMs", "times", "afterBytes"}
//                         ("stall" and "cut" after "afterBytes" bytes of the body)
//   POST /_control/clear  removes every fault
//   POST /_control/sync   {"id" (default: the bot link's user), "rev", "data"} sets that
//                         user's synchronised document; {"id", "clear": true} forgets it
//   POST /_control/user   {"id" (default: the bot link's user), "blocked", "off", "name"}
//   POST /_control/news   {"news": [item, ...]} (or the list itself) replaces the news
// The class register's stand-in (qv_register_stub.h) adds
//   POST /_control/register {"id", "account", "found", "groups"}

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace zm::testserver {

using Json = nlohmann::ordered_json;

struct Request {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QString path;       // decoded path
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QStringList captures;   // the segments matched by "*"
    qint64 receivedMs = 0;  // monotonic time of arrival

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // The body as JSON (null when it is not JSON).
    Json json() const;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    // Paced replies: the body in chunks of this many bytes, one every
    // chunkIntervalMs (0: all at once).
    qint64 chunkBytes = 0;
    int chunkIntervalMs = 0;
    // Headers beside the type and the length ("Content-Range" of a part).
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    // No "Content-Length": the body ends when the connection closes.
    bool noLength = false;

    static Reply json(int status, const Json& value);
    static Reply html(int status, const QString& text);
};

// A fault that drops the connection or gives its own body replaces the
// endpoint (it does not run); the others spoil the endpoint's own reply.
struct Fault {
    enum class Kind {
        Answer,             // status and/or body below replace the normal reply
        Drop,               // close the connection without any reply
        StallAfterHeaders,  // send the headers, never the body
        BadUtf8,            // a body that is not UTF-8
        NotJson,            // a body that is not JSON
        Endless,            // the headers, then body bytes until the client goes away
        DropAfter,          // the endpoint acts, then the connection closes without a reply
        Cut,                // the headers and afterBytes of the body, then the connection closes
        Corrupt,            // the body with one byte changed, at its full length
        NoLength,           // the reply without its length, ended by closing
    };
    Kind kind = Kind::Answer;
    int status = 0;                  // 0: the normal reply's status
    std::optional<QByteArray> body;  // the body to send instead
    int delayMs = 0;                 // wait before answering
    int times = -1;                  // how many requests it applies to; -1: all
    qint64 afterBytes = 0;           // Cut, StallAfterHeaders: body bytes sent first
};

using Handler = std::function<Reply(const Request&)>;

struct LoginUser {
    Json record;  // the user keys as the server returns them
    bool blocked = false;
};

class TestServer : public QObject {
    Q_OBJECT
public:
    explicit TestServer(QObject* parent = nullptr);
    ~TestServer() override;

    // Listens on 127.0.0.1 (port 0: a free one). With a certificate and key
    // it speaks TLS.
    bool listen(quint16 port = 0);
    bool listenTls(const QSslCertificate& certificate, const QSslKey& key, quint16 port = 0);
    void close();
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>" or https

    void route(const QByteArray& method, const QString& pattern, Handler handler);
    void setFault(const QByteArray& method, const QString& path, Fault fault);
    void clearFaults();

    // Prints every request and the status answered to standard output.
    bool log = false;

    const QList<Request>& requests() const { return requests_; }
    int count(const QByteArray& method, const QString& path) const;
    void clearRequests() { requests_.clear(); }
    // Body bytes sent so far by endless replies.
    qint64 endlessBytesSent() const { return endlessSent_; }

    // --- login server ---
    // The bot's name in the link path "/bot/<name>?start=zm_<nonce>".
    QString botName = QStringLiteral("ZelmoranKirishBot");
    QString tokenPrefix = QStringLiteral("zm1.");
    // Users by id; the bot link signs in defaultUserId.
    QMap<QString, LoginUser> users;
    QString defaultUserId = QStringLiteral("1001");
    // A login for the nonce as if the user pressed Start in the bot.
    void approve(const QString& nonce, const QString& userId);
    // A token the status request knows, for the user.
    QString issueToken(const QString& userId);
    // Status answers 401 for this token from now on.
    void revoke(const QString& token);
    // The user a login token signs in: none for a token never issued or revoked.
    std::optional<QString> userOf(const QString& token) const;
    // The news "/zm/news" answers a signed-in user; none: three sample
    // items, one linking to a page of this server ("/yangiliklar/1").
    std::optional<Json> news;
    Json sampleNews() const;
    // Keeps the users and the sessions in this file: read now, written after
    // every change, so that a signed-in user stays signed in when the stand-in
    // is started again. Answers false when an existing file cannot be read
    // (it is then left as it is and not written over).
    bool keepStateIn(const QString& path);
    // Prints, once per login, the bot link that signs it in, for machines
    // where no browser opens.
    bool printSignInLinks = false;

    // --- teacher platform ---
    struct Teacher {
        qint64 id;
        QString name;
        QString owner;  // the platform identity token that published under this name
    };
    struct Set {
        qint64 id;
        qint64 teacherId;
        QString name;
        Json items;  // list of reaction objects
    };
    QList<Teacher> teachers;
    QList<Set> sets;
    qint64 addTeacher(const QString& name, const QString& owner);
    qint64 addSet(qint64 teacherId, const QString& name, const Json& items);

    // --- synchronisation ("/api/sync", per user by the "X-Zm-Token" login token) ---
    struct SyncState {
        qint64 rev = 0;
        Json data = Json::object();  // kept as received, in its key order
    };
    QMap<QString, SyncState> syncStates;  // by user id

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    struct Connection;

    void installDefaultRoutes();
    void installControlRoutes();
    void accept(QTcpSocket* socket);
    void serve(Connection* connection, Request request);
    Reply dispatch(Request& request);
    void write(QTcpSocket* socket, const Reply& reply, bool stall);
    // The headers (with the full length), `limit` bytes of the body paced as
    // the reply asks (-1: all of it), then `end`.
    enum class End { Close, Stall, Cut };
    void writePaced(QTcpSocket* socket, const Reply& reply, qint64 limit, End end);
    void writeEndless(QTcpSocket* socket, const Reply& reply);
    Json userReply(const QString& userId) const;
    QString textOf(const Json& item) const;

    QTcpServer* server_ = nullptr;
    bool tls_ = false;
    QList<Route> routes_;
    QHash<QString, Fault> faults_;
    QList<Request> requests_;
    QMap<QString, QString> approved_;  // nonce -> user id
    QMap<QString, QString> tokens_;    // token -> user id
    QStringList revoked_;
    QString stateFile_;
    QSet<QString> announced_;  // nonces whose sign-in link was printed
    void saveState() const;
    qint64 nextId_ = 1;
    QList<QPointer<QTcpSocket>> stalled_;  // replies held open without a body
    qint64 endlessSent_ = 0;
};

}  // namespace zm::testserver
