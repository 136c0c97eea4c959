// The check home: the cards, the key file, the import, and deleting with an
// undo that keeps the sheet pictures until the message goes.

#include "app/check/check_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/frame/home_menu.h"
#include "app/sync/sync_service.h"
#include "app/ui/zm_card.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Drives the check home screen through its widgets, found by object name, and compares what they
// show with what TestStore holds. A test usually fills the store first, then opens a CheckScreen
// in the fixture's ScreenFrame, clicks, spins the event loop and reads the cards, the snack
// message or the store again. The store and the picture files outlive a single test, so the
// fixture clears them on both sides of each one. File dialogs are answered by a fake selector
// whose answer must be set before the click that opens the dialog.
StoredTest withResults(StoredTest t, const QStringList& keys, bool pages = false) {
    for (const QString& k : keys) {
        StoredResult r{k, 1, 10, 30};
        if (pages) {
            r.pageMarks = OrderedMap<int, QList<int>>{};
            r.pageMarks->insert(1, {});
            r.pageMarks->insert(2, {});
        }
        t.results.append(r);
    }
    return t;
}

// Puts a file where TestStore expects the picture of that name for this test. The three bytes are
// no image; the tests here ask just whether the file exists. The QFile closes when it goes out of
// scope, so the bytes are on disk when the function returns.
void picture(const StoredTest& t, const QString& name) {
    QFile f(*TestStore::imageFile(t.id, name));
    f.open(QIODevice::WriteOnly);
    f.write("jpg");
}

class CheckScreenTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so a run that was broken off earlier leaves nothing for the
    // next test to count.
    void SetUp() override { test::clearTests(); }
    void TearDown() override { test::clearTests(); }
    // The store has to be filled before this call for the first layout to show the tests. The
    // short spin lets the event loop build and show the widgets; without it the lookups by name
    // could run too early.
    CheckScreen* open() {
        auto* s = new CheckScreen;
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(30));
        return s;
    }
    // A missing widget and a hidden one both give false, so EXPECT_FALSE(shown(...)) holds in
    // either case.
    bool shown(const QString& key) const {
        auto* w = f.find(key);
        return w && w->isVisible();
    }
    // Clicks a fixed point near the card's top left corner; without a point QTest would click the
    // centre. ASSERT_TRUE needs a function returning void and leaves just this helper, so after a
    // failure the calling test goes on with its next line.
    void tap(const QString& key) {
        auto* card = f.find<ZmCard>(key);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 20));
        test::spin(std::chrono::milliseconds(20));
    }
    // Selects the cards and deletes them, answering yes.
    void deleteCards(const QStringList& ids) {
        // The order matters: the cards are tapped in selection mode, the delete button is waited
        // for after the taps, and the dialog has to be answered yes. The helper returns with the
        // message still standing, so the caller can press its undo or replace it.
        ASSERT_TRUE(f.click("check_select"));
        test::spin(std::chrono::milliseconds(20));
        for (const QString& id : ids) tap("check_test_" + id);
        ASSERT_TRUE(f.waitFor("check_delete"));
        ASSERT_TRUE(f.click("check_delete"));
        ASSERT_TRUE(f.waitFor("dialog_yes"));
        ASSERT_TRUE(f.click("dialog_yes"));
        ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }));
    }

    // Declared before the frame, so it is destroyed after it, and the fake selector is in place
    // for as long as the screens exist.
    test::InstalledFileSelector files;
    test::ScreenFrame f;
};

