/*
 * Drives GenScreen inside a ScreenFrame and checks what its handlers leave in the screen's state,
 * plan, layout and controls. Most tests get their screen from the fixture's open(), which pushes
 * it on the frame's navigator and spins the event loop before returning it. They then call
 * handlers directly or send mouse and wheel events to its widgets, and read the result back. The
 * badge hold time and the generator are static and outlive a test, so SetUp sets both before any
 * frame exists and TearDown puts the hold at 2000 ms.
 */
#include "app/test_variants/gen_screen.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "app/base/base_store.h"
#include "app/base/generate_screen.h"
#include "app/base/set_screens.h"
#include "app/test_variants/gen_controls.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using test::plainReactions;

// Looks a tool up by object name and gives null when the screen has none. The memorize test relies
// on that null to show that a tool was never built.
ToolIconBtn* tool(GenScreen* s, const char* key) {
    return s->findChild<ToolIconBtn*>(QString::fromLatin1(key));
}

struct GenScreenTest : ::testing::Test {
    void SetUp() override {
        // With a 30 ms hold, waiting for the zoom badge to hide takes a moment instead of the 2000
        // ms that TearDown sets again.
        GenScreen::setBadgeHoldMs(30);
        SetScreens::generator() = {};
    }
    void TearDown() override { GenScreen::setBadgeHoldMs(2000); }
    GenScreen* open(test::ScreenFrame& f, QList<ReactionPtr> reactions,
                    std::optional<TestMode> mode = std::nullopt, bool memorize = false) {
        auto* screen = new GenScreen(std::move(reactions), mode, memorize);
        f.nav()->pushDetached(screen);
        // Lets the events queued by the push run, so callers measure and click a screen that has
        // been laid out.
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
};

TEST_F(GenScreenTest, BlankSheetsStopAtTwentyAndZero) {
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2));
    EXPECT_FALSE(tool(s, "gen_blank_remove")->isEnabled());
    // 25 presses overshoot the limit of 20, so the last five must change nothing. The count of 21
    // is one sheet of questions plus 20 blank ones.
    for (int k = 0; k < 25; ++k) s->_addBlankPage();
    EXPECT_EQ(s->state().page.blankPages, 20);
    EXPECT_EQ(s->state().pageCount, 21);
    for (int k = 0; k < 25; ++k) s->_removeBlankPage();
    EXPECT_EQ(s->state().page.blankPages, 0);
    EXPECT_EQ(s->state().pageCount, 1);

    // Without reactions the button is disabled, and the handler called directly must refuse as
    // well. The page count still reads 1 although the layout is empty.
    GenScreen* empty = open(f, {});
    EXPECT_FALSE(tool(empty, "gen_blank_add")->isEnabled());
    empty->_addBlankPage();
    EXPECT_EQ(empty->state().pageCount, 1);
    EXPECT_TRUE(empty->layout().empty());
}

TEST_F(GenScreenTest, ZoomStepsLimitsBadgeAndPan) {
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(3));
    // Kept for the last check of the test: equal counts there prove that nothing in between laid
    // the questions out again.
    const int flows = s->flowCount();
    EXPECT_FALSE(s->state().panEnabled);
    // Steps multiply: 1.2 to the sixth power is 2.985984, which the badge rounds to 299%.
    for (int k = 0; k < 6; ++k) s->_zoomBy(1.2);
    EXPECT_NEAR(s->state().zoom, 2.985984, 1e-9);
    EXPECT_EQ(s->zoomBadge()->text(), "299%");
    EXPECT_TRUE(s->state().zoomBadge);
    EXPECT_TRUE(s->state().panEnabled);
    EXPECT_TRUE(test::waitUntil([&] { return !s->state().zoomBadge; })) << "the badge hides";

    // From 2.985984 two steps reach about 4.30 and the third would give 5.16, so it is cut to 5.0
    // and the other seven stay there.
    for (int k = 0; k < 10; ++k) s->_zoomBy(1.2);
    EXPECT_DOUBLE_EQ(s->state().zoom, 5.0);
    // The badge of the earlier steps has to be gone first, or the check after the next press would
    // see that one.
    EXPECT_TRUE(test::waitUntil([&] { return !s->state().zoomBadge; }));
    s->_zoomBy(1.2);
    EXPECT_FALSE(s->state().zoomBadge) << "a press at the limit flashes nothing";
    // Going from 5.0 down to 0.1 takes 22 divisions by 1.2, so 30 presses surely run into the
    // lower limit.
    for (int k = 0; k < 30; ++k) s->_zoomBy(1 / 1.2);
    EXPECT_DOUBLE_EQ(s->state().zoom, 0.1);
    EXPECT_FALSE(s->state().panEnabled);
    EXPECT_NEAR(s->state().transform.m11(), 0.1, 1e-9);

    // Hover, scroll and zoom repaint only.
    s->pagesView()->updateHover(QPointF(60, 90));
    // repaint() paints at once rather than queueing, so a layout run started by painting would
    // already be counted on the next line.
    s->pagesView()->repaint();
    EXPECT_EQ(s->flowCount(), flows);
}

