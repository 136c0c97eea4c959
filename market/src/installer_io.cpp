#include "market/src/installer_io.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/net/http_client.h"
#include "app/update/update_download.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "app/utils/zip_extract.h"

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on
#include <QCoro/QCoroProcess>
#endif

namespace zm {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr qint64 kSmallestArchive = 1024;
const char* const kBadAddress = "Manzil noto'g'ri";
const char* const kShort = "Fayl to'liq emas";
const char* const kWrongSize = "Fayl hajmi mos kelmadi";
const char* const kWrongDigest = "Nazorat raqami mos kelmadi: fayl buzilgan";
const char* const kNoExe = "Ilova fayli (.exe) topilmadi";
const char* const kInUse = "Ilova ochiq turibdi. Uni yoping va qayta urinib ko'ring";
const char* const kNoFolderName =
    "Bu ilovani o'rnatib bo'lmaydi: uning nomidan papka nomi chiqmaydi";
const char* const kFolderTaken =
    "Bu ilovani o'rnatib bo'lmaydi: uning papkasi boshqa o'rnatilgan ilovaga tegishli";

MarketInstaller::Timing timing;

// Off Windows nothing of the market's archives runs: no install, no scheme.
class PortableSystem : public InstallerSystem {
public:
    bool supportsInstall() const override { return false; }
    void makeShortcut(const QString&, const QString&, const QString&) override {}
    bool startDetached(const QString& exe, const QString& dir) override {
        return QProcess::startDetached(exe, {}, dir);
    }
    QCoro::Task<bool> schemeRegistered(QString) override { co_return false; }
};

#ifdef Q_OS_WIN
// The shortcut through the shell's own link object: no command line is
// built from the catalog's texts.
class WindowsSystem : public InstallerSystem {
public:
    bool supportsInstall() const override { return true; }

    void makeShortcut(const QString& name, const QString& exe, const QString& dir) override {
        PWSTR desktop = nullptr;
        if (FAILED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop))) return;
        const QString folder = QString::fromWCharArray(desktop);
        CoTaskMemFree(desktop);
        const std::wstring linkPath =
            QDir::toNativeSeparators(QDir(folder).filePath(name + QStringLiteral(".lnk")))
                .toStdWString();
        const std::wstring target = QDir::toNativeSeparators(exe).toStdWString();
        const std::wstring workDir = QDir::toNativeSeparators(dir).toStdWString();
        IShellLinkW* link = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link))))
            return;
        link->SetPath(target.c_str());
        link->SetWorkingDirectory(workDir.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            file->Save(linkPath.c_str(), TRUE);
            file->Release();
        }
        link->Release();
    }

    bool startDetached(const QString& exe, const QString& dir) override {
        return QProcess::startDetached(exe, {}, dir);
    }

    QCoro::Task<bool> schemeRegistered(QString scheme) override {
        QProcess reg;
        reg.start(QStringLiteral("reg"),
                  {QStringLiteral("query"), QStringLiteral("HKCU\\Software\\Classes\\") + scheme});
        if (!co_await qCoro(reg).waitForStarted()) co_return false;
        if (!co_await qCoro(reg).waitForFinished()) co_return false;
        co_return reg.exitStatus() == QProcess::NormalExit&& reg.exitCode() == 0;
    }
};
#endif

std::shared_ptr<InstallerSystem>& systemOverride() {
    static std::shared_ptr<InstallerSystem> system;
    return system;
}

InstallerSystem& installerSystem() {
    if (systemOverride()) return *systemOverride();
    static const std::shared_ptr<InstallerSystem> platform = platformInstallerSystem();
    return *platform;
}

bool isHexDigest(const std::optional<QString>& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return text && hex.match(*text).hasMatch();
}

QString samePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every entry of the registry that reads, whether its program is still there
// or not: a folder named in it is never handed to another application.
QList<InstalledApp> registryEntries() {
    QList<InstalledApp> out;
    QFile file(MarketInstaller::registryPath());
    if (!file.open(QIODevice::ReadOnly)) return out;
    const std::optional<Json> registry = net::decodeJson(file.readAll());
    if (!registry || !registry->is_object()) return out;
    for (const Json& value : *registry) {
        try {
            if (std::optional<InstalledApp> app = InstalledApp::fromJson(value)) out.append(*app);
        } catch (const std::exception&) {
        }
    }
    return out;
}

// The total a download's progress counts against: the announced length,
// else the size the catalog gives.
qint64 announcedLength(const QList<std::pair<QByteArray, QByteArray>>& headers) {
    for (const auto& [name, value] : headers)
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            if (ok && length >= 0) return length;
        }
    return -1;
}

