/*
 * Tests the screen that lists saved reaction sets as tiles: which screen a tile opens, how a set
 * is deleted, which tiles are built, and how a set is published to the platform. Sets go into
 * BaseStore before the screen is pushed, and the results are read back from the screen, the store,
 * the snack message or a local server. The factories in SetScreens are exchanged for simple
 * widgets, so opening a set can be checked without the real screens. Store, factories and address
 * overrides are shared by the process and must be put back after use.
 */
#include "app/base/base_screen.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include <QToolButton>

#include "app/base/set_screens.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_entrance.h"
#include "app/widgets/virtual_grid.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/screen_frame.h"
#include "tools/test_server/test_server.h"

namespace zm {
namespace {

using test::chainReaction;
using test::reactionOf;

class BaseScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearBase();
        // Makes a factory whose widget carries the key as its object name and the set's name as a
        // property, so a test can tell both which screen was opened and for which set. The key is
        // kept as a bare pointer, which works because the callers pass string literals.
        auto named = [](const char* key) {
            return [key](const SavedSet& set) {
                auto* w = new QWidget;
                w->setObjectName(QString::fromLatin1(key));
                w->setProperty("setName", set.name);
                return w;
            };
        };
        // Each function returns a reference to a shared slot, so the assignment changes what the
        // screen under test will call.
        SetScreens::compose() = named("fake_compose");
        SetScreens::genetic() = named("fake_genetic");
        SetScreens::picture() = named("fake_picture");
    }
    void TearDown() override {
        SetScreens::compose() = {};
        SetScreens::genetic() = {};
        SetScreens::picture() = {};
    }

    BaseScreen* push(test::ScreenFrame& f, bool pictures = false) {
        auto* screen = new BaseScreen(pictures);
        f.nav()->pushDetached(screen);
        // Gives the event loop time to lay out the grid; tile() returns null for a tile that is
        // not built yet.
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    // The ASSERT leaves only this helper. A missing tile is recorded as a failure, but the calling
    // test goes on.
    static void tap(BaseScreen* s, int index) {
        auto* tile = qobject_cast<ZmCard*>(s->grid()->tile(index));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
    }
};

// The genetic screen is chosen only for a set made up of chains. Set 0 has two chains and one
// plain reaction, so it goes to compose; set 1 has chains alone and goes to genetic; set 2 is
// empty, which must not pass as "all chains", and goes to compose.
TEST_F(BaseScreenTest, SetOpensTheScreenItsReactionsCallFor) {
    BaseStore::_write({
        {"Aralash",
         {chainReaction("Na", "NaOH"), chainReaction("K", "KOH"), reactionOf({"H₂"}, {"H"})}},
        {"Zanjirlar", {chainReaction("C", "CO₂"), chainReaction("S", "SO₂")}},
        {"Bo'sh", {}},
    });
    struct Case {
        int index;
        const char* screen;
    } cases[] = {{0, "fake_compose"}, {1, "fake_genetic"}, {2, "fake_compose"}};
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        tap(screen, c.index);
        ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current()->objectName() == c.screen; }));
        EXPECT_EQ(f.nav()->current()->property("setName"), screen->sets()[c.index].name);
        // A change made meanwhile shows once the set screen is closed.
        BaseStore::saveSet("Yangi " + QString::number(c.index), {});
        f.nav()->pop();
        ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == screen; }));
        // Starts with three sets and gains one in each pass, so the sizes are 4, 5 and 6. The new
        // sets have to come after the old ones, because the next pass still taps by the original
        // index.
        EXPECT_TRUE(test::waitUntil([&] { return screen->sets().size() == 4 + c.index; }));
    }
}

