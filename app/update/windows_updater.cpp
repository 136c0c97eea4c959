#include "app/update/windows_updater.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/update/update_download.h"
#include "app/utils/build_info.h"
#include "app/utils/completer.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/zip_extract.h"

namespace zm {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using namespace std::chrono_literals;

struct Settings {
    QString programFolder;  // empty: the running program's
    int unlockTries = 120;
    std::chrono::milliseconds unlockInterval = 500ms;
    WindowsUpdater::Launcher launcher;
};

Settings& settings() {
    static Settings value;
    return value;
}

fs::path pathOf(const QString& path) {
    return fs::path(path.toStdU16String());
}

QString pendingFile() {
    return QDir(WindowsUpdater::updateRoot()).filePath("pending.json");
}

bool writePending(const Json& record) {
    if (!ensureFolder(WindowsUpdater::updateRoot())) return false;
    return !writeFileSafely(pendingFile(), QByteArray::fromStdString(record.dump(2)));
}

// An integer of the record, 0 when it is missing or of another type.
qint64 intOf(const Json& record, const char* key) {
    const Json value = record.value(key, Json());
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) return qint64(value.get<double>());
    return 0;
}

QString textOf(const Json& record, const char* key) {
    const Json value = record.value(key, Json());
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

void clearAll() {
    std::error_code ignored;
    fs::remove_all(pathOf(WindowsUpdater::updateRoot()), ignored);
}

bool writable(const QString& folder) {
    const QString probe = QDir(folder).filePath(".zm_write_probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool written = file.write("1") == 1 && file.flush();
    file.close();
    return QFile::remove(probe) && written;
}

bool launch(const QString& program, const QStringList& arguments, const QString& folder) {
    if (settings().launcher) return settings().launcher(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

// Copies every folder and file below source to the same place below
// destination (links and other entries are skipped). Each file goes to a
// temporary name beside its target and is then renamed over it, so a copy
// that is killed leaves every file either old or new, never torn. Stops at
// the first failure; what was copied stays.
bool copyDir(const QString& source, const QString& destination) {
    std::error_code error;
    const fs::path from = pathOf(source);
    const fs::path to = pathOf(destination);
    fs::create_directories(to, error);
    if (error || !fs::is_directory(from, error)) return false;
    fs::recursive_directory_iterator it(from, fs::directory_options::none, error);
    if (error) return false;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) return false;
        const fs::path relative = it->path().lexically_relative(from);
        const fs::path target = to / relative;
        const fs::file_status status = it->symlink_status(error);
        if (error) return false;
        if (fs::is_directory(status)) {
            fs::create_directories(target, error);
            if (error) return false;
        } else if (fs::is_regular_file(status)) {
            fs::create_directories(target.parent_path(), error);
            if (error) return false;
            fs::path temporary = target;
            temporary += ".zm-copy";
            fs::copy_file(it->path(), temporary, fs::copy_options::overwrite_existing, error);
            if (!error) fs::permissions(temporary, status.permissions(), error);
            if (!error) fs::rename(temporary, target, error);
            if (error) {
                std::error_code ignored;
                fs::remove(temporary, ignored);
                return false;
            }
        }
    }
    return !error;
}

// The staged program folder inside an unpacked build: the folder itself, or
// the folder of the first program file found below it.
std::optional<QString> stagedProgramFolder(const QString& folder) {
    const QString name = WindowsUpdater::programFileName();
    if (QFileInfo(QDir(folder).filePath(name)).isFile()) return folder;
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QString suffix = QLatin1Char('/') + name.toLower();
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.toLower().endsWith(suffix)) found << path;
    }
    if (found.isEmpty()) return std::nullopt;
    std::sort(found.begin(), found.end());
    return QFileInfo(found.first()).absolutePath();
}

// The builds staged before and the backup of the last install stay in the
// root once their update is done, a whole program each. They go before the
// next build is staged, but only while no record exists: a record may still
// need its build (an apply not yet run) or the backup (a relaunch that puts
// it back), and one that cannot be read is left alone too.
void removeFinishedUpdates(const QString& root, const QString& keep) {
    if (QFileInfo::exists(pendingFile())) return;
    std::error_code error;
    fs::directory_iterator it(pathOf(root), error);
    if (error) return;
    std::vector<fs::path> old;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return;
        if (!it->is_directory(error) || it->is_symlink(error)) continue;
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        const bool digits = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if ((digits && name != keep) || name == QLatin1String("backup")) old.push_back(it->path());
    }
    for (const fs::path& folder : old) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

