/*
 * Turns groups of pupils into a PDF held in memory. buildIdListPdf sets up the device and passes
 * one page writer to section for each group that has pupils. section keeps a fixed order of
 * heading, page, note, table and rows, because the writer carries its state from call to call.
 */
#include "app/groups/id_list_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <stdexcept>

#include "app/groups/pdf_table.h"
#include "app/theme/shipped_fonts.h"

namespace zm {

namespace {

// Points: the writer runs at 72 dots per inch.
constexpr double kMargin = 32;

// Each group begins a page of its own.
void section(PdfPageWriter& page, const Guruh& group) {
    // Pages that row() adds later repeat this heading, while the note below stands only on the
    // group's first page.
    page.setHeading(group.name + QStringLiteral(" — ID raqamlar"), pdfFont(16, true), 10);
    page.beginPage();
    page.text(QStringLiteral("Javoblar varaqasida ID raqamingizni bo'yang."), pdfFont(10), 8);
    PdfTable table;
    // The name column gets what is left: 595.28 - 2 * 32 - 30 - 90 = 411.28 points.
    table.columns = {{QStringLiteral("№"), 30, Qt::AlignHCenter},
                     {QStringLiteral("Familiya va ism"), 0, Qt::AlignLeft},
                     {QStringLiteral("ID raqam"), 90, Qt::AlignHCenter}};
    table.headerFont = pdfFont(12);
    table.bodyFont = pdfFont(12);
    table.padX = table.padY = 6;
    page.beginTable(table);
    const QList<Student> pupils = group.sorted();
    for (qsizetype i = 0; i < pupils.size(); ++i) {
        const Student& pupil = pupils[i];
        // The position counts along the sorted list; a pupil whose number is 0 gets a dash.
        page.row({QString::number(i + 1), pupil.fullName(),
                  pupil.number ? pupil.idText() : QStringLiteral("—")});
    }
}

}  // namespace

QByteArray buildIdListPdf(const QList<Guruh>& groups) {
    registerAppFonts();
    QByteArray bytes;
    {
        // The bytes are complete only after this scope: the painter ends first, then the device,
        // then the buffer they write to.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pdf.setTitle(QStringLiteral("ID raqamlar"));
        pdf.setCreator(QStringLiteral("Zelmoran tuzish"));
        PdfPageWriter page(pdf, kMargin);
        for (const Guruh& g : groups)
            if (!g.students.isEmpty()) section(page, g);
    }
    if (bytes.isEmpty()) throw std::runtime_error("PDF hujjati bo'sh chiqdi");
    return bytes;
}

}  // namespace zm
