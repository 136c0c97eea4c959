/*
 * Drives the chain editor through its widgets and compares the board with the state behind it. A
 * test changes the state or works a control, then reads back nodes, arrows and control keys; a
 * change made directly to the state needs rebuild() to reach the board. Keys carry a path: r is
 * the root, r0 its first child, rU1 the child above its second substance, and a trailing _0 is a
 * substance's index. Dialogs, focus and the end of a drag come later through the event loop, so
 * those checks wait. The last tests also save to the base and read it back.
 */
#include "app/chain_editor/genetic_board.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>
#include <numbers>

#include "app/base/base_screen.h"
#include "app/base/set_screens.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/frame/home_menu.h"
#include "app/reaction/rich_text.h"
#include "app/structure/structure_builder.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_card.h"
#include "app/widgets/pill_button.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

// The characters of a span tree, in order.
QString plain(const TextSpan& span) {
    QString out = span.text;
    for (const InlineSpan& child : span.children)
        if (const auto* t = std::get_if<TextSpan>(&child.item)) out += plain(*t);
    return out;
}

// Opens an editor with a new chain for each test. Reduced motion is switched on before the screen
// is made and handed back afterwards, since the override is static and would reach later tests.
class GeneticBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        screen = new GeneticScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(20));
        board = screen->board();
    }
    void TearDown() override { ZmMotion::setReducedOverride(std::nullopt); }

    GeneticScreenState& st() { return screen->state(); }
    bool has(const QString& key) const { return board->keys().contains(key); }
    // The root written as `text` and confirmed.
    void confirmRoot(const QString& text) {
        // A failed ASSERT leaves just this helper, not the calling test.
        auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // done decides how the cell is shown: finished text when true, an open field when false.
    static GNPtr doneNode(const QString& text) {
        GSubPtr s = GSub::make(text);
        s->done = true;
        return GN::from({s});
    }
    // dir is 0 for right, 1 for left, 2 for up and 3 for down.
    static GEPtr edgeTo(GNPtr to, int dir = 0) {
        auto e = std::make_shared<GE>();
        e->to = std::move(to);
        e->dir = dir;
        return e;
    }

    // The board "A → B", drags ending 30 ms after the last movement.
    GEPtr oneArrow() {
        // The state is replaced directly, so rebuild() has to follow. The returned pointer is a
        // second owner beside the tree and keeps the arrow alive after an undo has taken it out.
        GEPtr e = edgeTo(doneNode("B"));
        st().root = doneNode("A");
        st().root->edges = {e};
        board->setDragIntervals(400, 30);
        board->rebuild();
        return e;
    }

    test::ScreenFrame f;
    GeneticScreen* screen = nullptr;
    GeneticBoard* board = nullptr;
};

