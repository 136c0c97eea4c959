/*
 * Replaces, copies, identifies and cleans up whole files for the stores. writeFileSafely has a
 * POSIX and a Windows form with one sequence: fill the temporary file, sync, close, rename; a
 * failure after opening removes the temporary file. keepBrokenCopy compares bytes with earlier
 * copies before it creates a new one. Both cleanup functions list candidates through temporariesOf
 * and dispose of them through removeOrEmpty, and a mutex-guarded set of paths holds
 * removeLeftoverTemporaries to one pass per path until that set is cleared.
 */
#include "app/utils/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zm {

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool& copiesFail() {
    static bool fail = false;
    return fail;
}

// When this program started: taken as the library is loaded.
const QDateTime& programStart() {
    static const QDateTime start = QDateTime::currentDateTimeUtc();
    return start;
}
// Forces programStart() to run during static initialisation. Otherwise the time would first be
// taken by the first cleanup, and files this run had written before it would count as left behind.
[[maybe_unused]] const bool kStartTaken = (programStart(), true);

// A temporary file changed this recently may belong to a save still under way
// in another running copy of the program.
constexpr qint64 kBusyTemporarySeconds = 10;

struct TidyState {
    QMutex mutex;
    QSet<QString> done;
};

TidyState& tidy() {
    static TidyState state;
    return state;
}

// Whether rest is what the toolkit's saving puts after the file's name: six
// random Latin letters, of both cases (a name like "backup" is somebody's own).
bool toolkitSuffix(const QString& rest) {
    if (rest.size() != 6) return false;
    bool lower = false;
    bool upper = false;
    for (const QChar c : rest) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = true;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = true;
        else
            return false;
    }
    // "aBcDeF" passes; "backup" has no capital and "aB3dEf" has a digit, so both are refused.
    return lower && upper;
}

// The temporary files of the file at path: "<name>.tmp", and the toolkit's
// "<name>.XXXXXX".
QList<QFileInfo> temporariesOf(const QString& path, bool toolkitNames) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    QList<QFileInfo> out;
    // Hidden lets names with a leading dot through. Links are left out, so emptying a file never
    // writes through a link into its target.
    const QList<QFileInfo> entries = info.absoluteDir().entryInfoList(
        {name + QStringLiteral(".*")},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // For the name "a.json" (6 characters) and the entry "a.json.tmp", mid(7) drops the name
        // and its dot and leaves "tmp".
        const QString rest = entry.fileName().mid(name.size() + 1);
        if (rest == QLatin1String("tmp") || (toolkitNames && toolkitSuffix(rest)))
            out.append(entry);
    }
    return out;
}

