// Kekulé form of aromatic SMILES and folding of charged nitro groups.
//
// Every aromatic atom that still has a free valence must get exactly one
// double bond along an aromatic bond. The pairing chosen is the one a plain
// depth-first search finds: atoms in ascending index order, each taking the
// first aromatic bond (in bond order) whose partner keeps the rest pairable.
// Instead of searching all branches, the "keeps the rest pairable" question is
// answered with a perfect matching of the remaining atoms (Edmonds' blossom
// algorithm, as aromatic systems hold five- and seven-membered rings), so the
// effort stays polynomial even on large fused systems.

#include <algorithm>
#include <deque>

#include "app/structure/smiles_exception.h"
#include "app/structure/smiles_graph.h"
#include "app/structure/structure_labels.h"

namespace zm::smiles {

namespace {

const char* const kKekuleMessage = "Aromatik halqani Kekulé shakliga keltirib bo'lmadi";
const char* const kChargeMessage = "Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi";

// Maximum matching in a general graph over the vertices marked alive.
class BlossomMatcher {
public:
    explicit BlossomMatcher(std::vector<std::vector<int>> graph)
        : n_(static_cast<int>(graph.size())),
          g_(std::move(graph)),
          match_(n_, -1),
          parent_(n_, -1),
          base_(n_),
          used_(n_),
          blossom_(n_),
          alive_(n_, 1) {}

    int mate(int v) const { return match_[v]; }
    void setAlive(int v, bool alive) { alive_[v] = alive ? 1 : 0; }

    // Grows the matching from every exposed alive vertex; answers whether
    // every alive vertex is matched afterwards.
    bool maximize() {
        // A greedy start keeps the augmenting searches few.
        for (int v = 0; v < n_; ++v) {
            if (!alive_[v] || match_[v] >= 0) continue;
            for (int to : g_[v]) {
                if (alive_[to] && match_[to] < 0 && to != v) {
                    match_[v] = to;
                    match_[to] = v;
                    break;
                }
            }
        }
        bool perfect = true;
        for (int v = 0; v < n_; ++v) {
            if (!alive_[v] || match_[v] >= 0) continue;
            if (!augmentFrom(v)) perfect = false;
        }
        return perfect;
    }

    // Searches an augmenting path from the exposed vertex root and applies it.
    bool augmentFrom(int root) {
        int v = findPath(root);
        if (v < 0) return false;
        while (v >= 0) {
            const int pv = parent_[v];
            const int ppv = match_[pv];
            match_[v] = pv;
            match_[pv] = v;
            v = ppv;
        }
        return true;
    }

    void unmatch(int v) {
        if (match_[v] >= 0) match_[match_[v]] = -1;
        match_[v] = -1;
    }
    void pair(int v, int u) {
        match_[v] = u;
        match_[u] = v;
    }

private:
    int lca(int a, int b) {
        std::vector<char> seen(n_, 0);
        for (;;) {
            a = base_[a];
            seen[a] = 1;
            if (match_[a] < 0) break;
            a = parent_[match_[a]];
        }
        for (;;) {
            b = base_[b];
            if (seen[b]) return b;
            b = parent_[match_[b]];
        }
    }

    void markPath(int v, int b, int child) {
        while (base_[v] != b) {
            blossom_[base_[v]] = 1;
            blossom_[base_[match_[v]]] = 1;
            parent_[v] = child;
            child = match_[v];
            v = parent_[match_[v]];
        }
    }

    int findPath(int root) {
        std::fill(used_.begin(), used_.end(), 0);
        std::fill(parent_.begin(), parent_.end(), -1);
        for (int i = 0; i < n_; ++i) base_[i] = i;
        used_[root] = 1;
        std::deque<int> queue{root};
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            for (int to : g_[v]) {
                if (!alive_[to] || base_[v] == base_[to] || match_[v] == to) continue;
                if (to == root || (match_[to] >= 0 && parent_[match_[to]] >= 0)) {
                    const int curbase = lca(v, to);
                    std::fill(blossom_.begin(), blossom_.end(), 0);
                    markPath(v, curbase, to);
                    markPath(to, curbase, v);
                    for (int i = 0; i < n_; ++i) {
                        if (alive_[i] && blossom_[base_[i]]) {
                            base_[i] = curbase;
                            if (!used_[i]) {
                                used_[i] = 1;
                                queue.push_back(i);
                            }
                        }
                    }
                } else if (parent_[to] < 0) {
                    parent_[to] = v;
                    if (match_[to] < 0) return to;
                    const int next = match_[to];
                    used_[next] = 1;
                    queue.push_back(next);
                }
            }
        }
        return -1;
    }

    int n_;
    std::vector<std::vector<int>> g_;
    std::vector<int> match_;
    std::vector<int> parent_;
    std::vector<int> base_;
    std::vector<char> used_;
    std::vector<char> blossom_;
    std::vector<char> alive_;
};

int valenceUsed(const PAtom& atom, int index, const std::vector<PBond>& bonds) {
    int used = atom.hCount.value_or(0);
    for (const PBond& b : bonds) {
        if (b.a == index || b.b == index) used += b.order == 0 ? 1 : b.order;
    }
    return used;
}

}  // namespace

