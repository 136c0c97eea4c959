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

QTimer* releaseTimer() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(settleMs);
        QObject::connect(timer, &QTimer::timeout, [] { releaseClosedPictures(); });
    }
    return timer;
}

}  // namespace

void releaseClosedPictures() {
    clearShadowCache();
    releaseFreedMemory();
}

void releasePicturesAfter(QObject* gone) {
    if (!gone) return;
    QObject::connect(gone, &QObject::destroyed, [] {
        if (QTimer* timer = releaseTimer()) timer->start(settleMs);
    });
}

int releaseDelayMs() {
    return settleMs;
}

void setReleaseDelayMs(int ms) {
    settleMs = ms;
}

}  // namespace zm
