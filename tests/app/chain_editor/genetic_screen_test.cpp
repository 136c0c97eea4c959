/*
 * Runs the whole editor screen inside a test frame to check what its state alone cannot show:
 * which widget gets a key press, what opening a set puts on the board, and where a save ends up. A
 * save first builds the board; a failed build only shows its message, and a good one goes to the
 * callback if there is one, or else through the name dialog into BaseStore. Reduced motion and the
 * stored base are shared by the tests, so they are set before and reset after. Dialogs and
 * navigation finish later, so the tests wait for them before checking.
 */
#include "app/chain_editor/genetic_screen.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/base/base_store.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/theme/zm_motion.h"
#include "app/ui/overlay_host.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/chain/chain_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Puts a text field with its own typed text beside a board with exactly one undo step, so a single
// Ctrl+Z shows which of the two reacted.
class GeneticScreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        screen = new GeneticScreen;
        f.nav()->pushDetached(screen);
        ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == screen; }));
        field = new QLineEdit(screen);
        field->show();
        field->setFocus();
        // The text is typed and not set, because QLineEdit clears its undo history in setText and
        // would then have nothing to undo.
        QTest::keyClicks(field, "abc");
        screen->state().root->subs[0]->text = "Fe";
        screen->state().checkpoint();
    }
    void TearDown() override { ZmMotion::setReducedOverride(std::nullopt); }
    QString board() const { return screen->state().root->subs[0]->text; }
    test::ScreenFrame f;
    GeneticScreen* screen = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(GeneticScreenKeys, ControlZInAFieldUndoesTheBoard) {
    ASSERT_EQ(screen->state().undo.size(), 1);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(board(), "");
    EXPECT_EQ(field->text(), "abc");  // the field's own undo did not run
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(board(), "Fe");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(board(), "");
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(board(), "Fe");
    // Auto-repeats are not acted on.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(field, &repeat);
    EXPECT_EQ(board(), "Fe");
    // Escape outside link mode goes on to the field.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &esc);
    EXPECT_EQ(board(), "Fe");
}

TEST_F(GeneticScreenKeys, NothingHappensUnderADialog) {
    auto task = showLetterDialog(screen, QString(), false, "'Fe' moddasi");
    ASSERT_TRUE(f.waitFor("gl_input"));
    // The key goes to the dialog's own input while the board still has a step to undo, so an
    // unchanged "Fe" shows that the screen left it alone.
    QTest::keyClick(f.find<QLineEdit>("gl_input"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(board(), "Fe");
    ASSERT_TRUE(f.click("gl_cancel"));
    ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }));
    // The keys act again once the dialog's layer has left the overlay host.
    const OverlayHost* host = OverlayHost::of(screen);
    ASSERT_TRUE(test::waitUntil([&] { return !host || host->layers().isEmpty(); }));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(board(), "");
}

TEST(GeneticScreen, OpensAChainOrASetsFirstChain) {
    ZmMotion::setReducedOverride(true);
    test::ScreenFrame f;
    GeneticTree chain;
    chain.root = test::node({"Fe"}, {makeEdge({.to = test::node({"FeCl3"})})});
    const GeneticTreePtr tree = makeTree(chain);
    Reaction plain;
    Reaction withChain;
    withChain.chain = tree;
    // The reaction without a chain comes first, so the screen has to search the set and not just
    // take its first item. A set with no chain at all still gives its name, over a blank board.
    GeneticScreen screen(SavedSet{"Temir", {makeReaction(plain), makeReaction(withChain)}});
    EXPECT_EQ(screen.state().setName, "Temir");
    EXPECT_EQ(screen.state().root->subs[0]->text, "Fe");
    EXPECT_FALSE(screen.state().canUndo());
    GeneticScreen empty(SavedSet{"Bo'sh", {makeReaction(plain)}});
    EXPECT_EQ(empty.state().setName, "Bo'sh");
    EXPECT_EQ(empty.state().root->subs[0]->text, "");
    // There is no fixture to do this reset. It is reached because EXPECT checks do not return
    // early; an ASSERT added above could leave reduced motion on for later tests.
    ZmMotion::setReducedOverride(std::nullopt);
}

}  // namespace
}  // namespace zm

namespace zm {
namespace {

class GeneticSaving : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        test::clearBase();
    }
    void TearDown() override {
        test::clearBase();
        ZmMotion::setReducedOverride(std::nullopt);
    }
    GeneticScreen* open(GeneticScreen* s) {
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(20));
        return s;
    }
    // A valid chain on the board: a → b with a unknown.
    static void fill(GeneticScreen* s) {
        GeneticScreenState& st = s->state();
        // A board that already has arrows keeps its texts and only gets its first substance marked
        // as unknown, so a loaded chain can be passed in as well.
        if (st.root->edges.isEmpty()) {
            st.root->subs[0]->text = "Fe";
            auto e = std::make_shared<GE>();
            e->to = GN::from({GSub::make("FeCl3")});
            st.root->edges.append(e);
        }
        st.root->subs[0]->unknown = true;
    }
    void name(const QString& text) {
        ASSERT_TRUE(f.waitFor("set_name_field"));
        f.find<QLineEdit>("set_name_field")->setText(text);
        ASSERT_TRUE(f.click("name_save"));
        // The field has to be gone before the next step, and the short spin after it lets the code
        // waiting on the dialog go on to its message or to the question about replacing.
        ASSERT_TRUE(test::waitUntil([&] { return !f.find("set_name_field"); }));
        test::spin(std::chrono::milliseconds(10));
    }
    test::ScreenFrame f;
};

