// Checking a class from one scanned PDF: PDFs written from simulated sheets,
// the retry at a larger size, stopping, and the files refused.

#include "app/check/pdf_check_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMutex>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/account/auth.h"
#include "app/check/check_test_screen.h"
#include "app/check/pdf_pages.h"
#include "app/check/scan_result_screen.h"
#include "app/stores/guruh_store.h"
#include "app/sync/qv_link.h"
#include "app/ui/zm_card.h"
#include "app/widgets/virtual_grid.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tools/test_server/qv_register_stub.h"

namespace zm {
namespace {

const QString kTestId = QStringLiteral("1700000000001");

// Whatever the titul, the marks are those of sampleKey(1). The tests rely on a full score of 30
// just for "0001"; for other numbers they check the number or the outcome. The size values given
// to printedSheet, fillSheet and the geometry have to agree, or the marks would miss their places.
QImage sheetImage(const QString& titul) {
    const SheetGeometry g(30, 4);
    QImage sheet = test::printedSheet(30, 150);
    test::fillSheet(sheet, 150, g, titul, {}, test::sampleKey(1), 7);
    return sheet;
}

// A page with no sheet on it, so reading it fails at both sizes. The fill is needed because a new
// QImage holds uninitialised pixels.
QImage blankImage() {
    QImage white(600, 850, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

// Records every render and can spoil chosen pages at the smaller size.
struct Renders {
    // Held by render while it appends to calls. The test reads calls without it, after the run has
    // ended and no page is being rendered.
    QMutex mutex;
    QList<std::pair<int, int>> calls;
    // Page numbers counted from 0. Filled before the run starts and left alone during it.
    QSet<int> spoilAt2800;
};

class WatchedPages : public PdfPages {
public:
    // Wraps the real Qt renderer, so what is not spoiled is rendered for real. The Renders object
    // is borrowed and has to outlive the run.
    explicit WatchedPages(Renders* r) : real_(makeQtPdfPages()), r_(r) {}
    int open(const QByteArray& bytes) override { return real_->open(bytes); }
    std::optional<QByteArray> render(int page, int longSide) override {
        QMutexLocker lock(&r_->mutex);
        r_->calls.append({page, longSide});
        // The spoiled page comes back as a valid picture with no sheet on it, not as nullopt.
        // Rendering thus succeeds and reading fails, which is the case that leads to a second try.
        // At 4000 the condition is false and the real page comes through.
        if (longSide == 2800 && r_->spoilAt2800.contains(page))
            return test::encoded(blankImage(), 92);
        return real_->render(page, longSide);
    }

private:
    std::unique_ptr<PdfPages> real_;
    Renders* r_;
};

// Ten pages of ready sheet pictures, without any PDF.
class TenSheets : public PdfPages {
public:
    explicit TenSheets(QByteArray sheet) : sheet_(std::move(sheet)) {}
    // The bytes are ignored, which is why the test can pass the word "pdf" as its file.
    int open(const QByteArray&) override { return 10; }
    std::optional<QByteArray> render(int, int) override { return sheet_; }

private:
    QByteArray sheet_;
};

// For the long run, which does not use the fixture below. Inside PdfCheckTest the member of the
// same name takes its place.
QString text(const test::ScreenFrame& f, const QString& key) {
    auto* l = f.find<QLabel>(key);
    return l ? l->text() : QString();
}

class PdfCheckTest : public ::testing::Test {
protected:
    // The test has to be in the store before a screen is opened on it, since the screen is given
    // nothing but the id.
    void SetUp() override {
        test::clearTests();
        TestStore::put(test::normalTest(4, kTestId));
    }
    void TearDown() override {
        // Factories set by the tests can capture locals by reference, as the one with Renders
        // does. Left in place, it would point at an object that is gone when the next test starts.
        setPdfPagesFactory({});
        test::clearTests();
    }
    PdfCheckScreen* open() {
        auto* s = new PdfCheckScreen(kTestId);
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(20));
        return s;
    }
    // Feeds the bytes straight to the screen, without the button and the dialog. The spy is made
    // before the run starts so that an early runEnded is not missed. A failed ASSERT here leaves
    // just this helper; the calling test goes on to its own checks.
    void run(PdfCheckScreen* s, const QByteArray& pdf,
             const QString& name = QStringLiteral("sinf.pdf")) {
        QSignalSpy ended(s, &PdfCheckScreen::runEnded);
        s->_run(pdf, name);
        ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(60)));
    }
    // The same wait as run, but through the button and the file dialog, so the size and content
    // checks on a picked file take part. The answer is set before the click, because the dialog
    // reads it when asked. A refused file also ends with runEnded, so the wait covers refusals
    // too.
    void pickPath(PdfCheckScreen* s, const QString& path) {
        QSignalSpy ended(s, &PdfCheckScreen::runEnded);
        files->openAnswer = {path};
        ASSERT_TRUE(f.waitFor("pdf_pick"));
        ASSERT_TRUE(f.click("pdf_pick"));
        ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(60)));
    }
    QString text(const QString& key) const {
        auto* l = f.find<QLabel>(key);
        return l ? l->text() : QString();
    }
    // Looks the test up anew at each call, so results saved by a run are seen. The test must
    // exist: the result of find is dereferenced unchecked.
    static StoredTest stored() { return *TestStore::find(kTestId); }

    test::InstalledFileSelector files;
    test::ScreenFrame f;
};