// Removes the file, or at least empties it.
bool removeOrEmpty(const QString& path) {
    // A folder may forbid deletion while the file itself is still writable; opening it with
    // Truncate then at least drops its content.
    if (QFile::remove(path)) return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool syncToDisk(QFile& file) {
    // flush() hands Qt's own buffer to the system first, because the calls below sync only what
    // the system has already received.
    if (!file.flush()) return false;
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// After a rename the folder entry itself must reach the disk, or a crash can
// bring back the old name.
void syncFolder(const QString& folder) {
#ifndef Q_OS_WIN
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

QByteArray readBytes(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

bool sameBytes(const QString& path, qint64 size, const QByteArray& bytes) {
    const QFileInfo info(path);
    // The size test spares reading candidates that cannot match.
    if (!info.isFile() || info.size() != size) return false;
    bool ok = false;
    const QByteArray other = readBytes(path, &ok);
    return ok && other == bytes;
}

}  // namespace

QString fileErrorText(const std::error_code& error, const QString& folder) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        // A folder that nobody may write to was made read-only on purpose.
        const QFileInfo info(folder);
        constexpr auto anyWrite =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        // A folder with mode 0555 has no write bit for anyone and gets the read-only text; one
        // with mode 0755 that belongs to somebody else gets the no-permission text below.
        if (info.isDir() && !(info.permissions() & anyWrite))
            return QStringLiteral("papka faqat o'qish uchun");
        return QStringLiteral("bu papkaga yozishga ruxsat yo'q");
    }
    if (error == std::errc::read_only_file_system)
        return QStringLiteral("papka faqat o'qish uchun");
    // A used-up disk quota is told as a full disk; the macro is tested because not every platform
    // defines it.
    if (error == std::errc::no_space_on_device
#ifdef EDQUOT
        || error == std::error_code(EDQUOT, std::generic_category())
#endif
    )
        return QStringLiteral("diskda bo'sh joy qolmadi");
    if (error == std::errc::is_a_directory)
        return QStringLiteral("fayl o'rnida shu nomdagi papka turibdi");
    return QString::fromLocal8Bit(error.message().c_str());
}

#ifndef Q_OS_WIN
std::optional<QString> writeFileSafely(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".tmp"));
    auto reason = [&](int code) {
        return fileErrorText(std::error_code(code, std::generic_category()), folder);
    };
    int fd = -1;
    do {
        // O_TRUNC lets a leftover temporary file be reused. The mode 0600 counts only when the
        // file is created, hence the fchmod below. O_CLOEXEC keeps programs started meanwhile from
        // inheriting the descriptor, and an open interrupted by a signal is tried again.
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return reason(errno);
    // A temporary file an older version left may have wider rights; a file
    // system without rights refuses, and that is no reason to stop.
    (void)::fchmod(fd, 0600);
    // The code arrives by value, so close and unlink may change errno without altering the reason
    // reported.
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(tmp.constData());
        return reason(code);
    };
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than offered: if 4096 of 10000 are taken, data moves on by 4096
    // and the next turn offers the remaining 5904.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        data += written;
        left -= written;
    }
    // Without this sync before the rename, a crash could leave the final name on content that
    // never reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    // close can still report a late write error. The fail helper is not used here because it would
    // close the descriptor a second time, when its number may already belong to another file.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(tmp.constData());
        return reason(code);
    }
    // rename puts the new file over an existing one in a single step. Both names lie in the same
    // folder, so the move does not cross file systems, which rename cannot do.
    if (::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(tmp.constData());
        return reason(code);
    }
    // The new content is already in place here, so a folder that cannot be synced does not turn
    // the save into a failure.
    syncFolder(folder);
    return std::nullopt;
}
#else
std::optional<QString> writeFileSafely(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString tmp = path + QStringLiteral(".tmp");
    {
        // The enclosing block ends before the rename so that the QFile is closed by then; Windows
        // normally refuses to rename a file that is held open.
        QFile file(tmp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly)) {
            if (file.error() == QFileDevice::PermissionsError)
                return fileErrorText(std::make_error_code(std::errc::permission_denied), folder);
            return file.errorString();
        }
        if (file.write(bytes) != bytes.size() || !syncToDisk(file)) {
            // Copied before close() and remove(), which can reset or replace the error text.
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return reason;
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, whereas QFile::rename refuses when the
    // target exists.
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        QFile::remove(tmp);
        return fileErrorText(ec, folder);
    }
    syncFolder(folder);
    return std::nullopt;
}
#endif

