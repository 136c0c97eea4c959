/*
 * Exercises the answer-sheet reader from its image primitives up to whole reads of simulated
 * paper. The first tests hand small made-up pictures to the steps of a read: threshold, blobs,
 * corner search, transform, straightening and bubble choice. The later ones print a sheet, draw
 * pencil marks from a fixed seed, turn it into image bytes through a simulated scan or photograph,
 * and compare the Titul, ID and answers read with what was drawn. Refusals arrive as
 * SheetReadError and their texts are compared, so a reworded message fails here. Geometry is in
 * millimetres; the annotated picture has 4 pixels a millimetre, hence the factor 4 in the colour
 * tests.
 */
#include "app/omr/omr_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <limits>
#include <random>

#include "app/omr/omr_image.h"
#include "tests/app/omr/sheet_simulation.h"
#include "tests/support/task_outcome.h"

using namespace zm;
using namespace zm::omr::detail;
using namespace zm::test;

namespace {

// The annotation colour drawn on a ring through the point (x, y) that runs
// vertically there: the most saturated pixel a few pixels either side,
// matched to the nearest of the four colours; invalid when none is there.
QColor ringColour(const QImage& picture, double x, double y) {
    // Starts invalid with saturation 0, and the comparison below is strict, so grey pixels never
    // become the best one.
    QColor best;
    int saturation = 0;
    // Seven pixels of a single row are searched. That crosses a ring only where it runs
    // vertically, so callers pass its leftmost point.
    for (int dx = -3; dx <= 3; ++dx) {
        const QColor c = picture.pixelColor(int(std::round(x)) + dx, int(std::round(y)));
        if (c.hsvSaturation() > saturation) {
            saturation = c.hsvSaturation();
            best = c;
        }
    }
    // Paper, pencil and washed-out JPEG fringes stay under this limit and give an invalid colour,
    // which equals none of the four constants.
    if (saturation < 90) return {};
    QColor nearest;
    int distance = 1 << 30;
    for (const QColor& want : {_green, _red, _amber, _blue}) {
        const int d = std::abs(best.hue() - want.hue());
        // Hue is a circle: 350 and 10 differ by 340 when subtracted but lie 20 apart. Without this
        // a red slightly below 360 would match the wrong constant.
        const int around = std::min(d, 360 - d);
        if (around < distance) {
            distance = around;
            nearest = want;
        }
    }
    // Returns the constant itself, not the measured pixel, so callers can compare with EXPECT_EQ
    // despite JPEG losses.
    return nearest;
}

// Saturated red pixels in the annulus between r0 and r1 round (x, y): the
// sheet prints its bubble rings in red too, so a red annotation shows as
// many more of them than an unmarked bubble has.
int redPixels(const QImage& picture, QPointF c, double r0, double r1) {
    int n = 0;
    // The box is widened by a pixel on each side because int() cuts fractions off; the distance
    // test below decides what really belongs to the annulus.
    for (int y = int(c.y() - r1) - 1; y <= int(c.y() + r1) + 1; ++y)
        for (int x = int(c.x() - r1) - 1; x <= int(c.x() + r1) + 1; ++x) {
            const double d = std::hypot(x - c.x(), y - c.y());
            // The annulus of a bubble near the edge may leave the picture, and pixelColor must not
            // be asked for a pixel outside it.
            if (d < r0 || d > r1 || !picture.rect().contains(x, y)) continue;
            const QColor p = picture.pixelColor(x, y);
            const int hue = p.hue();
            // Red sits at both ends of the hue circle, hence two ranges. A grey pixel has hue -1
            // and would pass the first one, but its saturation of 0 keeps it out.
            if (p.hsvSaturation() > 110 && (hue < 12 || hue > 348)) ++n;
        }
    return n;
}

// The refusal shared by several failure tests. It is compared in full, so it has to match the
// reader's text letter for letter.
const QString kMarkers = QStringLiteral(
    "Varaq o'qilmadi: 4 burchakdagi belgilar (3 ta qora kvadrat va 1 ta halqa) to'liq "
    "ko'rinishi kerak");

// Runs a read that is expected to fail and returns its message. Another type of exception passes
// through and fails the test; a read that succeeds gives a placeholder, so the mismatch is
// readable in the test's output.
QString sheetError(const std::function<void()>& read) {
    try {
        read();
    } catch (const SheetReadError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// Answers of every kind: blanks, double marks and all four options.
QList<int> sampleAnswers(int n, unsigned seed) {
    // A fixed seed makes the same list on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 19);
    QList<int> out;
    for (int i = 0; i < n; ++i) {
        const int v = pick(rng);
        // Of the twenty equally likely values, 0 gives a blank (-1), 1 a double mark (-2), and the
        // other eighteen an option through the remainder: 6 gives 2, 19 gives 3.
        out << (v == 0 ? -1 : v == 1 ? -2 : v % 4);
    }
    return out;
}

// ---- primitives ----

TEST(OmrImage, MarkedKeepsTheDarkAndTheNearlyAsDark) {
    // Pins both limits from either side. A darkest value of 0.37 is no mark while 0.5 is. Beside a
    // mark of 0.9, a value of 0.5 is 0.56 of it and falls away, while 0.54 is 0.6 of it and stays.
    // An empty group gives an empty answer.
    const std::pair<QList<double>, QList<int>> cases[] = {
        {{0.5, 0.45, 0.1, 0.0}, {0, 1}},
        {{0.37, 0.1, 0.1, 0.1}, {}},
        {{0.9, 0.5, 0.2, 0.1}, {0}},
        {{0.9, 0.54, 0.2, 0.1}, {0, 1}},
        {{}, {}},
    };
    for (const auto& [values, expected] : cases) EXPECT_EQ(_marked(values), expected);
}

// Compares the binarizer with a slow direct sum over the window, on noise, where a window shifted
// or cut short by one pixel changes some results.
TEST(OmrImage, ThresholdMatchesTheWindowMeanRule) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(0, 255);
    _Gray gray{37, 23, {}};
    for (int i = 0; i < gray.width * gray.height; ++i) gray.pixels.push_back(uint8_t(value(rng)));
    // With 7 the window fits inside the picture in the middle and is clipped near the edges. With
    // 121 it reaches 60 pixels each way and covers the whole 37 × 23 picture from any pixel.
    for (int win : {7, 121}) {
        const InkMap ink = _binarize(gray, win);
        const int half = win / 2;
        for (int y = 0; y < gray.height; ++y)
            for (int x = 0; x < gray.width; ++x) {
                double sum = 0;
                // Counts the pixels really summed, in the header of the inner loop. Near an edge
                // the mean is taken over these, not over win × win, otherwise borders would look
                // too dark.
                int n = 0;
                for (int yy = std::max(0, y - half); yy < std::min(gray.height, y + half + 1); ++yy)
                    for (int xx = std::max(0, x - half); xx < std::min(gray.width, x + half + 1);
                         ++xx, ++n)
                        sum += gray.pixels[yy * gray.width + xx];
                const int v = gray.pixels[y * gray.width + x];
                const bool expected = v < 0.68 * (sum / n) && v < 165;
                // ASSERT stops at the first wrong pixel instead of reporting hundreds that share
                // one cause.
                ASSERT_EQ(ink[y * gray.width + x], expected ? 1 : 0) << win << " " << x << "," << y;
            }
    }
    // Both limits are strict: 165 is paper even on a bright page.
    _Gray edge{20, 1, std::vector<uint8_t>(20, 255)};
    // The mean of this row is (18 × 255 + 165 + 164) / 20 = 245.95, and 0.68 of it is 167.2. Both
    // grey pixels are below that, so only the fixed limit of 165 separates them.
    edge.pixels[0] = 165;
    edge.pixels[19] = 164;
    const InkMap limits = _binarize(edge, 121);
    EXPECT_EQ(limits[0], 0);
    EXPECT_EQ(limits[19], 1);
}

TEST(OmrImage, BlobsAreFourConnectedAndLargeEnough) {
    const int w = 40, h = 20;
    InkMap ink(w * h, 0);
    // Draws a filled rectangle of ink. It doesn't check bounds, so the boxes below have to lie
    // within 40 × 20.
    const auto box = [&](int x0, int y0, int bw, int bh) {
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) ink[y * w + x] = 1;
    };
    box(0, 0, 8, 8);   // 64 pixels: kept
    box(8, 8, 8, 8);   // touches the first only at a corner: a blob of its own
    box(20, 0, 7, 8);  // 56 pixels: dropped
    box(30, 10, 10, 10);
    // The checks go by index and so rely on blobs coming in the order their first pixel is met,
    // row by row: (0, 0), then (8, 8), then (30, 10).
    const std::vector<_Blob> blobs = _blobs(ink, w, h);
    ASSERT_EQ(blobs.size(), 3u);
    EXPECT_EQ(blobs[0].count, 64);
    EXPECT_EQ(blobs[1].minX, 8);
    EXPECT_EQ(blobs[1].minY, 8);
    EXPECT_EQ(blobs[2].count, 100);
    // The box covers columns 30 to 39, whose mean is 34.5: centroids are means of pixel indices,
    // with no half pixel added.
    EXPECT_DOUBLE_EQ(blobs[2].centroid().x(), 34.5);
    EXPECT_DOUBLE_EQ(blobs[2].fill(), 1.0);
}

// A square photographed at a tilt fills only 1 / (cos θ + sin θ)² of its
// upright box (0.84 at 5.5°), below the solid limit of 0.86: measured on its
// own turned rectangle it keeps its side and its fill at every angle, and a
// marker ring keeps the fill of a ring.
TEST(OmrImage, BlobsAreMeasuredOnTheirOwnTurnedRectangle) {
    const int w = 200, h = 200;
    const double side = 50;
    // The angles go beyond 45° because there the nearer upright side changes; 90° has to give the
    // same measures as 0°.
    for (double angle : {0.0, 5.5, 8.0, 15.0, 30.0, 45.0, 62.0, 90.0}) {
        for (bool ring : {false, true}) {
            SCOPED_TRACE(std::to_string(angle) + (ring ? " ring" : " solid"));
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The painter lives in a block of its own so that it has finished with the image
                // before the pixels are read.
                QPainter p(&image);
                p.translate(100, 100);
                p.rotate(angle);
                p.fillRect(QRectF(-side / 2, -side / 2, side, side), Qt::black);
                if (ring) {
                    // A wall of 0.26 of the side leaves a hole of 0.48 of it, 24 pixels out of 50.
                    // The ring then fills 1 - 0.48² = 0.77 of its square, the middle of the range
                    // checked below.
                    const double hole = side * (1 - 2 * 0.26);
                    p.fillRect(QRectF(-hole / 2, -hole / 2, hole, hole), Qt::white);
                }
            }
            const _Gray g = _redChannel(image);
            const InkMap ink = _binarize(g);
            const std::vector<_Blob> blobs = _blobs(ink, w, h);
            // The ring has to be a single blob too; asserted because blobs[0] is read next.
            ASSERT_EQ(blobs.size(), 1u);
            const _Blob& b = blobs[0];
            EXPECT_NEAR(b.width(), side, 2.0);
            EXPECT_NEAR(b.height(), side, 2.0);
            if (ring) {
                EXPECT_GT(b.fill(), 0.70);
                EXPECT_LT(b.fill(), 0.82);
            } else {
                EXPECT_GT(b.fill(), 0.93);
            }
        }
    }
    // A long bar keeps its proportions when turned: not a square.
    QImage bar(200, 200, QImage::Format_RGB32);
    bar.fill(Qt::white);
    {
        QPainter p(&bar);
        p.translate(100, 100);
        p.rotate(30);
        p.fillRect(QRectF(-40, -15, 80, 30), Qt::black);
    }
    const _Gray g = _redChannel(bar);
    const InkMap ink = _binarize(g);
    const std::vector<_Blob> blobs = _blobs(ink, 200, 200);
    ASSERT_EQ(blobs.size(), 1u);
    // The long side is the width and the short one the height, even after the turn. An upright box
    // round this bar would be about 84 by 66, close enough to a square to mislead the search for
    // markers.
    EXPECT_NEAR(blobs[0].width(), 80, 2.0);
    EXPECT_NEAR(blobs[0].height(), 30, 2.0);
    // Pixel rows given directly: an upright block is its own box.
    EXPECT_EQ(_turnedBox({{3, 12}, {3, 12}, {3, 12}}, 7), (std::pair<double, double>{10, 3}));
}

