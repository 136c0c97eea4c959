// What the editor canvas draws: the dot lattice and fine grid by scale, the
// guides, the ring preview and the hint on an empty board.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "app/structure/editor/canvas_painter.h"
#include "app/theme/zm_palette.h"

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

// Each layer in its own place and ink: the background everywhere nothing
// else is, the lattice dots in faded ink, the ring preview in faded accent,
// the hovered atom's disc in the accent at 35 %, the bond and its label in
// ink, and the fine grid in the accent while an atom is moved.
TEST(CanvasPainterTest, PaintsEachLayerInItsInk) {
    const QColor paper(0xF4, 0xF8, 0xF6);
    CanvasScene s = scene(46);
    s.background = paper;
    // Ethanol's middle carbon at the origin, its letter not drawn.
    s.s = Structure({Atom{1, "C", 0, 0}, Atom{2, "C", -0.866, -0.5}, Atom{3, "O", 0.866, -0.5}},
                    {Bond{1, 2, 1}, Bond{1, 3, 1}});
    s.hoverAtom = 1;
    // The preview stands apart from the drawing, four bonds to the left.
    s.ghost = ringTemplate(6).translated(-4, 0);
    auto paint = [](const CanvasScene& sc) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QPainter p(&image);
        paintCanvas(p, sc, image.size());
        p.end();
        return image;
    };
    const QImage image = paint(s);
    auto near = [](QColor a, QColor b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    auto at = [&](QPointF px) { return image.pixelColor(px.toPoint()); };
    auto over = [&](QColor c, double opacity) {
        return overlay(withOpacity(c.rgba(), opacity), paper);
    };
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_EQ(red, 0);

    // Background: halfway between lattice dots, far from the drawing.
    const QPointF dot = s.toPx(0.8660254037844386 * 6, 0.5 * 8);
    EXPECT_EQ(at(dot + QPointF(10, 6)), paper);
    // A lattice dot: ink at 0.34 (light look, scale above 30).
    EXPECT_TRUE(near(at(dot), over(s.color, 0.34), 24)) << at(dot).name().toStdString();
    // The ring preview: the middle of its first bond, accent at 0.45.
    const Structure ghost = *s.ghost;
    const QPointF mid = s.toPx((ghost.atoms()[0].x + ghost.atoms()[1].x) / 2,
                               (ghost.atoms()[0].y + ghost.atoms()[1].y) / 2);
    EXPECT_TRUE(near(at(mid), over(s.accent, 0.45), 30)) << at(mid).name().toStdString();
    // The hovered atom's disc (0.3 bond round the atom), below it, away from
    // its bonds: accent at 0.35.
    const QPointF disc = s.toPx(0, 0.2);
    EXPECT_TRUE(near(at(disc), over(s.accent, 0.35), 6)) << at(disc).name().toStdString();
    // The bond to the O and the O's letter are in ink.
    auto inkAround = [&](QPointF c) {
        int ink = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                ink += near(image.pixelColor(c.toPoint() + QPoint(dx, dy)), Qt::black, 60);
        return ink;
    };
    EXPECT_GT(inkAround(s.toPx(0.433, -0.25)), 0);
    EXPECT_GT(inkAround(s.toPx(0.866, -0.5)), 0);
    EXPECT_EQ(inkAround(s.toPx(0.433, 0.4)), 0);

    // With an atom moved, the fine grid: a line on a whole unit in the accent
    // at 0.18, between two dots.
    s.ruler = true;
    const QImage ruled = paint(s);
    const QPointF line = s.toPx(-7, -5.25);
    EXPECT_TRUE(near(ruled.pixelColor(line.toPoint()), over(s.accent, 0.18), 6))
        << ruled.pixelColor(line.toPoint()).name().toStdString();
    EXPECT_EQ(image.pixelColor(line.toPoint()), paper);
}

