/*
 * Drives the topics screens inside a test frame and compares what is shown, what the shared
 * TopicData holds and what TopicStore reads back from disk. The static hooks of TopicScreens let
 * tests replace the printout, the chain generator and the picture maker with fakes. Those hooks
 * and the stored file outlive a single test, so the fixture resets them around each one. Actions
 * continue in the event loop after a click, which is why tests wait for a dialog or a changed
 * value before the next step.
 */
#include "app/topics/topics_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <cmath>

#include "app/picture/reaction_picture.h"
#include "app/topics/gen_result_screen.h"
#include "app/topics/generation_run.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topic_run.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/utils/user_error.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using test::ScreenFrame;

ReactionPtr rx(const QString& left, const QString& right) {
    return std::make_shared<const Reaction>(test::reaction({test::sub(left)}, {test::sub(right)}));
}

// A stored chain with a fixed small tree. Its time is left unset, so a picture of it is named by
// the id.
GenChain chain(int id, bool isNew = false) {
    GenChain c;
    c.id = id;
    c.tree = test::carbonOxidesChain();
    c.isNew = isNew;
    return c;
}

class TopicsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearStore();
        // The frame, being a member, is built before SetUp runs, so this fake replaces a hook that
        // the frame may have set. It captures the fixture, and TearDown has to remove it before
        // the fixture is gone.
        TopicScreens::generator() = [this](const QList<ReactionPtr>& r, std::optional<TestMode> m) {
            printed = r;
            printedMode = m;
            ++prints;
            return new QWidget;
        };
    }
    void TearDown() override {
        TopicScreens::generator() = {};
        TopicScreens::generate() = saved;
        TopicScreens::picture() = {};
        clearStore();
    }
    // The temporary path is cleared both as a folder and as a file, because the test of failed
    // writes puts a folder there, which QFile::remove cannot delete.
    static void clearStore() {
        QDir(TopicStore::_file() + ".tmp").removeRecursively();
        QFile::remove(TopicStore::_file() + ".tmp");
        QFile::remove(TopicStore::_file());
    }
    // Moves the data into the screen, which shares it from then on, so tests read later changes
    // through data() of the returned screen. The short spin lets the screen be laid out before
    // anything is clicked.
    TopicsScreen* open(TopicData data) {
        auto* screen = new TopicsScreen(std::make_shared<TopicData>(std::move(data)));
        frame.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    QString chainsTab(TopicsScreen* s) { return s->findChild<QTabBar*>()->tabText(1); }
    // Types a name into the open dialog and presses its OK button. The result tells that the
    // button could be pressed, not that the name was accepted; after a refused name the dialog
    // stays open and this can be called again.
    bool nameDialog(const QString& text) {
        if (!frame.waitFor(QStringLiteral("topic_name_field"))) return false;
        frame.find<QLineEdit>(QStringLiteral("topic_name_field"))->setText(text);
        return frame.click(QStringLiteral("topic_name_ok"));
    }
    QString nameError() { return frame.find<QLabel>(QStringLiteral("topic_name_error"))->text(); }
    // Waits until the widget is gone or hidden. Dialogs reuse the same names, so opening the next
    // one too early could make a lookup find the one that is still closing.
    bool dialogGone(const QString& key) {
        return test::waitUntil([&] {
            auto* w = frame.find(key);
            return !w || !w->isVisible();
        });
    }

    ScreenFrame frame;
    // Declared after the frame, so it holds the generator as it stands once the frame is built.
    // TearDown puts it back, as several tests replace it.
    TopicScreens::Generate saved = TopicScreens::generate();
    QList<ReactionPtr> printed;
    std::optional<TestMode> printedMode;
    int prints = 0;
};

