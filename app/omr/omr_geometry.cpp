/*
 * Turns question counts, grid chunks and flags into the millimetre positions of two kinds of
 * sheet. For the normal sheet, the column rule, the header layout and the column measures feed
 * SheetGeometry::build, whose result is moved once into const fields. For the matching sheet,
 * matchLabelColMm gives the label width, matchChunks cuts the grid into pages with it, and
 * MatchGeometry works out pitches and centres from one chunk on each call. The same label width
 * and flags must go to both of those steps, or a chunk may not fit the page it was cut for.
 */
#include "app/omr/omr_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/omr/sheet_paint.h"

namespace zm {

double _clamp(double value, double lower, double upper) {
    // Comparisons with NaN are false, so without this test a NaN value would come out of the min
    // and max below as upper.
    if (std::isnan(value) || std::isnan(lower) || std::isnan(upper))
        return std::numeric_limits<double>::quiet_NaN();
    // Taking the minimum last lets upper win when the bounds cross: _clamp(4, 5, 3) gives 3.
    // std::clamp is undefined for such bounds.
    return std::min(upper, std::max(value, lower));
}

QList<int> answerSheetColumns(int n) {
    n = std::clamp(n, 0, kMaxSheetQuestions);
    if (n < 1) return {};
    // Up to 90 questions the columns are evened out; above that the first three are full and the
    // fourth takes the rest.
    const int k = n <= 10 ? 1 : n <= 20 ? 2 : n <= 90 ? 3 : 4;
    QList<int> columns;
    int remaining = n;
    if (k < 4) {
        // Rounded up, so only the last column can be shorter: 22 questions give 8, 8, 6.
        const int per = (n + k - 1) / k;
        for (int i = 0; i < k; ++i) {
            const int rows = std::min({per, 30, remaining});
            columns << rows;
            remaining -= rows;
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            const int rows = std::min(remaining, 30);
            columns << rows;
            remaining -= rows;
        }
        // 91 questions end as 30, 30, 30, 1.
        columns << std::clamp(remaining, 0, 30);
    }
    return columns;
}

namespace {

// Digits run across and positions run down, appended so that digit v of position i has index 10 *
// i + v. Centres are 1.12 d apart, which leaves a gap of 0.12 d between bubbles.
QList<TitleDigitPoint> digitGrid(double x0, int count, double d, double pitch, double top) {
    QList<TitleDigitPoint> points;
    for (int i = 0; i < count; ++i)
        for (int v = 0; v < 10; ++v)
            points << TitleDigitPoint{i, v, x0 + v * 1.12 * d + d / 2, top + i * pitch + pitch / 2};
    return points;
}

// Works on its own copy of the list, so the caller's points stay relative to the header.
QList<TitleDigitPoint> moved(QList<TitleDigitPoint> points, double dx, double dy) {
    for (TitleDigitPoint& p : points) {
        p.x += dx;
        p.y += dy;
    }
    return points;
}

}  // namespace

HeaderV2Layout headerV2Layout(double width, double height, int idDigits) {
    HeaderV2Layout h;
    h.lineHeight = 4.6;
    h.nameLineBottom = h.lineHeight;
    h.examLineBottom = h.lineHeight;
    h.labelTop = h.lineHeight + 1.6;
    h.labelHeight = 4.2;
    // Both grids share this pitch. Dividing by at least 4 keeps room for the four Titul rows when
    // the ID has fewer digits or none. On the normal sheet it is (43.56 - 10.4) / 4 = 8.29 mm; the
    // bubble is then limited by the block width, 75 / 11.08 = 6.77 mm, not by 0.84 of the pitch.
    const double pitch = (height - h.labelTop - h.labelHeight) / std::max(idDigits, 4);
    h.blockWidth = (width - 5) / 2;
    h.nameLeft = 0;
    h.nameRight = 0.6 * width - 3;
    h.examLeft = 0.6 * width;
    h.examRight = width;
    h.titleLeft = 0;
    h.idLeft = 5 + h.blockWidth;
    // Ten bubbles and nine gaps of 0.12 d fill exactly 11.08 d.
    h.bubbleDiameter = std::min(0.84 * pitch, h.blockWidth / 11.08);
    const double gridTop = h.labelTop + h.labelHeight;
    h.titlePoints = digitGrid(0, 4, h.bubbleDiameter, pitch, gridTop);
    if (idDigits >= 1) h.idPoints = digitGrid(h.idLeft, idDigits, h.bubbleDiameter, pitch, gridTop);
    return h;
}

// Apart from the 0.6 floor on the border, each measure scales with the inputs, so points and
// millimetres give the same proportions.
_ColumnGeometry _ColumnGeometry::compute(int largestRows, double blockHeight, double labelFont,
                                         double columnWidth) {
    _ColumnGeometry g;
    const double b = blockHeight;
    g.headerHeight = _clamp(2.2 * labelFont, 0.03 * b, 0.075 * b);
    g.topGap = 0.006 * b;
    g.borderWidth = std::max(0.006 * columnWidth, 0.6);
    g.innerPad = 0.012 * (b - g.headerHeight - g.topGap);
    // The pitch comes from the longest column, so rows line up across columns and shorter columns
    // end early. On the normal sheet 30 rows give about 5.82 mm.
    g.rowPitch = (b - g.headerHeight - g.topGap - 2 * g.innerPad) / std::max(largestRows, 1);
    g.labelWidth = 0.17 * columnWidth;
    return g;
}

double answerColumnWidthMm(int r) {
    using namespace sheet_mm;
    // Each column has a side gap before it and one more follows the last, hence r + 1. Three
    // columns are about 36.3 mm wide, four about 24.1 mm.
    return r > 0 ? (kContentWidth - (r + 1) * kSideGap - (r - 1) * kColumnGap) / r : 0.0;
}

// ---- SheetGeometry ----

struct SheetGeometry::Parts {
    // Holds the results while build works them out, because the const members of SheetGeometry can
    // be set only in an initialiser list.
    int questionCount = 0;
    QList<TitleDigitPoint> titlePoints;
    QList<AnswerPoint> answerPoints;
    double bubbleRadiusMm = 0;
    double titleBubbleRadiusMm = 0;
    int idDigits = 0;
    QList<TitleDigitPoint> idPoints;
    double bubbleRowMm = 0;
};

SheetGeometry::SheetGeometry(int questionCount, int idDigits)
    : SheetGeometry(build(questionCount, idDigits)) {}

// The marker centres are written as numbers: inset 14 plus half of the 10 mm side is 19, and 191
// and 278 are 210 and 297 less 19. They do not follow the sheet_mm constants if those change.
SheetGeometry::SheetGeometry(Parts&& p)
    : questionCount(p.questionCount),
      markerCenters({{QStringLiteral("tl"), QPointF(19, 19)},
                     {QStringLiteral("tr"), QPointF(191, 19)},
                     {QStringLiteral("bl"), QPointF(19, 278)},
                     {QStringLiteral("br"), QPointF(191, 278)}}),
      titlePoints(std::move(p.titlePoints)),
      answerPoints(std::move(p.answerPoints)),
      bubbleRadiusMm(p.bubbleRadiusMm),
      titleBubbleRadiusMm(p.titleBubbleRadiusMm),
      idDigits(p.idDigits),
      idPoints(std::move(p.idPoints)),
      bubbleRowMm(p.bubbleRowMm) {}

// Looks the corners up by name because a QMap iterates in key order, which would give bl, br, tl,
// tr.
std::array<QPointF, 4> SheetGeometry::markerList() const {
    return {markerCenters.value(QStringLiteral("tl")), markerCenters.value(QStringLiteral("tr")),
            markerCenters.value(QStringLiteral("bl")), markerCenters.value(QStringLiteral("br"))};
}

SheetGeometry::Parts SheetGeometry::build(int questionCount, int idDigits) {
    using namespace sheet_mm;
    Parts parts;
    parts.questionCount = questionCount;
    parts.idDigits = idDigits == 4 ? 4 : 0;

    const QList<int> columns = omrAnswerSheetColumns(questionCount);
    const int r = int(columns.size());
    // Without questions there is no largest element to dereference, so 1 stands in; the loops
    // below then add no answer points.
    const int largest = columns.isEmpty() ? 1 : *std::max_element(columns.begin(), columns.end());
    const double b = kAnswerHeight;
    const double cw = answerColumnWidthMm(r);
    const _ColumnGeometry g = _ColumnGeometry::compute(largest, b, kLabelFont, cw);
    const double pitch = g.rowPitch;
    // With 30 rows the bubble is 0.82 * 5.82, about 4.77 mm; with 10 rows the cap of about 8.67 mm
    // applies.
    const double d = std::min(0.82 * pitch, kBubbleCap);

    const HeaderV2Layout header = headerV2Layout(kContentWidth, kHeaderHeight, parts.idDigits);
    parts.titlePoints = moved(header.titlePoints, kContentOrigin, kContentOrigin);
    parts.idPoints = moved(header.idPoints, kContentOrigin, kContentOrigin);
    parts.titleBubbleRadiusMm = header.bubbleDiameter / 2;

    const double optionGap = 0.16 * pitch;
    // Four cells and the three gaps between them fill what the question number leaves of the
    // column.
    const double cell = (cw - g.labelWidth - 3 * optionGap) / 4;
    const double rowTop = kAnswerTop + g.headerHeight + g.topGap + g.innerPad;
    // Numbering runs down each column and on into the next: columns of 8, 8 and 6 start at
    // questions 1, 9 and 17.
    int first = 1;
    for (int j = 0; j < r; ++j) {
        const double left = kContentOrigin + (j + 1) * kSideGap + j * (cw + kColumnGap);
        for (int k = 0; k < columns[j]; ++k) {
            const double y = rowTop + (k + 0.5) * pitch;
            for (int l = 0; l < 4; ++l)
                parts.answerPoints << AnswerPoint{
                    first + k, l, left + g.labelWidth + l * (cell + optionGap) + cell / 2, y};
        }
        first += columns[j];
    }
    parts.bubbleRadiusMm = d / 2;
    parts.bubbleRowMm = r >= 1 ? pitch : std::numeric_limits<double>::infinity();
    return parts;
}

// ---- MatchGeometry ----

namespace {
// Header height of the layout that is not compact. header(), top() and _matchBodyMm all read it,
// which keeps the header, the grid's start and the page capacity in step.
double fullHeader(bool titled) {
    return titled ? 40 : 17;
}
}  // namespace

HeaderV2Layout MatchGeometry::header() const {
    return headerV2Layout(match_mm::kContentWidth, compact ? 13 : fullHeader(titled));
}

double MatchGeometry::colPitch() const {
    // With a 36 mm label column, 10 columns would get 20.6 mm each and are held to 8 in the
    // compact layout. The floor of 5 is the width matchChunks plans with; more columns than it
    // allows would run past the content.
    return _clamp((match_mm::kContentWidth - labelColMm) / std::max(cols(), 1), 5,
                  compact ? 8 : 14);
}

double MatchGeometry::top() const {
    // The 13 is the two digit rows of 6.5 mm that rowDigits places, and 2 is the gap under them.
    return compact ? 13 + 2 : fullHeader(titled) + 4;
}

double MatchGeometry::rowPitch() const {
    // In the compact layout 132 mm are left for rows: 22 rows get 6 mm each, while 18 or fewer
    // stop at 7.2 and leave the rest of the page empty.
    return std::min((match_mm::kContentHeight - top() - match_mm::kTitleRow) / std::max(rows(), 1),
                    compact ? 7.2 : 8.6 / 0.82);
}

double MatchGeometry::digitBubble() const {
    return compact ? 5.0 : std::min(header().bubbleDiameter, 5.0);
}

QList<TitleDigitPoint> MatchGeometry::titlePoints() const {
    if (compact) return rowDigits(0);
    return moved(header().titlePoints, match_mm::kContentOrigin, match_mm::kContentOrigin);
}

std::array<QPointF, 4> MatchGeometry::markers() {
    return {QPointF(19, 19), QPointF(278, 19), QPointF(19, 191), QPointF(278, 191)};
}

// Ten digits at 5.3 mm take 53 of the 57 mm given to a position, which leaves 4 mm between
// positions. Digit 0 of position 0 is centred at x 44.15 and of position 1 at x 101.15.
QList<TitleDigitPoint> MatchGeometry::rowDigits(int row) {
    QList<TitleDigitPoint> points;
    for (int i = 0; i < 4; ++i)
        for (int v = 0; v < 10; ++v)
            points << TitleDigitPoint{i, v, 41.5 + 57.0 * i + (v + 0.5) * 5.3,
                                      match_mm::kContentOrigin + (row + 0.5) * 6.5};
    return points;
}

QPointF MatchGeometry::gridOrigin() const {
    return {match_mm::kContentOrigin, match_mm::kContentOrigin + top()};
}

// In the compact layout with a 36 mm label column, 10 columns and 22 rows, the first bubble is at
// x 27.5 + 36 + 4 = 67.5 and y 42.5 + 8 + 3 = 53.5.
QPointF MatchGeometry::bubble(int k, int j) const {
    const QPointF o = gridOrigin();
    return {o.x() + labelColMm + (k + 0.5) * colPitch(),
            o.y() + match_mm::kTitleRow + (j + 0.5) * rowPitch()};
}

double MatchGeometry::bubbleDiameter() const {
    // The tighter direction decides: a 6 mm row pitch allows 4.92 mm, but a 5 mm column pitch
    // brings it down to 4.
    return std::min({0.82 * rowPitch(), 0.8 * colPitch(), 5.0});
}

double _matchBodyMm(bool titled, bool compact) {
    // Equals the 155 mm content height less top() of 15 and the title row of 8. It is a plain
    // number, so it must change with them, as must the 132.0 in matchLabelColMm.
    if (compact) return 132;
    return match_mm::kContentHeight - (fullHeader(titled) + 4) - match_mm::kTitleRow;
}

double _matchBodyWmm() {
    return match_mm::kContentWidth;
}

namespace {
// n items in at most `cap` a piece, as evenly as possible, the first pieces
// one larger.
QList<std::pair<int, int>> split(int n, int cap) {
    // At least one piece, so an empty grid still yields the range 0 to 0 and therefore one page.
    // For 50 items and a cap of 22 there are 3 pieces, of 17, 17 and 16.
    const int pieces = std::max(1, (n + cap - 1) / cap);
    const int base = n / pieces;
    const int extra = n % pieces;
    QList<std::pair<int, int>> ranges;
    int start = 0;
    for (int i = 0; i < pieces; ++i) {
        const int size = base + (i < extra ? 1 : 0);
        ranges.append({start, start + size});
        start += size;
    }
    return ranges;
}
}  // namespace

QList<MatchChunk> matchChunks(int rows, int cols, bool titled, bool compact, double labelColMm) {
    // The caps come from the smallest pitches, 5.8 mm for rows and 5 mm for columns. A compact
    // page holds 22 rows and, with a 36 mm label column, 41 columns, so a 30 by 50 grid becomes
    // four chunks of 15 by 25, and page 2 has rows 0 to 14 with columns 25 to 49.
    const int rowCap = std::max(1, int(std::floor(_matchBodyMm(titled, compact) / 5.8)));
    const int colCap = std::max(1, int(std::floor((_matchBodyWmm() - labelColMm) / 5.0)));
    QList<MatchChunk> chunks;
    for (const auto& [r0, r1] : split(std::max(rows, 0), rowCap))
        for (const auto& [c0, c1] : split(std::max(cols, 0), colCap))
            chunks << MatchChunk{c0, c1, r0, r1};
    return chunks;
}

// To be asked before pages are built, since the MatchSheetPage constructor throws on a page number
// above the same limit.
std::optional<QString> matchPagesProblem(qsizetype pageCount) {
    if (pageCount <= kMaxMatchPages) return std::nullopt;
    return QStringLiteral(
               "Moslash javoblar varaqasi ko'pi bilan %1 ta list bo'lishi mumkin "
               "(hozir %2 ta)")
        .arg(kMaxMatchPages)
        .arg(pageCount);
}

double matchLabelColMm(const QStringList& labels, bool titled) {
    Q_UNUSED(titled);  // the estimate uses the compact body either way
    if (labels.isEmpty()) return match_mm::kLabelColDefault;
    // Repeats the compact row pitch and the row font of MatchSheetPage::paint, with 22 as the most
    // rows a page takes. Ten labels give a 3.6 mm font, 22 or more give 3 mm.
    const double pitch = std::min(132.0 / std::min<qsizetype>(labels.size(), 22), 7.2);
    const double font = std::min(0.5 * pitch, 4.2);
    double widest = 0;
    // Measured at ten times the size and divided back, so any rounding in the measured width
    // shrinks tenfold too.
    for (const QString& label : labels)
        widest = std::max(widest, sheetTextWidth(label, 10 * font, 600) / 10);
    // paint starts a label 2 mm in and gives it the column width less 3, so adding 4 leaves 1 mm
    // spare: a 20 mm label gets a 24 mm column and 21 mm of room.
    return std::clamp(widest + 4, 14.0, 50.0);
}

}  // namespace zm
