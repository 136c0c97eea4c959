#include "tools/test_server/update_stub.h"

#include <zip.h>

#include <sys/stat.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace zm::testserver {

struct UpdateStub::State {
    int build = 147;
    QString version = QStringLiteral("1.79.12");
    // The qualified name is needed because this member hides the static function of the same name
    // inside State.
    QByteArray archive = UpdateStub::archive(QStringLiteral("good"));
    qint64 chunkBytes = 0;
    int chunkIntervalMs = 0;
    // Once set, it wins over build, version and archive in the version answer; the download routes
    // still serve the archive.
    std::optional<Json> answer;  // replaces the built answer
};

namespace {

// One zip member to write. A name ending in '/' makes a directory, and mode holds the Unix file
// type bits as well as the permissions.
struct Entry {
    QByteArray name;
    QByteArray data;
    quint32 mode = S_IFREG | 0644;
    bool encrypt = false;
    bool store = false;
};

// Packs the entries in the given order and returns the zip bytes, or an empty array when the
// archive can't be created or written. An entry that libzip refuses is left out and the others are
// still packed.
QByteArray zipOf(const QList<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return {};
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    // zip_close and zip_discard each drop one reference to the buffer; this extra one keeps it
    // alive so the finished bytes can be read back below.
    zip_source_keep(buffer);
    for (const Entry& entry : entries) {
        // libzip doesn't copy these bytes and reads them only in zip_close, so entries must stay
        // alive and unchanged until then.
        zip_source_t* data =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index =
            entry.name.endsWith('/')
                ? zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_RAW)
                : zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_RAW);
        // A directory takes no data source, so ownership never passed to the archive as it does
        // when a file is added.
        if (entry.name.endsWith('/')) zip_source_free(data);
        if (index < 0) continue;
        // Unix zips keep the mode in the upper 16 bits of the external attributes: S_IFREG | 0755
        // is 0x81ED, stored as 0x81ED0000.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(entry.mode) << 16);
        if (entry.store) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (entry.encrypt)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "parol");
    }
    QByteArray out;
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(buffer) == 0 && zip_source_stat(buffer, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_source_read(buffer, out.data(), st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

// Makes every header of the archive declare `size` unpacked bytes for its
// first entry: what a hostile archive would claim.
void declareSize(QByteArray& bytes, quint32 size) {
    // Zip fields are little-endian, so 0xC0000000 is written as 00 00 00 C0.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    // The unpacked size sits 22 bytes into a local file header and 24 bytes into a central
    // directory header. The packed size and the data stay as they were.
    const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
    if (local >= 0) put(local + 22);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    if (central >= 0) put(central + 24);
}

// The digest and size are computed from the current archive on every call, so replacing the
// archive needs no other update.
Json answerOf(const UpdateStub::State& state) {
    if (state.answer) return *state.answer;
    return {{"ok", true},
            {"build", state.build},
            {"version", state.version.toStdString()},
            {"win",
             {{"sha256", QCryptographicHash::hash(state.archive, QCryptographicHash::Sha256)
                             .toHex()
                             .toStdString()},
              {"size", state.archive.size()}}}};
}

}  // namespace

QByteArray UpdateStub::archive(const QString& kind, const QByteArray& program) {
    const Entry data{"data/readme.txt", "Zelmoran\n"};
    const Entry exe{"zelmoran_app", program, S_IFREG | 0755};
    if (kind == QLatin1String("good")) return zipOf({exe, data, {"data/", {}, S_IFDIR | 0755}});
    if (kind == QLatin1String("app_folder"))
        return zipOf(
            {{"App/zelmoran_app", program, S_IFREG | 0755}, {"App/data/readme.txt", "Zelmoran\n"}});
    if (kind == QLatin1String("no_program")) return zipOf({data});
    if (kind == QLatin1String("setuid"))
        return zipOf({{exe.name, exe.data, S_IFREG | S_ISUID | S_ISGID | 0755}, data});
    if (kind == QLatin1String("absolute")) return zipOf({exe, {"/tmp/zm_evil", "x"}});
    if (kind == QLatin1String("dotdot")) return zipOf({exe, {"data/../../zm_evil", "x"}});
    if (kind == QLatin1String("backslash")) return zipOf({exe, {"..\\zm_evil", "x"}});
    if (kind == QLatin1String("colon")) return zipOf({exe, {"C:zm_evil", "x"}});
    // The name is split into two literals because a hex escape takes every hex digit after it: the
    // "e" of "evil" would otherwise join \x01.
    if (kind == QLatin1String("control"))
        return zipOf({exe,
                      {"zm\x01"
                       "evil",
                       "x"}});
    // For a symbolic link, the entry's data is the path it points to.
    if (kind == QLatin1String("link"))
        return zipOf({exe, {"data/link", "/etc/passwd", S_IFLNK | 0777}});
    if (kind == QLatin1String("encrypted")) return zipOf({{exe.name, exe.data, exe.mode, true}});
    if (kind == QLatin1String("many")) {
        QList<Entry> entries{exe};
        for (int i = 0; i < 10000; ++i) entries.append({"f/" + QByteArray::number(i), {}});
        return zipOf(entries);
    }
    // big.bin must come first, since declareSize changes the first headers it finds. It is stored
    // uncompressed: 64 real bytes that claim to be 3 GiB, which still fits the 32-bit size field.
    if (kind == QLatin1String("huge")) {
        QByteArray bytes =
            zipOf({{"big.bin", QByteArray(64, 'z'), S_IFREG | 0644, false, true}, exe});
        declareSize(bytes, 0xC0000000u);
        return bytes;
    }
    return {};
}

// Only regular files get entries, named relative to folder, so empty directories and symbolic
// links are left out. One file that can't be opened makes the whole result empty.
QByteArray UpdateStub::archiveOfFolder(const QString& folder) {
    QList<Entry> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QFileInfo info(path);
        quint32 mode = S_IFREG | 0644;
        // Owner execute permission is widened to everyone: 0644 | 0111 gives 0755.
        if (info.permissions() & QFile::ExeOwner) mode |= 0111;
        entries.append({root.relativeFilePath(path).toUtf8(), file.readAll(), mode});
    }
    return zipOf(entries);
}

