/*
 * Checks how guide videos are read from JSON and how the market calls behave with a good, broken
 * or absent server. The API calls keep their state in Preferences: the last list per app, the
 * device id, the ids already seen and a queue of reports that could not be sent. Asking for a list
 * also sends that queue, so many tests write a queue, call list() and read what is left. SetUp
 * deletes the preferences file and the video cache, since anything left there would change the
 * next test.
 */
#include "market/src/video_models.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/net/server_settings.h"
#include "app/utils/preferences.h"
#include "market/src/video_cache_io.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::Fault;

// A stored entry with just id, app and title set; the other fields keep their defaults and are
// still written by toJson().
Json stored(const char* id) {
    GuideVideo v;
    v.id = QString::fromLatin1(id);
    v.app = QStringLiteral("zm");
    v.title = QStringLiteral("Eski");
    return v.toJson();
}

std::optional<GuideVideo> video(const char* text) {
    return GuideVideo::fromJson(Json::parse(text));
}

// Reading is lenient for most fields and strict for id and title: a wrong type elsewhere gives a
// default, while a missing or non-string title or an unusable id drops the whole video.
TEST(GuideVideo, ReadsEachFieldByItsRuleAndWritesTenKeys) {
    // In the first case 1234.9 and -3.5 lose their fraction towards zero, the strings "12" and
    // "true" are not taken as number or flag, 1e300 does not fit the integer and becomes 0, and
    // the number 7 becomes the text "7". In the second, 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, so it has to be read as an integer. The last id consists of plain
    // characters and is refused for its length of 65.
    const struct {
        const char* json;
        const char* written;  // nullptr: no video
    } cases[] = {
        {R"({"id": "v1", "title": "T", "size": 1234.9, "views": "12", "cover": "true",
             "at": 1e300, "likes": -3.5, "liked": true, "app": 7, "description": null})",
         R"({"id":"v1","app":"7","title":"T","description":"","size":1234,"at":0,"cover":false,)"
         R"("views":0,"likes":-3,"liked":true})"},
        {R"({"id": "a.b_c-9", "title": "", "cover": true, "at": 9007199254740993})",
         R"({"id":"a.b_c-9","app":"","title":"","description":"","size":0,"at":9007199254740993,)"
         R"("cover":true,"views":0,"likes":0,"liked":false})"},
        {R"({"id": "v1", "title": 5})", nullptr},
        {R"({"title": "T"})", nullptr},
        {R"(["id", "title"])", nullptr},
        // Ids name files and address paths: only plain names.
        {R"({"id": "../x", "title": "T"})", nullptr},
        {R"({"id": "a/b", "title": "T"})", nullptr},
        {R"({"id": ".hidden", "title": "T"})", nullptr},
        {R"({"id": "", "title": "T"})", nullptr},
        {R"({"id": "a b", "title": "T"})", nullptr},
        {R"({"id": "ü", "title": "T"})", nullptr},
        {R"({"id": "0123456789012345678901234567890123456789012345678901234567890123x",
             "title": "T"})",
         nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<GuideVideo> v = video(c.json);
        if (!c.written) {
            EXPECT_FALSE(v) << c.json;
            continue;
        }
        ASSERT_TRUE(v) << c.json;
        // The comparison is of text, so the order of the keys counts as well; ordered_json keeps
        // them as they were inserted.
        EXPECT_EQ(v->toJson().dump(), c.written);
        // What is written must read back as an equal video, because the stored list goes through
        // both directions.
        EXPECT_EQ(GuideVideo::fromJson(v->toJson()), v);
    }
}

