#!/usr/bin/python3
"""Writes the SMILES corpus that the reader is checked against RDKit with.

The corpus mixes well-known molecules with molecules assembled at random from
a core and a few substituents, written in a random atom order so that the
Kekulé pairing meets rings from every side. Only texts in the reader's
dialect are kept: one molecule, no isotopes, no charges other than nitro
groups, and only atoms whose hydrogens follow from the plain valences
(C 4, N 3, O 2, S 2 and the halogens). A nitro group written uncharged with
two double bonds stays so in our drawing, while RDKit rewrites it in the
charged form, so that spelling is left out. A second section lists texts with
aromatic systems that have no Kekulé form.

Run with the system Python that has RDKit:
    /usr/bin/python3 tests/tools/make_smiles_corpus.py > tests/data/smiles/corpus.txt
"""
import random
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

KNOWN = [
    "C", "CC", "CCO", "CCCCCC", "CC(C)C", "CC(C)(C)C", "C=C", "C#C", "CC#N", "C=CC=C",
    "C=C=C", "CC(=O)O", "CC(=O)OCC", "OCC(O)CO", "NCC(=O)O", "CC(N)C(=O)O", "NC(=O)N",
    "ClC(Cl)(Cl)Cl", "FC(F)(F)C(=O)O", "BrCCBr", "ICI", "CSC", "CCS", "OC1CCCCC1",
    "C1CC1", "C1CCC1", "C1CCCC1", "C1CCCCC1", "C1CCCCCC1", "C1CCCCCCC1", "C1=CCCCC1",
    "C1CC2CCC1C2", "C1CC2CC1CC2", "C12CC1CC2", "C1CCC2(CC1)CCCC2",
    "c1ccccc1", "Cc1ccccc1", "Oc1ccccc1", "Nc1ccccc1", "O=Cc1ccccc1", "OC(=O)c1ccccc1",
    "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1", "c1ccc2c(c1)ccc1ccccc12",
    "c1cc2ccc3cccc4ccc(c1)c2c34", "c1ccc2c(c1)c1ccccc1c1ccccc21",
    "c1cc2ccc3ccc4ccc5ccc6ccc1c1c2c3c4c5c61", "c1cc2cccccc2c1",
    "c1ccncc1", "c1cncnc1", "c1cnccn1", "c1ccnnc1", "c1ncncn1", "c1ccc2ncccc2c1",
    "c1ccc2cnccc2c1", "c1cc[nH]c1", "c1ccoc1", "c1ccsc1", "c1c[nH]cn1", "c1cocn1",
    "c1cscn1", "c1ccc2[nH]ccc2c1", "c1ccc2occc2c1", "c1ccc2sccc2c1",
    "c1ccc2c(c1)[nH]c1ccccc12", "c1ncc2[nH]cnc2n1", "Cn1cnc2c1c(=O)n(C)c(=O)n2C",
    "O=c1cc[nH]cc1", "O=c1ccc(=O)cc1", "Cc1ccc(C)cc1", "Cc1cc(C)cc(C)c1",
    "CC(=O)Oc1ccccc1C(=O)O", "CC(C)Cc1ccc(cc1)C(C)C(=O)O", "CC(=O)Nc1ccc(O)cc1",
    "COc1ccc(C=O)cc1O", "Oc1c(Br)cc(Br)cc1Br", "c1ccc(cc1)c1ccccc1", "c1ccc(cc1)-c1ccccc1",
    "C=Cc1ccccc1", "C#Cc1ccccc1", "N#Cc1ccccc1", "Clc1ccc(Cl)cc1", "Fc1ccccc1F",
    "Ic1ccccc1", "OCC1OC(O)C(O)C(O)C1O", "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
    "F/C=C/F", "F/C=C\\F", "C[C@@H](O)C(=O)O", "C[C@](N)(O)C(=O)O",
    "[O-][N+](=O)c1ccccc1", "C[N+](=O)[O-]", "Cc1c(cc(cc1[N+](=O)[O-])[N+](=O)[O-])[N+](=O)[O-]",
    "Oc1c(cc(cc1[N+](=O)[O-])[N+](=O)[O-])[N+](=O)[O-]", "O=[N+]([O-])c1ccc2ccccc2c1",
    "[O-][N+](=O)c1ccc(o1)C=O", "[O-][N+](=O)c1cccs1", "[O-][N+](=O)c1cc[nH]c1",
    "CCCCCCCCCCCCCCCCCC(=O)O", "CCCCCCCC/C=C\\CCCCCCCC(=O)O",
    "CCCCCCCCCCCCCCCCCC(=O)OCC(COC(=O)CCCCCCCCCCCCCCCCC)OC(=O)CCCCCCCCCCCCCCCCC",
    "C%10CC%10", "C%12CCC%12", "C=1CCCCC=1", "C1CCCCC=1", "c1cc%11ccccc%11cc1",
    "[CH3]C", "[13CH3]CC", "[nH]1cccc1", "n1ccccc1", "o1cccc1", "s1cccc1",
]

