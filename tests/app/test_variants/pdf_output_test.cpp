/*
 * Checks the making of a PDF from a variant plan, from assembling page pictures to saving, storing
 * and grading a filled sheet. The first tests call the assembling functions directly with tiny
 * pictures and inspect the bytes with qpdf, the pdf command-line tools and Qt's own reader. The
 * screen tests run the whole action through a generator screen, with a fake file selector giving
 * the save path and a fake opener recording what would be shown. The stored tests lie in one
 * shared file, which is removed before and after a test so that titles and counts start from
 * nothing.
 */
#include "app/test_variants/pdf_output.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "app/check/check_row.h"
#include "app/omr/omr_geometry.h"
#include "app/stores/test_store.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/page_capture.h"
#include "app/test_variants/pdf_document.h"
#include "app/theme/zm_motion.h"
#include "app/widgets/zm_spinner.h"
#include "platform/file_opener.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/omr/sheet_simulation.h"
#include "tests/app/topics/plan_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using test::plainReactions;

// The four formula lists are used in turn, so chains(5) repeats the first one. Every list has four
// boxes.
QList<ReactionPtr> chains(int n) {
    static const QList<QStringList> boxes{{"Na", "Na₂O", "NaOH", "NaCl"},
                                          {"Ca", "CaO", "Ca(OH)₂", "CaCO₃"},
                                          {"S", "SO₂", "SO₃", "H₂SO₄"},
                                          {"C", "CO₂", "Na2 CO3", "CO₂"}};
    QList<ReactionPtr> out;
    for (int i = 0; i < n; ++i) out.append(test::unknownChain(boxes[i % boxes.size()]));
    return out;
}

