/*
 * Lays the ranking out as an A4 PDF in memory. The rows are printed in the order given, so the
 * caller has to sort them first. Score and percentage texts are made once, used to measure the
 * columns and then printed.
 */
#include "app/check/mandat_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>

#include "app/groups/pdf_table.h"
#include "app/theme/shipped_fonts.h"

namespace zm {

namespace {

// Points: the writer runs at 72 dots per inch.
constexpr double kMargin = 28;
constexpr double kNumberW = 26;
constexpr double kPadX = 4;
constexpr double kPadY = 5;

QString scoreText(const MandatRow& r) {
    return QString::number(r.correct) + QLatin1Char('/') + QString::number(r.total);
}

QString pctText(const MandatRow& r) {
    return QString::number(r.pct()) + QLatin1Char('%');
}

}  // namespace

QByteArray buildMandatPdf(const QString& title, const QList<MandatRow>& rows) {
    // Comes before the first pdfFont call, so that the shipped fonts can be found when the text is
    // measured and drawn.
    registerAppFonts();
    QByteArray bytes;
    {
        // The PDF is complete only once painting has ended, so the page writer, the PDF writer and
        // the buffer, destroyed in that order, live in a scope that closes before `bytes` is
        // checked.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pdf.setTitle(mandatHeading(title));
        pdf.setCreator(QStringLiteral("Zelmoran tuzish"));
        PdfPageWriter page(pdf, kMargin);
        page.setHeading(mandatHeading(title), pdfFont(15, true), 8);
        page.beginPage();
        page.text(mandatCountLine(int(rows.size())), pdfFont(9), 8);

        PdfTable table;
        table.headerFont = pdfFont(10, true);
        table.bodyFont = pdfFont(10.5);
        table.padX = kPadX;
        table.padY = kPadY;
        // The score and percentage columns are as wide as their widest cell.
        QStringList scores, pcts;
        for (const MandatRow& r : rows) {
            scores << scoreText(r);
            pcts << pctText(r);
        }
        // Heads and cells are measured in their own fonts, as either can be the wider: "To'g'ri"
        // in bold 10 against "7/9" in 10.5.
        const auto fit = [&](const QString& head, const QStringList& cells) {
            return std::max(page.fitWidth({head}, table.headerFont, kPadX),
                            page.fitWidth(cells, table.bodyFont, kPadX));
        };
        const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
        table.columns = {
            {QStringLiteral("№"), kNumberW, centred},
            {QStringLiteral("F.I.Sh"), 0, Qt::AlignLeft | Qt::AlignVCenter},
            {QStringLiteral("To'g'ri"), fit(QStringLiteral("To'g'ri"), scores), centred},
            {QStringLiteral("Foiz"), fit(QStringLiteral("Foiz"), pcts), centred}};
        page.beginTable(table);
        // scores and pcts were filled in the order of `rows`, so one index serves all three lists.
        for (qsizetype i = 0; i < rows.size(); ++i)
            page.row({QString::number(i + 1), rows[i].label(), scores[i], pcts[i]});
    }
    // Guards against a failed write; a ranking without rows still has its heading and count line
    // and does not end up here.
    if (bytes.isEmpty()) throw std::runtime_error("PDF hujjati bo'sh chiqdi");
    return bytes;
}

}  // namespace zm
