#include "market/src/installer_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/utils/user_error.h"
#include "app/net/http_client.h"
#include "tests/support/kill_test.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The operating system's part as a test sees it: a shortcut list, the
// programs started, the schemes asked.
class FakeSystem : public InstallerSystem {
public:
    bool supportsInstall() const override { return supported; }
    void makeShortcut(const QString& name, const QString& exe, const QString& dir) override {
        shortcuts.append(QStringList{name, exe, dir});
    }
    bool startDetached(const QString& exe, const QString& dir) override {
        started.append(QStringList{exe, dir});
        return starts;
    }
    QCoro::Task<bool> schemeRegistered(QString scheme) override {
        asked.append(scheme);
        co_return registered.contains(scheme);
    }
    bool supported = true;
    bool starts = true;
    QStringList registered;
    QList<QStringList> shortcuts, started;
    QStringList asked;
};

void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(MarketInstaller, NamesOfFoldersAndShortcuts) {
    // Capital letters and the hyphen go.
    EXPECT_EQ(MarketInstaller::safeId("My-App_2"), "ypp_2");
    EXPECT_EQ(MarketInstaller::safeId("testchi"), "testchi");
    EXPECT_EQ(MarketInstaller::safeId("ABC"), "");
    EXPECT_EQ(MarketInstaller::safeId("../a\\b"), "ab");
    EXPECT_EQ(MarketInstaller::shortcutName("A/B: C"), "AB C");
    EXPECT_EQ(MarketInstaller::shortcutName(QString::fromUtf8("a\\b*c?d\"e<f>g|h\ti\nj\x7fk")),
              "abcdefghijk");
    EXPECT_EQ(MarketInstaller::shortcutName(QString::fromUtf8("Qivora Jurnal — o'qituvchi")),
              QString::fromUtf8("Qivora Jurnal — o'qituvchi"));
}

TEST(MarketInstaller, TheProgramIsTheWantedOrTheFirstThatIsNoHelper) {
    const struct {
        QStringList files;  // "sub/" names a folder
        std::optional<QString> wanted;
        std::optional<QString> found;
    } cases[] = {
        {{"unins000.exe", "app.exe"}, std::nullopt, "app.exe"},
        {{"unins000.exe", "app.exe"}, "APP.EXE", "app.exe"},
        {{"vc_redist.x64.exe"}, std::nullopt, std::nullopt},
        {{"sub/app.exe", "readme.txt"}, std::nullopt, std::nullopt},
        {{"crashpad_handler.exe", "ffmpeg_x.exe", "MyUninstall.EXE", "Main.EXE"}, std::nullopt,
         "Main.EXE"},
        {{"b.exe", "a.exe"}, "missing.exe", "a.exe"},  // no match: the first of the others
        {{"vc_redist.exe", "a.exe"}, "VC_REDIST.exe", "vc_redist.exe"},  // asked for by name
        {{"app.exe.txt", "app.exe/"}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const QString& f : c.files) {
            if (f.endsWith('/'))
                QDir(dir.path()).mkpath(f);
            else
                touch(dir.filePath(f));
        }
        const std::optional<QString> found = MarketInstaller::findExe(dir.path(), c.wanted);
        if (!c.found) {
            EXPECT_FALSE(found) << c.files.join(',').toStdString();
        } else {
            ASSERT_TRUE(found) << c.files.join(',').toStdString();
            EXPECT_EQ(*found, dir.filePath(*c.found));
        }
    }
}

class InstallerTest : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        QDir(MarketInstaller::root()).removeRecursively();
        system = std::make_shared<FakeSystem>();
        MarketInstaller::setSystemForTesting(system);
        market = std::make_unique<testserver::MarketStub>(*server);
    }
    void TearDown() override {
        MarketInstaller::setSystemForTesting(nullptr);
        MarketInstaller::setTimingForTesting({});
        market.reset();
        QDir(MarketInstaller::root()).removeRecursively();
        test::LocalServers::TearDown();
    }
    QMap<QString, InstalledApp> installed() { return QCoro::waitFor(MarketInstaller::installed()); }
    InstalledApp entry(const QString& id, const QString& folder, const QString& exe) {
        const QString dir = QDir(MarketInstaller::root()).filePath(folder);
        return InstalledApp{id, std::nullopt, std::nullopt, dir, QDir(dir).filePath(exe)};
    }
    MarketApp app(const QString& id) {
        MarketApp a;
        a.id = id;
        a.name = id;
        return a;
    }
    MarketTarget target(const QString& url) {
        MarketTarget t;
        t.url = url;
        t.size = 4096;
        t.sha256 = QString(64, QLatin1Char('a'));
        return t;
    }
    test::TaskOutcome<InstalledApp> install(const MarketApp& a, const MarketTarget& t) {
        return test::outcomeOf(MarketInstaller::install(a, t, [this](double f, const QString& s) {
            reports.append({f, s});
        }));
    }

    std::shared_ptr<FakeSystem> system;
    std::unique_ptr<testserver::MarketStub> market;
    QList<std::pair<double, QString>> reports;
};