// Which bubbles of a group count: by ink as the part of the disc inked, or by
// the grey of a soft pencil that stands out from the paper and from the
// group's other bubbles.
TEST(OmrImage, MarkedBubblesSeeInkAndClearPencilGrey) {
    // Bubbles 6 mm apart in a row.
    const auto looks = [](QList<std::pair<double, double>> v) {
        QList<BubbleLook> out;
        // Each bubble takes its place from the number already in the list: 0, 6, 12 mm and so on.
        // Position matters because a bubble is judged against those beside it.
        for (auto [ink, level] : v) out.append({ink, level, QPointF(6.0 * out.size(), 40)});
        return out;
    };
    // In each look the first number is the part inked and the second the grey level, 255 being
    // white. In the rows of falling light the level drops 3 a bubble, 27 from end to end, and
    // nothing counts. The soft mark of 198 at index 7 is 33 below the 231 that the slope has
    // there, and does count.
    const struct {
        const char* name;
        QList<BubbleLook> group;
        // Grey of the paper round the group. A value of -1 means it wasn't measured; the grey test
        // is then off and ink alone decides, so a bubble of grey 150 stays unmarked.
        double paper;
        QList<int> expected;
    } cases[] = {
        {"empty white discs in pink cells",
         looks({{0, 252}, {0, 250}, {0, 253}, {0, 251}}),
         244,
         {}},
        {"a firm mark", looks({{0.9, 80}, {0, 250}, {0, 252}, {0, 251}}), 244, {0}},
        {"a soft pencil of grey 185", looks({{0, 251}, {0.02, 190}, {0, 252}, {0, 250}}), 244, {1}},
        {"two soft marks", looks({{0, 200}, {0, 251}, {0.01, 196}, {0, 250}}), 244, {0, 2}},
        {"an erased mark beside a firm one",
         looks({{0, 215}, {0.95, 70}, {0, 252}, {0, 251}}),
         244,
         {1}},
        {"a faint smudge alone", looks({{0, 236}, {0, 252}, {0, 251}, {0, 250}}), 244, {}},
        {"printed rings darker than usual, all alike",
         looks({{0, 226}, {0, 224}, {0, 227}, {0, 225}}),
         244,
         {}},
        {"a grey page with every bubble alike",
         looks({{0, 160}, {0, 158}, {0, 161}, {0, 159}}),
         165,
         {}},
        {"no paper measured: ink only", looks({{0, 150}, {0.5, 60}, {0, 252}, {0, 250}}), -1, {1}},
        {"digits with their printed labels",
         looks({{0, 246},
                {0, 249},
                {0, 244},
                {0, 247},
                {0, 245},
                {0, 243},
                {0, 246},
                {0, 248},
                {0, 242},
                {0, 245}}),
         255,
         {}},
        // Light falling off along a row of ten: the far end is darker than
        // the near one, but no bubble is darker than those beside it.
        {"digits in light falling off",
         looks({{0, 252},
                {0, 249},
                {0, 246},
                {0, 243},
                {0, 240},
                {0, 237},
                {0, 234},
                {0, 231},
                {0, 228},
                {0, 225}}),
         240,
         {}},
        {"a soft mark in light falling off",
         looks({{0, 252},
                {0, 249},
                {0, 246},
                {0, 243},
                {0, 240},
                {0, 237},
                {0, 234},
                {0, 198},
                {0, 228},
                {0, 225}}),
         240,
         {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_markedBubbles(c.group, c.paper), c.expected);
    }
}

TEST(OmrImage, DarknessCountsOnlyPixelsInsideTheImage) {
    InkMap ink(10 * 10, 1);
    Homography identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A disc round the corner pixel lies mostly outside the image, yet gives 1.0: the share is
    // taken of the pixels inside, not of the full disc.
    EXPECT_DOUBLE_EQ(_dark(ink, 10, 10, identity, 1, 0, 0, 3), 1.0);
    // No pixel of this disc is inside, so the count to divide by is zero; the answer has to be
    // 0.0, not NaN.
    EXPECT_DOUBLE_EQ(_dark(ink, 10, 10, identity, 1, -50, -50, 3), 0.0);
    // A near-singular transform can send a point this far. Turning 1e300 into an int is undefined
    // in C++, so the range has to be settled while the value is still a double.
    EXPECT_DOUBLE_EQ(_dark(ink, 10, 10, identity, 1, 1e300, 1e300, 3), 0.0);
    ink[5 * 10 + 5] = 0;
    // Radius 0 samples a single pixel, here the one just cleared; the ink all round it adds
    // nothing.
    EXPECT_DOUBLE_EQ(_dark(ink, 10, 10, identity, 1, 5, 5, 0), 0.0);
}

TEST(OmrImage, HomographyMapsTheFourMarkers) {
    // Marker centres in millimetres in the order used throughout: top left, top right, bottom
    // left, bottom right. The ring is the last.
    const Corners sheet{QPointF(19, 19), QPointF(191, 19), QPointF(19, 278), QPointF(191, 278)};
    // The points form no parallelogram: the x of opposite corners add up to 1433 and 1370. An
    // affine fit would miss them, so the perspective terms are tested as well.
    const Corners image{QPointF(103, 87), QPointF(1290, 120), QPointF(80, 1850),
                        QPointF(1330, 1790)};
    const Homography h = _homography(sheet, image);
    for (int i = 0; i < 4; ++i) {
        const QPointF p = _apply(h, sheet[i].x(), sheet[i].y());
        EXPECT_NEAR(p.x(), image[i].x(), 1e-6);
        EXPECT_NEAR(p.y(), image[i].y(), 1e-6);
    }
    // Four points in a line have no solution. The function doesn't throw; it returns values that
    // aren't finite, which its caller has to look for.
    const Homography flat =
        _homography(sheet, {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0)});
    EXPECT_FALSE(std::all_of(flat.begin(), flat.end(), [](double v) { return std::isfinite(v); }));
}

