#include "market/src/video_cache_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/net/http_client.h"
#include "market/src/video_models.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using testserver::Fault;

// Sets only the kind and the status; a case that needs more, such as the byte count of a cut,
// fills it in afterwards.
Fault fault(Fault::Kind kind, int status = 0) {
    Fault f;
    f.kind = kind;
    f.status = status;
    return f;
}

class VideoCacheTest : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        folder = QDir(VideoCache::dir());
        folder.removeRecursively();
        // Asked for again because the folder has just been removed: put() opens files in it, and
        // QFile does not create missing directories.
        folder = QDir(VideoCache::dir());
        market = std::make_unique<testserver::MarketStub>(*server);
        // Short limits let the stalled transfer fail within the test's patience; TearDown puts a
        // default value back for the tests that follow.
        VideoCache::setTimingForTesting({1000ms, 1000ms, 300ms});
    }
    void TearDown() override {
        VideoCache::setTimingForTesting({});
        market.reset();
        test::LocalServers::TearDown();
    }
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        // A failed assertion here leaves only this helper, so the calling test runs on without the
        // file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytesOf(const QString& name) {
        QFile file(folder.filePath(name));
        // The marker tells a missing file from an empty one, which would read as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QStringList files() { return folder.entryList(QDir::Files, QDir::Name); }
    std::optional<QString> cover(const QString& id, qint64 version) {
        return QCoro::waitFor(VideoCache::coverPath(id, version, GuideApi::coverUrl(id, version)));
    }
    void failing(const QByteArray& method, const QString& path, int status) {
        Fault fault;
        fault.status = status;
        server->setFault(method, path, fault);
    }

    QDir folder;
    std::unique_ptr<testserver::MarketStub> market;
};

// Existence is not enough: the same name is refused with zero bytes and accepted with three. An id
// that would lead out of the folder gives no path either.
TEST_F(VideoCacheTest, OnlyAFileWithBytesCountsAsCached) {
    EXPECT_FALSE(VideoCache::path("zm_test"));
    put("zm_test.mp4", "");
    EXPECT_FALSE(VideoCache::path("zm_test"));
    put("zm_test.mp4", "mp4");
    EXPECT_EQ(VideoCache::path("zm_test"), folder.filePath("zm_test.mp4"));
    EXPECT_FALSE(VideoCache::path("../zm_test"));
}

// The order of choice is the exact version on disk, then the server, then an older cover. With 7
// stored and 9 asked for, a 500 gives 7 back; once the server answers, 9 is stored and 7 is
// deleted, so one cover remains.
TEST_F(VideoCacheTest, ANewCoverVersionReplacesTheOldAndAFailedOneFallsBackToIt) {
    put("zm_test_7.cover", "seven");
    EXPECT_EQ(cover("zm_test", 7), folder.filePath("zm_test_7.cover"));
    EXPECT_EQ(server->requests().size(), 0);  // there already: no request
    failing("GET", "/market/video/zm_test.jpg", 500);
    EXPECT_EQ(cover("zm_test", 9), folder.filePath("zm_test_7.cover"));
    server->clearFaults();
    EXPECT_EQ(cover("zm_test", 9), folder.filePath("zm_test_9.cover"));
    EXPECT_EQ(files(), QStringList{"zm_test_9.cover"});
    EXPECT_FALSE(bytesOf("zm_test_9.cover").isEmpty());
    // Not on disk and not to be had: nothing.
    failing("GET", "/market/video/zm_reaksiya.jpg", 404);
    EXPECT_FALSE(cover("zm_reaksiya", 1));
    EXPECT_FALSE(cover("../x", 1));
}

