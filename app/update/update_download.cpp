/*
 * Streams a file to disk beside its destination, checks it and swaps it in. downloadVerified()
 * gives the HTTP request two callbacks, one for the headers and one for each chunk, which share
 * the open file and the byte count with the coroutine. After the exchange the length is compared
 * first, then the digest from fileSha256() on a worker thread, and the rename comes last. Each
 * failure after the request removes the part file and answers false.
 */
#include "app/update/update_download.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <filesystem>
#include <memory>

#include "app/update/update_manager.h"
#include "app/utils/data_folder.h"

namespace zm {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kResponseWait = 30s;
constexpr std::chrono::milliseconds kChunkWait = 120s;
// The whole exchange is bounded by the announced size and the wait between
// chunks; this only keeps a server that trickles from holding it for ever.
constexpr std::chrono::milliseconds kWholeDownload = 12h;

// Kept in one changeable place so that tests can shorten the waits; downloads read it when they
// build their request.
net::Timeouts& waits() {
    static net::Timeouts value{0ms, kResponseWait, kChunkWait, kWholeDownload};
    return value;
}

void removeQuietly(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path.toStdString()), ignored);
}

}  // namespace

// Reads blocks of 1 MiB, so memory use does not grow with the file: 2.5 MiB take three reads with
// data and one that returns 0. A read error gives an empty text, not the digest of the part read
// so far.
QString fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 kBlock = 1 << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    for (;;) {
        const qint64 n = file.read(block.get(), kBlock);
        if (n < 0) return {};
        if (n == 0) break;
        hash.addData(QByteArrayView(block.get(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QCoro::Task<bool> downloadVerified(UpdateFile file, QString destination,
                                   DownloadProgress progress) {
    if (!progress)
        progress = [](qint64 received, qint64 total) {
            UpdateManager::instance().reportProgress(received, total);
        };
    const QString partPath = destination + QStringLiteral(".part");
    // Without a positive size there would be nothing to check the length against, so such a file
    // is refused before any request.
    if (file.size <= 0 || !ensureFolder(QFileInfo(destination).absolutePath())) co_return false;

    // The part file is opened only once a 200 has come: the body of any
    // other status never reaches the disk.
    auto part = std::make_shared<QFile>(partPath);
    auto opened = std::make_shared<bool>(false);
    auto received = std::make_shared<qint64>(0);
    const qint64 size = file.size;
    net::HttpRequest request;
    request.url = QUrl(file.url);
    request.timeouts = waits();
    request.maxBodyBytes = size;
    request.onHeaders = [part, opened, received, size, progress](
                            int status, const QList<std::pair<QByteArray, QByteArray>>&) {
        if (status != 200) return false;
        if (!part->open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        *opened = true;
        *received = 0;
        progress(0, size);
        return true;
    };
    request.sink = [part, opened, received, size, progress](const QByteArray& chunk) {
        if (!*opened) return false;
        // A short write, as on a full disk, counts as a failure at once.
        if (part->write(chunk) != chunk.size()) return false;
        *received += chunk.size();
        progress(*received, size);
        return true;
    };
    // Made before their awaits: GCC 12 may destroy an await's temporaries twice.
    auto sending = net::send(std::move(request));
    const net::HttpResponse response = co_await std::move(sending);
    // Closing writes out what QFile still buffers; the size read next would otherwise be too
    // small.
    if (*opened) part->close();
    const bool complete =
        response.ok() && response.status == 200 && *opened && QFileInfo(partPath).size() == size;
    if (!complete) {
        removeQuietly(partPath);
        co_return false;
    }
    // The lambda owns a copy of the path, as it runs on another thread.
    QFuture<QString> hashing = QtConcurrent::run([partPath] { return fileSha256(partPath); });
    const QString digest = co_await hashing;
    // fileSha256() gives lower-case digits, so the announced ones are lowered too.
    if (digest.isEmpty() || digest != file.sha256.toLower()) {
        removeQuietly(partPath);
        co_return false;
    }
    // One rename puts the verified file in the old one's place.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(partPath.toStdString()),
                            std::filesystem::path(destination.toStdString()), error);
    if (error) {
        removeQuietly(partPath);
        co_return false;
    }
    co_return true;
}

// Sets only these two waits; the other fields passed in are ignored.
void setDownloadTimeoutsForTesting(net::Timeouts timeouts) {
    waits().response = timeouts.response.count() > 0 ? timeouts.response : kResponseWait;
    waits().betweenChunks =
        timeouts.betweenChunks.count() > 0 ? timeouts.betweenChunks : kChunkWait;
}

}  // namespace zm
