/*
 * Runs MarketInstaller against local servers and a fake operating system, from naming rules and
 * refusals to whole installs and killed registry saves. InstallerTest puts the fake system in
 * place, empties the install root and collects each progress report. InstallTest adds a TLS server
 * that sends whatever bytes the fixture holds at that moment; matching() sets those bytes together
 * with the address, size and digest that describe them, so it has to come before the install. The
 * last part saves registries whose content follows from a version number, so that a half-written
 * one can be told from a whole one.
 */
#include "market/src/installer_io.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <random>

#include "app/net/http_client.h"
#include "app/utils/user_error.h"
#include "tests/support/kill_test.h"
#include "tests/support/local_servers.h"
#include "tests/support/task_outcome.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"
#include "tools/test_server/update_stub.h"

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
    // The call is recorded even when it is set to report failure, so a test can check both the
    // attempt and what the installer makes of the answer.
    bool startDetached(const QString& exe, const QString& dir) override {
        started.append(QStringList{exe, dir});
        return starts;
    }
    // Notes the question before answering it, which lets a test see which schemes got as far as
    // the system. The parameter is taken by value, so the coroutine has its own copy.
    QCoro::Task<bool> schemeRegistered(QString scheme) override {
        asked.append(scheme);
        co_return registered.contains(scheme);
    }
    bool supported = true;
    bool starts = true;
    QStringList registered;
    // A shortcut is kept as {name, exe, dir}, a start as {exe, dir}, in the order of the calls.
    QList<QStringList> shortcuts, started;
    QStringList asked;
};

// Makes the missing parent folders and replaces a file that is already there, which the registry
// tests use to overwrite the registry. A failed ASSERT here leaves only this function; the calling
// test goes on, marked as failed.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Resident memory now and at its highest since resetPeak(), in bytes (Linux).
std::optional<std::pair<qint64, qint64>> memory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    qint64 now = 0, peak = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Both wanted labels are six characters long, so the number starts after them: "VmRSS:
        // 1234 kB" gives 1234, which times 1024 is 1263616 bytes. Other lines are parsed too, but
        // their result is dropped.
        const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("VmRSS:")) now = kib * 1024;
        if (line.startsWith("VmHWM:")) peak = kib * 1024;
    }
    // A resident size of zero is impossible for a running process, so zero means that the line was
    // not found.
    if (now == 0 || peak == 0) return std::nullopt;
    return std::pair{now, peak};
}

// Writing 5 here makes Linux set the peak back to the present resident size. Where the file cannot
// be opened the result is false, and the memory test then leaves out its limit.
bool resetPeak() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
}

TEST(MarketInstaller, NamesOfFoldersAndShortcuts) {
    // Capital letters and the hyphen go.
    EXPECT_EQ(MarketInstaller::safeId("My-App_2"), "ypp_2");
    EXPECT_EQ(MarketInstaller::safeId("testchi"), "testchi");
    // Nothing is left of an id made of capitals only; install() has to refuse such an id, as it
    // gives no folder name.
    EXPECT_EQ(MarketInstaller::safeId("ABC"), "");
    // Dots and both kinds of slash go, so an id cannot lead out of the install root.
    EXPECT_EQ(MarketInstaller::safeId("../a\\b"), "ab");
    EXPECT_EQ(MarketInstaller::shortcutName("A/B: C"), "AB C");
    // Ten characters are dropped from between eleven letters, among them tab, line feed and 0x7f.
    // The k after \x7f is not a hexadecimal digit, so the escape ends before it.
    EXPECT_EQ(MarketInstaller::shortcutName(QString::fromUtf8("a\\b*c?d\"e<f>g|h\ti\nj\x7fk")),
              "abcdefghijk");
    // The long dash and the apostrophe stay: the name is not cut down to ASCII letters.
    EXPECT_EQ(MarketInstaller::shortcutName(QString::fromUtf8("Qivora Jurnal — o'qituvchi")),
              QString::fromUtf8("Qivora Jurnal — o'qituvchi"));
}

