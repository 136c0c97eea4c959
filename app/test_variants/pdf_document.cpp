/*
 * Builds a PDF out of full-page pictures. addImage turns a PNG into zlib data, either its own IDAT
 * bytes as they stand or freshly deflated RGB rows, and appends it to a temporary spool; makePage
 * writes the content operators of a page showing one stored picture, and appendPage fixes its
 * place. The object numbers and the final file come from a PdfObjects instance out of a module
 * library, which reads the spool back through a callback given in the constructor. Images must
 * therefore be added before the pages that use them, and pages made before they are appended.
 */
#include "app/test_variants/pdf_document.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QPair>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/test_variants/pdf_objects.h"
#include "app/utils/module_entry.h"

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
    // The outcome of the first load is kept for the whole run: after a null answer entry stays
    // null, and later documents throw the same message without another attempt. call_once also
    // makes concurrent first calls wait for the one that loads.
    static std::once_flag once;
    static PdfObjectsEntry entry = nullptr;
    static QString failure;
    std::call_once(once, [] {
        entry = reinterpret_cast<PdfObjectsEntry>(
            moduleEntry(QStringLiteral("zm_qpdf"), kPdfObjectsEntry, &failure));
    });
    if (!entry) {
        qWarning("%s (%s)", kPdfObjectsMissing, qPrintable(failure));
        throw std::runtime_error(kPdfObjectsMissing);
    }
    return entry();
}

}  // namespace

namespace {

// Where the compressed rows of a PNG lie, when it is one the PDF can show as
// it stands: 8-bit RGB or grey, not interlaced.
struct PngRows {
    int width = 0;
    int height = 0;
    int colors = 3;
    QList<QPair<qsizetype, qsizetype>> idat;  // offset and length of each IDAT body
};

// Walks the PNG chunks from byte 8 and notes where the IDAT bodies lie, without copying or
// decoding. An empty result sends the caller to decodedImageData, for malformed bytes as well as
// for palette, alpha, 16-bit or interlaced pictures.
std::optional<PngRows> directRows(const QByteArray& png) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature)) return std::nullopt;
    PngRows out;
    qsizetype at = 8;
    int bitDepth = 0, colorType = -1, interlace = -1;
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        // A chunk takes 12 bytes besides its body: length, type and checksum. This test keeps the
        // reads of the body below inside the array. An IHDR of 13 bytes at offset 8 makes the next
        // chunk start at 33.
        if (at + 12 + qsizetype(length) > png.size()) return std::nullopt;
        const char* type = png.constData() + at + 4;
        const char* body = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            out.width = int(qFromBigEndian<quint32>(body));
            out.height = int(qFromBigEndian<quint32>(body + 4));
            bitDepth = quint8(body[8]);
            colorType = quint8(body[9]);
            interlace = quint8(body[12]);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length > 0) out.idat.append({at + 8, qsizetype(length)});
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + qsizetype(length);
    }
    if (bitDepth != 8 || interlace != 0 || (colorType != 2 && colorType != 0) ||
        out.idat.isEmpty() || out.width <= 0 || out.height <= 0)
        return std::nullopt;
    out.colors = colorType == 2 ? 3 : 1;
    return out;
}

// Any other picture: decoded and its raw RGB rows deflated anew.
PngImageData decodedImageData(const QByteArray& png) {
    QImage image;
    if (!image.loadFromData(png) || image.isNull())
        throw std::runtime_error("sahifa rasmi o'qilmadi");
    image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    rows.reserve(qsizetype(image.width()) * 3 * image.height());
    // Scan lines are padded to a multiple of four bytes, so just width * 3 bytes of each are
    // copied: a row 5 pixels wide gives 15 bytes out of 16.
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    PngImageData out;
    out.width = image.width();
    out.height = image.height();
    out.colors = 3;
    out.data = qCompress(rows, 6).mid(4);  // the zlib stream without Qt's length prefix
    out.predicted = false;
    return out;
}

}  // namespace

// Makes the same choice between kept and decoded data as PdfDocument::addImage, but joins the IDAT
// bodies in memory. Joined in file order they form one zlib stream, whose rows still begin with
// PNG filter bytes, hence predicted.
PngImageData pngImageData(const QByteArray& png) {
    if (const std::optional<PngRows> rows = directRows(png)) {
        PngImageData out;
        out.width = rows->width;
        out.height = rows->height;
        out.colors = rows->colors;
        for (const auto& [offset, length] : rows->idat)
            out.data.append(png.constData() + offset, length);
        out.predicted = true;
        return out;
    }
    return decodedImageData(png);
}

