#pragma once
// Millimetre geometry of the printed answer sheets. The page painters and the
// mark reader both compute every marker, digit bubble and answer bubble from
// these functions, so a sheet printed for a test is read back with nothing but
// the test's counts and flags. Coordinates are millimetres from the page's
// top-left corner, x to the right and y downwards. Everything here is pure and
// safe to call on the reader's worker thread (matchLabelColMm measures text and
// belongs to the UI thread).

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zm {

// ---- the normal sheet (A4 portrait) ----

namespace sheet_mm {
inline constexpr double kPageWidth = 210;
inline constexpr double kPageHeight = 297;
inline constexpr double kMarkerSide = 10;
inline constexpr double kMarkerInset = 14;
inline constexpr double kInnerInset = 1.35 * kMarkerSide;
inline constexpr double kContentOrigin = kMarkerInset + kInnerInset;
inline constexpr double kContentWidth = kPageWidth - 2 * kContentOrigin;
inline constexpr double kContentHeight = kPageHeight - 2 * kContentOrigin;
inline constexpr double kHeaderHeight = 0.18 * kContentHeight;
inline constexpr double kGap = 0.016 * kPageHeight;
inline constexpr double kAnswerTop = kContentOrigin + kHeaderHeight + kGap;
inline constexpr double kAnswerHeight = kContentHeight - kHeaderHeight - kGap;
// Stands before every answer column and once after the last.
inline constexpr double kSideGap = 0.62 * kMarkerSide * 1.7;
// Added between neighbouring columns.
inline constexpr double kColumnGap = 0.4 * kGap;
inline constexpr double kLabelFont = 0.16 * 0.16 * kContentHeight;
inline constexpr double kBubbleCap = 0.16 * kContentHeight * 0.8 / 3 * 0.84;
inline constexpr double kPreferredTitleHeight = 2.2 * kLabelFont;
// Width of the square ring's border, as a share of the marker side.
inline constexpr double kRingBorder = 0.26;
}  // namespace sheet_mm

// The most questions a sheet has bubbles for.
inline constexpr int kMaxSheetQuestions = 120;

// The centre of one answer bubble: question from 1, option 0 = A to 3 = D.
struct AnswerPoint {
    int question = 0;
    int option = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const AnswerPoint&, const AnswerPoint&) = default;
};

// The centre of one digit bubble: position 0 is the number's leftmost digit.
struct TitleDigitPoint {
    int position = 0;
    int digit = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const TitleDigitPoint&, const TitleDigitPoint&) = default;
};

// The places of a sheet header's lines, labels and digit grids, relative to
// the header's top-left corner, in millimetres.
struct HeaderV2Layout {
    double bubbleDiameter = 0;
    double nameLineBottom = 0;
    double examLineBottom = 0;
    double lineHeight = 0;
    double nameLeft = 0;
    double nameRight = 0;
    double examLeft = 0;
    double examRight = 0;
    double blockWidth = 0;
    double titleLeft = 0;
    double idLeft = 0;
    double labelTop = 0;
    double labelHeight = 0;
    QList<TitleDigitPoint> titlePoints;
    QList<TitleDigitPoint> idPoints;  // empty without an ID grid
};

// The header of a width × height box: a four-row Titul grid on the left and,
// when idDigits ≥ 1, an ID grid of that many rows on the right.
HeaderV2Layout headerV2Layout(double width, double height, int idDigits = 0);

// Row counts of the answer columns, left to right, for n questions: one
// column up to 10, two up to 20, three up to 90, four above; at most 30 rows a
// column and 120 questions a sheet.
QList<int> answerSheetColumns(int n);
// The reader's name for the same rule.
inline QList<int> omrAnswerSheetColumns(int n) {
    return answerSheetColumns(n);
}

// Width of each answer column on a sheet of that many columns (0 for none).
double answerColumnWidthMm(int columnCount);

// The smaller of upper and the larger of value and lower: upper when lower
// exceeds upper, NaN when any argument is NaN.
double _clamp(double value, double lower, double upper);

// The measures of one answer column, in the units of its inputs (the drawing
// works in points).
struct _ColumnGeometry {
    double headerHeight = 0;  // the title box
    double topGap = 0;        // under the title box
    double borderWidth = 0;   // of the title box and of the frame
    double innerPad = 0;      // above the first and below the last row
    double rowPitch = 0;
    double labelWidth = 0;  // the question number at the left of a row

    // For the longest column of `largestRows` rows in an answer block
    // `blockHeight` high, with the label font and the column width.
    static _ColumnGeometry compute(int largestRows, double blockHeight, double labelFont,
                                   double columnWidth);
};

