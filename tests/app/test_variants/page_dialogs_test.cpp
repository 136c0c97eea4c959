/*
 * Opens the generator's page dialogs and checks that edits reach the screen's state or plan while
 * the dialog is still open. Tests in the fixture push a generator screen into a frame, open a
 * dialog through the screen, then wait for a field by its object name and type into it. Values are
 * read back from state().page or plan(), which the dialogs write to. The chip test works without a
 * generator screen: it builds dialogs directly in an overlay window and compares fill colours in
 * both themes, and puts the shared theme back at the end.
 */
#include "app/test_variants/page_dialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/test_variants/gen_screen.h"
#include "app/test_variants/pdf_output.h"
#include "app/test_variants/test_choice_dialog.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/chip_look.h"
#include "tests/support/overlay_window.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

struct PageDialogsTest : ::testing::Test {
    // The index goes into the first formula, 2Na0, 2Na1 and so on, so the reactions differ from
    // one another. Their number matters to the add-text dialog, which shows it as a range.
    GenScreen* open(test::ScreenFrame& f, int reactions = 2) {
        QList<ReactionPtr> list;
        for (int i = 0; i < reactions; ++i)
            list.append(test::reactionOf({QStringLiteral("2Na%1").arg(i), "Cl₂"}, {"2NaCl"}));
        auto* screen = new GenScreen(list);
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    template <typename T>
    T* await(test::ScreenFrame& f, const QString& key) {
        // A non-fatal check is used because a fatal one cannot return from a function with a
        // value. On a timeout the result is null, so callers assert on it before use.
        EXPECT_TRUE(test::waitUntil([&] { return f.find<T>(key) != nullptr; }));
        return f.find<T>(key);
    }
};

TEST_F(PageDialogsTest, MarginsAreLiveAndLimited) {
    test::ScreenFrame f;
    GenScreen* s = open(f);
    s->_openMarginDialog();
    auto* top = await<QLineEdit>(f, "field_top");
    ASSERT_TRUE(top);
    top->setFocus();
    // Selecting the old text makes the typed digits replace it; without this they would be added
    // to the number already there.
    top->selectAll();
    QTest::keyClicks(top, "70");
    // The state takes the value cut to the upper limit, 70 to 60, while the field keeps what was
    // typed. Rewriting the field at each key would disturb a number that is still being entered.
    EXPECT_EQ(s->state().page.marginTop, 60);
    EXPECT_EQ(top->text(), "70") << "the typed text stays while the field has focus";
    top->clear();
    QTest::keyClick(top, Qt::Key_Backspace);
    EXPECT_EQ(s->state().page.marginTop, 60) << "an empty field changes nothing";
    // Moving the focus away is what brings the field in line with the state: the emptied field
    // shows 60 again, the last value accepted.
    f.find<QLineEdit>("field_left")->setFocus();
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(top->text(), "60");
    auto* down = f.find<QToolButton>("field_bottom_down");
    // Twelve presses run past the lower limit, so the margin must come to rest at 5 and the field
    // must show the same number.
    for (int k = 0; k < 12; ++k) QTest::mouseClick(down, Qt::LeftButton);
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(s->state().page.marginBottom, 5);
    EXPECT_EQ(f.find<QLineEdit>("field_bottom")->text(), "5");
}

TEST_F(PageDialogsTest, SpacingAllowsZeroAndStopsAtForty) {
    test::ScreenFrame f;
    GenScreen* s = open(f);
    s->_openSpacingDialog();
    auto* question = await<QLineEdit>(f, "field_question");
    ASSERT_TRUE(question);
    question->setFocus();
    question->selectAll();
    QTest::keyClicks(question, "41");
    // Typing 41 passes through 4 on the way, and the final value is cut to 40. Zero is accepted
    // below, unlike the margins, whose lowest value is 5.
    EXPECT_EQ(s->state().page.questionGap, 40);
    question->selectAll();
    QTest::keyClicks(question, "0");
    EXPECT_EQ(s->state().page.questionGap, 0);
}

TEST_F(PageDialogsTest, WatermarkChangesArriveAtOnce) {
    test::ScreenFrame f;
    GenScreen* s = open(f);
    s->_openWatermarkDialog();
    auto* text = await<QLineEdit>(f, "watermark_text");
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "Ko'p");
    EXPECT_EQ(s->state().page.watermarkText, "Ko'p");
    // Typing a text does not switch the watermark on; that takes the check box, which is clicked
    // below.
    EXPECT_FALSE(s->state().page.watermarkOn);
    f.find<QPushButton>("watermark_multiple")->click();
    f.find<QCheckBox>("watermark_on")->click();
    EXPECT_TRUE(s->state().page.watermarkOn);
    ASSERT_TRUE(f.click("watermark_dialog_close"));
    // The mode is read after the dialog has been told to close, so closing must keep the choice
    // rather than undo it.
    EXPECT_EQ(s->state().page.watermarkMode, WatermarkMode::multiple);
}