TEST(OmrImage, FlattenLeavesWhatThePhotoMissesWhite) {
    QImage photo(100, 100, QImage::Format_RGB32);
    photo.fill(QColor(10, 20, 30));
    // At this scale the photograph covers only the first 10 mm of the 20 mm asked for, so three
    // quarters of the result has no source pixel.
    const Homography h{10, 0, 0, 0, 10, 0, 0, 0, 1};  // 10 pixels a millimetre
    const QImage flat = _flatten(photo, h, 20, 20);
    EXPECT_EQ(flat.size(), QSize(80, 80));
    // Output pixel 4 is 1 mm and comes from photograph pixel 10. Pixel 60 in the next check is 15
    // mm, which would be photograph pixel 150, beyond its 100.
    EXPECT_EQ(flat.pixel(4, 4), qRgb(10, 20, 30));
    EXPECT_EQ(flat.pixel(60, 60), qRgb(255, 255, 255));
}

// The straightened sheet samples each output pixel's sheet point through
// the transform and mixes the four photograph pixels round it bilinearly,
// on a flat scan as under a steep perspective.
TEST(OmrImage, FlattenMixesTheFourPixelsRoundEachSheetPoint) {
    // Each channel varies differently: red along x, green along y, blue along both, so swapped
    // axes or channels show. Blue reaches 232 at most and never wraps, which would make a jump in
    // the middle of the gradient.
    QImage photo(400, 500, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y,
                           qRgb(int(128 + 100 * std::sin(x / 9.0)),
                                int(128 + 100 * std::cos(y / 13.0)), (x + 2 * y) / 6 % 256));
    const Homography cases[] = {
        {1.7, 0, 12, 0, 1.7, 9, 0, 0, 1},                 // a flat scan
        {1.6, 0.05, 10, -0.04, 1.65, 14, 2e-5, 1e-5, 1},  // a photograph, slightly slanted
        {1.2, 0.1, 30, 0.05, 1.3, 20, 3e-3, 2e-3, 1},     // steeply slanted
    };
    for (const Homography& h : cases) {
        SCOPED_TRACE(h[6]);
        const QImage flat = _flatten(photo, h, 60, 80);
        ASSERT_EQ(flat.size(), QSize(240, 320));
        int compared = 0;
        // Steps of 7 and 5 test 46 × 48 = 2208 points, at changing fractions of a pixel, without
        // going through all 76800.
        for (int j = 0; j < 320; j += 7)
            for (int i = 0; i < 240; i += 5) {
                // Output pixel (i, j) stands for the sheet point (i / 4, j / 4) mm exactly, with
                // no half-pixel shift; the expected mix depends on this convention.
                const QPointF p = _apply(h, i / 4.0, j / 4.0);
                const int x0 = int(std::floor(p.x())), y0 = int(std::floor(p.y()));
                // Mixing needs the pixel to the right and the one below as well. A point in the
                // last column or row therefore counts as missed by the photograph and is white.
                if (x0 < 0 || y0 < 0 || x0 + 1 >= photo.width() || y0 + 1 >= photo.height()) {
                    EXPECT_EQ(flat.pixel(i, j), qRgb(255, 255, 255));
                    continue;
                }
                const double fx = p.x() - x0, fy = p.y() - y0;
                // Weights fall off linearly with distance: with fx = 0.25 the left pixel gives
                // three quarters and the right one a quarter, then the two rows are mixed the same
                // way by fy.
                const auto mixed = [&](int (*channel)(QRgb)) {
                    const auto at = [&](int x, int y) {
                        return double(channel(photo.pixel(x, y)));
                    };
                    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
                };
                const QRgb got = flat.pixel(i, j);
                // A tolerance of 6 levels leaves room for rounding in positions and weights, but
                // is too narrow for a sampling point that is off by a whole pixel on the steep
                // parts of the waves.
                EXPECT_NEAR(qRed(got), mixed(qRed), 6) << i << "," << j;
                EXPECT_NEAR(qGreen(got), mixed(qGreen), 6) << i << "," << j;
                EXPECT_NEAR(qBlue(got), mixed(qBlue), 6) << i << "," << j;
                ++compared;
            }
        // Keeps the test from passing on white alone, should the transform send nearly all points
        // outside the photograph.
        EXPECT_GT(compared, 500);
    }
}

TEST(OmrImage, MarkersNeedThreeSquaresAndAnOpenRing) {
    // Markers of a printed sheet, then the same sheet with its ring filled in
    // and with a corner cut off.
    QImage sheet = printedSheet(10, 150);
    const auto find = [](const QImage& image) {
        // The same chain as in a read: red channel, threshold, blobs, corners. The red channel is
        // used because red print looks almost like paper in it and leaves the black markers
        // standing.
        const _Gray g = _redChannel(image);
        const InkMap ink = _binarize(g);
        return _findMarks(_blobs(ink, g.width, g.height), ink, g.width);
    };
    const std::optional<Corners> found = find(sheet);
    // ASSERT, since the optional is dereferenced next.
    ASSERT_TRUE(found);
    // Pixels a millimetre, 5.91 at 150 dpi, so the first marker centre at 19 mm is expected near
    // pixel 112.
    const double px = 150 / 25.4;
    EXPECT_NEAR((*found)[0].x(), 19 * px, 1.5);
    EXPECT_NEAR((*found)[3].y(), 278 * px, 1.5);
    EXPECT_NEAR((*found)[1].x(), 191 * px, 1.5);

    QImage filled = sheet.copy();
    // The square covers the ring centred at (191, 278) mm. Its centre is no longer paper, so four
    // solid squares remain and no ring. The temporary painter ends with the statement, before the
    // picture is searched.
    QPainter(&filled).fillRect(QRectF(186 * px, 273 * px, 10 * px, 10 * px), Qt::black);
    EXPECT_FALSE(find(filled));
    // Cutting at 250 mm removes both lower markers, whose centres are at 278 mm.
    EXPECT_FALSE(find(sheet.copy(0, 0, sheet.width(), int(250 * px))));
}

// The corner search as a plain loop over ring, A, B and C, keeping a
// combination only when its error is below the best so far.
std::optional<Corners> referenceMarks(const std::vector<_Blob>& blobs, const InkMap& ink, int w,
                                      double minFrac) {
    std::vector<const _Blob*> solids, rings;
    for (const _Blob& b : blobs) {
        const double bw = b.boxWidth(), bh = b.boxHeight();
        // Both sides are measured against the image width, so the limits are the same at each
        // resolution: 2 % to 11 % of 1000 pixels is 20 to 110.
        if (bw < minFrac * w || bw > 0.11 * w || bh < minFrac * w || bh > 0.11 * w) continue;
        if (!(bw / bh > 0.72 && bw / bh < 1.38)) continue;
        // The two ranges overlap between 0.86 and 0.88: a blob there with an open centre is
        // entered in both lists. The search has to allow for this.
        if (b.fill() > 0.86) solids.push_back(&b);
        const QPointF c = b.centroid();
        // The centre has to be paper. This tells a ring from a solid mark that is ragged enough to
        // have a low fill.
        if (b.fill() > 0.5 && b.fill() < 0.88 &&
            ink[std::size_t(std::round(c.y())) * w + std::size_t(std::round(c.x()))] == 0)
            rings.push_back(&b);
    }
    if (solids.size() < 3 || rings.empty()) return std::nullopt;
    double best = std::numeric_limits<double>::infinity();
    std::optional<Corners> result;
    const auto dist = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    for (const _Blob* r : rings)
        for (const _Blob* a : solids)
            for (const _Blob* b : solids)
                for (const _Blob* c : solids) {
                    if (a == b || b == c || a == c) continue;
                    // A, B and C are three corners of a parallelogram with A opposite the ring, so
                    // the ring is expected at B + C - A. The miss is divided by the diagonal BC,
                    // which makes the limit of 0.15 independent of scale.
                    const QPointF p = b->centroid() + c->centroid() - a->centroid();
                    const double e = dist(r->centroid(), p) / dist(b->centroid(), c->centroid());
                    // An equal error doesn't replace the earlier find, so the order of the loops
                    // decides ties. A faster search has to give the same winner.
                    if (e > 0.15 || e >= best) continue;
                    const auto [mn, mx] = std::minmax({a->size(), b->size(), c->size(), r->size()});
                    // Tested before best is lowered: a combination refused for its sizes must not
                    // shut out a later one with a larger error.
                    if (mx > 1.7 * mn) continue;
                    const QPointF ab = b->centroid() - a->centroid();
                    const QPointF ac = c->centroid() - a->centroid();
                    // With y pointing down, a positive cross product means the turn from AB to AC
                    // is clockwise. For A (0, 0), B (1, 0), C (0, 1) it is 1, so B is the top
                    // right corner. The answer thus follows the sheet's own orientation, however
                    // the picture is turned.
                    const bool clockwise = ab.x() * ac.y() - ab.y() * ac.x() > 0;
                    result = Corners{a->centroid(), clockwise ? b->centroid() : c->centroid(),
                                     clockwise ? c->centroid() : b->centroid(), r->centroid()};
                    best = e;
                }
    return result;
}

