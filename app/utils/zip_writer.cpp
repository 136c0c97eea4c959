#include "app/utils/zip_writer.h"

#include <mutex>
#include <stdexcept>

#include "app/utils/module_entry.h"

namespace zm {

namespace {

// libzip and what it brings (a cryptography library among them) come from the
// module library "zm_zip" in the program's data folder, loaded with the first
// archive written, so that they stay out of the start-up.
using ZipBuildEntry = void (*)(const QList<ZipEntry>*, QByteArray*);
constexpr const char* kZipModuleMissing =
    "Faylni yozib bo'lmadi: dastur papkasidagi arxiv kutubxonasi (zm_zip) yuklanmadi";

ZipBuildEntry zipModule() {
    static std::once_flag once;
    static ZipBuildEntry entry = nullptr;
    static QString failure;
    std::call_once(once, [] {
        entry = reinterpret_cast<ZipBuildEntry>(
            moduleEntry(QStringLiteral("zm_zip"), "zm_zip_build", &failure));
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