TEST_F(PdfCheckTest, EveryGoodPageIsStored) {
    PdfCheckScreen* s = open();
    run(s, test::pdfOf({sheetImage("0001"), sheetImage("0002"), sheetImage("0003")}));
    EXPECT_EQ(s->rows()[0].correct, 30);
    ASSERT_EQ(s->rows().size(), 3);
    EXPECT_EQ(text("pdf_summary"), QStringLiteral("sinf.pdf: 3 ta saqlandi"));
    EXPECT_EQ(stored().results.size(), 3);
    // The row index counts from 0 and the page in the text from 1, so rows()[1] is page 2.
    EXPECT_EQ(s->rows()[1].file, QStringLiteral("sinf.pdf, 2-sahifa"));
    auto* row = f.find<ZmCard>("pdf_row_1");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->findChild<QLabel*>("pdf_row_title")
                    ->text()
                    .startsWith(QStringLiteral("Titul 0002: ")));
    // A row opens the scan result screen on it.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<ScanResultScreen*>(f.nav()->current()); }));
    // The viewer gets the whole list with the clicked row's index, which lets it step to the
    // neighbouring sheets.
    EXPECT_EQ(qobject_cast<ScanResultScreen*>(f.nav()->current())->index(), 1);
}

TEST_F(PdfCheckTest, OnlyUnreadSheetsAreRenderedAgainLarger) {
    Renders renders;
    // Page 1 is the second page, the one with sheet "0002".
    renders.spoilAt2800 = {1};
    setPdfPagesFactory([&] { return std::make_unique<WatchedPages>(&renders); });
    PdfCheckScreen* s = open();
    // One page for each outcome. "0042" is read well but does not belong to this test, so a larger
    // picture could not help. "0002" is unreadable at first and read on the second try. The blank
    // page fails both times.
    run(s, test::pdfOf({sheetImage("0042"), sheetImage("0002"), blankImage()}));
    ASSERT_EQ(s->rows().size(), 3);
    EXPECT_EQ(s->rows()[0].error, QStringLiteral("Titul raqami 0042 bu testga tegishli emas"));
    EXPECT_FALSE(s->rows()[1].error);  // failed at 2800, read at 4000
    EXPECT_TRUE(s->rows()[2].error);
    // No number could be read from the blank page, so its row has an error and no key.
    EXPECT_TRUE(s->rows()[2].sheetKey.isEmpty());
    // The list fixes the order as well as the sizes: a retry follows its own page at once, before
    // the next page is rendered. Page 0 has no 4000 entry, because a foreign number is an error
    // but not a failed reading.
    EXPECT_EQ(renders.calls,
              (QList<std::pair<int, int>>{{0, 2800}, {1, 2800}, {1, 4000}, {2, 2800}, {2, 4000}}));
    // The foreign sheet and the blank page are counted together: 1 saved and 2 not, from 3 pages.
    EXPECT_EQ(text("pdf_summary"), QStringLiteral("sinf.pdf: 1 ta saqlandi, 2 ta o'qilmadi"));
    ASSERT_EQ(stored().results.size(), 1);
    EXPECT_EQ(stored().results[0].sheetKey, QStringLiteral("0002"));
}