TEST(MarketInstaller, TheProgramIsTheWantedOrTheFirstThatIsNoHelper) {
    // A wanted name is matched without regard to case, and the result is spelled as on disk:
    // "APP.EXE" finds "app.exe". Helpers are passed over wherever the telling part of the name
    // stands, as in "MyUninstall.EXE", unless they are the wanted file. Only files directly in the
    // folder count, so "sub/app.exe" gives nothing.
    const struct {
        QStringList files;  // "sub/" names a folder
        std::optional<QString> wanted;
        std::optional<QString> found;
    } cases[] = {
        {{"unins000.exe", "app.exe"}, std::nullopt, "app.exe"},
        {{"unins000.exe", "app.exe"}, "APP.EXE", "app.exe"},
        {{"vc_redist.x64.exe"}, std::nullopt, std::nullopt},
        {{"sub/app.exe", "readme.txt"}, std::nullopt, std::nullopt},
        {{"crashpad_handler.exe", "ffmpeg_x.exe", "MyUninstall.EXE", "Main.EXE"},
         std::nullopt,
         "Main.EXE"},
        {{"b.exe", "a.exe"}, "missing.exe", "a.exe"},  // no match: the first of the others
        {{"vc_redist.exe", "a.exe"}, "VC_REDIST.exe", "vc_redist.exe"},  // asked for by name
        {{"app.exe.txt", "app.exe/"}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const QString& f : c.files) {
            // The entry "app.exe/" becomes a folder with a program's name, which must not be taken
            // for a program.
            if (f.endsWith('/'))
                QDir(dir.path()).mkpath(f);
            else
                touch(dir.filePath(f));
        }
        const std::optional<QString> found = MarketInstaller::findExe(dir.path(), c.wanted);
        if (!c.found) {
            EXPECT_FALSE(found) << c.files.join(',').toStdString();
        } else {
            // An ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(found) << c.files.join(',').toStdString();
            EXPECT_EQ(*found, dir.filePath(*c.found));
        }
    }
}

