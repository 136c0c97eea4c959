#pragma once
// The objects of a PDF of full-page pictures, as the module library
// "zm_qpdf" builds them on libqpdf: picture streams that keep their PNG data
// (read from the document's spool only when the file is written), pages that
// show one picture with their own content operators, and the written file.
// PdfDocument lays the pages out and keeps the spool; this only stores them.

#include <QByteArray>
#include <functional>
#include <string>

#include "app/test_variants/pdf_document.h"

namespace zm {

class PdfObjects {
public:
    // Gives `length` bytes of the spool from `at` to `sink`, piece by piece;
    // throws std::runtime_error when it cannot.
    using SpoolReader = std::function<void(qint64 at, qint64 length,
                                           const std::function<void(const char*, size_t)>& sink)>;

    virtual ~PdfObjects() = default;
    // Where the pictures' data is read from when the file is written.
    virtual void setSpool(SpoolReader read) = 0;
    // Stores a picture whose zlib data lies in the spool (`length` bytes from
    // `at`), with PNG row filters when `predicted`; answers its number,
    // counted from 0.
    virtual int addImage(int width, int height, int colors, bool predicted, qint64 at,
                         qint64 length) = 0;
    // Makes a page of width × height points (as written) showing the picture
    // as /Im0, with its content operators already deflated; with `titul` the
    // Helvetica Bold font is /F1. Answers the page's number, counted from 0;
    // the page is not in the document before appendPage.
    virtual int makePage(int image, const std::string& width, const std::string& height,
                         const std::string& deflatedContent, bool titul) = 0;
    // Puts a made page after the last one.
    virtual void appendPage(int page) = 0;
    // The whole file, written straight into one buffer of about `sizeHint` bytes.
    virtual QByteArray bytes(qsizetype sizeHint) = 0;
};

// The module's entry point: a new, empty document.
using PdfObjectsEntry = PdfObjects* (*)();
inline constexpr const char* kPdfObjectsEntry = "zm_pdf_objects_create";
inline constexpr const char* kPdfObjectsMissing =
    "PDF yozib bo'lmadi: dastur papkasidagi PDF yozish kutubxonasi (zm_qpdf) yuklanmadi";

}  // namespace zm
