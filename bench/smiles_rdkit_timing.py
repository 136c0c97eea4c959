#!/usr/bin/python3
"""Times RDKit on the SMILES benchmark's texts, for comparison in the same run.

For each SMILES given as an argument, prints one line with the mean seconds
of one Chem.MolFromSmiles (parse and sanitize, which includes the Kekulé
form) plus rdDepictor.Compute2DCoords, the number of timed repetitions and
the number of atoms RDKit read:
    <seconds per call> <repetitions> <atoms>
Run with the system Python that has RDKit (python3-rdkit).
"""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor

RDLogger.DisableLog("rdApp.*")


def once(text):
    mol = Chem.MolFromSmiles(text)
    if mol is None:
        raise ValueError("RDKit cannot read " + text)
    rdDepictor.Compute2DCoords(mol)
    return mol


def main():
    for text in sys.argv[1:]:
        atoms = once(text).GetNumAtoms()  # warm-up
        reps = 0
        start = time.perf_counter()
        elapsed = 0.0
        while reps < 10 or elapsed < 0.3:
            once(text)
            reps += 1
            elapsed = time.perf_counter() - start
        print("%.9f %d %d" % (elapsed / reps, reps, atoms))


if __name__ == "__main__":
    main()
