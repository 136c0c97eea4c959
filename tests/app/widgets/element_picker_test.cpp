// The element picker of the Hal/Me placeholders: the selection order, the
// status line, and the answers of "Tayyor", "Bekor" and a press outside.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/ui/app_dialog.h"
#include "app/widgets/element_picker.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

// Holds the outcome of one picker run. An empty value alone could mean cancelled or still open, so
// done tells the two apart.
struct Picked {
    bool done = false;
    std::optional<QStringList> value;
};

// Runs the picker as a coroutine and stores its answer. The arguments are taken by value because
// the body resumes after the caller's statement has ended, and the shared pointer keeps the result
// alive until then.
QCoro::Task<> pick(std::shared_ptr<Picked> out, QWidget* context, QString kind,
                   QStringList initial) {
    // The value is stored before done is set, so a test that waited for done can read it.
    out->value = co_await pickElements(context, kind, initial);
    out->done = true;
}

class ElementPickerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(overlay.exposed()); }
    void TearDown() override { overlay.closeAll(); }
    // Starts a picker and waits until its box is visible, finding it by object name, for example
    // pick_Hal. A timeout is recorded as a non-fatal failure, so the returned pointer may be null.
    QWidget* open(const QString& kind, const QStringList& initial) {
        // A fresh result for each run keeps the done flag of an earlier picker from ending the
        // next wait too soon.
        picked = std::make_shared<Picked>();
        pick(picked, overlay.screen, kind, initial);
        QWidget* box = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            box = overlay.window.findChild<QWidget*>(QStringLiteral("pick_") + kind);
            return box && box->isVisible();
        }));
        return box;
    }
    static QPushButton* button(QWidget* box, const QString& key) {
        return box->findChild<QPushButton*>(key);
    }
    // Finds the status label by how its text begins, either the list of chosen symbols or the
    // request for at least two. An empty string means neither label was found.
    static QString status(QWidget* box) {
        for (auto* l : box->findChildren<QLabel*>())
            if (l->text().startsWith("Tanlandi") || l->text().startsWith("Kamida"))
                return l->text();
        return {};
    }
    test::OverlayWindow overlay{QSize(1000, 760)};
    std::shared_ptr<Picked> picked;
};

}  // namespace

TEST_F(ElementPickerTest, TheAnswerFollowsTheTableNotTheClickOrder) {
    QWidget* box = open("Hal", {});
    ASSERT_TRUE(box);
    EXPECT_EQ(status(box), "Kamida 2 tasini belgilang");
    EXPECT_FALSE(button(box, "pick_done")->isEnabled());
    EXPECT_EQ(box->findChildren<QPushButton*>(QRegularExpression("^el_")).size(), 4);
    // Br is clicked before F. The status line keeps that click order, while the answer comes back
    // as F, Br.
    QTest::mouseClick(button(box, "el_Br"), Qt::LeftButton);
    QTest::mouseClick(button(box, "el_F"), Qt::LeftButton);
    EXPECT_EQ(status(box), "Tanlandi: Br, F");
    QTest::mouseClick(button(box, "el_I"), Qt::LeftButton);
    QTest::mouseClick(button(box, "el_I"), Qt::LeftButton);  // off again
    EXPECT_EQ(status(box), "Tanlandi: Br, F");
    QTest::mouseClick(button(box, "pick_done"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return picked->done; }));
    EXPECT_EQ(picked->value, (QStringList{"F", "Br"}));
}

TEST_F(ElementPickerTest, AGivenSetIsReadyAtOnceAndOneSymbolIsNotEnough) {
    QWidget* box = open("Me", {"Na", "K"});
    ASSERT_TRUE(box);
    EXPECT_TRUE(button(box, "el_Na")->isChecked());
    EXPECT_TRUE(button(box, "pick_done")->isEnabled());
    EXPECT_EQ(box->findChildren<QPushButton*>(QRegularExpression("^el_")).size(), 42);
    // Taking K away leaves one symbol, which disables the done button; clicking K again restores
    // the pair.
    QTest::mouseClick(button(box, "el_K"), Qt::LeftButton);
    EXPECT_FALSE(button(box, "pick_done")->isEnabled());
    QTest::mouseClick(button(box, "el_K"), Qt::LeftButton);
    QTest::mouseClick(button(box, "pick_done"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return picked->done; }));
    EXPECT_EQ(picked->value, (QStringList{"Na", "K"}));
}

TEST_F(ElementPickerTest, CancelAndAPressOutsideAnswerNothing) {
    QWidget* box = open("Hal", {"F", "Cl"});
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->text() == "Bekor") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return picked->done; }));
    EXPECT_FALSE(picked->value);
    // The next picker uses the same object name, so the old box must be gone or the search could
    // return it.
    ASSERT_TRUE(test::waitUntil([&] { return !overlay.window.findChild<QWidget*>("pick_Hal"); }));

    box = open("Hal", {"F", "Cl"});
    AppDialog* dialog = nullptr;
    // Climbs from the box to the dialog around it, because the press must land on the dialog and
    // not on the box.
    for (QWidget* w = box; w && !dialog; w = w->parentWidget())
        dialog = qobject_cast<AppDialog*>(w);
    ASSERT_TRUE(dialog);
    // The point lies in the dialog's top left corner, away from the box.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(test::waitUntil([&] { return picked->done; }));
    EXPECT_FALSE(picked->value);
}