// A tiny page picture for assembling without rendering.
QByteArray tinyPng(QColor colour) {
    QImage image(30, 42, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open before the image is saved into it. The RGB32 format has no alpha
    // channel, so the resulting PNG is opaque.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The result is indexed by variant, then page, both from 0, so out[1][0] is the first page of
// variant 2.
QList<QList<QByteArray>> tinyPages(int variants, int pages) {
    QList<QList<QByteArray>> out;
    for (int v = 0; v < variants; ++v) {
        QList<QByteArray> list;
        for (int p = 0; p < pages; ++p) list.append(tinyPng(QColor(v * 20, p * 40, 100)));
        out.append(list);
    }
    return out;
}

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    // Both output streams are joined, so a message is found whichever one the tool writes to. The
    // wait is limited to 60 seconds so that a stuck tool cannot hang the test.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The store's temporary file is removed together with the main one, so an interrupted write does
// not carry over. The opener is reset here too, which matters to the derived fixture, whose opener
// points back at the fixture object.
struct PdfOutputTest : ::testing::Test {
    void SetUp() override { clearStore(); }
    void TearDown() override {
        clearStore();
        platform::setFileOpener({});
    }
    static void clearStore() {
        QFile::remove(TestStore::_file());
        QFile::remove(TestStore::_file() + ".tmp");
    }
    QTemporaryDir dir;
    // The file object closes when this function returns, so the bytes are on disk before a caller
    // passes the path to another program.
    QString write(const QByteArray& bytes, const QString& name = "out.pdf") {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(PdfOutputTest, TestRunCopiesTitlesKeysAndOneAnswerSheet) {
    VariantPlan plan(chains(4) + plainReactions(2), TestMode{true, false, 1}, 77);
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7));
    const PdfBuild build =
        _assemblePdf(plan, tinyPages(4, 2), PdfRequest{30, 4, 2, false}, now, {});
    // Thirty copies of two pages make 60, and one answer sheet makes 61.
    EXPECT_EQ(build.pages, 61);
    ASSERT_TRUE(build.test);
    const StoredTest& t = *build.test;
    // The name comes from the fixed date and time given above, so it can be compared in full.
    EXPECT_EQ(t.name, "Test 05.03 09:07");
    EXPECT_TRUE(t.id4);
    ASSERT_EQ(t.titles.size(), 30);
    int k = 0;
    for (const auto& [titul, variant] : t.titles) {
        EXPECT_EQ(titul, QString::number(build.titles[k]));
        // Variants are dealt out in turn: copy 1 gets variant 1, copy 4 variant 4, and copy 5
        // starts again with variant 1. The stored titles run in the same order as the copies.
        EXPECT_EQ(variant, k % 4 + 1);
        ++k;
    }
    ASSERT_EQ(t.keys.size(), 4);
    const TestPlan* key = plan._test();
    for (int v = 1; v <= 4; ++v) {
        const QList<int> row = *t.keys.find(v);
        ASSERT_EQ(row.size(), 6);
        for (int j = 0; j < 6; ++j) {
            // A key is stored in printed order. _ri() turns position j of variant v into the index
            // of the reaction there, and a reaction that asks nothing, such as the two plain ones,
            // is stored as -1.
            const int r = plan._ri(v, j);
            EXPECT_EQ(row[j], key->asks(r) ? key->correct(r, v) : -1);
        }
    }
    const QString path = write(build.bytes);
    EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    // One image object per variant page, shared by the copies, and the sheet.
    const QString images = run("pdfimages", {"-list", path});
    QSet<QString> objects;
    // The listing starts with two header lines, which are skipped. Column 10, counted from 0, is
    // the object number, so a picture reused on many pages adds one entry to the set.
    for (const QString& line : images.split('\n').mid(2)) {
        const QStringList cols = line.simplified().split(' ');
        if (cols.size() > 11) objects.insert(cols[10]);
    }
    // Four variants of two pages give 8 pictures, and the answer sheet makes 9, although the
    // document has 61 pages.
    EXPECT_EQ(objects.size(), 9);
    // The bold font is listed once, so the pages share one font object rather than carrying one
    // for each copy.
    EXPECT_EQ(run("pdffonts", {path}).count("Helvetica-Bold"), 1);
    // The Titul on every copy page ends 9 mm from the right edge.
    const QString box = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    const QString number = QString::number(build.titles[0]);
    const qsizetype at = box.indexOf(QStringLiteral(">%1<").arg(number));
    ASSERT_GT(at, 0);
    // In this output a word's box stands in the attributes before its text, so the last xMax
    // before the number is the right edge of the number itself.
    const qsizetype xMax = box.lastIndexOf("xMax=\"", at);
    // An A4 page is 595.28 points wide and 9 mm is 25.51 points, which leaves 569.77.
    EXPECT_NEAR(box.mid(xMax + 6, 10).section('"', 0, 0).toDouble(), 569.77, 0.5);
    EXPECT_TRUE(box.contains(">Titul:<"));
}

TEST_F(PdfOutputTest, PlainAndMatchingRuns) {
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7));
    VariantPlan plain(plainReactions(3), std::nullopt, 5);
    const PdfBuild p = _assemblePdf(plain, tinyPages(4, 1), PdfRequest{30, 4, 1, false}, now, {});
    // One page for each of 30 copies and no answer sheet, since a plan without a test mode has
    // nothing to grade. No titles are given out either.
    EXPECT_EQ(p.pages, 30);
    EXPECT_FALSE(p.test);
    EXPECT_TRUE(p.titles.isEmpty());
    EXPECT_EQ(run("pdffonts", {write(p.bytes, "plain.pdf")}).count("Helvetica"), 0);

    VariantPlan match(chains(3), TestMode::matchingTest(), 5);
    const PdfBuild same = _assemblePdf(match, tinyPages(1, 1), PdfRequest{1, 1, 1, true}, now, {});
    ASSERT_TRUE(same.test);
    // One shared copy needs no title to tell pupils apart, so the stored test has a single key and
    // an empty title list.
    EXPECT_TRUE(same.test->titles.isEmpty());
    EXPECT_EQ(same.test->keys.size(), 1);
    ASSERT_TRUE(same.test->match);
    EXPECT_EQ(same.test->match->size(), 1);
    EXPECT_EQ(same.test->name, "Moslash 05.03 09:07");
    EXPECT_GE(same.pages, 2) << "the copy and the matching sheet";

    const PdfBuild each =
        _assemblePdf(match, tinyPages(25, 1), PdfRequest{25, 25, 1, false}, now, {});
    ASSERT_TRUE(each.test);
    EXPECT_EQ(each.test->titles.size(), 25);
    EXPECT_EQ(each.test->keys.size(), 25);
    // Putting the titles in a set drops repeats, so a size of 25 means that no two copies got the
    // same number.
    EXPECT_EQ(QSet<int>(each.titles.begin(), each.titles.end()).size(), 25);
}