// With the pictures flag the content of a set no longer matters: "Zanjir" holds only a chain, and
// would open the genetic screen in the normal mode.
TEST_F(BaseScreenTest, PictureModeHasNoButtonsAndOpensThePictureScreen) {
    BaseStore::_write({{"Tuzlar", {reactionOf({"NaCl"}, {"Na", "Cl₂"})}},
                       {"Zanjir", {chainReaction("C", "CO")}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f, true);
    EXPECT_EQ(f.find<QLabel>("app_bar_title")->text(), "Zelmoranni rasmga aylantirish");
    // Makes sure that a tile exists first; without one, the two empty button lists below would
    // prove nothing.
    ASSERT_NE(screen->grid()->tile(0), nullptr);
    EXPECT_TRUE(screen->findChildren<QToolButton*>("set_publish").isEmpty());
    EXPECT_TRUE(screen->findChildren<QToolButton*>("set_delete").isEmpty());
    tap(screen, 1);
    ASSERT_TRUE(
        test::waitUntil([&] { return f.nav()->current()->objectName() == "fake_picture"; }));
    EXPECT_EQ(f.nav()->current()->property("setName"), "Zanjir");
}

TEST_F(BaseScreenTest, EmptyBaseShowsTheEmptyState) {
    // No set is written here: SetUp() has removed the base file, so this also covers a first start
    // without any file.
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    auto* empty = screen->findChild<ZmEmpty*>("base_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->message(),
              "Baza bo'sh.\n\"Zelmoran tuzish\" oynasida zelmoranlarni yozib, \"Bazaga saqlash\" "
              "ni bosing.");
    EXPECT_EQ(f.find<QLabel>("app_bar_title")->text(), "Zelmoranlar bazasi");
}

TEST_F(BaseScreenTest, DeleteDialogShowsALongNameWholeOrScrolls) {
    // A name of 84 characters wraps in full; one of 300 without a space
    // breaks inside the word and, taller than the window allows, scrolls.
    const QString words = QString("Anorganik kimyo ").repeated(6).left(84);
    const QString block = QString("X").repeated(300);
    for (const QString& name : {words, block}) {
        BaseStore::_write({{name, {reactionOf({"CaO"}, {"Ca"})}}});
        // The window is kept small on purpose, so that the long name cannot fit and the dialog has
        // to scroll.
        test::ScreenFrame f(QSize(420, 360));
        BaseScreen* screen = push(f);
        QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_delete"),
                          Qt::LeftButton);
        ASSERT_TRUE(f.waitFor("delete_cancel"));
        // Lets the dialog reach its final place and size before it is measured.
        test::spin(std::chrono::milliseconds(450));
        auto* text = f.find<QLabel>("dialog_text");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text().contains(name));
        auto* box = f.find("ask_dialog_card");
        // The card's own position is relative to its parent, so it is mapped to the window before
        // the comparison.
        const QRect inWindow(box->mapTo(box->window(), QPoint()), box->size());
        EXPECT_TRUE(box->window()->rect().contains(inWindow)) << name.size();
        // A scroll area puts its widget inside a viewport, so the label's parent is the viewport
        // and its grandparent the area itself.
        auto* scroll = qobject_cast<QScrollArea*>(text->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        // The height the wrapped text takes at the visible width. If it needs 500 and the viewport
        // is 200 high, the scroll bar must reach at least 300, or the last lines could not be
        // seen.
        const int needed = text->heightForWidth(scroll->viewport()->width());
        // Every line is either in view or reachable by scrolling.
        EXPECT_GE(scroll->viewport()->height() + scroll->verticalScrollBar()->maximum(), needed);
        ASSERT_TRUE(f.click("delete_cancel"));
        ASSERT_TRUE(test::waitUntil([&] { return f.find("app_dialog") == nullptr; }));
    }
}

TEST_F(BaseScreenTest, DeleteAsksFirstAndCancelKeepsTheSet) {
    BaseStore::_write(
        {{"Oksidlar", {reactionOf({"CaO"}, {"Ca"}), reactionOf({"MgO"}, {"Mg"})}}, {"Tuzlar", {}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    auto* del = screen->grid()->tile(0)->findChild<QToolButton*>("set_delete");
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->toolTip(), "O'chirish");
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_TRUE(f.waitFor("delete_cancel"));
    // The question names the set and counts its reactions, two here, so the user sees what would
    // be lost.
    EXPECT_EQ(f.find<QLabel>("dialog_text")->text(),
              "\"Oksidlar\" to'plami (2 ta zelmoran) bazadan o'chiriladi.");
    ASSERT_TRUE(f.click("delete_cancel"));
    // Leaves time for a deletion started by mistake to happen before the store is read.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(BaseStore::load().size(), 2);

    // The answer that keeps the set has the focus: a stray Space or Enter
    // does not delete.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_delete"),
                          Qt::LeftButton);
        ASSERT_TRUE(f.waitFor("delete_cancel"));
        // The focus may arrive only after the dialog is shown; a key sent earlier would go to
        // another widget and prove nothing.
        ASSERT_TRUE(test::waitUntil([&] { return f.find("delete_cancel")->hasFocus(); }));
        // Sent to whichever widget has the focus, as a real key press would be, and not straight
        // to the cancel button.
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(test::waitUntil([&] { return f.find("app_dialog") == nullptr; }));
        EXPECT_EQ(BaseStore::load().size(), 2);
    }

    QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_delete"),
                      Qt::LeftButton);
    ASSERT_TRUE(f.waitFor("delete_confirm"));
    ASSERT_TRUE(f.click("delete_confirm"));
    ASSERT_TRUE(test::waitUntil([&] { return screen->sets().size() == 1; }));
    EXPECT_EQ(BaseStore::load()[0].name, "Tuzlar");
}

