#pragma once
// The molecule graph of a SMILES text as it is read, and the three steps that
// turn it into a drawable structure: fixing aromatic bond orders (Kekulé form),
// folding charged nitro groups into one "NO₂" atom, and 2D placement.
//
// structureFromSmiles (smiles_reader.h) runs these in order; they are exposed
// here so that tests and benchmarks can look at each step on its own.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zm::smiles {

// One atom as read. Aromatic letters are stored upper-cased in `el`, with
// `aromatic` set. After nitro folding `el` may hold the group label "NO₂".
struct PAtom {
    QString el;
    bool aromatic = false;
    std::optional<int> hCount;  // hydrogens written in a bracket atom; none outside brackets
    int charge = 0;             // +1, -1 or 0
};

// One bond as read; `a` is the atom read first. Order 0 is an aromatic bond
// whose order is not fixed yet; after kekulize every bond has order 1 to 3.
struct PBond {
    int a = 0;
    int b = 0;
    int order = 1;
};

// At most one bond joins any two atoms: a ring bond written between atoms
// already bonded gives that bond its own order instead.
struct ParsedSmiles {
    std::vector<PAtom> atoms;
    std::vector<PBond> bonds;
};

// A 2D point in bond-length units.
struct Offset2 {
    double x = 0;
    double y = 0;
};

// Longest text and largest molecule the reader accepts. The texts come from a
// server and are read on the UI thread; these keep one reading short.
inline constexpr int kMaxSmilesLength = 1500;
inline constexpr int kMaxSmilesAtoms = 400;

// Reads the text into atoms and bonds; throws SmilesException on any text
// outside the supported dialect.
ParsedSmiles parse(const QString& text);

// Gives every bond of order 0 the order 1 or 2 so that each aromatic atom that
// needs a double bond gets exactly one. Throws SmilesException when no such
// assignment exists; the lists are then unchanged.
void kekulize(std::vector<PAtom>& atoms, std::vector<PBond>& bonds);

// Folds every [N+](=O)[O-] group into one atom "NO₂" and drops its oxygens.
// Throws SmilesException when a charged atom remains.
void collapseNitro(std::vector<PAtom>& atoms, std::vector<PBond>& bonds);

// How long the placement relaxes a drawing: until it has settled (its
// atoms then stand within a hundredth of a bond of where all the passes put
// them), or through all the passes.
enum class Relaxation { untilSettled, allPasses };

// 2D coordinates, one per atom, bonds about 1.0 long, centred on the origin.
std::vector<Offset2> layout(const std::vector<PAtom>& atoms, const std::vector<PBond>& bonds,
                            Relaxation relaxation = Relaxation::untilSettled);

// Breadth-first shortest path from start to target that does not use the bond
// between avoidA and avoidB (either direction). Lists the atoms from target
// back to start; none when there is no such path.
std::optional<std::vector<int>> shortest(const std::vector<std::vector<int>>& adjacency, int start,
                                         int target, int avoidA, int avoidB);

// Turns the drawing onto the 60° grid, picks the widest of twelve turns and
// centres the bounding box on the origin.
std::vector<Offset2> normalize(const std::vector<Offset2>& points,
                               const std::vector<std::pair<int, int>>& edges);

}  // namespace zm::smiles
