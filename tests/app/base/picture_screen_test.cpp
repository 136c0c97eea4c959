/*
 * Drives the screen that turns ticked reactions of a set into PNG files, through its real widgets
 * but with a fake file selector whose answers the tests set beforehand. A test opens the screen in
 * a frame, ticks cards, starts save() and waits for busy() to fall, then looks at the snack text,
 * the requests made and the files in a scratch folder. One ticked reaction goes to the save dialog
 * and several to the folder dialog. The last test walks the same way from the home menu in a whole
 * app.
 */
#include "app/base/picture_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/base/base_screen.h"
#include "app/frame/home_menu.h"
#include "app/frame/zelmoran_app.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/widgets/reaction_picture_view.h"
#include "app/widgets/virtual_grid.h"
#include "app/widgets/zm_spinner.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using namespace std::chrono_literals;

TEST(PictureFileNames, StemOfTheSetNameAndThePosition) {
    const struct {
        const char* set;
        int position;
        bool twoDigits;
        const char* name;
    } cases[] = {
        {"9-sinf", 3, false, "9-sinf_3.png"},
        {"9-sinf", 1, true, "9-sinf_01.png"},
        {"9-sinf", 2, true, "9-sinf_02.png"},
        {"9-sinf", 12, true, "9-sinf_12.png"},
        {"9-sinf", 123, true, "9-sinf_123.png"},
        {"   ", 1, true, "zelmoran_01.png"},
        {"", 4, false, "zelmoran_4.png"},
        {"??", 1, true, "___01.png"},
        {" a\\b/c:d*e?f\"g<h>i|j ", 2, false, "a_b_c_d_e_f_g_h_i_j_2.png"},
        {"Kislotalar — 1-mavzu", 7, true, "Kislotalar — 1-mavzu_07.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            pictureFileName(pictureFileStem(QString::fromUtf8(c.set)), c.position, c.twoDigits),
            QString::fromUtf8(c.name))
            << c.set;
}

// A set of `n` reactions of three substances each (one of them hidden),
// with a chain at index 1.
SavedSet sampleSet(const QString& name, int n) {
    SavedSet set{name, test::plainReactions(n)};
    // A set of one has no index 1, so it stays plain.
    if (n > 1) set.items[1] = test::chainReaction("C", "CO₂");
    return set;
}

class PictureScreenTest : public ::testing::Test {
protected:
    // The navigator takes the screen, and popping it destroys it, so the returned pointer must not
    // be used after a pop. The short spin lets the event loop run before widgets are looked up or
    // clicked.
    PictureScreen* open(SavedSet set) {
        auto* screen = new PictureScreen(std::move(set));
        f.nav()->pushDetached(screen);
        test::spin(30ms);
        return screen;
    }
    QPushButton* button(const char* key) const { return f.find<QPushButton>(key); }
    QString status() const { return f.find<QLabel>("pic_status")->text(); }
    // Runs a save to its end (the button is enabled again).
    bool saveAndWait(PictureScreen* s) {
        // busy() falls after a cancelled or failed save too, so true here means the run ended, not
        // that a file was written.
        s->save();
        return test::waitUntil([s] { return !s->busy(); }, 20s);
    }

    test::ScreenFrame f;
    test::InstalledFileSelector files;
    QTemporaryDir scratch;
};

TEST_F(PictureScreenTest, AnEmptySetSaysSoAndOffersNothing) {
    open(SavedSet{QStringLiteral("Bo'sh"), {}});
    auto* empty = f.find<ZmEmpty>("pic_empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message(), "Bu to'plamda zelmoran yo'q.");
    EXPECT_FALSE(button("pic_all")->isEnabled());
    EXPECT_FALSE(button("pic_save")->isEnabled());
    EXPECT_EQ(f.find<QLabel>("app_bar_title")->text(), "Bo'sh");
}

TEST_F(PictureScreenTest, TicksDecideTheBarAndTheAllButton) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 3));
    EXPECT_EQ(f.find<QLabel>("app_bar_title")->text(), "9-sinf");
    EXPECT_FALSE(button("pic_save")->isEnabled());
    EXPECT_EQ(status(), "Rasmga aylantirish uchun zelmoranlarni belgilang");
    EXPECT_EQ(button("pic_all")->text(), "Hammasini belgilash");

    // The check box and a tap on the card both tick.
    QTest::mouseClick(f.find<QCheckBox>("pic_check_0"), Qt::LeftButton);
    auto* card = f.find<ZmCard>("pic_card_2");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 60, 8));
    EXPECT_EQ(s->ticked(), (QList<int>{0, 2}));
    EXPECT_EQ(status(), "2 ta zelmoran belgilandi");
    EXPECT_TRUE(button("pic_save")->isEnabled());
    EXPECT_TRUE(f.find<QCheckBox>("pic_check_2")->isChecked());

    // With two of three ticked the button still adds the missing one; it clears the ticks once all
    // are set.
    QTest::mouseClick(button("pic_all"), Qt::LeftButton);
    EXPECT_EQ(s->ticked(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(button("pic_all")->text(), "Belgini olib tashlash");
    EXPECT_TRUE(f.find<QCheckBox>("pic_check_1")->isChecked());
    QTest::mouseClick(button("pic_all"), Qt::LeftButton);
    EXPECT_TRUE(s->ticked().isEmpty());
    EXPECT_FALSE(f.find<QCheckBox>("pic_check_0")->isChecked());
    EXPECT_EQ(button("pic_all")->text(), "Hammasini belgilash");
    EXPECT_FALSE(button("pic_save")->isEnabled());
}

TEST_F(PictureScreenTest, SeedsStartApartAndTheShuffleShowsOtherUnknowns) {
    const SavedSet set = sampleSet(QStringLiteral("9-sinf"), 3);
    PictureScreen* s = open(set);
    // Each card starts at 1000 plus 37 times its index, so index 2 gives 1074 and a few shuffles
    // on one card do not reach its neighbour's start.
    EXPECT_EQ(s->seed(0), 1000);
    EXPECT_EQ(s->seed(1), 1037);
    EXPECT_EQ(s->seed(2), 1074);
    // No shuffle on a chain card: its picture is the chain.
    EXPECT_FALSE(f.find<QToolButton>("pic_shuffle_1"));
    EXPECT_TRUE(f.find<ReactionPictureView>("pic_preview_1")->picture()->diagram());
    ASSERT_TRUE(f.find<QToolButton>("pic_shuffle_0"));

    // The preview is drawn in the look's ink at 21 px with the card's seed.
    auto* view = f.find<ReactionPictureView>("pic_preview_0");
    EXPECT_EQ(view->picture()->fontPx(), 21);
    EXPECT_EQ(view->picture()->maxWidth(), 900);
    EXPECT_EQ(view->picture()->unknowns(), pictureUnknowns(*set.items[0], 1000));
    // Some shuffle shows other unknowns; the seed goes up one by one.
    const QList<int> first = view->picture()->unknowns();
    int presses = 0;
    // Neighbouring seeds may pick the same unknowns, so one press need not change the list. The
    // limit of ten keeps the loop finite, and the check after it fails if nothing changed.
    while (view->picture()->unknowns() == first && presses < 10) {
        QTest::mouseClick(f.find<QToolButton>("pic_shuffle_0"), Qt::LeftButton);
        ++presses;
    }
    ASSERT_NE(view->picture()->unknowns(), first);
    EXPECT_EQ(s->seed(0), 1000 + presses);
    EXPECT_EQ(view->picture()->unknowns(), pictureUnknowns(*set.items[0], 1000 + presses));
    EXPECT_TRUE(s->ticked().isEmpty());  // the shuffle ticks nothing

    // The picture shows the preview's unknowns.
    s->setTicked(0, true);
    files->saveAnswer = scratch.filePath("a.png");
    ASSERT_TRUE(saveAndWait(s));
    QFile saved(scratch.filePath("a.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The file must match a fresh drawing with the same seed byte for byte, so drawing may depend
    // on nothing that varies between calls. The comparison with seed 1000 shows that the shuffled
    // seed, and not the starting one, reached the file.
    EXPECT_EQ(bytes, reactionToPng(set.items[0], 1000 + presses));
    EXPECT_NE(bytes, reactionToPng(set.items[0], 1000));
}

TEST_F(PictureScreenTest, ANewLookDrawsThePreviewsAgainInItsInk) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 2));
    auto* view = f.find<ReactionPictureView>("pic_preview_0");
    const QColor light = view->picture()->color();
    // The first argument selects the dark look. The theme is one shared instance that outlives
    // this test, so the last line puts the light look back for the tests that follow.
    ZmTheme::instance().apply(true, false);
    EXPECT_NE(view->picture()->color(), light);
    EXPECT_EQ(view->picture()->color(), QColor::fromRgba(ZmPalette::dark().ink));
    EXPECT_EQ(s->preview(0), view->picture());
    ZmTheme::instance().apply(false, false);
}

