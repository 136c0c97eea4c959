#pragma once
// What an atom label means: an element with its valence, a named group
// ("COOH") or a small formula written with subscript digits ("CH₂").
// Labels compare as exact text; their digits are always the subscript
// digits U+2080..U+2089.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "app/structure/element_counts.h"

namespace zm {

struct GroupDef {
    // The label written from the other end, for a group drawn pointing left.
    QString reversed;
    ElementCounts counts;
};

// Valences of the elements that get implicit hydrogens, in table order.
const QList<std::pair<QString, int>>& kValence();
// The named groups, in table order.
const QList<std::pair<QString, GroupDef>>& kGroups();

std::optional<int> valenceOf(const QString& symbol);
// The named group of that label, or nullptr.
const GroupDef* groupOf(const QString& label);

bool isGroup(const QString& label);
// A named group or a formula label.
bool isGroupLabel(const QString& label);
// The counts of a label made wholly of element tokens (symbols of the
// valence table, each with optional subscript count), when it has more than
// one token or a count: "CH₃", "O₂". None for a bare symbol, for anything
// else, and for counts beyond the 64-bit range.
std::optional<ElementCounts> parseFormulaLabel(const QString& label);
// Hill order: C, then H, then the rest by code units (all by code units
// without carbon); counts of 2 or more as subscript digits; counts not above
// 0 left out.
QString hillLabel(const ElementCounts& counts);
// The element tokens of the label in reverse order: "C₂H₅" gives "H₅C₂".
// Text between tokens is dropped.
QString reverseLabel(const QString& label);

}  // namespace zm
