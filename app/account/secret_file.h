#pragma once
// Files that hold tokens: written whole through a temporary file and a
// rename, readable and writable by the owner only.

#include <QByteArray>
#include <QString>

namespace zm {

// Replaces the file with the bytes; false when that failed (the old file is
// then left as it was), with the reason for the teacher in *reason.
bool writeSecretFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

}  // namespace zm