TEST_F(PdfOutputTest, AMissingPageFailsTheRunAndTitlesShortageStopsIt) {
    VariantPlan plan(chains(2), TestMode{true, false, 1}, 5);
    QList<QList<QByteArray>> pages = tinyPages(2, 2);
    // Emptying the second page of variant 2 stands for a page that could not be drawn. Variant 1
    // is complete, so the run has to notice a gap further on.
    pages[1][1].clear();
    // The exception is caught by hand because its text is checked as well. Reaching FAIL() means
    // that a PDF was made in spite of the gap.
    try {
        _assemblePdf(plan, pages, PdfRequest{4, 2, 1, false}, QDateTime::currentDateTime(), {});
        FAIL() << "a copy without a page was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "savol listi chizilmadi");
    }
    // The loop takes 1000 to 9998, leaving 9999 as the one free number up to that end, while four
    // copies need four different titles.
    QSet<int> used;
    for (int n = 1000; n < 9999; ++n) used.insert(n);
    EXPECT_THROW(_assemblePdf(plan, tinyPages(2, 1), PdfRequest{4, 2, 1, false},
                              QDateTime::currentDateTime(), used),
                 std::runtime_error);
}

TEST_F(PdfOutputTest, PicturesFinishingInAnyOrderLandOnTheirOwnCopies) {
    // Variant 1 finishes last and comes as a PNG with alpha (decoded and
    // deflated anew); the others go in as they stand.
    const QList<QColor> colours{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
    // The mutex guards othersDone, which is changed from the threads that make pictures.
    std::mutex mutex;
    std::condition_variable others;
    int othersDone = 0;
    const VariantPictures pictures = [&](int v) {
        if (v == 1) {
            std::unique_lock lock(mutex);
            // Variant 1 waits until both others are done, which forces the finishing order. The
            // limit of 20 seconds keeps the test from hanging if the variants are made one after
            // another.
            others.wait_for(lock, std::chrono::seconds(20), [&] { return othersDone == 2; });
            QImage image(30, 42, QImage::Format_ARGB32);
            image.fill(colours[0]);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "png");
            return QList<QByteArray>{bytes};
        }
        // The picture is made before the lock is taken, so the other threads are held up just for
        // the counter.
        QList<QByteArray> out{tinyPng(colours[v - 1])};
        std::lock_guard lock(mutex);
        ++othersDone;
        others.notify_all();
        return out;
    };
    QStringList said;
    bool onCaller = true;
    QThread* caller = QThread::currentThread();
    VariantPlan plain(plainReactions(2), std::nullopt, 5);
    const PdfBuild build =
        _buildPdf(plain, PdfRequest{7, 3, 1, false}, QDateTime::currentDateTime(), {}, pictures,
                  [&](const QString& text) {
                      // The list and the flag are changed without a lock. That is sound as long as
                      // progress is reported on the calling thread, which the flag itself
                      // verifies.
                      said.append(text);
                      onCaller &= QThread::currentThread() == caller;
                  });
    EXPECT_TRUE(onCaller);
    EXPECT_TRUE(said.contains("3-variant tayyorlanmoqda (3/3)")) << said.join('|').toStdString();
    EXPECT_EQ(said.last(), "PDF yig'ilmoqda...");
    const QString path = write(build.bytes);
    EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 7);
    for (int k = 0; k < 7; ++k) {
        const QColor shown = doc.render(k, QSize(30, 42)).pixelColor(15, 21);
        // Copy k shows variant k % 3 + 1, so pages 1, 4 and 7 must be red although that variant
        // finished last.
        const QColor want = colours[k % 3];
        // The differences of the three channels are added and may reach just under 30, which
        // leaves room for rendering while the three colours stay far apart.
        EXPECT_LT(std::abs(shown.red() - want.red()) + std::abs(shown.green() - want.green()) +
                      std::abs(shown.blue() - want.blue()),
                  30)
            << "page " << k + 1;
    }
}

