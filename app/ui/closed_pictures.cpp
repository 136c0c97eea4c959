#include "app/ui/closed_pictures.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "app/ui/soft_shadow.h"
#include "app/utils/heap_release.h"

namespace zm {

namespace {

// The screen below a closed one comes back with an entrance of its own,
// whose pictures are freed as it ends: the release waits for that.
int settleMs = 800;
// When the last closed screen or dialog went: the sprites painted with
// after it belong to what is still shown.
quint64 closedAt = 0;

QTimer* releaseTimer() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(settleMs);
        QObject::connect(timer, &QTimer::timeout, [] { releaseClosedPictures(closedAt); });
    }
    return timer;
}

}  // namespace

void releaseClosedPictures(quint64 mark) {
    dropShadowSpritesUnusedSince(mark);
    releaseFreedMemory();
}

void releasePicturesAfter(QObject* gone) {
    if (!gone) return;
    QObject::connect(gone, &QObject::destroyed, [] {
        closedAt = shadowSpriteClock();
        if (QTimer* timer = releaseTimer()) timer->start(settleMs);
    });
}

void postponePictureRelease() {
    QTimer* timer = releaseTimer();
    if (timer && timer->isActive()) timer->start(settleMs);
}

int releaseDelayMs() {
    return settleMs;
}

void setReleaseDelayMs(int ms) {
    settleMs = ms;
}

int releaseDueInMs() {
    QTimer* timer = releaseTimer();
    return timer && timer->isActive() ? timer->remainingTime() : -1;
}

}  // namespace zm
