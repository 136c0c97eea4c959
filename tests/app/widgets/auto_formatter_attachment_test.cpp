/*
 * Feeds keys, pastes, undo steps and input method events to a shown QLineEdit that has the
 * formatter attached, then compares the resulting text. The fixture attaches the formatter once,
 * so a test sends input and reads the field. Digits become subscripts, or superscripts while the
 * fixture's flag is set, depending on what stands in front of them. Tests that paste fill the
 * shared clipboard first.
 */
#include "app/widgets/auto_formatter_attachment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace zm {
namespace {

class FormulaField : public ::testing::Test {
protected:
    FormulaField() {
        // The formatter gets a callback instead of a value, so a test can switch the mode between
        // two keystrokes.
        AutoFormatterAttachment::attach(&edit, AutoFormatter([this] { return super; }));
        edit.show();
    }
    QLineEdit edit;
    bool super = false;
};

TEST_F(FormulaField, TypedFormulasGetSubscripts) {
    QTest::keyClicks(&edit, "[Cu(NH3)4]SO4");
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"[Cu(NH₃)₄]SO₄"));
    edit.clear();
    // The first 2 has nothing in front of it and stays full size, while the 2 after H is lowered.
    QTest::keyClicks(&edit, "2H2O");
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"2H₂O"));
}

TEST_F(FormulaField, SuperscriptModeWritesCharges) {
    QTest::keyClicks(&edit, "SO4");
    // Switching now must leave the ₄ already written as it is; the mode applies to the characters
    // typed afterwards.
    super = true;
    QTest::keyClicks(&edit, "2-");
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"SO₄²⁻"));
}

TEST_F(FormulaField, PasteGoesThroughTheFormatter) {
    QGuiApplication::clipboard()->setText("H2O");
    QTest::keyClicks(&edit, "2");
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"2H₂O"));
    // Each subscript is one UTF-16 unit, so 2H₂O has length 4 and the cursor stands at its end.
    EXPECT_EQ(edit.cursorPosition(), 4);

    // The context menu's paste too.
    edit.clear();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* pasteAction = nullptr;
    // Qt may append the shortcut to the action's text, so the start alone is compared.
    for (QAction* action : menu->actions())
        if (action->text().startsWith("&Paste")) pasteAction = action;
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    menu->close();
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"H₂O"));
}

TEST_F(FormulaField, ReplacedSelectionFollowsTheCharacterInFront) {
    QTest::keyClicks(&edit, "NaCl");
    edit.setSelection(2, 2);  // "Cl"
    QTest::keyClicks(&edit, "2");
    // One digit over two letters: the text did not grow, the digit stays plain.
    EXPECT_EQ(edit.text(), "Na2");

    edit.setText("NaX");
    edit.setSelection(2, 1);  // "X"
    // The text grows from 3 to 6 characters, so S, O and 4 are formatted and the 2 after Na stays
    // plain.
    QGuiApplication::clipboard()->setText("2SO4");
    QTest::keySequence(&edit, QKeySequence::Paste);
    // Only the characters by which the text grew count as inserted: the three
    // at the cursor. The first pasted digit took the selected letter's place.
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"Na2SO₄"));
}

TEST_F(FormulaField, UndoAndRedoSeeOnlyFormattedText) {
    QTest::keyClicks(&edit, "H2O");
    ASSERT_EQ(edit.text(), QString::fromUtf16(u"H₂O"));
    ASSERT_TRUE(edit.isUndoAvailable());
    // One undo must clear the whole typed run; stopping at a plain H2 would expose a state the
    // user never saw.
    edit.undo();
    EXPECT_EQ(edit.text(), "");
    edit.redo();
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"H₂O"));
    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(edit.text(), "");
}

TEST_F(FormulaField, InputMethodCommitIsFormattedAndCompositionLeftAlone) {
    QTest::keyClicks(&edit, "H");
    QInputMethodEvent composing("2", {});
    QApplication::sendEvent(&edit, &composing);
    EXPECT_EQ(edit.text(), "H");  // still being composed

    QInputMethodEvent commit;
    // The commit brings two characters at once, and the 2 is still judged by the H that was there
    // before.
    commit.setCommitString("2O");
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QString::fromUtf16(u"H₂O"));
    edit.undo();
    EXPECT_EQ(edit.text(), "");
}

TEST_F(FormulaField, ReadOnlyFieldIsLeftToItself) {
    edit.setReadOnly(true);
    QGuiApplication::clipboard()->setText("H2O");
    // The paste shortcut has to be refused here as well, since a formatter that inserted the text
    // itself would bypass the read-only state.
    QTest::keySequence(&edit, QKeySequence::Paste);
    QTest::keyClicks(&edit, "H2");
    EXPECT_EQ(edit.text(), "");
}

}  // namespace
}  // namespace zm