TEST_F(PdfOutputTest, UsedTitlesSkipsKeysThatAreNoNumber) {
    StoredTest a;
    a.id = "1";
    a.name = "A";
    a.keys.insert(1, {0});
    a.titles.insert("1234", 1);
    // A title with a letter in it cannot be turned into a number, so it is left out and the result
    // holds 1234 alone.
    a.titles.insert("x12", 1);
    TestStore::put(a);
    EXPECT_EQ(usedTitles(), QSet<int>({1234}));
}

TEST_F(PdfOutputTest, MatchDataJoinsSpellingsAndKeepsLabelsAcrossVariants) {
    QList<ReactionPtr> reactions{
        test::unknownChain({"Na", "Na₂SO₄", "NaCl"}),
        test::unknownChain({"S", "Na2 SO4", "BaSO₄"}),
        test::unknownChain({"Ca", "CaO", "CaCl₂"}),
    };
    VariantPlan plan(reactions, TestMode::matchingTest(), 9);
    const MatchData one = _matchData(plan, 1);
    // Three chains of three boxes make 9, and Na₂SO₄ and "Na2 SO4" are one substance in two
    // spellings, which leaves 8.
    EXPECT_EQ(one.substances.size(), 8) << one.substances.join(',').toStdString();
    int sulfates = 0;
    for (const QString& s : one.substances) sulfates += s.contains("SO");
    EXPECT_EQ(sulfates, 2) << "Na₂SO₄ once, BaSO₄ once";
    bool differs = false;
    // Labels and substances must stay the same from variant to variant while the key may change.
    // One variant can repeat a key by chance, so a difference in at least one of the five is
    // enough.
    for (int v = 2; v <= 6; ++v) {
        const MatchData other = _matchData(plan, v);
        EXPECT_EQ(other.letters, one.letters);
        EXPECT_EQ(other.substances, one.substances);
        differs |= other.key != one.key;
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(one.letters.first().front().isDigit());
}

TEST_F(PdfOutputTest, CapturedPageMatchesQtPdfRendering) {
    VariantPlan plan(plainReactions(4), std::nullopt, 3);
    TestPageLayout layout(plan, PageSettings{}, 1);
    const QByteArray png = _capturePage(layout, 0);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png));
    // An A4 page measures 595.28 by 841.89 points, so this size is about three pixels to a point.
    EXPECT_EQ(image.size(), QSize(1785, 2525));
    PdfDocument pdf;
    pdf.addPage(pdf.addImage(png));
    const QString path = write(pdf.bytes());
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(doc.pagePointSize(0).width(), 595.28, 0.01);
    const QImage shown = doc.render(0, QSize(1785, 2525)).convertToFormat(QImage::Format_RGB32);
    const QImage own = image.convertToFormat(QImage::Format_RGB32);
    qint64 diff = 0;
    // Taking each seventh pixel in both directions compares roughly 91,800 points instead of 4.5
    // million, which is plenty for an average.
    for (int y = 0; y < own.height(); y += 7)
        for (int x = 0; x < own.width(); x += 7)
            diff += std::abs(qGray(own.pixel(x, y)) - qGray(shown.pixel(x, y)));
    // The average grey difference must stay below 3 of 255 levels. A shifted or wrongly scaled
    // page would exceed that along the edges of its text, while small rendering differences do
    // not.
    EXPECT_LT(double(diff) / ((own.height() / 7) * (own.width() / 7)), 3.0);
}

