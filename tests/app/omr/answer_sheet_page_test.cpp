/*
 * Paints the answer sheet into an image and samples single pixels to check that the drawing lies
 * where SheetGeometry says the bubbles and markers are. Sample points are given in sheet
 * millimetres and pass through a transform, so the same marker check serves one, two or four
 * copies on a page. Other tests hold the page to its fixed set of colours, look at a sheet without
 * questions and check the scale helper. A change to the drawing or to the geometry alone makes
 * these tests fail.
 */
#include "app/omr/answer_sheet_page.h"

#include <gtest/gtest.h>

#include <QTransform>
#include <cmath>

#include "app/omr/sheet_paint.h"
#include "tests/app/omr/sheet_fixtures.h"

using namespace zm;
using zm::test::paintedColours;
using zm::test::paintedPage;

namespace {

// Pixels per page point: the page is 595 points wide, so its image has 1785 columns.
constexpr double kRatio = 3;
// Page points per sheet millimetre, about 2.833.
constexpr double kPtPerMm = 595.0 / 210.0;

// The colour at a page point given in sheet millimetres through `toPage`
// (sheet points to page points).
struct Sampler {
    // A reference, so the image must outlive the sampler.
    const QImage& image;
    QTransform toPage;  // sheet points to page points
    QColor at(double xMm, double yMm) const {
        // Millimetres become sheet points, then page points, then pixels. With no transform 19 mm
        // gives 53.83 points and 161.5, so pixel 161 is read.
        const QPointF p = toPage.map(QPointF(xMm * kPtPerMm, yMm * kPtPerMm)) * kRatio;
        return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
    }
};

// Compares channel by channel and ignores alpha; each channel may be off by the tolerance.
bool near(const QColor& c, QRgb want, int tolerance = 12) {
    const QColor w = QColor::fromRgb(want);
    return std::abs(c.red() - w.red()) <= tolerance &&
           std::abs(c.green() - w.green()) <= tolerance &&
           std::abs(c.blue() - w.blue()) <= tolerance;
}
bool black(const QColor& c) {
    return near(c, 0xFF000000, 30);
}
bool white(const QColor& c) {
    return near(c, 0xFFFFFFFF, 10);
}
bool pink(const QColor& c) {
    return near(c, kSheetPink.rgb(), 10);
}
// A wide range of reds passes. White fails on its green and blue.
bool reddish(const QColor& c) {
    return c.red() > 150 && c.green() < 140 && c.blue() < 140;
}

// Corner markers of one copy: three solid centres, a white ring centre inside
// a black ring.
void expectMarkers(const Sampler& s) {
    EXPECT_TRUE(black(s.at(19, 19)));
    EXPECT_TRUE(black(s.at(191, 19)));
    EXPECT_TRUE(black(s.at(19, 278)));
    // The hollow marker is the one at the bottom right, so a copy that is turned or mirrored fails
    // here even if its four markers sit in the right places.
    EXPECT_TRUE(white(s.at(191, 278)));
    // The ring is sampled 3.7 mm from the centre on four sides.
    for (const QPointF off : {QPointF(3.7, 0), QPointF(-3.7, 0), QPointF(0, 3.7), QPointF(0, -3.7)})
        EXPECT_TRUE(black(s.at(191 + off.x(), 278 + off.y())));
}

TEST(AnswerSheetPage, DrawingAgreesWithTheReadersGeometry) {
    // These counts give one, three and four columns, with up to 30 rows in each.
    for (int questions : {10, 30, 120}) {
        SCOPED_TRACE(questions);
        const QImage image = paintedPage(AnswerSheetPage(questions), kRatio);
        ASSERT_EQ(image.width(), 1785);
        ASSERT_EQ(image.height(), 2525);
        const Sampler s{image, {}};
        expectMarkers(s);

        const SheetGeometry g(questions, 4);
        const double r = g.bubbleRadiusMm;
        // Midway between the disc and the row's edge, inside the cell.
        const double off = (std::min(r, 0.5 * g.bubbleRowMm) + 0.5 * g.bubbleRowMm) / 2;
        int bad = 0;
        for (const AnswerPoint& p : g.answerPoints) {
            // The disc is white at its centre, and the row tint must show above or below it; one
            // side is enough.
            const bool ok =
                white(s.at(p.x, p.y)) && (pink(s.at(p.x, p.y - off)) || pink(s.at(p.x, p.y + off)));
            // Reports the first three misses by name and merely counts the rest, as a shifted grid
            // would otherwise print hundreds.
            if (!ok && ++bad < 4)
                ADD_FAILURE() << "question " << p.question << " option " << p.option;
        }
        EXPECT_EQ(bad, 0);

        // Digit bubbles: the red ring at the bubble's radius on four sides.
        const double ringMid = g.titleBubbleRadiusMm - 0.045 * 2 * g.titleBubbleRadiusMm / 2;
        for (const QList<TitleDigitPoint>* grid : {&g.titlePoints, &g.idPoints})
            for (const TitleDigitPoint& p : *grid) {
                EXPECT_TRUE(reddish(s.at(p.x - ringMid, p.y)));
                EXPECT_TRUE(reddish(s.at(p.x + ringMid, p.y)));
                EXPECT_TRUE(reddish(s.at(p.x, p.y - ringMid)));
                EXPECT_TRUE(reddish(s.at(p.x, p.y + ringMid)));
            }
    }
}

TEST(AnswerSheetPage, PaintsOnlyTheSheetColours) {
    const QSet<QRgb> allowed = {0xFFFFFFFF, 0xFF000000, kSheetRed.rgba(), kSheetPink.rgba(),
                                kSheetDivider.rgba()};
    for (int perPage : {1, 2, 4})
        for (int questions : {0, 11, 120}) {
            const QSet<QRgb> used = paintedColours(AnswerSheetPage(questions, perPage));
            // A blended shade between two of the colours would fail here too.
            for (QRgb c : used)
                EXPECT_TRUE(allowed.contains(c))
                    << std::hex << c << " on " << questions << " / " << perPage;
            EXPECT_TRUE(used.contains(kSheetRed.rgba()));
            // The divider belongs between copies, so a page with a single copy must not have it.
            EXPECT_EQ(used.contains(kSheetDivider.rgba()), perPage != 1);
            EXPECT_EQ(used.contains(kSheetPink.rgba()), questions > 0);
        }
}

TEST(AnswerSheetPage, PutsOneTwoOrFourCopiesOnThePage) {
    const double w = kSheetPageWidth;
    const double h = kSheetPageHeight;
    {
        const QImage one = paintedPage(AnswerSheetPage(30, 1), kRatio);
        expectMarkers({one, {}});
        // Counts the page doesn't know, here 3 and 0, give the same image as one copy, pixel for
        // pixel.
        EXPECT_EQ(paintedPage(AnswerSheetPage(30, 3), kRatio), one);
        EXPECT_EQ(paintedPage(AnswerSheetPage(30, 0), kRatio), one);
    }
    {
        const QImage two = paintedPage(AnswerSheetPage(30, 2), kRatio);
        // The sheet's width must fit half the page's height and its height the page's width; the
        // smaller scale wins, close to one over the root of two.
        const double k = std::min(h / 2 / w, w / h);
        EXPECT_NEAR(k, 0.7071, 1e-4);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // QTransform applies the last call first: a sheet point is scaled, moved into its
            // half, turned by 90 degrees and shifted back onto the page. The turn sends (x, y) to
            // (-y, x), so without the shift by w it would land left of the page.
            QTransform t;
            t.translate(w, 0);
            t.rotate(90);
            // The first term picks the half for copy i; the others centre the copy in the space
            // left over.
            t.translate(i * h / 2 + (h / 2 - w * k) / 2, (w - h * k) / 2);
            t.scale(k, k);
            expectMarkers({two, t});
        }
        // The first copy's top-left marker sits in the page's top-right corner.
        QTransform first;
        first.translate(w, 0);
        first.rotate(90);
        first.translate((h / 2 - w * k) / 2, (w - h * k) / 2);
        first.scale(k, k);
        const QPointF tl = first.map(QPointF(19 * kPtPerMm, 19 * kPtPerMm));
        EXPECT_GT(tl.x(), 0.9 * w);
        EXPECT_LT(tl.y(), 0.1 * h);
        // The divider runs across the middle.
        const QColor divider = two.pixelColor(int(w / 2 * kRatio), int(h / 2 * kRatio));
        EXPECT_TRUE(near(divider, 0xFFBFBFBF, 4)) << divider.name().toStdString();
    }
    {
        const QImage four = paintedPage(AnswerSheetPage(30, 4), kRatio);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            QTransform t;
            // Integer division gives the row and the remainder the column: copy 3 starts at half
            // the width and half the height.
            t.translate((i % 2) * w / 2, (i / 2) * h / 2);
            t.scale(0.5, 0.5);
            expectMarkers({four, t});
        }
    }
}

