/*
 * Checks how a chain picture fits the width it is given, which ink it takes and how it shares the
 * mouse with the card around it. Fixed numbers pin the pure geometry; the widgets are then held
 * against the static estimates, because space reserved from an estimate must match what the widget
 * asks for. The click case needs its window exposed before it sends events, and it counts taps on
 * the card while reading the scroll offset of the preview inside it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_diagram_view.h"
#include "app/chain/chain_estimate.h"
#include "app/chain/chain_preview.h"
#include "app/chain/sample_chains.h"
#include "app/reaction/reaction.h"
#include "app/ui/zm_card.h"
#include "app/widgets/equation_text.h"
#include "tests/app/reaction/reaction_fixtures.h"

using namespace zm;

namespace {

TEST(ChainPreviewGeometry, ShrinksToAQuarterThenScrolls) {
    const QSizeF natural(98, 40);
    const auto fits = ChainPreview::geometryFor(natural, 500);
    EXPECT_EQ(fits.scale, 1);
    EXPECT_FALSE(fits.scrolls);
    EXPECT_DOUBLE_EQ(fits.box.height(), 44);
    // The box is the natural size plus 2 by 4, here 100 by 44, and the scale is taken from that
    // box: 90 / 100 = 0.9.
    const auto tight = ChainPreview::geometryFor(natural, 90);
    EXPECT_DOUBLE_EQ(tight.scale, 0.9);
    EXPECT_FALSE(tight.scrolls);
    // A width of 50 would need a scale of 0.5, but width alone shrinks the picture no further than
    // 0.75. The box stays 75 wide and the surplus is scrolled.
    const auto narrow = ChainPreview::geometryFor(natural, 50);
    EXPECT_DOUBLE_EQ(narrow.scale, 0.75);
    EXPECT_DOUBLE_EQ(narrow.box.width(), 75);
    EXPECT_TRUE(narrow.scrolls);
    // A height limit is not held by that floor: 22 / 44 gives 0.5, and the width follows to 50.
    const auto limited = ChainPreview::geometryFor(natural, 500, 22);
    EXPECT_DOUBLE_EQ(limited.box.height(), 22);
    EXPECT_DOUBLE_EQ(limited.box.width(), 100 * 0.5);
    // Unbounded width: the natural size.
    EXPECT_EQ(ChainPreview::geometryFor(natural, INFINITY).box, QSizeF(100, 44));
}

TEST(ChainPreviewWidget, HeightFromTheEstimateAndInkFromAround) {
    const GeneticTreePtr chain = test::carbonOxidesChain();
    QWidget parent;
    QPalette red = parent.palette();
    red.setColor(QPalette::WindowText, Qt::red);
    parent.setPalette(red);
    // With no ink of its own the preview takes WindowText from the parent's palette; the blue
    // given explicitly below is used as it is.
    auto* preview = new ChainPreview(chain, 17, std::nullopt, &parent);
    EXPECT_EQ(preview->ink(), QColor(Qt::red));
    EXPECT_EQ(preview->diagram().color(), QColor(Qt::red));
    const QSizeF natural = estimateChainSize(*chain, 17);
    EXPECT_EQ(preview->heightForWidth(1000), int(std::ceil(natural.height() + 4)));
    EXPECT_EQ(ChainPreview::heightFor(*chain, 17, 1000), preview->heightForWidth(1000));
    ChainPreview own(chain, 17, QColor(Qt::blue));
    EXPECT_EQ(own.ink(), QColor(Qt::blue));
}

// On a selection card a click on a scrolling chain flips the card's mark; a
// drag scrolls the chain and leaves the mark alone.
TEST(ChainPreviewWidget, ClickReachesTheCardDragOnlyScrolls) {
    QWidget window;  // a card is always inside a screen
    window.resize(320, 140);
    ZmCard& card = *new ZmCard(&window);
    int taps = 0;
    card.setOnTap([&] { ++taps; });
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new ChainPreview(samples::deepChain(20), 17);
    layout->addWidget(preview);
    card.setChild(content);
    card.setGeometry(10, 10, 300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(preview->geometry().scrolls);

    const QPoint at = preview->rect().center();
    QTest::mouseClick(preview, Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(preview->scrollOffset(), 0);

    QTest::mousePress(preview, Qt::LeftButton, {}, at);
    // The move goes 60 pixels past the drag threshold, so an offset above 50 is reached even if
    // the threshold itself is not scrolled.
    QTest::mouseMove(preview, at - QPoint(QApplication::startDragDistance() + 60, 0));
    QTest::mouseRelease(preview, Qt::LeftButton, {},
                        at - QPoint(QApplication::startDragDistance() + 60, 0));
    EXPECT_GT(preview->scrollOffset(), 50);
    EXPECT_EQ(taps, 1);
}

TEST(ChainDiagramViewWidget, NaturalSizeAndTheInkAround) {
    QWidget parent;
    auto* view =
        new ChainDiagramView(test::carbonOxidesChain(), 17, std::nullopt, std::nullopt, &parent);
    const QSizeF drawn = view->diagram().size();
    EXPECT_EQ(view->sizeHint(),
              QSize(int(std::ceil(drawn.width())) + 2, int(std::ceil(drawn.height())) + 2));
    // The palette changes after the view exists, so reading the colour once at construction would
    // not be enough: the view has to pass the new one on to its diagram.
    QPalette green = parent.palette();
    green.setColor(QPalette::WindowText, Qt::green);
    parent.setPalette(green);
    EXPECT_EQ(view->diagram().color(), QColor(Qt::green));
}

TEST(EquationText, ChainReactionShowsItsPicture) {
    const ReactionPtr reaction = Reaction::fromChain(test::carbonOxidesChain());
    EquationTextOptions options;
    options.prefix = "3. ";
    options.size = 17;
    EquationText line(reaction, options);
    ASSERT_NE(line.chainPreview(), nullptr);
    line.resize(600, line.heightForWidth(600));
    EXPECT_EQ(line.heightForWidth(600), EquationText::measure(*reaction, options, 600));
    // The prefix takes part of the 600, so the lower bound is the chain's height at a narrower
    // 560.
    EXPECT_GE(line.heightForWidth(600), ChainPreview::heightFor(*reaction->chain, 17, 560));
    EXPECT_GT(line.chainPreview()->x(), 0);  // after the prefix
    // An ordinary reaction has no picture.
    EXPECT_EQ(EquationText(makeReaction(test::water())).chainPreview(), nullptr);
}

}  // namespace
