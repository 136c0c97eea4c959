/*
 * Checks how catalog rows are read, what the built-in catalog contains, and when a load falls back
 * to it. Parsing has two kinds of failure: a row that yields nothing can be skipped, while a row
 * that throws makes the whole catalog unusable. The server tests rely on that difference. They set
 * an answer or a fault on a local server, run the asynchronous load to its end, and look at both
 * the list and the flag that says whether it came from the server.
 */
#include "market/src/catalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "app/net/server_settings.h"
#include "tests/support/local_servers.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Builds a fault in one expression for the case tables. A body left out stays unset, which differs
// from an empty body.
testserver::Fault fault(testserver::Fault::Kind kind, int status = 0,
                        std::optional<QByteArray> body = std::nullopt) {
    testserver::Fault f;
    f.kind = kind;
    f.status = status;
    f.body = std::move(body);
    return f;
}

// Parses one row. An empty result means the row is not an app; an exception from fromJson passes
// through to the test.
std::optional<MarketApp> row(const char* text) {
    return MarketApp::fromJson(Json::parse(text));
}

TEST(MarketApp, ReadsEachFieldByItsRule) {
    const std::optional<MarketApp> app = row(R"({
        "id": "a", "name": "A", "tagline": 12, "description": null, "features": ["x", 2, null],
        "color": "#4F55E3", "icon": "", "shots": [], "scheme": 7, "soon": "true",
        "downloads": 2048.7, "ru": {"tagline": "т", "description": 5, "features": ["ф"]},
        "targets": {"windows": {"url": "", "size": 2048.7, "build": 3.9, "sha256": "AB",
                                "exe": "A.exe", "version": ""},
                    "android": "not an object", "web": {"url": "https://a.uz"},
                    "big": {"size": 1e300}}})");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->tagline, "12");
    EXPECT_EQ(app->description, "");
    EXPECT_EQ(app->category, "asbob");
    // Entries that are not text are kept as their JSON text, so the list never changes length: 2
    // becomes "2" and null becomes "null".
    EXPECT_EQ(app->features, (QStringList{"x", "2", "null"}));
    EXPECT_EQ(app->color, 0xFF4F55E3u);
    EXPECT_EQ(app->icon, QString());  // an empty text is kept
    EXPECT_FALSE(app->scheme);
    // The text "true" is not the boolean, so it does not count as set.
    EXPECT_FALSE(app->soon);
    // Fractions are cut off, not rounded: 2048.7 gives 2048, and the build 3.9 below gives 3.
    EXPECT_EQ(app->downloads, 2048);
    // Translations are stricter than the main fields. The number 5 is dropped from ru, whereas the
    // main tagline 12 was turned into text.
    EXPECT_EQ(app->ru.dump(), R"({"tagline":{"text":"т"},"features":{"list":["ф"]}})");
    ASSERT_EQ(app->targets.size(), 3);  // the value that is no object is left out
    const MarketTarget* windows = app->target("windows");
    ASSERT_TRUE(windows);
    // In a target an empty text counts as absent, unlike the app's icon above, which keeps it.
    EXPECT_FALSE(windows->url);
    EXPECT_FALSE(windows->version);
    EXPECT_EQ(windows->size, 2048);
    EXPECT_EQ(windows->build, 3);
    EXPECT_EQ(windows->sha256, "AB");
    EXPECT_EQ(windows->exe, "A.exe");
    EXPECT_EQ(app->target("web")->url, "https://a.uz");
    EXPECT_FALSE(app->target("big")->size);  // beyond 64 bits: none
    EXPECT_FALSE(app->target("android"));
}

TEST(MarketApp, AnIdAndANameAreNeededAndAFeatureListThatIsNoListSpoilsTheCatalog) {
    EXPECT_FALSE(row(R"({"id": "a"})"));
    EXPECT_FALSE(row(R"({"id": 1, "name": "A"})"));
    EXPECT_FALSE(row(R"(["id", "name"])"));
    // A missing name gives an empty result, but a list field of the wrong type throws, so the
    // caller can tell a row to skip from a broken catalog.
    EXPECT_THROW(row(R"({"id": "a", "name": "A", "features": "x"})"), std::invalid_argument);
    EXPECT_THROW(row(R"({"id": "a", "name": "A", "shots": {}})"), std::invalid_argument);
    // Null features are accepted as none, and targets that are not an object do not spoil the row.
    EXPECT_TRUE(row(R"({"id": "a", "name": "A", "features": null, "targets": []})"));
}

