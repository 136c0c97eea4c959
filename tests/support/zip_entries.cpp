/*
 * Reads an archive from memory through libzip, turning each entry it can stat into a ZipRead in
 * archive order.
 */
#include "tests/support/zip_entries.h"

#include <zip.h>

namespace zm::test {

QList<ZipRead> readZip(const QByteArray& bytes) {
    QList<ZipRead> out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must stay
    // unchanged until the archive is closed.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) return out;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // Only a successful open hands the source over to the archive, so after a failed one it is
        // freed here.
        zip_source_free(source);
        return out;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) < 0) continue;
        ZipRead entry;
        entry.name = QString::fromUtf8(st.name);
        entry.deflated = st.comp_method == ZIP_CM_DEFLATE;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        // The Unix mode sits in the upper 16 bits: 0100644 there gives 0644 once the file type is
        // masked off.
        entry.mode = (attributes >> 16) & 0777;
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            entry.data.resize(qsizetype(st.size));
            zip_fread(file, entry.data.data(), st.size);
            zip_fclose(file);
        }
        out.append(entry);
    }
    zip_close(archive);
    zip_error_fini(&error);
    return out;
}

}  // namespace zm::test
