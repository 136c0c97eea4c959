#pragma once
// Downloads of archives that the program installs (a newer build of itself,
// an application of the market): streamed into "<destination>.part" once a
// 200 has come, checked by length and SHA-256, and only then renamed over
// the destination. A failed download leaves no part file and the old
// destination untouched.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "app/net/http_client.h"
#include "app/update/update_check.h"

namespace zm {

// The SHA-256 of the whole file, read as a stream, in 64 lower-case
// hexadecimal digits; empty when the file cannot be read. Any thread.
QString fileSha256(const QString& path);

// (bytes received so far, announced size), on every chunk.
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

// True when destination now holds exactly the announced bytes. Waits at most
// 30 s for the response and 120 s between chunks; takes no more than the
// announced size. Progress goes to `progress`, or to the update band's
// UpdateManager when none is given. The digest is computed on a worker.
QCoro::Task<bool> downloadVerified(UpdateFile file, QString destination,
                                   DownloadProgress progress = {});

// The response and between-chunk waits of downloads (tests); zero values
// restore 30 s and 120 s.
void setDownloadTimeoutsForTesting(net::Timeouts timeouts);

}  // namespace zm
