#!/usr/bin/python3
"""Times RDKit on the SMILES benchmark's texts, for comparison in the same run.

For each SMILES given as an argument, prints one line with the mean seconds
of one Chem.MolFromSmiles (parse and sanitize, which includes the Kekulé
form) plus rdDepictor.Compute2DCoords, the number of timed repetitions and
the number of atoms RDKit read:
    <seconds per call> <repetitions> <atoms>
Without arguments it serves: it reads one SMILES per line from standard
input and answers each with the same line on standard output, timed at that
moment, so that a benchmark can time RDKit between its own rows.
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


def timing(text, least):
    atoms = once(text).GetNumAtoms()  # warm-up
    reps = 0
    start = time.perf_counter()
    elapsed = 0.0
    while reps < 10 or elapsed < least:
        once(text)
        reps += 1
        elapsed = time.perf_counter() - start
    return "%.9f %d %d" % (elapsed / reps, reps, atoms)


def main():
    if len(sys.argv) > 1:
        for text in sys.argv[1:]:
            print(timing(text, 0.3))
        return
    for line in sys.stdin:
        text = line.strip()
        if not text:
            continue
        try:
            print(timing(text, 0.1), flush=True)
        except Exception as e:  # an unreadable text answers with its reason
            print("error " + str(e).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
