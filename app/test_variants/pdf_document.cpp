#include "app/test_variants/pdf_document.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QtEndian>
#include <mutex>
#include <string>

#include "app/test_variants/pdf_objects.h"

namespace zm {

namespace {

constexpr double kTitulSize = 14;
constexpr double kTitulTop = 11.34;    // 4 mm below the top edge
constexpr double kTitulRight = 25.51;  // 9 mm from the right edge
constexpr double kHelveticaBoldAscent = 0.718;

QString fmt(double v) {
    return QString::number(v, 'f', 2);
}

// The objects of the file come from the module library "zm_qpdf" in the
// program's data folder, loaded with the first document: libqpdf and what it
// brings stay out of the start-up.
PdfObjects* newPdfObjects() {
    static std::once_flag once;
    static PdfObjectsEntry entry = nullptr;
    static QString failure;
    std::call_once(once, [] {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/data/zm_qpdf"));
        if (library.load())
            entry = reinterpret_cast<PdfObjectsEntry>(library.resolve(kPdfObjectsEntry));
        if (!entry) failure = library.errorString();
        // Loaded for the rest of the process: its documents may outlive the call.
    });
    if (!entry) {
        qWarning("%s (%s)", kPdfObjectsMissing, qPrintable(failure));
        throw std::runtime_error(kPdfObjectsMissing);
    }
    return entry();
}

}  // namespace

PngImageData pngImageData(const QByteArray& png) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    PngImageData out;
    if (png.startsWith(signature)) {
        qsizetype at = 8;
        int bitDepth = 0, colorType = -1, interlace = -1;
        QByteArray idat;
        bool ok = true;
        while (at + 8 <= png.size()) {
            const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
            const QByteArray type = png.mid(at + 4, 4);
            if (at + 12 + qsizetype(length) > png.size()) {
                ok = false;
                break;
            }
            const char* body = png.constData() + at + 8;
            if (type == "IHDR" && length >= 13) {
                out.width = int(qFromBigEndian<quint32>(body));
                out.height = int(qFromBigEndian<quint32>(body + 4));
                bitDepth = quint8(body[8]);
                colorType = quint8(body[9]);
                interlace = quint8(body[12]);
            } else if (type == "IDAT") {
                idat.append(body, qsizetype(length));
            } else if (type == "IEND") {
                break;
            }
            at += 12 + qsizetype(length);
        }
        if (ok && bitDepth == 8 && interlace == 0 && (colorType == 2 || colorType == 0) &&
            !idat.isEmpty() && out.width > 0 && out.height > 0) {
            out.colors = colorType == 2 ? 3 : 1;
            out.data = idat;
            out.predicted = true;
            return out;
        }
    }
    QImage image;
    if (!image.loadFromData(png) || image.isNull())
        throw std::runtime_error("sahifa rasmi o'qilmadi");
    image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    rows.reserve(qsizetype(image.width()) * 3 * image.height());
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    out.width = image.width();
    out.height = image.height();
    out.colors = 3;
    out.data = qCompress(rows, 6).mid(4);  // the zlib stream without Qt's length prefix
    out.predicted = false;
    return out;
}

double helveticaBoldWidth(const QString& text, double size) {
    double units = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case ' ':
                units += 278;
                break;
            case ':':
                units += 333;
                break;
            case 'T':
                units += 611;
                break;
            case 'i':
                units += 278;
                break;
            case 't':
                units += 333;
                break;
            case 'u':
                units += 611;
                break;
            case 'l':
                units += 278;
                break;
            default:
                units += 556;
                break;  // the digits, and anything else
        }
    }
    return units * size / 1000.0;
}

struct PdfDocument::Impl {
    std::unique_ptr<PdfObjects> objects;
    int images = 0;
    int pages = 0;
};

PdfDocument::PdfDocument() : d_(std::make_unique<Impl>()) {
    d_->objects.reset(newPdfObjects());
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::addImage(const QByteArray& png) {
    const int id = d_->objects->addImage(pngImageData(png));
    d_->images = id + 1;
    return id;
}

void PdfDocument::addPage(int image, bool landscape, const QString& titul) {
    if (image < 0 || image >= d_->images) throw std::runtime_error("sahifa rasmi yo'q");
    const double w = landscape ? kA4HeightPt : kA4WidthPt;
    const double h = landscape ? kA4WidthPt : kA4HeightPt;
    QString content = QStringLiteral("q %1 0 0 %2 0 0 cm /Im0 Do Q\n").arg(fmt(w), fmt(h));
    if (!titul.isEmpty()) {
        const QString text = QStringLiteral("Titul: ") + titul;
        QString ascii;
        for (const QChar c : text)
            if (c.unicode() >= 32 && c.unicode() < 127 && c != u'(' && c != u')' && c != u'\\')
                ascii += c;
        const double x = w - kTitulRight - helveticaBoldWidth(ascii, kTitulSize);
        const double y = h - kTitulTop - kHelveticaBoldAscent * kTitulSize;
        content += QStringLiteral("BT /F1 %1 Tf 0 g %2 %3 Td (%4) Tj ET\n")
                       .arg(fmt(kTitulSize), QString::number(x, 'f', 3), QString::number(y, 'f', 3),
                            ascii);
    }
    d_->objects->addPage(image, fmt(w).toStdString(), fmt(h).toStdString(), content.toStdString(),
                         !titul.isEmpty());
    ++d_->pages;
}

int PdfDocument::pageCount() const {
    return d_->pages;
}

QByteArray PdfDocument::bytes() {
    return d_->objects->bytes();
}

}  // namespace zm
