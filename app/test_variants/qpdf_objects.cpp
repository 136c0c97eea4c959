// The PDF objects of the printed tests on libqpdf: a module library of its
// own in the program's data folder, loaded with the first test PDF.
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "app/test_variants/pdf_objects.h"

namespace zm {

namespace {

// The writer's output, appended straight to one buffer.
class ByteArrayPipeline : public Pipeline {
public:
    // Holds a reference to the caller's buffer, so that buffer must outlive the pipeline. Each
    // write appends at once, which leaves finish() nothing to flush.
    explicit ByteArrayPipeline(QByteArray& out) : Pipeline("zm bytes", nullptr), out_(out) {}
    void write(unsigned char const* data, size_t length) override {
        out_.append(reinterpret_cast<const char*>(data), qsizetype(length));
    }
    void finish() override {}

private:
    QByteArray& out_;
};

// Pictures and pages are handed out as indexes into images_ and made_: addImage's result goes to
// makePage, and makePage's to appendPage. Neither vector is ever shortened, so an index stays
// valid for the object's life. Indexes are not range-checked.
class QpdfObjects : public PdfObjects {
public:
    // The font is one indirect object, so every page that lists it refers to the same copy.
    QpdfObjects() {
        pdf_.emptyPDF();
        font_ = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding "
            ">>"));
    }

    // Must be set before bytes(), since the picture streams call this reader only while the file
    // is being written.
    void setSpool(SpoolReader read) override { spool_ = std::move(read); }

    int addImage(int width, int height, int colors, bool predicted, qint64 at,
                 qint64 length) override {
        QPDFObjectHandle stream = pdf_.newStream();
        // Only colors == 3 is declared RGB; any other value is declared gray.
        const std::string dict = "<< /Type /XObject /Subtype /Image /Width " +
                                 std::to_string(width) + " /Height " + std::to_string(height) +
                                 " /ColorSpace " + (colors == 3 ? "/DeviceRGB" : "/DeviceGray") +
                                 " /BitsPerComponent 8 >>";
        stream.replaceDict(QPDFObjectHandle::parse(dict));
        // Predictor 15 means PNG row filters, and Colors and Columns give the row length: width
        // 100 with 3 colors is 300 bytes after the filter byte. Unpredicted data keeps null
        // parameters.
        QPDFObjectHandle parms = QPDFObjectHandle::newNull();
        if (predicted)
            parms = QPDFObjectHandle::parse("<< /Predictor 15 /Colors " + std::to_string(colors) +
                                            " /BitsPerComponent 8 /Columns " +
                                            std::to_string(width) + " >>");
        // The data stays in the spool until the file is written.
        stream.replaceStreamData(
            [this, at, length](Pipeline* out) {
                spool_(at, length, [out](const char* data, size_t size) {
                    out->write(reinterpret_cast<const unsigned char*>(data), size);
                });
            },
            QPDFObjectHandle::newName("/FlateDecode"), parms);
        images_.push_back(stream);
        return int(images_.size()) - 1;
    }

    int makePage(int image, const std::string& width, const std::string& height,
                 const std::string& deflatedContent, bool titul) override {
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        // The stream is an indirect object, so pages made with the same image index share one
        // stored picture.
        xobjects.replaceKey("/Im0", images_[size_t(image)]);
        resources.replaceKey("/XObject", xobjects);
        // Content that selects /F1 needs titul set, or the name has no font behind it.
        if (titul) {
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey("/F1", font_);
            resources.replaceKey("/Font", fonts);
        }
        // Width and height are pasted in as PDF numbers: "595" and "842" give [0 0 595 842].
        QPDFObjectHandle page = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 " + width + " " + height + "] >>"));
        page.replaceKey("/Resources", resources);
        QPDFObjectHandle contents = pdf_.newStream();
        // The content arrives already deflated; the filter name only declares that.
        contents.replaceStreamData(deflatedContent, QPDFObjectHandle::newName("/FlateDecode"),
                                   QPDFObjectHandle::newNull());
        page.replaceKey("/Contents", contents);
        made_.push_back(page);
        return int(made_.size()) - 1;
    }

    // A made page joins the document only here, at the end (false), so call order is page order.
    void appendPage(int page) override {
        QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(made_[size_t(page)]), false);
    }

    QByteArray bytes(qsizetype sizeHint) override {
        QByteArray out;
        // The hint only saves reallocations; a larger file still fits.
        out.reserve(sizeHint);
        ByteArrayPipeline pipeline(out);
        QPDFWriter writer(pdf_);
        writer.setOutputPipeline(&pipeline);
        // The pictures keep the PNG data they came with: nothing is decoded.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        return out;
    }

private:
    QPDF pdf_;
    SpoolReader spool_;
    std::vector<QPDFObjectHandle> images_;
    std::vector<QPDFObjectHandle> made_;  // pages, in the order they were made
    QPDFObjectHandle font_;
};

}  // namespace

}  // namespace zm

// C linkage keeps the symbol unmangled, so it can be looked up by name. The caller owns the new
// object.
extern "C" Q_DECL_EXPORT zm::PdfObjects* zm_pdf_objects_create() {
    return new zm::QpdfObjects;
}