TEST_F(PictureScreenTest, HundredsOfReactionsBuildOnlyTheCardsInView) {
    PictureScreen* s = open(sampleSet(QStringLiteral("Katta"), 600));
    const QList<int> built = s->grid()->builtIndices();
    EXPECT_FALSE(built.isEmpty());
    EXPECT_LT(built.size(), 60);
}

TEST_F(PictureScreenTest, OnePictureGoesThroughTheSaveDialog) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 4));
    s->setTicked(2, true);
    files->saveAnswer = scratch.filePath("rasm");  // the extension is added
    QTest::mouseClick(button("pic_save"), Qt::LeftButton);
    // Busy while the picture is made: the button waits with a turning circle.
    EXPECT_TRUE(s->busy());
    EXPECT_FALSE(button("pic_save")->isEnabled());
    EXPECT_TRUE(f.find<ZmSpinner>("pic_spinner")->isVisible());
    ASSERT_TRUE(test::waitUntil([s] { return !s->busy(); }, 20s));
    EXPECT_FALSE(f.find<ZmSpinner>("pic_spinner")->isVisible());
    EXPECT_TRUE(button("pic_save")->isEnabled());
    // Index 2 is position 3, and a single picture gets no leading zero.
    EXPECT_EQ(files->lastSave.suggestedName, "9-sinf_3.png");
    EXPECT_EQ(files->lastSave.title, "Rasmni saqlash");
    const QString path = scratch.filePath("rasm.png");
    EXPECT_EQ(f.snack(), "Saqlandi: " + path);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // A corner pixel in opaque white shows that the background is painted and not left
    // transparent.
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(files->folderRequests, 0);
}

