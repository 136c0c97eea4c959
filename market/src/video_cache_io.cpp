/*
 * Keeps guide videos and their cover pictures as files in one folder and fetches those that are
 * not there yet. A video is streamed into a part file and takes its final name only after the
 * checks on status, length and writing, so path() does not offer a half-finished one. Calls for a
 * video already being fetched wait for that transfer and share its outcome through the table of
 * active downloads. A cover carries its version in its file name; an older one serves as a
 * substitute when the wanted one cannot be had.
 */
#include "market/src/video_cache_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <memory>

#include "app/net/http_client.h"
#include "app/utils/completer.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "market/src/video_models.h"

namespace zm {

namespace {

using namespace std::chrono_literals;

// Read when a request is built, so a change affects later requests and not one already sent.
VideoCache::Timing timing;

// A video is played for minutes, not hours: a transfer that still moves
// after this long has gone wrong.
constexpr std::chrono::milliseconds kWholeVideo = 6h;
// 8 times 2^30 bytes, or 8 GiB; the cast comes before the shift because the result does not fit in
// 32 bits.
constexpr qint64 kLargestVideo = qint64(8) << 30;

// A set path means success; otherwise error holds the reason. Passing the failure as a value lets
// each waiting caller throw its own exception.
struct Outcome {
    std::optional<QString> path;
    QString error;
};

// The downloads under way, by video id.
QHash<QString, Completer<Outcome>>& active() {
    // The table has no lock, so downloads have to be started and resumed on one thread.
    static QHash<QString, Completer<Outcome>> downloads;
    return downloads;
}

QString fileIn(const QString& name) {
    return QDir(VideoCache::dir()).filePath(name);
}

// Deletes the covers of one video, sparing the file named by except when one is given. The listing
// is taken before the loop, so removing files does not disturb it.
void removeCovers(const QString& id, const QString& except = {}) {
    const QDir folder(VideoCache::dir());
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (name != except && VideoCache::isCoverOf(name, id)) QFile::remove(folder.filePath(name));
}

// Returns 0 when no usable length is given, and transfer() treats 0 as unknown: it then reports no
// fractions and skips the length checks.
qint64 announcedLength(const QList<std::pair<QByteArray, QByteArray>>& headers) {
    for (const auto& [name, value] : headers)
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            if (ok && length >= 0) return length;
        }
    return 0;
}

// One download into "<id>.part", renamed to "<id>.mp4" once whole. The part
// file is opened only when the server answered 200; on any failure it goes
// and an earlier "<id>.mp4" stays as it was.
QCoro::Task<QString> transfer(QString id, QString url, std::function<void(double)> progress) {
    struct State {
        QFile file;
        int status = 0;
        qint64 total = 0;
        qint64 received = 0;
        bool failedWrite = false;
    };
    // Shared with the two callbacks, which travel inside the request, so the state lives as long
    // as any of them does.
    auto state = std::make_shared<State>();
    const QString part = fileIn(id + QStringLiteral(".part"));
    const QString final = fileIn(id + QStringLiteral(".mp4"));
    state->file.setFileName(part);
    net::HttpRequest request;
    request.url = QUrl(url);
    request.timeouts.response = timing.response;
    request.timeouts.betweenChunks = timing.betweenChunks;
    request.timeouts.total = kWholeVideo;
    request.maxBodyBytes = kLargestVideo;
    request.onHeaders = [state](int status,
                                const QList<std::pair<QByteArray, QByteArray>>& headers) {
        // Stored before the refusal so that the checks after the transfer can name the server's
        // status as the cause.
        state->status = status;
        if (status != 200) return false;
        state->total = announcedLength(headers);
        if (!state->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state->failedWrite = true;
            return false;
        }
        return true;
    };
    request.sink = [state, progress](const QByteArray& chunk) {
        if (!state->file.isOpen()) return false;
        if (state->file.write(chunk) != chunk.size()) {
            state->failedWrite = true;
            return false;
        }
        state->received += chunk.size();
        // With 1000 bytes announced and 250 received this reports 0.25. Without an announced
        // length there is nothing to divide by.
        if (progress && state->total > 0) progress(double(state->received) / double(state->total));
        return true;
    };
    const net::HttpResponse response = co_await net::send(std::move(request));
    // Written data may still sit in the file's buffer, so a full disk can show up only at this
    // flush. The result is taken before close and counts as a write failure below.
    const bool flushed = !state->file.isOpen() || state->file.flush();
    // Closed before the removal or rename below, since Windows does not let an open file be
    // renamed or deleted in the usual case.
    state->file.close();
    auto fail = [&](const std::string& why) {
        QFile::remove(part);
        return VideoDownloadError(why);
    };
    // Local causes are tested before the response: a callback that returned false because of a
    // write error or a status should be reported as that, not as the failure the HTTP layer gives
    // for the stopped transfer.
    if (state->failedWrite || !flushed) throw fail(state->file.errorString().toStdString());
    if (state->status != 0 && state->status != 200)
        throw fail("http " + std::to_string(state->status));
    // The connection closing before the announced length is a short transfer.
    if (!response.ok() && response.failure == net::HttpFailure::Network && state->status == 200 &&
        state->total > 0 && state->received < state->total)
        throw fail("incomplete");
    if (!response.ok()) throw fail(response.failureText.toStdString());
    if (response.status != 200) throw fail("http " + std::to_string(response.status));
    // Applies to a response that counts as successful: 1000 bytes announced and 990 written must
    // not be renamed into a finished video.
    if (state->total > 0 && state->received != state->total) throw fail("incomplete");
    // QFile::rename does not replace an existing file, so the earlier video has to go first.
    QFile::remove(final);
    if (!QFile::rename(part, final)) throw fail("rename");
    // When the length was unknown, this is the only progress report the caller gets.
    if (progress) progress(1.0);
    co_return final;
}

}  // namespace