// Compares the real search with the plain loops above on 3000 random sets of blobs, including the
// choice between equal errors.
TEST(OmrImage, CornerSearchKeepsThePlainLoopsAnswer) {
    // Blobs on a coarse lattice, so that equal errors and near misses abound;
    // sizes vary enough that some combinations fail on size.
    std::mt19937 rng(99);
    const int w = 1000;
    // No ink at all, so the test for an open centre passes for each blob and the fill alone
    // decides which list it enters.
    const InkMap ink(std::size_t(w) * w, 0);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        // Sides of 30 to 70 pixels lie inside the size limits for a width of 1000, but 70 / 30 =
        // 2.3 is above the allowed ratio of 1.7.
        std::uniform_int_distribution<int> count(2, 9), cell(1, 9), side(30, 70), kind(0, 4);
        std::vector<_Blob> blobs;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            const int s = side(rng);
            const int cx = 100 * cell(rng), cy = 100 * cell(rng);
            _Blob b;
            b.minX = cx - s / 2;
            b.minY = cy - s / 2;
            b.maxX = b.minX + s - 1;
            b.maxY = b.minY + s - 1;
            // One blob in five gets six tenths of its box, the fill of a ring; the others get nine
            // tenths, above the overlap of the two ranges.
            b.count = std::int64_t(s) * s * (kind(rng) == 0 ? 6 : 9) / 10;
            // Sums are set to centre × count, which puts the centroid in the middle of the box
            // although no pixels exist.
            b.sumX = std::int64_t(std::llround((b.minX + b.maxX) / 2.0 * b.count));
            b.sumY = std::int64_t(std::llround((b.minY + b.maxY) / 2.0 * b.count));
            blobs.push_back(b);
        }
        const auto expected = referenceMarks(blobs, ink, w, 0.02);
        ASSERT_EQ(_findMarks(blobs, ink, w, 0.02), expected) << "round " << round;
        found += expected.has_value();
    }
    // Two empty answers are equal too. This makes sure that enough rounds really had corners to
    // compare.
    EXPECT_GT(found, 200);
}

// ---- the normal sheet ----

struct NormalCase {
    const char* name;
    int questions;
    // Resolution of the print before the photograph; a scale in the photo lowers it further, so
    // 150 dpi at 0.8 leaves 120.
    double dpi;
    Photo photo;
};

TEST(OmrReader, ReadsPrintedSheetsBackThroughPhotographs) {
    const NormalCase cases[] = {
        {"scan", 30, 200, {}},
        {"turned90", 30, 150, {.angleDeg = 90}},
        {"turned180", 120, 300, {.angleDeg = 180, .jpegQuality = 90}},
        {"turned270", 120, 200, {.angleDeg = 270}},
        {"few_degrees_on_a_table", 120, 200, {.angleDeg = -4, .table = true, .jpegQuality = 80}},
        {"slanted_uneven_light",
         30,
         250,
         {.angleDeg = 2, .slant = 0.07, .table = true, .unevenLight = true, .jpegQuality = 75}},
        {"blur_noise_jpeg60",
         120,
         200,
         {.angleDeg = 1.5, .unevenLight = true, .blur = 1, .noise = 12, .jpegQuality = 60}},
        {"low_resolution", 120, 150, {.angleDeg = -1, .jpegQuality = 70, .scale = 0.8}},
    };
    unsigned seed = 11;
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGeometry g(c.questions, 4);
        // Raises the seed first, so the Titul and ID below use the new value: for the first case
        // 12, which gives 444 and 1092, padded to "0444" and "1092".
        const QList<int> answers = sampleAnswers(c.questions, ++seed);
        const QString titul = QStringLiteral("%1").arg(seed * 37 % 10000, 4, 10, QChar(u'0'));
        const QString id = QStringLiteral("%1").arg(seed * 91 % 10000, 4, 10, QChar(u'0'));
        QImage sheet = printedSheet(c.questions, c.dpi);
        fillSheet(sheet, c.dpi, g, titul, id, answers, seed);
        const QByteArray bytes = photograph(sheet, c.photo, seed);
        // The drawn answers also serve as the key for this Titul. Without a key there would be no
        // annotated picture to check. The last argument asks for the ID.
        const SheetRead read =
            _readSync(bytes, c.questions, std::nullopt, {{titul, answers}}, true);
        EXPECT_EQ(read.titul, titul);
        EXPECT_EQ(read.id, id);
        EXPECT_EQ(read.answers, answers);
        ASSERT_TRUE(read.annotatedJpg);
        // 210 × 297 mm at 4 pixels a millimetre, whatever the size or turn of the photograph.
        EXPECT_EQ(QImage::fromData(*read.annotatedJpg).size(), QSize(840, 1188));
    }
}

// Photographs at a tilt, on a table, turned any quarter: the markers are
// squares of their own orientation whatever the angle. One case per quarter
// turn and tilt, the tilt turning either way.
struct TiltCase {
    int quarter;
    double tilt;
};

// GoogleTest finds this through the type's namespace and uses it in failure messages in place of a
// dump of bytes.
void PrintTo(const TiltCase& c, std::ostream* os) {
    *os << "turned " << 90 * c.quarter << "° and tilted " << c.tilt << "°";
}

class OmrTiltedPhoto : public ::testing::TestWithParam<TiltCase> {};

TEST_P(OmrTiltedPhoto, ReadsTheWholeSheet) {
    const auto [quarter, tilt] = GetParam();
    const unsigned seed = unsigned(100 + quarter * 10 + tilt * 2);
    const SheetGeometry g(30, 4);
    const QList<int> answers = sampleAnswers(30, seed);
    const QString titul = QStringLiteral("%1").arg(seed * 37 % 10000, 4, 10, QChar(u'0'));
    const QString id = QStringLiteral("%1").arg(seed * 91 % 10000, 4, 10, QChar(u'0'));
    QImage sheet = printedSheet(30, 150);
    fillSheet(sheet, 150, g, titul, id, answers, seed);
    // Odd quarters tilt the other way: quarter 1 with 15° is 75°, quarter 2 is 195°. Both
    // directions are tested without doubling the cases.
    const double angle = 90 * quarter + (quarter % 2 ? -tilt : tilt);
    const QByteArray bytes =
        photograph(sheet, {.angleDeg = angle, .table = true, .jpegQuality = 85}, seed);
    const SheetRead read = _readSync(bytes, 30, std::nullopt, {{titul, answers}}, true);
    EXPECT_EQ(read.titul, titul);
    EXPECT_EQ(read.id, id);
    EXPECT_EQ(read.answers, answers);
    ASSERT_TRUE(read.annotatedJpg);
    // The straightened sheet stands upright: its top-left marker is where
    // the sheet has it.
    const QImage flat = QImage::fromData(*read.annotatedJpg);
    // The corner must be dark at its very centre. On a sheet left upside down the ring would be
    // here, with paper in its middle.
    EXPECT_LT(qRed(flat.pixel(4 * 19, 4 * 19)), 90);
    // A point lower on the same edge has to be light, so a dark or blank picture can't pass the
    // check above.
    EXPECT_GT(qRed(flat.pixel(4 * 19, 4 * 60)), 150);
}