TEST_F(PdfCheckTest, StoppingKeepsThePageInHand) {
    const QByteArray sheet = test::normalSheet("0001", test::sampleKey(1));
    // The sheet is captured by value, so each object the factory makes gets its own copy.
    setPdfPagesFactory([sheet] { return std::make_unique<TenSheets>(sheet); });
    PdfCheckScreen* s = open();
    QSignalSpy ended(s, &PdfCheckScreen::runEnded);
    s->_run("pdf", QStringLiteral("o'n.pdf"));
    // With two pages done, the third is in work when stop is clicked. It is finished and kept, so
    // the run ends with 3 rows and the other seven pages are left out.
    ASSERT_TRUE(test::waitUntil([&] { return s->pagesDone() == 2; }, std::chrono::seconds(30)));
    EXPECT_EQ(text("pdf_status"), QStringLiteral("O'qilmoqda: 2 / 10"));
    ASSERT_TRUE(f.waitFor("pdf_stop"));
    ASSERT_TRUE(f.click("pdf_stop"));
    ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(s->rows().size(), 3);
    EXPECT_EQ(text("pdf_summary"), QStringLiteral("o'n.pdf: 3 ta saqlandi"));
    // The pick button returns after a stopped run, so another file can be chosen.
    EXPECT_TRUE(f.waitFor("pdf_pick"));
}

TEST_F(PdfCheckTest, FilesThatAreNoUsablePdfAreRefused) {
    QTemporaryDir dir;
    PdfCheckScreen* s = open();
    {
        SCOPED_TRACE("one byte over the limit");
        const QString big = dir.filePath("big.pdf");
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(PdfCheckScreen::kMaxBytes + 1));  // sparse
        file.close();
        pickPath(s, big);
        EXPECT_EQ(s->error(), QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak"));
        EXPECT_EQ(text("pdf_error"), QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak"));
        // Exactly at the limit it is read, and is no PDF.
        ASSERT_TRUE(QFile::resize(big, PdfCheckScreen::kMaxBytes));
        // The file is now exactly kMaxBytes long. The changed message shows that the size check
        // let it through and that opening it as a PDF is what failed. The limit itself is thus
        // allowed, and one byte more is not.
        pickPath(s, big);
        // Asserted first, because the next line looks inside the optional. Only the beginning is
        // compared there, as the rest is the reason for the failure.
        ASSERT_TRUE(s->error());
        EXPECT_TRUE(s->error()->startsWith(QStringLiteral("PDF'ni ochib bo'lmadi: ")))
            << s->error()->toStdString();
        EXPECT_TRUE(s->rows().isEmpty());
    }
    {
        SCOPED_TRACE("an empty file");
        const QString empty = dir.filePath("bo'sh.pdf");
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        pickPath(s, empty);
        // A file of zero bytes gets a message of its own with the file's name, unlike the general
        // text for bytes that are no PDF.
        EXPECT_EQ(s->error(), QStringLiteral("PDF'ni ochib bo'lmadi: bo'sh.pdf fayli bo'sh"));
        EXPECT_EQ(text("pdf_error"),
                  QStringLiteral("PDF'ni ochib bo'lmadi: bo'sh.pdf fayli bo'sh"));
        EXPECT_TRUE(s->rows().isEmpty());
        // After a refusal the screen is ready for the next file, which the block below relies on.
        EXPECT_TRUE(f.waitFor("pdf_pick"));
    }
    {
        SCOPED_TRACE("no pages");
        const QString empty = dir.filePath("empty.pdf");
        // Needs the qpdf program on the PATH. It writes a valid PDF with zero pages, so opening
        // succeeds and the page count is what refuses the file. When qpdf cannot be started,
        // execute returns -2 and the test stops here.
        ASSERT_EQ(QProcess::execute("qpdf", {"--empty", empty}), 0);
        pickPath(s, empty);
        EXPECT_EQ(s->error(), QStringLiteral("PDF'ni ochib bo'lmadi: PDF'da sahifa yo'q"));
        EXPECT_TRUE(s->rows().isEmpty());
        // No page was read, so there is nothing to sum up and the label is not there.
        EXPECT_FALSE(f.find("pdf_summary"));
    }
    EXPECT_EQ(files->lastOpen.filters.value(0).extensions, QStringList{"pdf"});
    // None of the refused files may leave a result in the stored test.
    EXPECT_TRUE(stored().results.isEmpty());
}

// A scanned class of many pages, most of which fail to render (fast), every
// 400th a real sheet.
class ManyPages : public PdfPages {
public:
    ManyPages(int count, QByteArray sheet) : count_(count), sheet_(std::move(sheet)) {}
    int open(const QByteArray&) override { return count_; }
    std::optional<QByteArray> render(int page, int) override {
        // Pages count from 0, so the real sheets are at 399, 799, 1199 and so on, which a reader
        // knows as pages 400, 800 and 1200.
        if ((page + 1) % 400 == 0) return sheet_;
        return std::nullopt;
    }

private:
    int count_;
    QByteArray sheet_;
};

// Thousands of pages on the narrow window: each page adds its row without
// building the others again, only the rows in view exist as widgets, and the
// stop button stays in view above them all along.
TEST(PdfCheckLongRun, RowsAreAddedAndTheStopButtonStaysInReach) {
    // There is no fixture here, so the test prepares the store and the factory itself and puts
    // both back at its end.
    test::clearTests();
    TestStore::put(test::normalTest(4, kTestId));
    const QByteArray sheet = test::normalSheet("0002", test::sampleKey(2));
    setPdfPagesFactory([sheet] { return std::make_unique<ManyPages>(3000, sheet); });
    test::ScreenFrame f(QSize(800, 600));
    auto* s = new PdfCheckScreen(kTestId);
    f.nav()->pushDetached(s);
    test::spin(std::chrono::milliseconds(20));
    QSignalSpy ended(s, &PdfCheckScreen::runEnded);
    s->_run("pdf", QStringLiteral("maktab.pdf"));
    // At least 1200 and not exactly, since these pages go by quickly and a poll may first see a
    // higher number.
    ASSERT_TRUE(test::waitUntil([&] { return s->pagesDone() >= 1200; }, std::chrono::seconds(120)));
    // Counts the row widgets that exist at this moment, by name prefix. With over a thousand rows
    // in the list, fewer than 40 cards means that rows out of view have no widget.
    const auto rowCards = [&] {
        int n = 0;
        for (ZmCard* card : s->findChildren<ZmCard*>())
            n += card->objectName().startsWith(QStringLiteral("pdf_row_"));
        return n;
    };
    EXPECT_LT(rowCards(), 40);
    auto* stop = f.find<QPushButton>("pdf_stop");
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->isVisible());
    // isVisible stays true for a widget that is scrolled out of sight, so the button's rectangle
    // is mapped onto the screen and must lie fully inside it.
    const QRect shown(stop->mapTo(s, QPoint(0, 0)), stop->size());
    EXPECT_TRUE(s->rect().contains(shown));
    ASSERT_TRUE(f.click("pdf_stop"));
    ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(60)));
    // Read after runEnded, when the count can no longer move. Being below 3000 shows that the
    // button ended the run, not the last page.
    const int done = s->pagesDone();
    EXPECT_GE(done, 1200);
    EXPECT_LT(done, 3000);
    ASSERT_EQ(s->rows().size(), done);
    // Integer division counts the real sheets passed so far. If the run stops at 1234 pages, those
    // are 400, 800 and 1200, so 3 are saved and 1231 are not read.
    const int good = done / 400;
    EXPECT_EQ(
        text(f, "pdf_summary"),
        QStringLiteral("maktab.pdf: %1 ta saqlandi, %2 ta o'qilmadi").arg(good).arg(done - good));
    // The row of page 800, a read sheet, far down the list, is built when it
    // is scrolled to and opens its sheet.
    auto* rows = f.find<VirtualGrid>("pdf_rows");
    ASSERT_TRUE(rows);
    // Index 799 is page 800, one of the real sheets. It lies within the at least 1200 pages done,
    // so the row exists wherever the run stopped.
    rows->scrollToItem(799, 0.5, 0);
    test::spin(std::chrono::milliseconds(20));
    auto* row = f.find<ZmCard>("pdf_row_799");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>("pdf_row_title")->text(),
              QStringLiteral("Titul 0002: 30 / 30"));
    // Still few cards after the jump, so the rows built for the old position have not stayed
    // behind.
    EXPECT_LT(rowCards(), 40);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<ScanResultScreen*>(f.nav()->current()); }));
    // The index is the place in the full list, failed pages included, not the place among the rows
    // built as widgets.
    EXPECT_EQ(qobject_cast<ScanResultScreen*>(f.nav()->current())->index(), 799);
    setPdfPagesFactory({});
    test::clearTests();
}

