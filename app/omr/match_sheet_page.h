#pragma once
// One landscape A4 page of a matching answer sheet: the corner markers, name
// and exam lines, the one-line Titul and ID digit rows, the page-number
// squares, and the chunk of the grid of question columns and option rows that
// falls on this page. Positions come from MatchGeometry in its compact layout,
// as the reader computes them. Painted in 595-wide logical units.

#include <QPainter>
#include <QSizeF>
#include <QStringList>

#include "app/omr/omr_geometry.h"

namespace zm {

class MatchSheetPage {
public:
    // pageNumber counts from 1 and may not exceed kMaxMatchPages: a larger
    // sheet is refused before it is drawn (matchPagesProblem).
    MatchSheetPage(QStringList rowLabels, QStringList columnLabels, MatchChunk chunk,
                   int pageNumber, int pageCount, bool titled, double labelColMm,
                   double pageWidth = 595);

    QStringList rowLabels;
    QStringList columnLabels;
    MatchChunk chunk;
    double pageWidth;
    int pageNumber;
    int pageCount;
    bool titled;
    double labelColMm;
    bool compact = true;

    double pageHeight() const { return pageWidth * match_mm::kPageHeight / match_mm::kPageWidth; }
    QSizeF size() const { return {pageWidth, pageHeight()}; }
    void paint(QPainter& painter) const;
};

}  // namespace zm