# Nothing here may be refused as a text; RDKit must fail to find a Kekulé form.
NO_KEKULE = [
    "n1cccc1", "c1cccc1", "c1ccccc1c", "c1cccccc1", "o1ccccc1", "c1ccc2cccc2c1",
    "Cc1cccc1", "c1ccc2c(c1)ccc2", "c1ccc(cc1)c1cccc1", "c1ccncc1c",
]

CORES = [
    "C", "CC", "CCC", "CCCC", "CCCCCC", "C=CC", "CC=CC", "C#CC", "C1CCCCC1", "C1CCCC1",
    "C1CC1", "C1CCC1", "C1CCCCCC1", "C1CCCCCCC1", "C1=CCCCC1", "C1CCOC1", "C1CCNCC1",
    "c1ccccc1", "c1ccncc1", "c1cncnc1", "c1ccoc1", "c1ccsc1", "c1cc[nH]c1", "c1c[nH]cn1",
    "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1", "c1ccc2c(c1)ccc1ccccc12", "c1ccc2[nH]ccc2c1",
    "c1ccc2ncccc2c1", "c1ccc2occc2c1", "c1ccc2sccc2c1", "c1cc2cccccc2c1",
    "c1ccc(cc1)c1ccccc1", "c1ccc2c(c1)[nH]c1ccccc12", "c1cc2ccc3cccc4ccc(c1)c2c34",
]

SUBSTITUENTS = [
    "*C", "*CC", "*CCC", "*C(C)C", "*CCCCCC", "*O", "*OC", "*OCC", "*N", "*NC", "*N(C)C",
    "*Cl", "*Br", "*F", "*I", "*S", "*SC", "*C(=O)O", "*C=O", "*C(C)=O", "*C#N", "*C=C",
    "*C#C", "*C#CC", "*[N+](=O)[O-]", "*OC(=O)C", "*NC(=O)C", "*C(=O)OC", "*C(F)(F)F",
    "*c1ccccc1", "*c1ccncc1", "*c1ccco1", "*c1cccs1", "*c1cc[nH]c1", "*C1CCCCC1",
    "*C1CC1", "*C1CCCCCCC1", "*C=CC=C", "*CC(=O)O", "*CO", "*CN", "*c1ccc2ccccc2c1",
]

ALLOWED_VALENCE = {"C": 4, "N": 3, "O": 2, "S": 2, "F": 1, "Cl": 1, "Br": 1, "I": 1}


def in_dialect(mol):
    """Our reader counts hydrogens from plain valences; keep molecules where
    that agrees with the chemistry."""
    if len(Chem.GetMolFrags(mol)) != 1 or mol.GetNumAtoms() > 120:
        return False
    for atom in mol.GetAtoms():
        sym = atom.GetSymbol()
        if sym not in ALLOWED_VALENCE or atom.GetIsotope():
            return False
        charge = atom.GetFormalCharge()
        if charge and sym not in ("N", "O"):  # only the nitro substituent is charged
            return False
        if charge == 0 and atom.GetTotalValence() != ALLOWED_VALENCE[sym]:
            return False
    return True


def attach(core, substituent, rng):
    mol = Chem.RWMol(Chem.CombineMols(core, substituent))
    free = [a.GetIdx() for a in mol.GetAtoms()
            if a.GetIdx() < core.GetNumAtoms() and a.GetTotalNumHs() > 0]
    if not free:
        return None
    target = rng.choice(free)
    dummy = next(a for a in mol.GetAtoms() if a.GetAtomicNum() == 0)
    neighbour = dummy.GetNeighbors()[0].GetIdx()
    mol.AddBond(target, neighbour, Chem.BondType.SINGLE)
    t = mol.GetAtomWithIdx(target)
    if t.GetNoImplicit() or t.GetNumExplicitHs():
        t.SetNumExplicitHs(max(0, t.GetNumExplicitHs() - 1))
    mol.RemoveAtom(dummy.GetIdx())
    try:
        Chem.SanitizeMol(mol)
    except Exception:
        return None
    return mol.GetMol()


def random_molecules(count, rng):
    cores = [Chem.MolFromSmiles(s) for s in CORES]
    subs = [Chem.MolFromSmiles(s) for s in SUBSTITUENTS]
    seen = set()
    out = []
    while len(out) < count:
        mol = rng.choice(cores)
        for _ in range(rng.randint(0, 4)):
            grown = attach(mol, rng.choice(subs), rng)
            if grown is not None:
                mol = grown
        if not in_dialect(mol):
            continue
        text = Chem.MolToRandomSmilesVect(mol, 1, randomSeed=rng.randint(1, 10**6))[0]
        if "." in text or text in seen or len(text) > 400:
            continue
        seen.add(text)
        out.append(text)
    return out


def main():
    rng = random.Random(20261231)
    lines = ["# SMILES texts in the reader's dialect, one per line.",
             "# Generated by tests/tools/make_smiles_corpus.py; RDKit gives the reference values."]
    lines += KNOWN
    lines += random_molecules(320, rng)
    lines.append("# No Kekulé form exists for these.")
    lines += NO_KEKULE
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