class InstallerTest : public test::LocalServers {
protected:
    void SetUp() override {
        test::LocalServers::SetUp();
        // The root is removed and not just emptied, since the refusal test checks that it does not
        // exist afterwards.
        QDir(MarketInstaller::root()).removeRecursively();
        system = std::make_shared<FakeSystem>();
        // The installer and the fixture share this object: the tests change its answers and read
        // its records while the installer is using it.
        MarketInstaller::setSystemForTesting(system);
        market = std::make_unique<testserver::MarketStub>(*server);
    }
    void TearDown() override {
        MarketInstaller::setSystemForTesting(nullptr);
        // The derived fixture sets a timing of its own; the default value is put back here so that
        // it does not reach later tests.
        MarketInstaller::setTimingForTesting({});
        market.reset();
        QDir(MarketInstaller::root()).removeRecursively();
        test::LocalServers::TearDown();
    }
    // Runs the coroutine to its end before returning. The tests rewrite the registry file between
    // calls and expect the next call to show the change.
    QMap<QString, InstalledApp> installed() { return QCoro::waitFor(MarketInstaller::installed()); }
    // Only builds the value, with no version or build; nothing is created on disk. A test that
    // wants the entry to count as installed has to touch() its exe as well.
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
    // Size and digest have an acceptable form but describe no real archive. A case that spoils one
    // field is thus refused for that field alone.
    MarketTarget target(const QString& url) {
        MarketTarget t;
        t.url = url;
        t.size = 4096;
        t.sha256 = QString(64, QLatin1Char('a'));
        return t;
    }
    // Waits for the install and returns its value or its error, so a failure does not throw into
    // the test. The reports are appended and not cleared between calls within one test.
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
    // Only one of the two programs is created; both entries are saved all the same, and the
    // difference shows when they are read back.
    touch(kept.exe);
    MarketInstaller::save({{kept.id, kept}, {gone.id, gone}});
    QFile file(MarketInstaller::registryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json registry = Json::parse(file.readAll().toStdString());
    // The fields are id, version, build, dir and exe. A missing version is written as null and not
    // left out, so the count stays at five.
    EXPECT_EQ(registry["davomat"].size(), 5);
    EXPECT_TRUE(registry["davomat"]["version"].is_null());
    const QMap<QString, InstalledApp> apps = installed();
    EXPECT_EQ(apps.keys(), QStringList{"testchi"});  // a deleted program drops its entry
    EXPECT_EQ(apps["testchi"], kept);
    // Keys of the registry are not used; a bad entry spoils the whole file.
    touch(MarketInstaller::registryPath(),
          QByteArray::fromStdString(Json{{"x", kept.toJson()}}.dump()));
    // The entry stood under "x" but comes back under "testchi", the id inside it.
    EXPECT_EQ(installed().keys(), QStringList{"testchi"});
    // The program still exists, so the empty result below comes from the build being a string
    // where a number is expected.
    Json bad = kept.toJson();
    bad["build"] = "7";
    touch(MarketInstaller::registryPath(), QByteArray::fromStdString(Json{{"x", bad}}.dump()));
    EXPECT_TRUE(installed().isEmpty());
    // Text that is not JSON reads as an empty registry and does not throw.
    touch(MarketInstaller::registryPath(), "{not json");
    EXPECT_TRUE(installed().isEmpty());
}

TEST_F(InstallerTest, RefusalsComeBeforeAnyRequestOrFolder) {
    const QString base = server->baseUrl();
    MarketTarget http = target("http://orbanel.uz/a.zip");
    MarketTarget none = target({});
    // The address is absent here, which is a different state from an empty string.
    none.url.reset();
    MarketTarget noDigest = target("https://127.0.0.1/a.zip");
    noDigest.sha256.reset();
    MarketTarget shortDigest = noDigest;
    // One digit short of the 64 that a SHA-256 digest has in hexadecimal.
    shortDigest.sha256 = QString(63, QLatin1Char('a'));
    MarketTarget noSize = target("https://127.0.0.1/a.zip");
    noSize.size.reset();
    MarketTarget zeroSize = noSize;
    zeroSize.size = 0;
    // Two kinds of refusal are told apart: a UserError with a message for the user, and
    // InstallUnsupported for an application this machine or this target gives no way to install.
    // Each row departs from an acceptable install in one respect.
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
        // Cleared for each row, so that the check for no requests speaks of this row only.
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
        // A refused install must not even create the root folder.
        EXPECT_FALSE(QFileInfo::exists(MarketInstaller::root())) << c.name;
        EXPECT_TRUE(reports.isEmpty()) << c.name;
    }
}

// The id "My-App_2" becomes the folder "ypp_2", which is already the folder of an application with
// another id. Without the refusal the install would replace a program that is not its own.
TEST_F(InstallerTest, AFolderThatAnotherApplicationOwnsIsNotTaken) {
    const InstalledApp other = entry("ypp_2", "ypp_2", "Other.exe");
    // The owner's program has to exist, as installed() drops entries whose program is gone.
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
    // The second name has 31 characters, the longest accepted here; the same pattern with 32
    // stands in the list of bad names below.
    system->registered = {"qivorajurnal", "a234567890123456789012345678901"};
    EXPECT_TRUE(QCoro::waitFor(MarketInstaller::schemeRegistered("qivorajurnal")));
    EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered("orbaneltestchi")));
    EXPECT_TRUE(
        QCoro::waitFor(MarketInstaller::schemeRegistered("a234567890123456789012345678901")));
    // In turn: too short, a capital, a digit in front, a hyphen, a backslash, empty, and too long.
    for (const char* bad :
         {"ab", "Abc", "1abc", "a-bc", "abc\\x", "", "a2345678901234567890123456789012"})
        EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered(QString::fromLatin1(bad))))
            << bad;
    // The bad names are missing from this list: they were answered with no before the system was
    // asked.
    EXPECT_EQ(system->asked,
              (QStringList{"qivorajurnal", "orbaneltestchi", "a234567890123456789012345678901"}));
    // The real system takes the place of the fake one. Outside Windows it knows no scheme and
    // supports no install; TearDown() takes it out again.
    MarketInstaller::setSystemForTesting(platformInstallerSystem());