// The page encoder is lossless: a grey page comes back pixel for pixel from a
// one-channel PNG, a page with any colour from an RGB one, and the document
// takes either without decoding it.
TEST(PagePngTest, EncodesPagesLosslesslyGreyWhenTheyAreGrey) {
    // The flag says which kind of PNG is expected for the ink: one channel when the page has no
    // colour, three when it has some.
    struct Case {
        const char* name;
        QColor ink;
        bool grey;
    };
    const Case cases[] = {{"black text", Qt::black, true},
                          {"grey shade", QColor(128, 128, 128), true},
                          {"red sheet", QColor(220, 30, 30), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage page(301, 157, QImage::Format_RGB32);  // odd sizes: no row padding hides
        page.fill(Qt::white);
        {
            QPainter p(&page);
            // Smoothed edges add shades between the ink and white, so the round trip is tested on
            // more than two values.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(c.ink, 2.5));
            p.drawEllipse(QRectF(20.3, 10.7, 200, 120));
            p.drawText(QPointF(40, 80), QStringLiteral("Titul: 1234"));
        }
        const QByteArray png = encodePagePng(page);
        ASSERT_FALSE(png.isEmpty());
        // A PNG opens with an 8-byte signature and a 25-byte header chunk, 33 bytes together. Byte
        // 25 is the colour type: 0 means grey and 2 means RGB.
        ASSERT_GT(png.size(), 33);
        EXPECT_EQ(quint8(png[25]), c.grey ? 0 : 2) << "colour type in the header";
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        // The comparison is exact, pixel by pixel, after bringing the decoded image to the format
        // of the source, since a grey PNG loads in another format.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), page);
        PdfDocument pdf;
        pdf.addPage(pdf.addImage(png));
        EXPECT_EQ(pdf.pageCount(), 1);
    }
    // Input that cannot be encoded gives empty bytes, both for a null image and for a format with
    // alpha.
    EXPECT_TRUE(encodePagePng(QImage()).isEmpty());
    EXPECT_TRUE(encodePagePng(QImage(4, 4, QImage::Format_ARGB32)).isEmpty())
        << "only opaque RGB32 pages";
}

// --- the screen -----------------------------------------------------------------

struct PdfScreenTest : PdfOutputTest {
    // The installed selector stands in for the save dialog: saveAnswer is the path it returns, an
    // empty answer means that the user cancelled, and lastSave keeps what the program asked for.
    test::InstalledFileSelector files;
    QStringList opened;
    void SetUp() override {
        PdfOutputTest::SetUp();
        // The opener captures this fixture, so it must not outlive it. The inherited TearDown()
        // replaces it before the object is destroyed.
        platform::setFileOpener([this](const QString& path) {
            opened.append(path);
            return false;  // the viewer does not start: the run still succeeds
        });
    }
    GenScreen* open(test::ScreenFrame& f, QList<ReactionPtr> reactions,
                    std::optional<TestMode> mode = std::nullopt, bool memorize = false) {
        auto* screen = new GenScreen(std::move(reactions), mode, memorize);
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    // The dialog appears through the event loop, so it is awaited. The result is null after a
    // timeout, which is why callers assert on it.
    PdfDialog* dialog(test::ScreenFrame& f) {
        EXPECT_TRUE(test::waitUntil([&] { return f.find<PdfDialog>("pdf_dialog") != nullptr; }));
        return f.find<PdfDialog>("pdf_dialog");
    }
};

TEST_F(PdfScreenTest, ChecksBeforeTheDialog) {
    test::ScreenFrame f;
    // One chain and 120 plain reactions make 121, one over the limit, and the message quotes that
    // count.
    open(f, chains(1) + plainReactions(120), TestMode{true, false, 1})->mainAction();
    EXPECT_EQ(f.snack(), "Test uchun ko'pi bilan 120 ta zelmoran bo'lishi mumkin (hozir 121 ta)");
    open(f, plainReactions(3), TestMode{true, false, 1})->mainAction();
    EXPECT_EQ(f.snack(), "Test uchun noma'lum moddali zanjir topilmadi");
    open(f, plainReactions(3), TestMode::matchingTest())->mainAction();
    EXPECT_EQ(f.snack(), "Moslash uchun noma'lum moddali zanjir topilmadi");
    // The three refusals come before the dialog is built, so none of the runs above may leave one
    // open.
    EXPECT_EQ(f.find<PdfDialog>("pdf_dialog"), nullptr);
}

TEST_F(PdfScreenTest, OutOfRangeNumbersKeepTheDialogOpen) {
    test::ScreenFrame f;
    open(f, plainReactions(2))->mainAction();
    PdfDialog* d = dialog(f);
    ASSERT_TRUE(d);
    // The pairs try pupils below and above the range, then variants above it with a valid pupil
    // count. The same dialog is used for the three, so a refusal must leave it open and usable.
    for (const auto& [pupils, variants] :
         QList<QPair<QString, QString>>{{"0", "4"}, {"501", "4"}, {"30", "51"}}) {
        d->findChild<QLineEdit*>("pdf_pupils")->setText(pupils);
        d->findChild<QLineEdit*>("pdf_variants")->setText(variants);
        d->_submit();
        EXPECT_EQ(d->error(), "O'quvchi 1–500, variant 1–50 oralig'ida bo'lsin");
        EXPECT_NE(f.find<PdfDialog>("pdf_dialog"), nullptr);
    }
}

TEST_F(PdfScreenTest, PlainPdfIsSavedAndNothingStored) {
    files->saveAnswer = dir.filePath("plain.pdf");
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2));
    s->mainAction();
    PdfDialog* d = dialog(f);
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>("pdf_pupils")->setText("3");
    d->findChild<QLineEdit*>("pdf_variants")->setText("2");
    d->_submit();
    // The run goes through the event loop and draws real pages, so the wait is long. A message in
    // the snack bar marks its end.
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(f.snack(), "Saqlandi: " + dir.filePath("plain.pdf"));
    EXPECT_EQ(files->lastSave.suggestedName, "zelmoran_tuzish.pdf");
    EXPECT_TRUE(TestStore::load().isEmpty());
    // The opener was called with the saved path and answered false, yet the message above still
    // reports success.
    EXPECT_EQ(opened, QStringList{dir.filePath("plain.pdf")});
    EXPECT_FALSE(s->state().busy);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(dir.filePath("plain.pdf")), QPdfDocument::Error::None);
    // Three pupils get one page each, with two variants between them and no answer sheet.
    EXPECT_EQ(doc.pageCount(), 3);
}

