#include "app/account/secret_file.h"

#include <QFile>
#include <QSaveFile>

namespace zm {

bool writeSecretFile(const QString& path, const QByteArray& bytes) {
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The temporary file gets the rights before the token is in it.
    file.setPermissions(ownerOnly);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    QFile::setPermissions(path, ownerOnly);
    return true;
}

}  // namespace zm