#ifndef Q_OS_WIN
    EXPECT_FALSE(QCoro::waitFor(MarketInstaller::schemeRegistered("qivorajurnal")));
    EXPECT_FALSE(platformInstallerSystem()->supportsInstall());
#endif
}

TEST_F(InstallerTest, LaunchingStartsTheProgramInItsFolderAndSaysWhenItDidNot) {
    const InstalledApp a = entry("testchi", "testchi", "Testchi.exe");
    // No program file is created, since the fake system only records the call. The program's own
    // folder goes along as the second argument.
    MarketInstaller::launch(a);
    EXPECT_EQ(system->started, (QList<QStringList>{{a.exe, a.dir}}));
    system->starts = false;
    // The system merely returns false; launch() has to turn that into an exception, or the caller
    // would take the program for started.
    EXPECT_THROW(MarketInstaller::launch(a), std::runtime_error);
}

// Installs from archives served over TLS by a stand-in that the tests trust.
class InstallTest : public InstallerTest {
protected:
    // The base class goes first, because it puts the fake system in place and clears the root. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        InstallerTest::SetUp();
        QFile certFile(test::testData("tls/server.pem"));
        QFile keyFile(test::testData("tls/server.key"));
        QFile authority(test::testData("tls/ca.pem"));
        ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly) &&
                    authority.open(QIODevice::ReadOnly));
        ASSERT_TRUE(tls.listenTls(QSslCertificate(&certFile, QSsl::Pem),
                                  QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem)));
        // The client is given the authority's certificate, so the server's own is accepted by the
        // normal check of the chain and not by an exception for it.
        net::addTrustedCertificates(authority.readAll());
        // The handler reads the fixture's fields on each request, so a test can change the body or
        // its pacing after SetUp() and between two installs.
        tls.route("GET", "/app.zip", [this](const testserver::Request&) {
            testserver::Reply reply;
            reply.contentType = "application/zip";
            reply.body = served;
            reply.chunkBytes = chunkBytes;
            reply.chunkIntervalMs = chunkIntervalMs;
            return reply;
        });
        MarketInstaller::setTimingForTesting({2000ms, 300ms});
    }
    // An archive of these files ("dir/name" in a folder).
    static QByteArray zipOf(const QMap<QString, QByteArray>& files) {
        // The files are written to a folder of their own, packed, and returned as bytes, so
        // nothing is left on disk. Being keys of a map, the names are unique.
        QTemporaryDir dir;
        for (auto it = files.begin(); it != files.end(); ++it)
            touch(dir.filePath(it.key()), it.value());
        return testserver::UpdateStub::archiveOfFolder(dir.path());
    }
    // A program that does not compress below the smallest archive.
    static QByteArray program() {
        QByteArray bytes("MZ");
        // The fixed seed gives the same 3000 bytes on each call, "MZ" included. Random bytes
        // hardly shrink, which keeps an archive holding them above the smallest accepted size.
        std::mt19937 random(3);
        while (bytes.size() < 3000) bytes.append(char(random() & 0xff));
        return bytes;
    }
    // A target matching the bytes served.
    MarketTarget matching(const QByteArray& bytes) {
        // A side effect to watch: the served bytes change with each call, so the last call before
        // an install decides what is sent. A table that builds several targets has to set them
        // again for each row.
        served = bytes;
        MarketTarget t;
        t.url = tls.baseUrl() + "/app.zip";
        t.size = bytes.size();
        // 64 digits in small letters; the test with a digest in capitals starts from this one.
        t.sha256 = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        t.version = "2.0";
        t.build = 20;
        return t;
    }
    QString message(const test::TaskOutcome<InstalledApp>& outcome) {
        if (auto e = outcome.errorAs<UserError>()) return e->message();
        if (auto e = outcome.errorAs<std::runtime_error>()) return QString::fromUtf8(e->what());
        return QStringLiteral("<no failure>");
    }
    // Looks for work folders an install may have left behind, hidden ones included. The tests
    // expect none after success and after failure.
    QStringList tempFolders() {
        return QDir(QDir::tempPath()).entryList({"orbanel_market_*"}, QDir::Dirs | QDir::Hidden);
    }
    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    testserver::TestServer tls;
    QByteArray served;
    qint64 chunkBytes = 0;
    int chunkIntervalMs = 0;
};

