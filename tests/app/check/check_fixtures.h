#pragma once
// Stored tests and filled-in sheet pictures for the checking tests: a normal
// test whose Tituls 0001, 0002, … alternate between two variants, and a
// matching test printed once for everybody.

#include <QDir>
#include <QFile>
#include <QPdfWriter>

#include "app/stores/test_store.h"
#include "tests/app/omr/sheet_simulation.h"

namespace zm::test {

// Variant 1 and 2 keys of a 30-question test.
inline QList<int> sampleKey(int variant) {
    QList<int> key;
    for (int i = 0; i < 30; ++i) key << (i * (variant + 1) + variant) % 4;
    return key;
}

inline StoredTest normalTest(int tituls = 4, const QString& id = QStringLiteral("1700000000001")) {
    StoredTest t;
    t.id = id;
    t.created = StoredTime::now();
    t.name = QStringLiteral("Kimyo 9-sinf");
    t.keys.insert(1, sampleKey(1));
    t.keys.insert(2, sampleKey(2));
    for (int i = 1; i <= tituls; ++i)
        t.titles.insert(QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')), (i - 1) % 2 + 1);
    t.id4 = true;
    return t;
}

// A scan of a 30-question sheet with that Titul, ID and answers.
inline QByteArray normalSheet(const QString& titul, const QList<int>& answers,
                              const QString& id = {}, unsigned seed = 3) {
    const double dpi = 150;
    const SheetGeometry g(30, 4);
    QImage sheet = printedSheet(30, dpi);
    fillSheet(sheet, dpi, g, titul, id, answers, seed);
    return encoded(sheet, 90);
}

// A matching test of one sheet for every pupil: `spec` as variant 1.
inline StoredTest sameSheetTest(const MatchSheetSpec& spec,
                                const QString& id = QStringLiteral("1700000000002")) {
    StoredTest t;
    t.id = id;
    t.created = StoredTime::now();
    t.name = QStringLiteral("Moslashtirish");
    t.keys.insert(1, spec.key);
    MatchVariant v;
    v.columns = numbered(QStringLiteral("Q"), spec.cols);
    v.rows = spec.rows;
    v.labelWidth = spec.labelColMm;
    OrderedMap<int, MatchVariant> match;
    match.insert(1, v);
    t.match = match;
    t.id4 = true;
    return t;
}

// One page of a same-sheet matching test marked with `marks`.
inline QByteArray samePage(const MatchSheetSpec& spec, int page, const QList<int>& marks,
                           const QString& id = {}, unsigned seed = 5) {
    return encoded(filledMatchPage(spec, page, false, 150, {}, id, marks, seed), 90);
}

// Each picture on an A4 page of its own, inside the writer's margins.
inline QByteArray pdfOf(const QList<QImage>& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter p(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) writer.newPage();
        p.drawImage(QRect(0, 0, p.device()->width(), p.device()->height()), pages[i]);
    }
    p.end();
    return bytes;
}

// Removes the stored tests and every sheet picture.
inline void clearTests() {
    QFile::remove(TestStore::_file());
    QDir(TestStore::sibling(QStringLiteral("tekshirish"))).removeRecursively();
    TestStore::takeNotice();
}

inline bool pictureExists(const StoredTest& t, const QString& name) {
    const std::optional<QString> path = TestStore::imageFile(t.id, name);
    return path && QFile::exists(*path);
}

}  // namespace zm::test
