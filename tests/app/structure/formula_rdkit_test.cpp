// Checks the gross formula of drawn structures against RDKit, an independent
// chemistry toolkit: each structure is written as SMILES (bare element symbols
// so that RDKit adds the hydrogens by its own valence rules) and RDKit's
// molecular formula must equal ours.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <cmath>
#include <functional>
#include <numbers>

#include "app/structure/structure_builder.h"
#include "app/structure/structure_ops.h"

using namespace zm;

namespace {

constexpr char kPython[] = "/usr/bin/python3";

// SMILES of a group label, written so that the atom bonded to the rest of the
// molecule comes first and everything after it stands in branches.
QString groupSmiles(const QString& label) {
    // The branches matter because the writer appends ring digits and further bonds after this
    // text. In "C(=O)(O)" they still belong to the carbon; in "C(=O)O" they would go to the oxygen
    // and give another molecule.
    static const QHash<QString, QString> groups = {
        {"OH", "O"},
        {u"NH₂"_qs, "N"},
        {"COOH", "C(=O)(O)"},
        {"CHO", "C(=O)"},
        {u"NO₂"_qs, "[N+](=O)([O-])"},
        {u"CH₃"_qs, "C"},
        {u"C₂H₅"_qs, "C(C)"},
        {u"OCH₃"_qs, "O(C)"},
        {"SH", "S"},
        {u"SO₃H"_qs, "S(=O)(=O)(O)"},
        {"CN", "C(#N)"},
        {u"CF₃"_qs, "C(F)(F)(F)"},
        {u"CCl₃"_qs, "C(Cl)(Cl)(Cl)"},
        {u"C₆H₅"_qs, "C%98(C=CC=CC=%98)"},
        {u"CH₂OH"_qs, "C(O)"},
    };
    // An unknown label gives an empty string, which the caller takes as "not a group".
    return groups.value(label);
}

QString atomSmiles(const QString& el) {
    static const QSet<QString> organic = {"B", "C", "N", "O", "P", "S", "F", "Cl", "Br", "I"};
    if (organic.contains(el)) return el;
    const QString group = groupSmiles(el);
    if (!group.isEmpty()) return group;
    // Brackets are for elements outside the bare set, such as Na. In SMILES a bracketed atom gets
    // no implied hydrogens, so [Na] stays a plain sodium.
    return "[" + el + "]";
}

QString bondSymbol(int order) {
    return order == 3 ? "#" : order == 2 ? "=" : "";
}

// Writes the structure as SMILES: a depth-first walk from each unvisited atom
// in list order, ring closures numbered 1..9 (the groups use %98).
QString toSmiles(const Structure& s) {
    // Bonds are kept by index, so each one has an identity that both passes share, and each is
    // listed at both of its atoms.
    QHash<qint64, QList<int>> bondsAt;  // atom id -> bond indexes
    for (int i = 0; i < s.bonds().size(); ++i) {
        bondsAt[s.bonds()[i].startAtom].append(i);
        bondsAt[s.bonds()[i].endAtom].append(i);
    }
    const auto other = [&](int bond, qint64 id) {
        const Bond& b = s.bonds()[bond];
        return b.startAtom == id ? b.endAtom : b.startAtom;
    };

    // First pass: the spanning forest; every other bond closes a ring.
    QSet<qint64> seen;
    QSet<int> treeBonds;
    QList<qint64> roots;
    // Depth first matters: a bond left out of the tree then joins an atom to one of its ancestors,
    // so the second pass meets the ancestor first, opens the ring there and closes it further down
    // the same branch.
    std::function<void(qint64)> walk = [&](qint64 id) {
        seen.insert(id);
        for (int bond : bondsAt.value(id)) {
            const qint64 next = other(bond, id);
            if (seen.contains(next)) continue;
            treeBonds.insert(bond);
            walk(next);
        }
    };
    for (const Atom& a : s.atoms()) {
        if (seen.contains(a.id)) continue;
        roots.append(a.id);
        walk(a.id);
    }

    // An entry exists from the opening of a ring to its closing, so finding the bond here tells
    // the second atom that it is the closing end.
    QHash<int, int> closureDigit;  // ring bond -> digit while open
    QSet<int> freeDigits = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    QSet<qint64> written;
    std::function<QString(qint64)> write = [&](qint64 id) {
        written.insert(id);
        QString out = atomSmiles(s.atom(id)->el);
        QList<qint64> children;
        QList<int> childBonds;
        // Ring digits must directly follow the atom's symbol, so this loop writes them at once and
        // just collects the children, which are written after it.
        for (int bond : bondsAt.value(id)) {
            const qint64 next = other(bond, id);
            if (treeBonds.contains(bond)) {
                // The tree bond back to the parent is passed over here, because the parent is
                // already written.
                if (!written.contains(next) && !children.contains(next)) {
                    children.append(next);
                    childBonds.append(bond);
                }
                continue;
            }
            if (closureDigit.contains(bond)) {  // closing a ring opened earlier
                // The digit is given back on closing and can serve a later ring, so a structure
                // may have more than nine rings as long as no more than nine are open together.
                const int digit = closureDigit.take(bond);
                out += bondSymbol(s.bonds()[bond].order) + QString::number(digit);
                freeDigits.insert(digit);
            } else if (!written.contains(next)) {  // opening a ring
                // Needs at least one free digit, since the smallest element of an empty set cannot
                // be read. Cyclopropane takes 1 at its first atom and closes it at the third:
                // C1CC1.
                const int digit = *std::min_element(freeDigits.begin(), freeDigits.end());
                freeDigits.remove(digit);
                closureDigit.insert(bond, digit);
                out += bondSymbol(s.bonds()[bond].order) + QString::number(digit);
            }
        }
        for (int i = 0; i < children.size(); ++i) {
            const QString branch = bondSymbol(s.bonds()[childBonds[i]].order) + write(children[i]);
            // Each child but the last stands in parentheses, and the last one continues the main
            // line. Propan-2-ol comes out as CC(C)O.
            out += i + 1 < children.size() ? "(" + branch + ")" : branch;
        }
        return out;
    };
    QStringList parts;
    for (qint64 root : roots) parts.append(write(root));
    // A dot separates molecules that have no bond between them, one part for each root.
    return parts.join('.');
}

// Our formulas use subscript digits and RDKit's plain ones, so U+2080 to U+2089 are mapped to 0 to
// 9 before comparing: C₆H₆ becomes C6H6.
QString asciiDigits(QString text) {
    for (QChar& c : text)
        if (c.unicode() >= 0x2080 && c.unicode() <= 0x2089)
            c = QChar(u'0' + (c.unicode() - 0x2080));
    return text;
}

struct Case {
    const char* name;
    Structure structure;
};

Structure benzene() {
    return placeRingAt(Structure(), 6, {0, 0}, true);
}

// A benzene ring with one group label on atom 1.
Structure benzeneWith(const QString& group) {
    return attachGroup(benzene(), 1, group);
}

Structure chainOf(int n) {
    StructureBuilder b;
    b.chain(n);
    return b.build();
}

// The names serve the failure messages alone. Both formulas come from the same drawing, so a case
// drawn differently from its name would still pass if the two agree.
std::vector<Case> cases() {
    std::vector<Case> out;
    const auto add = [&](const char* name, Structure s) { out.push_back({name, std::move(s)}); };

    const Structure ethane = bondDrag(Structure(), {1, 0}, 1, {0, 0});
    add("ethanol", addBondFromAtom(ethane, 2, 1, "O"));
    // The second argument is the index of the bond, not an atom id; ethane has one bond, index 0.
    add("ethylene", setBondOrder(ethane, 0, 2));
    add("acetylene", setBondOrder(ethane, 0, 3));
    add("acetonitrile", addBondFromAtom(ethane, 2, 3, "N"));
    add("methane", Structure({Atom{1, "C", 0, 0}}, {}));
    add("water", Structure({Atom{1, "O", 0, 0}}, {}));
    add("hexane", chainOf(6));
    {
        const Structure propane = chainOf(3);
        const auto order = oxygenOrder(propane, 2);
        // The order offered for an oxygen on the middle carbon is used, with a single bond if none
        // is offered.
        add("acetone", addBondFromAtom(propane, 2, order.value_or(1), "O"));
        add("propan-2-ol", addBondFromAtom(propane, 2, 1, "O"));
    }
    {
        // CCl3-CH2-NH2 drawn atom by atom, with a chlorine on every free place.
        Structure s = chainOf(2);
        // Three chlorines fill the free places of atom 1; the nitrogen then goes on atom 2.
        for (int i = 0; i < 3; ++i) s = addBondFromAtom(s, 1, 1, "Cl");
        add("trichloroethylamine", addBondFromAtom(s, 2, 1, "N"));
    }
    add("benzene", benzene());
    add("cyclohexane", placeRingAt(Structure(), 6, {0, 0}, false));
    add("cyclopropane", placeRingAt(Structure(), 3, {0, 0}, false));
    add("cyclooctane", placeRingAt(Structure(), 8, {0, 0}, false));
    add("pyridine", setElement(benzene(), 3, "N"));
    add("toluene", addBondFromAtom(benzene(), 1, 1));
    add("chlorobenzene", addBondFromAtom(benzene(), 4, 1, "Cl"));
    add("bromobenzene", addBondFromAtom(benzene(), 4, 1, "Br"));
    add("iodobenzene", addBondFromAtom(benzene(), 4, 1, "I"));
    add("fluorobenzene", addBondFromAtom(benzene(), 4, 1, "F"));
    add("naphthalene", fuseRing(benzene(), 2, 6, {1.5, 2}, true));
    add("biphenyl", attachRing(benzene(), 1, 6, true));
    add("cyclopentylbenzene", attachRing(benzene(), 1, 5, false));
    {
        // Furan and thiophene: five-rings with two double bonds and a heteroatom.
        Structure ring = placeRingAt(Structure(), 5, {0, 0}, false);
        // The double bonds at indexes 1 and 3 leave atom 1 with single bonds on both sides, so it
        // can become O, S or N without exceeding its valence.
        ring = setBondOrder(setBondOrder(ring, 1, 2), 3, 2);
        add("furan", setElement(ring, 1, "O"));
        add("thiophene", setElement(ring, 1, "S"));
        add("pyrrole", setElement(ring, 1, "N"));
    }
    add("phosphine", addBondFromAtom(addBondFromAtom(chainOf(2), 2, 1, "P"), 3, 1));
    // Reads from the inside out: a double-bonded oxygen on atom 2 becomes atom 3, a single-bonded
    // one becomes atom 4, and the sodium is bonded to atom 4.
    add("sodium acetate",
        addBondFromAtom(addBondFromAtom(addBondFromAtom(chainOf(2), 2, 2, "O"), 2, 1, "O"), 4, 1,
                        "Na"));
    add("two molecules", insertStructure(benzene(), chainOf(2)));
    add("rotated and centred", centered(rotate90(addBondFromAtom(benzene(), 2, 1, "O"))));
    {
        StructureBuilder b;
        b.benzene();
        // Two regular hexagons with side 1 that share an edge have their centres √3 apart.
        b.ring(6, std::sqrt(3.0));
        add("builder naphthalene skeleton", b.build());
    }
    {
        StructureBuilder b;
        const QList<qint64> c = b.chain(4);
        b.subst(c[1], "O", -std::numbers::pi / 2, 2);
        b.subst(c[3], "N", std::numbers::pi / 6);
        add("builder substituents", b.build());
    }
    // Each label doubles as the name of its case. The names are plain pointers, which is sound
    // because string literals last for the whole run.
    for (const char* group : {"OH", "NH₂", "COOH", "CHO", "NO₂", "CH₃", "C₂H₅", "OCH₃", "SH",
                              "SO₃H", "CN", "CF₃", "CCl₃", "C₆H₅", "CH₂OH"})
        out.push_back({group, benzeneWith(QString::fromUtf8(group))});
    add("propanoic acid as groups", attachGroup(setElement(ethane, 1, u"CH₃"_qs), 2, "COOH"));
    return out;
}

}  // namespace

