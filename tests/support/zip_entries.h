#pragma once
// Reads back an archive the application wrote: entry names in order, with
// their bytes and the file mode and compression each was stored with.

#include <QByteArray>
#include <QList>
#include <QString>

namespace zm::test {

struct ZipRead {
    QString name;
    QByteArray data;
    quint32 mode = 0;  // unix permission bits
    bool deflated = false;
};

// Empty when the bytes are no readable archive.
QList<ZipRead> readZip(const QByteArray& bytes);

}  // namespace zm::test
