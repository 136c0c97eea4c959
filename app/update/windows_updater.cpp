#include "app/update/windows_updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QCoroTimer>
#include <cstdlib>

namespace zm {

bool WindowsUpdater::isApplierInvocation(const QStringList& arguments) {
    return arguments.size() >= 4 && arguments.first() == QLatin1String("--zm-apply-update");
}

namespace {

QString programFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("zelmoran_app.exe");
#else
    return QStringLiteral("zelmoran_app");
#endif
}

bool fileIsFree(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadWrite);
    f.close();
    return ok;
}

// Copies every file below `from` to the same place below `to`; entries that
// would leave `to` are refused.
bool copyTree(const QString& from, const QString& to) {
    const QDir source(from);
    const QString root = QDir(to).canonicalPath();
    if (root.isEmpty()) return false;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        const QString target = QDir::cleanPath(QDir(root).filePath(relative));
        if (!target.startsWith(root + QLatin1Char('/'))) return false;
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(file, part)) return false;
        QFile::remove(target);
        if (!QFile::rename(part, target)) return false;
    }
    return true;
}

}  // namespace

QCoro::Task<> WindowsUpdater::runApplier(QStringList arguments) {
    const QString programFolder = arguments.value(1);
    const QString stagingFolder = arguments.value(2);
    const QString program = QDir(programFolder).filePath(programFileName());
    for (int i = 0; i < 120 && !fileIsFree(program); ++i) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(500);
        co_await timer;
    }
    const bool copied = QFileInfo(stagingFolder).isDir() && QFileInfo(programFolder).isDir() &&
                        copyTree(stagingFolder, programFolder);
    if (copied) QProcess::startDetached(program, {}, programFolder);
    std::exit(copied ? 0 : 1);
}

QCoro::Task<bool> WindowsUpdater::applyPendingOnStartup() { co_return false; }

}  // namespace zm
