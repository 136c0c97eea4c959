#pragma once
// What the system keeps of a printed test: the answer key of every variant,
// the Titul number of every pupil's copy, the layout of matching sheets, the
// sheets checked so far and the group of pupils it is bound to. The PDF
// output makes a StoredTest, checking adds results, the group binding and
// the key exchange change it; TestStore keeps them all in "testlar.json".
//
// The JSON form is shared with the file synchronisation and the answer-key
// files, so member order and number forms are exact: a test object writes
// "id", "created", "name", "keys", "titles", "results", then "match", "g",
// "st" and "id4" only when set; a result writes "id" and "a" (when set)
// before "tt", "v", "s", "t", "at", "f" and "p" (when set). Maps keep the
// order of their members.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "app/utils/ordered_map.h"

namespace zm {

// A test record that breaks a reading rule; the whole test is left out.
class StoredTestFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A local date and time as the stored tests write it: the QDateTime holds
// the milliseconds, and microseconds read from a file are kept beside them,
// so that reading and rewriting a file changes no byte.
struct StoredTime {
    QDateTime at{};  // local time
    int micros = 0;  // 0..999, beyond the milliseconds

    static StoredTime now();
    // "yyyy-MM-ddTHH:mm:ss.zzz", followed by the microseconds as three more
    // digits when they are not zero. Never a zone.
    QString text() const;
    // An ISO 8601 date and time ("2025-03-05T09:07:00.123", "2025-03-05 09:07",
    // "20250305T090700Z"); a time with a zone is turned into local time.
    // None when the text is no such date.
    static std::optional<StoredTime> parse(QStringView text);

    friend bool operator==(const StoredTime& a, const StoredTime& b) {
        return a.at == b.at && a.micros == b.micros;
    }
};

// The layout of one variant's matching sheet, so that the reader lays it out
// exactly as it was printed.
struct MatchVariant {
    QStringList columns{};  // question column labels in order, "1A", "2B", …
    int rows = 0;           // substance rows (answer choices)
    double labelWidth = 0;  // row-label column width in millimetres

    nlohmann::ordered_json toJson() const;
    // The text toJson().dump() gives, written straight into out.
    void appendJsonText(std::string& out) const;
    // Throws StoredTestFormatError.
    static MatchVariant fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const MatchVariant&, const MatchVariant&) = default;
};

// One checked answer sheet.
struct StoredResult {
    QString sheetKey{};      // "tt": the Titul read, or "N<k>" on a same-for-all matching test
    int variant = 0;         // "v": the variant graded against
    int correct = 0;         // "s"
    int total = 0;           // "t": graded questions
    StoredTime checkedAt{};  // "at"
    QString file{};          // "f": the source the sheet was read from
    // "p", matching sheets: per page (from 1) the row marked in each column,
    // -1 none or not on that page, -2 several.
    std::optional<OrderedMap<int, QList<int>>> pageMarks{};
    // "a", normal sheets: per key position the option marked, -1 none, -2 several.
    std::optional<QList<int>> answers{};
    QString pupilId{};  // "id": read from the sheet or entered; empty when none

    nlohmann::ordered_json toJson() const;
    // The text toJson().dump() gives, written straight into out.
    void appendJsonText(std::string& out) const;
    // Throws StoredTestFormatError.
    static StoredResult fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const StoredResult&, const StoredResult&) = default;
};

struct StoredTest {
    QString id{};  // the creation time in epoch milliseconds, as text
    StoredTime created{};
    QString name{};
    // Per variant (from 1) the key row: per question position the right
    // option 0..3, -1 where no question stands; for matching tests, per
    // column the right substance row.
    OrderedMap<int, QList<int>> keys{};
    // Per Titul number (four digits) the variant of that copy, in print order.
    OrderedMap<QString, int> titles{};
    QList<StoredResult> results{};
    std::optional<OrderedMap<int, MatchVariant>> match{};  // matching tests only
    std::optional<QString> group{};                        // "g": the bound group's id
    OrderedMap<QString, QString> pupilSheets{};            // "st": pupil id → sheet key
    bool id4 = false;  // the sheets carry the pupil's four-digit ID grid

    // Non-negative entries of the first variant's key row; 0 without keys.
    int questionCount() const;
    // Length of the first variant's key row; 0 without keys.
    int rowCount() const;
    // A matching test printed without Titul numbers: every sheet is graded
    // against variant 1.
    bool matchSame() const;

    nlohmann::ordered_json toJson() const;
    // The text toJson().dump() gives, written straight into out.
    void appendJsonText(std::string& out) const;
    // Throws StoredTestFormatError when any rule inside the object is broken.
    static StoredTest fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const StoredTest&, const StoredTest&) = default;
};

}  // namespace zm