TEST_F(InstallerTest, TheRegistryKeepsEntriesWhoseProgramIsThere) {
    EXPECT_TRUE(installed().isEmpty());
    const InstalledApp kept = entry("testchi", "testchi", "Testchi.exe");
    const InstalledApp gone = entry("davomat", "davomat", "Davomat.exe");
    touch(kept.exe);
    MarketInstaller::save({{kept.id, kept}, {gone.id, gone}});
    QFile file(MarketInstaller::registryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json registry = Json::parse(file.readAll().toStdString());
    EXPECT_EQ(registry["davomat"].size(), 5);
    EXPECT_TRUE(registry["davomat"]["version"].is_null());
    const QMap<QString, InstalledApp> apps = installed();
    EXPECT_EQ(apps.keys(), QStringList{"testchi"});  // a deleted program drops its entry
    EXPECT_EQ(apps["testchi"], kept);
    // Keys of the registry are not used; a bad entry spoils the whole file.
    touch(MarketInstaller::registryPath(),
          QByteArray::fromStdString(Json{{"x", kept.toJson()}}.dump()));
    EXPECT_EQ(installed().keys(), QStringList{"testchi"});
    Json bad = kept.toJson();
    bad["build"] = "7";
    touch(MarketInstaller::registryPath(), QByteArray::fromStdString(Json{{"x", bad}}.dump()));
    EXPECT_TRUE(installed().isEmpty());
    touch(MarketInstaller::registryPath(), "{not json");
    EXPECT_TRUE(installed().isEmpty());
}

TEST_F(InstallerTest, RefusalsComeBeforeAnyRequestOrFolder) {
    const QString base = server->baseUrl();
    MarketTarget http = target("http://orbanel.uz/a.zip");
    MarketTarget none = target({});
    none.url.reset();
    MarketTarget noDigest = target("https://127.0.0.1/a.zip");
    noDigest.sha256.reset();
    MarketTarget shortDigest = noDigest;
    shortDigest.sha256 = QString(63, QLatin1Char('a'));
    MarketTarget noSize = target("https://127.0.0.1/a.zip");
    noSize.size.reset();
    MarketTarget zeroSize = noSize;
    zeroSize.size = 0;
    const struct {
        const char* name;
        MarketApp app;
        MarketTarget target;
        bool supported;
        const char* message;  // nullptr: not supported
    } cases[] = {
        {"http", app("demo"), http, true, "Manzil noto'g'ri"},
        {"no address", app("demo"), none, true, "Manzil noto'g'ri"},
        {"no digest", app("demo"), noDigest, true, nullptr},
        {"63 digits", app("demo"), shortDigest, true, nullptr},
        {"no size", app("demo"), noSize, true, nullptr},
        {"size 0", app("demo"), zeroSize, true, nullptr},
        {"another platform", app("demo"), target("https://127.0.0.1/a.zip"), false, nullptr},
        {"an id without a folder name", app("ABC"), target("https://127.0.0.1/a.zip"), true,
         "Bu ilovani o'rnatib bo'lmaydi: uning nomidan papka nomi chiqmaydi"},
    };
    for (const auto& c : cases) {
        system->supported = c.supported;
        server->clearRequests();
        const auto outcome = install(c.app, c.target);
        EXPECT_FALSE(outcome.value) << c.name;
        if (c.message) {
            ASSERT_TRUE(outcome.errorAs<UserError>()) << c.name;
            EXPECT_EQ(outcome.errorAs<UserError>()->message(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(outcome.errorAs<InstallUnsupported>()) << c.name;
        }
        EXPECT_TRUE(server->requests().isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(MarketInstaller::root())) << c.name;
        EXPECT_TRUE(reports.isEmpty()) << c.name;
    }
}

TEST_F(InstallerTest, AFolderThatAnotherApplicationOwnsIsNotTaken) {
    const InstalledApp other = entry("ypp_2", "ypp_2", "Other.exe");
    touch(other.exe, "the other program");
    MarketInstaller::save({{other.id, other}});
    const auto outcome = install(app("My-App_2"), target("https://127.0.0.1/a.zip"));
    ASSERT_TRUE(outcome.errorAs<UserError>());
    EXPECT_EQ(outcome.errorAs<UserError>()->message(),
              "Bu ilovani o'rnatib bo'lmaydi: uning papkasi boshqa o'rnatilgan ilovaga tegishli");
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(installed().keys(), QStringList{"ypp_2"});
    QFile file(other.exe);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the other program");
}

TEST_F(InstallerTest, SchemesAreAskedOnlyWhenTheyArePlainNames) {
    system->registered = {"qivorajurnal", "a234567890123456789012345678901"};
    EXPECT_TRUE(QCoro::waitFor(MarketInstaller::schemeRegistered("qivorajurnal")));
    EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered("orbaneltestchi")));
    EXPECT_TRUE(QCoro::waitFor(MarketInstaller::schemeRegistered("a234567890123456789012345678901")));
    for (const char* bad : {"ab", "Abc", "1abc", "a-bc", "abc\\x", "", "a2345678901234567890123456789012"})
        EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered(QString::fromLatin1(bad))))
            << bad;
    EXPECT_EQ(system->asked, (QStringList{"qivorajurnal", "orbaneltestchi",
                                          "a234567890123456789012345678901"}));
    MarketInstaller::setSystemForTesting(platformInstallerSystem());
