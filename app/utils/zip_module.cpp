// The archive writer on libzip, a module library in the program's data folder
// loaded with the first workbook or document saved (app/utils/zip_writer.cpp).
#include <zip.h>

#include <QtGlobal>

#include "app/utils/zip_extract.h"
#include "app/utils/zip_writer.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <ctime>
#include <memory>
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

namespace zm {

namespace {

// Owns an open archive for reading.
struct ArchiveRef {
    zip_t* archive = nullptr;
    ~ArchiveRef() {
        if (archive) zip_discard(archive);
    }
};

struct FileRef {
    zip_file_t* file = nullptr;
    ~FileRef() {
        if (file) zip_fclose(file);
    }
};

// A part of a name that Windows keeps as it stands: not ending in a dot or a
// space (they are dropped, so two names could meet), and no device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), which would open
// the device instead of a file.
bool windowsKeepsPart(const QString& part) {
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' '))) return false;
    QString base = part.section(QLatin1Char('.'), 0, 0).toUpper();
    while (base.endsWith(QLatin1Char(' '))) base.chop(1);
    if (base == QLatin1String("CON") || base == QLatin1String("PRN") ||
        base == QLatin1String("AUX") || base == QLatin1String("NUL"))
        return false;
    const bool port =
        base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
        base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
    return !port;
}

// A name that stays inside the target folder on every system: relative,
// forward slashes only, no "..", no drive colon, no control character, and
// no part that Windows would rename or read as a device.
bool safeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        if (c == QLatin1Char('\\') || c == QLatin1Char(':')) return false;
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String("..")) return false;
        // Only a folder's own trailing slash leaves an empty last part.
        if (part.isEmpty() && i != parts.size() - 1) return false;
        if (!part.isEmpty() && !windowsKeepsPart(part)) return false;
    }
    return true;
}

struct Planned {
    zip_uint64_t index = 0;
    QString name;
    bool folder = false;
    quint32 mode = 0644;  // owner, group and others' read, write, execute
    zip_uint64_t size = 0;
};

ZipExtraction refuse(const QString& why) {
    return {false, why};
}

ZipExtraction unpack(const QString& archivePath, const QString& target) {
    int code = 0;
    ArchiveRef ref{zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code)};
    if (!ref.archive) return refuse(QStringLiteral("arxiv ochilmadi"));
    const zip_int64_t count = zip_get_num_entries(ref.archive, 0);
    if (count < 0) return refuse(QStringLiteral("arxiv o'qilmadi"));
    if (count > kMaxZipEntries) return refuse(QStringLiteral("arxivda juda ko'p fayl"));

    QList<Planned> plan;
    plan.reserve(qsizetype(count));
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(ref.archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return refuse(QStringLiteral("arxiv yozuvi o'qilmadi"));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse(QStringLiteral("arxivda shifrlangan fayl"));
        Planned entry;
        entry.index = zip_uint64_t(i);
        // The name as stored is checked (an old archive's code page would turn
        // control bytes into letters); it is written as decoded.
        const char* raw = zip_get_name(ref.archive, entry.index, ZIP_FL_ENC_RAW);
        if (!raw || !safeEntryName(QString::fromLatin1(raw)))
            return refuse(QStringLiteral("arxivda xavfli nom"));
        entry.name = QString::fromUtf8(st.name);
        if (!safeEntryName(entry.name)) return refuse(QStringLiteral("arxivda xavfli nom"));
        entry.folder = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(ref.archive, entry.index, 0, &system, &attributes) < 0)
            return refuse(QStringLiteral("arxiv yozuvi o'qilmadi"));
        if (system == ZIP_OPSYS_UNIX) {
            const quint32 mode = attributes >> 16;
            const quint32 type = mode & S_IFMT;
            // Links and devices would reach outside the folder or the system.
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return refuse(QStringLiteral("arxivda havola yoki maxsus fayl"));
            if (type == S_IFDIR) entry.folder = true;
            if (mode & 0777) entry.mode = mode & 0777;
        }
        if (entry.folder && st.size > 0) return refuse(QStringLiteral("arxiv yozuvi buzilgan"));
        entry.size = st.size;
        if (st.size > zip_uint64_t(kMaxZipUnpackedBytes) ||
            (declared += qint64(st.size)) > kMaxZipUnpackedBytes)
            return refuse(QStringLiteral("arxiv ochilganda juda katta"));
        plan.append(entry);
    }

    if (!QDir().mkpath(target)) return refuse(QStringLiteral("papka yaratilmadi"));
    const QDir root(target);
    qint64 written = 0;
    std::unique_ptr<char[]> buffer(new char[256 * 1024]);
    for (const Planned& entry : plan) {
        const QString path = QDir::cleanPath(root.filePath(entry.name));
        if (entry.folder) {
            if (!QDir().mkpath(path)) return refuse(QStringLiteral("papka yaratilmadi"));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return refuse(QStringLiteral("papka yaratilmadi"));
        FileRef in{zip_fopen_index(ref.archive, entry.index, 0)};
        if (!in.file) return refuse(QStringLiteral("arxiv yozuvi ochilmadi"));
        QFile out(path);
        // A name given twice, or a file where a folder stands, is refused.
        if (QFileInfo::exists(path) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return refuse(QStringLiteral("fayl yozilmadi"));
        for (;;) {
            const zip_int64_t n = zip_fread(in.file, buffer.get(), 256 * 1024);
            if (n < 0) return refuse(QStringLiteral("arxiv yozuvi buzilgan"));
            if (n == 0) break;
            written += n;
            if (written > kMaxZipUnpackedBytes)
                return refuse(QStringLiteral("arxiv ochilganda juda katta"));
            if (out.write(buffer.get(), n) != n) return refuse(QStringLiteral("fayl yozilmadi"));
        }
        if (!out.flush()) return refuse(QStringLiteral("fayl yozilmadi"));
        out.close();
        QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner;
        if (entry.mode & 0100) rights |= QFile::ExeOwner;
        if (entry.mode & 0040) rights |= QFile::ReadGroup;
        if (entry.mode & 0020) rights |= QFile::WriteGroup;
        if (entry.mode & 0010) rights |= QFile::ExeGroup;
        if (entry.mode & 0004) rights |= QFile::ReadOther;
        if (entry.mode & 0002) rights |= QFile::WriteOther;
        if (entry.mode & 0001) rights |= QFile::ExeOther;
        QFile::setPermissions(path, rights);
    }
    return {true, {}};
}

}  // namespace
}  // namespace zm

extern "C" Q_DECL_EXPORT void zm_zip_extract(const QString* archive, const QString* folder,
                                             zm::ZipExtraction* out) {
    *out = zm::unpack(*archive, *folder);
}

extern "C" Q_DECL_EXPORT void zm_zip_build(const QList<zm::ZipEntry>* entries, QByteArray* out) {
    *out = zm::zipArchive(*entries);
}