TEST(MarketApp, ColoursAreOpaqueAndReadInBase16) {
    // An optional # is dropped, the rest is read as one hexadecimal number, its low 24 bits are
    // kept and the alpha is set to FF. The size of the number matters and not its length: 26
    // digits with leading zeros pass, while 17 significant digits exceed 64 bits and give the
    // default. The number 255 is read as the digits 2, 5, 5, hence 0x000255.
    const struct {
        Json value;
        QRgb color;
    } cases[] = {
        {Json("#4F55E3"), 0xFF4F55E3},
        {Json("4f55e3"), 0xFF4F55E3},
        {Json("#804F55E3"), 0xFF4F55E3},  // an alpha written before is ignored
        {Json("#zz"), kMarketDefaultColor},
        {Json("zz"), kMarketDefaultColor},
        {Json("#"), kMarketDefaultColor},
        {Json(nullptr), kMarketDefaultColor},
        {Json("# 4F"), kMarketDefaultColor},
        {Json("#00000000000000000000ABCDEF"), 0xFFABCDEF},
        {Json("#1234567890ABCDEF1"), kMarketDefaultColor},  // beyond 64 bits
        {Json(255), 0xFF000255},                            // a number as its text, read in base 16
    };
    for (const auto& c : cases) EXPECT_EQ(MarketApp::colorOf(c.value), c.color) << c.value.dump();
}

TEST(InstalledApp, WritesFiveKeysWithNullsAndReadsThemBack) {
    // Both optional fields start empty, so the output shows that their keys are still written, as
    // null.
    InstalledApp app{"My-App_2", std::nullopt, std::nullopt, "/r/y_2", "/r/y_2/a.exe"};
    EXPECT_EQ(
        app.toJson().dump(),
        R"({"id":"My-App_2","version":null,"build":null,"dir":"/r/y_2","exe":"/r/y_2/a.exe"})");
    EXPECT_EQ(InstalledApp::fromJson(app.toJson()), app);
    app.version = "1.2";
    app.build = 7;
    EXPECT_EQ(InstalledApp::fromJson(app.toJson()), app);
    // A fractional build is cut to 7, whereas the text "7" further down throws.
    EXPECT_EQ(
        InstalledApp::fromJson(Json::parse(R"({"id":"a","dir":"d","exe":"e","build":7.9})"))->build,
        7);
    // Without exe there is no installed app, which gives an empty result and no exception.
    EXPECT_FALSE(InstalledApp::fromJson(Json::parse(R"({"id":"a","dir":"d"})")));
    EXPECT_THROW(
        InstalledApp::fromJson(Json::parse(R"({"id":"a","dir":"d","exe":"e","build":"7"})")),
        std::invalid_argument);
    EXPECT_THROW(
        InstalledApp::fromJson(Json::parse(R"({"id":"a","dir":"d","exe":"e","version":1})")),
        std::invalid_argument);
}

