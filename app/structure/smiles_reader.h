#pragma once
// Reading a SMILES text into a drawn structural formula.
//
// The text comes from the AI structure helper's server. It is read in a small
// dialect (one molecule, organic subset, aromatic atoms, simple bracket atoms,
// branches, ring bonds up to 99), aromatic rings are given a Kekulé form,
// charged nitro groups are folded into one "NO₂" atom and the atoms are laid
// out in 2D. Every refusal throws SmilesException with a message to show.

#include <QString>

#include "app/structure/smiles_exception.h"
#include "app/structure/structure.h"

namespace zm {

// A structure with atom ids 1..n in reading order, bonds of order 1 to 3 and
// kind 0, coordinates in bond lengths centred on the origin, in the given
// style. Throws SmilesException. The same text always gives the same drawing.
Structure structureFromSmiles(const QString& smiles, DrawStyle style = DrawStyle::skeletal);

// A gross formula made comparable: whitespace dropped and subscript digits
// turned into plain digits; the order of the symbols is kept.
QString normalizeFormula(const QString& formula);

}  // namespace zm