TEST_F(PdfScreenTest, TestRunIsStoredAfterSavingAndCancelStoresNothing) {
    test::ScreenFrame f;
    GenScreen* s = open(f, chains(3), TestMode{true, false, 1});
    // Without an answer the save is cancelled. The finished run must then leave no stored test and
    // show no message.
    files->saveAnswer.reset();
    s->_makePdf(PdfRequest{4, 2, 1, false});
    // This wait relies on busy being set by the time _makePdf() returns; if it were set later, the
    // wait would end before the run had begun.
    ASSERT_TRUE(test::waitUntil([&] { return !s->state().busy; }, std::chrono::seconds(30)));
    EXPECT_TRUE(TestStore::load().isEmpty());
    EXPECT_TRUE(f.snack().isEmpty());

    files->saveAnswer = dir.filePath("test.pdf");
    // The second run uses the same screen, so a cancelled run must leave it ready to start again.
    s->_makePdf(PdfRequest{4, 2, 1, false});
    ASSERT_TRUE(test::waitUntil([&] { return !s->state().busy; }, std::chrono::seconds(30)));
    EXPECT_EQ(f.snack(),
              "Saqlandi: " + dir.filePath("test.pdf") + "\nJavoblar varaqasi — oxirgi listda");
    const QList<StoredTest> stored = TestStore::load();
    ASSERT_EQ(stored.size(), 1);
    // One title is stored for each of the four copies, though they share two variants.
    EXPECT_EQ(stored[0].titles.size(), 4);
    EXPECT_TRUE(stored[0].name.startsWith("Test "));
}