std::vector<TiltCase> tiltCases() {
    std::vector<TiltCase> out;
    for (int quarter = 0; quarter < 4; ++quarter)
        for (double tilt : {0.0, 5.5, 8.0, 15.0, 30.0}) out.push_back({quarter, tilt});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Tilts, OmrTiltedPhoto, ::testing::ValuesIn(tiltCases()),
                         [](const ::testing::TestParamInfo<TiltCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names have to be unique. The tilt is multiplied by ten to lose its
                             // point: 5.5 becomes "tilt55".
                             return "turn" + std::to_string(90 * info.param.quarter) + "_tilt" +
                                    std::to_string(int(info.param.tilt * 10));
                         });

// Soft pencils: every grey from 150 to 190, evenly laid and grainy (a third of
// the paper showing through in specks), in the answers, the Titul and the
// ID; scanned and photographed soft and noisy, at 150, 200 and 300 dpi, on
// both sizes of bubble. A question is answered in one grey or left blank;
// empty sheets read no mark at all.
struct LightCase {
    int questions;
    double dpi;
    bool phone;  // blur σ 1 px and noise σ 15, a little turned, as JPEG
};

void PrintTo(const LightCase& c, std::ostream* os) {
    *os << c.questions << " questions at " << c.dpi << " dpi" << (c.phone ? ", phone" : ", scan");
}

class OmrLightMarks : public ::testing::TestWithParam<LightCase> {
protected:
    Photo photo() const {
        const LightCase c = GetParam();
        // A default Photo stands for the plain scan.
        if (!c.phone) return {};
        return {.angleDeg = 2, .jpegQuality = 80, .blurSigma = 1, .noiseSigma = 15};
    }
};

struct Pencilled {
    int grey;
    // Part of the paper left showing through the stroke, from 0 for an even layer; 0.33 is a
    // third.
    double grain;
};

const Pencilled kPencils[] = {{150, 0},    {160, 0.33}, {165, 0}, {170, 0.33}, {175, 0},
                              {180, 0.33}, {185, 0},    {190, 0}, {190, 0.33}};

TEST_P(OmrLightMarks, EveryPencilGreyIsRead) {
    const LightCase c = GetParam();
    const SheetGeometry g(c.questions, 4);
    // Ties the grain and noise to the case, so each one repeats exactly: 30 questions at 150 dpi
    // by phone give 181.
    const unsigned seed = unsigned(c.questions + c.dpi + c.phone);
    QImage sheet = printedSheet(c.questions, c.dpi);
    Pencil pencil(seed, c.dpi);
    const double r = filledRadiusMm(g);
    QList<int> answers;
    for (int q = 1; q <= c.questions; ++q) {
        // Every third question blank, the rest in the pencils in turn.
        const int option = q % 3 == 0 ? -1 : (q * 7 + seed) % 4;
        answers << option;
        const Pencilled pen = kPencils[q % std::size(kPencils)];
        for (const AnswerPoint& p : g.answerPoints)
            if (p.question == q && p.option == option)
                pencil.disk(sheet, p.x, p.y, r, pen.grey, pen.grain);
    }
    const QString titul = QStringLiteral("7306"), id = QStringLiteral("4819");
    const auto digits = [&](const QList<TitleDigitPoint>& points, const QString& number,
                            int first) {
        // Draws one bubble for each position, the one whose digit the number has there. The number
        // needs a character for each position on the sheet.
        for (const TitleDigitPoint& p : points)
            if (number[p.position].digitValue() == p.digit) {
                // Steps of two through the list give the Titul entries 1, 3, 5, 7 and the ID
                // entries 2, 4, 6, 8, so the four digits of a number differ in grey or grain.
                const Pencilled pen = kPencils[(first + 2 * p.position) % std::size(kPencils)];
                pencil.disk(sheet, p.x, p.y, 0.9 * g.titleBubbleRadiusMm, pen.grey, pen.grain);
            }
    };
    digits(g.titlePoints, titul, 1);
    digits(g.idPoints, id, 2);
    const QByteArray bytes = photograph(sheet, photo(), seed);
    const SheetRead read = _readSync(bytes, c.questions, std::nullopt, {}, true);
    EXPECT_EQ(read.titul, titul);
    EXPECT_EQ(read.id, id);
    EXPECT_EQ(read.answers, answers);
}

TEST_P(OmrLightMarks, AnEmptySheetReadsNoMark) {
    const LightCase c = GetParam();
    const QImage sheet = printedSheet(c.questions, c.dpi);
    const QByteArray bytes = photograph(sheet, photo(), 7);
    // With no Titul given, the empty grid is an error, and the first position is the one named.
    EXPECT_EQ(sheetError([&] { _readSync(bytes, c.questions, std::nullopt, {}, false); }),
              QStringLiteral("Titul raqami o'qilmadi: 1-xonada doiracha bo'yalmagan"));
    // A Titul passed in skips that error, so the rest of the empty sheet can be examined. A blank
    // ID is no error, just an empty string.
    const SheetRead read = _readSync(bytes, c.questions, QStringLiteral("0001"), {}, true);
    // Parentheses matter: they make a list of that many -1 values, where braces would make a list
    // of two numbers.
    EXPECT_EQ(read.answers, QList<int>(c.questions, -1));
    EXPECT_EQ(read.id, QString());
}

std::vector<LightCase> lightCases() {
    std::vector<LightCase> out;
    // Two sizes, three resolutions and two ways of capture make twelve cases, each run by both
    // tests above.
    for (int questions : {30, 120})
        for (double dpi : {150.0, 200.0, 300.0})
            for (bool phone : {false, true}) out.push_back({questions, dpi, phone});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Pencils, OmrLightMarks, ::testing::ValuesIn(lightCases()),
                         [](const ::testing::TestParamInfo<LightCase>& info) {
                             // Gives names such as "30q_150dpi_phone".
                             return std::to_string(info.param.questions) + "q_" +
                                    std::to_string(int(info.param.dpi)) + "dpi" +
                                    (info.param.phone ? "_phone" : "_scan");
                         });

// Two or four copies printed on one page and scanned before they were cut:
// every copy's markers are there, and neither sheet is read.
TEST(OmrReader, APageOfUncutSheetsIsRefused) {
    const QString several = QStringLiteral(
        "Varaqda bir nechta javoblar varaqasi bor: ularni kesib, alohida skanerlang");
    for (int perPage : {2, 4}) {
        SCOPED_TRACE(perPage);
        // The scale is the page width in pixels at 200 dpi divided by 595.
        const QImage page =
            paintedPage(AnswerSheetPage(30, perPage), 200 * sheet_mm::kPageWidth / 25.4 / 595);
        // Tried as a straight scan without a Titul and then as a tilted photograph with one given:
        // supplying the Titul must not get round the refusal.
        EXPECT_EQ(sheetError([&] { _readSync(encoded(page, 90), 30, std::nullopt, {}, true); }),
                  several);
        EXPECT_EQ(sheetError([&] {
                      _readSync(photograph(page, {.angleDeg = 4, .table = true, .jpegQuality = 80}),
                                30, QStringLiteral("1234"), {}, true);
                  }),
                  several);
    }
    // One copy cut from the page is read.
    const QImage page =
        paintedPage(AnswerSheetPage(30, 2), 200 * sheet_mm::kPageWidth / 25.4 / 595);
    // The upper half holds one complete copy with its own four markers, so the same print is
    // accepted once it stands alone.
    const QImage upper = page.copy(0, 0, page.width(), page.height() / 2);
    EXPECT_EQ(_readSync(encoded(upper, 90), 30, QStringLiteral("1234"), {}, false).answers,
              QList<int>(30, -1));
}

// A phone's whole photograph, 6000 × 8000 pixels, larger than a decoder may
// allocate at full size: it is decoded scaled down to the width the reader
// works at. The decoder's limit is lowered far below the full picture, so
// the read shows that the picture never lay in memory whole.
TEST(OmrReader, AWholePhonePhotoIsReadScaledDown) {
    const SheetGeometry g(30, 4);
    const QList<int> answers = sampleAnswers(30, 61);
    QImage sheet = printedSheet(30, 150);
    fillSheet(sheet, 150, g, QStringLiteral("2718"), {}, answers, 61);
    QImage photo(6000, 8000, QImage::Format_RGB32);
    photo.fill(QColor(236, 233, 228));
    {
        QPainter p(&photo);
        // The height follows from 297 / 210, so the sheet isn't stretched: 5500 wide gives 7779
        // high, which ends at 7929 of the 8000 rows.
        p.drawImage(QRectF(250, 150, 5500, 5500 * 297.0 / 210), sheet);
    }
    const QByteArray bytes = encoded(photo, 75);
    // Frees the 192 MB of the original; from here on only the encoded bytes are needed.
    photo = QImage();
    // The limit belongs to the whole process, so other tests would inherit it. The old value is
    // read before the constructor's body changes it, and the destructor puts it back however the
    // test ends.
    struct Limit {
        int before = QImageReader::allocationLimit();
        Limit() { QImageReader::setAllocationLimit(48); }  // MB; the whole picture needs 192
        ~Limit() { QImageReader::setAllocationLimit(before); }
    } limit;
    // Shows that the limit is really in force; without this the read below could succeed simply
    // because the full picture was allowed.
    EXPECT_TRUE(QImage::fromData(bytes).isNull());  // whole, it is refused
    const SheetRead read = _readSync(bytes, 30, std::nullopt, {}, false);
    EXPECT_EQ(read.titul, QStringLiteral("2718"));
    EXPECT_EQ(read.answers, answers);
}

