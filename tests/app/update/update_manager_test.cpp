// The band's state: progress is told at most every 120 ms and always at the
// end; the installer runs once at a time and a failure shows its text.
#include "app/update/update_manager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/utils/completer.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UpdateManager::instance().resetForTesting(); }
    void TearDown() override { UpdateManager::instance().resetForTesting(); }
    UpdateManager& m = UpdateManager::instance();
};

TEST_F(UpdateManagerTest, ProgressIsThrottledButTheLastChunkAlwaysTold) {
    qint64 now = 1'000'000;
    m.setClockForTesting([&] { return now; });
    m.startDownloading("1.80.0");
    QSignalSpy spy(&m, &UpdateManager::changed);
    // A chunk every 10 ms for a second.
    constexpr qint64 kTotal = 100 * 4096;
    for (int i = 1; i <= 100; ++i) {
        now += 10;
        m.reportProgress(i * 4096, kTotal);
    }
    EXPECT_EQ(spy.count(), 9 + 1);
    EXPECT_EQ(m.received(), kTotal);
}

TEST(UpdateFormat, MegabytesWithOneDecimalAndAComma) {
    struct Case {
        qint64 bytes;
        const char* text;
    } cases[] = {{1572864, "1,5 MB"},
                 {10 * 1048576, "10,0 MB"},
                 {0, "0,0 MB"},
                 {5LL * 1024 * 1048576, "5120,0 MB"}};
    for (const Case& c : cases) EXPECT_EQ(UpdateManager::fmtMb(c.bytes), c.text) << c.bytes;
}

TEST_F(UpdateManagerTest, TheInstallerRunsOnceAtATime) {
    int runs = 0;
    Completer<bool> release;
    m.setReady("1.80.0", [&]() -> QCoro::Task<> {
        ++runs;
        co_await release;
    });
    auto first = m.install();
    auto second = m.install();
    EXPECT_TRUE(m.installing());
    release.complete(true);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(m.installing());
    EXPECT_FALSE(m.error());
}

TEST_F(UpdateManagerTest, AThrowingInstallerLeavesTheReadyBandWithItsText) {
    m.setReady("1.80.0", []() -> QCoro::Task<> {
        throw std::runtime_error("copy failed");
        co_return;
    });
    QCoro::waitFor(m.install());
    EXPECT_EQ(m.stage(), UpdateStage::ready);
    EXPECT_EQ(m.error(), "O'rnatib bo'lmadi. Qayta urinib ko'ring.");
    EXPECT_FALSE(m.installing());
    // Ready again (a later staging): the text goes.
    m.setReady("1.80.0", {});
    EXPECT_FALSE(m.error());
}

}  // namespace
}  // namespace zm
