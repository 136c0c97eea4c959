#pragma once
// Readies a top-level window's backing store before its first frame. The
// store is made at the size of the screen's work area, which the store of
// the maximized window fits into and keeps using, and worker threads map its
// pages while the main thread builds the first screen: painting the first
// frame of a maximized window otherwise stops for each of its thousands of
// fresh pages in turn.

#include <QWidget>
#include <thread>
#include <vector>

namespace zm::runner {

class BackingStoreWarmup {
public:
    BackingStoreWarmup() = default;
    ~BackingStoreWarmup();
    BackingStoreWarmup(const BackingStoreWarmup&) = delete;
    BackingStoreWarmup& operator=(const BackingStoreWarmup&) = delete;

    // Makes the hidden window's native window and its backing store, and
    // starts mapping the store's memory. Answers whether the mapping began
    // (it does only where the store is an image in this process's memory and
    // the system can map pages ahead).
    bool start(QWidget* window);
    // Waits until the workers are done.
    void wait();

private:
    std::vector<std::thread> workers_;
};

}  // namespace zm::runner