#ifndef Q_OS_WIN
    EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered("qivorajurnal")));
    EXPECT_FALSE(platformInstallerSystem()->supportsInstall());
#endif
}

TEST_F(InstallerTest, LaunchingStartsTheProgramInItsFolderAndSaysWhenItDidNot) {
    const InstalledApp a = entry("testchi", "testchi", "Testchi.exe");
    MarketInstaller::launch(a);
    EXPECT_EQ(system->started, (QList<QStringList>{{a.exe, a.dir}}));
    system->starts = false;
    EXPECT_THROW(MarketInstaller::launch(a), std::runtime_error);
}

// The registry of a version: that many applications, each with the version
// as its build; anything else does not read as one.
QMap<QString, InstalledApp> registryOfVersion(int version) {
    QMap<QString, InstalledApp> apps;
    for (int i = 0; i < version; ++i) {
        const QString id = QStringLiteral("app%1").arg(i);
        apps.insert(id, InstalledApp{id, QStringLiteral("1.%1").arg(version), version,
                                     QDir(MarketInstaller::root()).filePath(id),
                                     QDir(MarketInstaller::root()).filePath(id + "/a.exe")});
    }
    return apps;
}

std::optional<int> versionOfRegistry() {
    QFile file(MarketInstaller::registryPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<Json> registry = net::decodeJson(file.readAll());
    if (!registry || !registry->is_object() || registry->empty()) return std::nullopt;
    const int version = int(registry->size());
    QMap<QString, InstalledApp> apps;
    for (const Json& value : *registry) {
        const std::optional<InstalledApp> app = InstalledApp::fromJson(value);
        if (!app) return std::nullopt;
        apps.insert(app->id, *app);
    }
    if (apps != registryOfVersion(version)) return std::nullopt;
    return version;
}

const char* const kRegistryKill = test::registerKillTarget("market_installed", [] {
    return test::KillTarget{.save = [](int version) { MarketInstaller::save(registryOfVersion(version)); },
                            .read = versionOfRegistry,
                            .folder = MarketInstaller::root(),
                            .files = {QStringLiteral("installed.json")}};
});

TEST(MarketInstallerKill, KilledSavesLeaveTheOldOrTheNewRegistry) {
    EXPECT_TRUE(test::survivesKills(kRegistryKill));
}

}  // namespace
}  // namespace zm
