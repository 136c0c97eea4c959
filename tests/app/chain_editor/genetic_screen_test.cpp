#include "app/chain_editor/genetic_screen.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/chain_editor/genetic_label_dialog.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/theme/zm_motion.h"
#include "tests/app/chain/chain_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

class GeneticScreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        screen = new GeneticScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(20));
        field = new QLineEdit(screen);
        field->show();
        field->setFocus();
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
    QTest::keyClick(f.find<QLineEdit>("gl_input"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(board(), "Fe");
    ASSERT_TRUE(f.click("gl_cancel"));
    ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }));
    test::spin(std::chrono::milliseconds(20));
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
    GeneticScreen screen(SavedSet{"Temir", {makeReaction(plain), makeReaction(withChain)}});
    EXPECT_EQ(screen.state().setName, "Temir");
    EXPECT_EQ(screen.state().root->subs[0]->text, "Fe");
    EXPECT_FALSE(screen.state().canUndo());
    GeneticScreen empty(SavedSet{"Bo'sh", {makeReaction(plain)}});
    EXPECT_EQ(empty.state().setName, "Bo'sh");
    EXPECT_EQ(empty.state().root->subs[0]->text, "");
    ZmMotion::setReducedOverride(std::nullopt);
}

}  // namespace
}  // namespace zm
