#include "app/stores/test_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"
#include "app/utils/store_file_guard.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

const QString kFileName = QStringLiteral("testlar.json");
const QString kImageFolder = QStringLiteral("tekshirish");

StoreFileGuard& guard() {
    static StoreFileGuard g({QStringLiteral("Testlar"), kFileName, QString(),
                             QStringLiteral("Testlarni saqlab bo'lmadi: ")});
    return g;
}

struct ReadOutcome {
    QList<StoredTest> tests;
    StoreRead read;
};

// The store's operations, from whichever thread: one at a time (a save
// writes through one temporary file name).
std::recursive_mutex& storeMutex() {
    static std::recursive_mutex m;
    return m;
}

// What the file held when it was last read or written whole, by its stamp
// on disk: while the stamp is unchanged the file is the same and need not be
// decoded again (a class checked sheet by sheet writes it thousands of
// times, and it grows with every sheet).
struct LastSeen {
    QString path;
    QString stamp;
    QList<StoredTest> tests;
};

LastSeen& lastSeen() {
    static LastSeen seen;
    return seen;
}

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::optional<Json> parseArray(const QByteArray& bytes) {
    if (jsonNestsDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return std::nullopt;
    try {
        Json top = Json::parse(bytes.constBegin(), bytes.constEnd());
        if (top.is_array()) return top;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The tests in the bytes of an existing file; a test that cannot be read is
// left out and counted.
ReadOutcome decodeBytes(const QByteArray& bytes) {
    ReadOutcome out;
    out.read.kind = StoreRead::Kind::Unreadable;
    const std::optional<Json> top = parseArray(bytes);
    if (!top) return out;
    out.tests.reserve(qsizetype(top->size()));
    for (const Json& element : *top) {
        if (!element.is_object() || !element.contains("id")) {
            ++out.read.skipped;
            continue;
        }
        try {
            out.tests.append(StoredTest::fromJson(element));
        } catch (const std::exception&) {
            ++out.read.skipped;
        }
    }
    out.read.kind = out.read.skipped ? StoreRead::Kind::Partial : StoreRead::Kind::Whole;
    return out;
}

// The tests of the file; a test that cannot be read is left out and counted.
ReadOutcome readTests(const QString& path) {
    ReadOutcome out;
    if (!QFileInfo::exists(path)) return out;
    // Taken before the read: a file replaced meanwhile has another stamp at
    // the next read, and is read again then.
    const QString stamp = fileStamp(path);
    LastSeen& seen = lastSeen();
    if (!stamp.isEmpty() && seen.path == path && seen.stamp == stamp) {
        out.tests = seen.tests;
        out.read.kind = StoreRead::Kind::Whole;
        return out;
    }
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        out.read.kind = StoreRead::Kind::Unreadable;
        return out;
    }
    out = decodeBytes(*bytes);
    if (out.read.whole() && !stamp.isEmpty()) seen = {path, stamp, out.tests};
    return out;
}

// Reads the file and lets the guard see what the read took in.
ReadOutcome readSeen(const QString& path) {
    const QString stamp = fileStamp(path);
    ReadOutcome out = readTests(path);
    guard().afterRead(path, stamp, out.read);
    return out;
}

// Writes the tests over the file; a file that did not read in full has a
// copy beside it first, and without a copy nothing is written.
void writeTests(const QString& path, const QList<StoredTest>& tests) {
    std::string text = "[";
    for (qsizetype i = 0; i < tests.size(); ++i) {
        if (i) text += ',';
        tests[i].appendJsonText(text);
    }
    text += ']';
    const QByteArray bytes = QByteArray::fromStdString(text);
    LastSeen& seen = lastSeen();
    seen = {};
    guard().write(path, bytes, [&] { return readTests(path).read; });
    // What was just written is what the file holds, unless another program
    // replaced it at once (then its size is another, or its stamp changes).
    const QString written = fileStamp(path);
    if (!written.isEmpty() && QFileInfo(path).size() == bytes.size() &&
        readBytes(path) == bytes)
        seen = {path, written, tests};
}

bool sameFolder(const QString& a, const QString& b) {
    const Qt::CaseSensitivity cs =
#ifdef Q_OS_WIN
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
    const QString ca = QDir::cleanPath(QDir::fromNativeSeparators(QDir(a).absolutePath()));
    const QString cb = QDir::cleanPath(QDir::fromNativeSeparators(QDir(b).absolutePath()));
    if (ca.compare(cb, cs) == 0) return true;
    const QString ra = QFileInfo(a).canonicalFilePath();
    return !ra.isEmpty() && ra.compare(QFileInfo(b).canonicalFilePath(), cs) == 0;
}

// The tests of one file for the merge: objects with a non-null id, first
// seen kept. False when the file exists but is not a readable array. lost,
// when given, is set when an element of the file does not reach the merge.
bool collectForMerge(const QString& path, Json& merged, QSet<QString>& seen, bool* lost) {
    if (!QFileInfo::exists(path)) return true;
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) return false;
    const std::optional<Json> top = parseArray(*bytes);
    if (!top) return false;
    for (const Json& element : *top) {
        const Json& id = jsonAt(element, "id");
        const std::optional<QString> key = id.is_null() ? std::nullopt : jsonTextForm(id);
        if (!key || seen.contains(*key)) {
            if (lost) *lost = true;
            continue;
        }
        seen.insert(*key);
        merged.push_back(element);
    }
    return true;
}

bool renameReplacing(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    return !ec;
}

bool validFilePart(const QString& part) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    return pattern.match(part).hasMatch();
}

}  // namespace