TEST_F(PictureScreenTest, SeveralPicturesGoIntoAFolderWithTwoDigitPositions) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 12));
    // The order of ticking does not count: names come from the place in the set, so indices 11, 0
    // and 1 give 12, 01 and 02.
    for (int i : {11, 0, 1}) s->setTicked(i, true);
    files->folderAnswer = scratch.path();
    ASSERT_TRUE(saveAndWait(s));
    EXPECT_EQ(files->lastFolderTitle, "Rasmlar saqlanadigan papkani tanlang");
    EXPECT_EQ(files->saveRequests, 0);
    for (const char* name : {"9-sinf_01.png", "9-sinf_02.png", "9-sinf_12.png"})
        EXPECT_FALSE(QImage(scratch.filePath(name)).isNull()) << name;
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(f.snack(), "3 ta rasm saqlandi: " + scratch.path());
    // The chain at position 2 is its diagram, the others their equations.
    EXPECT_NE(QImage(scratch.filePath("9-sinf_02.png")).size(),
              QImage(scratch.filePath("9-sinf_01.png")).size());
}

TEST_F(PictureScreenTest, ACancelledDialogEndsTheSaveWithoutAMessage) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 3));
    // No answer is set on the selector in this test, which stands for a user who cancels. Two
    // ticks lead to the folder dialog, and dropping one leads the next save to the save dialog.
    s->setTicked(0, true);
    s->setTicked(2, true);
    ASSERT_TRUE(saveAndWait(s));  // the folder dialog is cancelled
    EXPECT_EQ(files->folderRequests, 1);
    EXPECT_EQ(f.snack(), "");
    s->setTicked(2, false);
    ASSERT_TRUE(saveAndWait(s));  // and the save dialog
    EXPECT_EQ(files->saveRequests, 1);
    EXPECT_EQ(f.snack(), "");
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
    EXPECT_TRUE(button("pic_save")->isEnabled());
}

