#include "app/utils/file_names.h"

#include <QRegularExpression>

namespace zm {

QString plainFileName(const QString& name) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_\\-. ]+"));
    QString out = name;
    out.replace(other, QStringLiteral("_"));
    return out;
}

}  // namespace zm