TEST_F(GenScreenTest, DialogValuesAreClamped) {
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2));
    // 3 is raised to 5 and 80 is cut to 60. "middle" names no side, and the bottom margin of 15
    // shows that its 30 did not land there by default.
    s->applyMargin("top", 3);
    s->applyMargin("left", 80);
    s->applyMargin("middle", 30);
    EXPECT_EQ(s->state().page.marginTop, 5);
    EXPECT_EQ(s->state().page.marginLeft, 60);
    EXPECT_EQ(s->state().page.marginBottom, 15);
    // The same clamping at both ends: 45 becomes 40 and -2 becomes 0. The text block's size of 30
    // below becomes 24.
    s->applySpacing("question", 45);
    s->applySpacing("pageNumber", -2);
    EXPECT_EQ(s->state().page.questionGap, 40);
    EXPECT_EQ(s->state().page.pageNumberGap, 0);
    s->addTextBlock("Diqqat", 1, 30);
    ASSERT_EQ(s->plan().textBlocks().size(), 1);
    EXPECT_EQ(s->plan().textBlocks()[0].size, 24);
}

TEST_F(GenScreenTest, DeletingAQuestionRemovesItsReactionAndRenewsThePlan) {
    test::ScreenFrame f;
    QList<ReactionPtr> reactions = plainReactions(2);
    for (int k = 0; k < 3; ++k)
        reactions.append(test::unknownChain({"Na", "Na₂O", "NaOH", "NaCl"}));
    GenScreen* s = open(f, reactions, TestMode{true, false, 1});
    ASSERT_NE(s->plan()._test(), nullptr);
    const QString key = s->plan().planKey();
    // Fetched before the removal, since the plan is renewed by it and the same lookup could then
    // give another reaction. Holding the pointer lets contains() look for exactly this one.
    const ReactionPtr gone = s->plan().reactions()[s->plan()._ri(1, 2)];
    s->removeQuestion(2);
    EXPECT_EQ(s->plan().reactions().size(), 4);
    EXPECT_FALSE(s->plan().reactions().contains(gone));
    ASSERT_NE(s->plan()._test(), nullptr);
    EXPECT_NE(s->plan().planKey(), key);
}

TEST_F(GenScreenTest, TheHoverFrameRemovesTheQuestionUnderThePointer) {
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(3));
    GenPagesView* view = s->pagesView();
    const auto placed = s->layout().placed(0);
    ASSERT_FALSE(placed.empty());
    // Placed rectangles are in print page units. They are scaled to the page width in the view,
    // then mapped by the view transform to widget coordinates: with a page drawn at half the print
    // width, k is 0.5 and x = 200 becomes 100 before the transform.
    const double k = view->pageWidth() / kPrintPageWidth;
    const QPointF inside = view->viewTransform().map(placed[0].rect.center() * k);
    view->updateHover(inside);
    auto* cross = view->findChild<QToolButton*>("hover_remove");
    ASSERT_TRUE(cross && cross->isVisible());
    EXPECT_EQ(cross->toolTip(), "Bu zelmoranni o'chirish");
    view->updateHover(QPointF(2, 2));  // the margin: no question
    EXPECT_FALSE(cross->isVisible());
    // The move to the margin hid the button, so the question is hovered again to have a visible
    // button and a question for the click to remove.
    view->updateHover(inside);
    QTest::mouseClick(cross, Qt::LeftButton);
    EXPECT_EQ(s->plan().reactions().size(), 2);
}

TEST_F(GenScreenTest, MemorizeModeHasNoShuffleOrAnswersAndSaves) {
    test::ScreenFrame f;
    GenScreen* s = open(f, plainReactions(2), std::nullopt, true);
    EXPECT_EQ(tool(s, "gen_shuffle"), nullptr);
    EXPECT_EQ(tool(s, "gen_answers"), nullptr);
    bool saves = false;
    for (QLabel* label : s->findChildren<QLabel*>()) saves |= label->text() == "Saqlash";
    EXPECT_TRUE(saves);
    // Memorize sheets ask nothing: the working copy holds the revealed forms.
    for (const ReactionPtr& r : s->plan().reactions()) EXPECT_EQ(r->n, 0);
    GenScreen* plain = open(f, plainReactions(2));
    for (const ReactionPtr& r : plain->plan().reactions()) EXPECT_NE(r->n, 0);
    EXPECT_NE(tool(plain, "gen_shuffle"), nullptr);
    // The tooltip names what the next press will do, so it changes from showing to hiding once the
    // answers are on.
    EXPECT_EQ(tool(plain, "gen_answers")->button()->toolTip(), "Javoblarni ko'rsatish");
    plain->toggleAnswers();
    EXPECT_EQ(tool(plain, "gen_answers")->button()->toolTip(), "Javoblarni yashirish");
    EXPECT_TRUE(tool(plain, "gen_answers")->active());
}