// The guide videos against the market's stand-in.
class GuideApiTest : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        QFile::remove(Preferences::filePath());
        QDir(VideoCache::dir()).removeRecursively();
        market = std::make_unique<testserver::MarketStub>(*server);
        GuideApi::setTimingForTesting({1000ms, 1000ms, 1000ms});
    }
    void TearDown() override {
        GuideApi::setTimingForTesting({});
        // Switched back here too, since a test that stops at a failed assertion would otherwise
        // leave the store failing for the next one.
        Preferences::failForTesting(false);
        market.reset();
        QFile::remove(Preferences::filePath());
        test::LocalServers::TearDown();
    }
    // Points the address at a port where nothing listens, so requests fail while the server object
    // stays usable for its records.
    void offline() {
        net::setSettingOverride("ZM_LOGIN_URL",
                                QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    }
    // The flag is true when the list came from the server and false when it is the stored one or
    // empty.
    std::pair<GuideVideoList, bool> list(const QString& app = QStringLiteral("zm")) {
        return QCoro::waitFor(GuideApi::list(app));
    }
    QStringList ids(const GuideVideoList& videos) {
        QStringList out;
        for (const auto& v : videos) out.append(v->id);
        return out;
    }
    // Gives no value when the key is absent, which the tests use to tell a removed queue from an
    // empty one.
    std::optional<QString> pref(const char* key) {
        return Preferences().text(QString::fromLatin1(key));
    }
    void setPref(const char* key, const QString& value) {
        ASSERT_TRUE(Preferences().setText(QString::fromLatin1(key), value));
    }
    // Without a body only the status is set. A times of 1 spends the fault on the first matching
    // request and lets later ones through.
    void answer(const QByteArray& method, const QString& path, int status,
                std::optional<QByteArray> body = std::nullopt, int times = -1) {
        Fault fault;
        fault.status = status;
        fault.body = std::move(body);
        fault.times = times;
        server->setFault(method, path, fault);
    }
    int posts(const QString& path) const { return server->count("POST", path); }

    std::unique_ptr<testserver::MarketStub> market;
};

TEST_F(GuideApiTest, AFreshListIsStoredAndAsksWithTheAppAndTheDevice) {
    const auto [videos, fresh] = list(QStringLiteral("zm"));
    EXPECT_TRUE(fresh);
    EXPECT_EQ(ids(videos), (QStringList{"zm_boshlash", "zm_reaksiya", "zm_test"}));
    const testserver::Request& request = server->requests().last();
    EXPECT_EQ(request.query.queryItemValue("app"), "zm");
    EXPECT_EQ(request.query.queryItemValue("dev"), GuideApi::device());
    // The key ends with the app id, so lists of different apps do not overwrite each other.
    const Json stored =
        Json::parse(pref(GuideApi::kListKeyPrefix + QByteArray("zm")).value().toStdString());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0]["id"], "zm_boshlash");
    // Offline the stored list comes back, not fresh.
    offline();
    const auto [again, fresh2] = list(QStringLiteral("zm"));
    EXPECT_FALSE(fresh2);
    EXPECT_EQ(ids(again), ids(videos));
    // No list was ever stored for this app, so the result is empty and not the list of "zm".
    const auto [none, fresh3] = list(QStringLiteral("boshqa"));
    EXPECT_FALSE(fresh3);
    EXPECT_TRUE(none.isEmpty());
}

// Put into the address unescaped, the "&" would end the value and the server would see just "a".
TEST_F(GuideApiTest, AnAppIdWithQueryCharactersArrivesWhole) {
    list(QStringLiteral("a&b=c+d e"));
    EXPECT_EQ(server->requests().last().query.queryItemValue("app", QUrl::FullyDecoded),
              "a&b=c+d e");
}