// Runs without the fixture because it needs the whole ZelmoranApp, with its own navigator and the
// home menu as the bottom route.
TEST(CheckHome, TheHomeCardOpensIt) {
    ZelmoranApp app(nullptr);
    app.resize(1000, 900);
    app.show();
    // The click needs a laid out window, so the test waits until the window system has really
    // shown it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    auto* home = qobject_cast<HomeMenu*>(app.navigator()->routeAt(0));
    ASSERT_TRUE(home);
    QTest::mouseClick(home->card("check"), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_TRUE(
        test::waitUntil([&] { return qobject_cast<CheckScreen*>(app.navigator()->current()); }));
}

TEST_F(CheckScreenTest, WithoutTestsOnlyTheGroupsAndTheImportShow) {
    open();
    EXPECT_TRUE(shown("check_guruh"));
    EXPECT_TRUE(shown("check_import"));
    EXPECT_FALSE(shown("check_select"));
    EXPECT_TRUE(shown("check_empty"));
}

// A tests file cut short looks like no tests at all: the teacher is told so
// on opening, with the copy kept of it, not only at the next check.
TEST_F(CheckScreenTest, AnUnreadableTestsFileIsToldOnOpening) {
    // A valid file is written first and then cut, so the store meets broken JSON and not a missing
    // file.
    TestStore::put(test::normalTest(25, "1700000000001"));
    QFile file(TestStore::_file());
    // ReadWrite keeps the content. WriteOnly alone would truncate the file on opening, and half of
    // its size would then be zero.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    open();
    EXPECT_TRUE(test::waitUntil([&] { return shown("check_empty"); }));
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack().startsWith(
            "Testlar faylini (testlar.json) o'qib bo'lmadi. Eski fayl nusxasi saqlandi: ");
    })) << f.snack().toStdString();
    // The copy is looked for beside the tests file. Exactly one must match, so a copy left in this
    // folder by another run would be counted too; that is why the test removes its own at the end.
    const QDir folder = QFileInfo(TestStore::_file()).absoluteDir();
    const QStringList copies = folder.entryList({"testlar.buzilgan-*.json"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The message ends with the full path in the platform's own separators, so the same conversion
    // is applied before comparing.
    EXPECT_TRUE(f.snack().endsWith(QDir::toNativeSeparators(folder.filePath(copies[0]))));
    QFile::remove(folder.filePath(copies[0]));
}

TEST_F(CheckScreenTest, CardsNewestFirstWithTheirCounts) {
    StoredTest older = test::normalTest(25, "1700000000001");
    // A one digit day, month and hour show the zero padding: 5 March 2025, 9:07 must read
    // 05.03.2025  09:07.
    older.created.at = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    StoredTest same = test::sameSheetTest(test::sampleMatchSpec(5, 4, 30), "1700000000002");
    same.created.at = QDateTime(QDate(2025, 4, 1), QTime(8, 0));
    // The older test goes into the store first yet must come second on the screen, since the cards
    // follow the creation time, newest first.
    TestStore::put(withResults(older, {"0001", "0002"}));
    TestStore::put(same);
    CheckScreen* s = open();
    ASSERT_EQ(s->tests().size(), 2);
    EXPECT_EQ(s->tests()[0].id, same.id);
    // Reads one label inside one card. The label names repeat from card to card, so the search
    // starts at the card and not at the window.
    auto line = [&](const QString& id, const char* key) {
        return f.find<ZmCard>("check_test_" + id)->findChild<QLabel*>(key)->text();
    };
    EXPECT_EQ(line(older.id, "check_count"), QStringLiteral("30 ta savol · 25 ta o'quvchi"));
    // The 2 is the number of stored results, here the sheets 0001 and 0002 added by withResults.
    EXPECT_EQ(line(older.id, "check_date"), QStringLiteral("05.03.2025  09:07 · tekshirilgan: 2"));
    EXPECT_TRUE(
        line(same.id, "check_count").endsWith(QStringLiteral("ta noma'lum · hammaga bir xil")));
    // A failed synchronisation in the background lays the cards out again.
    EXPECT_TRUE(test::waitUntil([&] { return shown("check_share_" + older.id); }));
    EXPECT_TRUE(test::waitUntil([&] { return shown("check_cam_" + older.id); }));

    // A synchronisation that brings a test shows it.
    TestStore::put(test::normalTest(2, "1700000000003"));
    // The third test went straight into the store behind the open screen. The changed status
    // stands for a synchronisation that has ended, after which the screen must list all three.
    SyncService::instance().setStatus(QStringLiteral("Sinxronlandi"));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(s->tests().size(), 3);
    // SyncService is one instance for the whole process, so the status is emptied again or it
    // would still be set in the tests that follow.
    SyncService::instance().setStatus(QString());
}

TEST_F(CheckScreenTest, TheKeyFileNameKeepsOnlyPlainCharacters) {
    // Each bracket turns into an underscore and the fixed ending brings its own, so (A) gives _A_
    // and then _javoblar_kaliti.json, with two underscores in a row.
    EXPECT_EQ(keyFileName(QStringLiteral("Kimyo 9-sinf (A)")),
              QStringLiteral("Kimyo 9-sinf _A__javoblar_kaliti.json"));
    EXPECT_EQ(keyFileName(QStringLiteral("O'g'il bolalar")),
              QStringLiteral("O_g_il bolalar_javoblar_kaliti.json"));
    // A run of other characters becomes one underscore: the four Cyrillic letters shrink to a
    // single _, while the dot, the letter and the digit after them stay.
    EXPECT_EQ(keyFileName(QStringLiteral("Кимё.v2")), QStringLiteral("_.v2_javoblar_kaliti.json"));
}

TEST_F(CheckScreenTest, SharedKeysAreAddedBackAndOtherFilesRefused) {
    TestStore::put(test::normalTest(3));
    open();
    QTemporaryDir dir;
    // The answer has no extension, yet the file is opened further down as kalit.json, so saving
    // must add the ending itself.
    files->saveAnswer = dir.filePath("kalit");
    ASSERT_TRUE(f.click("check_share_1700000000001"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack() == QStringLiteral("Fayl saqlandi"); }));
    EXPECT_EQ(files->lastSave.suggestedName, QStringLiteral("Kimyo 9-sinf_javoblar_kaliti.json"));

    QFile list(dir.filePath("list.json"));
    list.open(QIODevice::WriteOnly);
    // Valid JSON but a list, so it is the content that gets refused here and not the syntax. The
    // store must still hold one test afterwards.
    list.write("[1, 2]");
    list.close();
    files->openAnswer = {list.fileName()};
    ASSERT_TRUE(f.click("check_import"));
    // Waits for this particular text, because the message of the save may still be on the screen
    // and would satisfy a plain test for any message.
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith(QStringLiteral("Ochib")); }));
    EXPECT_EQ(f.snack(), QStringLiteral("Ochib bo'lmadi: Bu fayl javoblar kaliti emas"));
    EXPECT_EQ(TestStore::load().size(), 1);

    files->openAnswer = {dir.filePath("kalit.json")};
    ASSERT_TRUE(f.click("check_import"));
    ASSERT_TRUE(
        test::waitUntil([&] { return f.snack() == QStringLiteral("Javoblar kaliti qo'shildi"); }));
    // The key came from the test already in the store. Importing it adds a second test and does
    // not replace the first, so the count goes from 1 to 2.
    EXPECT_EQ(TestStore::load().size(), 2);
}

