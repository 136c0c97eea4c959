#pragma once
// Shared by the fuzz targets: a data folder of the process's own, in memory
// where the system offers it (/dev/shm), made before the first store
// operation and removed at exit; whole-file reads and writes; and the split
// of one input into the parts of a file pair.

#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zm::fuzz {

// The folder the process's data root lies in; APPDATA points at it, so it
// must be called before anything asks for the data folder.
inline QString setUpDataRoot() {
    static const QString root = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path folder = base / ("zm_fuzz_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        static const std::string kept = folder.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(kept, ec);
        });
        ::setenv("APPDATA", kept.c_str(), 1);
        return QString::fromStdString(kept);
    }();
    return root;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();  // the fuzzer's own folder must be writable
}

inline std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The files of a folder other than the given ones, removed.
inline void removeOthers(const QString& folder, const QStringList& keep) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!keep.contains(name)) QFile::remove(dir.filePath(name));
}

// The parts of an input cut at each "\n====\n"; a seed holds one file per part.
inline QList<QByteArray> parts(const uint8_t* data, size_t size) {
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = all.indexOf("\n====\n", from);
        if (at < 0) break;
        out << all.mid(from, at - from);
        from = at + 6;
    }
    out << all.mid(from);
    return out;
}

}  // namespace zm::fuzz
