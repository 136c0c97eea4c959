#pragma once
// The store of every printed test: "testlar.json" in the data folder, one
// JSON array of test objects, with the checked sheets' pictures in the
// folder "tekshirish" beside it. Every operation sees the file as it is on
// disk (what was last read or written is used again only while the file's
// stamp on disk is unchanged), and every change rewrites it whole through
// "testlar.json.tmp", synced, and a rename. The operations may be called
// from any thread; they run one at a time.
//
// A file that cannot be read, or holds tests that cannot be read, loads as
// what could be read (possibly nothing). As soon as it is read a copy of it is
// kept beside it ("testlar.buzilgan-<time>.json") and takeNotice() tells the
// screens, once, how many tests were left out and where the copy lies; a
// write over such a file without a copy fails and the file stays.
//
// An earlier version kept the file in a folder whose name was glued to the
// data root without a separator; its tests are merged in once.

#include <QList>
#include <QString>
#include <optional>

#include "app/stores/test_model.h"

namespace zm {

class TestStore {
public:
    TestStore() = delete;

    // All tests in file order; the readable ones when some cannot be read.
    static QList<StoredTest> load();
    // As load, but none when the file exists and did not read in full (a
    // test left out, or nothing readable).
    static std::optional<QList<StoredTest>> loadWhole();
    // The tests that the bytes of an existing "testlar.json" hold, decoded
    // without the store's state: none when they do not read in full.
    static std::optional<QList<StoredTest>> _decodeWhole(const QByteArray& bytes);
    // Tells the store that the file held these tests, read in full with this
    // stamp (taken before its bytes were read), as its own read would: while
    // the stamp stands, the store uses them again.
    static void _noteWholeRead(const QString& stamp, const QList<StoredTest>& tests);
    // Writes the whole list. Throws UserError ("Testlarni saqlab bo'lmadi: …").
    static void save(const QList<StoredTest>& tests);
    // Replaces the first test with the same id in its place, or appends it.
    // Throws UserError.
    static void put(const StoredTest& test);
    static std::optional<StoredTest> find(const QString& id);
    // A file of that name beside "testlar.json" ("guruhlar.json").
    static QString sibling(const QString& name);
    // "tekshirish/<test id>_<name>.jpg" beside "testlar.json", the folder
    // made when missing. Both parts must be 1 to 64 characters of
    // [0-9A-Za-z_-] (as every id and sheet key the system makes); none for
    // other parts or when the folder cannot be made: no picture then.
    static std::optional<QString> imageFile(const QString& testId, const QString& name);

    // The path of "testlar.json"; merges the legacy folder first and makes
    // the data folder when missing.
    static QString _file();
    // Merges "testlar.json" and the sheet pictures of the legacy folder
    // (root glued to the folder name) into folder, once: the old file is then
    // renamed "testlar.json.eski". A failure leaves everything for the next try.
    static void _migrateLegacy(const QString& root, const QString& folder);

    // A message about a tests file that did not read in full, given once for
    // each state of the file; none else.
    static std::optional<QString> takeNotice();
};

}  // namespace zm
