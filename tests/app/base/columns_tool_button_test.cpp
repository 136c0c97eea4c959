/*
 * Clicks through the columns button and its menu inside a screen frame. The button shows a badge
 * for a plan that is not the default; the menu applies a column count to the chosen pages and
 * hands each new plan to a callback. The tests here only record those plans, so the button keeps
 * the plan it was given until setPlan is called.
 */
#include "app/base/columns_tool_button.h"

#include <gtest/gtest.h>

#include <QVariantAnimation>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Puts the button on a page of its own and collects the plans it reports. The callback holds this,
// so a Menu must stay where it was built.
struct Menu {
    test::ScreenFrame f;
    ColumnsToolButton* button = nullptr;
    QList<ColumnPlan> reported;

    explicit Menu(int pages, ColumnPlan plan = ColumnPlan::standard()) {
        auto* page = new QWidget;
        button = new ColumnsToolButton(
            plan, pages, [this](const ColumnPlan& p) { reported.append(p); }, page);
        button->move(40, 30);
        f.nav()->pushDetached(page);
        test::spin(std::chrono::milliseconds(20));
    }
    // Returns null if the menu has not appeared by the end of the wait, so check the result before
    // using it.
    ColumnsMenu* open() {
        QTest::mouseClick(button, Qt::LeftButton);
        test::waitUntil([&] { return f.find("columns_menu") != nullptr; });
        return f.find<ColumnsMenu>("columns_menu");
    }
    // Needs an open menu: the tile is looked up by name and used without a null check.
    bool tileActive(int n) const {
        return f.find(QStringLiteral("columns_opt_%1").arg(n))->property("active").toBool();
    }
    void tap(const QString& key) const { QTest::mouseClick(f.find(key), Qt::LeftButton); }
    QString toggleText() const { return f.find<QPushButton>("columns_pages_toggle")->text(); }
};

TEST(ColumnsToolButton, BadgeShowsExactlyWhenThePlanIsNotTheDefault) {
    Menu m(4);
    EXPECT_EQ(m.button->toolTip(), "Ustunlar soni");
    EXPECT_FALSE(m.f.find("columns_badge")->isVisible());
    // The common count is still 2 here, but the exception for page 3 alone makes the plan differ
    // from the default. The badge shows the common count.
    m.button->setPlan(ColumnPlan(2, {{3, 1}}), 4);
    EXPECT_TRUE(m.f.find("columns_badge")->isVisible());
    EXPECT_EQ(m.f.find<QLabel>("columns_badge")->text(), "2");
    m.button->setPlan(ColumnPlan(3, {}), 4);
    EXPECT_EQ(m.f.find<QLabel>("columns_badge")->text(), "3");
}

TEST(ColumnsToolButton, MenuAppliesToChosenPagesAndReportsEveryChange) {
    Menu m(5);
    ColumnsMenu* menu = m.open();
    ASSERT_NE(menu, nullptr);
    // Placed at the button's left edge, 6 below it.
    const QRect b(m.button->mapTo(&m.f.app, QPoint(0, 0)), m.button->size());
    const QPoint at = menu->mapTo(&m.f.app, QPoint(0, 0));
    EXPECT_EQ(at.x(), b.left());
    // QRect::bottom() is top + height - 1, so 1 is added to reach the first row below the button.
    EXPECT_EQ(at.y(), b.bottom() + 1 + 6);
    EXPECT_TRUE(m.tileActive(2));
    EXPECT_FALSE(m.f.find("columns_reset")->isVisible());

    m.tap("columns_pages_toggle");
    ASSERT_TRUE(menu->sectionOpen());
    EXPECT_EQ(m.toggleText(), "Qaysi betlarga? · hamma betlar");
    // The section's arrow has turned half a turn (it does not swap icons).
    auto* turn =
        m.f.find<QPushButton>("columns_pages_toggle")->findChild<QVariantAnimation*>("arrow_turn");
    ASSERT_TRUE(turn);
    ASSERT_TRUE(test::waitUntil([&] { return turn->property("degrees").toDouble() == 180.0; }));
    m.tap("columns_page_1");
    m.tap("columns_page_4");
    EXPECT_EQ(m.toggleText(), "Qaysi betlarga? · 2 ta bet");
    m.tap("columns_opt_1");
    ASSERT_EQ(m.reported.size(), 1);
    // Only the chosen pages get exceptions; the common count stays 2 for the other three.
    EXPECT_EQ(m.reported.back(), ColumnPlan(2, {{1, 1}, {4, 1}}));
    EXPECT_EQ(m.f.find<QPushButton>("columns_page_4")->text(), "4\n1 ust.");
    EXPECT_TRUE(m.tileActive(1));
    EXPECT_TRUE(m.f.find("columns_reset")->isVisible());

    // Typing a page replaces the chosen ones; pages that differ leave no tile active.
    auto* range = m.f.find<QLineEdit>("columns_range");
    QTest::keyClicks(range, "4-5");
    EXPECT_EQ(menu->selection(), (PageSet{4, 5}));
    // Page 4 now has 1 column and page 5 still has 2, so there is no shared count to mark.
    EXPECT_FALSE(m.tileActive(1) || m.tileActive(2) || m.tileActive(3));
    range->setText("5");
    EXPECT_EQ(menu->selection(), PageSet{5});

    // Reset drops the exceptions, the chosen pages and the typed range together.
    m.tap("columns_reset");
    EXPECT_EQ(m.reported.back(), ColumnPlan::standard());
    EXPECT_TRUE(menu->selection().empty());
    EXPECT_EQ(range->text(), "");
    // The menu never changed the plan the button holds.
    EXPECT_EQ(m.button->plan(), ColumnPlan::standard());
}

TEST(ColumnsToolButton, WithoutPagesTheMenuSaysSoAndTheBarrierCloses) {
    Menu m(0);
    m.open();
    m.tap("columns_pages_toggle");
    ASSERT_NE(m.f.find("columns_no_pages"), nullptr);
    EXPECT_EQ(m.f.find<QLabel>("columns_no_pages")->text(), "Hali bet yo'q");
    EXPECT_EQ(m.f.find("columns_page_1"), nullptr);
    // The click goes to the layer at a point far from the menu, which hangs near the top left
    // corner.
    QTest::mouseClick(m.f.find("columns_layer"), Qt::LeftButton, {}, QPoint(700, 600));
    EXPECT_TRUE(test::waitUntil([&] { return m.f.find("columns_menu") == nullptr; }));
}

}  // namespace
}  // namespace zm
