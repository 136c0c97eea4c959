#pragma once
// The printed lists' page writer: an A4 portrait document at 72 dots per
// inch (one dot a point), a heading at the top of every page, lines of text
// and framed tables whose header row comes again on every page they run
// onto. A row is never split: one that does not fit moves to the next page.
// The pupils' ID list and the ranking table are written with it.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <functional>

class QPdfWriter;

namespace zm {

// One column of a table. Fixed columns have a width; the one with width 0
// takes what the others leave.
struct PdfColumn {
    QString title;
    double width = 0;  // points
    // Qt::AlignLeft or Qt::AlignHCenter, with Qt::AlignVCenter to centre the
    // cell's lines in a taller row (top otherwise).
    Qt::Alignment align = Qt::AlignLeft;
};

struct PdfTable {
    QList<PdfColumn> columns;
    QFont headerFont;
    QFont bodyFont;
    double padX = 6;  // cell padding left and right
    double padY = 6;  // top and bottom
    QColor headerFill{0xEE, 0xEE, 0xEE};
    double border = 0.5;
};

// "Arial" (its shipped stand-in where the system has none) at that size.
QFont pdfFont(double points, bool bold = false);

class PdfPageWriter {
public:
    // Starts painting on the writer, which must be set to A4 portrait, no
    // page margins, 72 dots per inch. Throws std::runtime_error when the
    // document cannot be opened.
    PdfPageWriter(QPdfWriter& pdf, double margin);

    // The heading of the page: lines of text wrapped to the page width, then
    // that much space. It is drawn on every page begun from now on.
    void setHeading(const QString& text, const QFont& font, double spaceBelow);
    // Begins a page with the heading: the writer's first page the first time,
    // a new one after that.
    void beginPage();
    // A line of text (wrapped to the page width) at the current position.
    void text(const QString& text, const QFont& font, double spaceBelow);

    // The table's header row; its rows follow with row(). The table is
    // kept until the next call, to head the pages its rows run onto.
    void beginTable(const PdfTable& table);
    void row(const QStringList& cells);

    // The column widths of the table across the page (fixed ones as given).
    QList<double> widthsOf(const PdfTable& table) const;
    // The width of the widest of the texts in that font, padding included.
    double fitWidth(const QStringList& texts, const QFont& font, double padX) const;

    double pageWidth() const;
    QPainter& painter() { return p_; }

private:
    void heading();
    void cells(const QStringList& texts, const QFont& font, double height, bool header);
    double heightOf(const QStringList& texts, const QFont& font) const;
    QStringList wrap(const QString& text, const QFont& font, double width) const;

    QPdfWriter& pdf_;
    QPainter p_;
    double margin_;
    double y_;
    QString heading_;
    QFont headingFont_;
    double headingSpace_ = 0;
    PdfTable table_;
    QList<double> widths_;
    bool begun_ = false;      // the first page has been begun
    bool rowOnPage_ = false;  // a body row already stands on this page
};

}  // namespace zm
