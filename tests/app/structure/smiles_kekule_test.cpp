#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "app/structure/smiles_exception.h"
#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"
#include "app/structure/structure_labels.h"
#include "tests/app/reaction/value_printers.h"

using namespace zm;
using namespace zm::smiles;

namespace {

using Pairs = std::set<std::pair<int, int>>;

// Double bonds of the Kekulé form as ordered atom pairs.
Pairs doubleBonds(const std::vector<PBond>& bonds) {
    Pairs out;
    for (const PBond& b : bonds) {
        if (b.order == 2) out.insert({std::min(b.a, b.b), std::max(b.a, b.b)});
    }
    return out;
}

Pairs kekulized(const QString& text) {
    ParsedSmiles p = parse(text);
    kekulize(p.atoms, p.bonds);
    return doubleBonds(p.bonds);
}

// The plain exhaustive search that the fast pairing must agree with: atoms
// that need a double bond in ascending order, each trying its aromatic bonds
// in bond order with full backtracking. Only usable on small systems.
std::optional<Pairs> referenceKekule(const ParsedSmiles& p) {
    const int n = static_cast<int>(p.atoms.size());
    std::vector<int> aromaticDegree(n, 0);
    for (const PBond& b : p.bonds) {
        if (b.order == 0) ++aromaticDegree[b.a], ++aromaticDegree[b.b];
    }
    std::vector<bool> needs(n, false);
    std::vector<int> list;
    for (int i = 0; i < n; ++i) {
        const PAtom& a = p.atoms[i];
        int used = a.hCount.value_or(0);
        for (const PBond& b : p.bonds) {
            if (b.a == i || b.b == i) used += b.order == 0 ? 1 : b.order;
        }
        const bool ok = a.aromatic && aromaticDegree[i] > 0 &&
                        !((a.el == "O" || a.el == "S") && aromaticDegree[i] == 2) &&
                        !(a.el == "N" && a.hCount.value_or(0) > 0) &&
                        valenceOf(a.el).value_or(4) - used >= 1;
        if (ok) {
            needs[i] = true;
            list.push_back(i);
        }
    }
    std::map<int, int> partner;
    std::function<bool(size_t)> solve = [&](size_t at) -> bool {
        if (at == list.size()) return true;
        const int v = list[at];
        if (partner.count(v)) return solve(at + 1);
        for (const PBond& b : p.bonds) {
            if (b.order != 0 || (b.a != v && b.b != v)) continue;
            const int u = b.a == v ? b.b : b.a;
            if (partner.count(u) || !needs[u]) continue;
            partner[v] = u;
            partner[u] = v;
            if (solve(at + 1)) return true;
            partner.erase(v);
            partner.erase(u);
        }
        return false;
    };
    if (!solve(0)) return std::nullopt;
    Pairs out;
    for (const PBond& b : p.bonds) {
        const auto it = partner.find(b.a);
        if (b.order == 0 && it != partner.end() && it->second == b.b)
            out.insert({std::min(b.a, b.b), std::max(b.a, b.b)});
        else if (b.order == 2)
            out.insert({std::min(b.a, b.b), std::max(b.a, b.b)});
    }
    return out;
}

QString ringLabel(int n) {
    return n < 10 ? QString::number(n) : "%" + QString::number(n);
}

// A linear fused chain of `rings` benzene rings (naphthalene, anthracene, ...).
QString acene(int rings) {
    QString s = "c1ccc2";
    for (int i = 3; i <= rings; ++i) s += "cc" + ringLabel(i);
    s += "ccccc" + ringLabel(rings);
    for (int i = rings - 1; i >= 2; --i) s += "cc" + ringLabel(i);
    return s + "c1";
}

}  // namespace

TEST(SmilesKekule, NoAromaticBondChangesNothing) {
    ParsedSmiles p = parse("CC=O");
    const std::vector<PBond> before = p.bonds;
    kekulize(p.atoms, p.bonds);
    ASSERT_EQ(p.bonds.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.bonds[i].order, before[i].order);
}

TEST(SmilesKekule, KnownRingsGetTheirDoubleBonds) {
    const struct {
        const char* text;
        Pairs doubles;
    } cases[] = {
        {"c1ccccc1", {{0, 1}, {2, 3}, {4, 5}}},
        {"Cc1ccccc1", {{1, 2}, {3, 4}, {5, 6}}},  // the substituted carbon still pairs
        {"o1cccc1", {{1, 2}, {3, 4}}},
        {"s1cccc1", {{1, 2}, {3, 4}}},
        {"[nH]1cccc1", {{1, 2}, {3, 4}}},
        {"n1ccccc1", {{0, 1}, {2, 3}, {4, 5}}},
        {"C=1CCCCC=1", {{0, 5}}},  // a written double bond stays as it is
    };
    for (const auto& c : cases) EXPECT_EQ(kekulized(c.text), c.doubles) << c.text;
}

