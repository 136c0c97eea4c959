// The backdrop: frame geometry from the cycle position, painting in the
// palette in force, and standing still under reduced motion.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/backdrop_painter.h"
#include "app/ui/zm_backdrop.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

TEST(BackdropPainter, PositionsAtCycleStart) {
    const QSizeF s(1000, 600);
    EXPECT_EQ(BackdropPainter::glowCentre(0, s, 0), QPointF(200, 150));
    // The first drawing sits 12 below its place and is not turned.
    EXPECT_NEAR(BackdropPainter::motifOrigin(0, s, 0).x(), 80, 1e-9);
    EXPECT_NEAR(BackdropPainter::motifOrigin(0, s, 0).y(), 0.18 * 600 + 12, 1e-9);
    EXPECT_NEAR(BackdropPainter::motifRotation(0, 0), 0, 1e-12);
    for (int i = 0; i < BackdropPainter::kMotifCount; ++i) {
        const MotifPlacement& m = BackdropPainter::motif(i);
        const QPointF o = BackdropPainter::motifOrigin(i, s, 0);
        EXPECT_NEAR(o.x(), m.x * 1000 + 14 * std::sin(m.phase), 1e-9) << i;
        EXPECT_NEAR(o.y(), m.y * 600 + 12 * std::cos(1.7 * m.phase), 1e-9) << i;
    }
}

TEST(BackdropPainter, WideLowAreaUsesItsHeightForGlows) {
    const QSizeF s(3000, 400);
    EXPECT_DOUBLE_EQ(BackdropPainter::glowRadius(0, s), 0.32 * 400);
    EXPECT_DOUBLE_EQ(BackdropPainter::glowRadius(1, s), 0.28 * 400);
}

TEST(BackdropPainter, PaintsInThePaletteGiven) {
    const QSize size(800, 600);
    QImage light(size, QImage::Format_RGB32), dark(size, QImage::Format_RGB32);
    BackdropPainter painter;
    {
        QPainter p(&light);
        painter.paint(p, size, 0, ZmPalette::light());
    }
    {
        QPainter p(&dark);
        painter.paint(p, size, 0, ZmPalette::dark());
    }
    // The bottom-left corner lies beyond both glows. The diagonal gradient runs
    // from the top-left to the bottom-right corner, so this corner sits at
    // (0, 599)·(800, 600) / |(800, 600)|² = 0.3594 of it: between the page
    // colour (stop 0) and the tint (stop 0.55), not on either.
    const double along = (599.0 * 600) / (800.0 * 800 + 600.0 * 600);
    auto expected = [&](const ZmPalette& pal) {
        return lerpColor(QColor::fromRgba(pal.bg), QColor::fromRgba(pal.bgTint), along / 0.55)
            .rgb();
    };
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
               std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    for (const auto& [image, pal] :
         {std::pair{&light, &ZmPalette::light()}, std::pair{&dark, &ZmPalette::dark()}}) {
        const QRgb got = image->pixel(0, 599);
        EXPECT_TRUE(near(got, expected(*pal))) << std::hex << got << " vs " << expected(*pal);
        EXPECT_FALSE(near(got, pal->bg)) << "the corner is not at the gradient's first stop";
    }
    // The top dot of the first benzene ring is drawn (a tinted spot on the page).
    const QPoint dot = (BackdropPainter::motifOrigin(0, size, 0) - QPointF(0, 35)).toPoint();
    EXPECT_NE(light.pixel(dot), light.pixel(dot + QPoint(0, 20)));
}

TEST(BackdropPainter, PaintsRectangleByRectangleAsAWhole) {
    // A frame repaints only some rectangles, each under its own clip and
    // drawing only what reaches into it: together they make the same picture.
    const QSize size(800, 600);
    BackdropPainter painter;
    for (const ZmPalette* pal : {&ZmPalette::light(), &ZmPalette::dark()}) {
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        QImage parts(size, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&whole);
            painter.paint(p, size, 0.3, *pal);
        }
        {
            QPainter p(&parts);
            for (int x = 0; x < size.width(); x += 170)
                for (int y = 0; y < size.height(); y += 130) {
                    const QRect r(x, y, 170, 130);
                    p.setClipRect(r);
                    painter.paint(p, size, 0.3, 0.3, *pal, r);
                }
        }
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = whole.pixel(x, y), b = parts.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // Blends under a clip round apart by a level or two; a drawing or a
        // glow left out of a rectangle differs by ten and more.
        EXPECT_LE(worst, 3) << (pal->isDark ? "dark" : "light");
    }
}

