/*
 * Passes an extraction on to an entry point in a module loaded on first use, and turns a failed
 * load or a thrown std::exception into a failed result.
 */
#include "app/utils/zip_extract.h"

#include <mutex>

#include "app/utils/module_entry.h"

namespace zm {

namespace {

// The unpacking on libzip lives in the module library "zm_zip" beside the
// archive writer (app/utils/zip_module.cpp).
using ZipExtractEntry = void (*)(const QString*, const QString*, ZipExtraction*);

ZipExtractEntry extractModule(QString* failure) {
    static std::once_flag once;
    static ZipExtractEntry entry = nullptr;
    static QString why;
    // Threads that arrive together wait for one load; a null entry is remembered with its reason,
    // so later calls fail alike without another try.
    std::call_once(once, [] {
        entry = reinterpret_cast<ZipExtractEntry>(
            moduleEntry(QStringLiteral("zm_zip"), "zm_zip_extract", &why));
    });
    if (!entry) *failure = QStringLiteral("arxiv kutubxonasi (zm_zip) yuklanmadi: ") + why;
    return entry;
}

}  // namespace

ZipExtraction extractZip(const QString& archivePath, const QString& folder) {
    ZipExtraction out;
    ZipExtractEntry entry = extractModule(&out.failure);
    if (!entry) return out;
    try {
        entry(&archivePath, &folder, &out);
    } catch (const std::exception& e) {
        out = {false, QString::fromUtf8(e.what())};
    }
    return out;
}

}  // namespace zm