TEST_F(PageDialogsTest, AddedTextIsTrimmedAndLimited) {
    test::ScreenFrame f;
    GenScreen* s = open(f, 5);
    s->_openAddTextDialog();
    auto* text = await<QPlainTextEdit>(f, "add_text_text");
    ASSERT_TRUE(text);
    // The hint ends at the number of reactions, so the five reactions passed to open() give 1..5.
    EXPECT_EQ(f.find<QLineEdit>("add_text_position")->placeholderText(),
              "Savol raqami (masalan 1..5)");
    // Text made of spaces is empty after trimming and adds no block. The dialog stays open, since
    // the same field is filled again right after.
    text->setPlainText("   ");
    ASSERT_TRUE(f.click("add_text_go"));
    EXPECT_TRUE(s->plan().textBlocks().isEmpty());
    text->setPlainText("  I BO'LIM\nSavollar  ");
    ASSERT_TRUE(f.click("add_text_go"));
    ASSERT_EQ(s->plan().textBlocks().size(), 1);
    EXPECT_EQ(s->plan().textBlocks()[0].text, "I BO'LIM\nSavollar");
    // The position field was left blank, so the block carries no question number to stand before.
    // The line break inside the text survives, as only the ends are trimmed.
    EXPECT_FALSE(s->plan().textBlocks()[0].before.has_value());
}

// The four page dialogs close from the button beside their title, keeping
// what was set, and nothing else is left to close them but "OK".
TEST_F(PageDialogsTest, EachDialogClosesFromItsTitle) {
    struct Case {
        const char* box;
        std::function<void(GenScreen*)> open;
        const char* title;
    };
    const Case cases[] = {
        {"margin_dialog", [](GenScreen* s) { s->_openMarginDialog(); }, "Sahifa maydonlari"},
        {"spacing_dialog", [](GenScreen* s) { s->_openSpacingDialog(); }, "Oraliqlar"},
        {"watermark_dialog", [](GenScreen* s) { s->_openWatermarkDialog(); }, "Suv belgisi"},
        {"add_text_dialog", [](GenScreen* s) { s->_openAddTextDialog(); }, "Matn qo'shish"},
    };
    // A small window is used so that a dialog too wide for it would push its close button past the
    // right edge and fail the check below.
    test::ScreenFrame f(QSize(800, 600));
    GenScreen* s = open(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        c.open(s);
        auto* box = await<QWidget>(f, c.box);
        ASSERT_TRUE(box);
        // The close button's object name is the dialog's own name with "_close" added, so one loop
        // can serve the four dialogs.
        auto* close = box->findChild<QToolButton*>(QString::fromLatin1(c.box) + "_close");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->toolTip(), "Yopish");
        // Beside the title, at the top right of the box, inside the window.
        const QRect at(close->mapTo(box, QPoint(0, 0)), close->size());
        EXPECT_LT(at.top(), 60);
        EXPECT_GT(at.left(), box->width() / 2);
        // The button's right edge is mapped into the frame's coordinates, because the box's own
        // coordinates would not show whether it lies outside the window.
        EXPECT_LE(close->mapTo(&f.app, QPoint(close->width(), 0)).x(), f.app.width());
        QTest::mouseClick(close, Qt::LeftButton);
        // The box has to be gone before the next round, so that two dialogs are not open over the
        // same screen.
        EXPECT_TRUE(test::waitUntil([&] { return f.find<QWidget>(c.box) == nullptr; }));
    }
}