TEST_F(PictureScreenTest, AFailedWriteStopsTheRunAndKeepsWhatWasWritten) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 12));
    for (int i : {0, 1, 11}) s->setTicked(i, true);
    // A folder stands where the second picture goes.
    ASSERT_TRUE(QDir(scratch.path()).mkpath("9-sinf_02.png/ichida"));
    // The blocking folder has a child in it, so it is not empty and a rename cannot put a file in
    // its place.
    files->folderAnswer = scratch.path();
    ASSERT_TRUE(saveAndWait(s));
    EXPECT_TRUE(f.snack().startsWith("Xatolik: ")) << f.snack().toStdString();
    EXPECT_GT(f.snack().size(), QStringLiteral("Xatolik: ").size());
    // Pictures are written in set order: 1 is complete before 2 fails, and 12 is not written after
    // that. The temporary file of the failed one is gone as well.
    EXPECT_FALSE(QImage(scratch.filePath("9-sinf_01.png")).isNull());
    EXPECT_FALSE(QFile::exists(scratch.filePath("9-sinf_12.png")));
    EXPECT_FALSE(QFile::exists(scratch.filePath("9-sinf_02.png.tmp")));
}

TEST_F(PictureScreenTest, AFailedSaveDialogWriteIsReported) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 2));
    s->setTicked(0, true);
    // Neither folder in this path exists under the scratch folder, so the file cannot be created
    // there.
    files->saveAnswer = scratch.filePath("yo'q/papka/rasm.png");
    ASSERT_TRUE(saveAndWait(s));
    EXPECT_TRUE(f.snack().startsWith("Xatolik: ")) << f.snack().toStdString();
}

TEST_F(PictureScreenTest, ClosingTheScreenDuringARunStillWritesEveryPicture) {
    PictureScreen* s = open(sampleSet(QStringLiteral("9-sinf"), 5));
    for (int i = 0; i < 5; ++i) s->setTicked(i, true);
    files->folderAnswer = scratch.path();
    // The guard turns null when the screen is destroyed; from pop() on, s itself may dangle.
    QPointer<PictureScreen> guard(s);
    s->save();
    f.nav()->pop();
    // First the screen has to be gone, then the five files have to be there, so the run must not
    // depend on the screen still existing.
    ASSERT_TRUE(test::waitUntil([&] { return !guard; }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return QDir(scratch.path()).entryList(QDir::Files).size() == 5; }, 20s));
    EXPECT_FALSE(QImage(scratch.filePath("9-sinf_05.png")).isNull());
}

// From the home card through the base screen in picture mode to a picture.
TEST(PictureScreenWiring, TheHomeCardOpensTheBaseThenTheSetsPictures) {
    test::clearBase();
    // The base is stored before the app starts, so that the first tile is this set.
    BaseStore::_write({sampleSet(QStringLiteral("9-sinf"), 3)});
    test::InstalledFileSelector files;
    QTemporaryDir scratch;
    files->saveAnswer = scratch.filePath("x.png");
    // Calling done at once skips the animation between pages. The setting is static and must be
    // reset at the end, or later tests would run with it.
    Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
    ZelmoranApp app(nullptr);
    app.resize(1280, 800);
    app.show();
    auto* home = app.findChild<HomeMenu*>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::waitUntil([&] { return home->isVisible(); }));
    home->card(QStringLiteral("picture"))->setFocus();
    QTest::keyClick(home->card(QStringLiteral("picture")), Qt::Key_Return);
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<BaseScreen*>(app.navigator()->current()); }));
    auto* base = qobject_cast<BaseScreen*>(app.navigator()->current());
    // Lets the grid build its tiles, since tile(0) is read next.
    test::spin(30ms);
    auto* tile = qobject_cast<ZmCard*>(base->grid()->tile(0));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_TRUE(
        test::waitUntil([&] { return qobject_cast<PictureScreen*>(app.navigator()->current()); }));
    auto* pictures = qobject_cast<PictureScreen*>(app.navigator()->current());
    EXPECT_EQ(pictures->set().name, "9-sinf");
    pictures->setTicked(0, true);
    pictures->save();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(scratch.filePath("x.png")); }, 20s));
    app.navigator()->pop();
    app.navigator()->pop();
    Navigator::setTransition({});
    test::clearBase();
}

}  // namespace
}  // namespace zm
