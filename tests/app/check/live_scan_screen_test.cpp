// Checking sheet pictures from files: the forced Titul and pupil ID serve a
// single sheet only, failures are told on the screen or among the results,
// and every good sheet is saved at once.

#include "app/check/live_scan_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/check/scan_result_screen.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Feeds sheet pictures from files through LiveScanScreen and checks what is shown and what is
// stored. Sheets are drawn by normalSheet into a temporary folder, the fake selector hands their
// paths to the screen, and pick waits for the runEnded signal. Afterwards results() tells whether
// the result screen is on top, and stored() reads the test afresh from TestStore. SetUp stores one
// normal test, and both open and stored count on its ID being 1700000000001.
class LiveScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearTests();
        TestStore::put(test::normalTest());
    }
    void TearDown() override { test::clearTests(); }

    // Returns the full path that the selector can hand out. The QFile closes on return, so the
    // screen later finds all bytes on disk.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Draws the answers of one sample key, so sheets differ in just the Titul and the pupil ID. An
    // empty id leaves the ID out.
    QString sheet(const QString& name, const QString& titul, const QString& id = {}) {
        return file(name, test::normalSheet(titul, test::sampleKey(1), id));
    }
    // titul and sid are the values forced by whoever opens the screen; nullopt leaves them to be
    // read from the sheet. The test ID comes last here, unlike in the constructor, because one
    // test alone needs another one.
    LiveScanScreen* open(std::optional<QString> titul = std::nullopt,
                         std::optional<QString> sid = std::nullopt,
                         const QString& id = QStringLiteral("1700000000001")) {
        auto* s = new LiveScanScreen(id, titul, sid);
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(20));
        return s;
    }
    // Picks the files and waits for the run to end.
    void pick(LiveScanScreen* s, QStringList paths) {
        files->openAnswer = paths;
        // The spy is set up before the click, or a run that ends quickly could send its signal
        // unheard and the wait would time out.
        QSignalSpy ended(s, &LiveScanScreen::runEnded);
        ASSERT_TRUE(f.click("scan_file"));
        ASSERT_TRUE(test::waitUntil([&] { return ended.count() > 0; }, std::chrono::seconds(20)));
        test::spin(std::chrono::milliseconds(20));
    }
    // Null unless the result screen is on top, so it serves as a yes or no check as well.
    ScanResultScreen* results() const {
        return qobject_cast<ScanResultScreen*>(f.nav()->current());
    }
    // Reads from the store on each call, so it shows what was really saved and not the screen's
    // own copy.
    static StoredTest stored() { return *TestStore::find(QStringLiteral("1700000000001")); }

    // Members are destroyed in reverse order: first the frame with its screens, then the selector,
    // then the folder with the pictures.
    QTemporaryDir dir;
    test::InstalledFileSelector files;
    test::ScreenFrame f;
};

TEST_F(LiveScanTest, AForcedTitulServesOneSheetAndStaysAfterAFailure) {
    LiveScanScreen* s = open(QStringLiteral("0003"));
    EXPECT_TRUE(f.find<QCheckBox>("manual_titul_check")->isChecked());
    // The bytes are no picture, so the sheet fails. With a single file the failure is told on the
    // scan screen itself, and the forced Titul stays for the next attempt.
    pick(s, {file("bad.jpg", "no picture")});
    EXPECT_FALSE(results());
    ASSERT_TRUE(s->error());
    ASSERT_TRUE(f.waitFor("scan_error"));
    EXPECT_EQ(f.find<QLabel>("scan_error")->text(), *s->error());
    EXPECT_EQ(s->forcedTitul(), QStringLiteral("0003"));
    EXPECT_TRUE(stored().results.isEmpty());

    pick(s, {sheet("a.jpg", "0001")});
    ASSERT_TRUE(results());
    ASSERT_EQ(stored().results.size(), 1);
    // The sheet is printed as 0001 but saved under 0003, so the forced Titul wins over the one
    // read.
    EXPECT_EQ(stored().results[0].sheetKey, QStringLiteral("0003"));
    f.nav()->pop();
    test::spin(std::chrono::milliseconds(20));
    // A good sheet uses the forced Titul up. If it stayed, the next sheet would be saved under
    // 0003 too.
    EXPECT_FALSE(s->forcedTitul());
    EXPECT_FALSE(s->error());
    EXPECT_FALSE(f.find<QCheckBox>("manual_titul_check")->isChecked());
}

TEST_F(LiveScanTest, SeveralFilesIgnoreTheForcedTitulAndPupilId) {
    // Both values are forced, but three files follow. Applying them would give the three sheets
    // one key and one pupil, so each keeps what is printed on it.
    LiveScanScreen* s = open(QStringLiteral("0004"), QStringLiteral("7777"));
    pick(s, {sheet("a.jpg", "0001", "1111"), sheet("b.jpg", "0002", "2222"),
             sheet("c.jpg", "0003", "3333")});
    ASSERT_TRUE(results());
    const StoredTest t = stored();
    ASSERT_EQ(t.results.size(), 3);
    EXPECT_EQ(t.results[0].sheetKey, QStringLiteral("0001"));
    EXPECT_EQ(t.results[0].pupilId, QStringLiteral("1111"));
    EXPECT_EQ(t.results[2].pupilId, QStringLiteral("3333"));
    // Nothing used the forced Titul, so it still waits for a single sheet.
    EXPECT_EQ(s->forcedTitul(), QStringLiteral("0004"));
}

