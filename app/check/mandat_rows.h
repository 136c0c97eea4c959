#pragma once
// The ranking of one test's checked sheets: each result with the name of the
// pupil it belongs to, best first. The results spreadsheet takes the names.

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
};

// The names of the group's pupils by the sheet key the test gives them.
QMap<QString, QString> namesBySheetKey(const StoredTest& test, const std::optional<Guruh>& group);
// One row per result, by percentage (descending), then by label in lower case.
QList<MandatRow> buildMandatRows(const StoredTest& test, const std::optional<Guruh>& group);

}  // namespace zm