TEST_F(InstallTest, AnArchiveIsCheckedUnpackedRegisteredAndLinked) {
    // The helper is there to be passed over in favour of Demo.exe, and the file in a subfolder
    // shows that the tree is unpacked with its folders.
    const QByteArray zip =
        zipOf({{"unins000.exe", "u"}, {"Demo.exe", program()}, {"data/a.txt", "a"}});
    // The body in pieces, a few milliseconds apart: one progress report each.
    chunkBytes = 1024;
    chunkIntervalMs = 5;
    MarketApp demo = app("demo");
    // The shortcut is named after the application's name, less the characters a file name cannot
    // hold: "Namuna: A/B" becomes "Namuna AB". The folder is named after the id.
    demo.name = "Namuna: A/B";
    const auto outcome = install(demo, matching(zip));
    ASSERT_TRUE(outcome.value) << message(outcome).toStdString();
    const QString dir = QDir(MarketInstaller::root()).filePath("demo");
    EXPECT_EQ(outcome.value->dir, dir);
    EXPECT_EQ(outcome.value->exe, QDir(dir).filePath("Demo.exe"));
    EXPECT_EQ(read(QDir(dir).filePath("data/a.txt")), "a");
    // What install() returned and what a fresh reading of the registry gives must be equal.
    EXPECT_EQ(installed().value("demo"), *outcome.value);
    const Json registry = Json::parse(read(MarketInstaller::registryPath()).toStdString());
    EXPECT_EQ(registry["demo"].size(), 5);
    EXPECT_EQ(registry["demo"]["build"], 20);
    EXPECT_EQ(system->shortcuts, (QList<QStringList>{{"Namuna AB", outcome.value->exe, dir}}));
    // Download shares of 0.8 rising to 0.8, then the stages.
    ASSERT_GE(reports.size(), 6);
    // Counts the download reports at the front and checks that the share never falls. The whole
    // body stands for 0.8, so half of it would be reported as 0.4.
    double last = 0;
    int downloads = 0;
    for (const auto& [fraction, stage] : reports) {
        if (stage != "download") break;
        EXPECT_GE(fraction, last);
        last = fraction;
        ++downloads;
    }
    // A single report would mean that progress is told only once the body is complete.
    EXPECT_GT(downloads, 1);
    EXPECT_DOUBLE_EQ(last, 0.8);
    // Everything after the leading download reports has to be exactly these four, so a download
    // report that came late would also fail here.
    const QList<std::pair<double, QString>> stages = reports.mid(downloads);
    EXPECT_EQ(stages, (QList<std::pair<double, QString>>{
                          {0.82, "verify"}, {0.86, "extract"}, {0.97, "done"}, {1.0, "done"}}));
    EXPECT_TRUE(tempFolders().isEmpty());
}

TEST_F(InstallTest, TheStandInsDemoRowInstallsFromItsOwnArchive) {
    // A second market stub, on the TLS server, because the fixture's own stands on the other
    // server and its addresses would not be the ones tested here.
    testserver::MarketStub overTls(tls);
    std::optional<MarketApp> demo;
    for (const auto& row : testserver::MarketStub::extraRows(tls.baseUrl(), overTls.demoArchive()))
        if (row["id"] == "demo") demo = MarketApp::fromJson(row);
    // The target is asked for by the name "windows" and not by the machine's own platform, so the
    // test does the same on each system.
    ASSERT_TRUE(demo && demo->target("windows"));
    const auto outcome = install(*demo, *demo->target("windows"));
    ASSERT_TRUE(outcome.value) << message(outcome).toStdString();
    EXPECT_EQ(QFileInfo(outcome.value->exe).fileName(), "Demo.exe");
    EXPECT_EQ(outcome.value->version, "1.0.0");
    EXPECT_EQ(outcome.value->build, 1);
    // value(0) gives an empty string when no shortcut was made, so the check fails instead of
    // reading past the end of the list.
    EXPECT_EQ(system->shortcuts.value(0).value(0), "Namuna ilova");
}

