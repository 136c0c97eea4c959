// Groups of pupils: their file, the ID numbers pupils shade, binding tests to
// groups and merging the class register's classes.

#include "app/stores/guruh_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_test.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

using test::readAll;
using test::writeAll;

// Makes a pupil without a qvId. With no first name given the id takes its place, so pupils stay
// distinguishable in tests that don't care about names.
Student local(const QString& id, std::optional<qint64> n, QString last = {}, QString first = {}) {
    Student s;
    s.id = id;
    s.number = n;
    s.lastName = last;
    s.firstName = first.isEmpty() ? id : first;
    return s;
}

// The pupil's own id carries the prefix "qv_" while qvId keeps the bare register id: "55" gives id
// "qv_55" and qvId "55".
Student fromRegister(const QString& id, std::optional<qint64> n) {
    Student s = local(QStringLiteral("qv_") + id, n);
    s.qvId = id;
    return s;
}

QList<std::optional<qint64>> numbers(const Guruh& g) {
    QList<std::optional<qint64>> out;
    for (const Student& s : g.students) out << s.number;
    return out;
}

// Taken from the path the store itself uses, so the tests look for copies where the store writes
// them.
QDir folder() {
    return QFileInfo(GuruhStore::_file()).absoluteDir();
}

QStringList copies() {
    return folder().entryList(
        {QStringLiteral("guruhlar.json.buzilgan*"), QStringLiteral("guruhlar.buzilgan*")},
        QDir::Files);
}

class GuruhStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    // Runs after a failed ASSERT too. The switch that makes copies fail is not part of the
    // fixture, so it has to be reset here or later tests would be unable to keep their broken
    // files.
    void TearDown() override {
        failBrokenCopiesForTesting(false);
        clear();
    }
    // Removes the file, then the copies beside it. Taking the notice also discards it, so a
    // message left by one test can't show up in the next.
    static void clear() {
        QFile::remove(GuruhStore::_file());
        for (const QString& c : copies()) QFile::remove(folder().filePath(c));
        GuruhStore::takeNotice();
    }
};