// Ids may contain underscores themselves, so "a_b_3.cover" starts with "a_" and yet belongs to
// "a_b". A match by prefix alone would show or delete another video's cover.
TEST_F(VideoCacheTest, CoversOfAnotherVideoWhoseIdStartsTheSameAreNotItsOwn) {
    put("a_b_3.cover", "other");
    put("a_7x.cover", "not a version");
    put("a.mp4", "mine");
    put("a_b.mp4", "other");
    failing("GET", "/market/video/a.jpg", 500);
    // Two files starting with "a_" are in the folder, but neither is a cover of "a", so the failed
    // request has nothing to fall back to.
    EXPECT_FALSE(cover("a", 9));
    put("a_7.cover", "mine");
    EXPECT_EQ(cover("a", 9), folder.filePath("a_7.cover"));
    VideoCache::remove("a");
    EXPECT_EQ(files(), (QStringList{"a_7x.cover", "a_b.mp4", "a_b_3.cover"}));
    VideoCache::remove("never");  // nothing to do, no failure
    // What follows "a_" must be one or more ASCII digits and then exactly ".cover". Leading zeros
    // pass; a minus sign, a missing number and the Arabic-Indic digit, which a Unicode digit test
    // would accept, do not.
    const struct {
        const char* name;
        bool cover;
    } names[] = {{"a_1.cover", true},    {"a_0012.cover", true}, {"a_.cover", false},
                 {"a_b_3.cover", false}, {"a_3.cover.x", false}, {"ab_3.cover", false},
                 {"a_-3.cover", false},  {"a_٣.cover", false}};
    for (const auto& n : names)
        EXPECT_EQ(VideoCache::isCoverOf(QString::fromUtf8(n.name), "a"), n.cover) << n.name;
}

TEST_F(VideoCacheTest, ADownloadLandsWholeAndTwoCallersShareOneTransfer) {
    Fault slow;
    // The delay keeps the first transfer under way while the second call arrives, so there is
    // something to join.
    slow.delayMs = 200;
    server->setFault("GET", "/market/video/zm_test.mp4", slow);
    QList<double> first, second;
    auto a = VideoCache::download("zm_test", GuideApi::urlOf("zm_test"),
                                  [&](double f) { first.append(f); });
    auto b = VideoCache::download("zm_test", GuideApi::urlOf("zm_test"),
                                  [&](double f) { second.append(f); });
    const auto outcomeA = test::outcomeOf(std::move(a));
    const auto outcomeB = test::outcomeOf(std::move(b));
    ASSERT_TRUE(outcomeA.value);
    EXPECT_EQ(outcomeA.value, outcomeB.value);
    EXPECT_EQ(server->count("GET", "/market/video/zm_test.mp4"), 1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last(), 1.0);
    // The second caller gets the same result, but its progress callback is not called: the running
    // transfer reports to the one that started it.
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(bytesOf("zm_test.mp4"), market->clip());
    EXPECT_EQ(files(), QStringList{"zm_test.mp4"});
}

// With a length the progress is the share received, so 1000 of 4000 bytes would be 0.25. Without
// one no share can be worked out, and the single report is 1.0 on completion.
TEST_F(VideoCacheTest, ProgressCountsAgainstTheLengthAndWithoutOneComesOnceAtTheEnd) {
    market->video("zm_test")->file = QByteArray(4000, 'v');
    QList<double> paced, unannounced;
    Fault noLength = fault(Fault::Kind::NoLength);
    ASSERT_TRUE(
        test::outcomeOf(VideoCache::download("zm_test", GuideApi::urlOf("zm_test"), [&](double f) {
            paced.append(f);
        })).value);
    ASSERT_FALSE(paced.isEmpty());
    EXPECT_EQ(paced.last(), 1.0);
    for (double f : paced) EXPECT_TRUE(f > 0 && f <= 1.0) << f;
    server->setFault("GET", "/market/video/zm_test.mp4", noLength);
    ASSERT_TRUE(
        test::outcomeOf(VideoCache::download("zm_test", GuideApi::urlOf("zm_test"), [&](double f) {
            unannounced.append(f);
        })).value);
    EXPECT_EQ(unannounced, QList<double>{1.0});
    EXPECT_EQ(bytesOf("zm_test.mp4"), QByteArray(4000, 'v'));
}

