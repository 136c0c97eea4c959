#pragma once
// The signed-in teacher. Auth holds the current login for the whole
// application, keeps it in "auth.json", carries out the messenger bot login
// against the login server and asks that server whether a stored login is
// still valid. Everything else only reads it.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/utils/user_error.h"

namespace zm {

// The user record as the login server gives it and "auth.json" keeps it.
struct AuthUser {
    QString id;
    QString provider = QStringLiteral("telegram");
    QString name;
    std::optional<QString> email;
    std::optional<QString> username;
    std::optional<QString> phone;
    std::optional<QString> tgId;
    bool off = false;  // the account is switched off by the server

    // Throws std::invalid_argument when "email", "username" or "phone" hold
    // anything but text or null.
    static AuthUser fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // The name to greet the user by.
    QString display() const;
};

struct AuthSession {
    QString token;
    AuthUser user;
};
using AuthSessionPtr = std::shared_ptr<const AuthSession>;

// The user-facing reason a login failed.
class AuthException : public UserError {
public:
    using UserError::UserError;
};

struct AuthVerdict {
    bool blocked = false;
    bool valid = false;
};

struct TelegramLogin {
    QString nonce;
    QUrl link;
};

// Tells listeners of every change of Auth::current().
class AuthNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void currentChanged();
};

class Auth {
public:
    Auth() = delete;

    // The current login (none at start). Listen on notifier().
    static AuthSessionPtr current();
    static AuthNotifier* notifier();

    // The current login; the first read of a run, while nothing is current,
    // loads "auth.json" (at most once per run, never after save or clear).
    static AuthSessionPtr session();
    // Reads "auth.json" by the validity rules; every failure gives none.
    static AuthSessionPtr load();
    // Stores the login (write failures are ignored) and makes it current.
    static void save(AuthSessionPtr session);
    // Removes the stored login, with any temporary file a killed save left
    // holding the token, and clears the current one. A file that cannot be
    // removed is emptied instead; false (and a warning) when neither worked.
    static bool clear();

    // Asks the login server about the login's token; none when nothing is
    // known (no answer, or an answer without "ok": true).
    static QCoro::Task<std::optional<AuthVerdict>> verify(AuthSessionPtr session);

    // A fresh nonce and the deep link that opens the login bot with it.
    static TelegramLogin newTelegramLogin();
    // Polls the login server until the login is claimed, stop() answers true
    // or the time is over (then none). Throws AuthException for a blocked
    // account or a reply that cannot be read.
    static QCoro::Task<AuthSessionPtr> waitTelegram(QString nonce, std::function<bool()> stop);

    // "Hisobingiz bloklangan. Batafsil: @<support>"
    static QString blockedMessage();
    static QString malformedReplyMessage();
    static QString filePath();

    // 32 characters of [a-zA-Z0-9] from the system's secure random source.
    static QString randomNonce();

    // Timing of the login server requests and the claim polling.
    struct Timing {
        std::chrono::milliseconds requestLimit{20000};
        std::chrono::milliseconds pollInterval{2000};
        std::chrono::milliseconds pollLimit{900000};
        // Milliseconds of a monotonic clock; empty means the system's.
        std::function<qint64()> now;
    };
    static Timing timing();
    static void setTiming(Timing timing);

    // Forgets the current login and that the file was consulted.
    static void resetForTesting();

    // The readers of the login server's replies, as the requests use them.
    // A reply with its HTTP status under "_status"; none when the body is
    // not a JSON object in strict UTF-8.
    static std::optional<nlohmann::ordered_json> replyOf(int status, const QByteArray& body);
    // What a claim reply says: none while the login is not claimed ("ok"
    // not true), else the session. Throws AuthException for a blocked account
    // or a claimed login whose reply cannot be read.
    static AuthSessionPtr claimedSession(const nlohmann::ordered_json& reply);
    // What a status reply says about a login: none when it tells nothing;
    // `fresh` gets the user record of a valid account that is not blocked.
    static std::optional<AuthVerdict> statusVerdict(const nlohmann::ordered_json& reply,
                                                    std::optional<AuthUser>* fresh);

private:
    static QCoro::Task<std::optional<nlohmann::ordered_json>> post(QString path,
                                                                   nlohmann::ordered_json body);
    static void setCurrent(AuthSessionPtr session);
};

}  // namespace zm
