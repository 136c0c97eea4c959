#include "app/reaction/reaction_arrow.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace zm {
namespace {

TextStyle atSize(double f) {
    TextStyle s;
    s.fontSize = f;
    return s;
}

TEST(ArrowSize, BareArrowFollowsTheFontSize) {
    EXPECT_EQ(arrowSize("", atSize(14), false), QSize(34, 12));
    EXPECT_EQ(arrowSize("", atSize(14), true), QSize(34, 14));
    EXPECT_EQ(arrowSize("", TextStyle{}, false), QSize(34, 12));  // 14 when absent
    EXPECT_EQ(arrowSize("", atSize(24), true), QSize(58, 24));
}

TEST(ArrowSize, LabelWidensTheArrowWithinItsLimit) {
    const TextStyle style = atSize(14);
    const QFontMetricsF small(style.font(0.72));
    const int labelHeight = int(std::ceil(2 * (small.height() + 1) + 0.55 * 14));

    // A short label keeps the minimum width but makes room above and below.
    EXPECT_EQ(arrowSize("t", style, false), QSize(34, labelHeight));

    const QString longLabel = "H₂SO₄ (kons.), t°; 170 °C";
    const double wide = small.horizontalAdvance(longLabel) + 0.9 * 14;
    ASSERT_GT(wide, 60);
    EXPECT_EQ(arrowSize(longLabel, style, false).width(), int(std::ceil(wide)));
    // A larger limit caps the width; one below the minimum leaves the minimum.
    EXPECT_EQ(arrowSize(longLabel, style, false, 50.0).width(), 50);
    EXPECT_EQ(arrowSize(longLabel, style, true, 10.0).width(), 34);
    EXPECT_EQ(arrowSize(longLabel, style, true, 10.0).height(), labelHeight);
}

TEST(ArrowStroke, NeverThinnerThanOnePointFour) {
    EXPECT_DOUBLE_EQ(arrowStroke(8), 1.4);
    EXPECT_DOUBLE_EQ(arrowStroke(15), 1.4);
    EXPECT_DOUBLE_EQ(arrowStroke(22), 2.0);
}

// Alpha of the painted arrow at a point of its box.
int inkAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

QImage painted(const ReactionArrow& arrow) {
    QImage image(arrow.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    arrow.paint(p, QPointF(0, 0));
    return image;
}

TEST(ReactionArrow, ReversibleArrowHasTwoLinesAroundTheMiddle) {
    ReactionArrow single{"", atSize(22)};
    ReactionArrow equilibrium{"", atSize(22), std::nullopt, std::nullopt, true};
    const QImage one = painted(single);
    const QImage two = painted(equilibrium);
    const int x = one.width() / 2;
    const int mid = one.height() / 2;
    EXPECT_GT(inkAt(one, x, mid), 128);

    ASSERT_EQ(two.height(), 22);  // centre 11, lines at 11 ∓ 3.52
    EXPECT_EQ(inkAt(two, x, 11), 0);
    EXPECT_GT(inkAt(two, x, 7), 128);
    EXPECT_GT(inkAt(two, x, 14), 128);
    // The upper barb rises at the right end, the lower one drops at the left.
    EXPECT_GT(inkAt(two, two.width() - 6, 4), 0);
    EXPECT_EQ(inkAt(two, 5, 4), 0);
    EXPECT_GT(inkAt(two, 5, 18), 0);
}

TEST(ReactionArrow, InkFallsBackFromArrowToStyleToSurroundings) {
    ReactionArrow arrow{"", atSize(14)};
    EXPECT_EQ(arrow.ink(), defaultInk());
    EXPECT_EQ(arrow.ink(QColor(Qt::red)), QColor(Qt::red));
    arrow.style.color = QColor(Qt::blue);
    EXPECT_EQ(arrow.ink(QColor(Qt::red)), QColor(Qt::blue));
    arrow.color = QColor(Qt::green);
    EXPECT_EQ(arrow.ink(QColor(Qt::red)), QColor(Qt::green));
}

}  // namespace
}  // namespace zm
