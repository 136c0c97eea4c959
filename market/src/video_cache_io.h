#pragma once
// The guide videos and their cover pictures on the teacher's disk, so that a
// video once watched plays again without internet and the list shows its
// covers offline. Files live in the per-user application data folder under
// "market_videos": "<id>.mp4" (whole videos only), "<id>.part" (a download
// under way), "<id>_<version>.cover". Ids that are not safe names
// (GuideVideo::isSafeId) name no file: they are never cached.

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zm {

// Why a download did not give a video: "http <status>", "incomplete", or the
// transfer's own failure.
class VideoDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VideoCache {
public:
    struct Timing {
        std::chrono::milliseconds cover{15000};           // a whole cover request
        std::chrono::milliseconds response{30000};        // a video's response headers
        std::chrono::milliseconds betweenChunks{120000};  // a video's body
    };
    static void setTimingForTesting(Timing timing);

    // The cache folder, created when missing.
    static QString dir();
    // "<id>.mp4" when the video is cached (and not empty), else none.
    static std::optional<QString> path(const QString& id);
    // A cover file of the video: the given version, fetched from url when it
    // is not there; an older version when that fails; none when there is none.
    static QCoro::Task<std::optional<QString>> coverPath(QString id, qint64 version, QString url);
    // Saves the video at url as "<id>.mp4" and gives its path; throws
    // VideoDownloadError. A download of the same id already running is
    // joined (its result shared; only its own progress callback is called).
    // progress gets fractions from 0 to 1.
    static QCoro::Task<QString> download(QString id, QString url,
                                         std::function<void(double)> progress = {});
    // Deletes the video and its covers (a running download's part file stays).
    static void remove(const QString& id);

    // Whether name is a cover file of the video: "<id>_<digits>.cover".
    static bool isCoverOf(const QString& name, const QString& id);
};

}  // namespace zm
