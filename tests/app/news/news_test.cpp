/*
 * Checks the news data from the server's JSON to the shown list. The NewsParse and NewsItem tests
 * need no server: they cover what counts as an item, how numbers are cut, the written form and
 * which links may open. NewsServerTest follows a refresh from the login token through the POST to
 * the list in memory, the cache file and the banner, and then feeds in bad answers, a dead network
 * and a short timer. The list, the timer and the cache file outlive a single test, so the fixture
 * clears them on both sides.
 */
#include "app/news/news.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "app/news/news_banner.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// A typing mistake in the JSON throws the JSON library's own parse_error, which is no
// std::invalid_argument, so tests that expect the latter can't pass by accident.
QList<NewsItem> parseText(const char* text) {
    return News::parse(Json::parse(text));
}

// A missing or unreadable file gives the same empty bytes as an empty one. A stored empty list
// differs from both, as it reads "[]".
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NewsParse, OnlyAListOfItemsWithATitleOrABodyCounts) {
    // The last entry is a JSON string that happens to hold brackets, not a list. None of these may
    // throw; they give no items.
    for (const char* notAList : {"null", "{}", R"({"news": []})", "7", R"("[]")"})
        EXPECT_TRUE(parseText(notAList).isEmpty()) << notAList;
    const QList<NewsItem> items = parseText(R"([
        {"id": 1, "title": "   ", "body": ""},
        {"id": 2, "title": null, "body": null},
        "not an item",
        {"id": 3, "title": " Yangi ", "body": null},
        {"id": 4, "body": "  faqat matn  "},
        {"id": 5, "title": 12, "body": [1, "a"]}
    ])");
    // Of the six entries the blank one, the one with null texts and the bare string are dropped.
    // Ids 3, 4 and 5 stay in their order.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id, 3);
    EXPECT_EQ(items[0].title, "Yangi");  // trimmed
    EXPECT_EQ(items[0].body, "");        // null is missing, never "null"
    EXPECT_EQ(items[1].title, "");
    EXPECT_EQ(items[1].body, "faqat matn");
    // Values of other kinds stand as their text.
    EXPECT_EQ(items[2].title, "12");
    // Not the JSON form, which would be [1,"a"]: strings lose their quotes and a space follows the
    // comma.
    EXPECT_EQ(items[2].body, "[1, a]");
}

TEST(NewsParse, NumbersAreCutToWholeOnesAndTimesInMillisecondsKept) {
    const QList<NewsItem> items = parseText(R"([
        {"id": 7.9, "title": "a", "at": 1735689600000},
        {"id": -2.5, "title": "b", "at": 1.7356896000009e12},
        {"title": "c", "id": null},
        {"title": "d", "id": 1e30, "at": 18446744073709551615}
    ])");
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].id, 7);
    EXPECT_EQ(items[0].at, 1735689600000);
    // Cut toward zero: -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(items[1].id, -2);
    // The input is 1735689600000.9, so the fraction of a millisecond is dropped.
    EXPECT_EQ(items[1].at, 1735689600000);
    // A null id and a missing time both read as 0 and don't spoil the list.
    EXPECT_EQ(items[2].id, 0);
    EXPECT_EQ(items[2].at, 0);
    EXPECT_EQ(items[3].id, std::numeric_limits<qint64>::max());
    // The input is the largest unsigned 64-bit number; a plain cast to qint64 would turn it into
    // -1. Values too large are held at the maximum instead.
    EXPECT_EQ(items[3].at, std::numeric_limits<qint64>::max());
}

TEST(NewsParse, AnIdOrTimeThatIsNotANumberSpoilsTheWholeList) {
    // In the first list the good item "a" is lost together with the bad one: parse() throws and
    // returns nothing. A title may be of another kind, an id or a time may not.
    for (const char* list : {R"([{"title": "a"}, {"id": "7", "title": "b"}])",
                             R"([{"at": true, "title": "a"}])", R"([{"at": [], "body": "a"}])"})
        EXPECT_THROW(parseText(list), std::invalid_argument) << list;
}