TEST(PdfPages, PagesRenderOnWhiteAtTheAskedSize) {
    const std::unique_ptr<PdfPages> pages = makeQtPdfPages();
    ASSERT_EQ(pages->open(test::pdfOf({blankImage(), blankImage()})), 2);
    // Page 1 is the second of the two, and 1000 is the longer side, which is the height for an
    // upright page.
    const std::optional<QByteArray> jpg = pages->render(1, 1000);
    ASSERT_TRUE(jpg);
    const QImage image = QImage::fromData(*jpg);
    EXPECT_EQ(image.height(), 1000);
    // An A-series page has sides of 1 to √2, which gives 1000 / 1.414 = 707. The tolerance leaves
    // room for rounding to whole pixels.
    EXPECT_NEAR(image.width(), 707, 2);
    // JPEG does not keep white exactly, so two opposite corners are checked for nearly white
    // instead of 255.
    EXPECT_GT(qGray(image.pixel(0, 0)), 245);
    EXPECT_GT(qGray(image.pixel(image.width() - 1, image.height() - 1)), 245);
}

// A test bound to a class of the register sends its scores there after a
// run, once, and again on request from the results screen.
class PdfCheckRegisterTest : public test::LocalServers {
protected:
    // The base class comes first, because the stub and the token are both made from its server.
    // The session is saved last, so the test begins signed in as the server's default user.
    void SetUp() override {
        test::LocalServers::SetUp();
        qv = std::make_unique<testserver::QvRegisterStub>(*server);
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        AuthUser user;
        user.id = server->defaultUserId;
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
    }
    void TearDown() override {
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
        // The stub was built on the server, so it goes before the base class takes the server
        // down.
        qv.reset();
        test::LocalServers::TearDown();
    }
    std::unique_ptr<testserver::QvRegisterStub> qv;
};

