#include "app/account/secret_file.h"

#include "app/utils/safe_file.h"

namespace zm {

bool writeSecretFile(const QString& path, const QByteArray& bytes, QString* reason) {
    // The temporary file is owner-only before the token is in it.
    const std::optional<QString> failure = writeFileSafely(path, bytes);
    if (failure && reason) *reason = *failure;
    return !failure;
}

}  // namespace zm
