#pragma once
// The store of the groups of pupils: "guruhlar.json" beside "testlar.json",
// one compact JSON array of groups. Nothing is kept in memory: every
// operation reads the file afresh.
//
// A file that cannot be read loads as no groups and is left as it is; one
// with a pupil number beyond any ID grid loads with that pupil unnumbered (a
// new number would replace it at the next save). Either is copied beside
// itself as soon as it is read ("guruhlar.json.buzilgan", or a time-stamped
// name when that is taken), takeNotice() tells the screens what was not read
// and where the copy lies, and when no copy can be made a save fails.

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/stores/guruh.h"
#include "app/stores/test_model.h"

namespace zm {

class GuruhStore {
public:
    GuruhStore() = delete;

    // Every group with ensureIds applied in memory; none when the file is
    // missing or unreadable. Never fails.
    static QList<Guruh> load();
    // Applies ensureIds to the list (in place) and writes it. Throws
    // UserError ("Guruhlarni saqlab bo'lmadi: …").
    static void save(QList<Guruh>& groups);
    // The first group with that id from a fresh load.
    static std::optional<Guruh> find(const std::optional<QString>& id);
    // "g" and the current time in microseconds since the epoch.
    static QString newId();
    // Gives every pupil made by hand a number of its own (register pupils
    // keep theirs): the first holder keeps a shared number, the others and
    // the pupils without one get the smallest free numbers in turn.
    static QList<Guruh>& ensureIds(QList<Guruh>& groups);

    // Binds the test to the group in memory (the caller stores the test).
    // Answers the reason when the group has more pupils than the test has
    // sheets; the test is then unchanged.
    static std::optional<QString> bind(StoredTest& test, const Guruh& group);
    // Gives the sheet with that key to the pupil whose ID text it carries,
    // binding an unbound test to the one group that has such a pupil. Does
    // nothing when it cannot decide.
    static void assignById(StoredTest& test, const QString& sheetKey, const QString& idText);
    // Merges the class register's groups (objects with "id", "name" and
    // "students" of "id", "firstName", "lastName", "wqId") into the stored
    // ones and saves them. Throws UserError, writing nothing, when a group's
    // "students" is not a list of objects.
    static QvApplied applyQvSnapshot(const QList<nlohmann::ordered_json>& snapshot);

    // A message about a groups file that did not read in full, given once
    // for each state of the file; none else.
    static std::optional<QString> takeNotice();

    // The path of "guruhlar.json".
    static QString _file();
};

}  // namespace zm
