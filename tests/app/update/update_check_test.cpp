// The version check against the stand-in: the servers are asked in turn and
// the first whole answer decides; only an integer build above this one is
// newer, and a file is kept only with a full digest and a size above zero.
#include "app/update/update_check.h"

#include <gtest/gtest.h>

#include "tests/support/local_servers.h"
#include "tools/test_server/update_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;

// A SHA-256 digest is 32 bytes, hence 64 hexadecimal digits.
const std::string kDigest(64, 'a');

class UpdateCheckTest : public test::LocalServers {
protected:
    void SetUp() override {
        // The base comes first because the stub is built on *server.
        LocalServers::SetUp();
        stub = std::make_unique<testserver::UpdateStub>(*server);
        // Only the stalled-server case waits this out, once; the second
        // server's whole answer must fit in it even on a loaded machine.
        setVersionFetchTimeoutForTesting(2s);
    }
    void TearDown() override {
        setVersionFetchTimeoutForTesting(0ms);
        LocalServers::TearDown();
    }
    // Every check in this fixture runs as build 147, so 147 and below are the latest and 148 is
    // newer. waitFor turns the event loop until the task ends, which lets the tests read as plain
    // sequential code.
    UpdateCheckResult check() { return QCoro::waitFor(checkUpdateNow(147)); }
    std::unique_ptr<testserver::UpdateStub> stub;
};

TEST_F(UpdateCheckTest, AStalledFirstServerGivesWayToTheSecond) {
    stub->setBuild(148, "1.80.0");
    server->setFault("GET", "/zm/version", Fault{.kind = Fault::Kind::StallAfterHeaders});
    const UpdateCheckResult result = check();
    ASSERT_EQ(result.state, UpdateCheckState::available);
    // Both optionals are tested before the lines below reach through them.
    ASSERT_TRUE(result.info && result.info->win);
    EXPECT_EQ(result.info->build, 148);
    EXPECT_EQ(result.info->version, "1.80.0");
    EXPECT_EQ(result.info->win->url, server->baseUrl() + "/downloads/Zelmoran_Windows.zip");
    EXPECT_EQ(result.info->win->size, stub->servedArchive().size());
    // The first address sent its headers and then nothing, so the check moved on and asked the
    // second address exactly once.
    EXPECT_EQ(server->count("GET", "/downloads/version.json"), 1);
}

// A body that is not JSON still arrived whole, so it ends the search as a failure instead of
// passing the question on.
TEST_F(UpdateCheckTest, TheFirstWholeAnswerDecidesEvenWhenUnusable) {
    stub->setBuild(148);
    server->setFault("GET", "/zm/version", Fault{.kind = Fault::Kind::NotJson});
    EXPECT_EQ(check().state, UpdateCheckState::failed);
    EXPECT_FALSE(QCoro::waitFor(fetchUpdate()).has_value());
    // Counted after both calls, so neither check() nor fetchUpdate() went on to the second
    // address.
    EXPECT_EQ(server->count("GET", "/downloads/version.json"), 0) << "the others are not asked";
}

TEST_F(UpdateCheckTest, ErrorStatusOnFirstAndNothingElseReachableFails) {
    server->setFault("GET", "/zm/version", Fault{.status = 404});
    // Both bases point at a local port from closedPort(), so after the 404 no address is left that
    // could give a whole answer.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    setPlatformBases(closed, closed);
    EXPECT_EQ(check().state, UpdateCheckState::failed);
}

TEST_F(UpdateCheckTest, AnswersByBuildAndForm) {
    struct Case {
        const char* name;
        // nlohmann reads a braced list of pairs that start with a string as an object; a real
        // array has to be asked for with Json::array. It also keeps 148.0 apart from 148, which
        // the "real number" row relies on.
        Json answer;
        UpdateCheckState state;
    } cases[] = {
        {"this build", {{"ok", true}, {"build", 147}}, UpdateCheckState::latest},
        {"older", {{"ok", true}, {"build", 12}}, UpdateCheckState::latest},
        {"newer", {{"ok", true}, {"build", 148}}, UpdateCheckState::available},
        {"real number", {{"ok", true}, {"build", 148.0}}, UpdateCheckState::failed},
        {"text", {{"ok", true}, {"build", "148"}}, UpdateCheckState::failed},
        {"ok missing", {{"build", 149}}, UpdateCheckState::failed},
        {"ok false", {{"ok", false}, {"build", 149}}, UpdateCheckState::failed},
        {"not an object", Json::array({1, 2}), UpdateCheckState::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub->setAnswer(c.answer);
        // The rows with a bad "ok" carry build 149, so only that field can make them fail. The
        // "newer" row names no files and is still available: the build alone decides the state.
        EXPECT_EQ(check().state, c.state);
    }
}

// Calls the parser directly on text, so it needs no server and no fixture.
TEST(UpdateParse, FilesNeedAFullDigestAndASizeAboveZero) {
    struct Case {
        const char* name;
        Json win;
        std::optional<qint64> size;  // none: no file
        // No row sets its own digest: the upper case one is also expected back as 64 small
        // letters, which holds only if the parser lowers it.
        std::string digest = std::string(64, 'a');
    } cases[] = {
        {"plain", {{"sha256", kDigest}, {"size", 1234}}, 1234},
        {"truncated", {{"sha256", kDigest}, {"size", 1234.9}}, 1234},
        {"upper case digest", {{"sha256", std::string(64, 'A')}, {"size", 5}}, 5},
        {"63 digits", {{"sha256", std::string(63, 'a')}, {"size", 5}}, std::nullopt},
        {"not hexadecimal", {{"sha256", std::string(64, 'g')}, {"size", 5}}, std::nullopt},
        {"size 0", {{"sha256", kDigest}, {"size", 0}}, std::nullopt},
        // Truncated toward zero first: half a byte is no file.
        {"size 0.5", {{"sha256", kDigest}, {"size", 0.5}}, std::nullopt},
        {"negative", {{"sha256", kDigest}, {"size", -3}}, std::nullopt},
        {"size as text", {{"sha256", kDigest}, {"size", "5"}}, std::nullopt},
        {"not an object", Json::array(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build 150 is above the 147 passed in and the apk entry is always good, so the "win"
        // entry is the only thing that varies between rows.
        const Json answer = {{"ok", true},
                             {"build", 150},
                             {"win", c.win},
                             {"apk", {{"sha256", kDigest}, {"size", 9}}}};
        const std::optional<UpdateInfo> info = parseUpdate(QString::fromStdString(answer.dump()),
                                                           QStringLiteral("https://x/zip"), 147);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->build, 150);
        // The answer has no version, and that leaves the text empty without rejecting the update.
        EXPECT_TRUE(info->version.isEmpty());
        ASSERT_TRUE(info->apk) << "the rest of the answer still counts";
        EXPECT_TRUE(info->apk->url.endsWith("/zm/download/android"));
        EXPECT_EQ(info->win.has_value(), c.size.has_value());
        if (info->win) {
            // A fraction is cut, not rounded: 1234.9 is kept as 1234.
            EXPECT_EQ(info->win->size, *c.size);
            EXPECT_EQ(info->win->sha256, QString::fromStdString(c.digest).toLower());
            EXPECT_EQ(info->win->url, "https://x/zip") << "never the answer's own url";
        }
    }
}

}  // namespace
}  // namespace zm
