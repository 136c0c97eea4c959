/*
 * Builds equation widgets from small reactions and compares their size, colours, video link and
 * chain text with expected results. Sizes are checked against a text span built separately from
 * the same reaction, so the widget must measure exactly what it paints. Boxes placed inside the
 * text give the points for mouse events, and a recording launcher catches the links that would
 * otherwise leave the program.
 */
#include "app/widgets/equation_text.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_text.h"
#include "app/reaction/rich_text.h"
#include "platform/plugins.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace zm {
namespace {

using test::sub;

// Notes each link and reports success, so a click can be checked without starting a browser.
class RecordingLauncher : public platform::UrlLauncher {
public:
    bool launch(const QUrl& url, Mode) override {
        launched.append(url);
        return true;
    }
    QList<QUrl> launched;
};

// Builds 2H₂ + O₂ → 2H₂O with a heating sign and an optional link; the first substance is marked
// as locked.
ReactionPtr water(QString link = {}) {
    Reaction r;
    r.left = {sub("2H₂", true), sub("O₂")};
    r.right = {sub("2H₂O")};
    r.c = "t°";
    r.yt = std::move(link);
    return makeReaction(std::move(r));
}

TEST(EquationText, MeasuresAsTheTextItPaints) {
    EquationText line(water(), {.size = 18});
    TextStyle style;
    style.fontSize = 18;
    style.color = line.ink();
    // These options have to match what the widget uses by default, or the two heights would differ
    // for reasons unrelated to measuring.
    ReactionSpanOptions options;
    options.boldLocked = true;
    options.youtube = true;
    const TextSpan span = buildReactionSpan(*water(), style, {}, options);
    for (int width : {80, 150, 1000})
        EXPECT_EQ(line.heightForWidth(width), int(std::ceil(measureSpanHeight(span, width))))
            << width;
    // Widths are fractional, so the hint is rounded up; rounding down could force a wrap at the
    // widget's own preferred width.
    EXPECT_EQ(line.sizeHint().width(), int(std::ceil(RichText(span).naturalWidth())));
    // Locked substances are bold by default.
    EXPECT_EQ(line.text().lookAt(0).weight, 700);

    // In a narrow column the line wraps and the layout gives it the height.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* wrapped = new EquationText(water(), {.size = 18});
    layout->addWidget(wrapped);
    layout->addStretch();
    column.resize(90, 300);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    EXPECT_EQ(wrapped->height(), wrapped->heightForWidth(90));
    // The same equation fits on fewer lines at 1000 pixels, so a larger height shows that it
    // really wrapped.
    EXPECT_GT(wrapped->height(), line.heightForWidth(1000));
}

TEST(EquationText, InkFollowsTheSurroundingTextUnlessGiven) {
    QWidget parent;
    QPalette light = parent.palette();
    light.setColor(QPalette::WindowText, QColor(0x10, 0x20, 0x30));
    parent.setPalette(light);
    auto* line = new EquationText(water(), {}, &parent);
    auto* red = new EquationText(water(), {.color = QColor(Qt::red)}, &parent);
    EXPECT_EQ(line->ink(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(line->text().lookAt(3).foreground, QColor(0x10, 0x20, 0x30));

    QPalette dark = light;
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    // Qt passes the parent's palette on to its children, so the line changes without being told,
    // while the explicit red stays.
    parent.setPalette(dark);
    EXPECT_EQ(line->ink(), QColor(0xEE, 0xEE, 0xEE));
    // The finished text must be recoloured too, not just the value that ink() reports.
    EXPECT_EQ(line->text().lookAt(3).foreground, QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(red->ink(), QColor(Qt::red));
}

TEST(EquationText, VideoIconShowsItsHintAndOpensTheCanonicalLink) {
    auto launcher = std::make_shared<RecordingLauncher>();
    auto& registry = platform::PluginRegistry::instance();
    // The registry is shared by the whole process, so the launcher is taken out again at the end
    // of the test.
    registry.setUrlLauncher(launcher);

    // The spaces, the mobile host and the time parameter are all absent from the link that is
    // launched.
    EquationText line(water(" https://m.youtube.com/watch?v=dQw4w9WgXcQ&t=3 "), {.size = 16});
    // At its preferred size the equation has its natural width, and the box positions below are
    // valid widget coordinates.
    line.resize(line.sizeHint());
    line.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    const auto boxes = line.text().placedBoxes();
    ASSERT_EQ(boxes.size(), 2u);  // the arrow and the icon
    const QPoint icon = boxes[1].rect.center().toPoint();
    const QPoint arrow = boxes[0].rect.center().toPoint();
    EXPECT_EQ(boxes[1].span->tooltip, "YouTube'da videoni ochish");

    QTest::mouseMove(&line, icon);
    EXPECT_EQ(line.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&line, arrow);
    EXPECT_NE(line.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(&line, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(launcher->launched.isEmpty());
    QTest::mouseClick(&line, Qt::LeftButton, {}, icon);
    ASSERT_EQ(launcher->launched.size(), 1);
    EXPECT_EQ(launcher->launched[0], QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));

    // A link that is no video link shows no icon to tap.
    EquationText other(water("file:///etc/passwd"));
    EXPECT_EQ(other.text().placedBoxes().size(), 1u);
    registry.setUrlLauncher(std::shared_ptr<platform::UrlLauncher>());
}

TEST(EquationText, ChainShowsItsLinesAfterThePrefix) {
    const GeneticTreePtr tree = test::carbonOxidesChain();
    // The prefix is three characters wide, so the second line starts with three spaces to line up
    // under the first.
    EquationText line(Reaction::fromChain(tree), {.prefix = "2. "});
    EXPECT_EQ(line.text().plainText(), "2. C → CO\n   C → CO₂");
    // Two lines of text.
    EXPECT_GE(line.heightForWidth(1000),
              2 * QFontMetrics(TextStyle{.fontSize = 16}.font()).height() - 1);
}

}  // namespace
}  // namespace zm