// One staging at a time: a second one waits for the first to end.
struct StagingRun {
    std::vector<Completer<bool>> waiters;
};
std::shared_ptr<StagingRun>& currentStaging() {
    static std::shared_ptr<StagingRun> run;
    return run;
}

QCoro::Task<bool> stageNow(int build, UpdateFile file) {
    const QString root = WindowsUpdater::updateRoot();
    if (!ensureFolder(root)) co_return false;
    const QString number = QString::number(build);
    const QString archive = QDir(root).filePath(QStringLiteral("Zelmoran_%1.zip").arg(number));
    const QString folder = QDir(root).filePath(number);
    removeFinishedUpdates(root, number);
    // Tasks are made before their awaits: GCC 12 may destroy the
    // temporaries of an await expression twice.
    auto downloading = downloadVerified(file, archive);
    if (!co_await std::move(downloading)) co_return false;

    QFuture<bool> unpacking = QtConcurrent::run([archive, folder] {
        std::error_code ignored;
        fs::remove_all(pathOf(folder), ignored);
        if (!ensureFolder(folder)) return false;
        const ZipExtraction result = extractZip(archive, folder);
        if (!result.ok) {
            qWarning("Yangilanish arxivi ochilmadi: %s", qPrintable(result.failure));
            fs::remove_all(pathOf(folder), ignored);
        }
        return result.ok;
    });
    const bool unpacked = co_await unpacking;
    QFile::remove(archive);
    if (!unpacked) co_return false;

    const std::optional<QString> dir = stagedProgramFolder(folder);
    if (!dir) co_return false;
    // The program must start, whatever rights the archive gave it.
    const QString program = QDir(*dir).filePath(WindowsUpdater::programFileName());
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ReadOwner |
                                       QFile::WriteOwner | QFile::ExeOwner);
    co_return writePending(Json{{"build", build}, {"dir", dir->toStdString()}, {"attempts", 0}});
}

}  // namespace

QString WindowsUpdater::programFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("zelmoran_app.exe");
#else
    return QStringLiteral("zelmoran_app");
#endif
}

bool WindowsUpdater::isApplierInvocation(const QStringList& arguments) {
    return arguments.size() >= 4 && arguments.first() == QLatin1String(kApplierSwitch);
}

QString WindowsUpdater::programFolder() {
    if (!settings().programFolder.isEmpty()) return settings().programFolder;
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
}

QString WindowsUpdater::updateRoot() {
    // Under the user's own folders, never the shared temporary folder: a
    // record planted there by another user would be started at our next start.
    QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty()) local = appDataRoot();
    return QDir(QDir(local).filePath(QString::fromLatin1(kDataFolderName))).filePath("update");
}

bool WindowsUpdater::supported() {
    const QString folder = programFolder();
    if (folder.isEmpty()) return false;
    const QString lower = QDir::fromNativeSeparators(folder).toLower() + QLatin1Char('/');
    if (lower.contains(QLatin1String("/build/windows/"))) return false;
    if (QFileInfo::exists(QDir(folder).filePath("CMakeCache.txt"))) return false;
    return writable(folder);
}

