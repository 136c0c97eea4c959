/*
 * Builds a list of small named chains, each showing some feature such as forks, side branches,
 * structures, unknowns or cross-links, and offers three generators whose size is a parameter. The
 * helpers at the top wrap plain text into substances, nodes, edges and trees. A tree is built from
 * its leaves to its root, because an edge takes its finished target node; in a nested expression
 * the deepest node is therefore made first.
 */
#include "app/chain/sample_chains.h"

#include <functional>

#include "app/structure/smiles_reader.h"

namespace zm::samples {

namespace {

SubstancePtr sub(const QString& t, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .s = std::move(s)});
}

GItems items(const QStringList& texts) {
    GItems out;
    for (const QString& t : texts) out.append(makeItem(GItem{.text = t}));
    return out;
}

// Covers nodes with only texts and edges; samples with fork labels, structures or unknown flags
// fill a GNode themselves and pass it to makeNode.
GNodePtr node(QStringList texts, QList<GEdgePtr> out = {}) {
    GNode n;
    for (const QString& t : texts) n.subs.append(sub(t));
    n.out = std::move(out);
    return makeNode(std::move(n));
}

// In the samples dir 0 continues the row, 1 goes left, 2 up and 3 down.
GEdgePtr edge(GNodePtr to, int dir = 0, QStringList top = {}, QStringList bottom = {}) {
    return makeEdge(
        GEdge{.top = items(top), .bottom = items(bottom), .to = std::move(to), .dir = dir});
}

// Sets what edge has no parameter for, such as src, angle or len. The edit runs on the plain
// GEdge, with only its target set, before makeEdge takes it over.
GEdgePtr edgeWith(GNodePtr to, auto&& edit) {
    GEdge e;
    e.to = std::move(to);
    edit(e);
    return makeEdge(std::move(e));
}

GeneticTreePtr tree(GNodePtr root, QList<GLinkPtr> links = {}, bool ml = false) {
    return makeTree(GeneticTree{.root = std::move(root), .links = std::move(links), .ml = ml});
}

}  // namespace

