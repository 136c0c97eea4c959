#pragma once
// The pages of a scanned PDF as pictures for the mark reader. A document is
// opened and rendered on a worker thread of its own, which creates, uses and
// releases it, so that the screen stays responsive while a large page is
// rendered and encoded.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QObject;

namespace zm {

// One opened document; used on one thread only.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    // Opens the document and answers its page count (possibly 0). Throws
    // UserError with the reason when it cannot be opened.
    virtual int open(const QByteArray& bytes) = 0;
    // The page (from 0) as JPEG of quality 92 whose longer side is
    // `longSide` pixels, on white; none when it cannot be rendered.
    virtual std::optional<QByteArray> render(int page, int longSide) = 0;
};

// The Qt Pdf document, from the module library "zm_pdf" in the program's
// data folder (its entry point answers a new document). Without the module
// the document's open says so.
std::unique_ptr<PdfPages> makeQtPdfPages();
inline constexpr const char* kPdfModuleEntry = "zm_pdf_pages_create";
inline constexpr const char* kPdfModuleMissing =
    "PDF faylni ochib bo'lmadi: dastur papkasidagi PDF kutubxonasi (zm_pdf) yuklanmadi.";

// Makes the document of a run; called on the worker thread. Tests put their
// own in place; an empty function restores the Qt Pdf one.
using PdfPagesFactory = std::function<std::unique_ptr<PdfPages>()>;
void setPdfPagesFactory(PdfPagesFactory factory);

// A worker thread that owns one document for a run. Destroying it releases
// the document on its thread and ends the thread.
class PdfWorker {
public:
    PdfWorker();
    ~PdfWorker();
    PdfWorker(const PdfWorker&) = delete;
    PdfWorker& operator=(const PdfWorker&) = delete;

    // Throws UserError with the reason when the document cannot be opened.
    QCoro::Task<int> open(QByteArray bytes);
    QCoro::Task<std::optional<QByteArray>> render(int page, int longSide);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zm