std::optional<Json> WindowsUpdater::readPending() {
    const StoreFileBytes file = readStoreFile(pendingFile());
    if (file.state != StoreFileBytes::State::Read) return std::nullopt;
    try {
        Json value =
            Json::parse(file.bytes.constData(), file.bytes.constData() + file.bytes.size());
        if (!value.is_object()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> WindowsUpdater::readyBuild() {
    const std::optional<Json> record = readPending();
    if (!record) return std::nullopt;
    const Json build = record->value("build", Json());
    if (!build.is_number() || !record->value("dir", Json()).is_string()) return std::nullopt;
    const double number = build.get<double>();
    if (number <= build::kBuildNumber || number > 2147483647.0) return std::nullopt;
    const QString dir = textOf(*record, "dir");
    if (!QFileInfo(QDir(dir).filePath(programFileName())).isFile()) return std::nullopt;
    return int(number);
}

QCoro::Task<bool> WindowsUpdater::stage(int build, UpdateFile file) {
    if (!supported() || build <= build::kBuildNumber) co_return false;
    if (readyBuild() == build) co_return true;
    if (std::shared_ptr<StagingRun> running = currentStaging()) {
        // The dialog's "Yangilash" while the band's download runs: wait for
        // that one instead of writing into its part file.
        Completer<bool> done;
        running->waiters.push_back(done);
        co_await done;
        if (readyBuild() == build) co_return true;
        if (currentStaging()) co_return false;
    }
    auto run = std::make_shared<StagingRun>();
    currentStaging() = run;
    bool ok = false;
    try {
        auto staging = stageNow(build, std::move(file));
        ok = co_await std::move(staging);
    } catch (...) {
        ok = false;
    }
    currentStaging().reset();
    for (const Completer<bool>& waiter : run->waiters) waiter.complete(ok);
    co_return ok;
}

bool WindowsUpdater::launchApplier() {
    std::optional<Json> record = readPending();
    if (!record || !readyBuild()) return false;
    const qint64 attempts = intOf(*record, "attempts");
    const QString dir = textOf(*record, "dir");
    if (attempts >= kMaxLaunches) {
        // A copy that began and was never finished left the installed folder
        // mixed: the backup goes back before the root (and it) goes.
        if (record->value("copying", Json()) == Json(true)) {
            const QString backup = QDir(QFileInfo(dir).absolutePath()).filePath("backup");
            if (QFileInfo(backup).isDir()) copyDir(backup, programFolder());
        }
        clearAll();
        return false;
    }
    (*record)["attempts"] = attempts + 1;
    if (!writePending(*record)) return false;
    return launch(QDir(dir).filePath(programFileName()),
                  {QString::fromLatin1(kApplierSwitch), programFolder(), dir,
                   QString::number(QCoreApplication::applicationPid())},
                  dir);
}

QCoro::Task<bool> WindowsUpdater::applyPendingOnStartup() {
    if (!supported()) co_return false;
    const std::optional<Json> record = readPending();
    if (!record) co_return false;
    if (intOf(*record, "build") > build::kBuildNumber) co_return launchApplier();
    clearAll();
    co_return false;
}

bool WindowsUpdater::unlocked(const QString& file) {
    if (!QFileInfo::exists(file)) return true;
    QFile f(file);
    const bool ok = f.open(QIODevice::Append);
    f.close();
    return ok;
}

bool WindowsUpdater::installFiles(const QString& installed, const QString& staged) {
    const QString backup = QDir(QFileInfo(staged).absolutePath()).filePath("backup");
    std::optional<Json> record = readPending();
    const bool ours = record && textOf(*record, "dir") == staged;
    // A copy that was begun (and killed) has a whole backup already; backing
    // the mixed folder up over it would lose the old build.
    const bool resuming =
        ours && record->value("copying", Json()) == Json(true) && QFileInfo(backup).isDir();
    if (!resuming) {
        std::error_code error;
        fs::remove_all(pathOf(backup), error);
        if (error || !copyDir(installed, backup)) return false;
        if (ours) {
            (*record)["copying"] = true;
            if (!writePending(*record)) return false;
        }
    }
    if (copyDir(staged, installed)) return true;
    copyDir(backup, installed);
    return false;
}

QCoro::Task<> WindowsUpdater::runApplier(QStringList arguments) {
    const QString installed = arguments.value(1);
    const QString staged = arguments.value(2);
    const QString target = QDir(installed).filePath(programFileName());
    for (int i = 0; i < settings().unlockTries && !unlocked(target); ++i) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(settings().unlockInterval);
        co_await timer;
    }
    const bool ok = !installed.isEmpty() && !staged.isEmpty() && installFiles(installed, staged);
    if (ok) QFile::remove(pendingFile());
    launch(target, {}, installed);
    std::_Exit(0);
}

void WindowsUpdater::setProgramFolderForTesting(const QString& folder) {
    settings().programFolder = folder;
}

void WindowsUpdater::setUnlockWaitForTesting(int tries, std::chrono::milliseconds interval) {
    settings().unlockTries = tries;
    settings().unlockInterval = interval;
}

void WindowsUpdater::setLauncherForTesting(Launcher launcher) {
    settings().launcher = std::move(launcher);
}

}  // namespace zm
