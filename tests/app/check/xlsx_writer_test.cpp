// The results workbook: its parts, cells, escaping and styles, read back from
// the archive and opened by a real spreadsheet reader.

#include "app/check/xlsx_writer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/zip_entries.h"

namespace zm {
namespace {

// A workbook without the sheet entry gives an empty string. An absent text would then pass by
// mistake, so the table in CellsAsTheTableSays gives every case at least one present text as well.
QString sheetXml(const QByteArray& workbook) {
    for (const auto& entry : test::readZip(workbook))
        if (entry.name == "xl/worksheets/sheet1.xml") return QString::fromUtf8(entry.data);
    return {};
}

// The name must match an entry exactly, folder and letter case included. A part that is not there
// comes back as an empty string, so the caller's contains check fails.
QString part(const QByteArray& workbook, const QString& name) {
    for (const auto& entry : test::readZip(workbook))
        if (entry.name == name) return QString::fromUtf8(entry.data);
    return {};
}

TEST(XlsxWriter, SixDeflatedPartsInOrder) {
    // An empty list of rows still has to give a full workbook, so the parts are checked without
    // any cell data.
    const auto entries = test::readZip(buildXlsx("S", {}));
    QStringList names;
    for (const auto& e : entries) {
        names << e.name;
        EXPECT_TRUE(e.deflated) << e.name.toStdString();
        // 0644 is octal: the owner may read and write the extracted file, everybody else may read
        // it.
        EXPECT_EQ(e.mode, 0644u) << e.name.toStdString();
        EXPECT_TRUE(QString::fromUtf8(e.data).startsWith(
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
    }
    // The lists are compared whole, so a missing, extra or moved part fails here.
    EXPECT_EQ(names, (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                  "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                  "xl/worksheets/sheet1.xml"}));
}

TEST(XlsxWriter, CellsAsTheTableSays) {
    struct Case {
        const char* what;
        QList<XlsxRow> rows;
        // Row indexes from 0, while cell references count from 1: index 0 bolds A1 and B1, and
        // index 9 would be row 10, which is why A10 must not appear.
        QSet<int> bold;
        // Widths go to the columns from A onwards and are written with a decimal, so 30 is
        // expected as "30.0".
        QList<double> widths;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"no rows", {}, {}, {}, {"<sheetData></sheetData>"}, {"<cols>", "<row"}},
        {"absent value keeps its column",
         {{std::monostate{}, QString("x")}},
         {},
         {},
         {"<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>"},
         {"A1"}},
        {"column letters",
         {XlsxRow(53, XlsxCell(qint64(1)))},
         {},
         {},
         {"r=\"Z1\"", "r=\"AA1\"", "r=\"AZ1\"", "r=\"BA1\""},
         {}},
        {"numbers and widths",
         {{qint64(7), 7.5}},
         {},
         {30, 9.5},
         {"<c r=\"A1\"><v>7</v></c>", "<c r=\"B1\"><v>7.5</v></c>",
          "<col min=\"1\" max=\"1\" width=\"30.0\" customWidth=\"1\"/>",
          "<col min=\"2\" max=\"2\" width=\"9.5\" customWidth=\"1\"/>"},
         {}},
        {"bold row, numbers too; bold index beyond the table ignored",
         {{qint64(1), QString("a")}, {qint64(2)}},
         {0, 9},
         {},
         {"<c r=\"A1\" s=\"1\"><v>1</v></c>", "<c r=\"B1\" s=\"1\" t=\"inlineStr\">",
          "<c r=\"A2\"><v>2</v></c>"},
         {"r=\"A10\""}},
        {"escaping, ampersands first",
         {{QString("a&b <c> \"d\" &amp; 'e'")}},
         {},
         {},
         {"a&amp;b &lt;c&gt; &quot;d&quot; &amp;amp; 'e'"},
         {}},
        {"characters XML forbids are left out; tab and new line stay",
         {{QString::fromUtf16(u"A\u0001B\u000BC\tD\nE\uFFFEF") + QChar(0xD800) + "G"}},
         {},
         {},
         {QString::fromUtf16(u"ABC\tD\nEFG")},
         {}},
    };
    for (const Case& c : cases) {
        const QString xml = sheetXml(buildXlsx("S", c.rows, c.bold, c.widths));
        for (const QString& p : c.present)
            EXPECT_TRUE(xml.contains(p)) << c.what << ": " << p.toStdString() << "\n"
                                         << xml.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(xml.contains(a)) << c.what << ": " << a.toStdString();
    }
}

TEST(XlsxWriter, SheetNameEscapedInTheWorkbook) {
    // The name stands inside a quoted attribute, so a raw double quote would end it early.
    const QString wb = part(buildXlsx("A&B \"x\"", {}), "xl/workbook.xml");
    EXPECT_TRUE(wb.contains("<sheet name=\"A&amp;B &quot;x&quot;\" sheetId=\"1\" r:id=\"rId1\"/>"))
        << wb.toStdString();
}

// The results table as the checking screen writes it, opened by openpyxl.
TEST(XlsxWriter, ResultsTableOpensInASpreadsheetReader) {
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import openpyxl"});
    probe.waitForFinished(20000);
    if (probe.exitCode() != 0) GTEST_SKIP() << "openpyxl is not installed";

    // The second row mixes kinds on purpose: "0042" is text and must keep its zeros, the counts
    // are numbers, and the control character after the name must be gone when it is read back.
    const QList<XlsxRow> rows = {
        {QString("F.I.Sh"), QString("Titul"), QString("Fayl"), QString("Variant"),
         QString("To'g'ri"), QString("Jami"), QString("Foiz")},
        {QString::fromUtf16(u"Karimova Dilnoza\u0001"), QString("0042"), QString("a.jpg"),
         qint64(2), qint64(7), qint64(9), qint64(78)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("natijalar.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildXlsx("Natijalar", rows, {0}, {30, 10, 28, 9, 9, 9, 9}));
    // Closing writes out what QFile still buffers; the Python process opens the same path next.
    file.close();

    // With -c the first argument after the script is sys.argv[1], here the path. repr shows a
    // number as 7 and a text as '0042', which plain printing would not tell apart.
    const char* script = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(ws.title)
print(ws['A1'].value, ws['A1'].font.b, ws['A2'].font.b)
print(repr(ws['E2'].value), repr(ws['B2'].value), ws['A2'].value)
print(ws.column_dimensions['A'].width, ws.column_dimensions['C'].width)
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The script's last newline would give an empty last element, so empty parts are skipped.
    EXPECT_EQ(
        out.split('\n', Qt::SkipEmptyParts),
        (QStringList{"Natijalar", "F.I.Sh True False", "7 '0042' Karimova Dilnoza", "30.0 28.0"}));
}

}  // namespace
}  // namespace zm