TEST_F(InstallTest, ArchivesThatFailTheirChecksAreNeverUnpacked) {
    const QByteArray good = zipOf({{"app.exe", program()}});
    const QByteArray tiny = zipOf({{"app.exe", "MZ"}});
    // Makes sure that the archive really is below 1024 bytes. Its size and digest match, so only
    // the lower limit on size can refuse it.
    ASSERT_LT(tiny.size(), 1024);
    MarketTarget upper = matching(good);
    // The same digest in other letters; the comparison must not depend on case.
    upper.sha256 = upper.sha256->toUpper();
    MarketTarget wrongSize = matching(good);
    *wrongSize.size -= 1;
    // A digest of the right form that is not the archive's, so it passes the form check and fails
    // only after the download.
    MarketTarget wrongDigest = matching(good);
    wrongDigest.sha256 = QString(64, QLatin1Char('0'));
    const struct {
        const char* name;
        QByteArray bytes;
        MarketTarget target;
        const char* message;  // nullptr: installed
    } cases[] = {
        {"a digest in capitals", good, upper, nullptr},
        {"500 bytes matching", tiny, matching(tiny), "Fayl to'liq emas"},
        {"one byte more than the size", good, wrongSize, "Fayl hajmi mos kelmadi"},
        {"another digest", good, wrongDigest, "Nazorat raqami mos kelmadi: fayl buzilgan"},
        {"the program in a folder", zipOf({{"bin/app.exe", program()}}),
         matching(zipOf({{"bin/app.exe", program()}})), "Ilova fayli (.exe) topilmadi"},
        {"only a helper", zipOf({{"vc_redist.x64.exe", program()}}),
         matching(zipOf({{"vc_redist.x64.exe", program()}})), "Ilova fayli (.exe) topilmadi"},
    };
    for (const auto& c : cases) {
        // The first row installs successfully; without this its folder and registry entry would
        // spoil the checks of the rows after it.
        QDir(MarketInstaller::root()).removeRecursively();
        // The matching() calls in the table left the last row's archive in place, so each row's
        // own bytes are set again.
        served = c.bytes;
        const auto outcome = install(app("demo"), c.target);
        if (!c.message) {
            EXPECT_TRUE(outcome.value) << c.name << ": " << message(outcome).toStdString();
            continue;
        }
        EXPECT_FALSE(outcome.value) << c.name;
        EXPECT_EQ(message(outcome), QString::fromUtf8(c.message)) << c.name;
        // After a failed check there must be no application folder, no registry entry and no work
        // folder.
        EXPECT_FALSE(QFileInfo::exists(QDir(MarketInstaller::root()).filePath("demo"))) << c.name;
        EXPECT_TRUE(installed().isEmpty()) << c.name;
        EXPECT_TRUE(tempFolders().isEmpty()) << c.name;
    }
}