// Streams the archive at url into the file at path, opened only once the
// server answered 200; the expected size is the most it takes.
QCoro::Task<void> downloadArchive(QString url, QString path, qint64 size,
                                  MarketInstaller::Progress progress) {
    struct Transfer {
        QFile file;
        int status = 0;
        qint64 total = 0;
        qint64 received = 0;
        bool failedWrite = false;
    };
    auto transfer = std::make_shared<Transfer>();
    transfer->file.setFileName(path);
    net::HttpRequest request;
    request.url = QUrl(url);
    request.timeouts.response = timing.response;
    request.timeouts.betweenChunks = timing.betweenChunks;
    // The wait between chunks guards a stalled transfer; a slow one may take long.
    request.timeouts.total = std::chrono::hours(6);
    request.maxBodyBytes = size;
    request.onHeaders = [transfer, size](int status,
                                         const QList<std::pair<QByteArray, QByteArray>>& headers) {
        transfer->status = status;
        if (status != 200) return false;
        const qint64 length = announcedLength(headers);
        transfer->total = length >= 0 ? length : size;
        if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            transfer->failedWrite = true;
            return false;
        }
        return true;
    };
    request.sink = [transfer, progress](const QByteArray& chunk) {
        if (!transfer->file.isOpen()) return false;
        if (transfer->file.write(chunk) != chunk.size()) {
            transfer->failedWrite = true;
            return false;
        }
        transfer->received += chunk.size();
        if (progress && transfer->total >= 1)
            progress(
                std::clamp(double(transfer->received) / double(transfer->total), 0.0, 1.0) * 0.8,
                QStringLiteral("download"));
        return true;
    };
    const net::HttpResponse response = co_await net::send(std::move(request));
    const bool flushed = !transfer->file.isOpen() || transfer->file.flush();
    transfer->file.close();
    if (transfer->failedWrite || !flushed)
        throw std::runtime_error(transfer->file.errorString().toStdString());
    if (transfer->status != 0 && transfer->status != 200)
        throw std::runtime_error("Server javobi: " + std::to_string(transfer->status));
    if (response.failure == net::HttpFailure::TooLarge)
        throw UserError(QString::fromUtf8(kWrongSize));
    if (!response.ok()) throw std::runtime_error(response.failureText.toStdString());
    if (response.status != 200)
        throw std::runtime_error("Server javobi: " + std::to_string(response.status));
}

}  // namespace

std::shared_ptr<InstallerSystem> platformInstallerSystem() {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsSystem>();
#else
    return std::make_shared<PortableSystem>();
#endif
}

void MarketInstaller::setTimingForTesting(Timing value) {
    timing = value;
}

void MarketInstaller::setSystemForTesting(std::shared_ptr<InstallerSystem> system) {
    systemOverride() = std::move(system);
}

QString MarketInstaller::root() {
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    const QString base = local.isEmpty() ? appDataRoot() : local;
    return QDir(base).filePath(QStringLiteral("Orbanel/Apps"));
}

QString MarketInstaller::registryPath() {
    return QDir(root()).filePath(QStringLiteral("installed.json"));
}

QString MarketInstaller::safeId(const QString& id) {
    QString out;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') out.append(c);
    }
    return out;
}

QString MarketInstaller::shortcutName(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    for (QChar c : name)
        if (!forbidden.contains(c) && c.category() != QChar::Other_Control) out.append(c);
    return out;
}

std::optional<QString> MarketInstaller::findExe(const QString& folder,
                                                const std::optional<QString>& wanted) {
    const QDir dir(folder);
    QStringList programs;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.toLower().endsWith(QStringLiteral(".exe"))) programs.append(name);
    if (wanted)
        for (const QString& name : programs)
            if (name.toLower() == wanted->toLower()) return dir.filePath(name);
    for (const QString& name : programs) {
        const QString lower = name.toLower();
        if (lower.contains(QStringLiteral("unins")) || lower.contains(QStringLiteral("crashpad")) ||
            lower.startsWith(QStringLiteral("ffmpeg")) ||
            lower.contains(QStringLiteral("vc_redist")))
            continue;
        return dir.filePath(name);
    }
    return std::nullopt;
}

void MarketInstaller::moveDir(const QString& from, const QString& to) {
    std::error_code error;
    const fs::path source = from.toStdString();
    const fs::path target = to.toStdString();
    fs::rename(source, target, error);
    if (!error) return;
    // Across drives: the content is copied; the source stays for the caller.
    fs::create_directories(target);
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void MarketInstaller::save(const QMap<QString, InstalledApp>& apps) {
    if (!ensureFolder(root())) throw UserError(QStringLiteral("Papka yaratib bo'lmadi: ") + root());
    Json registry = Json::object();
    for (auto it = apps.begin(); it != apps.end(); ++it)
        registry[it.key().toStdString()] = it.value().toJson();
    if (const std::optional<QString> why =
            writeFileSafely(registryPath(), QByteArray::fromStdString(registry.dump(2))))
        throw UserError(*why);
}

QCoro::Task<QMap<QString, InstalledApp>> MarketInstaller::installed() {
    QMap<QString, InstalledApp> apps;
    QFile file(registryPath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) co_return apps;
    const std::optional<Json> registry = net::decodeJson(file.readAll());
    if (!registry || !registry->is_object()) co_return apps;
    try {
        for (const Json& value : *registry) {
            const std::optional<InstalledApp> app = InstalledApp::fromJson(value);
            if (app && QFileInfo(app->exe).isFile()) apps.insert(app->id, *app);
        }
    } catch (const std::exception&) {
        co_return QMap<QString, InstalledApp>{};
    }
    co_return apps;
}

void MarketInstaller::launch(const InstalledApp& app) {
    if (!installerSystem().startDetached(app.exe, app.dir))
        throw std::runtime_error("the program did not start");
}

QCoro::Task<bool> MarketInstaller::schemeRegistered(QString scheme) {
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9]{2,30}$"));
    if (!plain.match(scheme).hasMatch()) co_return false;
    co_return co_await installerSystem().schemeRegistered(scheme);
}

