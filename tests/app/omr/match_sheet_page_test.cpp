/*
 * Paints pages of the matching sheet and samples pixels where MatchGeometry places bubbles, digit
 * rows and markers. Pages are built from made-up labels and one chunk of the table, and the same
 * label column width of 36 goes to the chunks, the page and the geometry, without which the
 * samples would miss. The squares that number a page are read back as bits, and the limit they set
 * is tested as well.
 */
#include "app/omr/match_sheet_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "app/omr/sheet_paint.h"
#include "tests/app/omr/sheet_fixtures.h"

using namespace zm;
using zm::test::paintedColours;
using zm::test::paintedPage;

namespace {

constexpr double kRatio = 3;
// The page lies on its side: 595 points cover 297 mm, about 2.003 points per millimetre. At 19 mm
// this gives pixel 114.
constexpr double kPtPerMm = 595.0 / 297.0;

QColor at(const QImage& image, double xMm, double yMm) {
    return image.pixelColor(int(std::floor(xMm * kPtPerMm * kRatio)),
                            int(std::floor(yMm * kPtPerMm * kRatio)));
}
bool white(const QColor& c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}
bool black(const QColor& c) {
    return c.red() < 30 && c.green() < 30 && c.blue() < 30;
}
bool reddish(const QColor& c) {
    return c.red() > 150 && c.green() < 140 && c.blue() < 140;
}

// Labels count from 1, so a stem "X" and n = 2 give X1 and X2.
QStringList labels(const QString& stem, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << stem + QString::number(i + 1);
    return out;
}

// Rows take the X labels and columns the Q labels. A chunk lists first and end column, then first
// and end row, with the ends left out.
MatchSheetPage page(int rows, int cols, MatchChunk chunk, int number, int count, bool titled) {
    return MatchSheetPage(labels("X", rows), labels("Q", cols), chunk, number, count, titled, 36);
}

TEST(MatchSheetPage, BubblesAndMarkersLieOnTheGeometry) {
    const QList<MatchChunk> chunks = matchChunks(23, 50, true, true, 36);
    ASSERT_EQ(chunks.size(), 4);
    // The third chunk holds columns 0 to 24 and rows 12 to 22, so the test covers a page whose
    // rows don't start at 0.
    const MatchSheetPage p = page(23, 50, chunks[2], 3, 4, true);
    // 210 mm at 595/297 points per millimetre. Three times that is 1262.12, and the image has 1263
    // rows.
    EXPECT_NEAR(p.pageHeight(), 420.7070707070707, 1e-9);
    const QImage image = paintedPage(p, kRatio);
    EXPECT_EQ(image.width(), 1785);
    EXPECT_EQ(image.height(), 1263);
    EXPECT_TRUE(black(at(image, 19, 19)));
    EXPECT_TRUE(black(at(image, 278, 19)));
    EXPECT_TRUE(black(at(image, 19, 191)));
    EXPECT_TRUE(white(at(image, 278, 191)));
    EXPECT_TRUE(black(at(image, 278 + 3.7, 191)));

    const MatchGeometry g(chunks[2], true, true, 36);
    const double ringMid = g.bubbleDiameter() / 2 - 0.045 * g.bubbleDiameter() / 2;
    for (int k = 0; k < g.cols(); ++k)
        for (int j = 0; j < g.rows(); ++j) {
            // Column first, then row, both counted from the start of the chunk and not of the
            // whole table.
            const QPointF c = g.bubble(k, j);
            EXPECT_TRUE(white(at(image, c.x(), c.y()))) << k << "," << j;
            EXPECT_TRUE(reddish(at(image, c.x() - ringMid, c.y()))) << k << "," << j;
        }
    // Row 0 is the titul row and row 1 the id row. The sample lies 0.06 mm inside the top of a 5
    // mm bubble.
    for (int row : {0, 1})
        for (const TitleDigitPoint& d : MatchGeometry::rowDigits(row))
            EXPECT_TRUE(reddish(at(image, d.x, d.y - 2.5 + 0.06))) << row << "," << d.digit;
}

TEST(MatchSheetPage, PageSquaresCarryThePageNumber) {
    const MatchChunk chunk{0, 3, 0, 3};
    // Returns the positions of the black squares for a page number, read at the height of the top
    // markers.
    const auto squares = [&](int number, int count) {
        const QImage image = paintedPage(page(3, 3, chunk, number, count, true), kRatio);
        QList<double> xs;
        for (int b = 0; b < 5; ++b) {
            const double x = match_mm::pageSquareX(b);
            if (black(at(image, x, 19))) xs << x;
        }
        return xs;
    };
    // A single page carries no number at all.
    EXPECT_TRUE(squares(1, 1).isEmpty());
    EXPECT_EQ(squares(1, 3), (QList<double>{132.5}));
    EXPECT_EQ(squares(2, 3), (QList<double>{140.5}));
    // Square b stands for 2 to the power b: page 3 is 1 + 2, so the squares of pages 1 and 2 are
    // both filled.
    EXPECT_EQ(squares(3, 3), (QList<double>{132.5, 140.5}));
    EXPECT_EQ(squares(31, 31).size(), 5);
}

TEST(MatchSheetPage, UntitledSheetsLeaveOutTheTitulRow) {
    const QImage titled = paintedPage(page(5, 5, {0, 5, 0, 5}, 1, 1, true), kRatio);
    const QImage untitled = paintedPage(page(5, 5, {0, 5, 0, 5}, 1, 1, false), kRatio);
    const TitleDigitPoint first = MatchGeometry::rowDigits(0).first();
    // 2.4 mm left of the centre, just inside the 2.5 mm radius.
    EXPECT_TRUE(reddish(at(titled, first.x - 2.4, first.y)));
    EXPECT_TRUE(white(at(untitled, first.x - 2.4, first.y)));
    const TitleDigitPoint id = MatchGeometry::rowDigits(1).first();
    // The id row keeps its place when the row above it is left out.
    EXPECT_TRUE(reddish(at(untitled, id.x - 2.4, id.y)));
}

TEST(MatchSheetPage, PaintsOnlyTheSheetColours) {
    const QSet<QRgb> allowed = {0xFFFFFFFF, 0xFF000000, kSheetRed.rgba(), kMatchRule.rgba()};
    // One full page, the last chunk of a split table without the titul row, and a table with no
    // rows or columns, which must still paint.
    for (const MatchSheetPage& p :
         {page(22, 10, {0, 10, 0, 22}, 1, 1, true), page(23, 50, {25, 50, 12, 23}, 4, 4, false),
          page(0, 0, {0, 0, 0, 0}, 1, 1, true)}) {
        const QSet<QRgb> used = paintedColours(p);
        for (QRgb c : used) EXPECT_TRUE(allowed.contains(c)) << std::hex << c;
        EXPECT_TRUE(used.contains(kSheetRed.rgba()));
    }
}

TEST(MatchSheetPage, RefusesPageNumbersItsSquaresCannotShow) {
    // Five squares count to 1 + 2 + 4 + 8 + 16 = 31, so 32 would need a sixth. The page refuses
    // when it is built, before anything is painted.
    EXPECT_THROW(page(3, 3, {0, 3, 0, 3}, 32, 40, true), std::invalid_argument);
    EXPECT_NO_THROW(page(3, 3, {0, 3, 0, 3}, 31, 31, true));
}

}  // namespace
