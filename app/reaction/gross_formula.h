#pragma once
// Gross (molecular) formulas as the teacher types them: reading "Ca(OH)₂" or
// "C2H5OH" into element counts, telling organic formulas apart, writing organic
// formulas in one canonical order, labelling lists of formulas and comparing a
// typed formula with a drawn structure.

#include <QString>
#include <QStringList>
#include <optional>

#include "app/structure/element_counts.h"

namespace zm {

// The element counts of a gross formula (blanks ignored, subscript or plain
// digits, nested parentheses with multipliers), or none when the text is not a
// gross formula: a leading coefficient, charges, square brackets, unbalanced
// parentheses, no element at all, or a count beyond 64 bits.
std::optional<ElementCounts> parseGross(const QString& text);

// Whether the formula counts as organic: it holds carbon and hydrogen, is not
// carbonic acid written as "H₂CO₃", and any element outside C, H, O, N, S, P
// and the halogens comes with a "CH" written in it (salts such as CH₃COONa).
bool isOrganicFormula(const QString& text);

// The formula trimmed; an organic formula is rewritten as C, H and then the
// other elements in code-unit order, counts of 2 or more in subscript digits.
QString grossDisplay(const QString& text);

// Display labels for a list of formulas: the display form, except where two
// entries share a display form (isomers), which keep the text as written.
QStringList grossLabels(const QStringList& texts);

class Structure;
// The message about a typed gross formula that does not fit the drawn
// structure (hydrogens included), or none when the typed text is blank or
// every element count agrees.
std::optional<QString> grossProblem(const Structure& structure, const QString& typed);

}  // namespace zm