TEST(MarketCatalog, TheBuiltInCatalogHoldsItsCounts) {
    // The size is asserted first because the loop below pairs parsed apps with raw rows by index;
    // a skipped row would shift the pairs.
    const QList<MarketApp> apps = MarketCatalog::bundled();
    ASSERT_EQ(apps.size(), 11);
    // The same catalog is read again as raw JSON from the Qt resources, because parsing hides
    // absent keys behind defaults such as the category "asbob".
    QFile file(QStringLiteral(":/market/catalog.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_GT(text.size(), 9000);
    EXPECT_LT(text.size(), 16000);
    const Json rows = Json::parse(text.toStdString())["apps"];
    int icons = 0, shotRows = 0, schemes = 0, soon = 0, downloads = 0, emptyTargets = 0;
    QMap<QString, int> categories, platforms;
    int windowsUrl = 0, windowsExe = 0, androidUrl = 0, androidPlay = 0;
    QSet<QString> ids;
    for (int i = 0; i < apps.size(); ++i) {
        const MarketApp& app = apps[i];
        const Json& raw = rows[i];
        ids.insert(app.id);
        // The raw row is asked here, so a forgotten key is reported even where the parsed app
        // looks complete.
        for (const char* key : {"id", "name", "tagline", "description", "category", "color",
                                "features", "ru", "targets"})
            EXPECT_TRUE(raw.contains(key)) << app.id.toStdString() << " " << key;
        EXPECT_GE(app.features.size(), 3);
        EXPECT_LE(app.features.size(), 6);
        for (const char* key : {"tagline", "description", "features"})
            EXPECT_TRUE(raw["ru"].contains(key)) << app.id.toStdString();
        if (app.icon) {
            ++icons;
            EXPECT_EQ(*app.icon, QStringLiteral("asset:icons/%1.png").arg(app.id));
            // The prefix "asset:" is six characters long, so asset:icons/zm.png becomes
            // :/market/icons/zm.png, which must exist in the resources.
            EXPECT_TRUE(QFile::exists(":/market/" + app.icon->mid(6))) << app.icon->toStdString();
        }
        if (!app.shots.isEmpty()) {
            ++shotRows;
            EXPECT_LE(app.shots.size(), 5);
            // File numbers start at 1, so the shot at index 0 of zm is zm_1.jpg. The order of the
            // list must follow the numbers.
            for (int n = 0; n < app.shots.size(); ++n) {
                EXPECT_EQ(app.shots[n],
                          QStringLiteral("asset:shots/%1_%2.jpg").arg(app.id).arg(n + 1));
                EXPECT_TRUE(QFile::exists(":/market/" + app.shots[n].mid(6)));
            }
        }
        // An optional that is set adds 1, so these sums count the apps that have the field.
        schemes += app.scheme.has_value();
        soon += app.soon;
        downloads += app.downloads.has_value();
        emptyTargets += app.targets.isEmpty();
        ++categories[app.category];
        for (const auto& [name, target] : app.targets) {
            ++platforms[name];
            // Built-in targets carry no version, build, checksum or size; filling one in must be
            // matched by a change here.
            EXPECT_FALSE(target.version || target.build || target.sha256 || target.size);
            if (name == "windows") {
                windowsUrl += target.url.has_value();
                windowsExe += target.exe.has_value();
            }
            if (name == "android") {
                androidUrl += target.url.has_value();
                androidPlay += target.play.has_value();
            }
        }
    }
    // Eleven distinct ids for eleven apps means that no id is used twice.
    EXPECT_EQ(ids.size(), 11);
    EXPECT_EQ(icons, 10);
    EXPECT_EQ(shotRows, 7);
    EXPECT_EQ(schemes, 2);
    EXPECT_EQ(soon, 1);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(emptyTargets, 1);
    // Each app has one category, so these add up to 11.
    EXPECT_EQ(categories, (QMap<QString, int>{{"ustoz", 6}, {"oquvchi", 2}, {"asbob", 3}}));
    // An app may have several targets, so these add up to more than the number of apps.
    EXPECT_EQ(platforms,
              (QMap<QString, int>{{"windows", 8}, {"android", 6}, {"web", 2}, {"telegram", 3}}));
    EXPECT_EQ(windowsUrl, 8);
    EXPECT_EQ(windowsExe, 7);
    EXPECT_EQ(androidUrl, 4);
    EXPECT_EQ(androidPlay, 2);
    const MarketApp& zm = apps[0];
    EXPECT_EQ(zm.id, "zm");
    EXPECT_EQ(zm.name, "Zelmoran tuzish");
    EXPECT_EQ(zm.category, "asbob");
    EXPECT_EQ(zm.color, 0xFFEA580Cu);
    EXPECT_TRUE(zm.soon);
    EXPECT_TRUE(zm.targets.isEmpty());
    EXPECT_EQ(zm.icon, "asset:icons/zm.png");
    EXPECT_EQ(zm.shots, (QStringList{"asset:shots/zm_1.jpg", "asset:shots/zm_2.jpg",
                                     "asset:shots/zm_3.jpg", "asset:shots/zm_4.jpg"}));
    EXPECT_EQ(zm.features.size(), 4);
}

// The catalog against the market's stand-in.
class CatalogServerTest : public test::LocalServers {
protected:
    // The stub is built on the server that the base class starts, so the base runs first here and
    // last in TearDown.
    void SetUp() override {
        test::LocalServers::SetUp();
        market = std::make_unique<testserver::MarketStub>(*server);
    }
    void TearDown() override {
        // Clears the shortened timeout, which is static and would otherwise carry over into later
        // tests.
        MarketCatalog::setTimeoutForTesting({});
        market.reset();
        test::LocalServers::TearDown();
    }
    // Replaces the catalog answer with the given body for the next loads.
    void answer(const QByteArray& body) {
        testserver::Fault fault;
        fault.body = body;
        server->setFault("GET", "/market/catalog", fault);
    }
    // Runs the event loop until the load has finished. The flag is true when the list came from
    // the server and false when the built-in one was used.
    std::pair<QList<MarketApp>, bool> load() { return QCoro::waitFor(MarketCatalog::load()); }

    std::unique_ptr<testserver::MarketStub> market;
};

TEST_F(CatalogServerTest, TheServersCatalogIsAskedWithItsVersion) {
    const auto [apps, fresh] = load();
    EXPECT_TRUE(fresh);
    // 11 built-in rows plus 2 make 13, so the stub's own rows start at index 11.
    EXPECT_EQ(apps.size(), 13);  // the built-in rows and the stand-in's two
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].target, "/market/catalog?v=2");
    // The demo row names the stand-in's own archive, which it can be checked against.
    const MarketTarget* demo = apps[11].target("windows");
    ASSERT_TRUE(demo);
    EXPECT_EQ(apps[11].id, "demo");
    EXPECT_EQ(demo->size, market->demoArchive().size());
    EXPECT_GE(*demo->size, 1024);
    // A SHA-256 digest has 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(demo->sha256->size(), 64);
}

