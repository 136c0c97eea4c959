// One test's results: what is still to check, the checked sheets, binding to
// a group, the stored pictures and the spreadsheet.

#include "app/check/check_test_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>

#include "app/check/live_scan_screen.h"
#include "app/check/scan_result_screen.h"
#include "app/stores/guruh_store.h"
#include "app/ui/zm_card.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Opens the screen of one stored test and checks its two tabs, its figures, binding to a group,
// the pictures and the exported table. Tests and groups are written to TestStore and GuruhStore
// first; the screen is given just an ID and reads them itself. The fixture empties both stores
// around each test and finds widgets by object names such as pending_0002 or check_res_N1, where
// the ending is the sheet key or the pupil number. The spreadsheet test needs no screen and has
// the bytes read back by Python.
Student pupil(const QString& id, qint64 n, const QString& last, const QString& first) {
    Student s;
    s.id = id;
    s.number = n;
    s.lastName = last;
    s.firstName = first;
    return s;
}

// The fixed 1 is the variant shown in the titles. An empty id stands for a sheet on which no pupil
// ID was read.
StoredResult result(const QString& key, int correct, int total, const QString& id = {}) {
    StoredResult r{key, 1, correct, total};
    r.file = key + QStringLiteral(".jpg");
    r.pupilId = id;
    return r;
}

class CheckTestScreenTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Static, so it works on the stores alone. The notice is taken and dropped so that none is
    // left pending in GuruhStore for the next test.
    static void clear() {
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
    }
    // The default is the ID the sample tests here are stored under. An ID that is not in the store
    // is allowed and opens the screen in its message state.
    CheckTestScreen* open(const QString& id = QStringLiteral("1700000000001")) {
        auto* s = new CheckTestScreen(id);
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(30));
        return s;
    }
    // Returns an empty list when the bar is missing, so a comparison fails with a readable message
    // and no null pointer is followed.
    QStringList tabs() const {
        auto* bar = f.find<QTabBar>("check_tabs");
        return bar ? QStringList{bar->tabText(0), bar->tabText(1)} : QStringList();
    }
    QString text(const QString& key) const {
        auto* l = f.find<QLabel>(key);
        return l ? l->text() : QString();
    }
    // Collects names in the order of the widget tree, which the tests compare with the order of
    // the list. findChildren returns hidden widgets too, so the prefix is what keeps pending and
    // checked cards apart.
    QStringList cards(const QString& prefix) const {
        QStringList out;
        for (auto* c : f.app.findChildren<ZmCard*>())
            if (c->objectName().startsWith(prefix)) out << c->objectName();
        return out;
    }
    // Index 0 is the list still to check and 1 the checked sheets. The spin gives the list time to
    // change before cards are looked up.
    void showTab(int i) {
        f.find<QTabBar>("check_tabs")->setCurrentIndex(i);
        test::spin(std::chrono::milliseconds(20));
    }
    test::ScreenFrame f;
};

TEST_F(CheckTestScreenTest, PendingTitulsAndTheMean) {
    StoredTest t = test::normalTest(30);
    t.id4 = false;
    // Two of the 30 sheets are checked, so 28 are pending. The scores are 20/30 and 25/30, about
    // 66.7 and 83.3 percent, with a mean of 75.
    t.results = {result("0003", 20, 30), result("0017", 25, 30)};
    TestStore::put(t);
    open();
    EXPECT_EQ(tabs(), (QStringList{"Tekshirilmagan (28)", "Tekshirilgan (2)"}));
    const QStringList pending = cards("pending_");
    ASSERT_EQ(pending.size(), 28);
    // The list runs in Titul order and leaves out the checked 0003, so 0004 follows 0002.
    EXPECT_EQ(pending.mid(0, 3), (QStringList{"pending_0001", "pending_0002", "pending_0004"}));
    EXPECT_EQ(text("stat_mean"), QStringLiteral("75%"));
    showTab(1);
    // 0017 was stored last and has the better score; it comes before 0003.
    EXPECT_EQ(cards("check_res_"), (QStringList{"check_res_0017", "check_res_0003"}));
    EXPECT_EQ(f.find<ZmCard>("check_res_0003")->findChild<QLabel*>("res_title")->text(),
              QStringLiteral("Titul 0003  ·  variant 1"));
    // A pending Titul scans with that Titul forced.
    showTab(0);
    QTest::mouseClick(f.find<ZmCard>("pending_0002"), Qt::LeftButton, {}, QPoint(40, 15));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<LiveScanScreen*>(f.nav()->current()); }));
    EXPECT_EQ(qobject_cast<LiveScanScreen*>(f.nav()->current())->forcedTitul(),
              QStringLiteral("0002"));
}

