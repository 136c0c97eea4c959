/*
 * Paints headings, wrapped text and framed tables down A4 pages, with y_ as the shared cursor that
 * moves below what has been drawn. wrap decides the line breaks both for heightOf, which measures
 * a row, and for cells, which paints it, so the two agree. Callers set a heading, begin a page and
 * begin a table before adding rows; row then opens further pages itself when the space runs out.
 */
#include "app/groups/pdf_table.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zm {

namespace {

// A4 portrait in points.
constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;

}  // namespace

QFont pdfFont(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

PdfPageWriter::PdfPageWriter(QPdfWriter& pdf, double margin)
    : pdf_(pdf), p_(&pdf), margin_(margin), y_(margin) {
    if (!p_.isActive()) throw std::runtime_error("PDF hujjatini ochib bo'lmadi");
}

double PdfPageWriter::pageWidth() const {
    return kPageW - 2 * margin_;
}

void PdfPageWriter::setHeading(const QString& text, const QFont& font, double spaceBelow) {
    heading_ = text;
    headingFont_ = font;
    headingSpace_ = spaceBelow;
    // The old table goes with the old heading, so beginTable must be called again before row;
    // without columns a row paints nothing.
    table_ = PdfTable{};
    widths_.clear();
}

void PdfPageWriter::beginPage() {
    // The device starts with its first page open, so calling newPage the first time would leave a
    // blank page in front.
    if (begun_) pdf_.newPage();
    begun_ = true;
    rowOnPage_ = false;
    heading();
}

void PdfPageWriter::heading() {
    y_ = margin_;
    if (heading_.isEmpty()) return;
    text(heading_, headingFont_, headingSpace_);
}

void PdfPageWriter::text(const QString& text, const QFont& font, double spaceBelow) {
    // Measured against the PDF device, not the screen, so that widths and heights match what is
    // painted.
    const QFontMetricsF m(font, &pdf_);
    p_.setFont(font);
    p_.setPen(Qt::black);
    for (const QString& line : wrap(text, font, pageWidth())) {
        p_.drawText(QPointF(margin_, y_ + m.ascent()), line);
        y_ += m.height();
    }
    y_ += spaceBelow;
}

// Padding counts inside a column's width. With a margin of 32 the page is 531.28 wide, so fixed
// columns of 100 and 150 leave 281.28 for the open one; if the fixed ones take more than the page,
// it gets 0.
QList<double> PdfPageWriter::widthsOf(const PdfTable& table) const {
    double fixed = 0;
    for (const PdfColumn& c : table.columns) fixed += c.width;
    QList<double> widths;
    for (const PdfColumn& c : table.columns)
        widths.append(c.width > 0 ? c.width : std::max(0.0, pageWidth() - fixed));
    return widths;
}

double PdfPageWriter::fitWidth(const QStringList& texts, const QFont& font, double padX) const {
    const QFontMetricsF m(font, &pdf_);
    double widest = 0;
    for (const QString& t : texts) widest = std::max(widest, m.horizontalAdvance(t));
    // A hair more than the text, so that rounding never wraps it.
    return std::ceil(widest + 2 * padX + 0.5);
}

void PdfPageWriter::beginTable(const PdfTable& table) {
    table_ = table;
    widths_ = widthsOf(table);
    QStringList titles;
    for (const PdfColumn& c : table.columns) titles << c.title;
    cells(titles, table.headerFont, heightOf(titles, table.headerFont), true);
}

void PdfPageWriter::row(const QStringList& texts) {
    // Measured before a possible page break: the column widths do not depend on the page, so the
    // height still holds after it.
    const double h = heightOf(texts, table_.bodyFont);
    // A row never splits: it moves to a new page with the headers, unless it
    // is the first on its page and would not fit on any.
    if (rowOnPage_ && y_ + h > kPageH - margin_) {
        beginPage();
        QStringList titles;
        for (const PdfColumn& c : table_.columns) titles << c.title;
        cells(titles, table_.headerFont, heightOf(titles, table_.headerFont), true);
    }
    cells(texts, table_.bodyFont, h, false);
    rowOnPage_ = true;
}

void PdfPageWriter::cells(const QStringList& texts, const QFont& font, double height, bool header) {
    const QFontMetricsF m(font, &pdf_);
    double x = margin_;
    p_.setFont(font);
    for (qsizetype c = 0; c < table_.columns.size(); ++c) {
        const double width = widths_.value(c);
        const Qt::Alignment align = table_.columns[c].align;
        const QRectF cell(x, y_, width, height);
        if (header) p_.fillRect(cell, table_.headerFill);
        p_.setPen(QPen(Qt::black, table_.border));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(cell);
        const QStringList lines = wrap(texts.value(c), font, width - 2 * table_.padX);
        double lineY = y_ + table_.padY;
        if (align & Qt::AlignVCenter) lineY = y_ + (height - double(lines.size()) * m.height()) / 2;
        for (const QString& line : lines) {
            const double w = m.horizontalAdvance(line);
            const double lx = (align & Qt::AlignHCenter) ? x + (width - w) / 2 : x + table_.padX;
            p_.drawText(QPointF(lx, lineY + m.ascent()), line);
            lineY += m.height();
        }
        x += width;
    }
    y_ += height;
}

// The cell with the most lines sets the height of the whole row; a missing cell counts as one
// empty line.
double PdfPageWriter::heightOf(const QStringList& texts, const QFont& font) const {
    const QFontMetricsF m(font, &pdf_);
    qsizetype lines = 1;
    for (qsizetype c = 0; c < table_.columns.size(); ++c)
        lines =
            std::max(lines, wrap(texts.value(c), font, widths_.value(c) - 2 * table_.padX).size());
    return double(lines) * m.height() + 2 * table_.padY;
}

// Lines of text broken at word boundaries (inside a word only when it is
// longer than the width).
QStringList PdfPageWriter::wrap(const QString& text, const QFont& font, double width) const {
    QTextLayout layout(text, font, &pdf_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Kept at 1 point or more, so a column narrower than its padding does not ask for a zero
        // or negative width.
        line.setLineWidth(std::max(1.0, width));
        // Trimming drops the space left at a break, which would push centred lines off the middle.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

}  // namespace zm