TEST_F(PdfScreenTest, MemorizeSavesOneCopyAsYodOlish) {
    files->saveAnswer = dir.filePath("yod.pdf");
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2), std::nullopt, true);
    s->mainAction();
    // In memorize mode the main action asks for a file format instead of opening the dialog for
    // pupils and variants.
    ASSERT_TRUE(test::waitUntil([&] { return f.find<QWidget>("save_format") != nullptr; }));
    ASSERT_TRUE(f.click("save_pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Saqlandi"); },
                                std::chrono::seconds(30)));
    EXPECT_EQ(files->lastSave.suggestedName, "yod_olish.pdf");
    EXPECT_TRUE(TestStore::load().isEmpty());
    QPdfDocument doc;
    ASSERT_EQ(doc.load(dir.filePath("yod.pdf")), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(PdfScreenTest, MemorizeSavesWordWithOnePicturePerPage) {
    files->saveAnswer = dir.filePath("yod.docx");
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2), std::nullopt, true);
    // The two short reactions fill one page, so the added blank page gives the document a second
    // one to picture.
    s->_addBlankPage();  // two pages
    s->mainAction();
    ASSERT_TRUE(test::waitUntil([&] { return f.find<QWidget>("save_format") != nullptr; }));
    ASSERT_TRUE(f.click("save_word"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Saqlandi"); },
                                std::chrono::seconds(30)));
    EXPECT_EQ(f.snack(), "Saqlandi: " + dir.filePath("yod.docx"));
    EXPECT_EQ(files->lastSave.suggestedName, "yod_olish.docx");
    EXPECT_EQ(files->lastSave.title, "Word saqlash");
    const QString listing = run("unzip", {"-l", dir.filePath("yod.docx")});
    // The picture of page 2 must be in the archive and one of page 3 must not, which ties the
    // number of pictures to the number of pages.
    EXPECT_TRUE(listing.contains("word/media/p2.png"));
    EXPECT_FALSE(listing.contains("word/media/p3.png"));
    EXPECT_EQ(opened, QStringList{dir.filePath("yod.docx")});
    EXPECT_FALSE(s->state().busy);
}

