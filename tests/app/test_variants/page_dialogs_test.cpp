#include "app/test_variants/page_dialogs.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/test_variants/gen_screen.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

struct PageDialogsTest : ::testing::Test {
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
    top->selectAll();
    QTest::keyClicks(top, "70");
    EXPECT_EQ(s->state().page.marginTop, 60);
    EXPECT_EQ(top->text(), "70") << "the typed text stays while the field has focus";
    top->clear();
    QTest::keyClick(top, Qt::Key_Backspace);
    EXPECT_EQ(s->state().page.marginTop, 60) << "an empty field changes nothing";
    f.find<QLineEdit>("field_left")->setFocus();
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(top->text(), "60");
    auto* down = f.find<QToolButton>("field_bottom_down");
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
    EXPECT_FALSE(s->state().page.watermarkOn);
    f.find<QPushButton>("watermark_multiple")->click();
    f.find<QCheckBox>("watermark_on")->click();
    EXPECT_TRUE(s->state().page.watermarkOn);
    ASSERT_TRUE(f.click("watermark_dialog_close"));
    EXPECT_EQ(s->state().page.watermarkMode, WatermarkMode::multiple);
}

TEST_F(PageDialogsTest, AddedTextIsTrimmedAndLimited) {
    test::ScreenFrame f;
    GenScreen* s = open(f, 5);
    s->_openAddTextDialog();
    auto* text = await<QPlainTextEdit>(f, "add_text_text");
    ASSERT_TRUE(text);
    EXPECT_EQ(f.find<QLineEdit>("add_text_position")->placeholderText(),
              "Savol raqami (masalan 1..5)");
    text->setPlainText("   ");
    ASSERT_TRUE(f.click("add_text_go"));
    EXPECT_TRUE(s->plan().textBlocks().isEmpty());
    text->setPlainText("  I BO'LIM\nSavollar  ");
    ASSERT_TRUE(f.click("add_text_go"));
    ASSERT_EQ(s->plan().textBlocks().size(), 1);
    EXPECT_EQ(s->plan().textBlocks()[0].text, "I BO'LIM\nSavollar");
    EXPECT_FALSE(s->plan().textBlocks()[0].before.has_value());
}

}  // namespace
}  // namespace zm