TEST_F(BaseScreenTest, FailedDeleteIsReported) {
    BaseStore::_write({{"Oksidlar", {}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    // A folder where the temporary file should go makes the write fail.
    QDir().mkpath(BaseStore::_file() + ".tmp");
    QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_delete"),
                      Qt::LeftButton);
    ASSERT_TRUE(f.waitFor("delete_confirm"));
    f.click("delete_confirm");
    // Only the beginning is compared, which leaves the wording of the cause after it free.
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack().startsWith("\"Oksidlar\" to'plamini o'chirib bo'lmadi.");
    })) << f.snack().toStdString();
    // clearBase() removes files but not folders, so this one would make the writes of later tests
    // fail too.
    QDir(BaseStore::_file() + ".tmp").removeRecursively();
    // The write stopped at the temporary file, so the base file still has the set, and the screen
    // must not drop its tile either.
    EXPECT_EQ(BaseStore::load().size(), 1);
    EXPECT_EQ(screen->sets().size(), 1);
}

TEST_F(BaseScreenTest, OnlyTheFirstTenTilesEnterInTurn) {
    QList<SavedSet> sets;
    // Eleven sets, so that index 10 is the first tile past the ten that enter in turn.
    for (int i = 0; i < 11; ++i) sets.append({"To'plam " + QString::number(i), {}});
    BaseStore::_write(sets);
    // Large enough for tile 10 to be in view; the grid builds no tiles far outside it, and there
    // would be nothing to check.
    test::ScreenFrame f(QSize(1920, 1200));
    BaseScreen* screen = push(f);
    ASSERT_NE(screen->grid()->tile(10), nullptr);
    EXPECT_EQ(ZmEntrance::of(screen->grid()->tile(10)), nullptr);
    for (int i : {0, 1, 9}) {
        ZmEntrance* e = ZmEntrance::of(screen->grid()->tile(i));
        ASSERT_NE(e, nullptr) << i;
        // Each tile starts 55 ms after the one before: tile 0 at once, tile 1 after 55 ms, tile 9
        // after 495 ms.
        EXPECT_EQ(e->timeline().delayMs, 55 * i);
    }
}

