// The archive writer on libzip, a module library in the program's data folder
// loaded with the first workbook or document saved (app/utils/zip_writer.cpp).
#include <zip.h>

#include <QtGlobal>

#include "app/utils/zip_writer.h"

#include <sys/stat.h>
#include <ctime>
#include <stdexcept>

namespace zm {

namespace {

[[noreturn]] void fail(zip_error_t* error) {
    const std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error("zip: " + text);
}

// Owns a zip source so that every early return releases it.
struct SourceRef {
    zip_source_t* source = nullptr;
    ~SourceRef() {
        if (source) zip_source_free(source);
    }
};

}  // namespace

QByteArray zipArchive(const QList<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);

    SourceRef buffer{zip_source_buffer_create(nullptr, 0, 0, &error)};
    if (!buffer.source) fail(&error);
    zip_t* archive = zip_open_from_source(buffer.source, ZIP_TRUNCATE, &error);
    if (!archive) fail(&error);
    // The archive takes the buffer source over; keep it alive past zip_close
    // to read the written bytes back.
    zip_source_keep(buffer.source);

    const time_t now = std::time(nullptr);
    for (const ZipEntry& entry : entries) {
        // libzip copies the data only when the archive is closed; freep 0
        // leaves our QByteArray the owner, which outlives zip_close below.
        zip_source_t* data =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(archive, name.constData(), data,
                                                      ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                       : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
            zip_discard(archive);
            fail(&error);
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | 0644) << 16);
        zip_file_set_mtime(archive, zip_uint64_t(index), now, 0);
    }
    if (zip_close(archive) < 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
        zip_discard(archive);
        fail(&error);
    }

    QByteArray out;
    if (zip_source_open(buffer.source) < 0) throw std::runtime_error("zip: archive not readable");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.source, &st) < 0 || !(st.valid & ZIP_STAT_SIZE)) {
        zip_source_close(buffer.source);
        throw std::runtime_error("zip: archive size unknown");
    }
    out.resize(qsizetype(st.size));
    const zip_int64_t read = zip_source_read(buffer.source, out.data(), st.size);
    zip_source_close(buffer.source);
    if (read != zip_int64_t(st.size)) throw std::runtime_error("zip: archive not read back");
    zip_error_fini(&error);
    return out;
}

}  // namespace zm

extern "C" Q_DECL_EXPORT void zm_zip_build(const QList<zm::ZipEntry>* entries, QByteArray* out) {
    *out = zm::zipArchive(*entries);
}