TEST_F(GeneticSaving, WithACallbackTheChainGoesBackOnce) {
    int calls = 0;
    GeneticTreePtr got;
    // The screen may be deleted once it has left the navigator, and QPointer then turns null
    // instead of dangling in the later comparison.
    QPointer<GeneticScreen> s =
        open(new GeneticScreen(std::nullopt, {}, [&](const GeneticTreePtr& t) {
            ++calls;
            got = t;
        }));
    s->saveToBase();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.snack(), "Bo'sh tugun bor: modda yozing yoki shu tugunni olib tashlang");
    EXPECT_EQ(f.nav()->current(), s.data());
    fill(s);
    s->saveToBase();
    // Saving again before the screen has closed must not hand the chain over a second time.
    s->saveToBase();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->root->subs[0]->t, "Fe");
    EXPECT_FALSE(f.find("set_name_field"));
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() != s.data(); }));
    EXPECT_EQ(f.snack(), "Kartochka yangilandi");
    EXPECT_TRUE(BaseStore::load().isEmpty());
}

TEST_F(GeneticSaving, NamesAreAskedAndTakenNamesConfirmed) {
    BaseStore::saveSet("Temir", {test::chainReaction("Fe", "FeO")});
    GeneticScreen* s = open(new GeneticScreen);
    fill(s);
    s->saveToBase();
    name("   ");
    EXPECT_EQ(f.snack(), "Nomini yozing");

    s->saveToBase();
    // Names are compared without regard to letter case, so this one counts as taken. Answering no
    // must leave the stored set as it was: its second node is still FeO, not the FeCl3 from the
    // board.
    name("temir");
    ASSERT_TRUE(f.waitFor("replace_no"));
    ASSERT_TRUE(f.click("replace_no"));
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("replace_no"); }));
    ASSERT_EQ(BaseStore::load().size(), 1);
    EXPECT_EQ(BaseStore::load()[0].name, "Temir");
    EXPECT_EQ(BaseStore::load()[0].items[0]->chain->nodes()[1]->subs[0]->t, "FeO");

    s->saveToBase();
    name("Yangi");
    EXPECT_EQ(f.snack(), "\"Yangi\" bazaga saqlandi");
    ASSERT_EQ(BaseStore::load().size(), 2);
    // Its own name, in other letter case, asks nothing.
    s->saveToBase();
    // After the save above, "Yangi" is this board's own set. It is replaced without a question,
    // takes the new spelling, and the base stays at two sets.
    name("YANGI");
    EXPECT_FALSE(f.find("replace_no"));
    ASSERT_EQ(BaseStore::load().size(), 2);
    EXPECT_EQ(BaseStore::load()[1].name, "YANGI");
}

TEST_F(GeneticSaving, ASetKeepsItsOtherChains) {
    const SavedSet set{"Uch zanjir",
                       {test::chainReaction("A", "B"), test::chainReaction("C", "D"),
                        test::chainReaction("E", "F")}};
    BaseStore::saveSet(set.name, set.items);
    GeneticScreen* s = open(new GeneticScreen(set));
    EXPECT_EQ(s->state().root->subs[0]->text, "A");
    // Only the first chain of the set is on the board. Saving under the set's own name puts the
    // edited chain in its old place and leaves the chains starting with "C" and "E" where they
    // were.
    s->state().root->subs[0]->text = "Na";
    fill(s);
    s->saveToBase();
    name("uch zanjir");
    EXPECT_FALSE(f.find("replace_no"));
    const QList<SavedSet> base = BaseStore::load();
    ASSERT_EQ(base.size(), 1);
    ASSERT_EQ(base[0].items.size(), 3);
    EXPECT_EQ(base[0].items[0]->chain->root->subs[0]->t, "Na");
    EXPECT_EQ(base[0].items[1]->chain->root->subs[0]->t, "C");
    EXPECT_EQ(base[0].items[2]->chain->root->subs[0]->t, "E");
    // Another name makes a set of the board's chain alone.
    s->saveToBase();
    name("Natriy");
    ASSERT_EQ(BaseStore::load().size(), 2);
    EXPECT_EQ(BaseStore::load()[1].items.size(), 1);
}

}  // namespace
}  // namespace zm
