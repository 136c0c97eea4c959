/*
 * Prepares the stored test login and drives the Qt event loop by hand for tests that wait on
 * asynchronous work. Both waiting functions alternate short rounds of event processing with a
 * brief sleep, so they must run on a thread whose events they are meant to deliver.
 */
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include "app/account/auth.h"
#include "app/utils/data_folder.h"

namespace zm::test {

void initTestApplication() {
    writeTestLogin();
}

void writeTestLogin() {
    QFile file(sessionFile(QStringLiteral("auth.json")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(R"({"token":"zm1.test-login","user":{"id":"1","provider":"telegram",)"
                   R"("name":"Test O'qituvchi","email":null,"username":null,"phone":null,)"
                   R"("tgId":null,"off":false}})");
    // Drops what Auth already holds, so that the file just written is what it reads next.
    Auth::resetForTesting();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Checked after the condition, so one that already holds succeeds even with a zero
        // timeout. The default 5000 ms becomes 20000 ms at scale 4.
        if (timer.elapsed() > kSanitizerScale * timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents alone can leave deleteLater() objects alive here, and a condition may wait
        // for their destruction.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(200);
    }
    return true;
}

void spin(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
}

QString testData(const QString& relative) {
    return QDir(QStringLiteral(ZM_SOURCE_DIR "/tests/data")).filePath(relative);
}

}  // namespace zm::test
