#include "app/utils/zip_writer.h"

#include <QCoreApplication>
#include <QLibrary>
#include <mutex>
#include <stdexcept>

namespace zm {

namespace {

// libzip and what it brings (a cryptography library among them) come from the
// module library "zm_zip" in the program's data folder, loaded with the first
// archive written, so that they stay out of the start-up.
using ZipBuildEntry = void (*)(const QList<ZipEntry>*, QByteArray*);
constexpr const char* kZipModuleMissing = "zip: the archive library (zm_zip) did not load";

ZipBuildEntry zipModule() {
    static std::once_flag once;
    static ZipBuildEntry entry = nullptr;
    static QString failure;
    std::call_once(once, [] {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/data/zm_zip"));
        if (library.load())
            entry = reinterpret_cast<ZipBuildEntry>(library.resolve("zm_zip_build"));
        if (!entry) failure = library.errorString();
        // Loaded for the rest of the process.
    });
    if (!entry) {
        qWarning("%s (%s)", kZipModuleMissing, qPrintable(failure));
        throw std::runtime_error(kZipModuleMissing);
    }
    return entry;
}

}  // namespace

QByteArray buildZip(const QList<ZipEntry>& entries) {
    QByteArray out;
    zipModule()(&entries, &out);
    return out;
}

}  // namespace zm