QString TestStore::_file() {
    const std::lock_guard lock(storeMutex());
    const QString root = appDataRoot();
    const QString folder = QDir(root).filePath(QString::fromLatin1(kDataFolderName));
    _migrateLegacy(root, folder);
    ensureFolder(folder);
    const QString path = QDir(folder).filePath(kFileName);
    removeLeftoverTemporaries(path);
    return path;
}

void TestStore::_migrateLegacy(const QString& root, const QString& folder) {
    const QString oldFolder = root + QString::fromLatin1(kDataFolderName);
    const QString oldFile = QDir(oldFolder).filePath(kFileName);
    if (!QFileInfo(oldFile).isFile()) return;
    // A root that ends in a separator names the live folder itself.
    if (sameFolder(oldFolder, folder)) return;
    try {
        if (!ensureFolder(folder)) return;
        const QString newFile = QDir(folder).filePath(kFileName);

        // The new file's records come first, so a test in both keeps the new one.
        Json merged = Json::array();
        QSet<QString> seen;
        bool newLost = false;
        if (!collectForMerge(newFile, merged, seen, &newLost)) return;
        if (!collectForMerge(oldFile, merged, seen, nullptr)) return;
        // Whatever of the live file the merge leaves out is kept aside first.
        if (newLost && !keepBrokenCopy(newFile)) return;
        const QByteArray bytes =
            QByteArray::fromStdString(merged.dump(-1, ' ', false, Json::error_handler_t::replace));
        if (writeFileSafely(newFile, bytes)) return;

        // Sheet pictures: a picture the new folder already has is newer.
        const QDir oldImages(QDir(oldFolder).filePath(kImageFolder));
        if (oldImages.exists()) {
            const QString newImages = QDir(folder).filePath(kImageFolder);
            if (!ensureFolder(newImages)) return;
            for (const QString& name : oldImages.entryList(QDir::Files | QDir::Hidden)) {
                const QString target = QDir(newImages).filePath(name);
                if (QFileInfo::exists(target)) continue;
                if (!QFile::copy(oldImages.filePath(name), target)) return;
            }
        }
        renameReplacing(oldFile, oldFile + QStringLiteral(".eski"));
    } catch (const std::exception&) {
        // Tried again at the next store operation.
    }
}

QList<StoredTest> TestStore::load() {
    const std::lock_guard lock(storeMutex());
    return readSeen(_file()).tests;
}

std::optional<QList<StoredTest>> TestStore::loadWhole() {
    const std::lock_guard lock(storeMutex());
    ReadOutcome out = readSeen(_file());
    if (!out.read.whole()) return std::nullopt;
    return std::move(out.tests);
}

std::optional<QList<StoredTest>> TestStore::_decodeWhole(const QByteArray& bytes) {
    ReadOutcome out = decodeBytes(bytes);
    if (out.read.kind != StoreRead::Kind::Whole) return std::nullopt;
    return std::move(out.tests);
}

void TestStore::_noteWholeRead(const QString& stamp, const QList<StoredTest>& tests) {
    if (stamp.isEmpty()) return;
    const std::lock_guard lock(storeMutex());
    const QString path = _file();
    lastSeen() = {path, stamp, tests};
    StoreRead whole;
    whole.kind = StoreRead::Kind::Whole;
    guard().afterRead(path, stamp, whole);
}

void TestStore::save(const QList<StoredTest>& tests) {
    const std::lock_guard lock(storeMutex());
    writeTests(_file(), tests);
}

void TestStore::put(const StoredTest& test) {
    const std::lock_guard lock(storeMutex());
    const QString path = _file();
    ReadOutcome read = readSeen(path);
    bool placed = false;
    for (StoredTest& stored : read.tests) {
        if (stored.id == test.id) {
            stored = test;
            placed = true;
            break;
        }
    }
    if (!placed) read.tests.append(test);
    writeTests(path, read.tests);
}

std::optional<StoredTest> TestStore::find(const QString& id) {
    const std::lock_guard lock(storeMutex());
    for (StoredTest& test : readSeen(_file()).tests)
        if (test.id == id) return std::move(test);
    return std::nullopt;
}

QString TestStore::sibling(const QString& name) {
    return QFileInfo(_file()).absoluteDir().filePath(name);
}

std::optional<QString> TestStore::imageFile(const QString& testId, const QString& name) {
    // Ids and sheet keys may come from a synchronised file; pictures are
    // deleted through this path, so nothing may lead out of the folder.
    if (!validFilePart(testId) || !validFilePart(name)) return std::nullopt;
    const QString folder = QFileInfo(_file()).absoluteDir().filePath(kImageFolder);
    if (!ensureFolder(folder)) return std::nullopt;
    return QDir(folder).filePath(testId + QLatin1Char('_') + name + QStringLiteral(".jpg"));
}

std::optional<QString> TestStore::takeNotice() {
    const std::lock_guard lock(storeMutex());
    return guard().takeNotice();
}

}  // namespace zm
