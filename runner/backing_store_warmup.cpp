#include "runner/backing_store_warmup.h"

#include <QBackingStore>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zm::runner {

BackingStoreWarmup::~BackingStoreWarmup() { wait(); }

void BackingStoreWarmup::wait() {
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
}

bool BackingStoreWarmup::start(QWidget* window) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    wait();
    if (!window || !window->isWindow() || window->isVisible()) return false;
    window->winId();
    QBackingStore* store = window->backingStore();
    const QScreen* screen = window->screen();
    if (!store || !screen) return false;
    store->resize(screen->availableGeometry().size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    // Read through the const view: the image wraps the store's memory, and a
    // writable view could make it copy that memory.
    const auto* image = static_cast<const QImage*>(device);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = (std::uintptr_t(image->constBits()) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(image->constBits()) + std::uintptr_t(image->sizeInBytes())) &
                     ~(page - 1);
    if (end <= first) return false;
    // Mapping ahead leaves what the memory holds as it is, so painting may
    // begin while a worker still runs; a store replaced meanwhile only makes
    // the rest of its call fail.
    constexpr std::uintptr_t kWorkers = 4;
    const std::uintptr_t share = ((end - first) / kWorkers + page - 1) & ~(page - 1);
    for (std::uintptr_t from = first; from < end; from += share) {
        const std::size_t length = std::size_t(std::min(share, end - from));
        workers_.emplace_back([from, length] {
            madvise(reinterpret_cast<void*>(from), length, MADV_POPULATE_WRITE);
        });
    }
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

}  // namespace zm::runner