// A cached frame is the same picture as one painted afresh; the background
// and dots are made again only for another size, view or look, and the ring
// preview is laid out again only when it moves.
TEST(CanvasPainterTest, ACachedFrameIsTheFreshFrame) {
    CanvasScene s = scene(46);
    s.background = Qt::white;
    s.s = Structure({Atom{1, "C", 0, 0}, Atom{2, "O", 1, 0}}, {Bond{1, 2, 2}});
    s.ghost = ringTemplate(6).translated(-4, 0);
    CanvasCache cache;
    auto paint = [](const CanvasScene& sc, CanvasCache* c) {
        QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QPainter p(&image);
        paintCanvas(p, sc, image.size(), c);
        p.end();
        return image;
    };
    struct Step {
        const char* what;
        std::function<void(CanvasScene&)> change;
        int backdrops;
        int ghosts;
        int drawings = 1;
    };
    const Step steps[] = {
        {"first frame", [](CanvasScene&) {}, 1, 1},
        {"hover", [](CanvasScene& c) { c.hoverAtom = 2; }, 1, 1},
        {"preview moved", [](CanvasScene& c) { c.ghost = ringTemplate(6).translated(-4, 2); }, 1,
         2},
        {"zoom", [](CanvasScene& c) { c.scale = 55.2; }, 2, 2},
        {"pan", [](CanvasScene& c) { c.origin += QPointF(7, 3); }, 3, 2},
        {"atom moved: grid", [](CanvasScene& c) { c.ruler = true; }, 4, 2},
        {"dark look",
         [](CanvasScene& c) {
             c.ruler = false;
             c.color = QColor(0xE9, 0xF1, 0xF0);
             c.background = QColor(0x0D, 0x17, 0x1B);
         },
         5, 2},
        {"drawing edited",
         [](CanvasScene& c) {
             c.s = Structure({Atom{1, "C", 0, 0}, Atom{2, "N", 1, 0}}, {Bond{1, 2, 3}});
         },
         5, 2, 2},
    };
    for (const Step& step : steps) {
        step.change(s);
        EXPECT_EQ(paint(s, &cache), paint(s, nullptr)) << step.what;
        EXPECT_EQ(cache.backdropsMade(), step.backdrops) << step.what;
        EXPECT_EQ(cache.ghostLayoutsMade(), step.ghosts) << step.what;
        EXPECT_EQ(cache.drawingLayoutsMade(), step.drawings) << step.what;
    }
}

// What a change of the scene repaints: nothing when nothing changed; the
// places of the drawing and the preview, before and after, for a hover or a
// moved preview; the whole canvas for a new view, guides or the empty hint.
TEST(CanvasPainterTest, AChangeRepaintsWhatItChanges) {
    const QSizeF size(800, 600);
    const QRect all(0, 0, 800, 600);
    CanvasScene base = scene(46);
    base.background = Qt::white;
    base.s = Structure({Atom{1, "C", 0, 0}, Atom{2, "O", 1, 0}}, {Bond{1, 2, 2}});
    const QRectF ink = canvasInk(base);
    ASSERT_FALSE(ink.isEmpty());
    // The ink holds the drawing's atoms with room for labels and highlights.
    EXPECT_TRUE(ink.contains(base.toPx(-0.3, -0.3)) && ink.contains(base.toPx(1.3, 0.3)));
    EXPECT_LT(ink.width(), 300);
    struct Case {
        const char* what;
        std::function<void(CanvasScene&)> change;
        bool whole;
        bool none = false;
    };
    const Case cases[] = {
        {"nothing", [](CanvasScene&) {}, false, true},
        {"hover", [](CanvasScene& c) { c.hoverAtom = 2; }, false},
        {"preview", [](CanvasScene& c) { c.ghost = ringTemplate(6).translated(-4, 0); }, false},
        {"zoom", [](CanvasScene& c) { c.scale = 50; }, true},
        {"pan", [](CanvasScene& c) { c.origin += QPointF(1, 0); }, true},
        {"guide",
         [](CanvasScene& c) {
             c.guides = {AlignGuide{1, true}};
         },
         true},
        {"grid", [](CanvasScene& c) { c.ruler = true; }, true},
        {"emptied",
         [](CanvasScene& c) {
             c.s = Structure();
             c.empty = true;
         },
         true},
        {"dark look", [](CanvasScene& c) { c.background = Qt::black; }, true},
    };
    for (const Case& c : cases) {
        CanvasScene after = base;
        c.change(after);
        const QRect changed = canvasChange(base, ink, after, size);
        if (c.none) {
            EXPECT_TRUE(changed.isEmpty()) << c.what;
        } else if (c.whole) {
            EXPECT_EQ(changed, all) << c.what;
        } else {
            EXPECT_TRUE(changed.contains(ink.toAlignedRect())) << c.what;
            EXPECT_TRUE(changed.contains(canvasInk(after).toAlignedRect().intersected(all)))
                << c.what;
            EXPECT_LT(changed.width() * changed.height(), all.width() * all.height() / 2) << c.what;
        }
    }
}
