#include "app/utils/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zm {

namespace {

constexpr auto kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

}  // namespace

QString appDataRoot() {
    static const QString root = [] {
        const QString env = qEnvironmentVariable("APPDATA");
        if (!env.isEmpty()) return env;
        // Never the shared temporary folder: its contents vanish and other
        // users of the machine can read them.
        QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (generic.isEmpty()) generic = QDir::home().filePath(QStringLiteral(".local/share"));
        return generic;
    }();
    return root;
}

bool ensureFolder(const QString& path) {
    QDir dir(path);
    if (dir.exists()) return true;
    // Create parents one by one so that each new folder gets owner-only rights.
    QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList parts = absolute.split('/', Qt::SkipEmptyParts);
    QString current = absolute.startsWith('/') ? QStringLiteral("/") : QString();
#ifdef Q_OS_WIN
    current.clear();
#endif
    for (const QString& part : parts) {
        current = current.isEmpty() ? part : QDir(current).filePath(part);
        if (QDir(current).exists()) continue;
        if (!QDir().mkdir(current)) return false;
        QFile::setPermissions(current, kOwnerOnly);
    }
    return true;
}

bool secureDataFolder() {
    bool ok = true;
    QStringList folders{dataFolder()};
    if (sessionFolder() != folders.first()) folders.append(sessionFolder());
    for (const QString& folder : folders)
        ok = QFileInfo(folder).isDir() && QFile::setPermissions(folder, kOwnerOnly) && ok;
    return ok;
}

QString dataFolder() {
    const QString folder = QDir(appDataRoot()).filePath(QString::fromLatin1(kDataFolderName));
    ensureFolder(folder);
    return folder;
}

QString dataFile(const QString& name) { return QDir(dataFolder()).filePath(name); }

bool isTestRun() { return qEnvironmentVariable(kTestRunVariable) == QLatin1String("true"); }

QString sessionFolder() {
    if (!isTestRun()) return dataFolder();
    const QString folder = QDir(QDir::tempPath()).filePath(QString::fromLatin1(kTestDataFolderName));
    ensureFolder(folder);
    return folder;
}

QString sessionFile(const QString& name) { return QDir(sessionFolder()).filePath(name); }

}  // namespace zm
