// Grading read sheets, the keys matching pages are kept under, and whole
// scans of simulated sheets recorded in a test.

#include "app/check/check_row.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "tests/app/check/check_fixtures.h"

namespace zm {
namespace {

using test::clearTests;
using test::pictureExists;

// Runs the scanBytes coroutine to its end; a successful scan also writes its result into t. An
// unset sid or titul keeps what is read from the sheet, a given one replaces it, and an empty sid
// is a given value meaning no ID.
CheckRow scan(StoredTest& t, const QByteArray& bytes, const QString& file,
              std::optional<QString> sid = std::nullopt,
              std::optional<QString> titul = std::nullopt) {
    return QCoro::waitFor(scanBytes(t, bytes, file, sid, titul));
}

// Key rows of -1 are left out of the total, and a keyed row that is blank (-1) or doubly marked
// (-2) is wrong. In mixed, row 1 is right, row 2 has 2 instead of 1, row 3 has no key and row 4 is
// blank: 1 of 3 is correct, and rows 2 and 4, counted from 1, are wrong.
TEST(CheckGrade, NormalSheetsCountOnlyKeyedRows) {
    const struct {
        const char* name;
        QList<int> key;
        QList<int> read;
        int total, correct;
        QList<int> wrong;
        // Fitted to the length of the key: missing answers are filled with -1 and surplus ones are
        // cut, as {0} becomes {0, -1, -1} and {3, 0, 1} becomes {3, 0}.
        QList<int> answers;
    } cases[] = {
        {"mixed", {0, 1, -1, 3}, {0, 2, 1, -1}, 3, 1, {2, 4}, {0, 2, 1, -1}},
        {"fewer_answers", {0, 1, 2}, {0}, 3, 1, {2, 3}, {0, -1, -1}},
        {"double_and_blank", {2, 2}, {-2, -1}, 2, 0, {1, 2}, {-2, -1}},
        {"all_right", {3, 0}, {3, 0, 1}, 2, 2, {}, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredTest t;
        t.keys.insert(4, c.key);
        t.titles.insert(QStringLiteral("0007"), 4);
        const CheckRow row =
            gradeSheet(QStringLiteral("a.jpg"), SheetRead{"0007", c.read, "1234", {}}, t);
        EXPECT_FALSE(row.error);
        EXPECT_EQ(row.sheetKey, QStringLiteral("0007"));
        EXPECT_EQ(row.variant, 4);
        EXPECT_EQ(row.total, c.total);
        EXPECT_EQ(row.correct, c.correct);
        EXPECT_EQ(row.wrong, c.wrong);
        EXPECT_EQ(row.answers, c.answers);
        EXPECT_EQ(row.key, c.key);
        EXPECT_EQ(row.sid, QStringLiteral("1234"));
    }
}

// Two ways to the same error: 0042 is not among the titles, while 0002 is but its variant has no
// key. The row still carries the Titul that was read, and nothing is counted.
TEST(CheckGrade, ATitulWithoutVariantOrKeyIsNotGraded) {
    StoredTest t;
    t.keys.insert(1, {0, 1});
    t.titles.insert(QStringLiteral("0001"), 1);
    t.titles.insert(QStringLiteral("0002"), 2);  // variant without a key row
    for (const char* titul : {"0042", "0002"}) {
        const CheckRow row =
            gradeSheet(QStringLiteral("a.jpg"), SheetRead{titul, {0, 1}, {}, {}}, t);
        EXPECT_EQ(row.error, QStringLiteral("Titul raqami ") + titul +
                                 QStringLiteral(" bu testga tegishli emas"));
        EXPECT_EQ(row.sheetKey, QString::fromLatin1(titul));
        EXPECT_EQ(row.total, 0);
        EXPECT_TRUE(row.wrong.isEmpty());
    }
}

// Pages are merged column by column before grading. Against the key 0, 1, 2, 3, column 1 is right
// from page 1 and column 3 from page 2. Column 2 is marked on both pages and so is wrong, even
// though both marks equal the key, and column 4 is blank: 2 of 4.
TEST(CheckGrade, MatchingPagesMergeAndNameTheWrongColumns) {
    StoredTest t;
    t.keys.insert(1, {0, 1, 2, 3});
    MatchVariant v;
    v.columns = {"1A", "2B", "3C", "4D"};
    v.rows = 4;
    OrderedMap<int, MatchVariant> match;
    match.insert(1, v);
    t.match = match;
    StoredResult earlier;
    earlier.pageMarks = OrderedMap<int, QList<int>>{};
    earlier.pageMarks->insert(1, {0, 1, -1, -1});
    // Page 2 marks column 2 too (twice on two pages) and leaves column 4 blank.
    MatchRead read{{}, 2, 2, {-1, 1, 2, -1}, {}, {}};
    const CheckRow row =
        gradeMatch(QStringLiteral("p2.jpg"), read, t, QStringLiteral("N1"), earlier);
    EXPECT_EQ(row.total, 4);
    EXPECT_EQ(row.correct, 2);
    EXPECT_EQ(row.wrong, (QList<int>{2, 4}));
    EXPECT_EQ(row.wrongLabels, (QStringList{"2B", "4D"}));
    ASSERT_TRUE(row.pageMarks);
    EXPECT_EQ(row.pageMarks->keys(), (QList<int>{1, 2}));
    EXPECT_EQ(row.page, 2);
}

// A half rounds up, so 1 of 8 (12.5) gives 13%, and 0 of 0 gives 0% without dividing by zero.
// Answer index 4 lies past D and turns blank like -1 and -2.
TEST(CheckHelpers, LabelsPercentagesAndDates) {
    EXPECT_EQ(pctText(7, 9), QStringLiteral("78%"));
    EXPECT_EQ(pctText(1, 8), QStringLiteral("13%"));
    EXPECT_EQ(pctText(0, 0), QStringLiteral("0%"));
    EXPECT_EQ(pctText(45, 60), QStringLiteral("75%"));
    EXPECT_EQ(studentLabel(QStringLiteral("N12")), QStringLiteral("№12"));
    EXPECT_EQ(studentLabel(QStringLiteral("0042")), QStringLiteral("Titul 0042"));
    EXPECT_EQ(fmtDate(QDateTime(QDate(2025, 3, 5), QTime(9, 7))),
              QStringLiteral("05.03.2025  09:07"));
    EXPECT_EQ(answersToLetters({0, 3, -1, -2, 4}), (QStringList{"A", "D", "", "", ""}));
}

// Builds an earlier result for the cases below. Without pages, pageMarks stays unset; otherwise
// each page maps to an empty list, because those cases depend on which pages were read, not on
// their marks.
StoredResult stored(const QString& key, const QString& file, const QString& id,
                    QList<int> pages = {}) {
    StoredResult r;
    r.sheetKey = key;
    r.file = file;
    r.pupilId = id;
    if (!pages.isEmpty()) {
        r.pageMarks = OrderedMap<int, QList<int>>{};
        for (int p : pages) r.pageMarks->insert(p, {});
    }
    return r;
}

// matchStudent picks the key a page is stored under and the earlier result to merge it with. A
// registered Titul is the key itself. Without one, a matching ID, the same file name or a page
// still missing from the last result leads back to an existing key; otherwise the largest number
// plus one is used, so N3 and N7 give N8.
TEST(CheckMatchStudent, SameSheetKeysFollowTheFiveSteps) {
    const MatchSheetSpec spec = test::sampleMatchSpec(4, 4, 30);
    const struct {
        const char* name;
        bool titled;
        QList<StoredResult> results;
        QString titul, id, file;
        // The page's position and the number of pages per pupil. With one page there is nothing to
        // merge, so a repeated ID reuses N1 without an earlier result; with two, page 2 for that
        // ID gets the result holding page 1.
        int page, pages;
        QString key;
        std::optional<QString> earlierFile;  // none: no earlier result
    } cases[] = {
        {"titled_first",
         true,
         {stored("0003", "x.jpg", "")},
         "0005",
         "",
         "a.jpg",
         1,
         1,
         "0005",
         {}},
        {"titled_again",
         true,
         {stored("0003", "x.jpg", "")},
         "0003",
         "",
         "a.jpg",
         1,
         1,
         "0003",
         "x.jpg"},
        {"first_sheet", false, {}, "", "", "a.jpg", 1, 1, "N1", {}},
        {"id_one_page_replaces",
         false,
         {stored("N1", "a.jpg", "1111", {1}), stored("N2", "b.jpg", "2222", {1})},
         "",
         "1111",
         "c.jpg",
         1,
         1,
         "N1",
         {}},
        {"id_continues_pages",
         false,
         {stored("N1", "a.jpg", "1111", {1}), stored("N2", "b.jpg", "", {1})},
         "",
         "1111",
         "c.jpg",
         2,
         2,
         "N1",
         "a.jpg"},
        {"same_file_again",
         false,
         {stored("N1", "a.jpg", ""), stored("N2", "b.jpg", ""), stored("N3", "c.jpg", "")},
         "",
         "",
         "b.jpg",
         1,
         1,
         "N2",
         {}},
        {"next_page_continues",
         false,
         {stored("N1", "a.jpg", "", {1})},
         "",
         "",
         "b.jpg",
         2,
         2,
         "N1",
         "a.jpg"},
        {"page_already_read_starts_anew",
         false,
         {stored("N1", "a.jpg", "", {1})},
         "",
         "",
         "b.jpg",
         1,
         2,
         "N2",
         {}},
        {"other_pupils_page",
         false,
         {stored("N1", "a.jpg", "1111", {1})},
         "",
         "2222",
         "b.jpg",
         2,
         2,
         "N2",
         {}},
        {"largest_number_plus_one",
         false,
         {stored("N3", "a.jpg", ""), stored("N7", "b.jpg", "")},
         "",
         "",
         "c.jpg",
         1,
         1,
         "N8",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredTest t = test::sameSheetTest(spec);
        if (c.titled) t.titles.insert(c.titul, 1);
        t.results = c.results;
        MatchRead read{c.titul, c.page, c.pages, {}, {}, c.id};
        const auto [key, earlier] = matchStudent(t, read, c.file);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(earlier.has_value(), c.earlierFile.has_value());
        if (earlier && c.earlierFile) {
            EXPECT_EQ(earlier->file, *c.earlierFile);
        }
    }
}

// scanBytes writes pictures to the store's folder, which outlives a test, so it is emptied before
// and after each one; a picture left behind could satisfy a later pictureExists.
class ScanBytesTest : public ::testing::Test {
protected:
    void SetUp() override { clearTests(); }
    void TearDown() override { clearTests(); }
};

// Answer 5 is changed from 1 to 2 and answer 10 blanked, hence 28 of 30. Results are kept by sheet
// key: a second scan of 0001 replaces the first, whereas the forced Titul 0002 adds another
// result.
TEST_F(ScanBytesTest, ANormalSheetIsGradedStoredAndReplacedOnTheNextScan) {
    StoredTest t = test::normalTest();
    QList<int> answers = test::sampleKey(1);
    answers[4] = (answers[4] + 1) % 4;
    answers[9] = -1;
    const QByteArray sheet = test::normalSheet("0001", answers, "1234");
    CheckRow row = scan(t, sheet, "a.jpg");
    ASSERT_FALSE(row.error) << row.error->toStdString();
    EXPECT_EQ(row.sheetKey, QStringLiteral("0001"));
    EXPECT_EQ(row.correct, 28);
    EXPECT_EQ(row.wrong, (QList<int>{5, 10}));
    ASSERT_EQ(t.results.size(), 1);
    EXPECT_EQ(t.results[0].pupilId, QStringLiteral("1234"));
    EXPECT_EQ(t.results[0].answers, answers);
    EXPECT_EQ(t.results[0].file, QStringLiteral("a.jpg"));
    EXPECT_TRUE(pictureExists(t, "0001"));
    EXPECT_TRUE(row.view().read());

    // Checked again, with the ID forced empty: still one result, no ID.
    row = scan(t, sheet, "b.jpg", QString());
    ASSERT_FALSE(row.error);
    ASSERT_EQ(t.results.size(), 1);
    EXPECT_EQ(t.results[0].file, QStringLiteral("b.jpg"));
    EXPECT_EQ(t.results[0].pupilId, QString());

    // A forced Titul grades the sheet under that Titul's variant.
    row = scan(t, sheet, "c.jpg", QStringLiteral("0777"), QStringLiteral("0002"));
    ASSERT_FALSE(row.error);
    EXPECT_EQ(row.sheetKey, QStringLiteral("0002"));
    EXPECT_EQ(row.variant, 2);
    EXPECT_EQ(row.key, test::sampleKey(2));
    ASSERT_EQ(t.results.size(), 2);
    EXPECT_EQ(t.results[1].pupilId, QStringLiteral("0777"));
}

// Both failures must leave the test equal to the copy taken before. A sheet that is read but not
// known keeps its Titul in the row, while bytes that are no picture give an empty key and page 1.
TEST_F(ScanBytesTest, FailuresKeepTheirMessageAndStoreNothing) {
    StoredTest t = test::normalTest();
    const StoredTest before = t;
    CheckRow row = scan(t, test::normalSheet("0042", test::sampleKey(1)), "x.jpg");
    EXPECT_EQ(row.error, QStringLiteral("Titul raqami 0042 bu testga tegishli emas"));
    EXPECT_EQ(row.sheetKey, QStringLiteral("0042"));
    EXPECT_EQ(t, before);
    EXPECT_FALSE(pictureExists(t, "0042"));

    row = scan(t, QByteArray("not a picture"), "y.jpg");
    ASSERT_TRUE(row.error);
    EXPECT_FALSE(row.error->startsWith(QStringLiteral("Xatolik")));
    EXPECT_TRUE(row.sheetKey.isEmpty());
    EXPECT_EQ(row.page, 1);
    EXPECT_EQ(t, before);
    EXPECT_FALSE(row.view().read());
}

// The grading result must be kept even when the ID allows no picture file. Joined to the picture
// folder, ../x would lead one level up to x_0001.jpg, which is where the last check looks.
TEST_F(ScanBytesTest, AnUnsafeTestIdKeepsTheResultWithoutPicture) {
    StoredTest t = test::normalTest(4, QStringLiteral("../x"));
    const CheckRow row = scan(t, test::normalSheet("0001", test::sampleKey(1)), "a.jpg");
    ASSERT_FALSE(row.error);
    EXPECT_EQ(t.results.size(), 1);
    EXPECT_FALSE(QFile::exists(TestStore::sibling("x_0001.jpg")));
}

TEST_F(ScanBytesTest, SameSheetPagesGetRunningKeysAndMerge) {
    {
        SCOPED_TRACE("one page");
        const MatchSheetSpec spec = test::sampleMatchSpec(5, 4, 30);
        StoredTest t = test::sameSheetTest(spec);
        // Each pass blanks a different one of the four columns, so 3 are correct. The forced Titul
        // 0001 is not registered in this test, so the sheets still get the running keys N1 to N3.
        for (int i = 1; i <= 3; ++i) {
            QList<int> marks = spec.key;
            marks[i] = -1;
            const CheckRow row =
                scan(t, test::samePage(spec, 1, marks, {}, i), QString("s%1.jpg").arg(i),
                     std::nullopt, QStringLiteral("0001"));
            ASSERT_FALSE(row.error) << row.error->toStdString();
            EXPECT_EQ(row.sheetKey, QStringLiteral("N%1").arg(i));
            EXPECT_EQ(row.correct, 3);
        }
        // Has the file name of the second sheet, so it takes over N2. The new result goes to the
        // end of the list, not into the old place, and all four columns are now right.
        const CheckRow again = scan(t, test::samePage(spec, 1, spec.key, {}, 9), "s2.jpg");
        EXPECT_EQ(again.sheetKey, QStringLiteral("N2"));
        ASSERT_EQ(t.results.size(), 3);
        EXPECT_EQ(t.results.last().sheetKey, QStringLiteral("N2"));
        EXPECT_EQ(t.results.last().correct, 4);
    }
    // Both blocks use the same default test ID, so pictures from the first could otherwise make
    // the checks for N1 and N2 below pass.
    clearTests();
    {
        SCOPED_TRACE("two pages");
        const MatchSheetSpec spec = test::sampleMatchSpec(30, 12, 30);
        StoredTest t = test::sameSheetTest(spec);
        ASSERT_EQ(spec.chunks(false, true).size(), 2);
        CheckRow row = scan(t, test::samePage(spec, 1, spec.key), "p1.jpg");
        ASSERT_FALSE(row.error) << row.error->toStdString();
        EXPECT_EQ(row.sheetKey, QStringLiteral("N1"));
        EXPECT_EQ(row.pageMarks->keys(), (QList<int>{1}));
        // The total already covers the whole key, while the marks on page 2 are still missing.
        EXPECT_LT(row.correct, row.total);
        row = scan(t, test::samePage(spec, 2, spec.key), "p2.jpg");
        ASSERT_FALSE(row.error) << row.error->toStdString();
        EXPECT_EQ(row.sheetKey, QStringLiteral("N1"));
        EXPECT_EQ(row.pageMarks->keys(), (QList<int>{1, 2}));
        EXPECT_EQ(row.correct, row.total);
        ASSERT_EQ(t.results.size(), 1);
        EXPECT_EQ(t.results[0].file, QStringLiteral("p1.jpg"));
        // Page 1 is already in N1, so this one cannot continue it and opens N2.
        row = scan(t, test::samePage(spec, 1, spec.key), "p3.jpg");
        EXPECT_EQ(row.sheetKey, QStringLiteral("N2"));
        EXPECT_TRUE(pictureExists(t, "N1"));
        // Later pages get a suffix in the picture name, so page 2 does not overwrite page 1 under
        // N1.
        EXPECT_TRUE(pictureExists(t, "N1_p2"));
        EXPECT_TRUE(pictureExists(t, "N2"));
    }
}

}  // namespace
}  // namespace zm