TEST_F(TopicsScreenTest, TopicNamesAreCheckedAndStoredTrimmed) {
    TopicData data;
    data.topics = {Topic{1, "Metallar", {}}};
    data.nextId = 2;
    TopicsScreen* s = open(data);
    ASSERT_TRUE(frame.click("topic_add"));
    // Both blank names are tried in the same dialog, which also shows that a refusal does not
    // close it.
    for (const QString& bad : {QString(), QStringLiteral("   ")}) {
        ASSERT_TRUE(nameDialog(bad));
        EXPECT_EQ(nameError(), QStringLiteral("Mavzu nomini yozing"));
    }
    ASSERT_TRUE(nameDialog(QStringLiteral("METALLAR")));
    EXPECT_EQ(nameError(), QStringLiteral("Bunday mavzu bor"));
    ASSERT_TRUE(nameDialog(QStringLiteral("  Tuzlar ")));
    ASSERT_TRUE(test::waitUntil([&] { return s->data()->topics.size() == 2; }));
    EXPECT_EQ(s->data()->topics[1].name, QStringLiteral("Tuzlar"));
    // Read from disk, which shows that the new topic was written and not just added in memory.
    EXPECT_EQ(TopicStore::load().topics.size(), 2);

    // A rename to the topic's own name in another case is accepted.
    ASSERT_TRUE(dialogGone("topic_name_field"));
    s->_rename(1);
    ASSERT_TRUE(nameDialog(QStringLiteral("metallar")));
    ASSERT_TRUE(
        test::waitUntil([&] { return s->data()->topics[0].name == QStringLiteral("metallar"); }));
}

TEST_F(TopicsScreenTest, DeletingTopicsKeepsChainsAndClearingKeepsIdsRising) {
    TopicData data;
    data.topics = {Topic{1, "Metallar", {rx("Fe", "FeCl₂")}}};
    data.chains = {chain(3), chain(2)};
    // nextId stands above the highest chain id, 3, so that new ids do not collide with stored
    // ones.
    data.nextId = 4;
    TopicsScreen* s = open(data);
    EXPECT_EQ(chainsTab(s), QStringLiteral("Tayyor zanjirlar (2)"));
    s->_delete(1);
    ASSERT_TRUE(frame.waitFor("dialog_yes"));
    frame.click("dialog_yes");
    ASSERT_TRUE(test::waitUntil([&] { return s->data()->topics.isEmpty(); }));
    // Ready chains do not depend on the topic they came from, so both stay when it is deleted.
    EXPECT_EQ(s->data()->chains.size(), 2);

    // The next confirmation uses the same button name, so the first one has to be gone before it
    // is looked up again.
    ASSERT_TRUE(dialogGone("dialog_yes"));
    s->setTab(1);
    ASSERT_TRUE(frame.click("chains_clear_btn"));
    ASSERT_TRUE(frame.waitFor("dialog_yes"));
    frame.click("dialog_yes");
    ASSERT_TRUE(test::waitUntil([&] { return s->data()->chains.isEmpty(); }));
    EXPECT_EQ(chainsTab(s), QStringLiteral("Tayyor zanjirlar (0)"));
    // The ids 3 and 2 are free after clearing, but the next id must still be higher than both.
    EXPECT_GT(s->data()->newId(), 3);
}

TEST_F(TopicsScreenTest, ChainPictureIsOfferedUnderTheChainsTime) {
    test::InstalledFileSelector files;
    // The bytes are no real picture. This test looks just at the file name that is offered.
    TopicScreens::picture() = [](const Reaction&, int) { return QByteArray("png"); };
    TopicData data;
    GenChain dated = chain(5);
    dated.ts = QDateTime(QDate(2025, 3, 3), QTime(9, 5));
    data.chains = {dated, chain(4)};
    TopicsScreen* s = open(data);
    s->_toPng(5);
    ASSERT_TRUE(test::waitUntil([&] { return files->saveRequests == 1; }));
    EXPECT_EQ(files->lastSave.suggestedName, QStringLiteral("zanjir_20250303_0905.png"));
    // Gives the first save time to finish before the second one starts.
    test::spin(std::chrono::milliseconds(20));
    s->_toPng(4);
    ASSERT_TRUE(test::waitUntil([&] { return files->saveRequests == 2; }));
    EXPECT_EQ(files->lastSave.suggestedName, QStringLiteral("zanjir_4.png"));
}

