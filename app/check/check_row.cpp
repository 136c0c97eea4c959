/*
 * Takes one picture of an answer sheet through reading, grading and recording, and returns a row
 * with either a score or an error message. scanBytes goes by test.match to scanMatch or
 * scanNormal; both offer the reader the keys of the test's titles, grade what it returns and
 * record the result. Recording works on a copy that is assigned back last, so an exception on the
 * way leaves the test as it was. A matching sheet may have several pages: matchStudent finds the
 * result a page continues, and gradeMatch merges the marks of both.
 */
#include "app/check/check_row.h"

#include <QSaveFile>
#include <cmath>
#include <exception>

#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"

namespace zm {

namespace {

QString notInTest(const QString& titul) {
    return QStringLiteral("Titul raqami ") + titul + QStringLiteral(" bu testga tegishli emas");
}

// Only the file, the message and perhaps the key are set. Without a picture and with an error,
// ScanView::read answers false for such a row.
CheckRow failedRow(const QString& fileName, const QString& message, const QString& sheetKey = {}) {
    CheckRow row;
    row.file = fileName;
    row.error = message;
    row.sheetKey = sheetKey;
    return row;
}

// The picture is a convenience: a failure to keep it leaves the result without one.
void keepPicture(const QString& testId, const QString& name, const std::optional<QByteArray>& jpg) {
    if (!jpg || jpg->isEmpty()) return;
    const std::optional<QString> path = TestStore::imageFile(testId, name);
    if (!path) return;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier picture of the same name intact.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) return;
    if (file.write(*jpg) != jpg->size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

// One result per sheet key, the latest at the end.
void replaceResult(StoredTest& test, StoredResult result) {
    // matchStudent depends on this order: it takes the last result as the newest and looks for a
    // pupil from the back.
    test.results.removeIf([&](const StoredResult& r) { return r.sheetKey == result.sheetKey; });
    test.results.append(std::move(result));
}

// Keeps the picture, replaces the sheet's result and gives the sheet to its
// pupil; the test changes only when all of it went through.
void record(StoredTest& test, StoredResult result, const QString& picture,
            const std::optional<QByteArray>& image) {
    // The copy is taken after the reader has finished, so changes made to the test during the wait
    // are not lost when it is assigned back.
    StoredTest changed = test;
    keepPicture(changed.id, picture, image);
    result.checkedAt = StoredTime::now();
    // Both strings are copied out first because the move below may leave result empty.
    const QString key = result.sheetKey, pupilId = result.pupilId;
    replaceResult(changed, std::move(result));
    GuruhStore::assignById(changed, key, pupilId);
    test = std::move(changed);
}

// N12 gives 12. Text that is no number gives 0, which never raises the maximum matchStudent looks
// for.
int keyNumber(const QString& sheetKey) {
    QString digits = sheetKey;
    const qsizetype n = digits.indexOf(QLatin1Char('N'));
    if (n >= 0) digits.remove(n, 1);
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

QCoro::Task<CheckRow> scanNormal(StoredTest& test, QByteArray bytes, QString fileName,
                                 std::optional<QString> forcedSid,
                                 std::optional<QString> forcedTitul) {
    SheetKeys keys;
    // A title whose variant has no key row is not offered to the reader.
    for (const auto& [titul, variant] : test.titles)
        if (const QList<int>* row = test.keys.find(variant)) keys.insert(titul, *row);
    SheetRead read;
    try {
        read = co_await readAnswerSheet(bytes, test.rowCount(), forcedTitul, keys, test.id4);
    } catch (const SheetReadError& e) {
        // Caught here, the reader's message reaches the row as it is; scanBytes would put
        // "Xatolik: " before it.
        co_return failedRow(fileName, e.message());
    }
    CheckRow row = gradeSheet(fileName, read, test);
    // Leaving before record means that a sheet without a key stores neither a result nor a
    // picture.
    if (row.error) co_return row;

    StoredResult result;
    result.sheetKey = row.sheetKey;
    result.variant = row.variant;
    result.correct = row.correct;
    result.total = row.total;
    result.file = fileName;
    result.answers = row.answers;
    // A forced pupil goes into the stored result only; row.sid still tells what the sheet itself
    // said.
    result.pupilId = forcedSid ? *forcedSid : row.sid;
    record(test, std::move(result), row.sheetKey, row.image);
    co_return row;
}

QCoro::Task<CheckRow> scanMatch(StoredTest& test, QByteArray bytes, QString fileName,
                                std::optional<QString> forcedSid,
                                std::optional<QString> forcedTitul) {
    QMap<int, MatchSheetSpec> byVariant;
    for (const auto& [variant, layout] : *test.match) {
        const QList<int>* key = test.keys.find(variant);
        // A variant needs both a layout and a key to be read; without the key it is left out here
        // and its titles are left out below.
        if (!key) continue;
        MatchSheetSpec spec;
        spec.rows = layout.rows;
        spec.cols = int(layout.columns.size());
        spec.labelColMm = layout.labelWidth;
        spec.key = *key;
        byVariant.insert(variant, spec);
    }
    QMap<QString, MatchSheetSpec> byTitul;
    for (const auto& [titul, variant] : test.titles)
        if (byVariant.contains(variant)) byTitul.insert(titul, byVariant.value(variant));
    const bool same = test.matchSame();
    std::optional<MatchSheetSpec> own;
    // When everybody has the same sheet, the spec of variant 1 serves for all and a forced Titul
    // has no meaning, so it is dropped.
    if (same) {
        if (byVariant.contains(1)) own = byVariant.value(1);
        forcedTitul.reset();
    }
    MatchRead read;
    try {
        read = co_await readMatchSheet(bytes, byTitul, forcedTitul, own, test.id4);
    } catch (const SheetReadError& e) {
        co_return failedRow(fileName, e.message());
    }
    // This has to come before matchStudent, which finds the pupil's earlier pages by this ID.
    if (forcedSid) read.id = *forcedSid;

    const auto [sheetKey, earlier] = matchStudent(test, read, fileName);
    CheckRow row = gradeMatch(fileName, read, test, sheetKey, earlier);
    if (row.error) co_return row;

    StoredTest changed = test;
    // Page 1 of N3 is kept as N3 and page 2 as N3_p2, so pages do not overwrite each other.
    // removeSheetPictures builds the same names to delete them.
    const QString picture = row.page == 1
                                ? row.sheetKey
                                : row.sheetKey + QStringLiteral("_p") + QString::number(row.page);
    keepPicture(changed.id, picture, row.image);
    // A page on which no ID was read keeps the pupil known from the earlier pages.
    const QString pupilId = !read.id.isEmpty() ? read.id : earlier ? earlier->pupilId : QString();
    StoredResult result;
    result.sheetKey = row.sheetKey;
    result.variant = row.variant;
    result.correct = row.correct;
    result.total = row.total;
    result.checkedAt = StoredTime::now();
    // A merged result keeps the file name it was first stored under.
    result.file = earlier ? earlier->file : fileName;
    result.pageMarks = row.pageMarks;
    result.pupilId = pupilId;
    replaceResult(changed, std::move(result));
    GuruhStore::assignById(changed, row.sheetKey, pupilId);
    test = std::move(changed);
    co_return row;
}

QCoro::Task<CheckRow> scanAny(StoredTest& test, QByteArray bytes, QString fileName,
                              std::optional<QString> forcedSid,
                              std::optional<QString> forcedTitul) {
    if (test.match)
        co_return co_await scanMatch(test, std::move(bytes), fileName, forcedSid, forcedTitul);
    co_return co_await scanNormal(test, std::move(bytes), fileName, forcedSid, forcedTitul);
}

}  // namespace

QStringList answersToLetters(const QList<int>& values) {
    QStringList out;
    out.reserve(values.size());
    for (int v : values) out << (v >= 0 && v <= 3 ? QString(QChar(u'A' + v)) : QString());
    return out;
}

ScanView CheckRow::view() const {
    ScanView v;
    v.sheetKey = sheetKey;
    v.correct = correct;
    v.total = total;
    v.wrong = wrong;
    v.wrongLabels = wrongLabels;
    v.image = image;
    v.error = error;
    // Only gradeSheet fills answers and key, so both stay unset in the view of a matching sheet or
    // a failed row.
    if (answers) v.answers = answersToLetters(*answers);
    if (key) v.key = answersToLetters(*key);
    return v;
}

CheckRow gradeSheet(const QString& fileName, const SheetRead& read, const StoredTest& test) {
    const int* variant = test.titles.find(read.titul);
    const QList<int>* key = variant ? test.keys.find(*variant) : nullptr;
    if (!key) return failedRow(fileName, notInTest(read.titul), read.titul);
    CheckRow row;
    row.file = fileName;
    row.sheetKey = read.titul;
    row.variant = *variant;
    QList<int> answers;
    answers.reserve(key->size());
    for (qsizetype i = 0; i < key->size(); ++i) {
        const int given = read.answers.value(i, -1);
        answers << given;
        // A negative key entry is not scored, but its answer was already added, so answers and key
        // stay aligned. With key {0, 2, -1, 1} and answers {0, 3, 1}, question 3 is left out and
        // question 4 reads as -1: 1 correct of 3, wrong 2 and 4.
        if ((*key)[i] < 0) continue;
        ++row.total;
        if (given == (*key)[i])
            ++row.correct;
        else
            row.wrong << int(i + 1);
    }
    row.image = read.annotatedJpg;
    row.answers = answers;
    row.key = *key;
    row.sid = read.id;
    return row;
}

CheckRow gradeMatch(const QString& fileName, const MatchRead& read, const StoredTest& test,
                    const QString& sheetKey, const std::optional<StoredResult>& earlier) {
    const int* titled = test.matchSame() ? nullptr : test.titles.find(sheetKey);
    // 0 stands for no variant and leads to the error row below.
    const int variant = test.matchSame() ? 1 : titled ? *titled : 0;
    const QList<int>* key = variant ? test.keys.find(variant) : nullptr;
    if (!key) return failedRow(fileName, notInTest(sheetKey), sheetKey);

    OrderedMap<int, QList<int>> marks;
    // The marks start from the pages already stored, so the whole sheet is graded again with each
    // page and not just the new one.
    if (earlier && earlier->pageMarks) marks = *earlier->pageMarks;
    marks.insert(read.page, read.answers);

    const MatchVariant* layout = test.match ? test.match->find(variant) : nullptr;
    CheckRow row;
    row.file = fileName;
    row.sheetKey = sheetKey;
    row.variant = variant;
    row.total = int(key->size());
    QStringList labels;
    for (qsizetype i = 0; i < key->size(); ++i) {
        QList<int> seen;
        // A column is right when exactly one mark was seen across the pages and it equals the key.
        // With key 3, a -1 on page 1 and a 3 on page 2 are right; a 2 and a 3 are wrong. Columns
        // answered on a page not yet scanned count as wrong until it comes.
        for (const auto& [page, values] : marks)
            if (i < values.size() && values[i] != -1) seen << values[i];
        if (seen.size() == 1 && seen.first() == (*key)[i]) {
            ++row.correct;
            continue;
        }
        row.wrong << int(i + 1);
        // One label is added per wrong number, even an empty one, so both lists can be read in
        // step.
        labels << (layout ? layout->columns.value(i) : QString());
    }
    row.wrongLabels = labels;
    row.page = read.page;
    row.pageMarks = marks;
    row.image = read.annotatedJpg;
    row.sid = read.id;
    return row;
}

std::pair<QString, std::optional<StoredResult>> matchStudent(const StoredTest& test,
                                                             const MatchRead& read,
                                                             const QString& fileName) {
    const QList<StoredResult>& results = test.results;
    if (!test.matchSame()) {
        for (const StoredResult& r : results)
            if (r.sheetKey == read.titul) return {read.titul, r};
        return {read.titul, std::nullopt};
    }
    if (!read.id.isEmpty()) {
        // The search runs from the back, so the pupil's newest result is the one continued.
        for (qsizetype i = results.size() - 1; i >= 0; --i) {
            if (results[i].pupilId != read.id) continue;
            // A sheet of one page reuses the key but hands back no earlier result, so a second
            // scan replaces the first instead of merging with it.
            if (read.pages == 1) return {results[i].sheetKey, std::nullopt};
            return {results[i].sheetKey, results[i]};
        }
    }
    if (read.pages == 1) {
        for (const StoredResult& r : results)
            if (r.file == fileName) return {r.sheetKey, std::nullopt};
    } else if (!results.isEmpty()) {
        // A page joins the newest result if that one lacks this page number and at least one of
        // the two has no ID. Two known IDs would belong to different pupils here, as the search
        // above found no match. After N4 with page 1 only, page 2 joins N4, while another page 1
        // gets a new key.
        const StoredResult& newest = results.last();
        if (newest.pageMarks && !newest.pageMarks->contains(read.page) &&
            (read.id.isEmpty() || newest.pupilId.isEmpty()))
            return {newest.sheetKey, newest};
    }
    // The next number follows the largest in use, not the count: with only N1 and N5 left, the new
    // key is N6.
    int largest = 0;
    for (const StoredResult& r : results) largest = std::max(largest, keyNumber(r.sheetKey));
    return {QStringLiteral("N") + QString::number(largest + 1), std::nullopt};
}

QCoro::Task<CheckRow> scanBytes(StoredTest& test, QByteArray bytes, QString fileName,
                                std::optional<QString> forcedSid,
                                std::optional<QString> forcedTitul) {
    try {
        // The task is awaited inside the try so that exceptions from reading and recording surface
        // here and become rows.
        co_return co_await scanAny(test, std::move(bytes), fileName, forcedSid, forcedTitul);
    } catch (const UserError& e) {
        co_return failedRow(fileName, QStringLiteral("Xatolik: ") + e.message());
    } catch (const std::exception& e) {
        co_return failedRow(fileName, QStringLiteral("Xatolik: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        co_return failedRow(fileName, QStringLiteral("Xatolik: noma'lum xato"));
    }
}

QString studentLabel(const QString& sheetKey) {
    if (sheetKey.startsWith(QLatin1Char('N'))) return QStringLiteral("№") + sheetKey.mid(1);
    return QStringLiteral("Titul ") + sheetKey;
}

QString pctText(int correct, int total) {
    if (total == 0) return QStringLiteral("0%");
    // 100.0 makes the division a floating one: 7 of 9 is 77.78 and gives 78%.
    return QString::number(qint64(std::round(100.0 * correct / total))) + QLatin1Char('%');
}

QString fmtDate(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy  HH:mm"));
}

}  // namespace zm