TEST(BackdropPainter, MovedGlowsLookAsIfDrawnFresh) {
    // The glows move over a gradient kept from earlier frames, and a change of
    // look starts afresh: either way the frame is the one a new painter makes.
    const QSize size(640, 480);
    auto frame = [&](BackdropPainter& painter, double glowT, const ZmPalette& pal) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        painter.paint(p, size, 0.2, glowT, pal);
        return image;
    };
    BackdropPainter kept;
    frame(kept, 0, ZmPalette::light());
    EXPECT_EQ(frame(kept, 0.25, ZmPalette::light()), [&] {
        BackdropPainter fresh;
        return frame(fresh, 0.25, ZmPalette::light());
    }());
    EXPECT_EQ(frame(kept, 0.5, ZmPalette::dark()), [&] {
        BackdropPainter fresh;
        return frame(fresh, 0.5, ZmPalette::dark());
    }());
    EXPECT_EQ(frame(kept, 0.75, ZmPalette::dark()), [&] {
        BackdropPainter fresh;
        return frame(fresh, 0.75, ZmPalette::dark());
    }());
}

TEST(BackdropPainter, FirstFramePaintedStraightIsTheFrameComposedLater) {
    // The first whole frame goes straight into the window's buffer; later
    // frames copy a composed picture. Both give the same pixels, in either
    // kind of buffer a window has, in both looks.
    const QSize size(640, 400);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const ZmPalette* pal : {&ZmPalette::light(), &ZmPalette::dark()}) {
            BackdropPainter painter;
            auto frame = [&] {
                QImage image(size, format);
                image.fill(Qt::black);
                QPainter p(&image);
                painter.paint(p, size, 0.4, 0.3, *pal);
                return image;
            };
            const QImage straight = frame();
            EXPECT_EQ(straight, frame()) << format << (pal->isDark ? " dark" : " light");
        }
}

TEST(BackdropPainter, FirstFrameDrawnAheadIsTheFrameDrawnStraight) {
    // Drawn ahead in bands on the application's workers, the first frame puts
    // the pixels into the window's buffer that drawing it there would. Made
    // at another size, position or look it is left aside and the frame drawn
    // straight; one made again replaces the first; after the first frame
    // nothing is made.
    const QSize size(640, 401);  // rows that do not share out evenly
    auto frame = [&](BackdropPainter& painter, double t, const ZmPalette& pal) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        painter.paint(p, size, t, 0.3, pal);
        return image;
    };
    for (const ZmPalette* pal : {&ZmPalette::light(), &ZmPalette::dark()}) {
        BackdropPainter straight;
        const QImage expected = frame(straight, 0.4, *pal);
        const ZmPalette* other = pal->isDark ? &ZmPalette::light() : &ZmPalette::dark();
        struct Case {
            const char* what;
            QSize size;
            double t, glowT;
            const ZmPalette* look;
        } cases[] = {{"same", size, 0.4, 0.3, pal},
                     {"other size", QSize(640, 400), 0.4, 0.3, pal},
                     {"other position", size, 0.41, 0.3, pal},
                     {"other glows", size, 0.4, 0.35, pal},
                     {"other look", size, 0.4, 0.3, other}};
        for (const Case& c : cases) {
            BackdropPainter ahead;
            ahead.prepareFirstFrame(c.size, c.t, c.glowT, *c.look);
            EXPECT_EQ(frame(ahead, 0.4, *pal), expected) << c.what << (pal->isDark ? " dark" : "");
        }
        BackdropPainter again;
        again.prepareFirstFrame(size, 0.1, 0.3, *other);
        again.prepareFirstFrame(size, 0.4, 0.3, *pal);
        EXPECT_EQ(frame(again, 0.4, *pal), expected);
        // Later frames are composed as ever.
        again.prepareFirstFrame(size, 0.6, 0.3, *pal);
        EXPECT_EQ(frame(again, 0.6, *pal), [&] {
            BackdropPainter fresh;
            return frame(fresh, 0.6, *pal);
        }());
    }
    // A painter gone before its workers are done leaves them nothing to
    // trip over.
    for (int i = 0; i < 4; ++i) {
        BackdropPainter gone;
        gone.prepareFirstFrame(QSize(1280, 720), 0.2, 0.2, ZmPalette::light());
    }
    QThreadPool::globalInstance()->waitForDone();
}

