/*
 * Drives the arrow-label dialog and the letter dialog with simulated clicks and keys, then checks
 * the value each one's task delivers. A shown dialog leaves its task pending while the test works
 * on widgets found by object name; the closing click or Enter completes it, and await() collects
 * the answer. An empty optional means cancelled, which is distinct from an accepted answer with
 * empty content.
 */
#include "app/chain_editor/genetic_label_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/theme/zm_motion.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

class GeneticDialogs : public ::testing::Test {
protected:
    void SetUp() override { ZmMotion::setReducedOverride(true); }
    void TearDown() override { ZmMotion::setReducedOverride(std::nullopt); }
    // Runs the event loop until the task is ready, then moves the result out. A task that never
    // finishes gives nullopt just as a cancelled dialog does; only the failed EXPECT_TRUE tells
    // the two apart.
    template <typename T>
    static std::optional<T> await(QCoro::Task<std::optional<T>>& task) {
        EXPECT_TRUE(test::waitUntil([&] { return task.isReady(); }));
        return task.isReady() ? QCoro::waitFor(std::move(task)) : std::nullopt;
    }
    QString text(const QString& key) const {
        auto* l = f.find<QLabel>(key);
        return l ? l->text() : QStringLiteral("<none>");
    }
    void type(const QString& s) {
        auto* field = f.find<QLineEdit>("ga_input");
        field->setFocus();
        QTest::keyClicks(field, s);
        QTest::keyClick(field, Qt::Key_Return);
    }
    test::ScreenFrame f;
};

TEST_F(GeneticDialogs, ArrowLabelsAreTypedAndPicked) {
    auto task = showArrowLabelDialog(f.nav(), {}, {});
    ASSERT_TRUE(f.waitFor("ga_input"));
    EXPECT_EQ(text("ga_top_none"), "Hali element yo'q");
    EXPECT_EQ(text("ga_bot_none"), "Hali element yo'q");
    EXPECT_FALSE(f.find<QPushButton>("ga_clear")->isEnabled());
    // The empty preview holds one space, not an empty string.
    EXPECT_EQ(text("ga_prev_top"), " ");
    EXPECT_EQ(f.find<QLineEdit>("ga_input")->placeholderText(),
              "Strelka tepasiga element yozing (masalan Cl2)");

    type("Cl2");
    EXPECT_EQ(f.find<QLineEdit>("ga_input")->text(), "");
    // Typed digits become subscripts: "Cl2" is stored and previewed as "Cl₂".
    EXPECT_EQ(text("ga_top_0_text"), "Cl₂");
    EXPECT_EQ(text("ga_prev_top"), "Cl₂");
    EXPECT_TRUE(f.find<QPushButton>("ga_clear")->isEnabled());
    // 31 characters are refused, and the field is emptied all the same.
    type(QString(31, QLatin1Char('a')));
    EXPECT_FALSE(f.find("ga_top_1"));
    // Thirty characters is the longest text accepted. It becomes item 1 after Cl₂ at 0, and is
    // deleted again so the final answer holds one top item.
    type(QString(30, QLatin1Char('a')));
    EXPECT_TRUE(f.find("ga_top_1"));
    ASSERT_TRUE(f.click("ga_top_1_del"));

    QTest::mouseClick(f.find("ga_sec_bot"), Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(text("ga_caption"), "Tayyor belgilar — bosilsa strelka ostiga qo'shiladi");
    ASSERT_TRUE(f.click("ga_mark_Δ"));
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(text("ga_bot_0_text"), "Δ");
    EXPECT_EQ(text("ga_prev_bottom"), "Δ");

    // The letter of an item: its badge and chip change, the preview does not.
    ASSERT_TRUE(f.click("ga_top_0_unk"));
    ASSERT_TRUE(f.waitFor("gl_X"));
    EXPECT_FALSE(f.find("gl_clear"));
    ASSERT_TRUE(f.click("gl_X"));
    // The letter arrives through the second dialog's task, so the badge is polled. The button is
    // looked up on each poll, which avoids holding a pointer to a replaced one.
    ASSERT_TRUE(test::waitUntil([&] {
        auto* b = f.find<QPushButton>("ga_top_0_unk");
        return b && b->text() == "X";
    }));
    EXPECT_EQ(text("ga_prev_top"), "Cl₂");

    ASSERT_TRUE(f.click("ga_ok"));
    const auto answer = await(task);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->first.size(), 1);
    EXPECT_EQ(answer->first[0]->text, "Cl₂");
    // Picking a letter also marks the item unknown, while its text stays as typed.
    EXPECT_TRUE(answer->first[0]->unknown);
    EXPECT_EQ(answer->first[0]->letter, "X");
    ASSERT_EQ(answer->second.size(), 1);
    EXPECT_EQ(answer->second[0]->text, "Δ");
}