// The added text stands centred in its field, as it will on the page.
TEST_F(PageDialogsTest, AddedTextIsTypedCentred) {
    test::ScreenFrame f;
    GenScreen* s = open(f, 3);
    s->_openAddTextDialog();
    auto* text = await<QPlainTextEdit>(f, "add_text_text");
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "I BO'LIM");
    // Centred text reaches half its width to each side of the middle. With a viewport 300 wide and
    // text 60 wide the cursor belongs at 150 + 30 = 180; text set from the left would put it near
    // 60.
    const int written = text->fontMetrics().horizontalAdvance("I BO'LIM");
    const int middle = text->viewport()->width() / 2;
    // The cursor stands after the text, half its width right of the middle.
    EXPECT_NEAR(text->cursorRect().center().x(), middle + written / 2, 4);
}

// Every choice chip of the generator's dialogs shows which one is chosen, in
// both looks: the chosen chip is filled differently from the others, which
// keep the plain fill, and choosing another moves the fill to it.
TEST(ChoiceChips, TheChosenChipIsFilledInBothLooks) {
    struct Case {
        const char* name;
        AppDialogBuilder build;
        const char* first;             // chosen when the dialog opens
        const char* second;            // chosen after a tap
        const char* reveal = nullptr;  // pressed first to show the chips
    };
    const Case cases[] = {
        {"sheets per page", [](AppDialog* d) -> QWidget* { return new PdfDialog(d, true, false); },
         "sheets_1", "sheets_4"},
        {"one copy or a copy each",
         [](AppDialog* d) -> QWidget* { return new PdfDialog(d, false, true); }, "pdf_diff",
         "pdf_same"},
        {"watermark kind",
         [](AppDialog* d) -> QWidget* {
             return new WatermarkDialog(d, true, "Sinf", WatermarkMode::single, {});
         },
         "watermark_single", "watermark_multiple"},
        {"unknowns asked", [](AppDialog* d) -> QWidget* { return new TestChoiceDialog(d); },
         "test_count_1", "test_count_3", "test_yes"},
    };
    for (const bool dark : {false, true}) {
        ZmTheme::instance().apply(dark, false);
        // The plain fill is read after the theme is applied, since the surface colour belongs to
        // the theme in force.
        const QRgb plainFill = ZmContext::zm(nullptr).surface;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
            test::OverlayWindow w(QSize(900, 700));
            ASSERT_TRUE(w.exposed());
            auto task = showAppDialogValue(c.build, w.screen);
            test::spin(std::chrono::milliseconds(30));
            // The unknown-count chips appear after the yes button is pressed, so that case names a
            // button to press. The others leave it null and go straight to the chips.
            if (c.reveal) {
                auto* reveal = w.window.findChild<QAbstractButton*>(c.reveal);
                ASSERT_TRUE(reveal);
                QTest::mouseClick(reveal, Qt::LeftButton);
                test::spin(std::chrono::milliseconds(20));
            }
            auto* first = w.window.findChild<QPushButton*>(c.first);
            auto* second = w.window.findChild<QPushButton*>(c.second);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(zmVariantOf(first), ZmVariant::chip);
            EXPECT_TRUE(first->isChecked());
            // The most frequent colour of a chip is its fill, as the label covers less of it.
            // Comparing that colour ignores text and border.
            EXPECT_NE(test::mostCommonColour(first), test::mostCommonColour(second));
            EXPECT_EQ(test::mostCommonColour(second), plainFill);
            QTest::mouseClick(second, Qt::LeftButton);
            test::spin(std::chrono::milliseconds(20));
            EXPECT_TRUE(second->isChecked());
            EXPECT_FALSE(first->isChecked());
            EXPECT_NE(test::mostCommonColour(second), plainFill);
            // Both chips are checked after the tap: one must gain the fill and the other must lose
            // it, or two chips would look chosen.
            EXPECT_EQ(test::mostCommonColour(first), plainFill);
            w.closeAll();
        }
    }
    ZmTheme::instance().apply(false, false);
}

}  // namespace
}  // namespace zm