TEST(BackdropPainter, DrawingsMadeOnSeveralThreadsAtOnceAreTheOnesOfOneThread) {
    // The pictures of the drawings are shared by every backdrop and made
    // ahead on another thread at start-up: painters on several threads at
    // once, one thread readying the same look meanwhile, all paint the frame
    // that one painter paints afterwards. A look of its own, so that no
    // other test made its pictures before.
    ZmPalette look = ZmPalette::light();
    look.accent = 0xFF2E86DE;
    look.warm = 0xFFE84393;
    const QSize size(480, 360);
    auto frame = [&] {
        BackdropPainter painter;
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        painter.paint(p, size, 0.3, look);
        return image;
    };
    std::vector<QImage> frames(4);
    std::vector<std::thread> threads;
    threads.emplace_back([&] { BackdropPainter::prepareDrawings(look, 1.0); });
    for (QImage& f : frames) threads.emplace_back([&f, &frame] { f = frame(); });
    for (std::thread& t : threads) t.join();
    const QImage alone = frame();
    for (const QImage& f : frames) EXPECT_EQ(f, alone);
    // The drawings are in the frame in the look's colours.
    EXPECT_NE(alone, [&] {
        look.accent = ZmPalette::light().accent;
        return frame();
    }());
}

TEST(BackdropPainter, DrawingsChangeOnlyWithinTheirBounds) {
    // A frame repaints only the drawings' bounds at the old and the new cycle
    // position: every pixel that changes between the two lies in them, at
    // either device scale, for a step of one frame and for a late one.
    const QSize size(900, 620);
    for (const double scale : {1.0, 2.0}) {
        auto frame = [&](double t) {
            QImage image(size * scale, QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            QPainter p(&image);
            BackdropPainter painter;
            painter.paint(p, size, t, 0.5, ZmPalette::dark());
            return image;
        };
        for (const auto& [from, to] : {std::pair{0.1, 0.1025}, std::pair{0.6, 0.62}}) {
            QRegion bounds;
            for (int i = 0; i < BackdropPainter::kMotifCount; ++i)
                bounds += (BackdropPainter::motifBounds(i, size, from) |
                           BackdropPainter::motifBounds(i, size, to))
                              .toAlignedRect();
            const QImage a = frame(from), b = frame(to);
            int changed = 0, outside = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    if (a.pixel(x, y) == b.pixel(x, y)) continue;
                    ++changed;
                    if (!bounds.contains(QPoint(int(x / scale), int(y / scale)))) ++outside;
                }
            EXPECT_GT(changed, 0) << scale << " " << from;
            EXPECT_EQ(outside, 0) << scale << " " << from;
        }
    }
}

TEST(ZmBackdrop, StandsStillUnderReducedMotionAndRunsOtherwise) {
    ZmMotion::setReducedOverride(true);
    {
        ZmBackdrop still(new QWidget);
        still.resize(400, 300);
        still.show();
        test::spin(std::chrono::milliseconds(80));
        EXPECT_FALSE(still.running());
        EXPECT_DOUBLE_EQ(still.t(), 0);
    }
    ZmMotion::setReducedOverride(false);
    {
        ZmBackdrop moving(new QWidget);
        moving.resize(400, 300);
        moving.show();
        EXPECT_TRUE(test::waitUntil([&] { return moving.t() > 0; }));
        moving.hide();
        EXPECT_FALSE(moving.running());
    }
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(ZmBackdrop, PaintsBehindItsContent) {
    ZmBackdrop backdrop(new QWidget);
    backdrop.resize(800, 600);
    backdrop.show();
    test::spin(std::chrono::milliseconds(30));
    const QImage shot = backdrop.grab().toImage();
    const QPoint dot =
        (BackdropPainter::motifOrigin(0, QSizeF(800, 600), 0) - QPointF(0, 35)).toPoint();
    EXPECT_NE(shot.pixel(dot), shot.pixel(dot + QPoint(0, 20)));
}

}  // namespace
}  // namespace zm