TEST_F(CheckTestScreenTest, ASameSheetTestWithoutGroupHasNoPendingList) {
    TestStore::put(test::sameSheetTest(test::sampleMatchSpec(5, 4, 30), "1700000000001"));
    open();
    // value(0) gives an empty string if there are no tabs, so a missing bar fails the comparison
    // without an index error.
    EXPECT_EQ(tabs().value(0), QStringLiteral("Tekshirilmagan (0)"));
    // Without a group nobody knows how many pupils will hand in the common sheet, so the figure is
    // a dash and not 0. The mean is a dash as well because there is no result yet.
    EXPECT_EQ(text("stat_pending"), QStringLiteral("–"));
    EXPECT_EQ(text("stat_mean"), QStringLiteral("–"));
    EXPECT_TRUE(text("check_note").startsWith(QStringLiteral("\"Hammaga bir xil\" testda")));
}

TEST_F(CheckTestScreenTest, AnIdGridTestBoundToAGroupListsItsPupils) {
    QList<Guruh> groups{
        Guruh("g1", "9-A", std::nullopt,
              {pupil("s1", 12, "Karimova", "Aziza"), pupil("s2", 7, "Aliyev", "Bobur")})};
    // The group must be in its store before the screen opens, since the test refers to it by ID
    // alone.
    GuruhStore::save(groups);
    StoredTest t = test::normalTest(4);
    t.group = QStringLiteral("g1");
    t.pupilSheets.insert(QStringLiteral("s1"), QStringLiteral("0001"));
    // The pupil number is matched with the sheet's ID as four digits: 12 belongs to 0012, so
    // Karimova is done. Sheet 0002 carries no ID and counts for nobody, which leaves pupil 7
    // pending as pending_0007.
    t.results = {result("0001", 30, 30, "0012"), result("0002", 10, 30)};
    TestStore::put(t);
    open();
    EXPECT_EQ(cards("pending_"), QStringList{"pending_0007"});
    showTab(1);
    EXPECT_EQ(f.find<ZmCard>("check_res_0001")->findChild<QLabel*>("res_title")->text(),
              QStringLiteral("Karimova Aziza"));
    EXPECT_TRUE(f.find<ZmCard>("check_res_0001")
                    ->findChild<QLabel*>("res_subtitle")
                    ->text()
                    .startsWith(QStringLiteral("Titul 0001 · ID 0012 · ")));
    // A sheet without an ID is still listed, and its subtitle says that the ID was not filled in.
    EXPECT_TRUE(f.find<ZmCard>("check_res_0002")
                    ->findChild<QLabel*>("res_subtitle")
                    ->text()
                    .startsWith(QStringLiteral("ID bo'yalmagan · ")));
    showTab(0);
    QTest::mouseClick(f.find<ZmCard>("pending_0007"), Qt::LeftButton, {}, QPoint(40, 15));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<LiveScanScreen*>(f.nav()->current()); }));
}

TEST_F(CheckTestScreenTest, StoredPicturesOpenPageByPage) {
    StoredTest t = test::sameSheetTest(test::sampleMatchSpec(30, 12, 30), "1700000000001");
    StoredResult r = result("N1", 5, 12);
    r.pageMarks = OrderedMap<int, QList<int>>{};
    // The pages are inserted out of order, as happens when sheets are scanned in any sequence.
    for (int p : {3, 1, 2}) r.pageMarks->insert(p, {});
    StoredResult old = result("N2", 1, 12);
    t.results = {r, old};
    TestStore::put(t);
    for (const char* name : {"N1", "N1_p3"}) {
        // Page 1 is stored under N1 and page 3 under N1_p3. Page 2 has marks but no picture, and
        // N2 has no picture at all.
        QFile file(*TestStore::imageFile(t.id, name));
        file.open(QIODevice::WriteOnly);
        file.write(test::encoded(QImage(40, 60, QImage::Format_RGB32), 80));
    }
    open();
    showTab(1);
    QTest::mouseClick(f.find<ZmCard>("check_res_N2"), Qt::LeftButton, {}, QPoint(40, 15));
    // A result without a picture opens no screen and gives a message, so the next click still
    // meets the same list.
    EXPECT_EQ(f.snack(),
              QStringLiteral("Bu varaqning rasmi saqlanmagan (eski natija). Qayta skanerlang."));
    QTest::mouseClick(f.find<ZmCard>("check_res_N1"), Qt::LeftButton, {}, QPoint(40, 15));
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<ScanResultScreen*>(f.nav()->current()); }));
    EXPECT_TRUE(f.waitFor("scan_next"));
    ASSERT_TRUE(f.click("scan_next"));
    test::spin(std::chrono::milliseconds(10));
    // One step leads from page 1 to page 3, because page 2 without a picture is passed over. After
    // that there must be no next button, whether it is missing or just hidden.
    EXPECT_FALSE(f.find("scan_next") && f.find("scan_next")->isVisible());  // two pages only
}

