/*
 * Exercises the store that keeps all tests in one JSON file, using real files in the data folder.
 * Most cases put records or raw bytes into that file, load it again, and check the result together
 * with the copies set aside beside it and the notice waiting in takeNotice. Both the files and the
 * notice outlast a case, so the fixture clears them before and after each one. Further cases merge
 * an older folder into the live one, and the last kills saves part-way and checks what can still
 * be read.
 */
#include "app/stores/test_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <thread>

#include "app/stores/guruh_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_test.h"

namespace zm {
namespace {

using test::readAll;
using test::writeAll;

// Time, key row and title are fixed, so two records made with the same id and name compare equal;
// cases that compare whole tests rely on this.
StoredTest test(const QString& id, const QString& name = {}) {
    StoredTest t;
    t.id = id;
    t.name = name;
    t.created = StoredTime{QDateTime(QDate(2025, 3, 5), QTime(9, 7)), 0};
    t.keys.insert(1, {0, 1, 2});
    t.titles.insert("1234", 1);
    return t;
}

QStringList ids(const QList<StoredTest>& tests) {
    QStringList out;
    for (const StoredTest& t : tests) out << t.id;
    return out;
}

QDir folder() {
    return QFileInfo(TestStore::_file()).absoluteDir();
}

// Lists the copies the store sets aside when it can't read its file in full. The cases take entry
// 0 only after checking that there is exactly one; with two, which one comes first depends on the
// names.
QStringList brokenCopies() {
    return folder().entryList({QStringLiteral("testlar.buzilgan-*")}, QDir::Files);
}

class TestStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    // The switch is global and a case that stops early may leave it on, so it is turned off here
    // too; otherwise no later case could make a copy.
    void TearDown() override {
        failBrokenCopiesForTesting(false);
        clear();
    }
    static void clear() {
        // One case puts a folder at the temporary name, which QFile::remove can't delete, so both
        // a folder and a file are cleared.
        QDir(TestStore::_file() + ".tmp").removeRecursively();
        QFile::remove(TestStore::_file());
        QFile::remove(TestStore::_file() + ".tmp");
        for (const QString& name : brokenCopies()) QFile::remove(folder().filePath(name));
        QDir(folder().filePath("tekshirish")).removeRecursively();
        // Taking the notice also empties it; one left over would otherwise be seen by the next
        // case.
        TestStore::takeNotice();
    }
};

TEST_F(TestStoreTest, PutReplacesInPlaceOrAppends) {
    EXPECT_TRUE(TestStore::load().isEmpty());
    TestStore::put(test("1", "birinchi"));
    TestStore::put(test("2"));
    // Same id as the first record: it takes over that place instead of moving to the end, so the
    // order stays 1, 2.
    TestStore::put(test("1", "yangilangan"));
    const QList<StoredTest> tests = TestStore::load();
    EXPECT_EQ(ids(tests), (QStringList{"1", "2"}));
    EXPECT_EQ(tests[0].name, "yangilangan");
    ASSERT_TRUE(TestStore::find("2").has_value());
    EXPECT_EQ(*TestStore::find("2"), test("2"));
    EXPECT_FALSE(TestStore::find("3").has_value());
    EXPECT_FALSE(QFileInfo::exists(TestStore::_file() + ".tmp"));
    EXPECT_TRUE(brokenCopies().isEmpty()) << "a file read in full needs no copy";
    EXPECT_FALSE(TestStore::takeNotice().has_value());
}

// The store reuses what it last read or wrote only while the file on disk
// is the same: a file replaced by another program, even with the same size,
// is read again, and a put keeps the other program's tests.
TEST_F(TestStoreTest, AFileReplacedOutsideIsReadAgain) {
    TestStore::put(test("1", "aaaa"));
    EXPECT_EQ(TestStore::load()[0].name, "aaaa");
    const QByteArray mine = readAll(TestStore::_file());
    QByteArray theirs = mine;
    theirs.replace("aaaa", "bbbb");
    ASSERT_EQ(theirs.size(), mine.size());
    writeAll(TestStore::_file(), theirs);
    EXPECT_EQ(TestStore::load()[0].name, "bbbb");
    // Glues two lists into one: theirs without its brackets, a comma, then the same file without
    // its opening bracket. The argument is built before writeAll starts, so readAll still sees the
    // old bytes. The replace hits every quoted "1", so the variant key turns into "3" along with
    // the id.
    writeAll(TestStore::_file(), "[" + theirs.mid(1, theirs.size() - 2) + "," +
                                     readAll(TestStore::_file()).mid(1).replace("\"1\"", "\"3\""));
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "3"}));
    // The put has to build on the records in the replaced file; working from the list it wrote
    // itself would drop record 3.
    TestStore::put(test("2"));
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(TestStore::find("3")->name, "bbbb");
}

