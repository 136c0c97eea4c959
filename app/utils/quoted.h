#pragma once
// A name as messages show it: between straight double quotation marks.

#include <QString>

namespace zm {

inline QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace zm