TEST_F(GeneticDialogs, CancelLeavesTheArrowAsItWas) {
    const GItems top = {makeItem({.text = "H₂O"})};
    auto task = showArrowLabelDialog(f.nav(), top, {});
    ASSERT_TRUE(f.waitFor("ga_clear"));
    ASSERT_TRUE(f.click("ga_clear"));
    EXPECT_EQ(text("ga_top_none"), "Hali element yo'q");
    ASSERT_TRUE(f.click("ga_cancel"));
    // Cancel after clearing gives nullopt, not a pair of empty lists, so a caller can tell "keep"
    // from "remove everything".
    EXPECT_EQ(await(task), std::nullopt);
    EXPECT_EQ(top.size(), 1);
}

TEST_F(GeneticDialogs, LetterDialogAnswers) {
    struct Case {
        const char* name;
        QString letter;
        bool unknown;
        std::function<void(test::ScreenFrame&)> act;
        // No value means cancel; otherwise the pair is (apply, letter). So {true, ""} is unknown
        // without a chosen letter, and {false, ""} removes the unknown mark.
        std::optional<std::pair<bool, QString>> want;
    } cases[] = {
        {"chip answers at once", "", false,
         [](test::ScreenFrame& f) { ASSERT_TRUE(f.click("gl_Y")); }, std::pair{true, QString("Y")}},
        {"empty ok is automatic", "", false,
         [](test::ScreenFrame& f) {
             EXPECT_FALSE(f.find("gl_clear"));
             ASSERT_TRUE(f.click("gl_ok"));
         },
         std::pair{true, QString()}},
        {"removal for an unknown", "Q", true,
         [](test::ScreenFrame& f) {
             EXPECT_EQ(f.find<QLineEdit>("gl_input")->text(), "Q");
             ASSERT_TRUE(f.click("gl_clear"));
         },
         std::pair{false, QString()}},
        {"typed and Enter, trimmed", "", false,
         [](test::ScreenFrame& f) {
             auto* field = f.find<QLineEdit>("gl_input");
             QTest::keyClicks(field, " Kx");
             QTest::keyClick(field, Qt::Key_Return);
         },
         std::pair{true, QString("Kx")}},
        {"cancel", "", true, [](test::ScreenFrame& f) { ASSERT_TRUE(f.click("gl_cancel")); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = showLetterDialog(f.nav(), c.letter, c.unknown, "'Fe' moddasi");
        ASSERT_TRUE(f.waitFor("gl_ok"));
        EXPECT_TRUE(text("gl_text").startsWith("'Fe' moddasi noma'lum bo'ladi."));
        // An ASSERT failing inside act returns only from the lambda, so the checks below still
        // run.
        c.act(f);
        const std::optional<LetterResult> r = await(task);
        EXPECT_EQ(r.has_value(), c.want.has_value());
        if (r && c.want) {
            EXPECT_EQ(r->apply, c.want->first);
            EXPECT_EQ(r->letter, c.want->second);
        }
        // The cases share one frame: the old dialog must be gone before the next is shown, or
        // lookups by name could find its widgets.
        ASSERT_TRUE(test::waitUntil([&] { return !f.find("gl_dialog"); }));
    }
}

}  // namespace
}  // namespace zm
