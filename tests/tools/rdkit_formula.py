"""Molecular formulas of SMILES strings, computed by RDKit.

Reads one SMILES per line on standard input and writes, per line, the Hill
formula ("C2H6O") or "ERROR" followed by the reason. Exits with 3 when RDKit
cannot be imported, so that callers can tell a missing toolkit from a failure.
"""

import sys

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import rdMolDescriptors
except ImportError as exc:  # pragma: no cover - depends on the machine
    print(f"rdkit unavailable: {exc}", file=sys.stderr)
    sys.exit(3)


def main() -> int:
    RDLogger.DisableLog("rdApp.*")
    for line in sys.stdin:
        smiles = line.strip()
        if not smiles:
            continue
        mol = Chem.MolFromSmiles(smiles)
        if mol is None:
            print(f"ERROR cannot read {smiles}")
        else:
            print(rdMolDescriptors.CalcMolFormula(mol))
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