UpdateStub::UpdateStub(TestServer& server) : state_(std::make_shared<State>()) {
    // The handlers hold their own reference to the State, so they stay valid even if the
    // UpdateStub is destroyed before the server.
    std::shared_ptr<State> state = state_;
    auto version = [state](const Request&) { return Reply::json(200, answerOf(*state)); };
    auto download = [state](const Request&) {
        Reply reply{200, "application/zip", state->archive};
        reply.chunkBytes = state->chunkBytes;
        reply.chunkIntervalMs = state->chunkIntervalMs;
        return reply;
    };
    server.route("GET", QStringLiteral("/zm/version"), version);
    server.route("GET", QStringLiteral("/downloads/version.json"), version);
    server.route("GET", QStringLiteral("/zm/download/windows"), download);
    server.route("GET", QStringLiteral("/downloads/Zelmoran_Windows.zip"), download);
    // Fields are applied in the order below; one that is absent or of another type leaves its
    // setting alone. When both "archive" and "folder" are given, the folder's zip is the one
    // served.
    server.route("POST", QStringLiteral("/_control/update"), [state](const Request& request) {
        const Json body = request.json();
        if (!body.is_object()) return Reply::json(400, {{"ok", false}});
        if (body.value("build", Json()).is_number_integer())
            state->build = body["build"].get<int>();
        if (body.value("version", Json()).is_string())
            state->version = QString::fromStdString(body["version"].get<std::string>());
        if (body.value("archive", Json()).is_string()) {
            const QByteArray bytes =
                archive(QString::fromStdString(body["archive"].get<std::string>()));
            // An unknown kind yields no bytes; the archive served so far is kept and the fields
            // after this one aren't read.
            if (bytes.isEmpty()) return Reply::json(400, {{"ok", false}});
            state->archive = bytes;
        }
        if (body.value("folder", Json()).is_string()) {
            const QByteArray bytes =
                archiveOfFolder(QString::fromStdString(body["folder"].get<std::string>()));
            if (bytes.isEmpty()) return Reply::json(400, {{"ok", false}});
            state->archive = bytes;
        }
        if (body.value("chunkBytes", Json()).is_number_integer())
            state->chunkBytes = body["chunkBytes"].get<qint64>();
        if (body.value("chunkIntervalMs", Json()).is_number_integer())
            state->chunkIntervalMs = body["chunkIntervalMs"].get<int>();
        return Reply::json(200, {{"ok", true}});
    });
}

void UpdateStub::setBuild(int build, const QString& version) {
    state_->build = build;
    // A null version, the default argument, keeps the current one, while an empty but non-null
    // string replaces it.
    if (!version.isNull()) state_->version = version;
}

void UpdateStub::setArchive(const QByteArray& bytes) {
    state_->archive = bytes;
}

void UpdateStub::setPacing(qint64 chunkBytes, int intervalMs) {
    state_->chunkBytes = chunkBytes;
    state_->chunkIntervalMs = intervalMs;
}

void UpdateStub::setAnswer(const Json& answer) {
    state_->answer = answer;
}

QByteArray UpdateStub::servedArchive() const {
    return state_->archive;
}

}  // namespace zm::testserver