// The whole road of a matching test: the dialog (with its pupils caption),
// the PDF, the stored test, and a pupil's sheet as the program printed it,
// filled in, read back and graded against the key of its Titul.
TEST_F(PdfScreenTest, MatchingTestIsPrintedStoredAndAFilledSheetGraded) {
    files->saveAnswer = dir.filePath("moslash.pdf");
    test::ScreenFrame f;
    GenScreen* s = open(f, chains(3) + plainReactions(1), TestMode::matchingTest());
    s->mainAction();
    PdfDialog* d = dialog(f);
    ASSERT_TRUE(d);
    auto* caption = d->findChild<QLabel*>("pdf_pupils_label");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Nechta o'quvchiga");
    EXPECT_TRUE(caption->isVisible());
    // One copy for all hides the pupils, a copy each shows them again.
    ASSERT_TRUE(f.click("pdf_same"));
    // A single copy for everyone makes the number of pupils pointless, so both the caption and the
    // field are hidden, and both must come back together.
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(d->findChild<QLineEdit*>("pdf_pupils")->isVisible());
    ASSERT_TRUE(f.click("pdf_diff"));
    EXPECT_TRUE(caption->isVisible());
    d->findChild<QLineEdit*>("pdf_pupils")->setText("3");
    ASSERT_TRUE(f.click("pdf_go"));
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(f.snack(), "Saqlandi: " + dir.filePath("moslash.pdf"));
    EXPECT_FALSE(s->state().busy);

    const QList<StoredTest> stored = TestStore::load();
    ASSERT_EQ(stored.size(), 1);
    StoredTest test = stored[0];
    EXPECT_TRUE(test.name.startsWith("Moslash "));
    ASSERT_EQ(test.titles.size(), 3);
    ASSERT_EQ(test.keys.size(), 3) << "a variant for every pupil";
    ASSERT_TRUE(test.match);
    // The shape of variant 1 serves for the sheet of another variant too, because variants share
    // their labels and substances and differ in the key.
    const MatchVariant shape = *test.match->find(1);
    const QList<MatchChunk> chunks =
        matchChunks(shape.rows, int(shape.columns.size()), true, true, shape.labelWidth);
    // One chunk means that the whole table fits on a single sheet, so the last page of the
    // document is the one to fill in.
    ASSERT_EQ(chunks.size(), 1);

    const QString path = dir.filePath("moslash.pdf");
    EXPECT_TRUE(run("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    EXPECT_EQ(run("pdffonts", {path}).count("Helvetica-Bold"), 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    const int last = doc.pageCount() - 1;
    ASSERT_GE(last, 3) << "three copies and the matching sheet";
    const QSizeF points = doc.pagePointSize(last);
    EXPECT_GT(points.width(), points.height()) << "the matching sheet is landscape";

    // The second pupil fills in the printed sheet: the Titul, an ID and every
    // letter's substance, one of them wrong.
    const auto [titul, variant] = *std::next(test.titles.begin());
    // The key is looked up through the second title's own variant, so a mix-up between pupils
    // would show up as wrong answers below.
    const QList<int> key = *test.keys.find(variant);
    ASSERT_EQ(key.size(), shape.columns.size());
    const double dpi = 150;
    // A landscape A4 sheet of 297 by 210 mm at 150 dpi comes to 1754 by 1240 pixels. The pencil
    // gets the same dpi, so its marks fall on the printed bubbles.
    const QSize pixels(int(std::lround(297 / 25.4 * dpi)), int(std::lround(210 / 25.4 * dpi)));
    QImage sheet = doc.render(last, pixels).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(sheet.size(), pixels);
    const MatchGeometry g(chunks[0], true, true, shape.labelWidth);
    test::Pencil pencil(11, dpi);
    pencil.digits(sheet, MatchGeometry::rowDigits(0), titul, 2.3);
    pencil.digits(sheet, MatchGeometry::rowDigits(1), "4321", 2.3);
    QList<int> marks = key;
    // The first answer moves to the next row, wrapping at the end: with 12 rows, a key of 11
    // becomes 0. The mark therefore stays inside the table and differs from the key whenever there
    // is more than one row.
    marks[0] = (marks[0] + 1) % shape.rows;
    for (int col = 0; col < g.cols(); ++col) {
        const QPointF c = g.bubble(col, marks[col]);
        pencil.disk(sheet, c.x(), c.y(), 0.5 * g.bubbleDiameter());
    }
    // The sheet is encoded as an image file before reading, so the check starts from bytes as it
    // would with a photo. waitFor() runs the event loop until the reading is finished.
    const CheckRow row =
        QCoro::waitFor(scanBytes(test, test::encoded(sheet, 90), QStringLiteral("sheet.jpg")));
    ASSERT_FALSE(row.error) << row.error->toStdString();
    EXPECT_EQ(row.sheetKey, titul);
    EXPECT_EQ(row.variant, variant);
    EXPECT_EQ(row.total, key.size());
    EXPECT_EQ(row.correct, key.size() - 1);
    // Questions are numbered from 1 in the result, so the mark changed at index 0 is reported as
    // 1.
    EXPECT_EQ(row.wrong, QList<int>{1});
    EXPECT_EQ(row.sid, "4321");
}

// The progress box is as wide as the longest text it will show, so the
// count of the last variant is never cut, and its indicator turns.
TEST_F(PdfScreenTest, ProgressShowsEveryTextWholeBesideATurningSpinner) {
    // Motion is switched on whatever the system prefers, since reduced motion could leave the
    // spinner still. The last line of the test withdraws this override for the tests that follow.
    ZmMotion::setReducedOverride(false);
    files->saveAnswer.reset();
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2));
    // Twelve variants give a two-digit count, longer than the first text shown, and keep the run
    // going while the progress box is examined.
    s->_makePdf(PdfRequest{12, 12, 1, false});
    ASSERT_TRUE(test::waitUntil([&] { return f.find<QLabel>("pdf_progress_text") != nullptr; }));
    auto* text = f.find<QLabel>("pdf_progress_text");
    auto* spinner = f.find<ZmSpinner>("pdf_progress_spinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->turning());
    const QFontMetrics metrics(text->font());
    for (const QString& later :
         {variantProgressText(12, 12), QStringLiteral("Javoblar varaqasi tayyorlanmoqda...")})
        EXPECT_GE(text->width(), metrics.horizontalAdvance(later)) << later.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !s->state().busy; }, std::chrono::seconds(60)));
    EXPECT_TRUE(test::waitUntil([&] { return f.find<QLabel>("pdf_progress_text") == nullptr; }))
        << "the progress closes";
    ZmMotion::setReducedOverride(std::nullopt);
}

}  // namespace
}  // namespace zm