// Pages of a class stored from a worker while the screen reads the store:
// one operation at a time, nothing lost.
TEST_F(TestStoreTest, OperationsFromTwoThreadsRunOneAtATime) {
    // The ids w0 to w24 and u0 to u24 never meet, so no put replaces another and the total must be
    // 25 + 25 = 50. If two puts overlapped, one could write back a list without the other's
    // record, and the count would fall short.
    std::thread other([] {
        for (int i = 0; i < 25; ++i) TestStore::put(test(QStringLiteral("w%1").arg(i)));
    });
    for (int i = 0; i < 25; ++i) {
        TestStore::put(test(QStringLiteral("u%1").arg(i)));
        (void)TestStore::load();
    }
    other.join();
    const QList<StoredTest> tests = TestStore::load();
    EXPECT_EQ(tests.size(), 50);
    EXPECT_TRUE(brokenCopies().isEmpty());
}

TEST_F(TestStoreTest, UnreadableRecordsAreLeftOutCountedAndKeptAtOnce) {
    // Three of the five entries can't be read: one has no id, one has a variant key that is no
    // number, and one is the bare number 7. The last is good, as its id 3 reads as the text "3".
    const QByteArray file =
        R"([{"id":"1","keys":{}},{"keys":{}},{"id":"2","keys":{"x":[0]}},7,{"id":3,"keys":{}}])";
    writeAll(TestStore::_file(), file);
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "3"}));
    // Kept as soon as it is read: whatever writes over it later, the three
    // tests left out are in the copy.
    ASSERT_EQ(brokenCopies().size(), 1);
    const QString copy = folder().filePath(brokenCopies()[0]);
    EXPECT_EQ(readAll(copy), file);
    const std::optional<QString> notice = TestStore::takeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice,
              "Testlar faylidagi (testlar.json) 3 ta yozuvni to'liq o'qib bo'lmadi. Eski fayl "
              "nusxasi saqlandi: " +
                  QDir::toNativeSeparators(copy));
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "3"}));
    EXPECT_FALSE(TestStore::takeNotice().has_value()) << "told once";

    // This write drops the three unreadable entries from the file. That is allowed because the
    // copy made by load already holds them, so no second copy appears.
    TestStore::put(test("4"));
    EXPECT_EQ(brokenCopies().size(), 1);
    EXPECT_FALSE(TestStore::takeNotice().has_value());
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "3", "4"}));

    // Read in full now: further writes keep no copy.
    TestStore::put(test("5"));
    EXPECT_EQ(brokenCopies().size(), 1);

    // A second breakage gets a copy of its own; the first survives.
    const QByteArray object = R"({"id":"1","keys":{}})";
    writeAll(TestStore::_file(), object);
    EXPECT_TRUE(TestStore::load().isEmpty()) << "an object is not a list of tests";
    ASSERT_EQ(brokenCopies().size(), 2);
    // Replaces the whole list; the copy taken at the load just before covers the bytes that are
    // lost here.
    TestStore::save({test("6")});
    EXPECT_EQ(brokenCopies().size(), 2);
    EXPECT_EQ(readAll(copy), file);
    EXPECT_EQ(ids(TestStore::load()), QStringList{"6"});
}