// A 30-question sheet at 200 dpi, read from PNG bytes.
struct Filled {
    QImage sheet;
    SheetGeometry g{30, 4};
    double dpi = 200;
    Pencil pencil{5, 200};
    Filled() : sheet(printedSheet(30, 200)) {}
    void titul(const QString& digits) {
        pencil.digits(sheet, g.titlePoints, digits, 0.9 * g.titleBubbleRadiusMm);
    }
    void id(const QString& digits) {
        pencil.digits(sheet, g.idPoints, digits, 0.9 * g.titleBubbleRadiusMm);
    }
    // Fills one bubble; position counts from 0. Earlier marks stay, so calling it twice for one
    // position makes a double mark, and leaving a position out makes a gap.
    void digit(const QList<TitleDigitPoint>& points, int position, int digit) {
        for (const TitleDigitPoint& p : points)
            if (p.position == position && p.digit == digit)
                pencil.disk(sheet, p.x, p.y, 0.9 * g.titleBubbleRadiusMm);
    }
    // Options count from 0. Calls add up here as well, which is how a question gets two marks.
    void answer(int question, int option, int grey = 70) {
        for (const AnswerPoint& p : g.answerPoints)
            if (p.question == question && p.option == option)
                pencil.disk(sheet, p.x, p.y, filledRadiusMm(g), grey);
    }
    // Encodes the sheet as it is now. Marks made after a call appear in the next one, so a test
    // can read, add a mark and read again.
    QByteArray bytes() const { return encoded(sheet); }
};

TEST(OmrReader, TitulKeepsLeadingZerosAndNamesTheFaultyPosition) {
    Filled f;
    f.titul(QStringLiteral("0042"));
    // The Titul is text: as a number, "0042" would lose its zeros and match no key.
    EXPECT_EQ(_readSync(f.bytes(), 30, std::nullopt, {}, false).titul, QStringLiteral("0042"));

    Filled blank;
    // Positions 0, 2 and 3 are filled and 1 is left out. The message counts from 1 and so names
    // the 2nd place.
    blank.digit(blank.g.titlePoints, 0, 1);
    blank.digit(blank.g.titlePoints, 2, 3);
    blank.digit(blank.g.titlePoints, 3, 4);
    EXPECT_EQ(sheetError([&] { _readSync(blank.bytes(), 30, std::nullopt, {}, false); }),
              QStringLiteral("Titul raqami o'qilmadi: 2-xonada doiracha bo'yalmagan"));
    // Two digits now stand in the place that was empty; the same place is named, but with the
    // reason changed.
    blank.digit(blank.g.titlePoints, 1, 5);
    blank.digit(blank.g.titlePoints, 1, 7);
    EXPECT_EQ(sheetError([&] { _readSync(blank.bytes(), 30, std::nullopt, {}, false); }),
              QStringLiteral("Titul raqami o'qilmadi: 2-xonada bir nechta doiracha bo'yalgan"));
    // A forced Titul is read over an empty or doubly marked grid.
    EXPECT_EQ(_readSync(blank.bytes(), 30, QStringLiteral("0007"), {}, false).titul,
              QStringLiteral("0007"));
    EXPECT_EQ(_readSync(Filled().bytes(), 30, QStringLiteral("1234"), {}, false).titul,
              QStringLiteral("1234"));
}

TEST(OmrReader, AnIdIsAllFourDigitsOrNothing) {
    Filled f;
    f.titul(QStringLiteral("1111"));
    f.digit(f.g.idPoints, 0, 9);
    f.digit(f.g.idPoints, 1, 8);
    f.digit(f.g.idPoints, 3, 6);
    // Three digits of four give an empty ID, neither a partial number nor an error, because the ID
    // isn't needed to read the sheet.
    EXPECT_EQ(_readSync(f.bytes(), 30, std::nullopt, {}, true).id, QString());
    f.digit(f.g.idPoints, 2, 7);
    EXPECT_EQ(_readSync(f.bytes(), 30, std::nullopt, {}, true).id, QStringLiteral("9876"));
    // The same complete ID isn't reported when the last argument is false.
    EXPECT_EQ(_readSync(f.bytes(), 30, std::nullopt, {}, false).id, QString());
}

TEST(OmrReader, DoubleMarksSmudgesAndBlanks) {
    Filled f;
    f.titul(QStringLiteral("2024"));
    f.answer(1, 1);
    f.answer(2, 0);
    f.answer(2, 3);
    // Question 3: a full mark on C and a smudge on A, darker than a blank
    // but below 0.6 of the mark.
    const double px = f.dpi / 25.4;
    const double full = filledRadiusMm(f.g);
    for (const AnswerPoint& p : f.g.answerPoints)
        if (p.question == 3 && (p.option == 0 || p.option == 2)) {
            QPainter painter(&f.sheet);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 90, 90));
            // Both discs have the same grey and differ in size alone: the smudge has 0.42 of the
            // bubble's printed radius, so it inks a much smaller part of the bubble.
            const double r = p.option == 2 ? full : 0.7 * 0.6 * f.g.bubbleRadiusMm;
            painter.drawEllipse(QPointF(p.x * px, p.y * px), r * px, r * px);
        }
    const SheetRead read = _readSync(f.bytes(), 30, std::nullopt, {}, false);
    // One mark gives its option, two marks -2, a mark beside a smudge the mark alone, and an
    // untouched question -1.
    EXPECT_EQ(read.answers.mid(0, 4), (QList<int>{1, -2, 2, -1}));
    EXPECT_FALSE(read.annotatedJpg);  // no key for this Titul
    EXPECT_EQ(read.answers.size(), 30);
}

TEST(OmrReader, KeysLongerThanTheSheetReadAsUnanswered) {
    QImage sheet = printedSheet(120, 200);
    const SheetGeometry g(150, 0);
    // The print has 120 questions while the geometry and the key have 150, as when a test has
    // grown longer than its sheet.
    QList<int> answers(120, 1);
    fillSheet(sheet, 200, g, QStringLiteral("0001"), {}, answers, 3);
    const SheetRead read = _readSync(encoded(sheet), 150, std::nullopt,
                                     {{QStringLiteral("0001"), QList<int>(150, 1)}}, false);
    // The length follows the number of questions asked for, not the paper, so callers can index
    // answers by question. What the paper lacks is -1.
    ASSERT_EQ(read.answers.size(), 150);
    EXPECT_EQ(read.answers.mid(0, 120), answers);
    EXPECT_EQ(read.answers.mid(120), QList<int>(30, -1));
    EXPECT_TRUE(read.annotatedJpg);
}

TEST(OmrReader, PictureRingsMarksInTheKeysColours) {
    Filled f;
    f.titul(QStringLiteral("0500"));
    f.answer(1, 0);  // key -1: amber
    f.answer(2, 1);  // key 1: green
    f.answer(3, 2);  // key 0: red on C, blue on A
    // Shorter than the sheet on purpose: question 1 has -1, an entry without an answer, and
    // questions from 4 on have no entry at all.
    const QList<int> key{-1, 1, 0};
    const SheetRead read =
        _readSync(f.bytes(), 30, std::nullopt, {{QStringLiteral("0500"), key}}, false);
    ASSERT_TRUE(read.annotatedJpg);
    const QImage picture = QImage::fromData(*read.annotatedJpg);
    const double r = f.g.bubbleRadiusMm;
    // The colour on the ring left of a bubble's centre.
    const auto ringAt = [&](int question, int option, double radius) {
        // Sheet millimetres times 4 are picture pixels. The point taken is the leftmost of the
        // ring, where it runs vertically as ringColour needs.
        for (const AnswerPoint& p : f.g.answerPoints)
            if (p.question == question && p.option == option)
                return ringColour(picture, 4 * p.x - radius, 4 * p.y);
        return QColor();
    };
    // Has to follow the radii at which the reader draws. If the bubble radius were 2 mm, the
    // mark's ring would be at round(6.9) + 1 = 8 pixels and the key's at round(10) + 1.5 = 11.5:
    // 3.5 apart, more than the 3 pixels ringColour looks to either side.
    const double markRing = std::round(4 * 1.05 * r - 1.5) + 1;
    const double keyRing = std::round(4 * (1.05 * r + 0.9) - 2) + 1.5;
    EXPECT_EQ(ringAt(1, 0, markRing), _amber);
    EXPECT_EQ(ringAt(2, 1, markRing), _green);
    EXPECT_EQ(ringAt(3, 2, markRing), _red);
    // On a wrong answer the two rings are on different bubbles: red round the mark made, blue
    // round the right option.
    EXPECT_EQ(ringAt(3, 0, keyRing), _blue);
    // No blue ring on a question without key, nor on a blank one without key.
    for (int option = 0; option < 4; ++option) {
        EXPECT_NE(ringAt(1, option, keyRing), _blue);
        EXPECT_NE(ringAt(4, option, keyRing), _blue);
    }
}