TEST_F(BaseScreenTest, ManySetsBuildOnlyTheVisibleTiles) {
    QList<SavedSet> sets;
    for (int i = 0; i < 5000; ++i) sets.append({"To'plam " + QString::number(i), {}});
    BaseStore::_write(sets);
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    // A loose bound: the exact number depends on the window and tile size, but it must not grow
    // with the 5000 sets.
    EXPECT_LT(screen->grid()->builtIndices().size(), 100);
    screen->grid()->scrollToItem(4999, 0, 0);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_NE(screen->grid()->tile(4999), nullptr);
    // Tiles that scroll out of view are given up again, so a tile pointer must not be kept across
    // scrolling.
    EXPECT_EQ(screen->grid()->tile(0), nullptr);
}

// Takes the fewest columns that keep a tile within 360, with gaps of 16 between them. Two columns
// reach 2 * 360 + 16 = 736, so 737 needs a third. Four reach 4 * 360 + 3 * 16 = 1488, so 1536
// needs five.
TEST(BaseScreenColumns, TilesAreAtMost360Wide) {
    struct Case {
        double width;
        int columns;
    } cases[] = {{300, 1}, {360, 1}, {361, 2}, {736, 2}, {737, 3}, {1536, 5}};
    for (const Case& c : cases) EXPECT_EQ(BaseScreen::columnsFor(c.width), c.columns) << c.width;
}

class PublishTest : public BaseScreenTest {
protected:
    testserver::TestServer server;
    void SetUp() override {
        BaseScreenTest::SetUp();
        ASSERT_TRUE(server.listen());
        net::setSettingOverride("ZM_PLATFORM_URL", server.baseUrl());
        // The fallback address leads to the same server, so a second attempt there stays on this
        // machine and is counted with the other requests.
        net::setSettingOverride("ZM_PLATFORM_FALLBACK_URL", server.baseUrl());
        // Comes after the overrides, so that PlatformApi starts afresh with the local addresses in
        // force.
        PlatformApi::resetForTesting();
        // Without a profile file the teacher's name starts out empty, which the refusal test
        // relies on.
        QFile::remove(PlatformApi::profilePath());
    }
    void TearDown() override {
        // The overrides name a server that ends with this test object, so they are cleared before
        // anything else.
        net::clearSettingOverrides();
        BaseScreenTest::TearDown();
    }
    // Publishes the first set with the name typed as given.
    void publishWith(test::ScreenFrame& f, BaseScreen* screen, const QString& name) {
        // A test may publish twice; the first dialog has to be gone before the button under it can
        // be clicked.
        ASSERT_TRUE(test::waitUntil([&] { return f.find("app_dialog") == nullptr; }));
        QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_publish"),
                          Qt::LeftButton);
        ASSERT_TRUE(f.waitFor("publish_name"));
        auto* field = f.find<QLineEdit>("publish_name");
        EXPECT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// The name is trimmed before it is measured: "  Ab " leaves two characters and is refused, while "
// Ali " in the next test leaves three and passes. The check comes before saving, so the profile
// stays empty.
TEST_F(PublishTest, ShortNameIsRefusedAndNothingIsSavedOrSent) {
    BaseStore::_write({{"Kislotalar", {reactionOf({"HCl"}, {"H₂", "Cl₂"})}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    publishWith(f, screen, "  Ab ");
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == "Ism va familiyani to'liq yozing"; }));
    EXPECT_EQ(PlatformApi::loadProfile().teacher, "");
    EXPECT_EQ(server.requests().size(), 0);
}

TEST_F(PublishTest, NameIsSavedThenTheSetIsUploaded) {
    BaseStore::_write({{"Kislotalar", {reactionOf({"HCl"}, {"H₂", "Cl₂"})}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    publishWith(f, screen, " Ali ");
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == "Joylanmoqda..."; }));
    // Already stored, and trimmed, while the upload is only being announced: the name is saved
    // before the set is sent.
    EXPECT_EQ(PlatformApi::loadProfile().teacher, "Ali");
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == "\"Kislotalar\" platformaga joylandi"; }))
        << f.snack().toStdString();
    ASSERT_EQ(server.sets.size(), 1);
    EXPECT_EQ(server.sets[0].items.size(), 1u);

    // Publishing the same set again must be reported as an update and not as a new set.
    publishWith(f, screen, "Ali");
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack() == "\"Kislotalar\" platformada yangilandi";
    })) << f.snack().toStdString();
}

