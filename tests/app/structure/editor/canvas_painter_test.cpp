// What the editor canvas draws: the dot lattice and fine grid by scale, the
// guides, the ring preview and the hint on an empty board.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/structure/editor/canvas_painter.h"

using namespace zm;

namespace {

CanvasScene scene(double scale, bool ruler = false, QColor ink = Qt::black) {
    CanvasScene s;
    s.scale = scale;
    s.origin = QPointF(400, 300);
    s.color = ink;
    s.accent = QColor(0x0E, 0x8F, 0x76);
    s.ruler = ruler;
    return s;
}

}  // namespace

TEST(CanvasPainterTest, DotsAndGridFollowTheScale) {
    struct Case {
        double scale;
        double dotRadius;  // 0: no dots
        double gridStep;
    };
    for (const Case c :
         {Case{46, 1.6, 0.25}, Case{61, 1.9, 0.25}, Case{20, 1.6, 0.5}, Case{16, 0, 0.5}}) {
        const CanvasPlan plan = planCanvas(scene(c.scale, true), QSizeF(800, 600));
        EXPECT_DOUBLE_EQ(plan.dotRadius, c.dotRadius) << c.scale;
        EXPECT_EQ(plan.dots.isEmpty(), c.dotRadius == 0) << c.scale;
        EXPECT_DOUBLE_EQ(plan.gridStep, c.gridStep) << c.scale;
    }
    // No grid without a moved atom.
    const CanvasPlan still = planCanvas(scene(46), QSizeF(800, 600));
    EXPECT_TRUE(still.minorLines.isEmpty());
    EXPECT_TRUE(still.unitLines.isEmpty());
}

TEST(CanvasPainterTest, DotsAreTheSnappingLatticeAndCoverTheCanvas) {
    const CanvasPlan plan = planCanvas(scene(46), QSizeF(800, 600));
    bool origin = false;
    double minX = 1e9, maxX = -1e9;
    for (const QPointF& d : plan.dots) {
        const QPointF m = (d - QPointF(400, 300)) / 46;
        const QPointF snapped = EditorState::snapToDot(m);
        EXPECT_NEAR(snapped.x(), m.x(), 1e-9);
        EXPECT_NEAR(snapped.y(), m.y(), 1e-9);
        origin = origin || (std::abs(d.x() - 400) < 1e-9 && std::abs(d.y() - 300) < 1e-9);
        minX = std::min(minX, d.x());
        maxX = std::max(maxX, d.x());
    }
    EXPECT_TRUE(origin);
    EXPECT_LT(minX, 0);
    EXPECT_GT(maxX, 800);
}

TEST(CanvasPainterTest, DarkInkMakesDotsAndGridStronger) {
    const CanvasPlan light = planCanvas(scene(46, true), QSizeF(800, 600));
    const CanvasPlan dark = planCanvas(scene(46, true, QColor(0xE9, 0xF1, 0xF0)), QSizeF(800, 600));
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    EXPECT_GT(dark.dotOpacity, light.dotOpacity);
    EXPECT_GT(dark.minorOpacity, light.minorOpacity);
    EXPECT_GT(dark.unitOpacity, light.unitOpacity);
}

TEST(CanvasPainterTest, GuidesRunAcrossTheCanvas) {
    CanvasScene s = scene(46);
    s.guides = {AlignGuide{1, true}, AlignGuide{-0.5, false}};
    const CanvasPlan plan = planCanvas(s, QSizeF(800, 600));
    ASSERT_EQ(plan.guideLines.size(), 2);
    EXPECT_EQ(plan.guideLines[0], QLineF(446, 0, 446, 600));
    EXPECT_EQ(plan.guideLines[1], QLineF(0, 277, 800, 277));
}

TEST(CanvasPainterTest, TheEmptyBoardHintStandsCentred40PixelsBelowTheMiddle) {
    CanvasScene s = scene(46);
    s.empty = true;
    const CanvasPlan plan = planCanvas(s, QSizeF(800, 600));
    ASSERT_FALSE(plan.hintLines.isEmpty());
    EXPECT_DOUBLE_EQ(plan.hintRect.top(), 340);
    EXPECT_NEAR(plan.hintRect.center().x(), 400, 0.5);
    EXPECT_LE(plan.hintRect.width(), 520);
    EXPECT_EQ(plan.hintLines.join(' '), emptyCanvasHint());
    // A narrow canvas wraps it into more lines within width - 40.
    const CanvasPlan narrow = planCanvas(s, QSizeF(300, 400));
    EXPECT_GT(narrow.hintLines.size(), plan.hintLines.size());
    EXPECT_LE(narrow.hintRect.width(), 260);
    s.empty = false;
    EXPECT_TRUE(planCanvas(s, QSizeF(800, 600)).hintLines.isEmpty());
}

TEST(CanvasPainterTest, PaintsOntoAnImage) {
    CanvasScene s = scene(46, true);
    s.background = Qt::white;
    s.s = Structure({Atom{1, "C", 0, 0}, Atom{2, "O", 1, 0}}, {Bond{1, 2, 2}});
    s.hoverAtom = 1;
    s.ghost = ringTemplate(6, true);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter p(&image);
    paintCanvas(p, s, image.size());
    p.end();
    // The background covers everything; the bond leaves ink between its atoms.
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c == QColor(Qt::red);
            if (x > 410 && x < 436 && y > 290 && y < 310) dark += c.lightness() < 100;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(dark, 0);
}