TEST_F(InstallTest, ABrokenTransferOrAHostileArchiveLeavesTheOldInstall) {
    // The content of v.txt tells which of the two archives is in place.
    const QByteArray first = zipOf({{"app.exe", program()}, {"v.txt", "1"}});
    ASSERT_TRUE(install(app("demo"), matching(first)).value);
    const QString dir = QDir(MarketInstaller::root()).filePath("demo");
    const QByteArray hostile = testserver::UpdateStub::archive("dotdot", program());
    // The reply begins and then stops after 100 bytes, so the install has to give up on its own
    // for this row to end.
    testserver::Fault stall;
    stall.kind = testserver::Fault::Kind::StallAfterHeaders;
    stall.afterBytes = 100;
    testserver::Fault error;
    error.status = 500;
    const QByteArray second = zipOf({{"app.exe", program()}, {"v.txt", "2"}});
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<testserver::Fault> fault;
        const char* message;  // nullptr: any
    } cases[] = {
        {"a stall", second, stall, nullptr},
        {"status 500", second, error, "Server javobi: 500"},
        {"an entry leaving its folder", hostile, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        // Removes the fault of the row before; otherwise the hostile archive would meet status 500
        // and never be unpacked.
        tls.clearFaults();
        if (c.fault) tls.setFault("GET", "/app.zip", *c.fault);
        // The size and digest fit the hostile archive as well, so those checks let it through and
        // the unpacking has to refuse it.
        const auto outcome = install(app("demo"), matching(c.bytes));
        EXPECT_FALSE(outcome.value) << c.name;
        // These are failures of an install that was begun, not refusals of one that is impossible.
        EXPECT_FALSE(outcome.errorAs<InstallUnsupported>()) << c.name;
        if (c.message) {
            EXPECT_EQ(message(outcome), QString::fromUtf8(c.message)) << c.name;
        }
        EXPECT_EQ(read(QDir(dir).filePath("v.txt")), "1") << c.name;
        EXPECT_TRUE(installed().contains("demo")) << c.name;
        EXPECT_TRUE(tempFolders().isEmpty()) << c.name;
        // The refused archive must not have left a file outside the folder it was unpacked in.
        EXPECT_FALSE(QFileInfo::exists(QDir(QDir::tempPath()).filePath("zm_evil"))) << c.name;
    }
}

TEST_F(InstallTest, AnUpdateReplacesTheFolderAndAFailedOneBringsTheOldBack) {
    ASSERT_TRUE(
        install(app("demo"), matching(zipOf({{"app.exe", program()}, {"v.txt", "1"}}))).value);
    const QString dir = QDir(MarketInstaller::root()).filePath("demo");
    // A leftover folder of an earlier failed swap is cleared first.
    touch(QDir(MarketInstaller::root()).filePath(".demo.old/stale.txt"));
    // The registry cannot be written: the new files go and the old come back.
    ASSERT_TRUE(QDir().mkpath(MarketInstaller::registryPath() + ".tmp"));
    // The folder made under the temporary name keeps the registry from being written there. The
    // archive itself is good, so the failure comes from the save, and the old files have to
    // return.
    const auto failed =
        install(app("demo"), matching(zipOf({{"app.exe", program()}, {"v.txt", "2"}})));
    EXPECT_FALSE(failed.value);
    EXPECT_EQ(read(QDir(dir).filePath("v.txt")), "1");
    EXPECT_TRUE(installed().contains("demo"));
    // With the obstacle gone the same archive installs, which shows that the failed attempt left
    // nothing in the way.
    QDir(MarketInstaller::registryPath() + ".tmp").removeRecursively();
    const auto updated =
        install(app("demo"), matching(zipOf({{"app.exe", program()}, {"v.txt", "2"}})));
    ASSERT_TRUE(updated.value) << message(updated).toStdString();
    EXPECT_EQ(read(QDir(dir).filePath("v.txt")), "2");
    // The listing includes hidden names, so a leftover ".demo.old" would show up here.
    EXPECT_EQ(QDir(MarketInstaller::root())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"demo", "installed.json"}));
}

