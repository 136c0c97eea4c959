// Feeds arbitrary bytes to the reader of the AI helper's answers (the first
// byte picks the HTTP status, the rest is the body) and builds the proposed
// structure as the chat does. A refusal always has a message; a proposed
// structure is either built and agrees with the claimed formula, or refused
// with a message, never both.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/structure/ai/structure_ai.h"
#include "app/structure/smiles_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int kStatus[] = {200, 200, 200, 200, 400, 429, 500, 503};
    const int status = kStatus[data[0] % 8];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    zm::StructureSuggestion suggestion;
    try {
        suggestion = zm::structureSuggestionOf(status, body);
    } catch (const zm::StructureAiException& e) {
        if (e.message().isEmpty()) std::abort();
        return 0;
    }
    if (status != 200) std::abort();
    if (!suggestion.hasStructure()) return 0;
    const zm::SuggestionBuild build = zm::buildSuggestion(suggestion, zm::DrawStyle::skeletal);
    if (build.error.has_value() == bool(build.structure)) std::abort();
    if (build.error && build.error->isEmpty()) std::abort();
    if (build.structure && !suggestion.formula.isEmpty() &&
        zm::normalizeFormula(build.structure->formula()) !=
            zm::normalizeFormula(suggestion.formula))
        std::abort();
    return 0;
}
