#pragma once
// One scanned answer sheet on its way to a score: the mark reader reads the
// picture, the sheet is graded against the key of its Titul (or, on a
// matching test printed once for everybody, against variant 1 under a
// running key N1, N2, …), its ringed picture is kept in the test store's
// picture folder, its result replaces any earlier one of the same sheet, and
// the sheet is given to the pupil whose ID it carries. The screens show the
// row it leaves behind and save the test when the row has no error.

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "app/omr/omr_reader.h"
#include "app/stores/test_model.h"

namespace zm {

// What the scan result screen shows of one sheet.
struct ScanView {
    QString sheetKey{};
    int correct = 0;
    int total = 0;
    QList<int> wrong{};                        // 1-based question numbers
    std::optional<QStringList> wrongLabels{};  // matching sheets: the column labels
    std::optional<QByteArray> image{};         // the ringed sheet (JPEG)
    std::optional<QString> error{};
    std::optional<QStringList> answers{};  // the pupil's letter per question, "" for none
    std::optional<QStringList> key{};      // the key letter per question, "" when not counted

    // A sheet counts as read when its picture is there and nothing failed.
    bool read() const { return image.has_value() && !error.has_value(); }
};

// 0..3 → "A".."D"; no mark, several marks and anything else → "".
QStringList answersToLetters(const QList<int>& values);

// The outcome of reading and grading one picture.
struct CheckRow {
    QString file{};
    std::optional<QString> error{};
    QString sheetKey{};  // empty when the read failed
    int variant = 0;
    int correct = 0;
    int total = 0;
    QList<int> wrong{};
    std::optional<QByteArray> image{};
    std::optional<QStringList> wrongLabels{};
    int page = 1;
    std::optional<OrderedMap<int, QList<int>>> pageMarks{};
    std::optional<QList<int>> answers{};
    std::optional<QList<int>> key{};
    QString sid{};

    ScanView view() const;
};

// Reads the picture, grades it and records it in `test` (in memory only; the
// caller saves the test when the row has no error). `test` must outlive the
// task. Never throws: every failure is a row with its message.
QCoro::Task<CheckRow> scanBytes(StoredTest& test, QByteArray bytes, QString fileName,
                                std::optional<QString> forcedSid = std::nullopt,
                                std::optional<QString> forcedTitul = std::nullopt);

// Grades a normal sheet against the key of its Titul.
CheckRow gradeSheet(const QString& fileName, const SheetRead& read, const StoredTest& test);
// Grades one page of a matching sheet, merged with the pages of `earlier`.
CheckRow gradeMatch(const QString& fileName, const MatchRead& read, const StoredTest& test,
                    const QString& sheetKey, const std::optional<StoredResult>& earlier);
// The key a matching page is kept under, and the earlier result it continues.
std::pair<QString, std::optional<StoredResult>> matchStudent(const StoredTest& test,
                                                             const MatchRead& read,
                                                             const QString& fileName);

// "№12" for N12, "Titul 0042" for 0042.
QString studentLabel(const QString& sheetKey);
// The nearest whole percentage, halves away from zero: "78%"; "0%" for no questions.
QString pctText(int correct, int total);
// "05.03.2025  09:07" in the time's own zone.
QString fmtDate(const QDateTime& time);

}  // namespace zm
