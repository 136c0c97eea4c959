/*
 * Resolves one function from a library in the data folder beside the executable; destroying the
 * local QLibrary does not unload the module.
 */
#include "app/utils/module_entry.h"

#include <QCoreApplication>
#include <QLibrary>

namespace zm {

QFunctionPointer moduleEntry(const QString& baseName, const char* symbol, QString* failure) {
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + baseName);
    const QFunctionPointer entry = library.load() ? library.resolve(symbol) : nullptr;
    if (!entry && failure) *failure = library.errorString();
    return entry;
}

}  // namespace zm