void VideoCache::setTimingForTesting(Timing value) {
    timing = value;
}

QString VideoCache::dir() {
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("market_videos"));
    ensureFolder(folder);
    return folder;
}

// Accepts "<id>_<digits>.cover". For id "a", "a_12.cover" matches but "a_1_2.cover" does not, as
// "1_2" is not all digits; this keeps the covers of an id "a_1" apart. The prefix ends in '_' and
// the suffix holds none, so the two cannot overlap and the middle part has no negative length.
bool VideoCache::isCoverOf(const QString& name, const QString& id) {
    const QString prefix = id + QLatin1Char('_');
    const QString suffix = QStringLiteral(".cover");
    if (!name.startsWith(prefix) || !name.endsWith(suffix)) return false;
    const QStringView version =
        QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (version.isEmpty()) return false;
    for (QChar c : version)
        if (!c.isDigit() || c.unicode() > '9') return false;
    return true;
}

// The id is checked before it becomes part of a file name. An empty file counts as missing, so the
// caller fetches the video again.
std::optional<QString> VideoCache::path(const QString& id) {
    if (!GuideVideo::isSafeId(id)) return std::nullopt;
    const QString file = fileIn(id + QStringLiteral(".mp4"));
    const QFileInfo info(file);
    if (!info.isFile() || info.size() <= 0) return std::nullopt;
    return file;
}

void VideoCache::remove(const QString& id) {
    if (!GuideVideo::isSafeId(id)) return;
    QFile::remove(fileIn(id + QStringLiteral(".mp4")));
    removeCovers(id);
}

QCoro::Task<std::optional<QString>> VideoCache::coverPath(QString id, qint64 version, QString url) {
    if (!GuideVideo::isSafeId(id)) co_return std::nullopt;
    const QString name =
        id + QLatin1Char('_') + QString::number(version) + QStringLiteral(".cover");
    // For id "abc" and version 3 this is "abc_3.cover"; a raised version gives another name and so
    // leads to a new fetch.
    const QString wanted = fileIn(name);
    if (QFileInfo(wanted).isFile() && QFileInfo(wanted).size() > 0) co_return wanted;
    net::HttpRequest request;
    request.url = QUrl(url);
    request.timeouts.total = timing.cover;
    const net::HttpResponse response = co_await net::send(std::move(request));
    // writeFileSafely gives a result that tests true on failure, hence the negation. A failed
    // write falls through to the older covers, as a failed request does.
    if (response.ok() && response.status == 200 && !response.body.isEmpty() &&
        !writeFileSafely(wanted, response.body)) {
        // The new version is whole on disk before the older ones go.
        removeCovers(id, name);
        co_return wanted;
    }
    const QDir folder(dir());
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name))
        if (isCoverOf(file, id) && QFileInfo(folder.filePath(file)).size() > 0)
            co_return folder.filePath(file);
    co_return std::nullopt;
}

// Joins a transfer of the same id if one is running, else starts one. A caller that joins gets the
// same path or error, but its own url and progress callback are not used.
QCoro::Task<QString> VideoCache::download(QString id, QString url,
                                          std::function<void(double)> progress) {
    if (!GuideVideo::isSafeId(id)) throw VideoDownloadError("id");
    if (const auto running = active().find(id); running != active().end()) {
        // Copied out of the table because the entry is removed while this caller waits, which
        // would leave the iterator dangling.
        const Completer<Outcome> joined = running.value();
        const Outcome outcome = co_await joined;
        if (!outcome.path) throw VideoDownloadError(outcome.error.toStdString());
        co_return *outcome.path;
    }
    const Completer<Outcome> done;
    // Entered before the first suspension, so a second call for this id finds it and does not
    // write to the same part file.
    active().insert(id, done);
    Outcome outcome;
    try {
        outcome.path = co_await transfer(id, url, std::move(progress));
    } catch (const std::exception& e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    // Removed before the waiters are woken: one that calls download again at once then starts a
    // new transfer and does not join the finished one.
    active().remove(id);
    // Reached after success and after a caught error alike; without it the joined callers would
    // wait forever.
    done.complete(outcome);
    if (!outcome.path) throw VideoDownloadError(outcome.error.toStdString());
    co_return *outcome.path;
}

}  // namespace zm