TEST_F(GuruhStoreTest, IdNumbersFillGapsAndStayUnique) {
    struct Case {
        const char* what;
        QList<Guruh> groups;
        QList<QList<std::optional<qint64>>> expected;
    };
    // In the first case 1, 2 and 4 are taken, so d gets 3 and e gets 5. In the second the later 7
    // is replaced by 1, the smallest free number. In the third the register's 12 wins although its
    // group comes second in the list. Register pupils are never renumbered, even when two share 9
    // or one has none.
    const Case cases[] = {
        {"gaps first, then onward",
         {Guruh("g1", "A", std::nullopt,
                {local("a", 1), local("b", 2), local("c", 4), local("d", {}), local("e", {})})},
         {{1, 2, 4, 3, 5}}},
        {"the first of two 7s keeps it",
         {Guruh("g1", "A", std::nullopt, {local("a", 7)}),
          Guruh("g2", "B", std::nullopt, {local("b", 7)})},
         {{7}, {1}}},
        {"a local 12 yields to a register 12",
         {Guruh("g1", "A", std::nullopt, {local("a", 12)}),
          Guruh("qv_1", "B", QString("1"), {fromRegister("r", 12)})},
         {{1}, {12}}},
        {"register pupils keep shared numbers and may have none",
         {Guruh("qv_1", "B", QString("1"),
                {fromRegister("r", 9), fromRegister("s", 9), fromRegister("t", {})})},
         {{9, 9, std::nullopt}}},
    };
    for (const Case& c : cases) {
        QList<Guruh> groups = c.groups;
        GuruhStore::ensureIds(groups);
        QList<QList<std::optional<qint64>>> got;
        for (const Guruh& g : groups) got << numbers(g);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(GuruhStoreTest, StudentTexts) {
    // The number is padded with zeros to at least four digits and never cut, so 12345 keeps its
    // five. No number gives an empty text, not "0000".
    EXPECT_EQ(local("a", 7).idText(), "0007");
    EXPECT_EQ(local("a", 12345).idText(), "12345");
    EXPECT_EQ(local("a", {}).idText(), "");
    EXPECT_EQ(local("a", 1, "Karimova", "Aziza Bahodirovna").fullName(),
              "Karimova Aziza Bahodirovna");
    EXPECT_EQ(local("a", 1, "", "Aziza").fullName(), "Aziza");
}

TEST_F(GuruhStoreTest, FileTextAndReadingRules) {
    Student r = fromRegister("55", 3);
    r.firstName = "Ali";
    r.lastName = "Valiyev";
    QList<Guruh> groups = {Guruh("g1", "9-A", std::nullopt, {local("s1", 2, "Karimov", "Bek")}),
                           Guruh("qv_7", "10-B", QString("7"), {r})};
    // The exact text is compared, so the key order and the short names f, l, qv and n are part of
    // the file format. A group or pupil from outside the register is written without a qv key.
    GuruhStore::save(groups);
    EXPECT_EQ(
        readAll(GuruhStore::_file()),
        R"([{"id":"g1","name":"9-A","students":[{"id":"s1","f":"Bek","l":"Karimov","n":2}]},)"
        R"({"id":"qv_7","name":"10-B","qv":"7","students":[{"id":"qv_55","f":"Ali","l":"Valiyev","qv":"55","n":3}]}])");
    EXPECT_EQ(GuruhStore::load(), groups);

    struct Case {
        const char* what;
        QByteArray file;
        int groups;
        std::optional<qint64> firstNumber;
    };
    // In the second case 1e12 is dropped as out of range, and loading then gives the pupil the
    // first free number, 1. A qv that is not text makes the whole file unreadable, not just that
    // group, so no groups come back.
    const Case cases[] = {
        {"n 7.9 is truncated", R"([{"id":1,"students":[{"id":"s","n":7.9}]}])", 1, 7},
        {"n out of range is no number", R"([{"id":"g","students":[{"id":"s","n":1e12}]}])", 1, 1},
        {"missing names and students", R"([{"id":"g"}])", 1, std::nullopt},
        {"qv that is a number", R"([{"id":"g","qv":5,"students":[]}])", 0, std::nullopt},
        {"not a list", R"({"id":"g"})", 0, std::nullopt},
        {"cut short", R"([{"id":"g","students":[{"id")", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        writeAll(GuruhStore::_file(), c.file);
        const QList<Guruh> loaded = GuruhStore::load();
        ASSERT_EQ(loaded.size(), c.groups) << c.what;
        // The case without students has no first pupil to index, so only its group count is
        // checked.
        if (c.groups && !loaded[0].students.isEmpty()) {
            EXPECT_EQ(loaded[0].students[0].number, c.firstNumber) << c.what;
        }
    }
    // An id written as a number is accepted and becomes the text "1", unlike a qv written as a
    // number.
    writeAll(GuruhStore::_file(), R"([{"id":1,"students":[]}])");
    EXPECT_EQ(GuruhStore::load().at(0).id, "1");
}

TEST_F(GuruhStoreTest, AnUnreadableFileIsKeptAsSoonAsItIsRead) {
    // The JSON itself is well formed; the numeric qv is what makes the store refuse it.
    const QByteArray broken = R"([{"id":"g","qv":5,"students":[{"id":"s","n":1042}]}])";
    writeAll(GuruhStore::_file(), broken);
    EXPECT_TRUE(GuruhStore::load().isEmpty());
    ASSERT_EQ(copies(), QStringList{"guruhlar.json.buzilgan"});
    const QString copy = folder().filePath("guruhlar.json.buzilgan");
    EXPECT_EQ(readAll(copy), broken);
    EXPECT_EQ(GuruhStore::takeNotice(),
              "Guruhlar faylini (guruhlar.json) o'qib bo'lmadi. Eski fayl nusxasi saqlandi: " +
                  QDir::toNativeSeparators(copy));
    EXPECT_EQ(readAll(GuruhStore::_file()), broken) << "loading changes nothing";

    QList<Guruh> groups = {Guruh("g2", "Yangi")};
    // The broken content already has its copy, so this save may replace the file without making a
    // second copy or a second notice.
    GuruhStore::save(groups);
    EXPECT_FALSE(GuruhStore::takeNotice().has_value()) << "told once";
    EXPECT_EQ(copies().size(), 1);
    EXPECT_EQ(readAll(copy), broken);

    // A second broken file of other content gets a copy of its own.
    writeAll(GuruhStore::_file(), "[1]");
    // No load comes before this save: the store looks at the file on disk itself before replacing
    // it, and keeps a copy when it can't read it.
    GuruhStore::save(groups);
    EXPECT_EQ(copies().size(), 2);
    EXPECT_TRUE(GuruhStore::takeNotice().has_value());
    EXPECT_EQ(readAll(copy), broken);

    // No copy, no save: the unreadable file stays.
    writeAll(GuruhStore::_file(), "[2]");
    // "[2]" differs from both contents kept so far, so the save needs a new copy. When that copy
    // fails the save must throw, or the only version of the pupils' data would be overwritten.
    failBrokenCopiesForTesting(true);
    EXPECT_THROW(GuruhStore::save(groups), UserError);
    EXPECT_EQ(readAll(GuruhStore::_file()), "[2]");
}

// A pupil number no ID grid can hold would be replaced by a new one at the
// next save, and the printed sheets would no longer match the pupil: the file
// is kept first, and the teacher told.
TEST_F(GuruhStoreTest, APupilNumberOutOfRangeKeepsTheFile) {
    const QByteArray file =
        R"([{"id":"g1","name":"9-A","students":[{"id":"s1","f":"Bek","n":1e30},)"
        R"({"id":"s2","f":"Ali","n":4}]}])";
    writeAll(GuruhStore::_file(), file);
    QList<Guruh> groups = GuruhStore::load();
    ASSERT_EQ(groups.size(), 1);
    // Bek's 1e30 is dropped and he gets 1, the smallest free number; Ali's 4 stays. The notice
    // below counts the one record affected.
    EXPECT_EQ(numbers(groups[0]), (QList<std::optional<qint64>>{1, 4}))
        << "numbered anew in memory only";
    ASSERT_EQ(copies(), QStringList{"guruhlar.json.buzilgan"});
    const QString copy = folder().filePath("guruhlar.json.buzilgan");
    EXPECT_EQ(readAll(copy), file);
    EXPECT_EQ(GuruhStore::takeNotice(),
              "Guruhlar faylidagi (guruhlar.json) 1 ta yozuvni to'liq o'qib bo'lmadi. Eski fayl "
              "nusxasi saqlandi: " +
                  QDir::toNativeSeparators(copy));

    // From here the file holds the new numbers 1 and 4, so only the copy still shows the number
    // that was read first.
    GuruhStore::save(groups);
    EXPECT_EQ(readAll(copy), file) << "the copy still has the number as it was";
    EXPECT_EQ(numbers(GuruhStore::load()[0]), (QList<std::optional<qint64>>{1, 4}));
    EXPECT_FALSE(GuruhStore::takeNotice().has_value()) << "the file now reads in full";

    // Without a copy the number is not replaced.
    writeAll(GuruhStore::_file(), R"([{"id":"g1","students":[{"id":"s1","n":-1e15}]}])");
    failBrokenCopiesForTesting(true);
    // Loading still works without a copy and gives the group; the refusal comes only at the save,
    // which would put a new number over -1e15.
    groups = GuruhStore::load();
    EXPECT_THROW(GuruhStore::save(groups), UserError);
    EXPECT_TRUE(readAll(GuruhStore::_file()).contains("-1e15"));
}

// Makes a test whose sheets are keyed "0001", "0002" and so on. The keys have four digits, so
// their text order is also their number order.
StoredTest testWithTitles(int count) {
    StoredTest t;
    t.id = "100";
    t.keys.insert(1, {0, 1});
    for (int i = 1; i <= count; ++i)
        t.titles.insert(QStringLiteral("%1").arg(i, 4, 10, QChar('0')), 1);
    return t;
}

// The last names F00, F01 and so on are padded to two digits so that sorting by name keeps the
// order of creation; unpadded, F10 would come before F2. The pupils have no numbers.
Guruh groupOf(const QString& id, int pupils) {
    Guruh g(id, id);
    for (int i = 0; i < pupils; ++i)
        g.students << local(QStringLiteral("s%1").arg(i), {},
                            QStringLiteral("F%1").arg(i, 2, 10, QChar('0')));
    return g;
}

TEST_F(GuruhStoreTest, BindPairsSortedPupilsWithSheetsInOrder) {
    StoredTest small = testWithTitles(25);
    const StoredTest before = small;
    // A returned text means refusal, and then the test must stay untouched; an empty optional
    // means the group was bound.
    const std::optional<QString> refused = GuruhStore::bind(small, groupOf("g", 30));
    EXPECT_EQ(refused,
              QString("Testda 25 ta varaq (Titul) bor, guruhda esa 30 ta o'quvchi. "
                      "Guruhni kichraytiring yoki testni ko'proq varaq bilan tayyorlang."));
    EXPECT_EQ(small, before);

    // More sheets than pupils is allowed: s0 gets 0001, s24 gets 0025, and the last five sheets
    // stay free.
    StoredTest large = testWithTitles(30);
    EXPECT_FALSE(GuruhStore::bind(large, groupOf("g", 25)));
    EXPECT_EQ(large.group, QString("g"));
    ASSERT_EQ(large.pupilSheets.size(), 25);
    EXPECT_EQ(*large.pupilSheets.find("s0"), "0001");
    EXPECT_EQ(*large.pupilSheets.find("s24"), "0025");
}

TEST_F(GuruhStoreTest, AssignByIdBindsOnlyWhenItCanDecide) {
    QList<Guruh> groups = {Guruh("gA", "A", std::nullopt, {local("a", 1042), local("b", 1043)}),
                           Guruh("gB", "B", std::nullopt, {local("c", 2000)})};
    GuruhStore::save(groups);

    StoredTest t = testWithTitles(3);
    // An empty ID and an ID no pupil has both leave the test without a group; neither is an error.
    GuruhStore::assignById(t, "0001", "");
    EXPECT_FALSE(t.group);
    GuruhStore::assignById(t, "0001", "9999");
    EXPECT_FALSE(t.group);

    // A leftover assignment on an unbound test. Binding to gA has to clear it, since "old" is no
    // pupil of that group.
    t.pupilSheets.insert("old", "0003");
    GuruhStore::assignById(t, "0001", "1042");
    EXPECT_EQ(t.group, QString("gA"));
    EXPECT_EQ(t.pupilSheets.keys(), QList<QString>{"a"}) << "earlier assignments dropped";

    // A sheet belongs to one pupil and a pupil has one sheet. A new pairing therefore removes the
    // old one from both sides, here pupil a's claim to 0001 and next b's claim to 0001.
    GuruhStore::assignById(t, "0001", "1043");  // the sheet moves from a to b
    EXPECT_EQ(t.pupilSheets.keys(), QList<QString>{"b"});
    GuruhStore::assignById(t, "0002", "1043");  // b's second sheet replaces the first
    EXPECT_EQ(*t.pupilSheets.find("b"), "0002");
    EXPECT_EQ(t.pupilSheets.size(), 1);

    // An ID held in two groups (register pupils may share one) decides
    // nothing on an unbound test.
    QList<Guruh> twins = groups;
    twins << Guruh("qv_1", "X", QString("1"), {fromRegister("x", 5555)})
          << Guruh("qv_2", "Y", QString("2"), {fromRegister("y", 5555)});
    GuruhStore::save(twins);
    StoredTest unbound = testWithTitles(1);
    GuruhStore::assignById(unbound, "0001", "5555");
    EXPECT_FALSE(unbound.group);

    // An ID-grid test is rebuilt from its results.
    StoredTest grid = testWithTitles(2);
    // With id4 set, bind pairs by the pupil IDs in the results and not by sorted names. 1043 is b
    // in gA, so b gets 0001; 7777 fits nobody there and 0002 stays unassigned, which also removes
    // the stale entry.
    grid.id4 = true;
    StoredResult r1;
    r1.sheetKey = "0001";
    r1.pupilId = "1043";
    StoredResult r2;
    r2.sheetKey = "0002";
    r2.pupilId = "7777";
    grid.results = {r1, r2};
    grid.pupilSheets.insert("stale", "0002");
    EXPECT_FALSE(GuruhStore::bind(grid, GuruhStore::find(QString("gA")).value()));
    EXPECT_EQ(grid.pupilSheets.keys(), QList<QString>{"b"});
}

// wq is passed as Json, not as text, because the register may give the number either way; the
// tests use both "1" and 4.
Json pupil(const char* id, const char* first, const char* last, Json wq) {
    return Json{{"id", id}, {"firstName", first}, {"lastName", last}, {"wqId", wq}};
}

TEST_F(GuruhStoreTest, RegisterSnapshotMergesIntoTheGroups) {
    QList<Guruh> groups = {
        Guruh("g1", "Qo'lda", std::nullopt, {local("h", 1)}),
        Guruh("qv_5", "Eski 5", QString("5"), {fromRegister("p1", 10), local("hand", 2)}),
        Guruh("qv_6", "Eski 6", QString("6"), {fromRegister("p9", 11)}),
    };
    GuruhStore::save(groups);
    // Group 5 has its id as a number and a blank name, group 8 is new, and group 6 is absent. The
    // names with blanks around them and the wqId "12a" check the cleaning of single fields.
    const QList<Json> snapshot = {
        Json{{"id", 5},
             {"name", "  "},
             {"students", Json::array({pupil("p2", " Ali ", "Vali", "12a")})}},
        Json{{"id", "8"},
             {"name", "8-sinf"},
             {"students",
              Json::array({pupil("p3", "Olim", "Karimov", 4), pupil("p4", "X", "", "1")})}},
    };
    const QvApplied applied = GuruhStore::applyQvSnapshot(snapshot);
    EXPECT_EQ(applied, (QvApplied{1, 3, 2}));
    const QList<Guruh> after = GuruhStore::load();
    QStringList ids;
    for (const Guruh& g : after) ids << g.id;
    EXPECT_EQ(ids, (QStringList{"g1", "qv_5", "qv_8"})) << "group 6 had no hand-added pupil";
    EXPECT_EQ(after[1].name, "Eski 5") << "a blank name keeps the stored one";
    // p1 is gone because the snapshot no longer lists it, and p2 takes its place. The hand-added
    // pupil is kept and comes before the register's.
    ASSERT_EQ(after[1].students.size(), 2);
    EXPECT_EQ(after[1].students[0].id, "hand");
    EXPECT_EQ(after[1].students[1].firstName, "Ali");
    EXPECT_EQ(after[1].students[1].idText(), "") << "12a is no number";
    EXPECT_EQ(after[2].name, "8-sinf");
    EXPECT_EQ(after[2].students[0].number, 4);

    // A malformed snapshot writes nothing.
    const QByteArray file = readAll(GuruhStore::_file());
    // The group has no students list. The snapshot has to be checked in full before the file is
    // touched, or a bad answer from the register would cost stored pupils.
    EXPECT_THROW(GuruhStore::applyQvSnapshot({Json{{"id", "9"}, {"name", "x"}}}), UserError);
    EXPECT_EQ(readAll(GuruhStore::_file()), file);
}

TEST_F(GuruhStoreTest, RegisterNumbersAreKeptOnlyWhereTheFileReadsThemBack) {
    // The limit is 999999999 in either direction; one more already gives no number. Leading zeros
    // are dropped, so "0012" becomes 12. Storing a larger value would make the next load treat it
    // as unreadable.
    const struct {
        const char* wq;
        std::optional<qint64> number;
    } cases[] = {{"0012", 12},
                 {"999999999", 999999999},
                 {"-999999999", -999999999},
                 {"1000000000", std::nullopt},
                 {"12345678901", std::nullopt},
                 {"-1000000000", std::nullopt}};
    Json pupils = Json::array();
    for (const auto& c : cases) pupils.push_back(pupil(c.wq, "Ali", "Vali", c.wq));
    GuruhStore::applyQvSnapshot({Json{{"id", "7"}, {"name", "7-A"}, {"students", pupils}}});

    // Read before load and save run, so the comparison below is against what the merge itself
    // wrote.
    const QByteArray stored = readAll(GuruhStore::_file());
    QList<Guruh> groups = GuruhStore::load();
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups[0].students.size(), std::size(cases));
    for (qsizetype i = 0; i < groups[0].students.size(); ++i)
        EXPECT_EQ(groups[0].students[i].number, cases[i].number) << cases[i].wq;
    GuruhStore::save(groups);
    EXPECT_EQ(readAll(GuruhStore::_file()), stored) << "what the merge stored reads back whole";
    // No notice means that loading found no record it had to drop.
    EXPECT_EQ(GuruhStore::takeNotice(), std::nullopt);
}

// A save of version v writes v pupils; the file must always hold a whole one.
const char* const kGroupsKill = test::registerKillTarget("guruh_store", [] {
    return test::KillTarget{
        .save =
            [](int version) {
                // The version is written twice, in the name and as the count of pupils, so a mix
                // of two versions can be told from a whole one. The pupils' numbers run from 1
                // without repeats.
                Guruh g("g1", QStringLiteral("Versiya %1").arg(version));
                for (int i = 0; i < version; ++i) g.students << local(QStringLiteral("s%1").arg(i), i + 1);
                QList<Guruh> groups = {g};
                GuruhStore::save(groups);
            },
        .read = []() -> std::optional<int> {
            const QList<Guruh> groups = GuruhStore::load();
            // A file that is empty, missing or unreadable does not load as one group, so it counts
            // as no whole version. The same goes for a name that disagrees with the count, such as
            // "Versiya 3" with two pupils.
            if (groups.size() != 1) return std::nullopt;
            const int version = int(groups[0].students.size());
            if (groups[0].name != QStringLiteral("Versiya %1").arg(version)) return std::nullopt;
            return version;
        },
        .folder = QFileInfo(GuruhStore::_file()).absolutePath(),
        .files = {QStringLiteral("guruhlar.json")}};
});

// The target is registered when the program starts, before any test runs, and is found here by the
// name that the registration returned.
TEST_F(GuruhStoreTest, SavesKilledAtAnyMomentLeaveTheOldOrTheNewGroups) {
    EXPECT_TRUE(test::survivesKills(kGroupsKill));
}

}  // namespace
}  // namespace zm