std::optional<BrokenCopy> keepBrokenCopy(const QString& path, const QString& plainName) {
    bool ok = false;
    const QByteArray bytes = readBytes(path, &ok);
    if (!ok) return std::nullopt;
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // Only the last suffix is dropped: "a.b.json" gives "a.b".
    const QString base = info.completeBaseName();

    // The same broken content is kept once, however often it is met.
    QStringList earlier = dir.entryList({base + QStringLiteral(".buzilgan-*.json")}, QDir::Files);
    // plainName does not match the pattern above, so it is added by hand; when no such file
    // exists, sameBytes simply answers false.
    if (!plainName.isEmpty()) earlier.prepend(plainName);
    for (const QString& name : earlier) {
        const QString candidate = dir.filePath(name);
        if (sameBytes(candidate, bytes.size(), bytes)) return BrokenCopy{candidate, false};
    }
    // The test switch acts after the search, so an identical earlier copy is still found while it
    // is on.
    if (copiesFail()) return std::nullopt;

    QString copy;
    if (!plainName.isEmpty() && !QFileInfo::exists(dir.filePath(plainName))) {
        copy = dir.filePath(plainName);
    } else {
        const QString stem =
            base + QStringLiteral(".buzilgan-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        copy = dir.filePath(stem + QStringLiteral(".json"));
        // The name without a number counts as the first, so a different broken file kept within
        // the same second gets "-2".
        for (int i = 2; QFileInfo::exists(copy); ++i)
            copy = dir.filePath(stem + QStringLiteral("-%1.json").arg(i));
    }
    // A crash while copying leaves a partial copy that matches no file, so the
    // next attempt makes a whole one.
    QFile target(copy);
    // NewOnly makes the open fail if the name was taken after the exists() checks, so a copy made
    // by another process is not overwritten.
    if (!target.open(QIODevice::NewOnly | QIODevice::WriteOnly, kOwnerOnly)) return std::nullopt;
    if (target.write(bytes) != bytes.size() || !syncToDisk(target)) {
        target.close();
        target.remove();
        return std::nullopt;
    }
    target.close();
    return BrokenCopy{copy, true};
}

QString fileStamp(const QString& path) {
#ifndef Q_OS_WIN
    struct stat st {};
    // Any failure of stat, not just a missing file, gives the empty stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    // A file renamed into place has another inode than the one it replaced, so the stamp changes
    // even when size and time agree.
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
#else
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
           QString::number(info.birthTime().toMSecsSinceEpoch());
#endif
}

void removeLeftoverTemporaries(const QString& path, bool toolkitNames) {
    {
        TidyState& state = tidy();
        // The lock covers only the set, not the scan. The path is marked first, so a second caller
        // returns at once, possibly while the first is still removing. Paths are compared as text:
        // two spellings of one file count as two.
        QMutexLocker lock(&state.mutex);
        if (state.done.contains(path)) return;
        state.done.insert(path);
    }
    const QDateTime busySince = QDateTime::currentDateTimeUtc().addSecs(-kBusyTemporarySeconds);
    for (const QFileInfo& entry : temporariesOf(path, toolkitNames)) {
        const QDateTime changed = entry.lastModified();
        // With a start at 12:00:00 and a call at 12:00:04, busySince is 11:59:54: a file changed
        // at 11:59:57 stays although it is older than the start, and one changed at 11:59:50 goes.
        if (changed < programStart() && changed < busySince)
            removeOrEmpty(entry.absoluteFilePath());
    }
}

bool removeTemporaries(const QString& path, bool toolkitNames) {
    bool all = true;
    // removeOrEmpty stands before "&& all" so that it runs for every entry, even after one has
    // failed.
    for (const QFileInfo& entry : temporariesOf(path, toolkitNames))
        all = removeOrEmpty(entry.absoluteFilePath()) && all;
    return all;
}

void failBrokenCopiesForTesting(bool fail) {
    copiesFail() = fail;
}

void tidyTemporariesAgainForTesting() {
    TidyState& state = tidy();
    QMutexLocker lock(&state.mutex);
    state.done.clear();
}

StoreFileBytes readStoreFile(const QString& path) {
    StoreFileBytes out;
    const QFileInfo info(path);
    if (!info.exists()) return out;
    // Set ahead of the checks so that the next early return already carries it; a folder at path
    // exists but fails isFile() and ends up here.
    out.state = StoreFileBytes::State::Unreadable;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return out;
    out.bytes = file.readAll();
    out.state = StoreFileBytes::State::Read;
    return out;
}

}  // namespace zm
