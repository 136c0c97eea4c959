// The PDF objects of the printed tests on libqpdf: a module library of its
// own in the program's data folder, loaded with the first test PDF.
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "app/test_variants/pdf_objects.h"

namespace zm {

namespace {

std::string str(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class QpdfObjects : public PdfObjects {
public:
    QpdfObjects() {
        pdf_.emptyPDF();
        font_ = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding "
            ">>"));
    }

    int addImage(const PngImageData& image) override {
        QPDFObjectHandle stream = pdf_.newStream();
        const std::string dict =
            "<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
            " /Height " + std::to_string(image.height) + " /ColorSpace " +
            (image.colors == 3 ? "/DeviceRGB" : "/DeviceGray") + " /BitsPerComponent 8 >>";
        stream.replaceDict(QPDFObjectHandle::parse(dict));
        QPDFObjectHandle parms = QPDFObjectHandle::newNull();
        if (image.predicted)
            parms = QPDFObjectHandle::parse(
                "<< /Predictor 15 /Colors " + std::to_string(image.colors) +
                " /BitsPerComponent 8 /Columns " + std::to_string(image.width) + " >>");
        stream.replaceStreamData(str(image.data), QPDFObjectHandle::newName("/FlateDecode"), parms);
        images_.push_back(stream);
        return int(images_.size()) - 1;
    }

    void addPage(int image, const std::string& width, const std::string& height,
                 const std::string& content, bool titul) override {
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", images_[size_t(image)]);
        resources.replaceKey("/XObject", xobjects);
        if (titul) {
            QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey("/F1", font_);
            resources.replaceKey("/Font", fonts);
        }
        QPDFObjectHandle page = pdf_.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 " + width + " " + height + "] >>"));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf_, content));
        QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page), false);
    }

    QByteArray bytes() override {
        QPDFWriter writer(pdf_);
        writer.setOutputMemory();
        // The pictures keep the PNG data they came with: nothing is decoded.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                          qsizetype(buffer->getSize()));
    }

private:
    QPDF pdf_;
    std::vector<QPDFObjectHandle> images_;
    QPDFObjectHandle font_;
};

}  // namespace

}  // namespace zm

extern "C" Q_DECL_EXPORT zm::PdfObjects* zm_pdf_objects_create() {
    return new zm::QpdfObjects;
}