TEST_F(CheckScreenTest, UndoBringsCardsBackAndOtherwiseThePicturesGo) {
    const StoredTest a = withResults(test::normalTest(3, "1700000000001"), {"0001"});
    // The last argument gives the result two pages. The picture of page 1 carries the plain key N1
    // and that of page 2 the name N1_p2; deleting must find both.
    const StoredTest b = withResults(
        test::sameSheetTest(test::sampleMatchSpec(30, 12, 30), "1700000000002"), {"N1"}, true);
    TestStore::put(a);
    TestStore::put(b);
    picture(a, "0001");
    picture(b, "N1");
    picture(b, "N1_p2");
    CheckScreen* s = open();
    deleteCards({a.id, b.id});
    EXPECT_EQ(f.snack(), QStringLiteral("2 ta kartochka o'chirildi"));
    EXPECT_TRUE(s->tests().isEmpty());
    EXPECT_FALSE(s->selecting());
    ASSERT_TRUE(f.waitFor("snack_action"));
    // Pressing the action while the message stands takes the deletion back. Results and pictures
    // must both return, which works because the pictures are not touched before the message has
    // gone.
    ASSERT_TRUE(f.click("snack_action"));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(s->tests().size(), 2);
    EXPECT_EQ(TestStore::find(b.id)->results.size(), 1);
    EXPECT_TRUE(test::pictureExists(b, "N1_p2"));

    deleteCards({b.id});
    EXPECT_EQ(f.snack(), QStringLiteral("Kartochka o'chirildi"));
    showSnackBar(s, QStringLiteral("Boshqa xabar"));  // the message is replaced
    // Now the message went without an undo, so the pictures of both pages are removed. The picture
    // of test a, which was not deleted this time, must remain.
    EXPECT_FALSE(test::pictureExists(b, "N1"));
    EXPECT_FALSE(test::pictureExists(b, "N1_p2"));
    EXPECT_TRUE(test::pictureExists(a, "0001"));
    EXPECT_FALSE(TestStore::find(b.id));
}

TEST_F(CheckScreenTest, ATestAlreadyGoneIsNotCounted) {
    TestStore::put(test::normalTest(3, "1700000000001"));
    TestStore::put(test::normalTest(3, "1700000000002"));
    open();
    ASSERT_TRUE(f.click("check_select"));
    test::spin(std::chrono::milliseconds(20));
    tap("check_test_1700000000001");
    tap("check_test_1700000000002");
    // find reads the first test before save replaces the whole list with it. The second card is
    // still selected on the screen but no longer has a test behind it.
    TestStore::save({*TestStore::find("1700000000001")});  // the other went meanwhile
    ASSERT_TRUE(f.click("check_delete"));
    ASSERT_TRUE(f.waitFor("dialog_yes"));
    ASSERT_TRUE(f.click("dialog_yes"));
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }));
    // Two cards were selected and one was there to delete, so the message takes the form for a
    // single card. Counting the selection would give 2 ta kartochka o'chirildi.
    EXPECT_EQ(f.snack(), QStringLiteral("Kartochka o'chirildi"));
}

}  // namespace
}  // namespace zm