QList<NamedChain> galleryChains() {
    QList<NamedChain> list;
    // A straight chain with conditions.
    list.append(
        {"straight",
         tree(node({"Ca"},
                   {edge(node({"CaO"}, {edge(node({"Ca(OH)₂"}, {edge(node({"CaCO₃"}), 0, {"CO₂"})}),
                                             0, {"H₂O"})}),
                         0, {"O₂"}, {"t°"})}))});
    // A labelled three-way fork.
    {
        GNode n;
        n.subs = {sub("C")};
        n.forkTop = items({"O₂"});
        n.forkBottom = items({"t°"});
        n.out = {edge(node({"CO"}), 0, {"½O₂"}), edge(node({"CO₂"}), 0, {"O₂"}),
                 edge(node({"CH₄"}), 0, {"H₂"}, {"Ni"})};
        list.append({"fork3", tree(makeNode(std::move(n)))});
    }
    // Left, up and down branches of one node.
    list.append(
        {"sides",
         tree(node({"Fe"}, {edge(node({"FeCl₂"}), 0, {"HCl"}), edge(node({"Fe₂O₃"}), 1, {"O₂"}),
                            edge(node({"Fe₃O₄"}), 2, {"O₂"}, {"t°"}),
                            edge(node({"FeSO₄"}, {edge(node({"Fe(OH)₂"}), 1, {"NaOH"})}), 3,
                                 {"H₂SO₄"})}))});
    // Branches hanging from single substances of a two-substance node.
    list.append(
        {"per-substance", tree(node({"NaCl", "H₂O"}, {edgeWith(node({"Cl₂"}),
                                                               [](GEdge& e) {
                                                                   e.dir = 2;
                                                                   // src picks the substance the branch hangs from by
                                                                   // index: 0 is NaCl, and 1 in the next edge is H₂O.
                                                                   e.src = 0;
                                                                   e.top = items({"e⁻"});
                                                               }),
                                                      edgeWith(node({"NaOH"}),
                                                               [](GEdge& e) {
                                                                   e.dir = 3;
                                                                   e.src = 1;
                                                               }),
                                                      edge(node({"H₂"}), 0, {"elektroliz"})}))});
    // Turned arms at ±40°.
    list.append({"angles",
                 tree(node({"CH₄"}, {edgeWith(node({"CH₃Cl"}, {edge(node({"CH₃OH"}), 0, {"NaOH"})}),
                                              [](GEdge& e) {
                                                  // In radians: 0.7 × 180 / π is about 40.1 degrees.
                                                  e.angle = -0.7;
                                                  e.top = items({"Cl₂"});
                                              }),
                                     edgeWith(node({"C₂H₂"}), [](GEdge& e) {
                                         e.angle = 0.7;
                                         e.bottom = items({"1500°C"});
                                     })}))});
    // An up branch inside an up branch.
    list.append(
        {"up-in-up",
         tree(node({"S"},
                   {edge(node({"SO₂"}, {edge(node({"SO₃"}, {edge(node({"H₂SO₄"}), 0, {"H₂O"})}), 2,
                                             {"O₂"})}),
                         2, {"O₂"}),
                    edge(node({"H₂S"}), 0, {"H₂"})}))});
    // Structures and a coefficient.
    {
        auto smiles = [](const QString& s) {
            return std::make_shared<const Structure>(structureFromSmiles(s));
        };
        // Written from the end back: last is moved into mid's edge and mid into root's, so each
        // must be complete before its makeNode call and is not to be used after it.
        GNode last;
        last.subs = {sub("C₆H₅NO₂", smiles("c1ccccc1[N+](=O)[O-]"))};
        GNode mid;
        mid.subs = {sub("C₆H₆", smiles("c1ccccc1"))};
        mid.out = {edge(makeNode(std::move(last)), 0, {"HNO₃"}, {"H₂SO₄"})};
        GNode root;
        root.subs = {sub("3C₂H₂", smiles("C#C"))};
        root.out = {edge(makeNode(std::move(mid)), 0, {"C"}, {"600°C"})};
        list.append({"structures", tree(makeNode(std::move(root)))});
    }
    // Unknowns as letters.
    {
        GNode x;
        x.subs = {sub("ZnO"), sub("H₂O")};
        // One flag per substance, in the order of subs: ZnO is unknown, H₂O is given. No letter is
        // set here, unlike for the second product below.
        x.unknown = {true, false};
        GNode y;
        y.subs = {sub("ZnCl₂")};
        y.unknown = {true};
        y.letters = {"Y"};
        GEdge e1;
        e1.to = makeNode(std::move(x));
        // The items helper cannot mark a text as unknown, so this item is made directly.
        e1.top = {makeItem(GItem{.text = "O₂", .unknown = true})};
        GEdge e2;
        e2.to = makeNode(std::move(y));
        e2.top = items({"HCl"});
        list.append(
            {"unknowns", tree(node({"Zn"}, {makeEdge(std::move(e1)), makeEdge(std::move(e2))}))});
    }
    // Carbon marks in substances and labels.
    list.append(
        {"carbon", tree(node({"C"}, {edge(node({"CO₂"}, {edge(node({"C", "O₂"}), 0, {"Mg"})}), 0,
                                          {"O₂"}, {"t°C"})}))});
    // Manual lengths.
    {
        // Two nested edges with their own len, 60 on the inner and 21 on the outer; the last
        // argument of tree below sets ml for the chain as a whole.
        auto long_ = edgeWith(node({"B"}, {edgeWith(node({"C"}), [](GEdge& e) { e.len = 60; })}),
                              [](GEdge& e) {
                                  e.len = 21;
                                  e.top = items({"x"});
                              });
        list.append({"manual", tree(node({"A"}, {long_}), {}, true)});
    }
    // Colliding vertical branches along a row.
    list.append({"colliding", collidingChain(4)});
    // Cross-links of every style.
    {
        // The links name their ends by node number, 0 to 4 for these five nodes, so changing the
        // tree can make a link point elsewhere; the planner leaves out a link whose number has no
        // boxes. The styles used here are 1, 4 and 3; 0 and 2 come in the next sample.
        auto root =
            node({"CH₄"},
                 {edge(node({"C₂H₂"}, {edge(node({"C₆H₆"}, {edge(node({"C₆H₅Cl"}), 0, {"Cl₂"})}), 0,
                                            {"C"}, {"t°"})}),
                       0, {"t°"}),
                  edge(node({"CH₃Cl"}), 3, {"Cl₂"})});
        QList<GLinkPtr> links;
        links.append(makeLink(
            GLink{.aNode = 0, .bNode = 3, .style = 1, .top = items({"bir necha bosqich"})}));
        links.append(makeLink(GLink{.aNode = 4, .bNode = 3, .style = 4, .top = items({"?"})}));
        links.append(makeLink(GLink{.aNode = 1, .bNode = 3, .style = 3, .sideA = 3, .sideB = 3}));
        list.append({"links", tree(root, links)});
    }
    // Links about a fork: straight and rounded, with labels above and below.
    {
        GNode n;
        n.subs = {sub("Al")};
        n.forkTop = items({"O₂"});
        n.out = {edge(node({"Al₂O₃"}, {edge(node({"AlCl₃"}), 0, {"HCl"})}), 0, {"t°"}),
                 edge(node({"Al(OH)₃"}), 0, {"H₂O"}), edge(node({"NaAlO₂"}), 3, {"NaOH"})};
        QList<GLinkPtr> links;
        links.append(makeLink(GLink{.aNode = 1,
                                    .bNode = 3,
                                    .style = 0,
                                    .sideA = 3,
                                    .sideB = 2,
                                    .top = items({"qizdirish"})}));
        links.append(makeLink(GLink{.aNode = 2,
                                    .bNode = 4,
                                    .style = 2,
                                    .sideA = 0,
                                    .sideB = 0,
                                    .top = items({"NaOH"}),
                                    .bottom = items({"eritma"})}));
        links.append(makeLink(
            GLink{.aNode = 4, .bNode = 0, .style = 1, .sideA = 1, .sideB = 3, .rev = true}));
        list.append({"links-fork", tree(makeNode(std::move(n)), links)});
    }
    return list;
}