void kekulize(std::vector<PAtom>& atoms, std::vector<PBond>& bonds) {
    std::vector<int> aromaticBonds;
    for (int i = 0; i < static_cast<int>(bonds.size()); ++i) {
        if (bonds[i].order == 0) aromaticBonds.push_back(i);
    }
    if (aromaticBonds.empty()) return;

    const int n = static_cast<int>(atoms.size());
    std::vector<int> aromaticDegree(n, 0);
    for (int bi : aromaticBonds) {
        ++aromaticDegree[bonds[bi].a];
        ++aromaticDegree[bonds[bi].b];
    }

    // Which atoms must take one double bond.
    std::vector<char> needs(n, 0);
    for (int i = 0; i < n; ++i) {
        const PAtom& a = atoms[i];
        if (!a.aromatic || aromaticDegree[i] == 0) continue;
        if ((a.el == "O" || a.el == "S") && aromaticDegree[i] == 2) continue;
        if (a.el == "N" && a.hCount.value_or(0) > 0) continue;
        const int valence = valenceOf(a.el).value_or(4);
        if (valence - valenceUsed(a, i, bonds) >= 1) needs[i] = 1;
    }

    // Aromatic bonds of each atom, in bond order, and the graph between the
    // atoms that need a double bond.
    std::vector<std::vector<int>> bondsOf(n);
    std::vector<std::vector<int>> graph(n);
    for (int bi : aromaticBonds) {
        const PBond& b = bonds[bi];
        bondsOf[b.a].push_back(bi);
        bondsOf[b.b].push_back(bi);
        if (needs[b.a] && needs[b.b] && b.a != b.b) {
            graph[b.a].push_back(b.b);
            graph[b.b].push_back(b.a);
        }
    }
    BlossomMatcher matcher(std::move(graph));
    for (int i = 0; i < n; ++i) matcher.setAlive(i, needs[i]);
    if (!matcher.maximize()) throw SmilesException(kKekuleMessage);

    // The matcher always holds a perfect matching of the atoms not yet fixed;
    // a bond v–u keeps the rest pairable exactly when the two atoms left
    // without partners by taking it can be joined by an augmenting path.
    std::vector<int> partner(n, -1);
    auto fix = [&](int v, int u) {
        partner[v] = u;
        partner[u] = v;
        matcher.setAlive(v, false);
        matcher.setAlive(u, false);
    };
    for (int v = 0; v < n; ++v) {
        if (!needs[v] || partner[v] >= 0) continue;
        bool done = false;
        for (int bi : bondsOf[v]) {
            const int u = bonds[bi].a == v ? bonds[bi].b : bonds[bi].a;
            if (u == v || partner[u] >= 0 || !needs[u]) continue;
            if (matcher.mate(v) == u) {
                matcher.unmatch(v);
                fix(v, u);
                done = true;
                break;
            }
            const int a = matcher.mate(v);
            const int b = matcher.mate(u);
            matcher.unmatch(v);
            matcher.unmatch(u);
            matcher.setAlive(v, false);
            matcher.setAlive(u, false);
            if (matcher.augmentFrom(a)) {
                fix(v, u);
                done = true;
                break;
            }
            matcher.setAlive(v, true);
            matcher.setAlive(u, true);
            matcher.pair(v, a);
            matcher.pair(u, b);
        }
        if (!done) throw SmilesException(kKekuleMessage);
    }

    for (int bi : aromaticBonds) {
        PBond& b = bonds[bi];
        b.order = (partner[b.a] == b.b && partner[b.b] == b.a) ? 2 : 1;
    }
}

void collapseNitro(std::vector<PAtom>& atoms, std::vector<PBond>& bonds) {
    const int n = static_cast<int>(atoms.size());
    std::vector<PAtom> work = atoms;
    std::vector<char> removed(n, 0);
    std::vector<int> bondCount(n, 0);
    for (const PBond& b : bonds) {
        ++bondCount[b.a];
        ++bondCount[b.b];
    }
    bool anyFolded = false;
    for (int i = 0; i < n; ++i) {
        if (work[i].el != "N" || work[i].charge != 1) continue;
        int touching = 0;
        std::vector<const PBond*> toOxygen;
        for (const PBond& b : bonds) {
            if (b.a != i && b.b != i) continue;
            ++touching;
            const int other = b.a == i ? b.b : b.a;
            if (work[other].el == "O") toOxygen.push_back(&b);
        }
        if (touching != 3 || toOxygen.size() != 2) continue;
        int negative = 0;
        int doubled = 0;
        bool terminal = true;
        for (const PBond* b : toOxygen) {
            const int o = b->a == i ? b->b : b->a;
            if (work[o].charge == -1) ++negative;
            if (b->order == 2) ++doubled;
            if (bondCount[o] != 1) terminal = false;
        }
        // Dropping an oxygen that holds anything besides this nitrogen would
        // cut the molecule apart, so such a group is not folded (and its
        // charges are then refused below).
        if (negative != 1 || doubled != 1 || !terminal) continue;
        for (const PBond* b : toOxygen) removed[b->a == i ? b->b : b->a] = 1;
        work[i].el = "NO₂";
        work[i].charge = 0;
        anyFolded = true;
    }

    if (!anyFolded) {
        for (const PAtom& a : atoms) {
            if (a.charge != 0) throw SmilesException(kChargeMessage);
        }
        return;
    }

    std::vector<int> newIndex(n, -1);
    std::vector<PAtom> keptAtoms;
    for (int i = 0; i < n; ++i) {
        if (removed[i]) continue;
        newIndex[i] = static_cast<int>(keptAtoms.size());
        keptAtoms.push_back(work[i]);
    }
    std::vector<PBond> keptBonds;
    for (const PBond& b : bonds) {
        if (newIndex[b.a] >= 0 && newIndex[b.b] >= 0)
            keptBonds.push_back({newIndex[b.a], newIndex[b.b], b.order});
    }
    for (const PAtom& a : keptAtoms) {
        if (a.charge != 0) throw SmilesException(kChargeMessage);
    }
    atoms = std::move(keptAtoms);
    bonds = std::move(keptBonds);
}

}  // namespace zm::smiles
