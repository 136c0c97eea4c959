#pragma once
// The objects of a PDF of full-page pictures, as the module library
// "zm_qpdf" builds them on libqpdf: picture streams that keep their PNG data,
// pages that show one picture with their own content operators, and the
// written file. PdfDocument lays the pages out; this only stores them.

#include <QByteArray>
#include <string>

#include "app/test_variants/pdf_document.h"

namespace zm {

class PdfObjects {
public:
    virtual ~PdfObjects() = default;
    // Stores the picture; answers its number, counted from 0.
    virtual int addImage(const PngImageData& image) = 0;
    // A page of width × height points (as written) showing the picture as
    // /Im0; with `titul` the Helvetica Bold font is /F1.
    virtual void addPage(int image, const std::string& width, const std::string& height,
                         const std::string& content, bool titul) = 0;
    virtual QByteArray bytes() = 0;
};

// The module's entry point: a new, empty document.
using PdfObjectsEntry = PdfObjects* (*)();
inline constexpr const char* kPdfObjectsEntry = "zm_pdf_objects_create";
inline constexpr const char* kPdfObjectsMissing =
    "PDF yozib bo'lmadi: dastur papkasidagi PDF yozish kutubxonasi (zm_qpdf) yuklanmadi";

}  // namespace zm
