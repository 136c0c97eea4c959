#pragma once
// A minimal spreadsheet workbook (SpreadsheetML): one worksheet with inline
// strings, optional column widths and bold rows. The checked results of a test
// and the ranking table are saved through it.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <variant>

namespace zm {

// One cell: empty (the column is still taken), a whole number, a real, or text.
using XlsxCell = std::variant<std::monostate, qint64, double, QString>;
using XlsxRow = QList<XlsxCell>;

// The workbook's bytes. `boldRows` are 0-based row indices (those beyond the
// table are ignored); `columnWidths` are in the spreadsheet's character units,
// column 1 first, and may be empty.
QByteArray buildXlsx(const QString& sheetName, const QList<XlsxRow>& rows,
                     const QSet<int>& boldRows = {}, const QList<double>& columnWidths = {});

}  // namespace zm