TEST_F(CatalogServerTest, AGoodRowIsEnoughAndRowsWithoutANameAreSkipped) {
    // The row b has no name and is left out, yet the answer still counts as fresh because a
    // remains.
    answer(R"({"apps": [{"id": "a", "name": "A"}, {"id": "b"}]})");
    const auto [apps, fresh] = load();
    EXPECT_TRUE(fresh);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].id, "a");
}

TEST_F(CatalogServerTest, AnythingUnusableGivesTheBuiltInCatalog) {
    const int builtIn = int(MarketCatalog::bundled().size());
    // The stalled answer never completes, so its case lasts as long as the timeout; 300 ms keeps
    // it short.
    MarketCatalog::setTimeoutForTesting(300ms);
    // The second case holds a good row next to one that throws. The good row is dropped as well,
    // since a partly read catalog must not replace the built-in one.
    const struct {
        const char* name;
        testserver::Fault fault;
    } cases[] = {
        {"no entry", fault(testserver::Fault::Kind::Answer, 0, QByteArray(R"({"apps": []})"))},
        {"a row whose features are a text",
         fault(
             testserver::Fault::Kind::Answer, 0,
             QByteArray(
                 R"({"apps": [{"id": "a", "name": "A"}, {"id": "b", "name": "B", "features": "x"}]})"))},
        {"bad UTF-8", fault(testserver::Fault::Kind::BadUtf8)},
        {"not JSON", fault(testserver::Fault::Kind::NotJson)},
        {"a list",
         fault(testserver::Fault::Kind::Answer, 0, QByteArray(R"([{"id": "a", "name": "A"}])"))},
        {"status 500", fault(testserver::Fault::Kind::Answer, 500)},
        {"a stall", fault(testserver::Fault::Kind::StallAfterHeaders)},
        {"dropped", fault(testserver::Fault::Kind::Drop)},
    };
    for (const auto& c : cases) {
        server->setFault("GET", "/market/catalog", c.fault);
        const auto [apps, fresh] = load();
        EXPECT_FALSE(fresh) << c.name;
        EXPECT_EQ(apps.size(), builtIn) << c.name;
        // value(0) returns a default app on an empty list, so a wrong result fails the check
        // instead of reading out of range.
        EXPECT_EQ(apps.value(0).id, "zm") << c.name;
    }
    server->clearFaults();
    // The last case has no server at all: the address points to a closed port, so the connection
    // itself fails.
    net::setSettingOverride("ZM_LOGIN_URL",
                            QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    const auto [apps, fresh] = load();
    EXPECT_FALSE(fresh);
    EXPECT_EQ(apps.size(), builtIn);
}

}  // namespace
}  // namespace zm