TEST(AnswerSheetPage, ASheetWithoutQuestionsShowsMarkersAndHeader) {
    const QImage image = paintedPage(AnswerSheetPage(0), kRatio);
    const Sampler s{image, {}};
    expectMarkers(s);
    // No answer frames: the answer area is white paper.
    for (double y = 90; y < 260; y += 10)
        for (double x = 30; x < 180; x += 10) EXPECT_TRUE(white(s.at(x, y))) << x << "," << y;
    const SheetGeometry g(0, 4);
    const TitleDigitPoint& p = g.titlePoints.first();
    // Samples 0.15 mm inside the left edge of the first digit bubble, about the middle of its
    // ring.
    EXPECT_TRUE(reddish(s.at(p.x - g.titleBubbleRadiusMm + 0.15, p.y)));
}

TEST(AnswerSheetPage, ScaleDownToFitNeverGrows) {
    // The result is the smallest of 1 and the two side ratios. A size of 200 by 10 in 100 by 100
    // gives 0.5, and 10 by 40 in 100 by 10 gives 0.25. An empty size gives 1 and must not end in a
    // division by zero.
    EXPECT_EQ(scaleDownToFit({10, 10}, {100, 100}), 1.0);
    EXPECT_NEAR(scaleDownToFit({200, 10}, {100, 100}), 0.5, 1e-12);
    EXPECT_NEAR(scaleDownToFit({10, 40}, {100, 10}), 0.25, 1e-12);
    EXPECT_EQ(scaleDownToFit({0, 0}, {1, 1}), 1.0);
}

}  // namespace
