#pragma once
// A PDF of full-page pictures: each PNG goes into the document once, as one
// image object holding the PNG's own compressed data, and any number of A4
// pages show it; a page may carry a "Titul: <number>" line in the standard
// Helvetica Bold (not embedded). Built on libqpdf, so no PDF syntax is
// written here beyond each page's few content operators.
//
// The picture data is not kept in memory: addImage appends it to a temporary
// spool file at once, and the writer reads it back from there, so a document
// of thousands of pages holds little more than its finished bytes.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace zm {

inline constexpr double kA4WidthPt = 595.28;
inline constexpr double kA4HeightPt = 841.89;

// The image data of a PNG as a PDF image takes it.
struct PngImageData {
    int width = 0;
    int height = 0;
    int colors = 3;          // 3 RGB, 1 grey
    QByteArray data;         // zlib data
    bool predicted = false;  // PNG row filters (/Predictor 15), else raw rows
};
// The IDAT data of an 8-bit RGB or grey, non-interlaced PNG as it stands;
// any other PNG decoded and deflated anew. Throws std::runtime_error when the
// bytes are no picture.
PngImageData pngImageData(const QByteArray& png);

// The width of a text in Helvetica Bold at that size, by its standard widths.
double helveticaBoldWidth(const QString& text, double size);

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Stores the picture (its data goes to the spool; the bytes may be
    // dropped afterwards); the number names it for addPage. Throws
    // std::runtime_error when the bytes are no picture or the spool fails.
    int addImage(const QByteArray& png);
    // An A4 page (portrait, or landscape) showing the picture over all of it,
    // with "Titul: " and the number at the top right when one is given.
    void addPage(int image, bool landscape = false, const QString& titul = {});
    // addPage in two steps, so that pages can be made in any order and put
    // into the document in another: makePage builds the page and names it,
    // appendPage puts it after the last page (once).
    int makePage(int image, bool landscape = false, const QString& titul = {});
    void appendPage(int page);
    int pageCount() const;
    // The whole file, written straight into one buffer.
    QByteArray bytes();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace zm
