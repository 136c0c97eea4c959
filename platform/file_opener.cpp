/*
 * Opens a path through one process-wide replaceable function, or through the desktop while that
 * function is empty.
 */
#include "platform/file_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace zm::platform {

namespace {

FileOpener& opener() {
    // Built on first use, so a static initialiser elsewhere can call setFileOpener() early.
    static FileOpener o;
    return o;
}

bool systemOpen(const QString& path) {
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("explorer"), {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

}  // namespace

bool openSavedFile(const QString& path) {
    return opener() ? opener()(path) : systemOpen(path);
}

void setFileOpener(FileOpener o) {
    opener() = std::move(o);
}

}  // namespace zm::platform