TEST_F(TopicsScreenTest, TheFrameSavesAChainAsItsPictureInPng) {
    // The application frame installed the picture maker.
    ASSERT_TRUE(TopicScreens::picture());
    test::InstalledFileSelector files;
    QTemporaryDir dir;
    // The path that the fake file dialog gives back, as if it had been chosen there.
    files->saveAnswer = dir.filePath("zanjir.png");
    TopicData data;
    data.chains = {chain(5)};
    TopicsScreen* s = open(data);
    s->_toPng(5);
    ASSERT_TRUE(test::waitUntil([&] { return frame.snack().startsWith("Saqlandi: "); }));
    EXPECT_EQ(frame.snack(), "Saqlandi: " + *files->saveAnswer);
    QImage image;
    ASSERT_TRUE(image.load(*files->saveAnswer, "PNG"));
    // The expected size follows from the drawn body: each side is rounded up, 44 is added and the
    // sum is tripled. Taking off 1e-6 first keeps rounding noise from adding a pixel, so a width
    // of 200.0000001 counts as 200 and gives (200 + 44) * 3 = 732.
    const QSizeF body = pictureBody(Reaction::fromChain(test::carbonOxidesChain()), 5)->size();
    EXPECT_EQ(image.width(), (int(std::ceil(body.width() - 1e-6)) + 44) * 3);
    EXPECT_EQ(image.height(), (int(std::ceil(body.height() - 1e-6)) + 44) * 3);
    // The corner lies outside the drawing and must be opaque white, not transparent.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(TopicsScreenTest, NewBadgeAndSelectionReachTheGeneratorInStoredOrder) {
    TopicData data;
    data.chains = {chain(7, true), chain(6, true), chain(2)};
    TopicsScreen* s = open(data);
    s->setTab(1);
    test::spin(std::chrono::milliseconds(30));
    EXPECT_TRUE(frame.find("chain_new_7"));
    EXPECT_TRUE(frame.find("chain_new_6"));
    EXPECT_FALSE(frame.find("chain_new_2"));
    auto* badge = frame.find<QLabel>("chain_new_7");
    EXPECT_EQ(badge->text(), QStringLiteral("NEW"));

    ASSERT_TRUE(frame.click("pdf_mode_btn"));
    auto* all = frame.find<QPushButton>("pdf_all_btn");
    auto* done = frame.find<QPushButton>("pdf_done_btn");
    EXPECT_FALSE(done->isEnabled());
    // The button works as a switch: it marks all the chains and then offers to remove the marks.
    all->click();
    EXPECT_EQ(all->text(), QStringLiteral("Belgini olib tashlash"));
    EXPECT_EQ(s->selection().size(), 3);
    test::spin(std::chrono::milliseconds(20));
    auto* check = frame.find<QCheckBox>("pdf_check_6");
    ASSERT_TRUE(check);
    // With one chain unmarked the button offers to mark all again, while printing stays possible
    // with the two that are left.
    check->click();
    EXPECT_EQ(all->text(), QStringLiteral("Hammasini belgilash"));
    EXPECT_TRUE(done->isEnabled());
    // The first click marks the missing chain again, as not all were marked; the second removes
    // all the marks.
    all->click();
    all->click();
    EXPECT_TRUE(s->selection().isEmpty());
    EXPECT_FALSE(done->isEnabled());
    test::spin(std::chrono::milliseconds(20));
    // Chosen in reverse; printed in the stored order.
    frame.find<QCheckBox>("pdf_check_2")->click();
    test::spin(std::chrono::milliseconds(20));
    frame.find<QCheckBox>("pdf_check_7")->click();
    done->click();
    // The test choice is dismissed: a plain printout.
    ASSERT_TRUE(test::waitUntil([&] { return frame.app.overlays()->layers().size() > 0; }));
    // Lets the layer finish opening, so that the Escape key reaches it.
    test::spin(std::chrono::milliseconds(400));
    QTest::keyClick(frame.app.overlays()->layers().last(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return prints == 1; }));
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0]->chain, s->data()->chains[0].tree);
    // Escaping from the choice does not cancel the printout; it just leaves the test mode empty.
    // The screen stays in selection mode afterwards.
    EXPECT_FALSE(printedMode);
    EXPECT_TRUE(s->selecting());
}

