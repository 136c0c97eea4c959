#include "app/utils/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool& copiesFail() {
    static bool fail = false;
    return fail;
}

bool syncToDisk(QFile& file) {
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
    if (!info.isFile() || info.size() != size) return false;
    bool ok = false;
    const QByteArray other = readBytes(path, &ok);
    return ok && other == bytes;
}

}  // namespace

std::optional<QString> writeFileSafely(const QString& path, const QByteArray& bytes) {
    const QString tmp = path + QStringLiteral(".tmp");
    {
        QFile file(tmp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
        if (file.write(bytes) != bytes.size() || !syncToDisk(file)) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            return reason;
        }
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tmp.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        QFile::remove(tmp);
        return QString::fromLocal8Bit(ec.message().c_str());
    }
    syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

std::optional<BrokenCopy> keepBrokenCopy(const QString& path, const QString& plainName) {
    bool ok = false;
    const QByteArray bytes = readBytes(path, &ok);
    if (!ok) return std::nullopt;
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();

    // The same broken content is kept once, however often it is met.
    QStringList earlier = dir.entryList({base + QStringLiteral(".buzilgan-*.json")}, QDir::Files);
    if (!plainName.isEmpty()) earlier.prepend(plainName);
    for (const QString& name : earlier) {
        const QString candidate = dir.filePath(name);
        if (sameBytes(candidate, bytes.size(), bytes)) return BrokenCopy{candidate, false};
    }
    if (copiesFail()) return std::nullopt;

    QString copy;
    if (!plainName.isEmpty() && !QFileInfo::exists(dir.filePath(plainName))) {
        copy = dir.filePath(plainName);
    } else {
        const QString stem =
            base + QStringLiteral(".buzilgan-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        copy = dir.filePath(stem + QStringLiteral(".json"));
        for (int i = 2; QFileInfo::exists(copy); ++i)
            copy = dir.filePath(stem + QStringLiteral("-%1.json").arg(i));
    }
    // A crash while copying leaves a partial copy that matches no file, so the
    // next attempt makes a whole one.
    QFile target(copy);
    if (!target.open(QIODevice::NewOnly | QIODevice::WriteOnly)) return std::nullopt;
    if (target.write(bytes) != bytes.size() || !syncToDisk(target)) {
        target.close();
        target.remove();
        return std::nullopt;
    }
    target.close();
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return BrokenCopy{copy, true};
}

QString fileStamp(const QString& path) {
#ifndef Q_OS_WIN
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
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

void failBrokenCopiesForTesting(bool fail) {
    copiesFail() = fail;
}

StoreFileBytes readStoreFile(const QString& path) {
    StoreFileBytes out;
    const QFileInfo info(path);
    if (!info.exists()) return out;
    out.state = StoreFileBytes::State::Unreadable;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return out;
    out.bytes = file.readAll();
    out.state = StoreFileBytes::State::Read;
    return out;
}

}  // namespace zm