TEST(FormulaAgainstRdkit, DrawnStructuresMatch) {
    // The file is checked first, so no process is started without an interpreter. A failed import
    // gives a non-zero exit code, and the test is then skipped instead of failing on machines
    // without RDKit.
    if (!QFileInfo::exists(kPython) ||
        QProcess::execute(kPython, {"-c", "import rdkit.Chem.rdMolDescriptors"}) != 0)
        GTEST_SKIP() << kPython << " cannot import rdkit (Debian package python3-rdkit)";

    const std::vector<Case> all = cases();
    QStringList smiles;
    // One line goes out for each case, in the same order as the cases; the answers are matched to
    // them by position alone.
    for (const Case& c : all) smiles.append(toSmiles(c.structure));

    QProcess python;
    python.start(kPython, {QStringLiteral(ZM_SOURCE_DIR "/tests/tools/rdkit_formula.py")});
    ASSERT_TRUE(python.waitForStarted(10000));
    python.write((smiles.join('\n') + '\n').toUtf8());
    // Closing the channel tells the script that its input has ended; a script still waiting for
    // more lines would run into the timeout below.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList answers =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Checked before indexing: a missing or extra line would pair answers with the wrong
    // structures.
    ASSERT_EQ(answers.size(), qsizetype(all.size()));

    for (size_t i = 0; i < all.size(); ++i) {
        const Case& c = all[i];
        // An empty structure would have no formula worth comparing, so a builder call that
        // produced nothing stops the test here.
        ASSERT_FALSE(c.structure.isEmpty()) << c.name;
        EXPECT_EQ(asciiDigits(c.structure.formula()).toStdString(), answers[i].toStdString())
            << c.name << ": " << smiles[i].toStdString();
    }
}
