/*
 * A window's backing store is enlarged before its first frame, and the painted result is then read
 * back pixel by pixel. The warm-up must leave no trace in that frame: the store returns to the
 * window's size and each pixel has the fill colour. Widgets it cannot prepare are refused without
 * being changed.
 */
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "runner/backing_store_warmup.h"
#include "tests/support/test_support.h"

using namespace zm;
using namespace zm::runner;

namespace {

// A window that paints itself in one colour and counts its frames.
class Plain : public QWidget {
public:
    int frames = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x12, 0x9a, 0x5c));
        ++frames;
    }
};

}  // namespace

// The store is made larger than the window ahead of the first frame: the
// frame must still be painted whole, at the window's own size.
TEST(BackingStoreWarmup, TheFirstFrameIsPaintedWholeAtTheWindowsSize) {
    Plain window;
    window.resize(320, 200);
    BackingStoreWarmup warmup;
    // The warm-up may decline, so the enlarged size is checked only when it started; the checks on
    // the frame hold either way.
    if (warmup.start(&window)) {
        EXPECT_EQ(window.backingStore()->size(), window.screen()->availableGeometry().size());
    }
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.frames > 0; }));
    warmup.wait();
    QBackingStore* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->size(), QSize(320, 200));
    QPaintDevice* device = store->paintDevice();
    // The cast below is valid only for a device that really is a QImage.
    ASSERT_TRUE(device && device->devType() == QInternal::Image);
    const QImage& frame = *static_cast<const QImage*>(device);
    ASSERT_GE(frame.width(), 320);
    ASSERT_GE(frame.height(), 200);
    const QRgb want = qRgb(0x12, 0x9a, 0x5c);
    // Mismatches are counted, giving one failure instead of up to 64000. Alpha is forced to
    // opaque, so only colour is compared.
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) wrong += (frame.pixel(x, y) | 0xff000000) != want;
    EXPECT_EQ(wrong, 0);
}

TEST(BackingStoreWarmup, LeavesShownAndInnerWidgetsAlone) {
    Plain shown;
    shown.resize(200, 100);
    shown.show();
    ASSERT_TRUE(test::waitUntil([&] { return shown.frames > 0; }));
    const QSize before = shown.backingStore()->size();
    BackingStoreWarmup warmup;
    // A window already on screen is refused and its store keeps its size.
    EXPECT_FALSE(warmup.start(&shown));
    EXPECT_EQ(shown.backingStore()->size(), before);

    QWidget outer;
    auto* inner = new QWidget(&outer);
    EXPECT_FALSE(warmup.start(inner));
    EXPECT_FALSE(warmup.start(nullptr));
}