// The platform answers, but not as it should: the teacher gets the failure
// like any other, not a message that never comes.
TEST_F(PublishTest, AWrongShapedReplyShowsTheError) {
    BaseStore::_write({{"Kislotalar", {reactionOf({"HCl"}, {"H₂", "Cl₂"})}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    // Status 200 and valid JSON, but a list where the program expects something else, so neither
    // the status nor the parser catches it.
    server.setFault("POST", "/api/sets",
                    testserver::Fault{testserver::Fault::Kind::Answer, 200, "[1]", 0, 1});
    publishWith(f, screen, "Ali Valiyev");
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack() == "Platformadan noto'g'ri javob keldi. Qaytadan urinib ko'ring.";
    })) << f.snack().toStdString();
    // Both addresses lead to this server, so a count of one also proves that the bad reply was not
    // followed by an attempt at the fallback.
    EXPECT_EQ(server.count("POST", "/api/sets"), 1);
}

TEST_F(PublishTest, FailedProfileSaveIsReportedAndNothingIsSent) {
    BaseStore::_write({{"Kislotalar", {reactionOf({"HCl"}, {"H₂", "Cl₂"})}}});
    // A folder in the place of "settings.json" makes every save fail.
    ASSERT_TRUE(QDir().mkpath(PlatformApi::profilePath()));
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    publishWith(f, screen, "Ali Valiyev");
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack() ==
               "Ismni saqlab bo'lmadi (settings.json): fayl o'rnida shu nomdagi papka turibdi. "
               "Zelmoranlar platformaga joylanmadi.";
    })) << f.snack().toStdString();
    // Gives a request sent by mistake time to arrive before the count is taken.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requests().size(), 0);
    // SetUp() deletes the profile with QFile::remove(), which does not take away a folder, so the
    // next test would find it still in the way.
    QDir(PlatformApi::profilePath()).removeRecursively();
}

// The name is published under this computer's platform identity: when its
// file could not be read, the teacher learns of the new one before publishing.
TEST_F(PublishTest, AnUnreadableSettingsFileIsToldBeforePublishing) {
    BaseStore::_write({{"Kislotalar", {reactionOf({"HCl"}, {"H₂", "Cl₂"})}}});
    {
        // Opened in a block of its own, so the file is closed and its bytes are written before the
        // screen reads it.
        QFile settings(PlatformApi::profilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Breaks off in the middle of a key, as a half-written file would, so the name in it
        // cannot be used although it is there to see.
        settings.write("{\"teacher\": \"Ali\", \"tok");
    }
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_publish"),
                      Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack().startsWith(
            "Platforma sozlamalari faylini (settings.json) o'qib bo'lmadi, shuning uchun bu "
            "kompyuterga platformada yangi identifikator berildi");
    })) << f.snack().toStdString();
    // The notice does not stop the teacher: the dialog for the name still opens.
    EXPECT_TRUE(f.waitFor("publish_name"));
    QDir folder = QFileInfo(PlatformApi::profilePath()).dir();
    // The unreadable file was set aside under a name with this beginning; the copies are deleted
    // so that they do not pile up in the folder.
    for (const QString& name : folder.entryList({"settings.json.corrupt*"}, QDir::Files))
        folder.remove(name);
}

// An empty set is turned away at the click, before a name is asked for.
TEST_F(PublishTest, EmptySetIsRefusedWithoutADialog) {
    BaseStore::_write({{"Bo'sh", {}}});
    test::ScreenFrame f;
    BaseScreen* screen = push(f);
    QTest::mouseClick(screen->grid()->tile(0)->findChild<QToolButton*>("set_publish"),
                      Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == "Papkada zelmoran yo'q"; }));
    // Looked up only after the message has appeared, when the click has been dealt with.
    EXPECT_EQ(f.find("publish_name"), nullptr);
}

}  // namespace
}  // namespace zm
