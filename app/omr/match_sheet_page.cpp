/*
 * Draws one page of a matching sheet by building a MatchGeometry from the page's chunk and flags
 * and scaling its millimetre places to painter units with a single factor. Paint order matters:
 * the white fill comes first because it would cover whatever was drawn before it, then markers,
 * header, page squares, grid rules, labels and bubbles. Rows and columns count from 0 within the
 * chunk, and the chunk's start is added only to look up labels. Bubble centres come from the
 * geometry unchanged, so moving them here alone would separate the print from the positions the
 * reader computes.
 */
#include "app/omr/match_sheet_page.h"

#include <algorithm>
#include <stdexcept>

#include "app/omr/answer_sheet_page.h"
#include "app/omr/sheet_paint.h"

namespace zm {

// Throws std::invalid_argument for a page number above 31 in all cases, but for one below 1 only
// when there are several pages, since a single page prints no squares.
MatchSheetPage::MatchSheetPage(QStringList rowLabels, QStringList columnLabels, MatchChunk chunk,
                               int pageNumber, int pageCount, bool titled, double labelColMm,
                               double pageWidth)
    : rowLabels(std::move(rowLabels)),
      columnLabels(std::move(columnLabels)),
      chunk(chunk),
      pageWidth(pageWidth),
      pageNumber(pageNumber),
      pageCount(pageCount),
      titled(titled),
      labelColMm(labelColMm) {
    // The five squares number at most 31 pages; a larger number would print
    // the code of an earlier page.
    if (pageNumber > kMaxMatchPages || (pageCount > 1 && pageNumber < 1))
        throw std::invalid_argument("matching sheet page number outside 1 to 31");
}

void MatchSheetPage::paint(QPainter& p) const {
    using namespace match_mm;
    // At the default width of 595 this is 595 / 297, about 2.003, so a 5 mm bubble is drawn about
    // 10 units wide.
    const double k = pageWidth / kPageWidth;  // points per millimetre
    const auto mm = [k](double x, double y, double w, double h) {
        return QRectF(x * k, y * k, w * k, h * k);
    };
    const MatchGeometry g(chunk, titled, compact, labelColMm);
    const double pitch = g.rowPitch();
    const double colPitch = g.colPitch();
    const double d = g.bubbleDiameter();
    const double rowFont = std::min(0.5 * pitch, 4.2);
    const double colFont = std::min(0.62 * colPitch, 3.5);

    p.fillRect(QRectF(QPointF(0, 0), size()), Qt::white);
    _CornerMarkers{10 * k}.paint(p, mm(14, 14, kPageWidth - 28, kPageHeight - 28));

    // Answer lines at y 16 to 22.
    const double labelSize = 0.82 * 3.3;
    const auto answerLine = [&](double left, const QString& label) {
        // Measured at the millimetre font size, so the width is in millimetres too; only the
        // drawing size is multiplied by k.
        const double width = sheetTextWidth(label, labelSize, 700);
        drawSheetText(p, mm(left, 22 - labelSize, width, labelSize), label,
                      {.size = labelSize * k,
                       .weight = 700,
                       .color = kSheetRed,
                       .align = Qt::AlignLeft | Qt::AlignBottom,
                       .scaleDown = false});
        // The line starts 1.5 mm after the label and ends 95 mm from its left, at x 124 and 268
        // for the two calls. A label that fills the 95 mm gets no line.
        const double fieldLeft = left + width + 1.5;
        if (fieldLeft < left + 95)
            p.fillRect(QRectF(fieldLeft * k, 22 * k - 0.6, (left + 95 - fieldLeft) * k, 0.6),
                       kSheetRed);
    };
    answerLine(29, QStringLiteral("F.I:"));
    answerLine(268 - 95, QStringLiteral("Imtihon:"));

    // Digit rows: the Titul only on a titled sheet, the ID always.
    for (int row = titled ? 0 : 1; row <= 1; ++row) {
        // The row keeps its place whether or not the other is drawn: an untitled sheet leaves y
        // 30.75 empty and still has its ID at y 37.25.
        const QList<TitleDigitPoint> points = MatchGeometry::rowDigits(row);
        const double cy = points.first().y;
        drawSheetText(p, mm(kContentOrigin, cy - 3.25, 12, 6.5),
                      row == 0 ? QStringLiteral("Titul:") : QStringLiteral("ID:"),
                      {.size = 3.3 * k,
                       .weight = 700,
                       .color = kSheetRed,
                       .align = Qt::AlignLeft | Qt::AlignVCenter});
        for (const TitleDigitPoint& point : points)
            _Bubble{5 * k, QString::number(point.digit), false, true}.paintAt(
                p, QPointF(point.x * k, point.y * k));
    }

    // A filled square is a set bit. Page 5 is binary 101, so bits 0 and 2 are filled, at x 132.5
    // and 148.5.
    if (pageCount > 1)
        for (int b = 0; b < kPageBits; ++b)
            if (pageNumber & (1 << b))
                p.fillRect(mm(pageSquareX(b) - kPageSquare / 2, kPageSquareY - kPageSquare / 2,
                              kPageSquare, kPageSquare),
                           Qt::black);

    // The grid, not clipped.
    const int rows = std::max(g.rows(), 0);
    const int cols = std::max(g.cols(), 0);
    const QPointF o = g.gridOrigin();
    const double gw = labelColMm + cols * colPitch;
    const double gh = kTitleRow + rows * pitch;
    const auto grid = [&](double x, double y, double w, double h) {
        return mm(o.x() + x, o.y() + y, w, h);
    };
    // Frame, title rule and the first vertical rule in red.
    p.fillRect(grid(0, 0, gw, 0.3), kSheetRed);
    p.fillRect(grid(0, gh - 0.3, gw, 0.3), kSheetRed);
    p.fillRect(grid(0, 0, 0.3, gh), kSheetRed);
    p.fillRect(grid(gw - 0.3, 0, 0.3, gh), kSheetRed);
    p.fillRect(grid(0, kTitleRow, gw, 0.3), kSheetRed);
    p.fillRect(grid(labelColMm, 0, 0.3, gh), kSheetRed);
    for (int j = 1; j <= cols; ++j)
        p.fillRect(grid(labelColMm + j * colPitch - 0.3, 0, 0.3, gh), kMatchRule);
    // Starts at 1 because the title rule already marks the top of row 0.
    for (int j = 1; j < rows; ++j) p.fillRect(grid(0, kTitleRow + j * pitch, gw, 0.2), kMatchRule);

    for (int j = 0; j < cols; ++j) {
        // With c0 = 20, the first column here shows label 20 of the whole sheet. An index outside
        // the list leaves the heading blank.
        const int c = chunk.c0 + j;
        if (c < 0 || c >= columnLabels.size()) continue;
        drawSheetText(p, grid(labelColMm + j * colPitch, 0, colPitch, kTitleRow), columnLabels[c],
                      {.size = colFont * k, .weight = 400, .color = Qt::black});
    }
    for (int j = 0; j < rows; ++j) {
        const int r = chunk.r0 + j;
        if (r >= 0 && r < rowLabels.size())
            drawSheetText(p, grid(2, kTitleRow + j * pitch, std::max(0.0, labelColMm - 3), pitch),
                          rowLabels[r],
                          {.size = rowFont * k,
                           .weight = 600,
                           .color = Qt::black,
                           .align = Qt::AlignLeft | Qt::AlignVCenter});
        // Outside the label test, so a row without a label still gets its bubbles.
        for (int c = 0; c < cols; ++c) {
            // Already measured from the page corner, so it is only scaled and must not go through
            // grid(), which would add the origin again.
            const QPointF centre = g.bubble(c, j);
            _Bubble{d * k, {}, false, false}.paintAt(p, QPointF(centre.x() * k, centre.y() * k));
        }
    }
}

}  // namespace zm
