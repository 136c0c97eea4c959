/*
 * Builds a Word document from page pictures: the XML parts are put together as strings, and
 * docxFromPages packs them with the PNG bytes into one ZIP. The picture number, counted from 1,
 * ties the parts together: relationship rId2 points to media/p2.png, the second paragraph embeds
 * rId2, and the archive stores the second picture under that name. The numbering in documentRels,
 * pictureParagraph and docxFromPages therefore has to change together.
 */
#include "app/test_variants/memorize_export.h"

#include "app/utils/zip_writer.h"

namespace zm {

namespace {

const char* const kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const char* const kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kDocRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A4 at full size: 209.6 × 296.4 mm in English Metric Units.
constexpr int kExtentX = 7545000;
// Both sides stay just under the page size set in document(): 11906 × 16838 twentieths of a point
// are 7560310 × 10692130 EMU at 635 each, which leaves 15310 across and 22130 down.
constexpr int kExtentY = 10670000;

// The XML declaration has to open the part, and toUtf8 matches the encoding it names.
QByteArray part(const QString& root) {
    return (QString::fromLatin1(kDecl) + root).toUtf8();
}

// The png default covers any number of pictures. The main document needs an override, since the
// xml default would give it only the plain XML type.
QByteArray contentTypes() {
    return part(QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>"));
}

QByteArray packageRels() {
    return part(QStringLiteral("<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" "
                               "Type=\"%2/officeDocument\" Target=\"word/document.xml\"/>"
                               "</Relationships>")
                    .arg(QLatin1String(kRelsNs), QLatin1String(kDocRel)));
}

// Targets are relative to the word folder: media/p3.png is word/media/p3.png in the archive.
QByteArray documentRels(int pages) {
    QString x = QStringLiteral("<Relationships xmlns=\"%1\">").arg(QLatin1String(kRelsNs));
    for (int k = 1; k <= pages; ++k)
        x += QStringLiteral(
                 "<Relationship Id=\"rId%1\" Type=\"%2/image\" Target=\"media/p%1.png\"/>")
                 .arg(k)
                 .arg(QLatin1String(kDocRel));
    x += QStringLiteral("</Relationships>");
    return part(x);
}

// One k fills every %1: the ids, the names and the embedded relationship. Zero spacing keeps the
// paragraph from adding height to the picture.
QString pictureParagraph(int k) {
    return QStringLiteral(
               "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
               "w:lineRule=\"auto\"/></w:pPr><w:r><w:drawing>"
               "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
               "<wp:extent cx=\"%2\" cy=\"%3\"/>"
               "<wp:docPr id=\"%1\" name=\"p%1\"/>"
               "<a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%1\" name=\"p%1.png\"/><pic:cNvPicPr/>"
               "</pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"rId%1\"/><a:stretch><a:fillRect/></a:stretch>"
               "</pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
               "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>")
        .arg(k)
        .arg(kExtentX)
        .arg(kExtentY);
}

QByteArray document(int pages) {
    QString x = QStringLiteral(
        "<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>");
    for (int k = 1; k <= pages; ++k) x += pictureParagraph(k);
    // The section properties close the body. Zero margins leave the whole page to the picture.
    x += QStringLiteral(
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"0\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" "
        "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
    return part(x);
}

}  // namespace

QByteArray docxFromPages(const QList<QByteArray>& pngPages) {
    const int n = int(pngPages.size());
    QList<ZipEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"), packageRels()},
        {QStringLiteral("word/_rels/document.xml.rels"), documentRels(n)},
        {QStringLiteral("word/document.xml"), document(n)},
    };
    // An empty list skips this loop and gives the four XML parts alone, a document without
    // pictures.
    for (int k = 1; k <= n; ++k)
        entries.append({QStringLiteral("word/media/p%1.png").arg(k), pngPages[k - 1]});
    return buildZip(entries);
}

}  // namespace zm