// An answer that cannot be used leaves the stored list and the cached files alone. A usable one
// replaces the list and also deletes the cached file of a video no longer on it, so a bad answer
// mistaken for an empty list would cost the user the downloads.
TEST_F(GuideApiTest, EdgeCasesOfTheList) {
    const QString key = QString::fromLatin1(GuideApi::kListKeyPrefix) + "zm";
    const Json storedList = Json::array({stored("old1"), stored("zm_test")});
    const struct {
        const char* name;
        std::optional<QByteArray> body;  // none: the stand-in's own answer
        QStringList ids;
        bool fresh;
        bool oldCached;  // the old video's file is still in the cache
    } cases[] = {
        {"ok false",
         QByteArray(R"({"ok": false, "videos": []})"),
         {"old1", "zm_test"},
         false,
         true},
        {"no list", QByteArray(R"({"ok": true, "videos": {}})"), {"old1", "zm_test"}, false, true},
        {"not JSON", QByteArray("<html>"), {"old1", "zm_test"}, false, true},
        {"an empty list", QByteArray(R"({"ok": true, "videos": []})"), {}, true, false},
        {"a title that is a number",
         QByteArray(R"({"ok": true, "videos": [{"id": "b", "title": "B"}, {"id": "n", "title": 5},
                     {"id": "../x", "title": "X"}, {"id": "a", "title": "A"}]})"),
         {"b", "a"},
         true,
         false},
    };
    for (const auto& c : cases) {
        // List and files are written again for each case, because the fresh cases change both.
        ASSERT_TRUE(Preferences().setText(key, QString::fromStdString(storedList.dump())));
        for (const char* id : {"old1", "zm_test"}) {
            QFile file(QDir(VideoCache::dir()).filePath(QString::fromLatin1(id) + ".mp4"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("mp4");
        }
        server->clearFaults();
        if (c.body) answer("GET", "/market/videos", 200, c.body);
        const auto [videos, fresh] = list();
        // In the last case the entries with a numeric title and with a path as id are left out,
        // while "b" stays ahead of "a" as the server sent them.
        EXPECT_EQ(ids(videos), c.ids) << c.name;
        EXPECT_EQ(fresh, c.fresh) << c.name;
        EXPECT_EQ(VideoCache::path("old1").has_value(), c.oldCached) << c.name;
        // The same text as before shows the list was not rewritten; in the fresh cases the stored
        // list holds just the videos that passed.
        if (!c.fresh)
            EXPECT_EQ(Preferences().text(key), QString::fromStdString(storedList.dump())) << c.name;
        else
            EXPECT_EQ(Json::parse(Preferences().text(key)->toStdString()).size(), c.ids.size())
                << c.name;
    }
}

// Five characters are too few and get replaced by 24 new ones, which the second call returns
// unchanged. The ten-character id is kept although it has a capital and a hyphen, so a stored id
// is not held to the alphabet of new ones.
TEST_F(GuideApiTest, TheDeviceIdIsMadeOnceAndAShortOneReplaced) {
    setPref(GuideApi::kDeviceKey, "abcde");
    const QString made = GuideApi::device();
    EXPECT_EQ(made.size(), 24);
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{24}$").match(made).hasMatch());
    EXPECT_EQ(GuideApi::device(), made);
    setPref(GuideApi::kDeviceKey, "Kept-10chr");
    EXPECT_EQ(GuideApi::device(), "Kept-10chr");
    ASSERT_TRUE(QCoro::waitFor(GuideApi::send("zm_test", "view")));
    EXPECT_EQ(server->requests().last().body, R"({"dev":"Kept-10chr"})");
}

TEST_F(GuideApiTest, ReportsGiveTheServersCountsAndBodiesInOrder) {
    setPref(GuideApi::kDeviceKey, "device01");
    const auto view = QCoro::waitFor(GuideApi::send("zm_test", "view"));
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, (std::pair<qint64, qint64>{0, 58}));  // likes, views
    EXPECT_EQ(server->requests().last().body, R"({"dev":"device01"})");
    EXPECT_EQ(server->requests().last().header("content-type"), "application/json");
    const auto like = QCoro::waitFor(GuideApi::send("zm_test", "like", true));
    EXPECT_EQ(like, (std::pair<qint64, qint64>{1, 58}));
    EXPECT_EQ(server->requests().last().body, R"({"dev":"device01","like":true})");
    // A video the server does not have is dropped for good.
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("yoq", "view")));
    EXPECT_FALSE(pref(GuideApi::kPendingKey));
    // An id that cannot stand in an address is never sent nor queued.
    server->clearRequests();
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("../x", "view")));
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(pref(GuideApi::kPendingKey));
}

