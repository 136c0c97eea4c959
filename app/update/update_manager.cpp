/*
 * Holds the update state of the whole process and emits changed() when it moves. The usual path is
 * startDownloading(), reportProgress() for the chunks, then setReady() with the install action, or
 * clear() after a failure.
 */
#include "app/update/update_manager.h"

#include <QDateTime>
#include <QPointer>

namespace zm {

UpdateManager& UpdateManager::instance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static UpdateManager* manager = new UpdateManager;
    return *manager;
}

void UpdateManager::notify() {
    emit changed();
}

void UpdateManager::startDownloading(const QString& version) {
    stage_ = UpdateStage::downloading;
    version_ = version;
    error_.reset();
    received_ = 0;
    total_ = 0;
    notify();
}

void UpdateManager::reportProgress(qint64 received, qint64 total) {
    received_ = received;
    total_ = total;
    const qint64 now = clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
    // With the last notice at 1000, a chunk at 1050 is only stored and one at 1120 is announced.
    // The final chunk leaves lastNotify_ alone, so it does not hold back the next download's first
    // notice.
    if (received >= total || now - lastNotify_ >= 120) {
        if (received < total) lastNotify_ = now;
        notify();
    }
}

void UpdateManager::setReady(const QString& version, Installer installer) {
    stage_ = UpdateStage::ready;
    version_ = version;
    installer_ = std::move(installer);
    installing_ = false;
    error_.reset();
    notify();
}

void UpdateManager::clear() {
    // Only the stage changes; version and installer stay stored.
    stage_ = UpdateStage::none;
    notify();
}

void UpdateManager::dismiss() {
    dismissed_ = true;
    notify();
}

QCoro::Task<> UpdateManager::install() {
    if (!installer_ || installing_) co_return;
    installing_ = true;
    error_.reset();
    notify();
    // The action may be replaced while it runs; this run keeps its own.
    const Installer installer = installer_;
    try {
        auto running = installer();
        co_await std::move(running);
    } catch (...) {
        // The stage remains ready, so install() can be called again.
        error_ = QString::fromUtf8(kInstallFailedText);
    }
    installing_ = false;
    notify();
}

QString UpdateManager::fmtMb(qint64 bytes) {
    return QString::number(double(bytes) / 1048576.0, 'f', 1)
               .replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" MB");
}

void UpdateManager::resetForTesting() {
    stage_ = UpdateStage::none;
    version_.clear();
    dismissed_ = false;
    installing_ = false;
    error_.reset();
    received_ = total_ = 0;
    lastNotify_ = 0;
    installer_ = nullptr;
    clock_ = nullptr;
    notify();
}

void UpdateManager::setClockForTesting(Clock clock) {
    clock_ = std::move(clock);
}

}  // namespace zm
