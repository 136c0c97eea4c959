#pragma once
// The normal answer sheet as a drawing: the A4 page of one, two or four copies
// (AnswerSheetPage), one copy (AnswerSheet) and its parts. Every place comes
// from the millimetre geometry the mark reader uses. The drawings are values
// that paint into any QPainter in 595-wide logical units, so one function
// serves PNG, PDF and preview.

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <limits>

#include "app/omr/omr_geometry.h"

namespace zm {

// A4 portrait in points.
inline constexpr double kSheetPageWidth = 595;
inline constexpr double kSheetPageHeight = 841.5;

// One bubble of diameter d, drawn centred in its space; a space narrower or
// lower than d shrinks the disc (the ring width still follows d).
struct _Bubble {
    double diameter = 0;
    QString label;
    bool whiteFill = false;
    bool redLabel = false;

    void paint(QPainter& painter, const QRectF& space) const;
    // Centred on a point with a space of exactly the diameter.
    void paintAt(QPainter& painter, QPointF centre) const;
};

// Three solid squares and the bottom-right ring, filling the corners of the
// area they are laid over.
struct _CornerMarkers {
    double markerSize = 0;

    void paint(QPainter& painter, const QRectF& area) const;
};

// The sheet header: name and exam lines, the Titul and ID digit grids.
struct _HeaderV2 {
    HeaderV2Layout layout;
    double pointsPerMm = 0;
    double labelFont = 0;  // points
    double maxBubbleMm = std::numeric_limits<double>::infinity();

    void paint(QPainter& painter, const QRectF& box) const;
};

// One row: the question number and four option cells with their bubbles.
struct _AnswerRow {
    int question = 1;
    int optionCount = 4;
    double labelWidth = 0;
    double rowPitch = 0;
    double bubbleDiameter = 0;

    void paint(QPainter& painter, const QRectF& box) const;
};

// One column: its title box and the frame of rows.
struct _AnswerColumn {
    int firstQuestion = 1;
    int rowCount = 0;
    int optionCount = 4;
    _ColumnGeometry geometry;
    double labelFont = 0;
    double bubbleDiameter = 0;

    void paint(QPainter& painter, const QRectF& box) const;
};

// One copy of the sheet, white, pageWidth × pageHeight points.
class AnswerSheet {
public:
    explicit AnswerSheet(int questionCount, double pageWidth = kSheetPageWidth,
                         double pageHeight = kSheetPageHeight);

    int questionCount;
    int optionCount = 4;
    double pageWidth;
    double pageHeight;
    double pointsPerMm;
    int titleDigits = 4;
    int idDigits = 4;

    QSizeF size() const { return {pageWidth, pageHeight}; }
    void paint(QPainter& painter) const;
};

// The printed page: perPage 1 fills it with one sheet, 2 turns a landscape
// pair of A5 copies a quarter turn clockwise, 4 holds four A6 copies; any
// other value draws as 1.
class AnswerSheetPage {
public:
    explicit AnswerSheetPage(int questionCount, int perPage = 1, double pageWidth = kSheetPageWidth,
                             double pageHeight = kSheetPageHeight);

    int questionCount;
    int optionCount = 4;
    int perPage;
    double pageWidth;
    double pageHeight;
    int titleDigits = 4;
    int idDigits = 4;

    QSizeF size() const { return {pageWidth, pageHeight}; }
    void paint(QPainter& painter) const;
};

}  // namespace zm
