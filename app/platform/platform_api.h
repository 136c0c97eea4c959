#pragma once
// Client of the teacher platform, where teachers publish named sets of
// reactions for each other. Requests try the platform's base addresses in
// turn (the one that last answered first), carry the teacher's identity
// where it matters, and turn every failure into an ApiException with the
// text to show. The teacher's platform identity lives in "settings.json".

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/utils/user_error.h"

namespace zm {

struct TeacherProfile {
    QString teacher;  // the name published under; empty until the first upload
    QString token;    // this computer's platform identity
};

struct RemoteTeacher {
    qint64 id = 0;
    QString name;
    qint64 sets = 0;
};

struct RemoteSet {
    qint64 id = 0;
    QString name;
    qint64 count = 0;
};

struct SetHit {
    qint64 id = 0;
    QString name;
    qint64 teacherId = 0;
    QString teacher;
};

struct ReactionHit {
    qint64 setId = 0;
    QString set;
    qint64 teacherId = 0;
    QString teacher;
    qint64 idx = 0;
    QString text;
};

struct SearchResult {
    std::vector<RemoteTeacher> teachers;
    std::vector<SetHit> sets;
    std::vector<ReactionHit> reactions;
    bool isEmpty() const { return teachers.empty() && sets.empty() && reactions.empty(); }
};

// A failure with the text to show to the user.
class ApiException : public UserError {
public:
    using UserError::UserError;
};

// A reply of an unexpected shape: the platform answered, but not as it
// should. Not an ApiException (the request itself went through); its message
// is what the screens show for it, as for any failure of the platform.
class PlatformReplyError : public UserError {
public:
    explicit PlatformReplyError(std::string detail)
        : UserError(QStringLiteral("Platformadan noto'g'ri javob keldi. Qaytadan urinib ko'ring.")),
          detail_(std::move(detail)) {}
    // What was wrong with the reply.
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// "settings.json" could not be written; reason() says why, in the teacher's words.
class ProfileSaveError : public UserError {
public:
    explicit ProfileSaveError(const QString& reason)
        : UserError(QStringLiteral("Platforma sozlamalarini (settings.json) saqlab bo'lmadi: ") +
                    reason),
          reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The readers of the platform's replies, as the requests use them: `reply`
// is the decoded body, none when the body was empty. Each throws
// PlatformReplyError for a reply of another shape.
std::vector<RemoteTeacher> teachersOfReply(const std::optional<nlohmann::ordered_json>& reply);
std::vector<RemoteSet> setsOfReply(const std::optional<nlohmann::ordered_json>& reply);
std::vector<nlohmann::ordered_json> itemsOfReply(
    const std::optional<nlohmann::ordered_json>& reply);
SearchResult searchOfReply(const std::optional<nlohmann::ordered_json>& reply);
// Whether the upload made a new set.
bool createdOfReply(const std::optional<nlohmann::ordered_json>& reply);
QSet<qint64> mineOfReply(const std::optional<nlohmann::ordered_json>& reply);
// The error code of a refused request (status 400 and above): the reply's
// "error", else "http_<status>".
QString errorCodeOfReply(int status, const std::optional<nlohmann::ordered_json>& reply);

class PlatformApi {
public:
    PlatformApi() = delete;

    // Never fails; a missing or unusable "settings.json" gets a new identity
    // (an unusable file is kept aside first, and takeNotice() tells it).
    static TeacherProfile loadProfile();
    // Throws ProfileSaveError when the file cannot be written.
    static void saveProfile(const TeacherProfile& profile);
    // A message about an unusable "settings.json" for the teacher, once.
    static std::optional<QString> takeNotice();
    static QString profilePath();
    // 32 lower-case hexadecimal digits from the system's secure random source.
    static QString newToken();

    static QCoro::Task<std::vector<RemoteTeacher>> teachers();
    static QCoro::Task<std::vector<RemoteSet>> setsOf(qint64 teacherId);
    // The set's reactions in their stored JSON form.
    static QCoro::Task<std::vector<nlohmann::ordered_json>> items(qint64 setId);
    static QCoro::Task<SearchResult> search(QString query);
    // True when the platform made a new set (false when it replaced one).
    static QCoro::Task<bool> upload(TeacherProfile profile, QString name,
                                    std::vector<nlohmann::ordered_json> reactions);
    static QCoro::Task<void> deleteSet(qint64 setId);
    static QCoro::Task<void> removeItems(qint64 setId, std::vector<qint64> positions, qint64 count);
    // The teacher ids that belong to this computer's identity.
    static QCoro::Task<QSet<qint64>> mine();

    // The user text of an error code of the platform.
    static QString explain(const QString& code);
    // The user text for a reply that could not be read (PlatformReplyError):
    // the connection message with "javob o'qilmadi" in brackets.
    static QString unreadableReplyText();
    // Base addresses in the order the next request tries them.
    static QStringList baseOrder();
    static std::optional<QString> lastGoodBase();
    // "?q=" value: a URL query component with the space as "+".
    static QByteArray encodeQuery(const QString& query);

    // Per base: the connection, the response headers, the wait between two
    // chunks of the body, and the whole exchange.
    struct Timing {
        std::chrono::milliseconds connect{8000};
        std::chrono::milliseconds response{30000};
        std::chrono::milliseconds betweenChunks{20000};
        std::chrono::milliseconds total{60000};
    };
    static void setTiming(Timing timing);
    static void resetForTesting();

private:
    // `repeatable`: the request changes nothing on the platform, so it may go
    // to the next base even after it reached one.
    static QCoro::Task<std::optional<nlohmann::ordered_json>> request(
        QByteArray method, QString path, std::optional<nlohmann::ordered_json> body,
        std::optional<QString> profileToken, bool repeatable);
};

}  // namespace zm
