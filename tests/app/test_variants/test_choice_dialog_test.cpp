/*
 * Drives the dialog behind askTestMode with simulated mouse clicks and checks the optional
 * TestMode it answers. Each scenario passes answerOf a callback; answerOf opens the dialog over a
 * fresh window, runs the callback on it, then waits for the answer and for the dialog to go.
 * Controls are found by object name, so those keys bind the tests to the dialog. The source, count
 * and matching controls belong to the second stage, so callbacks press test_yes before them.
 */
#include "app/test_variants/test_choice_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "tests/support/test_support.h"

namespace zm {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay outside the
// anonymous namespace below. A mode with ownFirst true, useBase false and mostAsked 3 prints as
// (1, 0, 3).
void PrintTo(const TestMode& m, std::ostream* os) {
    *os << "(" << m.ownFirst << ", " << m.useBase << ", " << m.mostAsked << ")";
}

namespace {

// Opens the dialog over a window, lets `act` press its controls (found by
// key) and gives what askTestMode answered.
std::optional<TestMode> answerOf(const std::function<void(QWidget& window)>& act) {
    QWidget window;
    window.resize(900, 700);
    window.show();
    // The outer optional tells whether the coroutine has finished, the inner one is its answer.
    // Leaving without a choice therefore gives a set outer value that holds an empty inner one.
    std::optional<std::optional<TestMode>> answer;
    auto run = [&]() -> QCoro::Task<> { answer = co_await askTestMode(&window); };
    // A QCoro task starts running at once, so the dialog must already exist on the next line. The
    // lambda is a named local because the suspended coroutine still reads its captures through it.
    auto task = run();
    EXPECT_NE(window.findChild<TestChoiceDialog*>(), nullptr);
    act(window);
    EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(test::waitUntil([&] { return window.findChild<AppDialog*>() == nullptr; }));
    // A timeout also ends up as nullopt here, the same as a dismissed dialog; only the failed wait
    // above tells the two apart.
    return answer.value_or(std::nullopt);
}

template <typename T = QAbstractButton>
T* control(QWidget& window, const QString& key) {
    T* found = window.findChild<T*>(key);
    EXPECT_NE(found, nullptr) << key.toStdString();
    return found;
}

// Visibility and enabled state are checked first because a disabled button ignores the click, and
// the scenario would then go on from an unchanged dialog.
void press(QWidget& window, const QString& key) {
    QAbstractButton* button = control(window, key);
    ASSERT_TRUE(button->isVisible()) << key.toStdString();
    ASSERT_TRUE(button->isEnabled()) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Matches the exact caption, since this button has an empty object name and control cannot find
// it; a change to the caption in the dialog has to be repeated here.
QPushButton* plainPdf(QWidget& window) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Yo'q (oddiy PDF)")) return b;
    return nullptr;
}

TEST(TestChoiceDialog, EveryWayOutButContinueGivesNothing) {
    EXPECT_FALSE(answerOf([](QWidget& w) {
        auto* dialog = w.findChild<AppDialog*>();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    }));
    EXPECT_FALSE(answerOf([](QWidget& w) {
        EXPECT_EQ(control<QPushButton>(w, "test_yes")->text(), "Xa");
        EXPECT_FALSE(plainPdf(w)->isVisible()) << "the first stage has its own actions";
        press(w, "test_no");
    }));
    EXPECT_FALSE(answerOf([](QWidget& w) {
        // The first-stage buttons are hidden, not deleted, when the stage changes, which is why
        // control can still find them below.
        press(w, "test_yes");
        EXPECT_TRUE(w.findChild<TestChoiceDialog*>()->secondStage());
        EXPECT_FALSE(control(w, "test_no")->isVisible());
        EXPECT_FALSE(control(w, "test_yes")->isVisible());
        QPushButton* plain = plainPdf(w);
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(plain->objectName().isEmpty()) << "it has no key";
        QTest::mouseClick(plain, Qt::LeftButton);
    }));
}

TEST(TestChoiceDialog, ContinueNeedsASourceOrMatching) {
    const std::optional<TestMode> mode = answerOf([](QWidget& w) {
        press(w, "test_yes");
        auto* go = control(w, "test_go");
        EXPECT_EQ(go->text(), "Davom etish");
        EXPECT_TRUE(go->isEnabled());
        // The generated source starts ticked and the base one does not, so this single press
        // leaves no source. Matching then enables the button by itself.
        press(w, "test_src_gen");
        EXPECT_FALSE(go->isEnabled()) << "no source ticked";
        press(w, "test_match");
        EXPECT_TRUE(go->isEnabled());
        press(w, "test_go");
    });
    EXPECT_EQ(mode, TestMode::matchingTest());
}

// The first run shows that matching overrides the count of 3 in the answer while its box stays
// checked. The second presses test_match twice, and the untouched source and count come back as
// {true, false, 3}.
TEST(TestChoiceDialog, MatchingRestsTheOtherChoicesAndKeepsThem) {
    EXPECT_EQ(answerOf([](QWidget& w) {
                  press(w, "test_yes");
                  press(w, "test_count_3");
                  press(w, "test_match");
                  for (const char* key : {"test_src_gen", "test_src_base", "test_count_1",
                                          "test_count_2", "test_count_3"})
                      EXPECT_FALSE(control(w, key)->isEnabled()) << key;
                  EXPECT_TRUE(control(w, "test_count_3")->isChecked()) << "still shown";
                  EXPECT_EQ(w.findChild<TestChoiceDialog*>()->choice(), TestMode::matchingTest());
                  press(w, "test_go");
              }),
              TestMode::matchingTest());
    EXPECT_EQ(answerOf([](QWidget& w) {
                  press(w, "test_yes");
                  press(w, "test_count_3");
                  press(w, "test_match");
                  press(w, "test_match");
                  EXPECT_TRUE(control(w, "test_src_gen")->isChecked());
                  EXPECT_FALSE(control(w, "test_src_base")->isChecked());
                  EXPECT_TRUE(control(w, "test_count_3")->isChecked());
                  EXPECT_FALSE(control(w, "test_count_1")->isChecked());
                  press(w, "test_go");
              }),
              (TestMode{true, false, 3}));
}

TEST(TestChoiceDialog, ChosenCountWithTheDefaultSources) {
    EXPECT_EQ(answerOf([](QWidget& w) {
                  press(w, "test_yes");
                  press(w, "test_count_2");
                  press(w, "test_go");
              }),
              (TestMode{true, false, 2}));
    // Ticking the base adds it to the default source instead of replacing it, and the untouched
    // count is 1, hence {true, true, 1}.
    EXPECT_EQ(answerOf([](QWidget& w) {
                  press(w, "test_yes");
                  press(w, "test_src_base");
                  press(w, "test_go");
              }),
              (TestMode{true, true, 1}));
}

}  // namespace
}  // namespace zm