// A file cut short reads as no tests: the teacher learns at once that it
// could not be read, and where its copy lies, not at the next check.
TEST_F(TestStoreTest, AnUnreadableFileIsToldAtLoadAndKept) {
    TestStore::put(test("1"));
    TestStore::put(test("2"));
    const QByteArray whole = readAll(TestStore::_file());
    // The closing bracket goes with the last seven bytes, so the text as a whole no longer parses.
    // Record 1 is still complete in it but isn't salvaged: load gives an empty list, not a partial
    // one.
    const QByteArray cut = whole.left(whole.size() - 7);
    writeAll(TestStore::_file(), cut);

    EXPECT_TRUE(TestStore::load().isEmpty());
    ASSERT_EQ(brokenCopies().size(), 1);
    const QString copy = folder().filePath(brokenCopies()[0]);
    EXPECT_EQ(readAll(copy), cut);
    EXPECT_EQ(TestStore::takeNotice(),
              "Testlar faylini (testlar.json) o'qib bo'lmadi. Eski fayl nusxasi saqlandi: " +
                  QDir::toNativeSeparators(copy));
    EXPECT_EQ(readAll(TestStore::_file()), cut) << "reading replaces nothing";

    // Found again unreadable by the same run: not told twice, no second copy.
    EXPECT_FALSE(TestStore::find("1").has_value());
    EXPECT_FALSE(TestStore::takeNotice().has_value());
    // The put starts from no tests, so the file then holds record 3 alone; the cut bytes survive
    // only in the copy.
    TestStore::put(test("3"));
    EXPECT_EQ(brokenCopies().size(), 1);
    EXPECT_EQ(readAll(copy), cut);
    EXPECT_EQ(ids(TestStore::load()), QStringList{"3"});
}

TEST_F(TestStoreTest, WithoutACopyNothingIsWritten) {
    const QByteArray broken = "[{\"id\":\"1\",\"keys\":";
    writeAll(TestStore::_file(), broken);
    // Has to come before the first call into the store, because the copy is made on reading.
    failBrokenCopiesForTesting(true);
    try {
        TestStore::put(test("2"));
        FAIL() << "put must fail";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), "Testlarni saqlab bo'lmadi: eski faylning nusxasini olib bo'lmadi");
    }
    // Even a save that needs nothing from the old file must refuse, since it would overwrite bytes
    // that are kept nowhere else.
    EXPECT_THROW(TestStore::save({}), UserError);
    EXPECT_EQ(readAll(TestStore::_file()), broken);
    EXPECT_TRUE(brokenCopies().isEmpty());
    EXPECT_EQ(TestStore::takeNotice(),
              "Testlar faylini (testlar.json) o'qib bo'lmadi va uning nusxasini saqlab bo'lmadi, "
              "shuning uchun fayl o'zgartirilmaydi.");

    // Once a copy can be made, the save goes through over it.
    failBrokenCopiesForTesting(false);
    // A failed copy isn't final: this put tries again and writes once the copy exists. The notice
    // changes with it and now ends in the path of the copy.
    TestStore::put(test("2"));
    ASSERT_EQ(brokenCopies().size(), 1);
    EXPECT_EQ(readAll(folder().filePath(brokenCopies()[0])), broken);
    EXPECT_TRUE(TestStore::takeNotice().value_or("").endsWith(
        QDir::toNativeSeparators(folder().filePath(brokenCopies()[0]))));
    EXPECT_EQ(ids(TestStore::load()), QStringList{"2"});
}

TEST_F(TestStoreTest, AFailedWriteLeavesTheFile) {
    TestStore::put(test("1"));
    const QByteArray before = readAll(TestStore::_file());
    // A folder at the temporary name keeps the store from creating its temporary file there, so
    // the write fails before the real file is replaced.
    ASSERT_TRUE(QDir().mkpath(TestStore::_file() + ".tmp"));
    EXPECT_THROW(TestStore::put(test("2")), UserError);
    EXPECT_EQ(readAll(TestStore::_file()), before);
}