TEST_F(TopicsScreenTest, RunWithOnlyEmptyTopicsAsksForReactions) {
    TopicData data;
    data.topics = {Topic{1, "Bo'sh", {}}};
    TopicsScreen* s = open(data);
    s->_generate();
    // Checked without waiting: the refusal has to come at once, before any dialog is opened.
    EXPECT_EQ(frame.snack(), QStringLiteral("Avval mavzuga zelmoranlar qo'shing"));
    EXPECT_TRUE(frame.app.overlays()->layers().isEmpty());
}

TEST_F(TopicsScreenTest, RunKeepsWhatTheResultScreenShows) {
    QList<ReactionPtr> asked;
    // The fake runs through without waiting and returns five chains. It writes into a local
    // variable of this test through a reference, so the run must be over before the test returns.
    TopicScreens::generate() = [&asked](QList<ReactionPtr> r, GenOptions o, GenProgress p,
                                        const QObject*) -> QCoro::Task<GenResult> {
        asked = r;
        p(0.5);
        p(1.0);
        GenResult result;
        for (int i = 0; i < 5; ++i) result.chains.append(test::carbonOxidesChain());
        result.requested = o.count;
        co_return result;
    };
    TopicData data;
    data.topics = {Topic{1, "Metallar", {rx("Fe", "FeCl₂"), rx("FeCl₂", "Fe(OH)₂")}}};
    data.chains = {chain(3, true)};
    // Five chains numbered from 8 on take the ids 8 to 12, and the first one in the list gets 12.
    data.nextId = 8;
    TopicsScreen* s = open(data);
    s->_generate();
    ASSERT_TRUE(frame.waitFor("pick_next"));
    auto* next = frame.find<QPushButton>("pick_next");
    // A topic has to be ticked before the run can go on. The button then tells how many reactions
    // the ticked topics hold.
    EXPECT_FALSE(next->isEnabled());
    frame.find<QCheckBox>("pick_1")->click();
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->text(), QStringLiteral("Davom etish (2 ta zelmoran)"));
    next->click();
    ASSERT_TRUE(frame.waitFor("cond_ok"));
    // Both fields are wrong, but just the error for the total is shown. The dialog stays open, so
    // the values can be corrected in place.
    frame.find<QLineEdit>("cond_total")->setText("abc");
    frame.find<QLineEdit>("cond_steps")->setText("11");
    frame.click("cond_ok");
    EXPECT_EQ(frame.find<QLabel>("cond_error")->text(),
              QStringLiteral("Jami genetik zelmoranlar: 1 dan 200 gacha son"));
    // Blanks around a number are accepted.
    frame.find<QLineEdit>("cond_total")->setText(" 5 ");
    frame.find<QLineEdit>("cond_steps")->setText("3");
    frame.click("cond_ok");
    ASSERT_TRUE(test::waitUntil([&] { return frame.find<GenResultScreen>("gen_result_screen"); }));
    auto* result = frame.find<GenResultScreen>("gen_result_screen");
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(result->list().size(), 5);
    EXPECT_EQ(result->list()[0].id, 12);
    EXPECT_EQ(result->list()[4].id, 8);
    // Removing 12, 11 and 9 leaves 10 and 8, in that order.
    for (int id : {12, 11, 9}) result->_remove(id);
    // Leaving by the back button keeps the two left.
    test::spin(std::chrono::milliseconds(30));
    QTest::mouseClick(result->findChild<QWidget*>("back"), Qt::LeftButton);
    // The stored list changes after the result screen has been left, so the test waits for the two
    // kept chains to join the old one.
    ASSERT_TRUE(test::waitUntil([&] { return s->data()->chains.size() == 3; }));
    EXPECT_EQ(s->data()->chains[0].id, 10);
    EXPECT_EQ(s->data()->chains[1].id, 8);
    EXPECT_TRUE(s->data()->chains[0].isNew && s->data()->chains[1].isNew);
    EXPECT_FALSE(s->data()->chains[2].isNew);
    // Since chains were kept, the screen moves to their tab.
    EXPECT_EQ(s->tab(), 1);
    EXPECT_EQ(TopicStore::load().chains.size(), 3);
}