TEST_F(InstallTest, ALargeArchiveInstallsInFlatMemory) {
    QTemporaryDir dir;
    // 64 MiB of random bytes, so that the archive stays nearly as large as its content; the check
    // on its size below confirms it.
    QByteArray noise(64 * 1024 * 1024, Qt::Uninitialized);
    std::mt19937_64 random(7);
    // Fills eight bytes at a time. The size is a multiple of eight, so no tail is left
    // uninitialised.
    for (qsizetype i = 0; i + 8 <= noise.size(); i += 8) {
        const quint64 v = random();
        std::memcpy(noise.data() + i, &v, 8);
    }
    touch(dir.filePath("data.bin"), noise);
    touch(dir.filePath("app.exe"), program());
    // The block is given back before the measurement. The archive itself stays in memory to be
    // served, and so is part of the starting figure.
    noise.clear();
    noise.squeeze();
    const MarketTarget target = matching(testserver::UpdateStub::archiveOfFolder(dir.path()));
    ASSERT_GT(served.size(), 60 * 1024 * 1024);
    // Paced so that the stand-in in this process does not queue the whole
    // archive in its socket ahead of the reader.
    chunkBytes = 1024 * 1024;
    chunkIntervalMs = 10;
    // The peak is reset before the starting size is read; otherwise the 64 MiB block used above
    // would still count as the highest point.
    const bool measured = resetPeak();
    const std::optional<std::pair<qint64, qint64>> before = memory();
    const auto outcome = install(app("big"), target);
    const std::optional<std::pair<qint64, qint64>> after = memory();
    ASSERT_TRUE(outcome.value) << message(outcome).toStdString();
    EXPECT_EQ(QFileInfo(QDir(outcome.value->dir).filePath("data.bin")).size(), 64 * 1024 * 1024);
    // The sanitizer keeps freed blocks aside for a while, so the peak there
    // says little about what the install holds; only the other builds check it.
    if (measured && before && after && test::kSanitizerScale == 1) {
        // The highest point during the install less the size at its start: from 200 MiB to a peak
        // of 230 MiB is a growth of 30 MiB.
        const qint64 growth = after->second - before->first;
        std::printf("peak memory during the install: %lld MiB over the start\n",
                    static_cast<long long>(growth >> 20));
        // The limit lies below the 64 MiB of data.bin, so holding the whole archive or that whole
        // file in memory at once would fail.
        EXPECT_LT(growth, 48ll * 1024 * 1024);
    }
}

// The registry of a version: that many applications, each with the version
// as its build; anything else does not read as one.
QMap<QString, InstalledApp> registryOfVersion(int version) {
    // Version 2 gives app0 and app1, each with version "1.2" and build 2. The count and the fields
    // both depend on the number, so a mixture of two versions fits neither.
    QMap<QString, InstalledApp> apps;
    for (int i = 0; i < version; ++i) {
        const QString id = QStringLiteral("app%1").arg(i);
        apps.insert(id, InstalledApp{id, QStringLiteral("1.%1").arg(version), version,
                                     QDir(MarketInstaller::root()).filePath(id),
                                     QDir(MarketInstaller::root()).filePath(id + "/a.exe")});
    }
    return apps;
}

// Reads the file itself and not through installed(), which would drop these entries because their
// programs do not exist.
std::optional<int> versionOfRegistry() {
    QFile file(MarketInstaller::registryPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<Json> registry = net::decodeJson(file.readAll());
    // An empty registry has no version here, so the versions that can be recognised start at 1.
    if (!registry || !registry->is_object() || registry->empty()) return std::nullopt;
    // The number of entries is taken as the version, and the whole registry for that version is
    // then built again and compared. Three entries with build 2 would be compared with version 3
    // and rejected.
    const int version = int(registry->size());
    QMap<QString, InstalledApp> apps;
    for (const Json& value : *registry) {
        const std::optional<InstalledApp> app = InstalledApp::fromJson(value);
        if (!app) return std::nullopt;
        // Keyed by the id inside the entry, so two entries with one id collapse into one and the
        // comparison fails.
        apps.insert(app->id, *app);
    }
    if (apps != registryOfVersion(version)) return std::nullopt;
    return version;
}

// Initialised with the other globals, so the target is registered before the first test runs. The
// root folder is asked for inside the lambda, and so not before the target itself is built.
const char* const kRegistryKill = test::registerKillTarget("market_installed", [] {
    return test::KillTarget{
        .save = [](int version) { MarketInstaller::save(registryOfVersion(version)); },
        .read = versionOfRegistry,
        .folder = MarketInstaller::root(),
        .files = {QStringLiteral("installed.json")}};
});

// Saves are killed part way; what is then on disk must still read as one whole version, which
// versionOfRegistry() decides.
TEST(MarketInstallerKill, KilledSavesLeaveTheOldOrTheNewRegistry) {
    EXPECT_TRUE(test::survivesKills(kRegistryKill));
}

}  // namespace
}  // namespace zm