TEST_F(GeneticBoardTest, ANewBoardIsOneOpenField) {
    EXPECT_EQ(board->objectName(), "g_board");
    EXPECT_TRUE(has("g_field_r_0"));
    for (const QString& key : board->keys()) {
        EXPECT_FALSE(key.startsWith("g_add_") || key.startsWith("g_addarrow")) << key.toStdString();
        EXPECT_FALSE(key.startsWith("g_del")) << key.toStdString();
    }
    EXPECT_FALSE(has("g_ok_r_0"));
    // Blank or spaces only: no confirm button, and Enter leaves the cell open.
    auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "   ");
    EXPECT_FALSE(has("g_ok_r_0"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(st().root->subs[0]->done);
    EXPECT_TRUE(has("g_field_r_0"));
}

TEST_F(GeneticBoardTest, TypingTouchesOnlyTheMirrorAndTheFieldKeepsItsCaret) {
    auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
    ASSERT_NE(field, nullptr);
    // laidOut must stay silent during typing: a keystroke updates the text in the state and brings
    // up the confirm button without laying out the board again.
    QSignalSpy laid(board, &GeneticBoard::laidOut);
    field->setFocus();
    QTest::keyClicks(field, "Fe2O3");
    EXPECT_EQ(laid.count(), 0);
    EXPECT_EQ(st().root->subs[0]->text, "Fe₂O₃");
    EXPECT_EQ(st().focused, st().root->subs[0]->uid);
    EXPECT_TRUE(has("g_ok_r_0"));
    // The caret is put in the middle, at 2 of 5, where a newly filled field would not have it. The
    // same pointer afterwards shows that rebuild() keeps the open field and does not make another.
    field->setCursorPosition(2);
    board->rebuild();
    EXPECT_EQ(board->control("g_field_r_0"), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 2);
}

TEST_F(GeneticBoardTest, AConfirmedNodeOffersArrowsOnEverySide) {
    confirmRoot("Fe");
    EXPECT_TRUE(st().root->subs[0]->done);
    for (const char* key : {"g_text_r_0", "g_addarrow_r", "g_add_1_r", "g_add_2_r", "g_add_3_r"})
        EXPECT_TRUE(has(key)) << key;
    EXPECT_FALSE(has("g_field_r_0"));
    // The right control makes one arrow and an open node after it.
    board->tap("g_addarrow_r");
    ASSERT_EQ(st().root->edges.size(), 1);
    EXPECT_TRUE(has("g_field_r0_0"));
    EXPECT_TRUE(has("g_edge_r"));
    EXPECT_TRUE(has("g_edge_r_flip2"));
    EXPECT_TRUE(has("g_del_r0"));
    EXPECT_FALSE(has("g_add_1_r0"));  // the child of a right arrow: no control on its left
    // Tapping the finished cell opens it again, with the caret in its field.
    board->tap("g_text_r_0");
    ASSERT_TRUE(test::waitUntil([&] {
        auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
        return field && field->hasFocus();
    }));
    EXPECT_TRUE(has("g_fork_r_1"));
    EXPECT_FALSE(has("g_del_r"));  // the root cannot be deleted
}

TEST_F(GeneticBoardTest, ForkLabelsMoveToTheSharedArrowAndBack) {
    GSubPtr a = GSub::make("Fe");
    a->done = false;
    st().root = GN::from({a});
    GEPtr e = edgeTo(doneNode("FeCl3"));
    e->top = {makeItem({.text = "Cl2"})};
    st().root->edges = {e};
    board->rebuild();
    // setBranches is a coroutine that may stop to ask; the spin gives it time to finish when there
    // is nothing to ask.
    auto run = [&](int n) {
        auto task = board->setBranches(st().root, n);
        test::spin(std::chrono::milliseconds(5));
    };
    // With three branches the label no longer belongs to one arrow, so Cl2 leaves e->top for the
    // root's forkTop.
    board->tap("g_fork_r_3");
    EXPECT_EQ(st().root->edges.size(), 3);
    ASSERT_EQ(st().root->forkTop.size(), 1);
    EXPECT_EQ(st().root->forkTop[0]->text, "Cl2");
    EXPECT_TRUE(e->top.isEmpty());
    EXPECT_TRUE(has("g_fork_r"));
    EXPECT_TRUE(has("g_edge_r_2"));
    // Back at one: the remaining arrow takes the labels again, nothing asked.
    run(1);
    EXPECT_EQ(st().root->edges.size(), 1);
    EXPECT_FALSE(f.find("g_fork_confirm"));
    ASSERT_EQ(e->top.size(), 1);
    EXPECT_EQ(e->top[0]->text, "Cl2");
    EXPECT_TRUE(st().root->forkTop.isEmpty());
    EXPECT_FALSE(has("g_fork_r"));
}

TEST_F(GeneticBoardTest, DroppingAWrittenBranchAsksFirst) {
    st().root->subs[0]->text = "Fe";
    board->rebuild();
    auto task = board->setBranches(st().root, 3);
    ASSERT_EQ(st().root->edges.size(), 3);
    // Empty branches go without a question.
    auto quiet = board->setBranches(st().root, 2);
    EXPECT_FALSE(f.find("g_fork_confirm"));
    ASSERT_EQ(st().root->edges.size(), 2);
    auto back = board->setBranches(st().root, 3);
    // Going from three to two drops the last branch, so its text is what makes the question
    // necessary.
    st().root->edges[2]->to->subs[0]->text = "NaCl";
    auto asking = board->setBranches(st().root, 2);
    ASSERT_TRUE(f.waitFor("g_fork_confirm"));
    bool found = false;
    for (QLabel* l : f.app.findChildren<QLabel*>())
        found = found || l->text() ==
                             "1 ta shox va undagi yozilgan moddalar o'chiriladi. "
                             "Davom etilsinmi?";
    EXPECT_TRUE(found);
    ASSERT_TRUE(f.click("dialog_no"));
    // The next call opens a dialog with the same names. Unless the old one is gone first, the test
    // could find that and click it.
    ASSERT_TRUE(test::waitUntil([&] { return asking.isReady() && !f.find("g_fork_confirm"); }));
    EXPECT_EQ(st().root->edges.size(), 3);
    auto again = board->setBranches(st().root, 2);
    ASSERT_TRUE(f.waitFor("g_fork_confirm"));
    ASSERT_TRUE(f.click("g_fork_confirm"));
    ASSERT_TRUE(test::waitUntil([&] { return again.isReady(); }));
    EXPECT_EQ(st().root->edges.size(), 2);
}

TEST_F(GeneticBoardTest, VerticalArrowsHangFromTheirSubstance) {
    GSubPtr a = GSub::make("Fe"), b = GSub::make("O2");
    a->done = b->done = true;
    st().root = GN::from({a, b});
    board->rebuild();
    // Controls of the first substance end in the plain node path, while the second adds its index:
    // g_add_2_r1 is the upward arrow from substance 1.
    EXPECT_TRUE(has("g_add_2_r"));
    EXPECT_TRUE(has("g_add_2_r1"));
    EXPECT_TRUE(has("g_add_3_r1"));
    board->tap("g_add_2_r1");
    ASSERT_EQ(st().root->edges.size(), 1);
    EXPECT_EQ(st().root->edges[0]->dir, 2);
    EXPECT_EQ(st().root->edges[0]->src, 1);
    EXPECT_TRUE(has("g_edge_rU1"));
    EXPECT_TRUE(has("g_field_rU1_0"));
}

TEST_F(GeneticBoardTest, RemovingASubstanceMovesTheArrowsBelowIt) {
    GNPtr n = GN::from({GSub::make("A"), GSub::make("B"), GSub::make("C")});
    for (const GSubPtr& s : n->subs) s->done = false;
    for (int src : {0, 1, 2}) {
        GEPtr e = edgeTo(GN::make(), 3);
        e->src = src;
        n->edges.append(e);
    }
    st().root = n;
    board->rebuild();
    EXPECT_TRUE(has("g_rm_r_1"));
    // src is an index into subs, so it has to follow the removal: 0 stays, 1 becomes -1 and 2
    // becomes 1. Left at 2, the last arrow would point past the two substances that remain.
    board->tap("g_rm_r_1");
    ASSERT_EQ(n->subs.size(), 2);
    EXPECT_EQ(n->subs[1]->text, "C");
    EXPECT_EQ(n->edges[0]->src, 0);
    EXPECT_EQ(n->edges[1]->src, -1);  // it hung from B: now from the node
    EXPECT_EQ(n->edges[2]->src, 1);   // it hung from C, which is second now
}

TEST_F(GeneticBoardTest, ArrowCellsAreWideEnoughForTheirTexts) {
    GEPtr e = edgeTo(doneNode("B"));
    st().root = doneNode("A");
    st().root->edges = {e};
    board->rebuild();
    EXPECT_EQ(board->arrowWidth("g_edge_r"), 58);
    e->top = {makeItem({.text = "konsentrlangan H2SO4 va qizdirish"})};
    board->rebuild();
    const double text =
        RichText(labelSpans(e->top, Qt::black, ZmContext::zm(board))).naturalWidth();
    // Makes sure that the text, and not the 58 of an arrow without texts, sets the width.
    ASSERT_GT(text, 100);
    EXPECT_DOUBLE_EQ(*board->arrowWidth("g_edge_r"), text + 14 + 30);
    // Manual length adds the arrow's own length.
    st().manualLen = true;
    e->len = 60;
    board->rebuild();
    EXPECT_DOUBLE_EQ(*board->arrowWidth("g_edge_r"), text + 14 + 30 + 60);
}

TEST_F(GeneticBoardTest, DraggingTheTipTurnsTheArrowInSteps) {
    GEPtr e = oneArrow();
    st().checkpoint();
    const int steps = int(st().undo.size());
    const std::optional<QPointF> pivot = board->pivotOf(e);
    ASSERT_TRUE(pivot);
    // Turns an angle and a distance into a point around the pivot. y grows downwards, so negative
    // degrees lie above the level line.
    auto at = [&](double degrees, double r) {
        return *pivot + r * QPointF(std::cos(degrees * kDeg), std::sin(degrees * kDeg));
    };
    board->dragAngle(e, 0, at(5, 8));  // too near the pivot
    EXPECT_EQ(e->angle, 0);
    EXPECT_FALSE(st().dragging);
    board->dragAngle(e, 0, at(-30, 120));
    EXPECT_NEAR(e->angle, -30 * kDeg, 1e-9);
    EXPECT_TRUE(st().dragging);
    EXPECT_TRUE(BoardItem::rough);
    // The branch keeps its box while it turns: the pivot stays put.
    ASSERT_TRUE(board->pivotOf(e));
    // If the pivot moved with the turn, the next movement would be measured from another centre
    // and the arrow would drift away from the pointer.
    EXPECT_NEAR(board->pivotOf(e)->x(), pivot->x(), 1e-6);
    EXPECT_NEAR(board->pivotOf(e)->y(), pivot->y(), 1e-6);
    // The turn is limited: 55 degrees ends at 40, while -30 lay within the limit and was kept.
    board->dragAngle(e, 0, at(55, 120));
    EXPECT_NEAR(e->angle, 40 * kDeg, 1e-9);
    // No release is sent. The drag ends by itself when 30 ms pass without a movement, and its
    // movements together make one undo step.
    ASSERT_TRUE(test::waitUntil([&] { return !st().dragging; }));
    EXPECT_FALSE(BoardItem::rough);  // drawn smooth again once the drag is over
    EXPECT_EQ(st().undo.size(), steps + 1);
    st().undoOp();
    // Read through the root and not through e, since undo puts other objects into the tree.
    EXPECT_EQ(st().root->edges[0]->angle, 0);
}

TEST_F(GeneticBoardTest, ManualDragsLengthenInStepsOfSix) {
    GEPtr e = oneArrow();
    st().manualLen = true;
    const QPointF pivot = *board->pivotOf(e);
    // Up to the arrow's ordinary reach nothing is added: 100 leaves the length at 0, and 120 gives
    // 18, three steps of 6. A far drag stops at 1200, and one back near the pivot gives 0, not a
    // negative length.
    board->dragAngle(e, 0, pivot + QPointF(100, 0));
    EXPECT_EQ(e->len, 0);
    board->dragAngle(e, 0, pivot + QPointF(120, 0));
    EXPECT_EQ(e->len, 18);
    board->dragAngle(e, 0, pivot + QPointF(5000, 0));
    EXPECT_EQ(e->len, 1200);
    board->dragAngle(e, 0, pivot + QPointF(11, 0));
    EXPECT_EQ(e->len, 0);
}

TEST_F(GeneticBoardTest, UndoInTheMiddleOfADragIsSafe) {
    GEPtr e = oneArrow();
    st().checkpoint();
    const QPointF pivot = *board->pivotOf(e);
    board->dragAngle(e, 0, pivot + 120 * QPointF(std::cos(-30 * kDeg), std::sin(-30 * kDeg)));
    // Leaves the drag half finished: dragging is off, but the timer that ends it may still be
    // running when undo replaces the arrow.
    st().dragging = false;
    st().undoOp();
    // The test's own pointer has to go as well: it would keep the old arrow alive, and dragEdge,
    // which does not own it, could not expire.
    e.reset();
    EXPECT_TRUE(st().dragEdge.expired());
    ASSERT_TRUE(test::waitUntil([&] { return st().dragEdge.expired() && !st().dragging; }));
    EXPECT_TRUE(has("g_edge_r"));
}

TEST_F(GeneticBoardTest, UnknownsAreChosenInTheLetterDialog) {
    // A blank substance is named "Bu modda" in the dialog.
    auto* unk = qobject_cast<QToolButton*>(board->control("g_unk_r_0"));
    ASSERT_NE(unk, nullptr);
    unk->click();
    ASSERT_TRUE(f.waitFor("gl_text"));
    EXPECT_TRUE(f.find<QLabel>("gl_text")->text().contains("'Bu modda' moddasi"));
    f.find<QLineEdit>("gl_input")->setText("AB");
    ASSERT_TRUE(f.click("gl_ok"));
    ASSERT_TRUE(test::waitUntil([&] { return st().root->subs[0]->unknown; }));
    EXPECT_EQ(st().root->subs[0]->letter, "AB");
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("gl_text"); }));

    // An arrow without texts becomes one "?" above the line, and back.
    GEPtr e = oneArrow();
    board->tap("g_edge_r_unk");
    ASSERT_TRUE(f.waitFor("gl_ok"));
    ASSERT_TRUE(f.click("gl_ok"));
    ASSERT_TRUE(test::waitUntil([&] { return e->top.size() == 1; }));
    EXPECT_TRUE(e->top[0]->unknown);
    EXPECT_TRUE(e->bottom.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("gl_ok"); }));
    // The item made by the first pass has no text of its own, so clearing the mark takes the whole
    // item away and the arrow is bare again.
    board->tap("g_edge_r_unk");
    ASSERT_TRUE(f.waitFor("gl_clear"));
    ASSERT_TRUE(f.click("gl_clear"));
    ASSERT_TRUE(test::waitUntil([&] { return e->top.isEmpty(); }));
}