TEST_F(TestStoreTest, AHalfWrittenTemporaryFileLeavesTheOldFile) {
    TestStore::put(test("1"));
    TestStore::put(test("2"));
    const QByteArray before = readAll(TestStore::_file());
    // What a save killed before its rename leaves behind.
    writeAll(TestStore::_file() + ".tmp", before.left(before.size() / 2));
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "2"}));
    TestStore::put(test("3"));
    EXPECT_EQ(ids(TestStore::load()), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(QFileInfo::exists(TestStore::_file() + ".tmp"));
    EXPECT_TRUE(brokenCopies().isEmpty());
}

TEST_F(TestStoreTest, SheetPicturesLieInTekshirish) {
    // The picture's name is the test id, an underscore and the sheet key. Asking for the path also
    // creates the folder, which the fixture removed beforehand.
    const std::optional<QString> image = TestStore::imageFile("17", "1234");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(*image, QDir(dataFolder()).filePath("tekshirish/17_1234.jpg"));
    EXPECT_TRUE(QFileInfo(folder().filePath("tekshirish")).isDir());
    EXPECT_TRUE(TestStore::imageFile("1735700000000", "N1_p2").has_value());
    // With the list below this fixes the limit of length: 64 characters pass and 65 don't.
    EXPECT_TRUE(TestStore::imageFile(QString(64, 'a'), "x-y").has_value());

    // Each bad text is tried in both places with the other part valid, so a check on only one
    // argument would fail. Separators and ".." would lead out of the folder, and an empty part is
    // refused as well.
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b"),
                               QStringLiteral("x\\y"), QStringLiteral(".."), QString(),
                               QString(65, 'a'), QStringLiteral("a b"), QStringLiteral("ü")}) {
        EXPECT_FALSE(TestStore::imageFile(bad, "1234").has_value()) << bad.toStdString();
        EXPECT_FALSE(TestStore::imageFile("17", bad).has_value()) << bad.toStdString();
    }
    EXPECT_EQ(TestStore::sibling("guruhlar.json"), QDir(dataFolder()).filePath("guruhlar.json"));
}

// A record whose first member nests far deeper than anything the program
// writes, followed by more members: the parser copied it down the stack at
// every growth of the record until the program ended.
QByteArray nestedRecord() {
    // The brackets balance, so this is well-formed JSON and only its depth of 300000 can make it
    // unreadable. The members after "x" matter: they make the record grow while it already holds
    // the deep value.
    return R"({"id": "1", "x": )" + QByteArray(300000, '[') + QByteArray(300000, ']') +
           R"(, "name": "a", "keys": {}})";
}

