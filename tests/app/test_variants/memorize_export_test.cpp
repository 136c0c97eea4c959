// Memorize sheets as a Word document: the package's parts, the picture of
// every page on a page of its own, and a real reader's view of the file.

#include "app/test_variants/memorize_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/zip_entries.h"

namespace zm {
namespace {

// A small page in one colour, in nearly the proportions of A4 (119 / 168 is about 0.708).
// Different colours give different bytes, so swapped pages would be noticed.
QByteArray pagePng(QColor colour) {
    QImage page(119, 168, QImage::Format_RGB32);
    page.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer writes into the byte array it wraps, and save() needs the device open for writing.
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return bytes;
}

QString entryText(const QList<test::ZipRead>& entries, const QString& name) {
    for (const auto& e : entries)
        if (e.name == name) return QString::fromUtf8(e.data);
    // A missing entry reads as empty text, so the checks for its content fail instead of crashing.
    return {};
}

TEST(MemorizeExport, EveryPageIsOnePictureOnAnA4PageWithoutMargins) {
    const QList<QByteArray> pages = {pagePng(Qt::white), pagePng(Qt::red), pagePng(Qt::blue)};
    const auto entries = test::readZip(docxFromPages(pages));
    QStringList names;
    for (const auto& e : entries) names << e.name;
    // Comparing whole lists fixes the order of the parts as well as their names.
    EXPECT_EQ(names, (QStringList{"[Content_Types].xml", "_rels/.rels",
                                  "word/_rels/document.xml.rels", "word/document.xml",
                                  "word/media/p1.png", "word/media/p2.png", "word/media/p3.png"}));
    // Four parts come before the pictures, so page k is entry 4 + k: the white page is entry 4,
    // p1.png.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(entries[4 + k].data, pages[k]) << "PNG bytes unchanged";

    const QString rels = entryText(entries, "word/_rels/document.xml.rels");
    // One arg() call fills both %1 places, tying rId2 to media/p2.png and so on.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(
            rels.contains(QStringLiteral("Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                                         "officeDocument/2006/relationships/image\" "
                                         "Target=\"media/p%1.png\"")
                              .arg(k)))
            << k;

    const QString doc = entryText(entries, "word/document.xml");
    EXPECT_TRUE(
        doc.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document)"));
    // The ids are collected in document order, which is the order in which the pages appear.
    QStringList embeds;
    for (const auto& m : QRegularExpression("r:embed=\"(rId\\d+)\"").globalMatch(doc))
        embeds << m.captured(1);
    EXPECT_EQ(embeds, (QStringList{"rId1", "rId2", "rId3"}));
    EXPECT_EQ(doc.count("<w:p>"), 3);
    // Extents are in EMU, 635 to a twip. The page of 11906 by 16838 twips is 7560310 by 10692130
    // EMU, so the picture is slightly smaller than the page both ways.
    EXPECT_EQ(doc.count("<wp:extent cx=\"7545000\" cy=\"10670000\"/>"), 3);
    EXPECT_TRUE(doc.contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    EXPECT_TRUE(
        doc.contains("<w:pgMar w:top=\"0\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" "
                     "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>"));
    EXPECT_TRUE(entryText(entries, "[Content_Types].xml")
                    .contains("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
}

TEST(MemorizeExport, AWordReaderSeesOnePageSizedPictureEach) {
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import docx"});
    // Python that cannot be started also ends here, because waitForFinished() then returns false.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3-docx is not installed";
    // Deletes the directory when it goes out of scope, so it has to live until the reader has
    // finished.
    QTemporaryDir dir;
    const QString path = dir.filePath("yod_olish.docx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(docxFromPages({pagePng(Qt::white), pagePng(Qt::green)}));
    // Flushes the data to disk before another process opens the file.
    file.close();
    // Prints two lines: the number of inline pictures with their sizes in EMU, then the number of
    // sections with the first one's page size in twips and its four margins.
    const char* script = R"(import sys, docx
d = docx.Document(sys.argv[1])
print(len(d.inline_shapes), *[(s.width, s.height) for s in d.inline_shapes])
s = d.sections
print(len(s), s[0].page_width.twips, s[0].page_height.twips,
      s[0].top_margin, s[0].bottom_margin, s[0].left_margin, s[0].right_margin)
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last newline, leaving just the two printed
    // lines.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"2 (7545000, 10670000) (7545000, 10670000)", "1 11906 16838 0 0 0 0"}));
}

}  // namespace
}  // namespace zm