TEST_F(PdfCheckRegisterTest, ARunSendsOneDraftAndTheMenuSendsAgain) {
    // A pupil has two ids: the local one, "qv_p1", links to sheets in the test, while qvId, "p1",
    // is the one that must appear in the draft.
    auto pupil = [](const char* id, const char* last, const char* first, const char* qvId) {
        Student s;
        s.id = id;
        s.lastName = last;
        s.firstName = first;
        s.qvId = QString(qvId);
        return s;
    };
    QList<Guruh> groups{Guruh(
        "qv_701", "7-A sinf", QStringLiteral("701"),
        {pupil("qv_p1", "Karimova", "Aziza", "p1"), pupil("qv_p2", "Aliyev", "Bekzod", "p2")})};
    GuruhStore::save(groups);
    StoredTest t = test::normalTest(4, kTestId);
    t.id4 = false;
    t.group = QStringLiteral("qv_701");
    t.pupilSheets.insert(QStringLiteral("qv_p1"), QStringLiteral("0001"));
    t.pupilSheets.insert(QStringLiteral("qv_p2"), QStringLiteral("0002"));
    TestStore::put(t);

    test::ScreenFrame f;
    auto* s = new PdfCheckScreen(kTestId);
    f.nav()->pushDetached(s);
    QSignalSpy ended(s, &PdfCheckScreen::runEnded);
    // Of these sheets "0001" belongs to Karimova and "0003" to no pupil, while Aliyev's "0002" is
    // not scanned. The draft must therefore hold a single row.
    s->_run(test::pdfOf({sheetImage("0001"), sheetImage("0003")}), QStringLiteral("sinf.pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(60)));
    ASSERT_TRUE(test::waitUntil([&] { return qv->drafts().size() == 1; }));
    // The wait above ends at the first draft. This pause gives a second one time to arrive, and
    // the count is then checked again.
    test::spin(std::chrono::milliseconds(100));
    ASSERT_EQ(qv->drafts().size(), 1) << "one run, one draft";
    // ordered_json keeps the keys as they were sent, so the comparison of the dumped text also
    // covers their order.
    const auto draft = nlohmann::ordered_json::parse(qv->drafts()[0].toStdString());
    EXPECT_EQ(draft["groupId"], "701");
    EXPECT_EQ(draft["rows"].dump(),
              R"([{"guruhStudentId":"p1","studentName":"Karimova Aziza","correctCount":30}])");

    f.nav()->pop();
    auto* results = new CheckTestScreen(kTestId);
    f.nav()->pushDetached(results);
    test::spin(std::chrono::milliseconds(30));
    auto* send = f.find<QAction>("menu_qv");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->text(), "Qivora Jurnalga yuborish");
    // The action is triggered directly, without opening the menu. The progress text is checked
    // right after, with no wait, so it has to be shown before trigger returns.
    send->trigger();
    EXPECT_EQ(f.snack(), "Qivora Jurnalga yuborilmoqda...");
    ASSERT_TRUE(test::waitUntil([&] { return qv->drafts().size() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack() != "Qivora Jurnalga yuborilmoqda..."; }));
    EXPECT_EQ(
        f.snack(),
        "Qivora Jurnalga yuborildi — jurnalda \"Test natijasini yuborish\" oynasida ko'rasiz");

    // Signed out, the menu says what to do first.
    Auth::clear();
    // The same action again on the same screen: the session is looked up when it is triggered, not
    // when the menu was built.
    send->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return f.snack() == qvStatusText(QvStatus::noLogin); }));
}

}  // namespace
}  // namespace zm