TEST(GeneticLabels, ItemsReadAsAChemistWritesThem) {
    const ZmPalette& pal = ZmPalette::light();
    auto items = [](std::initializer_list<GItem> list) {
        GItems out;
        for (const GItem& i : list) out.append(makeItem(i));
        return out;
    };
    // A number and its unit are joined by a space; separate conditions, as in the next case, by a
    // comma.
    EXPECT_EQ(plain(labelSpans(items({{.text = "500"}, {.text = "°C"}}), Qt::black, pal)),
              "500 °C");
    EXPECT_EQ(plain(labelSpans(items({{.text = "H2SO4"}, {.text = "t°"}}), Qt::black, pal)),
              "H2SO4, t°");
    // An unknown with neither text nor letter reads as a question mark. With both, the letter
    // follows the text after a thin space, U+2009.
    EXPECT_EQ(plain(labelSpans(items({{.text = "", .unknown = true}}), Qt::black, pal)), "?");
    EXPECT_EQ(
        plain(labelSpans(items({{.text = "Cl2", .unknown = true, .letter = "B"}}), Qt::black, pal)),
        "Cl2\u2009B");
}

TEST(GeneticLabels, TheUnknownToggleGoesThereAndBack) {
    // With no item to mark on either side, one empty unknown is made on top, and the second toggle
    // removes it.
    auto [top, bottom] = toggleUnknown({}, {});
    ASSERT_EQ(top.size(), 1);
    EXPECT_TRUE(top[0]->unknown);
    EXPECT_TRUE(bottom.isEmpty());
    std::tie(top, bottom) = toggleUnknown(top, bottom);
    EXPECT_TRUE(top.isEmpty());
    const GItems written = {makeItem({.text = "Cl2"})};
    const GItems lower = {makeItem({.text = "t°", .unknown = true, .letter = "X"})};
    // One known item is enough for the toggle to make both unknown, and the letter X is kept. The
    // next toggle finds both unknown and clears marks and letters, while the texts stay.
    std::tie(top, bottom) = toggleUnknown(written, lower);
    EXPECT_TRUE(top[0]->unknown && bottom[0]->unknown);
    EXPECT_EQ(bottom[0]->letter, "X");
    std::tie(top, bottom) = toggleUnknown(top, bottom);
    EXPECT_FALSE(top[0]->unknown || bottom[0]->unknown);
    EXPECT_EQ(top[0]->text, "Cl2");
    EXPECT_EQ(bottom[0]->letter, "");
}