TEST(NewsItem, WritesItsFiveKeysInOrderAndReadsThemBack) {
    NewsItem item;
    item.id = 7;
    item.title = "Sarlavha";
    item.body = "Matn";
    item.link = " https://zelmoran.uz/a";
    item.at = 1735689600000;
    // The comparison is on the exact text, so it fixes the key order as well as the compact form
    // without spaces.
    EXPECT_EQ(item.toJson().dump(),
              R"({"id":7,"title":"Sarlavha","body":"Matn","link":" https://zelmoran.uz/a",)"
              R"("at":1735689600000})");
    EXPECT_EQ(NewsItem::fromJson(item.toJson()), item);  // the link is not trimmed
}

TEST(NewsItem, OnlyWebLinksWithAHostAreOpened) {
    const struct {
        const char* link;
        const char* opened;  // nullptr: none
    } cases[] = {
        {"https://zelmoran.uz/yangilik?id=3", "https://zelmoran.uz/yangilik?id=3"},
        {"http://zelmoran.uz", "http://zelmoran.uz"},
        {"HTTPS://Zelmoran.uz/a", "https://zelmoran.uz/a"},
        {"ftp://zelmoran.uz/fayl", nullptr},
        {"https:///x", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"zelmoran.uz/a", nullptr},
        {"https://zel moran.uz", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        NewsItem item;
        item.title = "a";
        item.link = QString::fromUtf8(c.link);
        const std::optional<QUrl> url = item.linkUri();
        if (c.opened) {
            // An ASSERT, because the next line reads through the optional.
            ASSERT_TRUE(url) << c.link;
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.opened)) << c.link;
        } else {
            EXPECT_FALSE(url) << c.link;
        }
    }
}

// News against the local stand-in of the login server, with the test-run
// check answering false so that the cache is read and requests are sent.
class NewsServerTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        News::resetForTesting();
        News::testRunCheck() = [] { return false; };
        // A leftover file would be shown as an earlier run's list, which one of the tests below
        // sets up on purpose.
        QFile::remove(News::filePath());
    }
    void TearDown() override {
        News::resetForTesting();
        QFile::remove(News::filePath());
        LocalServers::TearDown();
    }
    // The token is issued by the test server itself, so the server knows it. Saving the session
    // makes it the current login that refresh() reads.
    void signIn() {
        auto session = std::make_shared<AuthSession>();
        session->token = server->issueToken(server->defaultUserId);
        session->user.id = server->defaultUserId;
        Auth::save(session);
    }
    int requests() const { return server->count("POST", "/zm/news"); }
    // Runs the event loop until the coroutine has finished, so the list and the file can be
    // checked right after it.
    void refresh() { QCoro::waitFor(News::refresh()); }
};

TEST_F(NewsServerTest, WithoutALoginNothingIsAskedAndNothingShows) {
    NewsBanner banner;
    QWidget page;
    // Started before the page is shown here and after it in AnEarlierRunsListShowsWithoutANetwork;
    // both orders have to work.
    banner.startWith(&page);
    page.show();
    refresh();
    test::spin(50ms);
    // Shows that the missing login, not a banner that never started, is why no request was sent.
    EXPECT_TRUE(banner.started());
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(News::items().isEmpty());
    EXPECT_TRUE(banner.isHidden());
    EXPECT_FALSE(QFile::exists(News::filePath()));
}

TEST_F(NewsServerTest, TheAnswerIsShownAndKeptAndAnEmptyListEmptiesBoth) {
    signIn();
    refresh();
    ASSERT_EQ(requests(), 1);
    // The token goes in the body.
    EXPECT_EQ(server->requests().last().json().value("token", Json()),
              Auth::current()->token.toStdString());
    ASSERT_EQ(News::items().size(), 3);
    EXPECT_EQ(News::items()[0].id, 3);
    EXPECT_EQ(News::items()[0].at, 1735689600000);
    // Reads the file back through the parser, so the written form must give the very items in
    // memory.
    EXPECT_EQ(News::parse(Json::parse(fileBytes(News::filePath()).toStdString())), News::items());

    // One item of blanks: no item at all.
    server->news = Json::parse(R"([{"id": 9, "title": "   ", "body": ""}])");
    // An answer with no usable item is still a good answer. It replaces the list and leaves "[]"
    // in the file, so the old news don't return at the next start.
    refresh();
    EXPECT_TRUE(News::items().isEmpty());
    EXPECT_EQ(fileBytes(News::filePath()), "[]");
}