TEST(OmrReader, FailuresSayWhatToFix) {
    // Bytes of no known format and no bytes at all give the same message.
    EXPECT_EQ(sheetError([] { _readSync("not an image", 30, std::nullopt, {}, false); }),
              QStringLiteral("Rasm ochilmadi"));
    EXPECT_EQ(sheetError([] { _readSync({}, 30, std::nullopt, {}, false); }),
              QStringLiteral("Rasm ochilmadi"));

    Filled ring;
    const double px = 200 / 25.4;
    QPainter(&ring.sheet)
        .fillRect(QRectF(186 * px, 273 * px, 10 * px, 10 * px), QColor(60, 60, 60));
    EXPECT_EQ(sheetError([&] { _readSync(ring.bytes(), 30, std::nullopt, {}, false); }), kMarkers);

    Filled cut;
    // The right-hand markers are centred at 191 mm, so a cut at 150 mm loses the square at the top
    // and the ring.
    const QImage cropped = cut.sheet.copy(0, 0, int(150 * px), cut.sheet.height());
    EXPECT_EQ(sheetError([&] { _readSync(encoded(cropped), 30, std::nullopt, {}, false); }),
              kMarkers);

    // Three squares and a ring in one line pass the corner test but leave
    // the transform singular.
    QImage line(1200, 300, QImage::Format_RGB32);
    line.fill(Qt::white);
    {
        QPainter p(&line);
        // Spacing is even, with centres at 130, 380, 630 and, for the ring, 880. B + C - A = 380 +
        // 630 - 130 = 880, so the error is exactly zero and the corner search accepts them.
        for (int i = 0; i < 3; ++i) p.fillRect(100 + 250 * i, 100, 60, 60, Qt::black);
        p.fillRect(850, 100, 60, 60, Qt::black);
        // The hole leaves the ring 1 - (28 / 60)² = 0.78 of its square, inside the range for
        // rings, with paper at its centre.
        p.fillRect(866, 116, 28, 28, Qt::white);
    }
    EXPECT_EQ(sheetError([&] { _readSync(encoded(line), 30, std::nullopt, {}, false); }), kMarkers);
}

// A PNG that announces a 40000 × 40000 picture and holds no pixels.
QByteArray giantPngHeader() {
    // The CRC-32 that PNG requires, worked out bit by bit. Subtracting the low bit from zero gives
    // a mask of all ones or all zeros, so the polynomial is applied only when that bit is set.
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xffffffffu;
        for (char ch : bytes) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG stores numbers with the highest byte first: 40000 is 0x9c40 and becomes 00 00 9c 40.
    const auto be = [](quint32 v) {
        QByteArray out(4, '\0');
        for (int k = 0; k < 4; ++k) out[k] = char(v >> (24 - 8 * k));
        return out;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        // The checksum covers the type and the data but not the length, and the length counts the
        // data alone. A wrong checksum could get the file refused for that instead of for its
        // size.
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size())) + body + be(crc(body));
    };
    QByteArray ihdr = be(40000) + be(40000);
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

TEST(OmrReader, AGiantPictureIsRefusedNotDecoded) {
    // A few dozen bytes of file announce 1.6 thousand million pixels, so the refusal has to come
    // from the size in the header, before memory is asked for.
    const QByteArray png = giantPngHeader();
    EXPECT_EQ(sheetError([&] { _readSync(png, 30, std::nullopt, {}, false); }),
              QStringLiteral("Rasm ochilmadi"));
    EXPECT_EQ(sheetError([&] { _readMatchSync(png, {}, std::nullopt, {}, true); }),
              QStringLiteral("Rasm ochilmadi"));
}

// ---- the matching sheet ----

struct MatchCase {
    const char* name;
    double dpi;
    Photo photo;
};

MatchSheetSpec twoPageSpec() {
    return sampleMatchSpec(30, 12, 30);
}

TEST(OmrMatchReader, ReadsBothPagesOfATwoPageSheet) {
    const MatchSheetSpec spec = twoPageSpec();
    // Guards the premise: if the layout rules changed and this sheet fitted one page, the loop
    // over pages 1 and 2 would ask for a chunk that doesn't exist.
    ASSERT_EQ(spec.chunks(true, true).size(), 2);
    QList<int> marks;
    // Moves five rows down for each column and wraps round, so the marks are scattered and a shift
    // by a row or column shows. Column 4 is then left blank.
    for (int i = 0; i < spec.cols; ++i) marks << (i * 5 + 3) % spec.rows;
    marks[4] = -1;
    const MatchCase cases[] = {
        {"scan", 200, {}},
        {"turned90", 150, {.angleDeg = 90, .jpegQuality = 85}},
        {"turned180_table", 300, {.angleDeg = 180, .table = true, .jpegQuality = 80}},
        {"slanted_uneven",
         200,
         {.angleDeg = -3, .slant = 0.06, .table = true, .unevenLight = true}},
        {"blur_noise_jpeg60", 200, {.angleDeg = 270, .blur = 1, .noise = 10, .jpegQuality = 60}},
    };
    unsigned seed = 40;
    for (const MatchCase& c : cases)
        for (int page : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " page " + std::to_string(page));
            ++seed;
            const QByteArray bytes =
                photograph(filledMatchPage(spec, page, true, c.dpi, "0312", "4455", marks, seed),
                           c.photo, seed);
            const MatchRead read =
                _readMatchSync(bytes, {{QStringLiteral("0312"), spec}}, std::nullopt, {}, true);
            EXPECT_EQ(read.titul, QStringLiteral("0312"));
            EXPECT_EQ(read.id, QStringLiteral("4455"));
            EXPECT_EQ(read.page, page);
            EXPECT_EQ(read.pages, 2);
            // Pages count from 1, chunks from 0. The ranges of a chunk leave out their ends, c1
            // and r1.
            const MatchChunk chunk = spec.chunks(true, true)[page - 1];
            // A page reports the full list of columns but knows only its own part. A mark in a row
            // or column printed on the other page is -1 here, and rows keep their numbers from the
            // whole sheet.
            QList<int> expected(spec.cols, -1);
            for (int col = chunk.c0; col < chunk.c1; ++col)
                if (marks[col] >= chunk.r0 && marks[col] < chunk.r1) expected[col] = marks[col];
            EXPECT_EQ(read.answers, expected);
            // The matching sheet lies on its side, so the sizes are swapped compared with the
            // normal one.
            EXPECT_EQ(QImage::fromData(read.annotatedJpg).size(), QSize(1188, 840));
        }
}

TEST(OmrMatchReader, OneSheetForEveryPupilReadsNoTitul) {
    MatchSheetSpec spec;
    spec.rows = 5;
    spec.cols = 4;
    spec.key = {0, 1, 2, 3};
    // Printed without a Titul row. The spec is therefore passed directly below, not looked up by
    // Titul, and the Titul comes back empty.
    const QImage page = filledMatchPage(spec, 1, false, 200, {}, "1200", {2, 1, -1, 3}, 9);
    const MatchRead read = _readMatchSync(encoded(page), {}, std::nullopt, spec, true);
    EXPECT_EQ(read.titul, QString());
    EXPECT_EQ(read.pages, 1);
    EXPECT_EQ(read.answers, (QList<int>{2, 1, -1, 3}));
    EXPECT_EQ(read.id, QStringLiteral("1200"));
}