TEST_F(TestStoreTest, EveryStoreReadsAFileNestedTooDeepAsUnreadable) {
    const QByteArray list = "[" + nestedRecord() + "]";
    // The topic store keeps its records under "topics" in an object, so the deep record is placed
    // where that store looks for them.
    const QByteArray topics = R"({"topics": [)" + nestedRecord() + "]}";
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        std::function<bool()> loadsNothing;
    } cases[] = {
        {"tests", TestStore::_file(), list, [] { return TestStore::load().isEmpty(); }},
        {"groups", GuruhStore::_file(), list, [] { return GuruhStore::load().isEmpty(); }},
        {"topics", TopicStore::_file(), topics, [] { return TopicStore::load().topics.isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(c.file, c.bytes);
        EXPECT_TRUE(c.loadsNothing());
        EXPECT_EQ(readAll(c.file), c.bytes) << "the file stays as it was";
        // The fixture clears only the test store's file; the files of groups and topics would stay
        // behind for other tests.
        QFile::remove(c.file);
    }
}

// ---- the folder of an earlier version ----

class TestStoreMigration : public ::testing::Test {
protected:
    // Deleted with the fixture, so each case starts with empty folders, away from the data folder.
    QTemporaryDir scratch;
    QString root() const { return scratch.filePath("Roaming"); }
    QString live() const { return root() + "/VivazozadeVuzarovo"; }
    // The folder name is joined to the root without a slash, so this folder lies beside "Roaming",
    // while live() lies inside it.
    QString old() const { return root() + "VivazozadeVuzarovo"; }
};

TEST_F(TestStoreMigration, MergesOnceKeepingTheNewRecordsAndPictures) {
    writeAll(live() + "/testlar.json", R"([{"id":"7","name":"yangi"},{"id":"8"}])");
    // Only record 5 moves over. The number 7 matches the live "7" and loses to it, and the records
    // with a null id or none are left out.
    writeAll(old() + "/testlar.json",
             R"([{"id":"5","name":"eski"},{"id":7,"name":"eski"},{"id":null},{"name":"x"}])");
    writeAll(old() + "/tekshirish/7_1234.jpg", "old picture");
    writeAll(old() + "/tekshirish/5_1111.jpg", "only old");
    writeAll(live() + "/tekshirish/7_1234.jpg", "newer picture");

    TestStore::_migrateLegacy(root(), live());
    const QByteArray merged = readAll(live() + "/testlar.json");
    // Merging works on the raw records: {"id":"8"} stays as it is, although the store itself would
    // count a record without keys as unreadable. Live records come first, then those added.
    EXPECT_EQ(merged, R"([{"id":"7","name":"yangi"},{"id":"8"},{"id":"5","name":"eski"}])");
    EXPECT_EQ(readAll(live() + "/tekshirish/7_1234.jpg"), "newer picture");
    EXPECT_EQ(readAll(live() + "/tekshirish/5_1111.jpg"), "only old");
    EXPECT_FALSE(QFileInfo::exists(old() + "/testlar.json"));
    EXPECT_TRUE(QFileInfo::exists(old() + "/testlar.json.eski"));

    // After the first run the old list exists only as .eski, so a second run has nothing to merge.
    // Without that rename, record 5 would come back on every run, even after it was deleted.
    writeAll(live() + "/testlar.json", R"([{"id":"9"}])");
    TestStore::_migrateLegacy(root(), live());
    EXPECT_EQ(readAll(live() + "/testlar.json"), R"([{"id":"9"}])") << "a second run does nothing";
}

TEST_F(TestStoreMigration, AnUnreadableNewFileStopsIt) {
    // Merging into a list that can't be read would mean replacing it. Both files stay, and since
    // the old one keeps its name, the merge can still happen later.
    writeAll(live() + "/testlar.json", "{broken");
    writeAll(old() + "/testlar.json", R"([{"id":"5"}])");
    TestStore::_migrateLegacy(root(), live());
    EXPECT_EQ(readAll(live() + "/testlar.json"), "{broken");
    EXPECT_TRUE(QFileInfo::exists(old() + "/testlar.json")) << "tried again next time";
}

TEST_F(TestStoreMigration, FilesNestedTooDeepStopItUnchanged) {
    const QByteArray deep = "[" + nestedRecord() + "]";
    // Whichever side is too deep, the merge must stop before it writes or renames anything. Both
    // files are written anew in each round, so the second doesn't depend on the first.
    for (const bool oldIsDeep : {true, false}) {
        SCOPED_TRACE(oldIsDeep ? "old file" : "live file");
        const QByteArray oldBytes = oldIsDeep ? deep : R"([{"id":"5"}])";
        const QByteArray liveBytes = oldIsDeep ? R"([{"id":"6"}])" : deep;
        writeAll(old() + "/testlar.json", oldBytes);
        writeAll(live() + "/testlar.json", liveBytes);
        TestStore::_migrateLegacy(root(), live());
        EXPECT_EQ(readAll(old() + "/testlar.json"), oldBytes);
        EXPECT_EQ(readAll(live() + "/testlar.json"), liveBytes);
        EXPECT_FALSE(QFileInfo::exists(old() + "/testlar.json.eski"));
    }
}

TEST_F(TestStoreMigration, TheSameFolderIsLeftAlone) {
    // APPDATA ending in a separator: the glued name is the live folder.
    const QString rootWithSlash = root() + "/";
    writeAll(live() + "/testlar.json", R"([{"id":"1"}])");
    // Here root plus name gives the live folder itself, so old and live are one file; a merge
    // would rename the live list to .eski and take it away from the store.
    TestStore::_migrateLegacy(rootWithSlash, QDir(rootWithSlash).filePath("VivazozadeVuzarovo"));
    EXPECT_EQ(readAll(live() + "/testlar.json"), R"([{"id":"1"}])");
    EXPECT_FALSE(QFileInfo::exists(live() + "/testlar.json.eski"));
}

TEST_F(TestStoreMigration, RunsFromTheStoreItself) {
    // The test run's data root is APPDATA; its glued neighbour is the old folder.
    const QString glued = appDataRoot() + "VivazozadeVuzarovo";
    // Nothing here calls _migrateLegacy, so load alone must start it. The record needs "keys",
    // unlike those above, because load has to read it as a test.
    writeAll(glued + "/testlar.json", R"([{"id":"70","keys":{}}])");
    EXPECT_EQ(ids(TestStore::load()), QStringList{"70"});
    EXPECT_TRUE(QFileInfo::exists(glued + "/testlar.json.eski"));
    // This fixture cleans up only its scratch folder, so what this case leaves in the data root is
    // removed by hand.
    QDir(glued).removeRecursively();
    QFile::remove(TestStore::_file());
}

// ---- saves killed at any moment ----

// A year of tests for each version: the first test's name carries the
// version and the number of tests and results changes with it, so that a mix
// of two versions reads as neither.
QList<StoredTest> testsOfVersion(int version) {
    QList<StoredTest> tests;
    // Gives 10 to 22 tests: version 3 has 10 + 3 * 2 = 16, and version 7 has 10 again, like
    // version 0. The count alone doesn't identify a version; the name of the first test does.
    const int count = 10 + version % 7 * 2;
    for (int n = 0; n < count; ++n) {
        StoredTest t = test(QString::number(1735700000000LL + n), QStringLiteral("Test %1").arg(n));
        for (int r = 0; r < 10; ++r) {
            StoredResult result;
            result.sheetKey = QString::number(1000 + r);
            result.variant = 1;
            result.checkedAt = t.created;
            result.answers = QList<int>(40, r % 4);
            t.results.append(result);
        }
        tests.append(t);
    }
    tests[0].name = QStringLiteral("Tekshiruv %1").arg(version);
    return tests;
}

std::optional<int> versionOfTests() {
    const QList<StoredTest> tests = TestStore::load();
    // Load gives an empty list for a file it can't read, so a broken file ends here as no version,
    // and tests[0] below is always there.
    if (tests.isEmpty()) return std::nullopt;
    bool ok = false;
    // "Tekshiruv 12" gives 12. That number only says which list to expect: the list is built again
    // from it and compared in full, so one version's name over another's records gives no version.
    const int version = tests[0].name.section(QLatin1Char(' '), 1).toInt(&ok);
    if (!ok || tests != testsOfVersion(version)) return std::nullopt;
    return version;
}

// Runs during static initialization, ahead of the tests, so the target is registered whichever of
// them are run. The save and read parts belong together: versionOfTests accepts only what
// testsOfVersion builds, so a change to the records must go through that one function.
const char* const kTestsKill = test::registerKillTarget("test_store", [] {
    return test::KillTarget{.save = [](int version) { TestStore::save(testsOfVersion(version)); },
                            .read = versionOfTests,
                            .folder = dataFolder(),
                            .files = {QStringLiteral("testlar.json")}};
});

TEST_F(TestStoreTest, SavesKilledAtAnyMomentLeaveTheOldOrTheNewTests) {
    EXPECT_TRUE(test::survivesKills(kTestsKill));
}

}  // namespace
}  // namespace zm
