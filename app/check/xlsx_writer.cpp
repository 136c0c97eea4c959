/*
 * Builds a workbook with a single sheet in memory: each helper returns the XML text of one part,
 * and buildXlsx() encodes them as UTF-8 and zips them under fixed names. The parts refer to one
 * another by those names, by relationship ids and by position in the style table, so a change in
 * one often needs a matching change in another. Cell texts and the sheet name go through _esc() on
 * the way in; the rest is fixed text or formatted numbers.
 */
#include "app/check/xlsx_writer.h"

#include "app/utils/json_text.h"
#include "app/utils/zip_writer.h"

namespace zm {

namespace {

const char* const kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kDocRelsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool allowedInXml(char32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD) return true;
    if (c < 0x20) return false;
    // A surrogate can arrive here only when unpaired, since _esc() joins valid pairs into one code
    // point first.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

// XML text escaping: & first, so the entities inserted later are not escaped
// again, then <, > and the double quote. Characters that XML 1.0 does not
// allow (most control characters, U+FFFE, U+FFFF, unpaired surrogates) are
// left out, so a pasted name cannot make the workbook unreadable; tab, line
// feed and carriage return stay.
QString _esc(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        char32_t code = ch.unicode();
        qsizetype units = 1;
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(ch, text[i + 1]);
            units = 2;
        }
        // Skipping here bypasses the step at the end of the loop, which is fine because a joined
        // pair is at least U+10000 and thus allowed; only single units are dropped.
        if (!allowedInXml(code)) continue;
        switch (code) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += text.mid(i, units);
        }
        // Steps over the second half of a pair. U+1F600 takes two units, both copied by mid(), and
        // without this its low half would be looked at again as an unpaired surrogate.
        i += units - 1;
    }
    return out;
}

// Column letters in bijective base 26: 1 "A", 26 "Z", 27 "AA".
QString _columnName(int column) {
    QString name;
    // Subtracting 1 before both the remainder and the division is what makes up for the missing
    // zero digit. For 28, 27 % 26 gives "B" and 27 / 26 leaves 1, which puts "A" in front: "AB".
    // For 52 the result is "AZ". A column below 1 gives an empty name.
    for (int n = column; n >= 1; n = (n - 1) / 26) name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

// Rows in boldRows count from 0, like the list, while the row and column numbers written to the
// file count from 1. Numbers in boldRows beyond the list have no effect.
QString worksheet(const QList<XlsxRow>& rows, const QSet<int>& boldRows,
                  const QList<double>& widths) {
    QString x = QString::fromLatin1(kDecl);
    x += QStringLiteral("<worksheet xmlns=\"%1\">").arg(QLatin1String(kMainNs));
    // The format wants the columns before the sheet data and does not allow an empty cols element,
    // so it is left out when there are no widths. Columns past the end of the list keep the
    // default width.
    if (!widths.isEmpty()) {
        x += QStringLiteral("<cols>");
        for (int i = 0; i < widths.size(); ++i)
            x += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                     .arg(i + 1)
                     .arg(realText(widths[i]));
        x += QStringLiteral("</cols>");
    }
    x += QStringLiteral("<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        const QString rowNumber = QString::number(r + 1);
        // The 1 is a position in the cellXfs list of styles(), whose second entry uses the bold
        // font. Without the attribute a cell takes entry 0, the plain one.
        const QString style = boldRows.contains(r) ? QStringLiteral(" s=\"1\"") : QString();
        x += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (int c = 0; c < rows[r].size(); ++c) {
            const XlsxCell& cell = rows[r][c];
            // An empty cell is not written at all. As each cell names its own place, the ones
            // after it do not move: a row of "a", empty and 5 gives A1 and C1.
            if (std::holds_alternative<std::monostate>(cell)) continue;
            const QString ref = _columnName(c + 1) + rowNumber;
            if (const auto* i = std::get_if<qint64>(&cell)) {
                x += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                         .arg(ref, style, QString::number(*i));
            } else if (const auto* d = std::get_if<double>(&cell)) {
                // Whole reals keep their ".0", as the number was written.
                x += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(ref, style, realText(*d));
            } else {
                // The text is stored in the cell itself, so the package needs no shared strings
                // part, and xml:space keeps leading and trailing blanks. All three values go into
                // one arg() call, which does not search inserted text again; with chained calls a
                // cell containing "%2" could be altered.
                x += QStringLiteral(
                         "<c r=\"%1\"%2 t=\"inlineStr\"><is><t "
                         "xml:space=\"preserve\">%3</t></is></c>")
                         .arg(ref, style, _esc(std::get<QString>(cell)));
            }
        }
        x += QStringLiteral("</row>");
    }
    x += QStringLiteral("</sheetData></worksheet>");
    return x;
}

// The id rId1 must be the one that workbookRels() gives to the worksheet.
QString workbook(const QString& sheetName) {
    return QString::fromLatin1(kDecl) +
           QStringLiteral(
               "<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"%3\" "
               "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
               .arg(QLatin1String(kMainNs), QLatin1String(kDocRelsNs), _esc(sheetName));
}

// Gives every part its content type: by extension for the relationship files, by name for the
// workbook, sheet and styles. A further part would need its type here, a relationship and an entry
// in buildXlsx().
QString contentTypes() {
    return QString::fromLatin1(kDecl) +
           QStringLiteral(
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
               "ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "</Types>");
}

// The entry point of the package: a reader finds the workbook through this relationship, with the
// target taken from the package root.
QString packageRels() {
    return QString::fromLatin1(kDecl) +
           QStringLiteral(
               "<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "officeDocument\" Target=\"xl/workbook.xml\"/>"
               "</Relationships>");
}

// Targets are relative to the xl folder, where the workbook lies.
QString workbookRels() {
    return QString::fromLatin1(kDecl) +
           QStringLiteral(
               "<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "styles\" Target=\"styles.xml\"/>"
               "</Relationships>");
}

// Fonts, fills and formats are referred to by position, so new entries belong at the end and the
// counts must follow. The two fills stay first because Excel reserves these positions for them.
QString styles() {
    return QString::fromLatin1(kDecl) +
           QStringLiteral(
               "<styleSheet xmlns=\"%1\">"
               "<fonts count=\"2\">"
               "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
               "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
               "</fonts>"
               "<fills count=\"2\">"
               "<fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill>"
               "</fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/>"
               "<diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
               "fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\"2\">"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
               "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
               "applyFont=\"1\"/>"
               "</cellXfs>"
               "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
               "builtinId=\"0\"/></cellStyles>"
               "</styleSheet>")
               .arg(QLatin1String(kMainNs));
}

}  // namespace

QByteArray buildXlsx(const QString& sheetName, const QList<XlsxRow>& rows,
                     const QSet<int>& boldRows, const QList<double>& columnWidths) {
    return buildZip({
        {QStringLiteral("[Content_Types].xml"), contentTypes().toUtf8()},
        {QStringLiteral("_rels/.rels"), packageRels().toUtf8()},
        {QStringLiteral("xl/workbook.xml"), workbook(sheetName).toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels().toUtf8()},
        {QStringLiteral("xl/styles.xml"), styles().toUtf8()},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         worksheet(rows, boldRows, columnWidths).toUtf8()},
    });
}

}  // namespace zm