TEST_F(GenScreenTest, ControlsDisabledButtonAndComboWithoutEntry) {
    test::ScreenFrame f;
    int taps = 0;
    // Has no parent, hence the delete below. The click goes to the inner button, which shows that
    // disabling the wrapper reaches it too.
    auto* button = new ToolIconBtn("add", "Bo'sh list qo'shish", [&] { ++taps; });
    button->setEnabled(false);
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(button->button()->toolTip(), "Bo'sh list qo'shish");
    delete button;

    GenScreen* s = open(f, plainReactions(1));
    // A size between entries is rounded for the label and the selection: 12.4 shows as 12, entry
    // 6. A family absent from the list still shows its name, but with no entry selected (-1).
    s->setFontPt(12.4);
    auto* size = s->findChild<ComboBox*>("gen_font_size");
    EXPECT_EQ(size->label(), "Shrift: 12");
    EXPECT_EQ(size->current(), 6);
    s->setFontFamily("Arial");
    auto* family = s->findChild<ComboBox*>("gen_font_family");
    EXPECT_EQ(family->label(), "Arial");
    EXPECT_EQ(family->current(), -1);
}

TEST_F(GenScreenTest, GenerateOpensTheEditorWithTheMarkedReactions) {
    // The stored base outlives a test, so it is cleared here and again at the end.
    test::clearBase();
    BaseStore::_write({{"A", plainReactions(4)}});
    test::ScreenFrame f;  // installs the editor as the generator
    auto* screen = new GenerateScreen;
    f.nav()->pushDetached(screen);
    test::spin(std::chrono::milliseconds(30));
    // Two of the four reactions are marked, at indexes 1 and 3, so a plan of two proves that the
    // unmarked ones stayed behind.
    screen->setMarked(0, 1, true);
    screen->setMarked(0, 3, true);
    ASSERT_TRUE(f.click("generate_btn"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<GenScreen*>(f.nav()->current()); }));
    auto* gen = qobject_cast<GenScreen*>(f.nav()->current());
    EXPECT_EQ(gen->plan().reactions().size(), 2);
    EXPECT_EQ(gen->layout().placed(0).size(), 2u);
    EXPECT_FALSE(gen->testMode().has_value());
    test::clearBase();
}

// In a narrow window the toolbar scrolls sideways: by its scroll bar, which
// is tall enough to take hold of, and by the mouse wheel; at its end the last
// tool stands whole in view, and no tool is cut at the bottom.
TEST_F(GenScreenTest, NarrowToolbarScrollsToItsLastTool) {
    for (const bool memorize : {false, true}) {
        SCOPED_TRACE(memorize ? "memorize" : "plain");
        test::ScreenFrame f(QSize(800, 600));
        GenScreen* s = open(f, plainReactions(3), std::nullopt, memorize);
        auto* band = s->findChild<QScrollArea*>("gen_toolbar");
        ASSERT_TRUE(band);
        QScrollBar* bar = band->horizontalScrollBar();
        ToolIconBtn* last = tool(s, "gen_watermark");
        // True only if the whole rectangle of the last tool, in viewport coordinates, lies inside
        // the viewport; a tool cut at an edge fails.
        const auto inView = [&] {
            const QRect at(last->mapTo(band->viewport(), QPoint(0, 0)), last->size());
            return band->viewport()->rect().contains(at);
        };
        // Without the shuffle and answers tools the memorize toolbar fits.
        EXPECT_EQ(bar->isVisible(), !memorize);
        if (!memorize) {
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_GE(bar->height(), 8);
            EXPECT_FALSE(inView());
        }
        // A turn of the wheel over the band moves it sideways.
        for (int k = 0; k < 10 && bar->value() < bar->maximum(); ++k) {
            const QPointF at(band->width() / 2.0, band->height() / 2.0);
            // One notch of a plain vertical wheel (-120), with no sideways delta, so any
            // horizontal movement is the band's own doing. The loop's cap of ten turns ends the
            // test with a failure if the band never moves.
            QWheelEvent wheel(at, band->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(band->viewport(), &wheel);
        }
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(inView());
        for (auto* b : band->widget()->findChildren<ToolIconBtn*>())
            EXPECT_LE(b->mapTo(band->viewport(), QPoint(0, b->height())).y(),
                      band->viewport()->height())
                << b->objectName().toStdString();
    }
    // Wide enough, the band shows no bar and keeps its height.
    test::ScreenFrame wide(QSize(1280, 800));
    GenScreen* s = open(wide, plainReactions(3));
    auto* band = s->findChild<QScrollArea*>("gen_toolbar");
    EXPECT_FALSE(band->horizontalScrollBar()->isVisible());
    EXPECT_EQ(band->height(), 64);
}

}  // namespace
}  // namespace zm