TEST_F(TopicsScreenTest, RunLeftWithNoChainsStoresNoneAndClearsMarks) {
    TopicScreens::generate() = [](QList<ReactionPtr>, GenOptions, GenProgress,
                                  const QObject*) -> QCoro::Task<GenResult> {
        GenResult result;
        result.chains = {test::carbonOxidesChain()};
        result.requested = 10;
        co_return result;
    };
    TopicData data;
    data.topics = {Topic{1, "Metallar", {rx("Fe", "FeCl₂")}}};
    data.chains = {chain(3, true)};
    data.nextId = 4;
    TopicsScreen* s = open(data);
    s->_generate();
    ASSERT_TRUE(frame.waitFor("pick_1"));
    frame.find<QCheckBox>("pick_1")->click();
    frame.click("pick_next");
    ASSERT_TRUE(frame.waitFor("cond_ok"));
    frame.click("cond_ok");
    ASSERT_TRUE(test::waitUntil([&] { return frame.find<GenResultScreen>("gen_result_screen"); }));
    auto* result = frame.find<GenResultScreen>("gen_result_screen");
    // The single chain got id 4 from nextId. Removing it leaves the result screen with an empty
    // list.
    result->_remove(4);
    frame.nav()->pop();
    // No chain is added, so the cleared mark on the old chain is the sign that the run has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !s->data()->chains[0].isNew; }));
    EXPECT_EQ(s->data()->chains.size(), 1);
    // With nothing kept, the screen stays on the topics tab.
    EXPECT_EQ(s->tab(), 0);
    // The discarded chain's number stays used up: nextId is stored as 5, although no chain with id
    // 4 exists.
    EXPECT_EQ(TopicStore::load().nextId, 5);
}

TEST_F(TopicsScreenTest, GeneratorFailureIsTold) {
    TopicScreens::generate() = [](QList<ReactionPtr>, GenOptions, GenProgress,
                                  const QObject*) -> QCoro::Task<GenResult> {
        throw UserError(QStringLiteral("ishchi ishga tushmadi"));
        // Not reached, but it makes the lambda a coroutine. Without it the error would be thrown
        // by the call itself and not when the task is awaited.
        co_return GenResult{};
    };
    TopicData data;
    data.topics = {Topic{1, "Metallar", {rx("Fe", "FeCl₂")}}};
    TopicsScreen* s = open(data);
    s->_generate();
    ASSERT_TRUE(frame.waitFor("pick_1"));
    frame.find<QCheckBox>("pick_1")->click();
    frame.click("pick_next");
    ASSERT_TRUE(frame.waitFor("cond_ok"));
    frame.click("cond_ok");
    ASSERT_TRUE(test::waitUntil([&] { return !frame.snack().isEmpty(); }));
    // The message of the error is shown after a fixed beginning, and the progress dialog must
    // close on failure too.
    EXPECT_EQ(frame.snack(), QStringLiteral("Zanjir tayyorlashda xato: ishchi ishga tushmadi"));
    EXPECT_TRUE(s->data()->chains.isEmpty());
    EXPECT_TRUE(dialogGone("gen_progress"));
}