// Sums glyph widths in thousandths of the font size. "Titul: 1234" gives 2722 + 4 * 556 = 4946
// units, so 69.244 points at size 14.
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
    int made = 0;
    int pages = 0;
    // The pictures' compressed data, one after another, read back by the writer.
    QTemporaryFile spool{QDir::tempPath() + QStringLiteral("/zm_pdf_XXXXXX")};
    qint64 spooled = 0;

    // Appends to the spool; the offset where the piece starts.
    qint64 spoolWrite(const char* data, qint64 length) {
        if (!spool.isOpen() && !spool.open())
            throw std::runtime_error("vaqtinchalik fayl ochilmadi");
        const qint64 at = spooled;
        // spoolRead leaves the file position elsewhere, so an append first goes back to the end of
        // what was written. spooled grows after a complete write, which keeps it equal to that
        // end.
        if (spool.pos() != at && !spool.seek(at))
            throw std::runtime_error("vaqtinchalik faylga yozilmadi");
        if (spool.write(data, length) != length)
            throw std::runtime_error("vaqtinchalik faylga yozilmadi");
        spooled += length;
        return at;
    }

    // Gives `length` bytes of the spool from `at`, piece by piece.
    void spoolRead(qint64 at, qint64 length, const std::function<void(const char*, size_t)>& sink) {
        if (!spool.flush() || !spool.seek(at))
            throw std::runtime_error("vaqtinchalik fayl o'qilmadi");
        // Pieces of 256 KiB bound the memory used: 600000 bytes reach the sink as 262144, 262144
        // and 75712. A short read counts as a failure, and a length of 0 never calls the sink.
        constexpr qint64 kPiece = 1 << 18;
        std::vector<char> piece(size_t(std::min(length, kPiece)));
        while (length > 0) {
            const qint64 want = std::min(length, kPiece);
            if (spool.read(piece.data(), want) != want)
                throw std::runtime_error("vaqtinchalik fayl o'qilmadi");
            sink(piece.data(), size_t(want));
            length -= want;
        }
    }
};

PdfDocument::PdfDocument() : d_(std::make_unique<Impl>()) {
    d_->objects.reset(newPdfObjects());
    Impl* d = d_.get();
    d_->objects->setSpool(
        [d](qint64 at, qint64 length, const std::function<void(const char*, size_t)>& sink) {
            d->spoolRead(at, length, sink);
        });
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::addImage(const QByteArray& png) {
    int width = 0, height = 0, colors = 3;
    bool predicted = true;
    qint64 at = d_->spooled;
    if (const std::optional<PngRows> rows = directRows(png)) {
        width = rows->width;
        height = rows->height;
        colors = rows->colors;
        for (const auto& [offset, length] : rows->idat)
            d_->spoolWrite(png.constData() + offset, length);
    } else {
        const PngImageData image = decodedImageData(png);
        width = image.width;
        height = image.height;
        colors = image.colors;
        predicted = image.predicted;
        at = d_->spoolWrite(image.data.constData(), image.data.size());
    }
    const int id = d_->objects->addImage(width, height, colors, predicted, at, d_->spooled - at);
    d_->images = id + 1;
    return id;
}

void PdfDocument::addPage(int image, bool landscape, const QString& titul) {
    appendPage(makePage(image, landscape, titul));
}

int PdfDocument::makePage(int image, bool landscape, const QString& titul) {
    if (image < 0 || image >= d_->images) throw std::runtime_error("sahifa rasmi yo'q");
    const double w = landscape ? kA4HeightPt : kA4WidthPt;
    const double h = landscape ? kA4WidthPt : kA4HeightPt;
    // An image fills a unit square in PDF, so the cm matrix stretches it to the full page whatever
    // its own proportions; q and Q keep that scale away from the text that follows.
    QString content = QStringLiteral("q %1 0 0 %2 0 0 cm /Im0 Do Q\n").arg(fmt(w), fmt(h));
    if (!titul.isEmpty()) {
        const QString text = QStringLiteral("Titul: ") + titul;
        QString ascii;
        // Parentheses and backslash have a meaning inside a PDF string and are dropped rather than
        // escaped, as is everything outside printable ASCII. The width is measured on what
        // remains, so the line still ends at the right margin.
        for (const QChar c : text)
            if (c.unicode() >= 32 && c.unicode() < 127 && c != u'(' && c != u')' && c != u'\\')
                ascii += c;
        // PDF counts y from the bottom. A portrait page with "Titul: 1234" gets x = 595.28 - 25.51
        // - 69.244 = 500.526 and a baseline at y = 841.89 - 11.34 - 10.052 = 820.498.
        const double x = w - kTitulRight - helveticaBoldWidth(ascii, kTitulSize);
        const double y = h - kTitulTop - kHelveticaBoldAscent * kTitulSize;
        content += QStringLiteral("BT /F1 %1 Tf 0 g %2 %3 Td (%4) Tj ET\n")
                       .arg(fmt(kTitulSize), QString::number(x, 'f', 3), QString::number(y, 'f', 3),
                            ascii);
    }
    // Deflated here, as the writer would deflate it, so that writing the
    // file does no more than copy.
    const QByteArray packed = qCompress(content.toLatin1()).mid(4);
    const int id = d_->objects->makePage(image, fmt(w).toStdString(), fmt(h).toStdString(),
                                         std::string(packed.constData(), size_t(packed.size())),
                                         !titul.isEmpty());
    d_->made = id + 1;
    return id;
}

void PdfDocument::appendPage(int page) {
    if (page < 0 || page >= d_->made) throw std::runtime_error("sahifa yo'q");
    d_->objects->appendPage(page);
    ++d_->pages;
}

int PdfDocument::pageCount() const {
    return d_->pages;
}

QByteArray PdfDocument::bytes() {
    // The pictures and a few hundred bytes for every page and its text.
    return d_->objects->bytes(qsizetype(d_->spooled) + qsizetype(d_->made) * 512 + (1 << 16));
}

}  // namespace zm