// The queue holds view ids under "v" and like states by id under "l". A second failed view of one
// video adds nothing, and a like followed by an unlike leaves the single state false.
TEST_F(GuideApiTest, FailedReportsAreQueuedOnceAndTheLastLikeStateKept) {
    // 200 without numeric counts counts as failed.
    answer("POST", "/market/video/zm_test/view", 200, QByteArray(R"({"views": "1", "likes": 0})"));
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_test", "view")));
    EXPECT_EQ(pref(GuideApi::kPendingKey), R"({"v":["zm_test"],"l":{}})");
    offline();
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_test", "view")));
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_reaksiya", "like", true)));
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_reaksiya", "like", false)));
    EXPECT_EQ(pref(GuideApi::kPendingKey), R"({"v":["zm_test"],"l":{"zm_reaksiya":false}})");
}

// The view answered with 404 leaves the queue as if delivered, while the like answered with 500
// stays for the next list() call. The key itself goes only when both parts are empty.
TEST_F(GuideApiTest, AFlushKeepsWhatWasNotDeliveredAndRemovesTheKeyWhenAllWas) {
    setPref(GuideApi::kPendingKey, R"({"v": ["zm_test"], "l": {"zm_reaksiya": true}})");
    answer("POST", "/market/video/zm_test/view", 404);
    answer("POST", "/market/video/zm_reaksiya/like", 500);
    list();
    EXPECT_EQ(pref(GuideApi::kPendingKey), R"({"v":[],"l":{"zm_reaksiya":true}})");
    server->clearFaults();
    list();
    EXPECT_FALSE(pref(GuideApi::kPendingKey));
    EXPECT_EQ(market->video("zm_reaksiya")->likedBy.size(), 1);
    // An unreadable queue counts as empty and is left alone.
    setPref(GuideApi::kPendingKey, "[1, 2");
    server->clearRequests();
    list();
    EXPECT_EQ(server->count("POST", "/market/video/zm_test/view"), 0);
}

// A dropped connection ends the flush at once: the first view is delivered and removed, the second
// fails and the third is not tried. The next call sends those two, and the first is not counted
// again.
TEST_F(GuideApiTest, AFlushCutShortResendsOnlyWhatWasNotDelivered) {
    setPref(GuideApi::kPendingKey, R"({"v": ["zm_boshlash", "zm_reaksiya", "zm_test"], "l": {}})");
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    server->setFault("POST", "/market/video/zm_reaksiya/view", drop);
    list();
    EXPECT_EQ(pref(GuideApi::kPendingKey), R"({"v":["zm_reaksiya","zm_test"],"l":{}})");
    EXPECT_EQ(posts("/market/video/zm_test/view"), 0);
    server->clearFaults();
    list();
    EXPECT_FALSE(pref(GuideApi::kPendingKey));
    EXPECT_EQ(posts("/market/video/zm_boshlash/view"), 1);  // counted once
    EXPECT_EQ(market->video("zm_boshlash")->views, 215);
    EXPECT_EQ(market->video("zm_test")->views, 58);
}

// The flush works from the queue as it was at its start, so what it writes back must be merged
// with what was added since. Rewriting the old copy would lose the new view.
TEST_F(GuideApiTest, AReportQueuedWhileAFlushRunsSurvivesIt) {
    setPref(GuideApi::kPendingKey, R"({"v": ["zm_boshlash"], "l": {"zm_test": true}})");
    Fault slow;
    slow.delayMs = 300;
    server->setFault("POST", "/market/video/zm_boshlash/view", slow);
    answer("POST", "/market/video/zm_reaksiya/view", 500);
    // The fault is good for one request, which the send() below uses up while the flush still
    // waits on the slow view. The flush then delivers its older state, true, and must not remove
    // the entry, since it now says false.
    answer("POST", "/market/video/zm_test/like", 500, std::nullopt, 1);
    auto running = GuideApi::list(QStringLiteral("zm"));
    // Gives the flush time to reach the view that is held for 300 ms, so both reports below fall
    // inside it.
    test::spin(100ms);
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_reaksiya", "view")));
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_test", "like", false)));  // changed meanwhile
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(pref(GuideApi::kPendingKey), R"({"v":["zm_reaksiya"],"l":{"zm_test":false}})");
}

