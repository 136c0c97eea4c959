#pragma once
// Guide videos of the maker's applications: the record of one video
// (`GuideVideo`) and the client of the market server's video endpoints
// (`GuideApi`), which keeps the last list of each application for use
// without internet, counts the videos not yet seen, and reports views and
// likes, queuing those that did not reach the server for the next list.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace zm {

struct GuideVideo {
    QString id;  // also names the video's files in the cache and its addresses
    QString app;
    QString title;
    QString description;
    qint64 size = 0;
    qint64 at = 0;  // the version of the cover picture
    bool cover = false;
    // Changed in place by the player; the list shares the record.
    qint64 views = 0;
    qint64 likes = 0;
    bool liked = false;

    // None unless an object with a text "title" and a text "id" that is a
    // safe id.
    static std::optional<GuideVideo> fromJson(const nlohmann::ordered_json& value);
    // The ten keys in order.
    nlohmann::ordered_json toJson() const;
    bool operator==(const GuideVideo&) const = default;

    // Whether an id may name files and address paths: 1 to 64 of A-Z, a-z,
    // 0-9, ".", "_", "-", not starting with ".".
    static bool isSafeId(const QString& id);
};

// The records of one list, shared by the list screen and the player.
using GuideVideoList = QList<std::shared_ptr<GuideVideo>>;

class GuideApi {
public:
    struct Timing {
        std::chrono::milliseconds list{10000};    // one application's list
        std::chrono::milliseconds counts{8000};   // all videos, for the counts
        std::chrono::milliseconds report{10000};  // a view or like report
    };
    static void setTimingForTesting(Timing timing);

    // Preference keys.
    static constexpr const char* kDeviceKey = "orbanel_market_dev_v1";
    static constexpr const char* kSeenKey = "orbanel_market_vseen_v1";
    static constexpr const char* kListKeyPrefix = "orbanel_market_videos_v1_";
    static constexpr const char* kPendingKey = "orbanel_market_vpending_v1";

    // The videos of one application and whether they came from the server
    // now (false: the stored list, or none). Sends the queued reports first.
    static QCoro::Task<std::pair<GuideVideoList, bool>> list(QString appId);
    // Videos on the server, of every application, not yet seen; 0 when the
    // server gives nothing.
    static QCoro::Task<int> unseenCount();
    // The same per application (those with none are absent).
    static QCoro::Task<QMap<QString, int>> unseenByApp();
    static void markSeen(const QStringList& ids);
    // Marks every video on the server as seen.
    static QCoro::Task<void> markAllSeen();

    static QString coverUrl(const QString& id, qint64 at);
    static QString urlOf(const QString& id);
    // This installation's id towards the server, made once.
    static QString device();

    // Reports a view ("view") or a like state ("like"); the server's new
    // (likes, views), or none (then queued unless the server has no such video).
    static QCoro::Task<std::optional<std::pair<qint64, qint64>>> send(QString id, QString kind,
                                                                      bool like = true);
    // Sends the queued reports; what was delivered leaves the queue, also
    // when the pass is cut short, and what was queued meanwhile stays.
    static QCoro::Task<void> flush();
};

}  // namespace zm
