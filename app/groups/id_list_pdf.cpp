#include "app/groups/id_list_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <stdexcept>

#include "app/theme/shipped_fonts.h"

namespace zm {

namespace {

// Points: the writer runs at 72 dots per inch.
constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;
constexpr double kMargin = 32;
constexpr double kPad = 6;
constexpr double kNumberW = 30;
constexpr double kIdW = 90;
constexpr double kBorder = 0.5;

QFont font(double points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

// Lines of text broken at word boundaries to the width.
QList<QString> wrap(const QString& text, const QFont& f, QPaintDevice* device, double width) {
    QTextLayout layout(text, f, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QString> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

class Writer {
public:
    explicit Writer(QPdfWriter& pdf) : pdf_(pdf), p_(&pdf) {
        if (!p_.isActive()) throw std::runtime_error("PDF hujjatini ochib bo'lmadi");
    }

    void section(const Guruh& group) {
        if (started_) pdf_.newPage();
        started_ = true;
        title_ = group.name + QStringLiteral(" — ID raqamlar");
        pageHeader();
        const QFont note = font(10);
        const QFontMetricsF m(note, &pdf_);
        p_.setFont(note);
        p_.drawText(QPointF(kMargin, y_ + m.ascent()),
                    QStringLiteral("Javoblar varaqasida ID raqamingizni bo'yang."));
        y_ += m.height() + 8;
        tableHeader();
        const QList<Student> pupils = group.sorted();
        for (qsizetype i = 0; i < pupils.size(); ++i) row(int(i) + 1, pupils[i]);
    }

private:
    double nameWidth() const { return kPageW - 2 * kMargin - kNumberW - kIdW; }

    void pageHeader() {
        y_ = kMargin;
        const QFont f = font(16, true);
        const QFontMetricsF m(f, &pdf_);
        p_.setFont(f);
        double lineY = y_;
        for (const QString& line : wrap(title_, f, &pdf_, kPageW - 2 * kMargin)) {
            p_.drawText(QPointF(kMargin, lineY + m.ascent()), line);
            lineY += m.height();
        }
        y_ = lineY + 10;
    }

    // One table row: cells with padding, centred or left-aligned, framed.
    void cells(const QStringList& texts, const QFont& f, double height, const QColor* fill) {
        const double widths[] = {kNumberW, nameWidth(), kIdW};
        const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter};
        const QFontMetricsF m(f, &pdf_);
        double x = kMargin;
        p_.setFont(f);
        for (int c = 0; c < 3; ++c) {
            const QRectF cell(x, y_, widths[c], height);
            if (fill) p_.fillRect(cell, *fill);
            p_.setPen(QPen(Qt::black, kBorder));
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(cell);
            double lineY = y_ + kPad;
            const double inner = widths[c] - 2 * kPad;
            for (const QString& line : wrap(texts[c], f, &pdf_, inner)) {
                const double w = m.horizontalAdvance(line);
                const double lx = aligns[c] == Qt::AlignLeft ? x + kPad : x + (widths[c] - w) / 2;
                p_.drawText(QPointF(lx, lineY + m.ascent()), line);
                lineY += m.height();
            }
            x += widths[c];
        }
        y_ += height;
    }

    double heightOf(const QStringList& texts, const QFont& f) {
        const QFontMetricsF m(f, &pdf_);
        const double widths[] = {kNumberW, nameWidth(), kIdW};
        qsizetype lines = 1;
        for (int c = 0; c < 3; ++c)
            lines = std::max(lines, wrap(texts[c], f, &pdf_, widths[c] - 2 * kPad).size());
        return double(lines) * m.height() + 2 * kPad;
    }

    void tableHeader() {
        const QStringList texts = {QStringLiteral("№"), QStringLiteral("Familiya va ism"),
                                   QStringLiteral("ID raqam")};
        const QColor grey(0xEE, 0xEE, 0xEE);
        const QFont f = font(12);
        cells(texts, f, heightOf(texts, f), &grey);
    }

    void row(int position, const Student& pupil) {
        const QString id = pupil.number ? pupil.idText() : QStringLiteral("—");
        const QStringList texts = {QString::number(position), pupil.fullName(), id};
        const QFont f = font(12);
        const double h = heightOf(texts, f);
        // A row never splits: it moves to a new page with the headers.
        if (y_ + h > kPageH - kMargin) {
            pdf_.newPage();
            pageHeader();
            tableHeader();
        }
        cells(texts, f, h, nullptr);
    }

    QPdfWriter& pdf_;
    QPainter p_;
    QString title_;
    double y_ = kMargin;
    bool started_ = false;
};

}  // namespace

QByteArray buildIdListPdf(const QList<Guruh>& groups) {
    registerAppFonts();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pdf.setTitle(QStringLiteral("ID raqamlar"));
        pdf.setCreator(QStringLiteral("Zelmoran tuzish"));
        Writer writer(pdf);
        for (const Guruh& g : groups)
            if (!g.students.isEmpty()) writer.section(g);
    }
    if (bytes.isEmpty()) throw std::runtime_error("PDF hujjati bo'sh chiqdi");
    return bytes;
}

}  // namespace zm
