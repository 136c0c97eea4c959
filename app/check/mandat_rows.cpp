#include "app/check/mandat_rows.h"

#include <algorithm>
#include <cmath>

#include "app/check/check_row.h"

namespace zm {

namespace {

int percent(int correct, int total) {
    return total == 0 ? 0 : int(std::round(100.0 * correct / total));
}

}  // namespace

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
    const auto label = [](const MandatRow& r) {
        const QString name = r.name.trimmed();
        return (name.isEmpty() ? studentLabel(r.sheetKey) : name).toLower();
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const MandatRow& a, const MandatRow& b) {
        const int pa = percent(a.correct, a.total), pb = percent(b.correct, b.total);
        if (pa != pb) return pa > pb;
        return label(a) < label(b);
    });
    return rows;
}

}  // namespace zm
