#pragma once
// Unpacks a ZIP archive from the network (a newer build of the program, an
// application of the market) into a folder, keeping its folder structure and
// nothing more: every entry must land inside the folder. An archive with a
// name that could leave it (absolute, "..", a drive colon, a backslash,
// control characters, a part ending in a dot or a space, a Windows device
// name such as CON or COM1), a link or another special entry, an encrypted entry,
// more than kMaxZipEntries entries or more than kMaxZipUnpackedBytes
// unpacked (as declared or as actually written) is refused as a whole.
// Files get the owner's rights they carry in the archive (read, write,
// execute; never set-user-id and the like), 0644 when it carries none.

#include <QString>

namespace zm {

inline constexpr qint64 kMaxZipEntries = 10000;
inline constexpr qint64 kMaxZipUnpackedBytes = qint64(1) << 30;

struct ZipExtraction {
    bool ok = false;
    // Why the archive was refused or could not be unpacked (for the log).
    QString failure;
};

// Unpacks the archive at archivePath into folder (created when missing).
// Checks every entry before the first file is written; when the unpacking
// fails later on (a damaged entry, a full disk, more bytes than declared)
// the files written so far stay: the caller removes the folder. Runs on any
// thread; never throws (a missing archive module is a failure too).
ZipExtraction extractZip(const QString& archivePath, const QString& folder);

}  // namespace zm