TEST_F(TopicsScreenTest, DetailSearchesNormalisedAndActsOnTopicPositions) {
    auto data = std::make_shared<TopicData>();
    data->topics = {
        Topic{1, "Kislotalar", {rx("SO₃", "H₂SO₄"), rx("Fe", "Fe³⁺"), rx("Na", "NaOH")}}};
    auto* detail = new TopicDetailScreen(data, 1);
    frame.nav()->pushDetached(detail);
    test::spin(std::chrono::milliseconds(30));
    auto* search = frame.find<QLineEdit>("topic_search");
    // A search of nothing but blanks counts as no search, so the total is shown and not a number
    // of matches.
    search->setText("   ");
    EXPECT_EQ(detail->countText(), QStringLiteral("Jami 3 ta zelmoran"));
    search->setText("h2so4");
    // The search ignores case and reads subscripts and superscripts as plain characters, so
    // "h2so4" finds H₂SO₄ and "fe3+" finds Fe³⁺. shown() gives positions in the topic, not rows on
    // the screen.
    EXPECT_EQ(detail->shown(), QList<int>({0}));
    search->setText("fe3+");
    EXPECT_EQ(detail->shown(), QList<int>({1}));
    EXPECT_EQ(detail->countText(), QStringLiteral("Topildi: 1 / 3"));
    test::spin(std::chrono::milliseconds(30));
    EXPECT_TRUE(frame.find("topic_edit_1"));
    // The search still shows a single row, whose position in the topic is 1. The button must
    // remove that reaction and not the first of the topic; NaOH then moves up to position 1.
    frame.click("topic_remove_1");
    ASSERT_EQ(data->topics[0].items.size(), 2);
    EXPECT_EQ(data->topics[0].items[1]->right[0]->t, QStringLiteral("NaOH"));
    EXPECT_EQ(TopicStore::load().topics[0].items.size(), 2);

    const ReactionPtr fresh = rx("Cu", "CuO");
    // Of the three, Cu = CuO is new, the second is a repeat of it within the import, and Na = NaOH
    // is already in the topic. One is added and two are counted as present, which brings the topic
    // to three.
    EXPECT_EQ(detail->mergeImported({fresh, rx("Cu", "CuO"), rx("Na", "NaOH")}),
              QStringLiteral("1 ta zelmoran import qilindi (2 tasi mavzuda bor edi)"));
    EXPECT_EQ(data->topics[0].items.size(), 3);
}

TEST_F(TopicsScreenTest, AFailedWriteIsToldAndTheChangeKept) {
    TopicData data;
    data.chains = {chain(2)};
    TopicsScreen* s = open(data);
    // A folder where the temporary file goes makes every write fail.
    ASSERT_TRUE(QDir().mkpath(TopicStore::_file() + ".tmp"));
    s->_deleteChain(2);
    // The chain is gone from memory although the file could not be written; the message tells of
    // the failed write.
    EXPECT_TRUE(s->data()->chains.isEmpty());
    EXPECT_TRUE(frame.snack().startsWith(QStringLiteral("Mavzularni saqlab bo'lmadi: ")))
        << frame.snack().toStdString();
    QDir(TopicStore::_file() + ".tmp").removeRecursively();
}

