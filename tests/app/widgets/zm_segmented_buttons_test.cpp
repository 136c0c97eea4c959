// Segments of which one is chosen: a pick is told, and only the owner makes
// it current, so a click never leaves no segment or two chosen.
#include "app/widgets/zm_segmented_buttons.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace zm {
namespace {

QList<int> checked(const ZmSegmentedButtons& s) {
    QList<int> on;
    for (int i = 0; i < s.count(); ++i)
        if (s.button(i)->isChecked()) on << i;
    return on;
}

TEST(ZmSegmentedButtons, APickIsToldAndTheOwnerMakesItCurrent) {
    ZmSegmentedButtons s({{"a", "", "Ustoz"}, {"b", "", "Fayllar"}, {"c", "", "Zelmoran"}});
    s.resize(420, 42);
    s.show();
    QSignalSpy picks(&s, &ZmSegmentedButtons::picked);
    s.setCurrent(0);
    EXPECT_EQ(checked(s), QList<int>{0});

    // A click on another segment tells it; the look stays until the owner agrees.
    QTest::mouseClick(s.button(2), Qt::LeftButton);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0][0].toInt(), 2);
    EXPECT_EQ(checked(s), QList<int>{0});
    s.setCurrent(2);
    EXPECT_EQ(checked(s), QList<int>{2});

    // A click on the chosen segment does not unchoose it.
    QTest::mouseClick(s.button(2), Qt::LeftButton);
    EXPECT_EQ(picks.size(), 2);
    EXPECT_EQ(checked(s), QList<int>{2});
    EXPECT_EQ(s.button(1)->objectName(), "b");
    EXPECT_EQ(s.button(1)->text(), "Fayllar");
}

}  // namespace
}  // namespace zm