TEST_F(LiveScanTest, APupilIdFromTheOpenerAppliesToASingleSheet) {
    LiveScanScreen* s = open(std::nullopt, QStringLiteral("0505"));
    pick(s, {sheet("a.jpg", "0002", "1111")});
    ASSERT_TRUE(results());
    // 1111 is drawn on the sheet, and the ID from the opener replaces it.
    EXPECT_EQ(stored().results[0].pupilId, QStringLiteral("0505"));
}

TEST_F(LiveScanTest, AFailedSheetAmongOthersOpensTheResultsOnBoth) {
    LiveScanScreen* s = open();
    pick(s, {sheet("a.jpg", "0001"), file("b.jpg", "no picture")});
    ScanResultScreen* r = results();
    ASSERT_TRUE(r);
    // The results open on the first sheet, and the next button leads on to the failed one. The
    // failure is told there, so the scan screen has no error of its own.
    EXPECT_EQ(r->index(), 0);
    EXPECT_TRUE(f.waitFor("scan_next"));
    EXPECT_EQ(stored().results.size(), 1);
    EXPECT_FALSE(s->error());
}

TEST_F(LiveScanTest, AFileThatCannotBeReadEndsTheChoiceBeforeAnySheet) {
    LiveScanScreen* s = open();
    // The good sheet comes first in the choice, and yet nothing may be stored. That holds only if
    // all files are read before the first sheet is checked.
    pick(s, {sheet("a.jpg", "0001"), dir.filePath("missing.jpg")});
    EXPECT_FALSE(results());
    ASSERT_TRUE(s->error());
    EXPECT_TRUE(s->error()->startsWith(QStringLiteral("missing.jpg")));
    EXPECT_TRUE(stored().results.isEmpty());
    EXPECT_EQ(files->lastOpen.title, QStringLiteral("Javoblar varaqlarining rasmlari"));
    EXPECT_TRUE(files->lastOpen.multiple);
    EXPECT_EQ(files->lastOpen.filters.value(0).extensions,
              (QStringList{"jpg", "jpeg", "png", "bmp"}));
    // Cancelling the dialog leaves the message.
    files->openAnswer = {};
    // Clicked directly and not through pick, since with an empty answer there is no run to wait
    // for.
    ASSERT_TRUE(f.click("scan_file"));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(s->error());
}

TEST_F(LiveScanTest, TheManualTitulDialogTakesOnlyTheTestsTituls) {
    // Spaces around the number are dropped. 0042 has the right form but is no sheet of this test,
    // and an empty entry is refused as well.
    EXPECT_EQ(acceptedTitul(test::normalTest(), QStringLiteral(" 0002 ")), QStringLiteral("0002"));
    EXPECT_FALSE(acceptedTitul(test::normalTest(), QStringLiteral("0042")));
    EXPECT_FALSE(acceptedTitul(test::normalTest(), QString()));

    LiveScanScreen* s = open();
    QTest::mouseClick(f.find<QCheckBox>("manual_titul_check"), Qt::LeftButton);
    ASSERT_TRUE(f.waitFor("manual_titul_field"));
    auto* field = f.find<QLineEdit>("manual_titul_field");
    EXPECT_EQ(field->maxLength(), 4);
    field->setText(QStringLiteral("0042"));
    ASSERT_TRUE(f.click("dialog_yes"));
    // A wrong number leaves the dialog open with the error under the field, so the same field can
    // be corrected and confirmed again.
    ASSERT_TRUE(f.waitFor("manual_titul_error"));
    EXPECT_EQ(f.find<QLabel>("manual_titul_error")->text(),
              QStringLiteral("Bunday Titul bu testda yo'q"));
    // Five characters for a field of four: setText cuts the text to the maximum length, so the
    // field holds 0002 before it is confirmed.
    field->setText(QStringLiteral("0002 "));
    ASSERT_TRUE(f.click("dialog_yes"));
    ASSERT_TRUE(test::waitUntil([&] { return s->forcedTitul().has_value(); }));
    EXPECT_EQ(s->forcedTitul(), QStringLiteral("0002"));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(f.find<QCheckBox>("manual_titul_check")->isChecked());
    EXPECT_TRUE(f.find<QLabel>("manual_titul_text")
                    ->text()
                    .startsWith(QStringLiteral("Keyingi varaq 0002")));
}

TEST_F(LiveScanTest, ASameSheetTestHasNoManualTitul) {
    // Stored beside the normal test from SetUp, so the screen must be opened with this test's own
    // ID.
    TestStore::put(test::sameSheetTest(test::sampleMatchSpec(5, 4, 30)));
    open(std::nullopt, std::nullopt, QStringLiteral("1700000000002"));
    // All sheets of such a test are alike and carry no Titul to force, so the box is absent, while
    // files can still be chosen.
    EXPECT_FALSE(f.find("manual_titul_check"));
    EXPECT_TRUE(f.waitFor("scan_file"));
}

}  // namespace
}  // namespace zm