// Every node of the row carries an up and a down branch, turned by 0.7 and -0.7. Depth 4 makes
// levels 0 to 3, that is 4 row nodes and 8 branch ends, 12 nodes in all. A depth of 0 or less
// still gives one row node with its branches, as depth only decides whether the row goes on.
GeneticTreePtr collidingChain(int depth) {
    std::function<GNodePtr(int)> make = [&](int level) -> GNodePtr {
        QList<GEdgePtr> out;
        out.append(edgeWith(node({"CH₃–CH₂Cl"}), [](GEdge& e) {
            e.dir = 2;
            e.angle = 0.7;
        }));
        out.append(edgeWith(node({"CH₂=CH–Br"}), [](GEdge& e) {
            e.dir = 3;
            e.angle = -0.7;
        }));
        if (level + 1 < depth) out.append(edge(make(level + 1), 0, {"x"}));
        return node({"C₂H₅OH"}, out);
    };
    return tree(make(0));
}

// Built from the tail in a loop, each step putting a new node before the chain so far. Depth 4
// gives A1, A2, A3, Z; a depth of 1 or less gives Z alone.
GeneticTreePtr deepChain(int depth) {
    GNodePtr at = node({"Z"});
    for (int i = depth - 1; i > 0; --i)
        at = node({"A" + QString::number(i)}, {edge(at, 0, {"t°"})});
    return tree(at);
}

// The argument is a target, not an exact count. With 10, level 0 makes its node, a branch of two
// and a single branch (4 so far), level 1 its node and a branch of two (7) and then the fork (9).
// With 1 or less the root still gets the fork, giving three nodes.
GeneticTreePtr branchedChain(int nodes) {
    // A main row; under every node a branch of two, over every other one a
    // branch of one, and a fork at the end.
    int made = 0;
    std::function<GNodePtr(int)> make = [&](int level) -> GNodePtr {
        const QString name = "C" + QString::number(level + 1) + "H₄";
        ++made;
        QList<GEdgePtr> out;
        if (made + 2 <= nodes) {
            made += 2;
            out.append(edge(node({"X" + QString::number(level)}, {edge(node({"Y"}), 1, {"t°"})}), 3,
                            {"H₂O"}));
        }
        if (level % 2 == 0 && made + 1 <= nodes) {
            ++made;
            out.append(edge(node({"Cl" + QString::number(level)}), 2, {"Cl₂"}));
        }
        // The row edge goes first in the list but is made after the branches, because the deeper
        // levels read made to see how much is left and this level's branches must be counted by
        // then.
        if (made + 3 < nodes) out.prepend(edge(make(level + 1), 0, {"O₂"}));
        // A level that goes on has its down branch and the row edge, so the fork can come only
        // where the row ends. A last level that got both branches takes none: with 12 the chain
        // stops at 11 nodes.
        if (out.isEmpty() || (out.size() == 1 && made + 2 <= nodes)) {
            made += 2;
            out.append(edge(node({"CO"}), 0, {"½O₂"}));
            out.append(edge(node({"CO₂"}), 0, {"O₂"}));
        }
        return node({name}, out);
    };
    return tree(make(0));
}

}  // namespace zm::samples
