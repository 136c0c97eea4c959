// The Qt Pdf document behind PdfPages: a module library of its own in the
// program's data folder, loaded with the first scanned PDF.
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>

#include "app/check/pdf_pages.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

// Turns the loader's error code into the sentence the user sees. A wrong password and an
// unsupported security scheme share one text. Codes not named here, None included, fall to the
// general text about a damaged file, so a UserError built from this always carries a reason.
QString loadFailure(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::FileNotFound:
            return QStringLiteral("Fayl topilmadi");
        case QPdfDocument::Error::InvalidFileFormat:
            return QStringLiteral("Fayl PDF emas yoki buzilgan");
        case QPdfDocument::Error::IncorrectPassword:
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return QStringLiteral("PDF parol bilan himoyalangan");
        case QPdfDocument::Error::DataNotYetAvailable:
            return QStringLiteral("PDF to'liq yuklanmadi");
        default:
            return QStringLiteral("Fayl PDF emas yoki buzilgan");
    }
}

class QtPdfPages : public PdfPages {
public:
    int open(const QByteArray& bytes) override {
        bytes_ = bytes;
        buffer_.setData(bytes_);
        buffer_.open(QIODevice::ReadOnly);
        doc_.load(&buffer_);
        // Loading may still be going on when load() returns. The status is tested before waiting
        // because, if loading had already ended, no further signal would come to stop the loop.
        if (doc_.status() == QPdfDocument::Status::Loading) {
            QEventLoop wait;
            QObject::connect(&doc_, &QPdfDocument::statusChanged, &wait, [&] {
                if (doc_.status() != QPdfDocument::Status::Loading) wait.quit();
            });
            wait.exec();
        }
        // A valid document without pages loads with an error but no reason.
        if (doc_.pageCount() == 0) {
            if (doc_.error() == QPdfDocument::Error::None) return 0;
            throw UserError(loadFailure(doc_.error()));
        }
        if (doc_.status() != QPdfDocument::Status::Ready)
            throw UserError(loadFailure(doc_.error()));
        return doc_.pageCount();
    }

    std::optional<QByteArray> render(int page, int longSide) override {
        const QSizeF points = doc_.pagePointSize(page);
        const double larger = std::max(points.width(), points.height());
        if (larger <= 0) return std::nullopt;
        // A page of 595 by 842 points with longSide 2000 gets a scale of about 2.375 and becomes
        // 1413 by 2000 pixels. The lower bound of 1 keeps a very narrow page from rounding to an
        // image of zero width.
        const double scale = longSide / larger;
        const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                         std::max(1, int(std::lround(points.height() * scale))));
        // The render comes on a transparent background, which JPEG would
        // turn black: lay it on white first.
        QImage white(size, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the picture is encoded and frees the
            // rendered copy early.
            const QImage rendered = doc_.render(page, size);
            if (rendered.isNull()) return std::nullopt;
            white.fill(Qt::white);
            QPainter p(&white);
            p.drawImage(QPoint(0, 0), rendered);
        }
        QByteArray jpg;
        QBuffer out(&jpg);
        out.open(QIODevice::WriteOnly);
        if (!white.save(&out, "JPG", 92)) return std::nullopt;
        return jpg;
    }

private:
    // The order of these members matters: they are destroyed from last to first, so the document
    // goes before the buffer it reads from.
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfDocument doc_;
};

}  // namespace

}  // namespace zm

// C linkage keeps the name unmangled, so that it can be looked up as kPdfModuleEntry spells it.
// The caller owns the returned object.
extern "C" Q_DECL_EXPORT zm::PdfPages* zm_pdf_pages_create() {
    return new zm::QtPdfPages;
}