TEST_F(NewsServerTest, AnAnswerThatIsNotAListOfNewsChangesNothing) {
    signIn();
    refresh();
    ASSERT_EQ(News::items().size(), 3);
    const QList<NewsItem> shown = News::items();
    const QByteArray kept = fileBytes(News::filePath());
    // Without this a file that was never written would compare equal to itself in every round
    // below.
    ASSERT_FALSE(kept.isEmpty());
    // A case with news set answers normally with that list; a case without it uses the fault. The
    // first fault has status 200 and a proper empty list, so its false "ok" alone must keep it
    // from emptying the news.
    const struct {
        const char* name;
        testserver::Fault fault;
        std::optional<Json> news;
    } cases[] = {
        {"ok false",
         testserver::Fault{.status = 200, .body = QByteArray(R"({"ok": false, "news": []})")},
         std::nullopt},
        {"500", testserver::Fault{.status = 500, .body = std::nullopt}, std::nullopt},
        {"not JSON", testserver::Fault{.kind = testserver::Fault::Kind::NotJson, .body = {}},
         std::nullopt},
        {"bad UTF-8", testserver::Fault{.kind = testserver::Fault::Kind::BadUtf8, .body = {}},
         std::nullopt},
        {"dropped", testserver::Fault{.kind = testserver::Fault::Kind::Drop, .body = {}},
         std::nullopt},
        {"id as text", testserver::Fault{.body = {}},
         Json::parse(R"([{"id": 1, "title": "a"}, {"id": "7", "title": "b"}])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearFaults();
        // Assigned in every round, so a case without a list of its own also clears the one set
        // before it.
        server->news = c.news;
        if (!c.news) server->setFault("POST", "/zm/news", c.fault);
        const int before = requests();
        refresh();
        EXPECT_GT(requests(), before);  // a dropped connection is tried again
        EXPECT_EQ(News::items(), shown);
        EXPECT_EQ(fileBytes(News::filePath()), kept);
    }
}

TEST_F(NewsServerTest, AnEarlierRunsListShowsWithoutANetwork) {
    QFile file(News::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":4,"title":"Saqlangan yangilik","body":"","link":"","at":5}])");
    // Closed so that the bytes are on disk before the banner reads the file.
    file.close();
    net::setSettingOverride("ZM_LOGIN_URL",
                            QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    signIn();
    NewsBanner banner;
    QWidget page;
    page.show();
    banner.startWith(&page);
    ASSERT_TRUE(test::waitUntil([&] { return !banner.isHidden(); }));
    ASSERT_EQ(News::items().size(), 1);
    EXPECT_EQ(News::items()[0].title, "Saqlangan yangilik");
    test::spin(100ms);  // the refresh fails and keeps what was there
    EXPECT_EQ(News::items().size(), 1);
    // The login address points at a closed port, so the refresh can't reach the test server.
    EXPECT_EQ(requests(), 0);
}

TEST_F(NewsServerTest, TheTimerRefreshesAndADestroyedBannerStopsIt) {
    signIn();
    // Set before the banner starts the timer, so that the first wait is already the short one.
    News::setInterval(40ms);
    // Held by pointer and without a parent, so it can be destroyed while its page lives on.
    auto banner = std::make_unique<NewsBanner>();
    QWidget page;
    page.show();
    banner->startWith(&page);
    EXPECT_TRUE(News::running());
    // The start alone sends one request, so three need the timer to have fired.
    ASSERT_TRUE(test::waitUntil([&] { return requests() >= 3; }));
    // Hidden is not gone: pushed screens hide the home.
    page.hide();
    EXPECT_TRUE(News::running());
    banner.reset();
    EXPECT_FALSE(News::running());
    // Lets a request already under way arrive before the count is taken. The 150 ms that follow
    // span more than three intervals of 40 ms.
    test::spin(50ms);
    const int after = requests();
    test::spin(150ms);
    EXPECT_EQ(requests(), after);
}

}  // namespace
}  // namespace zm