// The condition "which substances become unknown" offers every substance
// first (cond_main_1) and the main ones only second (cond_main_0), and each
// chip gives its own choice.
TEST_F(TopicsScreenTest, ConditionChipsStandInTheirOrderWithTheirKeys) {
    struct Case {
        const char* press;  // nothing: the defaults
        bool mainOnly;
    } cases[] = {{nullptr, false}, {"cond_main_0", true}, {"cond_main_1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press ? c.press : "defaults");
        // The outer optional is empty until the dialog has been answered. The inner one is the
        // answer itself, which may hold no options.
        std::optional<std::optional<GenOptions>> answer;
        // The coroutine reaches its captures through this lambda object, so the lambda is kept in
        // a variable that outlives the task.
        auto run = [&]() -> QCoro::Task<> { answer = co_await askConditions(frame.nav()); };
        auto task = run();
        ASSERT_TRUE(frame.waitFor("cond_ok"));
        auto* every = frame.find<QPushButton>("cond_main_1");
        auto* main = frame.find<QPushButton>("cond_main_0");
        ASSERT_TRUE(every && main);
        EXPECT_EQ(every->text(), "Asosiy va qo'shimcha moddalar");
        EXPECT_EQ(main->text(), "Faqat asosiy moddalar");
        // Both positions are converted to the window's coordinates, because a widget's own x
        // counts from its parent.
        EXPECT_LT(every->mapTo(&frame.app, QPoint()).x(), main->mapTo(&frame.app, QPoint()).x());
        EXPECT_TRUE(every->isChecked()) << "every substance by default";
        if (c.press) {
            ASSERT_TRUE(frame.click(c.press));
        }
        EXPECT_EQ(main->isChecked(), c.mainOnly);
        EXPECT_EQ(every->isChecked(), !c.mainOnly);
        ASSERT_TRUE(frame.click("cond_ok"));
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->mainOnly, c.mainOnly);
        // The next round opens a dialog with the same names, so this one must have closed first.
        ASSERT_TRUE(dialogGone("cond_dialog"));
    }
}

TEST_F(TopicsScreenTest, RunProgressIs360Wide) {
    RunProgress progress(frame.nav());
    ASSERT_TRUE(frame.waitFor("gen_progress"));
    EXPECT_EQ(frame.find("gen_progress")->width(), 360);
    // 42.6 percent is rounded to the nearest whole number and not cut off, hence "43%".
    progress.setValue(0.426);
    EXPECT_EQ(frame.find<QLabel>("gen_percent")->text(), "43%");
    progress.close();
    EXPECT_TRUE(dialogGone("gen_progress"));
}

// The title bars of the topic and of the generation result show only the
// icons of their buttons in a window narrower than 900, and follow the
// window when it is made wider or narrower.
TEST_F(TopicsScreenTest, TitleBarsGoCompactInANarrowWindow) {
    auto data = std::make_shared<TopicData>();
    data->topics = {Topic{1, "Metallar", {rx("Fe", "FeCl₂")}}};
    auto chains = std::make_shared<QList<GenChain>>(QList<GenChain>{chain(4)});
    struct Screen {
        // A function and not a finished widget, so that a screen is created only when its turn
        // comes, after the window has been made wide again.
        std::function<QWidget*()> make;
        QStringList keys;
    };
    const Screen screens[] = {
        {[&] { return new TopicDetailScreen(data, 1); }, {"topic_import", "topic_add_reaction"}},
        {[&] { return new GenResultScreen(chains, "1 ta zanjir tayyorlandi"); }, {"result_pdf"}},
    };
    for (const Screen& screen : screens) {
        frame.app.resize(1280, 800);
        frame.nav()->pushDetached(screen.make());
        test::spin(std::chrono::milliseconds(20));
        // The sizes cross the limit in both directions on the same screen: from the wide start to
        // 800, up to 1280 and back down to 899, the widest whole width that still counts as
        // narrow.
        for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(899, 700)}) {
            frame.app.resize(size);
            test::spin(std::chrono::milliseconds(20));
            const bool compact = size.width() < 900;
            for (const QString& key : screen.keys) {
                SCOPED_TRACE(key.toStdString() + " at " + std::to_string(size.width()));
                auto* b = frame.find<ZmToolbarButton>(key);
                ASSERT_TRUE(b);
                EXPECT_EQ(b->compact(), compact);
                EXPECT_EQ(b->text().isEmpty(), compact);
                // A compact button has no text, so its label moves to the tooltip. With the text
                // showing, the tooltip is empty.
                EXPECT_EQ(b->toolTip(), compact ? b->label() : QString());
                // The right edge of the button, measured in the window, must not stick out of it.
                EXPECT_LE(b->mapTo(&frame.app, QPoint(b->width(), 0)).x(), frame.app.width());
            }
        }
        frame.nav()->pop();
        test::spin(std::chrono::milliseconds(20));
    }
}

}  // namespace
}  // namespace zm