// Counting works on raw entries: these have no title and would not pass as videos, yet four are
// unseen. An entry needs a string id, so 9 and the bare "e" are skipped. By app, only those with a
// string app appear, which leaves out "c" and "d".
TEST_F(GuideApiTest, UnseenVideosAreCountedAndMarkedSeen) {
    Json videos = Json::array({Json{{"id", "a"}, {"app", "zm"}}, Json{{"id", "b"}, {"app", "zm"}},
                               Json{{"id", "c"}, {"app", 5}}, Json{{"id", "d"}},
                               Json{{"id", 9}, {"app", "zm"}}, Json("e"),
                               Json{{"id", "f"}, {"app", "testchi"}}});
    answer("GET", "/market/videos", 200,
           QByteArray::fromStdString(Json{{"videos", videos}}.dump()));
    // The repeated "b" is stored once, and "x" is kept although the server does not list it.
    GuideApi::markSeen({"b", "b", "x"});
    EXPECT_EQ(Preferences().textList(GuideApi::kSeenKey), (QStringList{"b", "x"}));
    EXPECT_EQ(QCoro::waitFor(GuideApi::unseenCount()), 4);  // a, c, d, f
    EXPECT_EQ(QCoro::waitFor(GuideApi::unseenByApp()),
              (QMap<QString, int>{{"zm", 1}, {"testchi", 1}}));
    QCoro::waitFor(GuideApi::markAllSeen());
    // New ids are added behind the ones already there, without doubling "b".
    EXPECT_EQ(Preferences().textList(GuideApi::kSeenKey),
              (QStringList{"b", "x", "a", "c", "d", "f"}));
    EXPECT_EQ(QCoro::waitFor(GuideApi::unseenCount()), 0);
    EXPECT_TRUE(QCoro::waitFor(GuideApi::unseenByApp()).isEmpty());
    offline();
    GuideApi::markSeen({});
    Preferences().remove(GuideApi::kSeenKey);
    // With the seen ids gone, a reachable server would give a higher number; offline the answer is
    // 0 and not an error.
    EXPECT_EQ(QCoro::waitFor(GuideApi::unseenCount()), 0);
    EXPECT_TRUE(QCoro::waitFor(GuideApi::unseenByApp()).isEmpty());
}

// Each call must still answer from what it has when nothing can be saved: the list is fresh and a
// device id is made, but offline there is no stored list to return.
TEST_F(GuideApiTest, AFailingPreferencesStoreLosesNothingButMemory) {
    Preferences::failForTesting(true);
    const auto [videos, fresh] = list();
    EXPECT_TRUE(fresh);
    EXPECT_EQ(videos.size(), 3);
    EXPECT_EQ(GuideApi::device().size(), 24);
    offline();
    EXPECT_FALSE(QCoro::waitFor(GuideApi::send("zm_test", "view")));
    GuideApi::markSeen({"zm_test"});
    const auto [stored, fresh2] = list();
    EXPECT_FALSE(fresh2);
    EXPECT_TRUE(stored.isEmpty());
    // The store has to work again before it is read; the two checks then show that neither the
    // queue nor the seen ids were written.
    Preferences::failForTesting(false);
    EXPECT_FALSE(pref(GuideApi::kPendingKey));
    EXPECT_FALSE(Preferences().contains(GuideApi::kSeenKey));
}

// The version is part of the cover's address, so a changed cover has a new one; the video file has
// no such part.
TEST_F(GuideApiTest, AddressesOfCoversAndFiles) {
    const QString base = server->baseUrl();
    EXPECT_EQ(GuideApi::coverUrl("v1", 1735689600123),
              base + "/market/video/v1.jpg?v=1735689600123");
    EXPECT_EQ(GuideApi::urlOf("v1"), base + "/market/video/v1.mp4");
}

}  // namespace
}  // namespace zm
