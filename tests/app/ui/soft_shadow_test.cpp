// Blurs and glows: a blur's shortcuts over empty and repeated rows give the
// values of the full sums, and the radial gradient of a blurred disc matches
// the disc drawn and blurred pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/ui/soft_shadow.h"

namespace zm {
namespace {

TEST(BlurAlpha, EmptyAndRepeatedRowsBlurAsAnyOther) {
    // A rounded box has empty margins and repeated rows; a streak far from
    // the box (beyond the kernel's reach) breaks both in the second picture.
    // Everywhere the streak cannot reach, the two blurs agree exactly.
    constexpr double kSigma = 4;
    constexpr int kReach = 12;  // 3 sigma
    auto box = [] {
        QImage mask(120, 90, QImage::Format_Alpha8);
        mask.fill(0);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(14, 14, 60, 50), 8, 8);
        return mask;
    };
    QImage plain = box(), streaked = box();
    const QPoint streak(110, 0);
    // No row of the second picture is empty or equal to the one above.
    for (int y = 0; y < streaked.height(); ++y)
        streaked.scanLine(y)[streak.x()] = uchar(20 + y % 7);
    blurAlpha(plain, kSigma);
    blurAlpha(streaked, kSigma);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < streak.x() - kReach - 1; ++x)
            ASSERT_EQ(plain.constScanLine(y)[x], streaked.constScanLine(y)[x]) << x << "," << y;
    // The blur spread the box: soft at its edge, full inside, nothing far off.
    EXPECT_EQ(plain.constScanLine(40)[44], 255);
    EXPECT_GT(plain.constScanLine(40)[14], 60);
    EXPECT_LT(plain.constScanLine(40)[14], 200);
    EXPECT_EQ(plain.constScanLine(2)[2], 0);
}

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

namespace zm {
namespace {

TEST(PaintShadowAround, UnderItsOpaqueBodyLooksAsTheWholeShadowDoes) {
    // The shadow is left out only where the body hides it, so the two
    // pictures are the same pixel for pixel; with a scale the whole shadow
    // is painted.
    struct Case {
        QRectF box;
        double radius;
        ZmShadow shadow;
        double scale;
    } cases[] = {
        {QRectF(40, 30, 300, 90), 22, {QColor(0, 40, 30, 60), QPointF(0, 6), 24}, 1},
        {QRectF(40.5, 30.25, 120, 44), 12, {QColor(0, 0, 0, 90), QPointF(3, -2), 10}, 1},
        {QRectF(60, 50, 30, 20), 14, {QColor(10, 80, 60, 120), QPointF(), 8}, 1},  // all corner
        {QRectF(40, 30, 300, 90), 22, {QColor(0, 40, 30, 60), QPointF(0, 6), 24}, 0.985},
    };
    for (const Case& c : cases) {
        auto picture = [&](bool around) {
            QImage image(420, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(200, 230, 220));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(c.box.center());
            p.scale(c.scale, c.scale);
            p.translate(-c.box.center());
            if (around)
                paintShadowAround(p, c.box, c.radius, c.shadow, 0.8);
            else
                paintShadow(p, c.box, c.radius, c.shadow, 0.8);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255));
            p.drawRoundedRect(c.box, c.radius, c.radius);
            return image;
        };
        EXPECT_EQ(picture(true), picture(false)) << c.box.width() << "x" << c.box.height();
    }
}

// The sprites kept are the ones last used, at most 24 MB of them: the shadows
// of window-sized boxes push older ones out, so a run of sizes (a card
// growing into place) cannot pile up; clearing drops them all.
TEST(ShadowSprites, KeptWithinTheirBudgetAndDroppedOnClearing) {
    clearShadowCache();
    const ShadowSprite first = shadowSprite(QSizeF(40, 20), 8, 18, 0xFF0A4A3E);
    EXPECT_EQ(shadowSpritesKept(), 1);
    // Another request of the same shape is the kept picture itself.
    EXPECT_EQ(shadowSprite(QSizeF(40, 20), 8, 18, 0xFF0A4A3E).image.constBits(),
              first.image.constBits());
    qsizetype bytes = 0;
    for (int i = 0; i < 7; ++i) {
        const ShadowSprite big = shadowSprite(QSizeF(1300 + i, 840), 26, 4, 0xFF000000);
        bytes = big.image.sizeInBytes();
    }
    ASSERT_GT(bytes, 4 << 20);
    EXPECT_LE(shadowSpritesKept() * bytes, (24 << 20) + bytes);
    EXPECT_GE(shadowSpritesKept(), 2);
    clearShadowCache();
    EXPECT_EQ(shadowSpritesKept(), 0);
}

}  // namespace
}  // namespace zm
