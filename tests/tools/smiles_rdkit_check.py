#!/usr/bin/python3
"""Reference values for the SMILES reader's check against RDKit.

Reads a corpus file (one SMILES per line, "#" starts a comment line) and
prints one tab-separated line per text:
    <smiles> OK <gross formula> <number of double bonds in the Kekulé form>
    <smiles> KEKULE            (RDKit finds no Kekulé form for its aromatic atoms)
    <smiles> INVALID <reason>  (RDKit refuses it for another reason)
"""
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem.rdMolDescriptors import CalcMolFormula

RDLogger.DisableLog("rdApp.*")


def check(text):
    mol = Chem.MolFromSmiles(text, sanitize=False)
    if mol is None:
        return "INVALID\tparse"
    try:
        Chem.SanitizeMol(mol)
    except (Chem.rdchem.KekulizeException, Chem.rdchem.AtomKekulizeException):
        return "KEKULE"
    except Exception as error:  # valence and other refusals
        return "INVALID\t" + type(error).__name__
    Chem.Kekulize(mol, clearAromaticFlags=True)
    doubles = sum(1 for b in mol.GetBonds() if b.GetBondType() == Chem.BondType.DOUBLE)
    return "OK\t%s\t%d" % (CalcMolFormula(mol), doubles)


def main():
    with open(sys.argv[1], encoding="utf-8") as corpus:
        for line in corpus:
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            print(text + "\t" + check(text))


if __name__ == "__main__":
    main()
