// Glows: the radial gradient of a blurred disc matches the disc drawn and
// blurred pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/ui/soft_shadow.h"

namespace zm {
namespace {

TEST(GlowGradient, MatchesABlurredDisc) {
    struct Case {
        double radius, sigma;
    };
    for (const Case c : {Case{60, 20}, Case{30, 24}, Case{100, 12}}) {
        const int side = int(std::ceil(2 * (c.radius + 3 * c.sigma))) + 2;
        const QPointF centre(side / 2.0, side / 2.0);
        QImage disc(side, side, QImage::Format_Alpha8);
        disc.fill(0);
        {
            QPainter p(&disc);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(centre, c.radius, c.radius);
        }
        blurAlpha(disc, c.sigma);
        QImage glow(side, side, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            QPainter p(&glow);
            p.fillRect(glow.rect(), glowGradient(centre, c.radius, c.sigma, qRgb(255, 255, 255)));
        }
        for (int x = side / 2; x < side; x += 3) {
            const int y = side / 2;
            EXPECT_NEAR(qAlpha(glow.pixel(x, y)), disc.pixelColor(x, y).alpha(), 3)
                << "radius " << c.radius << " sigma " << c.sigma << " at " << x - side / 2;
        }
        // Nothing is left beyond the blur's reach.
        EXPECT_EQ(qAlpha(glow.pixel(side - 1, side / 2)), 0);
    }
}

}  // namespace
}  // namespace zm
