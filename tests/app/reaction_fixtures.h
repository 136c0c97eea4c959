#pragma once
// Substances and reactions written the short way for the model and display tests.

#include "app/reaction.h"

namespace zm::test {

inline SubstancePtr sub(const QString& t, bool locked = false, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .l = locked, .s = std::move(s)});
}

inline Reaction reaction(Substances left, Substances right) {
    Reaction r;
    r.left = std::move(left);
    r.right = std::move(right);
    return r;
}

// 2H₂ + O₂ → 2H₂O with every other field at its default.
inline Reaction water() {
    return reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")});
}

}  // namespace zm::test