TEST_F(GeneticBoardTest, RemovingADrawingLeavesTheCoefficientInAnOpenField) {
    StructureBuilder b;
    b.benzene();
    GSubPtr s = GSub::make("2C6H6", false, {}, std::make_shared<const Structure>(b.build()));
    s->done = true;
    st().root = GN::from({s});
    board->rebuild();
    EXPECT_TRUE(has("g_text_r_0"));
    // structureEditor() gives a reference to a static hook. The test puts in one that answers at
    // once with an empty Structure, which stands for a deleted drawing, and restores the old one
    // when the task is done.
    auto saved = GeneticBoard::structureEditor();
    // The lambda captures nothing: a coroutine reaches captures through the lambda object, which
    // may be gone by the time it runs on.
    GeneticBoard::structureEditor() = [](QWidget*,
                                         StructurePtr) -> QCoro::Task<std::optional<Structure>> {
        co_return Structure();
    };
    auto task = board->editStruct(s);
    ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }));
    GeneticBoard::structureEditor() = saved;
    // The coefficient 2 is not part of the drawing, so it stays when C6H6 goes.
    EXPECT_EQ(s->text, "2");
    EXPECT_FALSE(s->structure);
    EXPECT_FALSE(s->done);
    auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "2");
}

TEST_F(GeneticBoardTest, ZoomStopsAtItsLimitsAndResets) {
    // There are more clicks than the limit needs, so the extra ones show that the zoom holds
    // there.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(f.click("g_zoom_in"));
    EXPECT_DOUBLE_EQ(board->zoom(), 2.4);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(f.click("g_zoom_out"));
    EXPECT_DOUBLE_EQ(board->zoom(), 0.35);
    ASSERT_TRUE(f.click("g_zoom_reset"));
    EXPECT_DOUBLE_EQ(board->zoom(), 1);
    // The reset also brings the scene's origin back to the view's top left corner.
    EXPECT_EQ(board->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
}

TEST_F(GeneticBoardTest, ThePillsExcludeEachOtherAndGiveTheCaretBack) {
    auto* field = qobject_cast<QLineEdit*>(board->control("g_field_r_0"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "S");
    auto* sup = f.find<PillButton>("g_sup_btn");
    auto* sub = f.find<PillButton>("g_sub_btn");
    ASSERT_TRUE(sup && sub);
    QTest::mouseClick(sub, Qt::LeftButton);
    EXPECT_TRUE(st().subMode);
    QTest::mouseClick(sup, Qt::LeftButton);
    EXPECT_TRUE(st().supMode);
    EXPECT_FALSE(st().subMode);
    EXPECT_FALSE(sub->active());
    EXPECT_TRUE(field->hasFocus());
    // Typed without clicking the field again, so the text arrives just because the pills left it
    // the focus. Superscript mode raises the digit and the sign alike.
    QTest::keyClicks(field, "2-");
    EXPECT_EQ(st().root->subs[0]->text, "S²⁻");
}

TEST_F(GeneticBoardTest, TheLengthSwitchSetsTheModeForLaterScreensToo) {
    // The mode is a default shared with later screens, so the test starts from the value it finds
    // and clicks a second time at the end to leave it unchanged.
    const bool before = st().manualLen;
    ASSERT_TRUE(f.click("g_len_mode"));
    EXPECT_EQ(st().manualLen, !before);
    EXPECT_EQ(GeneticScreenState::manualLenDefault(), !before);
    EXPECT_EQ(f.find<QPushButton>("g_len_mode")->text(),
              before ? "Strelka: avto" : "Strelka: qo'lda");
    ASSERT_TRUE(f.click("g_len_mode"));
    EXPECT_EQ(GeneticScreenState::manualLenDefault(), before);
}

TEST_F(GeneticBoardTest, ANarrowWindowMovesTheToolbarUnderTheTitle) {
    EXPECT_FALSE(screen->narrow());
    for (const char* key : {"g_len_mode", "g_undo_btn", "g_redo_btn", "g_save_btn", "g_gen_btn"})
        EXPECT_TRUE(f.find(key) && f.find(key)->isVisible()) << key;
    f.app.resize(820, 800);
    ASSERT_TRUE(test::waitUntil([&] { return screen->narrow(); }));
    EXPECT_EQ(f.find("g_tool_strip")->height(), 56);
    EXPECT_TRUE(f.find("g_tool_strip")->isVisible());
    // The extra-link button takes the first place.
    auto* link = new QToolButton;
    link->setObjectName("g_link_btn");
    screen->setLinkButton(link);
    auto* row = static_cast<QHBoxLayout*>(screen->toolbar()->layout());
    EXPECT_EQ(row->itemAt(0)->widget(), link);
}

}  // namespace
}  // namespace zm