TEST(SmilesKekule, AgreesWithTheExhaustiveSearch) {
    // Fused, bridged and hetero systems, where a greedy pairing would go wrong
    // and the choice among several Kekulé forms matters.
    const char* cases[] = {
        "c1ccc2ccccc2c1",
        "c1ccc2cc3ccccc3cc2c1",
        "c1ccc2c(c1)ccc1ccccc12",  // phenanthrene
        "c1cc2cccccc2c1",          // azulene
        "c1ccc2[nH]ccc2c1",
        "c1ccc2ncccc2c1",
        "c1ccc2occc2c1",
        "c1cc2ccc3cccc4ccc(c1)c2c34",    // pyrene
        "c1ccc2c(c1)c1ccccc1c1ccccc21",  // triphenylene
        "c1ncc2[nH]cnc2n1",
        "c1ccccc1c1ccccc1",
        "Oc1ccc(cc1)C(=O)O",
        "c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67",  // coronene
        "n1ccccc1",
        "c1cccc2c1cccc2",
        "n1cccc1",
        "c1cccc1",
        "c1ccc2cccc2c1",  // odd fused system
    };
    for (const char* text : cases) {
        const ParsedSmiles p = parse(text);
        const std::optional<Pairs> expected = referenceKekule(p);
        ParsedSmiles mine = p;
        if (expected) {
            ASSERT_NO_THROW(kekulize(mine.atoms, mine.bonds)) << text;
            EXPECT_EQ(doubleBonds(mine.bonds), *expected) << text;
        } else {
            EXPECT_THROW(kekulize(mine.atoms, mine.bonds), SmilesException) << text;
        }
    }
}

TEST(SmilesKekule, FailureLeavesTheListsAsTheyWere) {
    ParsedSmiles p = parse("c1ccccc1-c1cccc1");
    const std::vector<PBond> before = p.bonds;
    try {
        kekulize(p.atoms, p.bonds);
        FAIL() << "expected a refusal";
    } catch (const SmilesException& e) {
        EXPECT_EQ(e.message(), QString("Aromatik halqani Kekulé shakliga keltirib bo'lmadi"));
    }
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.bonds[i].order, before[i].order);
}

TEST(SmilesKekule, LargeSystemsAreDecidedWithoutExhaustiveSearch) {
    // Forty benzene rings in a row have 2^40 Kekulé forms; a five-ring at the
    // end can never be paired. A backtracking search would try every form
    // before giving up; the refusal must come at once.
    QString chain;
    for (int i = 0; i < 40; ++i) chain += "c1ccccc1-";
    chain += "c1cccc1";
    EXPECT_EQ(parse(chain).atoms.size(), 245u);
    EXPECT_THROW(kekulized(chain), SmilesException);

    // A long fused chain still gets a form with one double bond per atom.
    const QString big = acene(30);
    ParsedSmiles p = parse(big);
    kekulize(p.atoms, p.bonds);
    std::vector<int> perAtom(p.atoms.size(), 0);
    for (const PBond& b : p.bonds) {
        if (b.order == 2) ++perAtom[b.a], ++perAtom[b.b];
    }
    for (size_t i = 0; i < perAtom.size(); ++i) EXPECT_EQ(perAtom[i], 1) << i;
    // And the same form as the exhaustive search on a size it can handle.
    EXPECT_EQ(kekulized(acene(6)), referenceKekule(parse(acene(6))).value());
}

TEST(SmilesNitro, ChargedGroupsFoldIntoOneAtom) {
    ParsedSmiles p = parse("C[N+](=O)[O-]");
    kekulize(p.atoms, p.bonds);
    collapseNitro(p.atoms, p.bonds);
    ASSERT_EQ(p.atoms.size(), 2u);
    EXPECT_EQ(p.atoms[0].el, QString("C"));
    EXPECT_EQ(p.atoms[1].el, QString("NO₂"));
    EXPECT_EQ(p.atoms[1].charge, 0);
    ASSERT_EQ(p.bonds.size(), 1u);
    EXPECT_EQ(p.bonds[0].a, 0);
    EXPECT_EQ(p.bonds[0].b, 1);
    EXPECT_EQ(p.bonds[0].order, 1);

    // Two groups, written in either order, and atoms after them re-indexed.
    const Structure tnb = structureFromSmiles("O=[N+]([O-])c1cc([N+](=O)[O-])ccc1C");
    QStringList labels;
    for (const Atom& a : tnb.atoms()) labels << a.el;
    EXPECT_EQ(labels, (QStringList{"NO₂", "C", "C", "C", "NO₂", "C", "C", "C", "C"}));
    EXPECT_EQ(tnb.bonds().size(), 9);
    EXPECT_EQ(tnb.atoms().last().id, 9);
}

TEST(SmilesNitro, OnlyTheChargedFormFolds) {
    // Written with two double bonds, the group stays as N with two O atoms.
    EXPECT_EQ(structureFromSmiles("CN(=O)=O").atoms().size(), 4);
    // Charged atoms that do not form the group are refused.
    for (const char* text :
         {"C[N+]([O-])[O-]", "C[N+](=O)O", "[O-]C", "C[N+](C)(C)C", "[NH4+]", "C[N+](=O)[O-].C"}) {
        EXPECT_THROW(structureFromSmiles(text), SmilesException) << text;
    }
    // An oxygen bonded to more than the nitrogen is not dropped: folding it
    // away would leave the atoms behind it as a loose piece of the drawing.
    for (const char* text : {"C[N+](=O)[O-]C", "C1CC[N+](=O)[O-]1", "C[N+]([O-])=O1CC1"}) {
        try {
            structureFromSmiles(text);
            ADD_FAILURE() << text << " was read";
        } catch (const SmilesException& e) {
            EXPECT_EQ(e.message(), QString("Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi"))
                << text;
        }
    }
}