QCoro::Task<InstalledApp> MarketInstaller::install(MarketApp app, MarketTarget target,
                                                   Progress progress) {
    auto report = [&progress](double fraction, const char* stage) {
        if (progress) progress(fraction, QString::fromLatin1(stage));
    };
    if (!target.url || !target.url->startsWith(QStringLiteral("https://")))
        throw UserError(QString::fromUtf8(kBadAddress));
    // Only an archive that can be checked is run: its digest and its length.
    if (!installerSystem().supportsInstall() || !isHexDigest(target.sha256) || !target.size ||
        *target.size < 1)
        throw InstallUnsupported();
    const QString sid = safeId(app.id);
    if (sid.isEmpty()) throw UserError(QString::fromUtf8(kNoFolderName));
    const QString installDir = QDir(root()).filePath(sid);
    for (const InstalledApp& other : registryEntries())
        if (other.id != app.id && samePath(other.dir) == samePath(installDir))
            throw UserError(QString::fromUtf8(kFolderTaken));
    if (!ensureFolder(root())) throw UserError(QStringLiteral("Papka yaratib bo'lmadi: ") + root());

    QTemporaryDir temp(QDir(QDir::tempPath()).filePath(QStringLiteral("orbanel_market_XXXXXX")));
    if (!temp.isValid()) throw std::runtime_error(temp.errorString().toStdString());
    const QString zip = temp.filePath(QStringLiteral("app.zip"));
    const QString files = temp.filePath(QStringLiteral("files"));

    co_await downloadArchive(*target.url, zip, *target.size, progress);
    report(0.82, "verify");
    const qint64 length = QFileInfo(zip).size();
    if (length < kSmallestArchive) throw UserError(QString::fromUtf8(kShort));
    if (length != *target.size) throw UserError(QString::fromUtf8(kWrongSize));
    // GCC miscompiles a task's future awaited as a temporary: named futures only.
    QFuture<QString> hashing = QtConcurrent::run([zip] { return fileSha256(zip); });
    const QString digest = co_await hashing;
    if (digest.isEmpty() || digest != target.sha256->toLower())
        throw UserError(QString::fromUtf8(kWrongDigest));

    report(0.86, "extract");
    if (!QDir().mkpath(files)) throw std::runtime_error("cannot make the folder");
    QFuture<ZipExtraction> unpacking =
        QtConcurrent::run([zip, files] { return extractZip(zip, files); });
    const ZipExtraction unpacked = co_await unpacking;
    if (!unpacked.ok) throw std::runtime_error(unpacked.failure.toStdString());
    const std::optional<QString> found = findExe(files, target.exe);
    if (!found) throw UserError(QString::fromUtf8(kNoExe));
    const QString exeName = QFileInfo(*found).fileName();

    // The working install is put aside, not deleted, until the new one is in
    // place and registered; on any failure it comes back.
    const QString aside = QDir(root()).filePath(QLatin1Char('.') + sid + QStringLiteral(".old"));
    if (QFileInfo::exists(aside)) QDir(aside).removeRecursively();
    const bool hadOld = QFileInfo::exists(installDir);
    if (hadOld) {
        std::error_code error;
        fs::rename(installDir.toStdString(), aside.toStdString(), error);
        if (error) throw UserError(QString::fromUtf8(kInUse));
    }
    InstalledApp entry{app.id, target.version, target.build, installDir,
                       QDir(installDir).filePath(exeName)};
    try {
        moveDir(files, installDir);
        QMap<QString, InstalledApp> registry = co_await installed();
        registry.insert(app.id, entry);
        save(registry);
    } catch (...) {
        QDir(installDir).removeRecursively();
        if (hadOld) {
            std::error_code error;
            fs::rename(aside.toStdString(), installDir.toStdString(), error);
        }
        throw;
    }
    if (hadOld) QDir(aside).removeRecursively();
    report(0.97, "done");
    installerSystem().makeShortcut(shortcutName(app.name), entry.exe, installDir);
    report(1.0, "done");
    co_return entry;
}

}  // namespace zm
