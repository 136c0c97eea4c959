// Feeds arbitrary text to the gross formula reader and the functions built on
// it: nothing may crash, and what reads as a formula must read the same again
// once its blanks are gone.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/reaction/gross_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto counts = zm::parseGross(text);
    if (counts) {
        QString compact = text;
        compact.remove(QChar(u' '));
        if (zm::parseGross(compact) != counts) std::abort();
    }
    (void)zm::isOrganicFormula(text);
    const QString display = zm::grossDisplay(text);
    (void)zm::grossLabels({text, display, text});
    return 0;
}
