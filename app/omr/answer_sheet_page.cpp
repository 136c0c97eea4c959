/*
 * Paints an answer sheet, and pages that hold one, two or four copies of it.
 * AnswerSheetPage::paint sets up one sheet and fits it into each cell; AnswerSheet::paint works
 * out the shared sizes and hands them to the markers, the header and the columns, which go on to
 * rows and bubbles. Sizes given in millimetres become page units through pointsPerMm, the others
 * are shares of the page, a marker or the row pitch. Later drawing covers earlier drawing, so the
 * order of the calls matters.
 */
#include "app/omr/answer_sheet_page.h"

#include <QPen>
#include <algorithm>

#include "app/omr/sheet_paint.h"

namespace zm {

namespace {

// Draws a border of width w inside the rectangle, as a frame is drawn round
// a box.
void borderInside(QPainter& p, const QRectF& r, double w, const QColor& colour) {
    if (w <= 0 || r.width() <= 0 || r.height() <= 0) return;
    p.save();
    QPen pen(colour, w);
    // Qt's default join would bevel the corners; the mitre keeps them square.
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt centres a stroke on its path, so the path moves in by half the width. A border of 2 on a
    // box from 0 to 100 has its path at 1 and 99 and covers 0 to 2 and 98 to 100.
    p.drawRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    p.restore();
}

void fill(QPainter& p, const QRectF& r, const QColor& colour) {
    p.fillRect(r, colour);
}

}  // namespace

// ---- _Bubble ----

void _Bubble::paint(QPainter& p, const QRectF& space) const {
    // The disc shrinks to fit its space, while the ring and the label keep taking their sizes from
    // the full diameter.
    const double disc = std::min({diameter, space.width(), space.height()});
    if (disc <= 0) return;
    const QPointF c = space.center();
    const QRectF box(c.x() - disc / 2, c.y() - disc / 2, disc, disc);
    // Never thinner than 0.5: a diameter of 10 would give 0.45 and is raised, one of 20 gives 0.9.
    const double ring = std::max(0.045 * diameter, 0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (whiteFill) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(box);
    }
    // The label goes under the ring, so that a white letter never notches it.
    drawSheetText(p, box, label,
                  {.size = 0.58 * diameter,
                   .weight = 500,
                   .color = redLabel ? kSheetRed : QColor(Qt::white),
                   .align = Qt::AlignCenter});
    // Half the stroke width, so the ring's outer edge meets the edge of the disc: a ring of 0.9
    // moves the path in by 0.45. The limit of half the disc keeps the ring from being wider than
    // the radius.
    const double inset = std::min(ring, disc / 2) / 2;
    p.setPen(QPen(kSheetRed, std::min(ring, disc / 2)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    p.restore();
}

void _Bubble::paintAt(QPainter& p, QPointF centre) const {
    // The square is one diameter wide, so paint() does not shrink the disc here.
    paint(p, QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter));
}

// ---- _CornerMarkers ----

void _CornerMarkers::paint(QPainter& p, const QRectF& a) const {
    const double s = markerSize;
    // Three corners get solid squares and the bottom right one a ring, so the pattern looks
    // different under each quarter turn of the sheet.
    fill(p, QRectF(a.left(), a.top(), s, s), Qt::black);
    fill(p, QRectF(a.right() - s, a.top(), s, s), Qt::black);
    fill(p, QRectF(a.left(), a.bottom() - s, s, s), Qt::black);
    // The ring as four bars, so that its white centre stays paper.
    const double w = sheet_mm::kRingBorder * s;
    const QRectF ring(a.right() - s, a.bottom() - s, s, s);
    fill(p, QRectF(ring.left(), ring.top(), s, w), Qt::black);
    fill(p, QRectF(ring.left(), ring.bottom() - w, s, w), Qt::black);
    // The side bars fit between the top and bottom ones: with s at 10 and w at 2 they run from 2
    // to 8.
    fill(p, QRectF(ring.left(), ring.top() + w, w, s - 2 * w), Qt::black);
    fill(p, QRectF(ring.right() - w, ring.top() + w, w, s - 2 * w), Qt::black);
}

// ---- _HeaderV2 ----

namespace {

// A label and the blank field ruled along its bottom, aligned at the bottom.
void answerLine(QPainter& p, const QRectF& box, const QString& label, double labelSize, double gap,
                double rule) {
    const double labelWidth = sheetTextWidth(label, labelSize, 700);
    drawSheetText(p, QRectF(box.left(), box.bottom() - labelSize, labelWidth, labelSize), label,
                  {.size = labelSize,
                   .weight = 700,
                   .color = kSheetRed,
                   .align = Qt::AlignLeft | Qt::AlignBottom,
                   .scaleDown = false});
    // The rule takes what the label leaves of the box, so a longer label means a shorter line, and
    // one that fills the box gets none.
    const double fieldLeft = box.left() + labelWidth + gap;
    if (fieldLeft < box.right())
        fill(p, QRectF(fieldLeft, box.bottom() - rule, box.right() - fieldLeft, rule), kSheetRed);
}

}  // namespace

void _HeaderV2::paint(QPainter& p, const QRectF& box) const {
    const double s = pointsPerMm;
    const HeaderV2Layout& h = layout;
    // The layout counts in millimetres from this corner: at 2.5 units per millimetre, an x of 12
    // lies 30 units to its right.
    const QPointF o = box.topLeft();
    // At least 0.6, so the line does not fade on a small page: at 2 units per millimetre it would
    // be 0.5.
    const double rule = std::max(0.25 * s, 0.6);
    answerLine(p,
               QRectF(o.x() + h.nameLeft * s, o.y() + (h.nameLineBottom - h.lineHeight) * s,
                      (h.nameRight - h.nameLeft) * s, h.lineHeight * s),
               QStringLiteral("F.I:"), 0.82 * labelFont, 1.5 * s, rule);
    answerLine(p,
               QRectF(o.x() + h.examLeft * s, o.y() + (h.examLineBottom - h.lineHeight) * s,
                      (h.examRight - h.examLeft) * s, h.lineHeight * s),
               QStringLiteral("Imtihon:"), 0.82 * labelFont, 1.5 * s, rule);

    const SheetTextStyle labelStyle{.size = labelFont,
                                    .weight = 700,
                                    .color = kSheetRed,
                                    .align = Qt::AlignLeft | Qt::AlignVCenter};
    drawSheetText(p,
                  QRectF(o.x() + h.titleLeft * s, o.y() + h.labelTop * s, h.blockWidth * s,
                         h.labelHeight * s),
                  QStringLiteral("Titul raqami"), labelStyle);
    // Without id points the caption is left out, and the loop below finds nothing to draw for that
    // grid.
    if (!h.idPoints.isEmpty())
        drawSheetText(p,
                      QRectF(o.x() + h.idLeft * s, o.y() + h.labelTop * s, h.blockWidth * s,
                             h.labelHeight * s),
                      QStringLiteral("ID raqam"), labelStyle);

    // Both limits are in millimetres, so they are compared before the scale is applied.
    const double d = std::min(h.bubbleDiameter, maxBubbleMm) * s;
    for (const QList<TitleDigitPoint>* grid : {&h.titlePoints, &h.idPoints})
        for (const TitleDigitPoint& point : *grid)
            _Bubble{d, QString::number(point.digit), false, true}.paintAt(
                p, QPointF(o.x() + point.x * s, o.y() + point.y * s));
}

// ---- _AnswerRow ----

void _AnswerRow::paint(QPainter& p, const QRectF& box) const {
    const double pitch = rowPitch;
    // The number ends 0.18 of the pitch before the first cell. The lower bound of 0 keeps a narrow
    // label from giving a negative width.
    drawSheetText(p, QRectF(box.left(), box.top(), std::max(0.0, labelWidth - 0.18 * pitch), pitch),
                  QString::number(question),
                  {.size = 0.62 * pitch,
                   .weight = 500,
                   .color = kSheetRed,
                   .align = Qt::AlignRight | Qt::AlignVCenter});
    // At least 1, so that no options does not mean a division by zero; the loop then draws
    // nothing.
    const int n = std::max(optionCount, 1);
    const double gap = 0.16 * pitch;
    // Cells and the gaps between them fill the width after the label. A width of 100, a label of
    // 20, a pitch of 10 and 4 options give (100 - 20 - 3 * 1.6) / 4 = 18.8.
    const double cell = (box.width() - labelWidth - (n - 1) * gap) / n;
    if (cell <= 0) return;
    for (int l = 0; l < optionCount; ++l) {
        const QRectF space(box.left() + labelWidth + l * (cell + gap), box.top(), cell, pitch);
        fill(p, space, kSheetPink);
        _Bubble{bubbleDiameter, QString(QChar(u'A' + l)), true, false}.paint(p, space);
    }
}

// ---- _AnswerColumn ----

void _AnswerColumn::paint(QPainter& p, const QRectF& box) const {
    const _ColumnGeometry& g = geometry;
    const double cw = box.width();
    const QRectF title(box.left(), box.top(), cw, g.headerHeight);
    borderInside(p, title, g.borderWidth, kSheetRed);
    drawSheetText(p,
                  title.adjusted(g.borderWidth + 0.04 * cw, g.borderWidth,
                                 -g.borderWidth - 0.04 * cw, -g.borderWidth),
                  QStringLiteral("Kalitlar"),
                  {.size = labelFont, .weight = 600, .color = kSheetRed});

    // The frame takes the rest of the column: with a height of 300, a title of 20 and a gap of 5
    // it starts at 25 and is 275 high.
    const QRectF frame(box.left(), title.bottom() + g.topGap, cw,
                       box.bottom() - title.bottom() - g.topGap);
    borderInside(p, frame, g.borderWidth, kSheetRed);
    const QRectF inside =
        frame.adjusted(g.borderWidth, g.borderWidth, -g.borderWidth, -g.borderWidth);
    // The rows lie inside the border and do not scroll: the last one is cut
    // where the frame ends.
    p.save();
    // Intersecting narrows a clip the caller may have set, where the default would replace it.
    p.setClipRect(inside, Qt::IntersectClip);
    // Question numbers run on from firstQuestion: if that is 31, the row at k = 2 is question 33.
    for (int k = 0; k < rowCount; ++k)
        _AnswerRow{firstQuestion + k, optionCount, g.labelWidth, g.rowPitch, bubbleDiameter}.paint(
            p, QRectF(inside.left(), inside.top() + g.innerPad + k * g.rowPitch, inside.width(),
                      g.rowPitch));
    p.restore();
}

// ---- AnswerSheet ----

AnswerSheet::AnswerSheet(int questionCount, double pageWidth, double pageHeight)
    : questionCount(questionCount),
      pageWidth(pageWidth),
      pageHeight(pageHeight),
      pointsPerMm(pageWidth / sheet_mm::kPageWidth) {}

void AnswerSheet::paint(QPainter& p) const {
    using namespace sheet_mm;
    const double s = pointsPerMm;
    const double w = pageWidth;
    const double h = pageHeight;
    fill(p, QRectF(0, 0, w, h), Qt::white);

    const double margin = kMarkerInset * s;
    const double markerSide = kMarkerSide * s;
    _CornerMarkers{markerSide}.paint(p, QRectF(margin, margin, w - 2 * margin, h - 2 * margin));

    // Beginning 1.35 marker sides in from the margin keeps the content 0.35 of a side clear of the
    // corner markers.
    const double origin = margin + 1.35 * markerSide;
    const QRectF content(origin, origin, w - 2 * origin, h - 2 * origin);
    // These three depend only on the content height, not on the number of questions: a height of
    // 1000 gives a header of 180, a label font of 25.6 and a bubble cap of 35.84.
    const double headerHeight = 0.18 * content.height();
    const double labelFont = 0.16 * 0.16 * content.height();
    const double bubbleCap = 0.16 * content.height() * 0.8 / 3 * 0.84;
    // The layout works in millimetres, so the sizes are divided by s going in, and the header
    // multiplies by it again when painting.
    _HeaderV2{headerV2Layout(content.width() / s, headerHeight / s, idDigits), s, labelFont}.paint(
        p, QRectF(content.left(), content.top(), content.width(), headerHeight));

    const double gap = 0.016 * h;
    const double rowTop = content.top() + headerHeight + gap;
    const double block = content.bottom() - rowTop;
    const QList<int> columns = answerSheetColumns(questionCount);
    const int r = int(columns.size());
    // max_element below needs at least one entry. The markers and the header are already painted
    // by now.
    if (r == 0) return;
    // The fullest column sets the geometry for all, so rows line up across the sheet and shorter
    // columns leave room at the bottom.
    const int largest = *std::max_element(columns.begin(), columns.end());
    const double sideGap = 0.62 * 1.7 * markerSide;
    const double columnGap = 0.4 * gap;
    // The columns share what r + 1 side gaps and r - 1 column gaps leave. A width of 500 with 2
    // columns, side gaps of 20 and a column gap of 10 gives (500 - 60 - 10) / 2 = 215.
    const double cw = (content.width() - (r + 1) * sideGap - (r - 1) * columnGap) / r;
    const _ColumnGeometry g = _ColumnGeometry::compute(largest, block, labelFont, cw);
    // Staying below the row pitch keeps bubbles of neighbouring rows apart: a pitch of 20 allows
    // at most 16.4.
    const double bubble = std::min(bubbleCap, 0.82 * g.rowPitch);
    int first = 1;
    for (int j = 0; j < r; ++j) {
        // With the same numbers the second column starts at 40 + 225 = 265 and ends at 480, which
        // leaves the last side gap of 20.
        const double left = content.left() + (j + 1) * sideGap + j * (cw + columnGap);
        _AnswerColumn{first, columns[j], optionCount, g, labelFont, bubble}.paint(
            p, QRectF(left, rowTop, cw, block));
        // Numbering goes on in the next column: after 30 questions in the first, the second starts
        // at 31.
        first += columns[j];
    }
}

// ---- AnswerSheetPage ----

AnswerSheetPage::AnswerSheetPage(int questionCount, int perPage, double pageWidth,
                                 double pageHeight)
    : questionCount(questionCount),
      perPage(perPage),
      pageWidth(pageWidth),
      pageHeight(pageHeight) {}

namespace {

// One copy scaled down to fit the cell and centred in it.
void copyInto(QPainter& p, const AnswerSheet& sheet, const QRectF& cell) {
    const double k = scaleDownToFit(sheet.size(), cell.size());
    p.save();
    // Moved before scaling, so the offset is not shrunk by k. A sheet 600 wide at k = 0.5 in a
    // cell of 400 starts 50 in.
    p.translate(cell.left() + (cell.width() - sheet.pageWidth * k) / 2,
                cell.top() + (cell.height() - sheet.pageHeight * k) / 2);
    p.scale(k, k);
    sheet.paint(p);
    p.restore();
}

}  // namespace

void AnswerSheetPage::paint(QPainter& p) const {
    const double w = pageWidth;
    const double h = pageHeight;
    // Laid out at the full page size even when several copies are wanted, so that each copy has
    // the proportions of the single sheet.
    AnswerSheet sheet(questionCount, w, h);
    sheet.optionCount = optionCount;
    sheet.titleDigits = titleDigits;
    sheet.idDigits = idDigits;
    fill(p, QRectF(0, 0, w, h), Qt::white);
    if (perPage == 2) {
        // Laid out as a landscape pair h wide and w high, then turned a
        // quarter clockwise: the first copy lands on the upper half with its
        // top towards the page's right edge.
        p.save();
        // Together with the turn this sends a point (x, y) to (w - y, x): the origin goes to the
        // page's top right corner and x runs down the page.
        p.translate(w, 0);
        p.rotate(90);
        copyInto(p, sheet, QRectF(0, 0, h / 2, w));
        copyInto(p, sheet, QRectF(h / 2, 0, h / 2, w));
        // Drawn after the copies, whose white background would otherwise cover it. Half a unit to
        // the left centres the line on the fold.
        fill(p, QRectF(h / 2 - 0.5, 0, 1, w), kSheetDivider);
        p.restore();
    } else if (perPage == 4) {
        // Cells are filled row by row: the remainder gives the column and the whole-number
        // division the row, so 3 is the bottom right one.
        for (int i = 0; i < 4; ++i)
            copyInto(p, sheet, QRectF((i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2));
        fill(p, QRectF(w / 2 - 0.5, 0, 1, h), kSheetDivider);
        fill(p, QRectF(0, h / 2 - 0.5, w, 1), kSheetDivider);
    } else {
        // Any count other than 2 or 4 gives a single copy at full size.
        sheet.paint(p);
    }
}

}  // namespace zm
