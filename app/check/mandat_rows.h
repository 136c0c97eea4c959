#pragma once
// The ranking ("mandat") of one test's checked sheets: each result with the
// name of the pupil it belongs to, best first, and the spreadsheet made of
// it. The results spreadsheet takes the names too.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "app/stores/guruh.h"
#include "app/stores/test_model.h"

namespace zm {

struct MandatRow {
    QString name;  // the pupil's full name, empty when no pupil has the sheet
    QString sheetKey;
    int correct = 0;
    int total = 0;

    // The nearest whole percentage, halves away from zero; 0 for no questions.
    int pct() const;
    // The trimmed name, else the sheet's label ("№3", "Titul 1042").
    QString label() const;
};

// The names of the group's pupils by the sheet key the test gives them.
QMap<QString, QString> namesBySheetKey(const StoredTest& test, const std::optional<Guruh>& group);
// One row per result, by percentage (descending), then by label in lower case.
QList<MandatRow> buildMandatRows(const StoredTest& test, const std::optional<Guruh>& group);

// The bound group's pupils for whom no stored result carries the sheet key
// the test gives them (pupils without a key count too); 0 without a group.
int uncheckedPupils(const StoredTest& test, const std::optional<Guruh>& group);

// "<title> — mandat", the trimmed title or "Test" when it is blank.
QString mandatHeading(const QString& title);
// "To'g'ri javoblar soni. O'quvchilar soni: <rows>."
QString mandatCountLine(int rows);
// The stem of the exported file's name: the trimmed title, or "test", with
// every run of other characters than ASCII letters, digits, "_", "-", "."
// and the blank made one "_".
QString mandatFileStem(const QString& title);

// The ranking as an XLSX workbook: sheet "Mandat", the heading and the count
// line, an empty row, the column titles, then one row per ranked sheet.
// Throws std::runtime_error when the archive writer is missing.
QByteArray buildMandatXlsx(const QString& title, const QList<MandatRow>& rows);

}  // namespace zm
