// Feeds arbitrary text to the SMILES reader: it either refuses with a message
// or gives a structure with ids 1..n, bonds between its own atoms with orders
// 1 to 3, and finite coordinates centred on the origin.

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/structure/smiles_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const zm::Structure s = zm::structureFromSmiles(text);
        if (s.atoms().isEmpty()) std::abort();
        for (qsizetype i = 0; i < s.atoms().size(); ++i) {
            const zm::Atom& a = s.atoms()[i];
            if (a.id != i + 1 || !std::isfinite(a.x) || !std::isfinite(a.y)) std::abort();
        }
        const qint64 n = s.atoms().size();
        for (const zm::Bond& b : s.bonds()) {
            if (b.startAtom < 1 || b.startAtom > n || b.endAtom < 1 || b.endAtom > n) std::abort();
            if (b.order < 1 || b.order > 3 || b.kind != 0) std::abort();
        }
        const zm::StructureBounds box = s.bounds();
        if (std::abs(box.minX + box.maxX) > 1e-6 || std::abs(box.minY + box.maxY) > 1e-6)
            std::abort();
    } catch (const zm::SmilesException& e) {
        if (e.message().isEmpty()) std::abort();
    }
    return 0;
}
