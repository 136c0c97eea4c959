/*
 * Pins the numbers behind both printed sheets: column splits, bubble centres, digit grids, markers
 * and the division of a matching table into pages. Most lengths are sheet millimetres compared
 * with fixed values, so a changed constant shows up here before any painting is involved. The
 * first tests cover the answer sheet and its header, the later ones the matching sheet, its page
 * chunks, its page limit and the width of its label column. Edge cases such as no questions,
 * crossed bounds and NaN are covered along the way.
 */
#include "app/omr/omr_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zm;

namespace {

// Fits the expected values, which are written with up to seven decimals.
constexpr double kTol = 1e-7;

// Questions count from 1 and options from 0. The result refers into g, so g must outlive it.
const AnswerPoint& pointOf(const SheetGeometry& g, int question, int option) {
    for (const AnswerPoint& p : g.answerPoints)
        if (p.question == question && p.option == option) return p;
    // Static, so that the returned reference stays valid. Its NaN coordinates make an EXPECT_NEAR
    // on a missing point fail.
    static const AnswerPoint none{-1, -1, NAN, NAN};
    return none;
}

TEST(OmrGeometry, ColumnSplitFollowsTheQuestionCount) {
    // Up to 10 questions take one column, up to 20 two and up to 90 three. Beyond that columns
    // hold 30 each, and 121 gives no more than 120 does. The last column takes what is left: 31 in
    // three columns is 11, 11 and 9.
    const std::pair<int, QList<int>> cases[] = {
        {0, {}},
        {-3, {}},
        {1, {1}},
        {10, {10}},
        {11, {6, 5}},
        {20, {10, 10}},
        {21, {7, 7, 7}},
        {31, {11, 11, 9}},
        {85, {29, 29, 27}},
        {90, {30, 30, 30}},
        {91, {30, 30, 30, 1}},
        {100, {30, 30, 30, 10}},
        {120, {30, 30, 30, 30}},
        {121, {30, 30, 30, 30}},
    };
    for (const auto& [n, expected] : cases) {
        EXPECT_EQ(answerSheetColumns(n), expected) << n;
        EXPECT_EQ(omrAnswerSheetColumns(n), expected) << n;
    }
}

TEST(OmrGeometry, NormalSheetConstantsFollowFromTheirFormulas) {
    using namespace sheet_mm;
    EXPECT_NEAR(kContentOrigin, 27.5, kTol);
    EXPECT_NEAR(kHeaderHeight, 43.56, kTol);
    EXPECT_NEAR(kGap, 4.752, kTol);
    // The content origin, header and gap add up: 27.5 + 43.56 + 4.752 = 75.812. With the answer
    // height of 193.688 the area ends at 269.5.
    EXPECT_NEAR(kAnswerTop, 75.812, kTol);
    EXPECT_NEAR(kAnswerHeight, 193.688, kTol);
    EXPECT_NEAR(kSideGap, 10.54, kTol);
    EXPECT_NEAR(kColumnGap, 1.9008, kTol);
    EXPECT_NEAR(kLabelFont, 6.1952, kTol);
    EXPECT_NEAR(kBubbleCap, 8.67328, kTol);
    EXPECT_NEAR(kPreferredTitleHeight, 13.62944, kTol);
}

// One expected sheet in millimetres: column width, row pitch, bubble diameter and the centre of
// one bubble. A NaN coordinate means that it isn't checked.
struct SheetCase {
    int questions;
    double columnWidth;
    double pitch;
    double bubble;
    int question;
    int option;
    double x;
    double y;
};

TEST(OmrGeometry, AnswerBubblesLieWhereTheSheetPrintsThem) {
    const SheetCase cases[] = {
        {30, 36.3461333, 17.4602918, 8.67328, 1, 0, 46.9421365, 101.4804711},
        {45, 36.3461333, 11.6401945, 8.67328, 1, 0, NAN, NAN},
        {120, 24.1494, 5.8200973, 4.7724797, 120, 3, 169.8037056, 264.4431942},
        {10, 133.92, 17.4602918, 8.67328, 1, 0, 73.6529825, 101.4804711},
    };
    for (const SheetCase& c : cases) {
        const SheetGeometry g(c.questions, 4);
        SCOPED_TRACE(c.questions);
        EXPECT_EQ(g.answerPoints.size(), c.questions * 4);
        // Three columns share 133.92 less two gaps of 12.4408, which leaves 36.3461 for each.
        EXPECT_NEAR(answerColumnWidthMm(int(answerSheetColumns(c.questions).size())), c.columnWidth,
                    kTol);
        EXPECT_NEAR(g.bubbleRowMm, c.pitch, kTol);
        // The diameter is 0.82 of the pitch up to a cap of 8.67328. At 120 questions 0.82 × 5.8201
        // = 4.7725 applies; at 45 the product, 9.545, is over the cap.
        EXPECT_NEAR(2 * g.bubbleRadiusMm, c.bubble, kTol);
        const AnswerPoint& p = pointOf(g, c.question, c.option);
        if (!std::isnan(c.x)) EXPECT_NEAR(p.x, c.x, kTol);
        if (!std::isnan(c.y)) EXPECT_NEAR(p.y, c.y, kTol);
    }
    // Ten questions: the option cells are 25.693165 wide.
    const SheetGeometry ten(10, 4);
    // Neighbouring centres are one cell and one gap apart, and the gap is 0.16 of the row pitch,
    // here 2.7936.
    const double cell = pointOf(ten, 1, 1).x - pointOf(ten, 1, 0).x - 0.16 * ten.bubbleRowMm;
    EXPECT_NEAR(cell, 25.693165, 1e-6);
}

TEST(OmrGeometry, PointsRunColumnByColumnRowByRowOptionByOption) {
    // Eleven questions split into 6 and 5, so question 7 opens the second column. Rising question
    // numbers therefore also prove the order by column.
    const SheetGeometry g(11, 0);
    ASSERT_EQ(g.answerPoints.size(), 44);
    int i = 0;
    for (int q = 1; q <= 11; ++q)
        for (int o = 0; o < 4; ++o, ++i) {
            EXPECT_EQ(g.answerPoints[i].question, q);
            EXPECT_EQ(g.answerPoints[i].option, o);
        }
    // The second column starts level with the first: one pitch for both.
    EXPECT_DOUBLE_EQ(pointOf(g, 7, 0).y, pointOf(g, 1, 0).y);
    EXPECT_GT(pointOf(g, 7, 0).x, pointOf(g, 6, 3).x);
}

TEST(OmrGeometry, ASheetWithoutQuestionsHasOnlyItsHeader) {
    const SheetGeometry g(0, 4);
    EXPECT_TRUE(g.answerPoints.isEmpty());
    EXPECT_EQ(g.bubbleCount(), 0);
    // No rows share the height, so the pitch is infinite. The bubble still gets a finite size from
    // its cap, and code that uses the pitch must be ready for this value.
    EXPECT_EQ(g.bubbleRowMm, std::numeric_limits<double>::infinity());
    EXPECT_NEAR(g.bubbleRadiusMm, 8.67328 / 2, kTol);
    // Four positions with ten digits each.
    EXPECT_EQ(g.titlePoints.size(), 40);
    EXPECT_EQ(g.idPoints.size(), 40);
}

TEST(OmrGeometry, TitulGridStaysPutWithOrWithoutTheIdGrid) {
    for (int id : {4, 0, 3}) {
        const SheetGeometry g(30, id);
        SCOPED_TRACE(id);
        // An id grid has four digits or doesn't exist: asking for 3 gives the same as asking for
        // 0.
        EXPECT_EQ(g.idDigits, id == 4 ? 4 : 0);
        EXPECT_EQ(g.idPoints.size(), id == 4 ? 40 : 0);
        EXPECT_NEAR(g.titleBubbleRadiusMm, 3.3844765, kTol);
        ASSERT_EQ(g.titlePoints.size(), 40);
        // The content origin 27.5 plus one radius, so the first bubble touches the left edge of
        // the content.
        EXPECT_NEAR(g.titlePoints.first().x, 30.8844765, kTol);
        EXPECT_NEAR(g.titlePoints.first().y, 42.045, kTol);
        // Position 3 lies 24.87 below position 0, so the positions are rows and the ten digits run
        // across.
        EXPECT_NEAR(g.titlePoints.last().y, 66.915, kTol);
        EXPECT_EQ(g.titlePoints.last().position, 3);
        EXPECT_EQ(g.titlePoints.last().digit, 9);
    }
    const SheetGeometry g(30, 4);
    // 107.5 is the content origin plus the id grid's left edge of 80 in the header layout.
    EXPECT_NEAR(g.idPoints.first().x, 107.5 + 3.3844765, kTol);
    EXPECT_EQ(g.markerCenters.value("br"), QPointF(191, 278));
    EXPECT_EQ(g.markerList()[1], QPointF(191, 19));
}

TEST(OmrGeometry, HeaderLayoutOfTheNormalSheet) {
    const HeaderV2Layout h = headerV2Layout(155, 43.56, 4);
    EXPECT_NEAR(h.bubbleDiameter, 75 / 11.08, kTol);
    EXPECT_NEAR(h.nameRight, 90, kTol);
    EXPECT_NEAR(h.examLeft, 93, kTol);
    // Header positions are measured from the content's corner, not from the page's.
    EXPECT_NEAR(h.idLeft, 80, kTol);
    EXPECT_NEAR(h.labelTop, 6.2, kTol);
    // Without the third argument the header has no id grid.
    EXPECT_TRUE(headerV2Layout(155, 43.56).idPoints.isEmpty());
}

TEST(OmrGeometry, ColumnGeometryClampsTheTitleBox) {
    const _ColumnGeometry g = _ColumnGeometry::compute(0, 100, 1, 50);
    EXPECT_NEAR(g.headerHeight, 3, kTol);  // 2.2 raised to 0.03 of the block
    EXPECT_NEAR(g.borderWidth, 0.6, kTol);
    // The title box and the border leave 96.4 of the 100, and a margin of 0.012 of that goes at
    // both ends: 96.4 - 2.3136 = 94.0864 for the single row.
    EXPECT_NEAR(g.rowPitch, 100 - 3 - 0.6 - 2 * 0.012 * (100 - 3.6), kTol);
    EXPECT_NEAR(_ColumnGeometry::compute(1, 100, 10, 50).headerHeight, 7.5, kTol);
}

TEST(OmrGeometry, ClampGivesUpperWhenBoundsCrossAndKeepsNaN) {
    // The upper bound is applied last: 5 is raised to 8 and then cut to 3. std::clamp doesn't
    // allow crossed bounds.
    EXPECT_EQ(_clamp(5, 8, 3), 3);
    EXPECT_EQ(_clamp(5, 1, 3), 3);
    EXPECT_EQ(_clamp(-1, 1, 3), 1);
    // NaN in any of the three places must come through, so that a broken input shows in the result
    // and isn't hidden by a bound.
    EXPECT_TRUE(std::isnan(_clamp(NAN, 1, 3)));
    EXPECT_TRUE(std::isnan(_clamp(2, NAN, 3)));
    EXPECT_TRUE(std::isnan(_clamp(2, 1, NAN)));
}

TEST(OmrGeometry, MatchDigitRowsAndMarkers) {
    const QList<TitleDigitPoint> id = MatchGeometry::rowDigits(1);
    ASSERT_EQ(id.size(), 40);
    EXPECT_EQ(id.first().position, 0);
    EXPECT_EQ(id.first().digit, 0);
    // All 40 digits of a field stand in one line here: first and last share the same y and differ
    // just in x.
    EXPECT_NEAR(id.first().x, 44.15, kTol);
    EXPECT_NEAR(id.first().y, 37.25, kTol);
    EXPECT_EQ(id.last().position, 3);
    EXPECT_EQ(id.last().digit, 9);
    EXPECT_NEAR(id.last().x, 262.85, kTol);
    EXPECT_NEAR(id.last().y, 37.25, kTol);
    EXPECT_NEAR(MatchGeometry::rowDigits(0).first().y, 30.75, kTol);
    EXPECT_EQ(MatchGeometry::markers()[3], QPointF(278, 191));
}

TEST(OmrGeometry, CompactChunkPitchesAndFirstBubble) {
    const MatchGeometry g({0, 10, 0, 22}, true, true, 36);
    // Ten columns could be 20.6 wide in the 242 - 36 = 206 left beside the labels, but 8 is the
    // most.
    EXPECT_NEAR(g.colPitch(), 8, kTol);
    // The body height of 132 over 22 rows gives 6, and the bubble is 0.82 of that.
    EXPECT_NEAR(g.rowPitch(), 6, kTol);
    EXPECT_NEAR(g.bubbleDiameter(), 4.92, kTol);
    // Content origin 27.5, label column 36 and half a column pitch of 4 make 67.5.
    EXPECT_NEAR(g.bubble(0, 0).x(), 67.5, kTol);
    EXPECT_NEAR(g.bubble(0, 0).y(), 53.5, kTol);
    EXPECT_EQ(g.digitBubble(), 5);
    EXPECT_EQ(g.titlePoints(), MatchGeometry::rowDigits(0));
    // Fewer rows give a larger pitch, up to 7.2; the column pitch stays in [5, 8].
    EXPECT_NEAR(MatchGeometry({0, 1, 0, 3}, true, true, 36).rowPitch(), 7.2, kTol);
    // Sixty columns would get 3.43 each, which is raised to 5.
    EXPECT_NEAR(MatchGeometry({0, 60, 0, 3}, true, true, 36).colPitch(), 5, kTol);
}

TEST(OmrGeometry, FullLayoutOfOlderMatchingSheets) {
    EXPECT_NEAR(_matchBodyMm(true, false), 103, kTol);
    EXPECT_NEAR(_matchBodyMm(false, false), 126, kTol);
    EXPECT_NEAR(_matchBodyMm(false, true), 132, kTol);
    // The page width of 297 less the content origin of 27.5 on both sides.
    EXPECT_NEAR(_matchBodyWmm(), 242, kTol);
    const MatchGeometry g({0, 2, 0, 2}, true, false, 36);
    // With two rows the bubble size sets the pitch: a diameter of 8.6 is 0.82 of it, about 10.49.
    EXPECT_NEAR(g.rowPitch(), 8.6 / 0.82, kTol);
    EXPECT_NEAR(g.colPitch(), 14, kTol);
    EXPECT_EQ(g.titlePoints().size(), 40);
    EXPECT_NEAR(g.titlePoints().first().x, 27.5 + g.header().bubbleDiameter / 2, kTol);
}

TEST(OmrGeometry, MatchChunksSplitEvenly) {
    // 22 rows and 41 columns are the most for one page here. With 23 rows the parts are 12 and 11,
    // not 22 and 1. Pages run across the columns first and then down the rows.
    const QList<MatchChunk> four = matchChunks(23, 50, true, true, 36);
    const QList<MatchChunk> expected = {
        {0, 25, 0, 12}, {25, 50, 0, 12}, {0, 25, 12, 23}, {25, 50, 12, 23}};
    EXPECT_EQ(four, expected);
    EXPECT_EQ(matchChunks(22, 41, true, true, 36), (QList<MatchChunk>{{0, 41, 0, 22}}));
    // An empty table still gives one chunk, so there is a page to print.
    EXPECT_EQ(matchChunks(0, 5, true, true, 36), (QList<MatchChunk>{{0, 5, 0, 0}}));
    EXPECT_EQ(matchChunks(4, 0, false, true, 36), (QList<MatchChunk>{{0, 0, 0, 4}}));
}

TEST(OmrGeometry, MatchingSheetsNumberAtMost31Pages) {
    EXPECT_FALSE(matchPagesProblem(1));
    // The limit itself is allowed; no value means no problem.
    EXPECT_FALSE(matchPagesProblem(kMaxMatchPages));
    EXPECT_EQ(
        matchPagesProblem(36).value_or(QString()),
        QStringLiteral(
            "Moslash javoblar varaqasi ko'pi bilan 31 ta list bo'lishi mumkin (hozir 36 ta)"));
    // 45 substances and 500 letters need more pages than the squares number.
    const double w = matchLabelColMm({QStringLiteral("CH₃COOH")}, true);
    // 45 rows at 22 a page need three parts. 500 columns of at least 5 mm need twelve or more, so
    // there are at least 36 pages.
    EXPECT_TRUE(matchPagesProblem(matchChunks(45, 500, true, true, w).size()));
}

TEST(OmrGeometry, LabelColumnFitsItsLabelsWithinBounds) {
    // With no labels there is nothing to measure, and a fixed width is used.
    EXPECT_EQ(matchLabelColMm({}, true), 36);
    EXPECT_EQ(matchLabelColMm({QStringLiteral("A")}, false), 14);
    // Eighty wide letters stop at the upper bound of 50.
    EXPECT_EQ(matchLabelColMm({QString(80, QChar(u'W'))}, true), 50);
    const double narrow =
        matchLabelColMm({QStringLiteral("NaCl"), QStringLiteral("CH₃COOH")}, true);
    const double wide =
        matchLabelColMm({QStringLiteral("NaCl"), QStringLiteral("C₆H₅COOCH₂CH₃")}, true);
    // Compared with each other and with the bounds, as exact text widths depend on the font.
    EXPECT_GT(wide, narrow);
    EXPECT_GE(narrow, 14);
    EXPECT_LE(wide, 50);
}

}  // namespace