TEST_F(VideoCacheTest, TheVideoAnswersByteRanges) {
    market->video("zm_test")->file = QByteArray("0123456789");
    const struct {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    } cases[] = {
        {"bytes=2-5", 206, "2345", "bytes 2-5/10"}, {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},   {"bytes=8-99", 206, "89", "bytes 8-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},       {"", 200, "0123456789", ""},
    };
    for (const auto& c : cases) {
        net::HttpRequest request;
        request.url = QUrl(GuideApi::urlOf("zm_test"));
        // The empty string stands for a request without the header, which gets the whole body and
        // status 200.
        if (*c.range) request.headers.append({QByteArray("Range"), QByteArray(c.range)});
        request.timeouts.total = 2000ms;
        const net::HttpResponse response = QCoro::waitFor(net::send(request));
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(response.body, QByteArray(c.body)) << c.range;
        EXPECT_EQ(response.header("Content-Range"), QByteArray(c.contentRange)) << c.range;
    }
}

TEST_F(VideoCacheTest, AFailedDownloadLeavesNoPartAndTheOlderFile) {
    // A file already there does not stop download() from asking the server, which is why each case
    // below can fail.
    put("zm_test.mp4", "older");
    const struct {
        const char* name;
        Fault fault;
        const char* error;  // nullptr: any
    } cases[] = {
        {"status 404", fault(Fault::Kind::Answer, 404), "http 404"},
        {"dropped", fault(Fault::Kind::Drop), nullptr},
        {"a stall", fault(Fault::Kind::StallAfterHeaders), nullptr},
    };
    for (const auto& c : cases) {
        server->setFault("GET", "/market/video/zm_test.mp4", c.fault);
        auto outcome = test::outcomeOf(VideoCache::download("zm_test", GuideApi::urlOf("zm_test")));
        EXPECT_FALSE(outcome.value) << c.name;
        const auto error = outcome.errorAs<VideoDownloadError>();
        ASSERT_TRUE(error) << c.name;
        if (c.error) {
            EXPECT_STREQ(error->what(), c.error) << c.name;
        }
        EXPECT_EQ(files(), QStringList{"zm_test.mp4"}) << c.name;
        EXPECT_EQ(bytesOf("zm_test.mp4"), "older") << c.name;
    }
    // 1000 bytes announced, 900 sent.
    market->video("zm_test")->file = QByteArray(1000, 'v');
    Fault cut = fault(Fault::Kind::Cut);
    cut.afterBytes = 900;
    server->setFault("GET", "/market/video/zm_test.mp4", cut);
    auto outcome = test::outcomeOf(VideoCache::download("zm_test", GuideApi::urlOf("zm_test")));
    ASSERT_TRUE(outcome.errorAs<VideoDownloadError>());
    // The body ends early without an error status, so only comparing the received count with the
    // announced one reveals it. The 900 bytes never reach the final name.
    EXPECT_STREQ(outcome.errorAs<VideoDownloadError>()->what(), "incomplete");
    EXPECT_EQ(files(), QStringList{"zm_test.mp4"});
    EXPECT_EQ(bytesOf("zm_test.mp4"), "older");
    // After the stall a new download starts and lands.
    server->clearFaults();
    // A failed transfer must not stay registered as running, or this call would join it and fail
    // too.
    auto again = test::outcomeOf(VideoCache::download("zm_test", GuideApi::urlOf("zm_test")));
    ASSERT_TRUE(again.value);
    EXPECT_EQ(bytesOf("zm_test.mp4"), QByteArray(1000, 'v'));
    EXPECT_FALSE(test::outcomeOf(VideoCache::download("../x", GuideApi::urlOf("x"))).value);
}

}  // namespace
}  // namespace zm