TEST_F(CheckTestScreenTest, ABindingThatDoesNotFitIsRefused) {
    QList<Student> pupils;
    for (int i = 0; i < 30; ++i)
        pupils << pupil(QString("s%1").arg(i), i + 1, "F", QString("I%1").arg(i));
    QList<Guruh> groups{Guruh("g1", "Katta", std::nullopt, pupils)};
    GuruhStore::save(groups);
    StoredTest t = test::normalTest(25);
    t.id4 = false;
    TestStore::put(t);
    CheckTestScreen* s = open();
    // Called directly in place of a click. It opens the choice of groups, in which each entry is
    // named after the group ID.
    s->_bind();
    ASSERT_TRUE(f.waitFor("bind_g1"));
    // Meanwhile a synchronisation brings a result.
    StoredTest fresh = t;
    // The screen was opened with a copy that has no results. This version reaches the store while
    // the choice is still open.
    fresh.results = {result("0004", 3, 30)};
    TestStore::put(fresh);
    ASSERT_TRUE(f.click("bind_g1"));
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }));
    EXPECT_EQ(f.snack(),
              QStringLiteral("Testda 25 ta varaq (Titul) bor, guruhda esa 30 ta o'quvchi. "
                             "Guruhni kichraytiring yoki testni ko'proq varaq bilan tayyorlang."));
    // The refusal must leave the group unset and also keep the result that came in meanwhile.
    // Writing back the screen's older copy would lose it and give 0 here.
    EXPECT_FALSE(TestStore::find(t.id)->group);
    EXPECT_EQ(TestStore::find(t.id)->results.size(), 1);
}

TEST_F(CheckTestScreenTest, TheSpreadsheetOpensWithNamesAndNumbers) {
    StoredTest t = test::sameSheetTest(test::sampleMatchSpec(5, 4, 30), "1700000000001");
    t.results = {result("N1", 3, 4), result("N2", 1, 4)};
    // Seven widths for the seven columns of the table. No group is passed, so the name column
    // stays empty in both rows.
    const QByteArray bytes = buildXlsx(QStringLiteral("Natijalar"), resultsTable(t, std::nullopt),
                                       {0}, {30, 10, 28, 9, 9, 9, 9});
    QTemporaryDir dir;
    const QString path = dir.filePath("natijalar.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before Python starts, so that the other process reads the complete file.
    file.close();
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
              "print(ws.title)\nfor r in ws.iter_rows(values_only=True): print(repr(r))",
              path});
    // Also false when the interpreter cannot be started, so the test fails here and not on an
    // empty output.
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    // repr shows the cell types: the variant and the counts come back as numbers without quotes.
    // Key N1 is shown as №1, and 3 of 4 gives 75, 1 of 4 gives 25.
    EXPECT_EQ(out.toStdString(),
              std::string(
                  "Natijalar\n('F.I.Sh', 'Titul', 'Fayl', 'Variant', \"To'g'ri\", 'Jami', 'Foiz')\n"
                  "('', '№1', 'N1.jpg', 1, 3, 4, 75)\n('', '№2', 'N2.jpg', 1, 1, 4, 25)\n"))
        << py.readAllStandardError().toStdString();
}

TEST_F(CheckTestScreenTest, AGoneTestSaysSo) {
    open(QStringLiteral("404"));
    EXPECT_EQ(text("check_gone"), QStringLiteral("Test topilmadi (o'chirilgan bo'lishi mumkin)."));
    // The scan button must not exist at all, hidden or not, when there is no test to scan for.
    EXPECT_FALSE(f.find("check_scan"));
}

}  // namespace
}  // namespace zm