// The reader's model of one normal sheet. Every field is fixed at
// construction.
class SheetGeometry {
public:
    // idDigits 4 gives the ID grid; any other value leaves it out.
    SheetGeometry(int questionCount, int idDigits);

    const int questionCount;
    const int optionCount = 4;
    // "tl", "tr", "bl" (solid squares) and "br" (the ring).
    const QMap<QString, QPointF> markerCenters;
    const QList<TitleDigitPoint> titlePoints;
    const QList<AnswerPoint> answerPoints;
    const double bubbleRadiusMm;
    const double titleBubbleRadiusMm;
    const int titleDigits = 4;
    const int idDigits;
    const QList<TitleDigitPoint> idPoints;
    // The row pitch; positive infinity on a sheet without answer columns.
    const double bubbleRowMm;

    // Questions answered by bubbles: the sheets have no written answers.
    int bubbleCount() const { return questionCount; }

    // The four marker centres in the order tl, tr, bl, br.
    std::array<QPointF, 4> markerList() const;

private:
    struct Parts;
    explicit SheetGeometry(Parts&& parts);
    static Parts build(int questionCount, int idDigits);
};

// ---- the matching sheet (A4 landscape) ----

// The columns [c0, c1) and rows [r0, r1) of a matching grid on one page.
struct MatchChunk {
    int c0 = 0;
    int c1 = 0;
    int r0 = 0;
    int r1 = 0;
    friend bool operator==(const MatchChunk&, const MatchChunk&) = default;
};

namespace match_mm {
inline constexpr double kPageWidth = 297;
inline constexpr double kPageHeight = 210;
inline constexpr double kContentOrigin = sheet_mm::kContentOrigin;
inline constexpr double kContentWidth = kPageWidth - 2 * kContentOrigin;
inline constexpr double kContentHeight = kPageHeight - 2 * kContentOrigin;
inline constexpr double kTitleRow = 8;          // the row of column labels
inline constexpr double kPageSquare = 4;        // side of a page-number square
inline constexpr double kPageSquareY = 19;      // their centres' y
inline constexpr int kPageBits = 5;             // page-number squares
inline constexpr double kLabelColDefault = 36;  // without row labels
// Centre x of the page-number square of bit b (bit 0 is the leftmost).
inline constexpr double pageSquareX(int bit) {
    return 148.5 + 8.0 * (bit - 2);
}
}  // namespace match_mm

// One page of a matching sheet: its chunk of the grid and the layout.
class MatchGeometry {
public:
    MatchGeometry(MatchChunk chunk, bool titled, bool compact, double labelColMm)
        : chunk(chunk), titled(titled), compact(compact), labelColMm(labelColMm) {}

    MatchChunk chunk;
    bool titled;
    bool compact;  // one-line Titul and ID rows: every sheet printed now
    double labelColMm;

    int rows() const { return chunk.r1 - chunk.r0; }
    int cols() const { return chunk.c1 - chunk.c0; }

    HeaderV2Layout header() const;
    double colPitch() const;
    double rowPitch() const;
    // Space above the grid inside the content: the header and its gap.
    double top() const;
    double digitBubble() const;
    QList<TitleDigitPoint> titlePoints() const;
    // Marker centres in the order tl, tr, bl, br.
    static std::array<QPointF, 4> markers();
    // The forty bubbles of a one-line digit row: 0 is the Titul row, 1 the ID row.
    static QList<TitleDigitPoint> rowDigits(int row);

    // Top-left corner of the grid, its title row included.
    QPointF gridOrigin() const;
    // Centre of the bubble of chunk column k and chunk row j (both from 0).
    QPointF bubble(int k, int j) const;
    double bubbleDiameter() const;
};

// Grid body height and width of a matching page.
double _matchBodyMm(bool titled, bool compact);
double _matchBodyWmm();

// The most pages a matching sheet can number with its five squares.
inline constexpr int kMaxMatchPages = 31;

// The page chunks of a grid of `rows` option rows and `cols` question
// columns: row ranges outside, column ranges inside; chunk i is page i + 1.
QList<MatchChunk> matchChunks(int rows, int cols, bool titled, bool compact, double labelColMm);

// The teacher's message when a matching sheet needs more pages than its
// squares can number; nothing when the count is printable.
std::optional<QString> matchPagesProblem(qsizetype pageCount);

// Width of the row-label column for these labels, between 14 and 50 mm.
double matchLabelColMm(const QStringList& labels, bool titled);

}  // namespace zm
