/*
 * Turns a test's stored results into a ranking and writes it as a spreadsheet. Results know only a
 * sheet key, so names are found by going from each pupil of the group through pupilSheets to that
 * key.
 */
#include "app/check/mandat_rows.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "app/check/check_row.h"
#include "app/check/xlsx_writer.h"
#include "app/utils/file_names.h"

namespace zm {

// The 100.0 keeps the division from being done in integers: 7 of 9 is 77.8 and gives 78. A total
// of zero gives 0 instead of a division by zero.
int MandatRow::pct() const {
    return total == 0 ? 0 : int(std::round(100.0 * correct / total));
}

QString MandatRow::label() const {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? studentLabel(sheetKey) : trimmed;
}

// Pupils without a sheet are left out, and without a group the map is empty; label() then falls
// back on the sheet key.
QMap<QString, QString> namesBySheetKey(const StoredTest& test, const std::optional<Guruh>& group) {
    QMap<QString, QString> out;
    if (!group) return out;
    for (const Student& s : group->students)
        if (const QString* key = test.pupilSheets.find(s.id)) out.insert(*key, s.fullName());
    return out;
}

QList<MandatRow> buildMandatRows(const StoredTest& test, const std::optional<Guruh>& group) {
    const QMap<QString, QString> names = namesBySheetKey(test, group);
    QList<MandatRow> rows;
    for (const StoredResult& r : test.results)
        rows.append({names.value(r.sheetKey), r.sheetKey, r.correct, r.total});
    // Compares the rounded percentage, so 2 of 3 and 67 of 100 tie at 67 and are ordered by name,
    // ignoring case. Full ties keep their stored order.
    std::stable_sort(rows.begin(), rows.end(), [](const MandatRow& a, const MandatRow& b) {
        const int pa = a.pct(), pb = b.pct();
        if (pa != pb) return pa > pb;
        return a.label().toLower() < b.label().toLower();
    });
    return rows;
}

int uncheckedPupils(const StoredTest& test, const std::optional<Guruh>& group) {
    if (!group) return 0;
    QSet<QString> checked;
    for (const StoredResult& r : test.results) checked.insert(r.sheetKey);
    int count = 0;
    for (const Student& s : group->students) {
        const QString* key = test.pupilSheets.find(s.id);
        // A pupil with no sheet key counts as unchecked, as does one whose key has no result: of
        // five pupils, one without a key and one without a result give 2.
        if (!key || !checked.contains(*key)) ++count;
    }
    return count;
}

QString mandatHeading(const QString& title) {
    const QString trimmed = title.trimmed();
    return (trimmed.isEmpty() ? QStringLiteral("Test") : trimmed) + QStringLiteral(" — mandat");
}

QString mandatCountLine(int rows) {
    return QStringLiteral("To'g'ri javoblar soni. O'quvchilar soni: ") + QString::number(rows) +
           QLatin1Char('.');
}

QString mandatFileStem(const QString& title) {
    const QString trimmed = title.trimmed();
    return plainFileName(trimmed.isEmpty() ? QStringLiteral("test") : trimmed);
}

QByteArray buildMandatXlsx(const QString& title, const QList<MandatRow>& rows) {
    QList<XlsxRow> table;
    table.append({mandatHeading(title)});
    table.append({mandatCountLine(int(rows.size()))});
    // The blank row puts the column heads at index 3, which the {0, 3} passed to buildXlsx relies
    // on; a row added above must change it too.
    table.append(XlsxRow{});
    table.append({QStringLiteral("№"), QStringLiteral("F.I.Sh"), QStringLiteral("Titul"),
                  QStringLiteral("To'g'ri"), QStringLiteral("Jami"), QStringLiteral("Foiz")});
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MandatRow& r = rows[i];
        // The Titul stays text ("0042" keeps its zeros); a running key has none.
        const XlsxCell titul =
            r.sheetKey.startsWith(QLatin1Char('N')) ? XlsxCell{} : XlsxCell{r.sheetKey};
        // Counts are stored as integers, not text, so the spreadsheet can calculate with them.
        table.append(
            {qint64(i + 1), r.label(), titul, qint64(r.correct), qint64(r.total), qint64(r.pct())});
    }
    return buildXlsx(QStringLiteral("Mandat"), table, {0, 3}, {6, 34, 10, 10, 10, 10});
}

}  // namespace zm