TEST(OmrMatchReader, PageSquaresNumberThePage) {
    // 70 rows make four row chunks: pages 1 to 4.
    MatchSheetSpec spec;
    spec.rows = 70;
    spec.cols = 3;
    // The page number only has something to tell apart when there are several chunks.
    ASSERT_EQ(spec.chunks(true, true).size(), 4);
    // Left without marks, so the page number must come from the printed squares and not from where
    // answers lie.
    const QImage third = filledMatchPage(spec, 3, true, 150, "0001", "", {}, 2);
    const MatchRead read =
        _readMatchSync(encoded(third), {{QStringLiteral("0001"), spec}}, std::nullopt, {}, true);
    EXPECT_EQ(read.page, 3);
    EXPECT_EQ(read.answers, QList<int>(3, -1));
    EXPECT_EQ(read.id, QString());  // the ID row left blank

    // The same sheet printed as a single page carries no squares.
    MatchSheetSpec small;
    small.rows = 5;
    small.cols = 3;
    // Read below against the spec of four pages. With no squares to see, the reader must refuse,
    // since taking it for page 1 would assign marks to the wrong rows.
    const QImage single = filledMatchPage(small, 1, true, 150, "0001", "", {}, 2);
    EXPECT_EQ(sheetError([&] {
                  _readMatchSync(encoded(single), {{QStringLiteral("0001"), spec}}, std::nullopt,
                                 {}, true);
              }),
              QStringLiteral("Varaqning bet raqami o'qilmadi (tepadagi kichik qora kvadratlar "
                             "ko'rinishi kerak)"));
}

TEST(OmrMatchReader, RefusesNormalSheetsAndStrangeTituls) {
    // The Titul on this sheet is filled in properly, so the refusal is due to the kind of sheet
    // and not to an unreadable number.
    Filled normal;
    normal.titul(QStringLiteral("0042"));
    EXPECT_EQ(sheetError([&] { _readMatchSync(normal.bytes(), {}, std::nullopt, {}, true); }),
              QStringLiteral("Bu moslash varag'i emas (oddiy javoblar varaqasi). Chap tomondan "
                             "shu varaqning testini tanlang"));
    const MatchSheetSpec spec = twoPageSpec();
    // The Titul reads well but isn't among the keys. The message repeats the digits so the user
    // can see whether they were misread or belong to another test.
    const QImage page = filledMatchPage(spec, 1, true, 200, "0042", "", {}, 4);
    EXPECT_EQ(
        sheetError([&] {
            _readMatchSync(encoded(page), {{QStringLiteral("9999"), spec}}, std::nullopt, {}, true);
        }),
        QStringLiteral("Titul raqami 0042 bu testga tegishli emas"));
    EXPECT_EQ(sheetError([] { _readMatchSync("x", {}, std::nullopt, {}, true); }),
              QStringLiteral("Rasm ochilmadi"));
}

// The matching sheet's bubbles and digits are read by their grey as the
// normal sheet's are: soft pencil in the grid, the Titul and the ID.
TEST(OmrMatchReader, SoftPencilIsRead) {
    MatchSheetSpec spec;
    spec.rows = 6;
    spec.cols = 5;
    spec.key = {0, 1, 2, 3, 4};
    QImage page = filledMatchPage(spec, 1, true, 200, {}, {}, {}, 12);
    // Has to be built with the same chunk, flags and label width as the page, or the pencil would
    // miss the bubbles.
    const MatchGeometry g(spec.chunks(true, true)[0], true, true, spec.labelColMm);
    Pencil pencil(13, 200);
    const QList<int> marks{4, -1, 0, 5, 2};
    // One pencil a column. The second is never used, as column 1 stays blank.
    const Pencilled pens[] = {{185, 0}, {0, 0}, {175, 0.33}, {190, 0.33}, {165, 0}};
    for (int col = 0; col < spec.cols; ++col)
        if (marks[col] >= 0) {
            const QPointF c = g.bubble(col, marks[col]);
            pencil.disk(page, c.x(), c.y(), 0.5 * g.bubbleDiameter(), pens[col].grey,
                        pens[col].grain);
        }
    const auto digits = [&](const QList<TitleDigitPoint>& points, const QString& number) {
        // Greys run 180, 183, 186, 189 over the four positions, with grain in the second and
        // fourth.
        for (const TitleDigitPoint& p : points)
            if (number[p.position].digitValue() == p.digit)
                pencil.disk(page, p.x, p.y, 2.3, 180 + 3 * p.position, p.position % 2 ? 0.33 : 0);
    };
    // Row 0 of the digit grid is the Titul and row 1 the ID.
    digits(MatchGeometry::rowDigits(0), QStringLiteral("0412"));
    digits(MatchGeometry::rowDigits(1), QStringLiteral("7785"));
    const QByteArray bytes =
        photograph(page, {.angleDeg = 3, .jpegQuality = 85, .blurSigma = 1, .noiseSigma = 15}, 4);
    const MatchRead read =
        _readMatchSync(bytes, {{QStringLiteral("0412"), spec}}, std::nullopt, {}, true);
    EXPECT_EQ(read.titul, QStringLiteral("0412"));
    EXPECT_EQ(read.id, QStringLiteral("7785"));
    EXPECT_EQ(read.answers, marks);
}

TEST(OmrMatchReader, PictureRingsMarksAgainstTheKey) {
    MatchSheetSpec spec;
    spec.rows = 6;
    spec.cols = 3;
    spec.key = {1, 2, 3};
    // Column 0 right, column 1 wrong, column 2 doubly marked.
    QImage page = filledMatchPage(spec, 1, true, 200, "0100", "", {1, 4, 0}, 6);
    const MatchGeometry g(spec.chunks(true, true)[0], true, true, spec.labelColMm);
    // Adds a second mark, on row 5, to the one already on row 0 of column 2, which makes that
    // answer -2.
    Pencil(8, 200).disk(page, g.bubble(2, 5).x(), g.bubble(2, 5).y(), 0.5 * g.bubbleDiameter());
    const MatchRead read =
        _readMatchSync(encoded(page), {{QStringLiteral("0100"), spec}}, std::nullopt, {}, true);
    EXPECT_EQ(read.answers, (QList<int>{1, 4, -2}));
    const QImage picture = QImage::fromData(read.annotatedJpg);
    // Follows the radius at which the reader draws on this sheet; a change there has to be
    // repeated here.
    const double radius = std::round(4 * 1.05 * g.bubbleDiameter() / 2 - 2) + 1.5;
    const auto ring = [&](int col, int row) {
        const QPointF c = g.bubble(col, row);
        return ringColour(picture, 4 * c.x() - radius, 4 * c.y());
    };
    const auto reds = [&](int col, int row) {
        const QPointF c = g.bubble(col, row);
        // Counts in a band 5 pixels wide centred on the ring, enough to take in its stroke when
        // JPEG has blurred it.
        return redPixels(picture, 4 * c, radius - 2.5, radius + 2.5);
    };
    // The measure for an untouched bubble. Red annotations are judged by how far they exceed it,
    // since the printed ring has the same hue and ringColour couldn't tell them apart.
    const int plain = reds(0, 0);  // printed ring only
    EXPECT_EQ(ring(0, 1), _green);
    EXPECT_GT(reds(1, 4), plain + 100);
    EXPECT_EQ(ring(1, 2), _blue);
    // Both marks of a double answer are ringed red, and the right row still gets its blue ring
    // below.
    EXPECT_GT(reds(2, 0), plain + 100);
    EXPECT_GT(reds(2, 5), plain + 100);
    EXPECT_EQ(ring(2, 3), _blue);
    EXPECT_LT(reds(0, 1), plain + 40);  // the right mark is green, not red
    EXPECT_NE(ring(0, 0), _blue);
}

// ---- the worker ----

TEST(OmrReader, WorkerHandsBackTheReadOrItsFailure) {
    // The readers above were called directly; here the same work goes through the tasks, to show
    // that both a value and a typed error come out at the other end.
    Filled f;
    f.titul(QStringLiteral("0042"));
    f.answer(1, 3);
    auto ok = outcomeOf(readAnswerSheet(f.bytes(), 30, std::nullopt, {}, false));
    ASSERT_TRUE(ok.value);
    EXPECT_EQ(ok.value->titul, QStringLiteral("0042"));
    EXPECT_EQ(ok.value->answers.first(), 3);

    auto bad = outcomeOf(readAnswerSheet("junk", 30, std::nullopt, {}, false));
    // The error has to keep its type on the way, so that callers can still get at its message.
    // Asserted first because the pointer is used next.
    ASSERT_TRUE(bad.errorAs<SheetReadError>());
    EXPECT_EQ(bad.errorAs<SheetReadError>()->message(), QStringLiteral("Rasm ochilmadi"));

    // A normal sheet given to the matching reader, checked by the start of its message only; the
    // full text is compared in an earlier test.
    auto match = outcomeOf(readMatchSheet(f.bytes(), {}, std::nullopt, {}, true));
    ASSERT_TRUE(match.errorAs<SheetReadError>());
    EXPECT_TRUE(match.errorAs<SheetReadError>()->message().startsWith("Bu moslash varag'i emas"));
}

}  // namespace
