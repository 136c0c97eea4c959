#pragma once
// Writes a ZIP archive in memory: the container of the workbooks and Word
// documents the application saves. Every entry is deflated, carries file mode
// 0644 and the time of writing, and lies in the archive in the order given.

#include <QByteArray>
#include <QList>
#include <QString>

namespace zm {

struct ZipEntry {
    QString name;  // path inside the archive, with forward slashes
    QByteArray data;
};

// The archive's bytes. Throws std::runtime_error only when libzip itself fails
// (out of memory) or its module library cannot be loaded; any list of
// entries, even an empty one, gives an archive.
QByteArray buildZip(const QList<ZipEntry>& entries);

}  // namespace zm