namespace zm {
namespace {

// Starts without a screen, so that a test can prepare the base before an editor opens. The base is
// cleared before and after because its file outlives a test.
class GeneticFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        test::clearBase();
    }
    void TearDown() override {
        // One test puts a directory where the temporary file of a save goes. If it stayed, later
        // saves would fail too; if it is not there, the call does nothing.
        QDir(BaseStore::_file() + ".tmp").removeRecursively();
        test::clearBase();
        ZmMotion::setReducedOverride(std::nullopt);
    }
    test::ScreenFrame f;
};

TEST_F(GeneticFrame, AnUnwritableBaseSaysSoAndKeepsTheBoard) {
    auto* s = new GeneticScreen;
    f.nav()->pushDetached(s);
    test::spin(std::chrono::milliseconds(20));
    GeneticScreenState& st = s->state();
    st.root->subs[0]->text = "Fe";
    st.root->subs[0]->unknown = true;
    auto e = std::make_shared<GE>();
    e->to = GN::from({GSub::make("FeCl3")});
    st.root->edges.append(e);
    // A directory of this name cannot be opened as a file, so the write fails whatever rights the
    // test runs with.
    ASSERT_TRUE(QDir().mkpath(BaseStore::_file() + ".tmp"));
    ASSERT_TRUE(f.click("g_save_btn"));
    ASSERT_TRUE(f.waitFor("set_name_field"));
    f.find<QLineEdit>("set_name_field")->setText("Temir");
    ASSERT_TRUE(f.click("name_save"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Bazani saqlab bo'lmadi"); }));
    // A failed save must not look like a finished one: the set gets no name, the editor stays on
    // top and the chain keeps its content.
    EXPECT_FALSE(st.setName);
    EXPECT_EQ(f.nav()->current(), s);
    EXPECT_EQ(st.root->subs[0]->text, "Fe");
}

TEST_F(GeneticFrame, HomeAndTheBaseOpenTheChainEditor) {
    {
        ZelmoranApp app(nullptr);
        app.resize(1000, 900);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        auto* home = qobject_cast<HomeMenu*>(app.navigator()->routeAt(0));
        ASSERT_NE(home, nullptr);
        QTest::mouseClick(home->card("genetic"), Qt::LeftButton, {}, QPoint(100, 40));
        ASSERT_TRUE(test::waitUntil(
            [&] { return qobject_cast<GeneticScreen*>(app.navigator()->current()); }));
    }

    // A chain set from the base opens here; saved under its name, the base
    // screen shows it on return.
    BaseStore::saveSet("Temir", {test::chainReaction("Fe", "FeO")});
    auto* base = new BaseScreen(false);
    f.nav()->pushDetached(base);
    ASSERT_TRUE(SetScreens::genetic());
    // open() stays pending while the editor is on top and completes after the pop below.
    auto opening = base->open(BaseStore::load()[0]);
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<GeneticScreen*>(f.nav()->current()); }));
    auto* s = qobject_cast<GeneticScreen*>(f.nav()->current());
    EXPECT_EQ(s->state().setName, "Temir");
    EXPECT_EQ(s->state().root->subs[0]->text, "Fe");
    s->state().root->subs[0]->text = "Cu";
    s->state().root->subs[0]->unknown = true;
    ASSERT_TRUE(f.click("g_save_btn"));
    ASSERT_TRUE(f.waitFor("set_name_field"));
    // No name is typed: the field already holds the one from the opened set, as the message below
    // confirms.
    ASSERT_TRUE(f.click("name_save"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack() == "\"Temir\" bazaga saqlandi"; }));
    f.nav()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return opening.isReady(); }));
    // The base is loaded again, so this shows what was stored and not what the editor still holds.
    EXPECT_EQ(BaseStore::load()[0].items[0]->chain->root->subs[0]->t, "Cu");
}

}  // namespace
}  // namespace zm
