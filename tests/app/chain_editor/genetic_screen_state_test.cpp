/*
 * Checks the state behind the chain editor: a board of editable nodes, arrows and links that is
 * loaded from a saved tree, built back into one, and recorded for undo. Board links name
 * substances by uid while saved links use node and substance indexes, so many tests follow one
 * item across that change. currentTree gives either a tree or a message, and snapRoot gives a
 * snapshot whose key decides whether a checkpoint is a new step. Steps are recorded at once by
 * checkpoint, or later through requestCheckpoint and typed, which need the event loop to run. The
 * manual length choice outlives a single state object, so the test for it sets its own starting
 * value.
 */
#include "app/chain_editor/genetic_screen_state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>

#include "app/reaction/genetic_json.h"
#include "app/structure/smiles_reader.h"
#include "app/structure/structure.h"
#include "tests/app/chain/chain_fixtures.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using test::items;
using test::node;

// These three texts are compared whole with the message of currentTree, so a change of wording in
// the editor has to be repeated here. The saving tests of the screen spell out the empty node text
// once more.
const QString kEmptyNode =
    QStringLiteral("Bo'sh tugun bor: modda yozing yoki shu tugunni olib tashlang");
const QString kTwoSubstances = QStringLiteral(
    "Zanjirda kamida 2 ta modda bo'lsin (moddaning yonidagi xira \"+ strelka\" tugmasi bilan "
    "qo'shing)");
const QString kNoUnknown =
    QStringLiteral("Kamida bitta moddani noma'lum qiling: modda katagidagi ? tugmasini bosing");

// src is an index into the substances of the node the arrow leaves, blanks counted, and -1 names
// no substance.
GEPtr arrow(GNPtr to, int dir = 0, int src = -1) {
    auto e = std::make_shared<GE>();
    e->to = std::move(to);
    e->dir = dir;
    e->src = src;
    return e;
}

// Each text becomes one substance, blank ones too, so indexes in a test match the list it passes.
GNPtr gnode(const QStringList& texts, QList<GEPtr> edges = {}) {
    QList<GSubPtr> subs;
    for (const QString& t : texts) subs.append(GSub::make(t));
    GNPtr n = GN::from(subs);
    n->edges = std::move(edges);
    return n;
}

// The counterpart of arrow() for saved trees. The angle is in radians, and 0 for both angle and
// length leaves them at plain values that loading does not change.
GEdgePtr edge(GNodePtr to, double angle = 0, double len = 0, int dir = 0, int src = -1) {
    return makeEdge({.to = std::move(to), .dir = dir, .src = src, .angle = angle, .len = len});
}

// A new board breaks all three rules at once and gets the empty node message, so that check comes
// first. The next two rules are each broken alone: the single node already has an unknown, and the
// pair of nodes has none.
TEST(GeneticScreenState, CurrentTreeChecksInOrder) {
    struct Case {
        const char* name;
        std::function<void(GeneticScreenState&)> setup;
        QString message;  // empty: the board builds
    } cases[] = {
        {"new board", [](GeneticScreenState&) {}, kEmptyNode},
        {"spaces only", [](GeneticScreenState& s) { s.root->subs[0]->text = "   "; }, kEmptyNode},
        {"one node, unknown",
         [](GeneticScreenState& s) {
             s.root->subs[0]->text = "Fe";
             s.root->subs[0]->unknown = true;
         },
         kTwoSubstances},
        {"two nodes, no unknown",
         [](GeneticScreenState& s) { s.root = gnode({"Fe"}, {arrow(gnode({"FeCl3"}))}); },
         kNoUnknown},
        {"two nodes, unknown arrow item",
         [](GeneticScreenState& s) {
             s.root = gnode({"Fe"}, {arrow(gnode({"FeCl3"}))});
             // No substance is unknown here, so this case shows that an unknown item on an arrow
             // is enough to satisfy the last rule.
             s.root->edges[0]->top = {makeItem({.text = "Cl₂", .unknown = true})};
         },
         {}},
        {"a written and a blank substance",
         [](GeneticScreenState& s) {
             // A node is empty only when it has no written substance. Here "Fe" keeps the node
             // valid and the blank beside it is dropped, which is why the root is expected to have
             // one substance below.
             s.root = gnode({"Fe", " "}, {arrow(gnode({"FeCl3"}))});
             s.root->edges[0]->to->subs[0]->unknown = true;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneticScreenState s;
        c.setup(s);
        const CurrentTree t = s.currentTree();
        EXPECT_EQ(t.message, c.message);
        // Tree and message exclude each other: a tree comes with an empty message, and a message
        // comes with no tree.
        EXPECT_EQ(bool(t.tree), c.message.isEmpty());
        if (t.tree) {
            EXPECT_EQ(t.tree->root->subs.size(), 1);
        }
    }
}

TEST(GeneticScreenState, FirstEmptyNodeInPreOrderIsReported) {
    GeneticScreenState s;
    // Root → A (empty, with an empty child) and → B (empty): build stops at A.
    s.root = gnode({"Fe"}, {arrow(gnode({""}, {arrow(gnode({""}))})), arrow(gnode({" "}))});
    // build hands its message to the callback and returns null. Three nodes are blank, so a single
    // report shows that the walk ends at the first one instead of collecting them all.
    std::vector<QString> reports;
    EXPECT_FALSE(s.root->build([&](const QString& m) { reports.push_back(m); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(s.currentTree().message, kEmptyNode);
}

// The saved src counts written substances only, so it is the board index less the blanks before
// it: in {"", "Fe"} index 1 becomes 0. An index past the end, such as 5 with two substances, is
// saved as -1, the same as no source.
TEST(GeneticScreenState, ArrowSourceFollowsItsSubstancePastBlanks) {
    struct Case {
        QStringList subs;
        int src;
        int saved;
    } cases[] = {
        {{"Fe", "", "Cu"}, 2, 1},   // the blank before it is dropped
        {{"Fe", "", "Cu"}, 1, -1},  // hangs from the blank itself
        {{"Fe", "Cu"}, 1, 1},      {{"Fe", "Cu"}, 5, -1}, {{"", "Fe"}, 1, 0}, {{"Fe"}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subs.join(",").toStdString() + " src " + std::to_string(c.src));
        // The target has to hold text, since a blank node anywhere would make build return null
        // before src could be looked at.
        GNPtr n = gnode(c.subs, {arrow(gnode({"X"}), 2, c.src)});
        GNodePtr built = n->build([](const QString&) {});
        ASSERT_TRUE(built);
        EXPECT_EQ(built->out[0]->src, c.saved);
    }
}

TEST(GeneticScreenState, LinkToABlankedSubstanceIsLeftOutButKept) {
    GeneticScreenState s;
    s.root = gnode({"Fe", "Cu"}, {arrow(gnode({"FeCl3"}))});
    s.root->subs[0]->unknown = true;
    // The uids are read before the links are made because a board link stores nothing else about
    // its ends. The built link gives the same ends as positions: Cu is substance 1 of node 0, and
    // FeCl3 is in node 1.
    const int fe = s.root->subs[0]->uid, cu = s.root->subs[1]->uid;
    const int cl = s.root->edges[0]->to->subs[0]->uid;
    s.links = {GL{.fromUid = cu, .toUid = cl, .style = 3}, GL{.fromUid = fe, .toUid = cl}};
    CurrentTree t = s.currentTree();
    ASSERT_TRUE(t.tree);
    ASSERT_EQ(t.tree->links.size(), 2);
    EXPECT_EQ(t.tree->links[0]->aSub, 1);
    EXPECT_EQ(t.tree->links[0]->bNode, 1);
    EXPECT_EQ(t.tree->links[0]->style, 3);

    // Blanking Cu leaves its uid on the board but takes the substance out of the build, so its
    // link has no end to point to. Only the result is filtered: the board still holds both links,
    // so a text cleared while being retyped does not cost the user a link.
    s.root->subs[1]->text = "  ";
    t = s.currentTree();
    ASSERT_TRUE(t.tree);
    ASSERT_EQ(t.tree->links.size(), 1);
    EXPECT_EQ(t.tree->links[0]->aSub, 0);
    EXPECT_EQ(s.links.size(), 2);
}

// Fills as many kinds of field as possible so that the round trip has something to lose. The
// angles are whole tens of degrees (M_PI / 9 is 20, -M_PI / 18 is -10) and the lengths stay below
// 1200, because loading would alter other values and the comparison would then fail.
GeneticTreePtr richChain() {
    auto structure = std::make_shared<const Structure>(structureFromSmiles("CCO"));
    GNode leaf1;
    leaf1.subs = {test::sub("C2H5OH", false, structure)};
    // unknown and letters run parallel to subs, so each list needs one entry for every substance
    // of the node.
    leaf1.unknown = {true};
    leaf1.letters = {"X"};
    GNode mid;
    mid.subs = {test::sub("C2H4"), test::sub("H2O")};
    mid.unknown = {false, true};
    mid.letters = {"", ""};
    mid.out = {edge(makeNode(std::move(leaf1)), M_PI / 9, 80), edge(node({"CO2"}), 0, 0, 2, 1)};
    mid.forkTop = items({"t"});
    mid.forkBottom = {makeItem({.text = "Ni", .unknown = true, .letter = "Y"})};
    GNode root;
    root.subs = {test::sub("CaC2")};
    GEdge e{.to = makeNode(std::move(mid)), .dir = 0, .rev = true, .len = 120};
    e.top = items({"H2O"});
    e.bottom = {makeItem({.text = "Δ", .unknown = true})};
    root.out = {makeEdge(std::move(e)), edge(node({"Ca(OH)2"}), -M_PI / 18, 0, 3, 0)};
    GeneticTree tree;
    tree.root = makeNode(std::move(root));
    // Ends are given as node index and substance index, with the root as node 0. In the second
    // link, node 1 with substance 1 is the H2O of mid, so that link ends at a node nearer the root
    // than some others.
    tree.links = {makeLink({.aNode = 0,
                            .aSub = 0,
                            .bNode = 2,
                            .bSub = 0,
                            .style = 2,
                            .sideA = 3,
                            .sideB = 0,
                            .bend = 14.5,
                            .top = items({"O2"}),
                            .rev = true}),
                  makeLink({.aNode = 3, .aSub = 0, .bNode = 1, .bSub = 1, .style = 4})};
    tree.ml = true;
    return makeTree(std::move(tree));
}

TEST(GeneticScreenState, LoadThenBuildGivesTheSameChain) {
    const GeneticTreePtr chain = richChain();
    GeneticScreenState s;
    s.load(*chain);
    const CurrentTree t = s.currentTree();
    ASSERT_TRUE(t.tree) << t.message.toStdString();
    // Comparing the JSON dumps checks every field that is written out in one step, with no need to
    // walk the two trees side by side.
    EXPECT_EQ(GeneticTreeJson::toJson(*t.tree).dump(), GeneticTreeJson::toJson(*chain).dump());
    // Undo cannot go before the loaded chain.
    EXPECT_FALSE(s.canUndo());
    ASSERT_EQ(GeneticScreenState::reactions(t.tree).size(), 1);
    // The reaction is expected to hold the very tree that was passed in, as the pointers are
    // compared and not the contents.
    EXPECT_EQ(GeneticScreenState::reactions(t.tree)[0]->chain, t.tree);
}

// Angles go to the nearest ten degrees: 0.75 rad is about 43 and becomes 40, 0.09 is about 5.2 and
// becomes 10. -2 rad is about -115 and is held at -40. Lengths are held between 0 and 1200 but not
// rounded, so 300.5 stays. A value that is not finite becomes 0, even an infinite length, which
// does not go to the upper limit.
TEST(GeneticScreenState, LoadingSnapsAnglesAndHoldsLengths) {
    struct Case {
        double angle, len;
        double wantAngle, wantLen;
    } cases[] = {
        {0.75, 0, 40, 0},     {0.09, 0, 10, 0},    {-0.04, 0, 0, 0},        {NAN, 5000, 0, 1200},
        {INFINITY, -3, 0, 0}, {0, INFINITY, 0, 0}, {-2, 300.5, -40, 300.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GeneticTree tree;
        tree.root = node({"A"}, {edge(node({"B"}), c.angle, c.len)});
        GeneticScreenState s;
        s.load(tree);
        // The board keeps radians, so the angle is compared in degrees with a small tolerance,
        // while lengths must match exactly.
        EXPECT_NEAR(s.root->edges[0]->angle * 180 / M_PI, c.wantAngle, 1e-9);
        EXPECT_EQ(s.root->edges[0]->len, c.wantLen);
    }
}

TEST(GeneticScreenState, LoadingDropsLinksOutsideTheChain) {
    GeneticTree tree;
    tree.root = node({"A", "B"}, {edge(node({"C"}))});
    // The chain has nodes 0 and 1, and node 0 has substances 0 and 1. The first three links each
    // have one index out of range (substance 2, node 2, node -1), and only the last one, marked by
    // style 1, can be turned into uids.
    tree.links = {makeLink({.aNode = 0, .aSub = 2, .bNode = 1, .bSub = 0}),
                  makeLink({.aNode = 0, .aSub = 1, .bNode = 2, .bSub = 0}),
                  makeLink({.aNode = -1, .aSub = 0, .bNode = 1, .bSub = 0}),
                  makeLink({.aNode = 0, .aSub = 1, .bNode = 1, .bSub = 0, .style = 1})};
    GeneticScreenState s;
    s.load(tree);
    ASSERT_EQ(s.links.size(), 1);
    EXPECT_EQ(s.links[0].fromUid, s.root->subs[1]->uid);
    EXPECT_EQ(s.links[0].toUid, s.root->edges[0]->to->subs[0]->uid);
    EXPECT_EQ(s.links[0].style, 1);
}

TEST(GeneticScreenState, ManualLengthFollowsTheLastChoice) {
    GeneticScreenState first;
    // The choice is carried from one state object to the next, so it is set first to keep the
    // result independent of tests that ran earlier.
    first.setManualLen(false);
    GeneticTree tree;
    tree.root = node({"A"});
    tree.ml = true;
    GeneticScreenState loaded;
    loaded.load(tree);
    EXPECT_TRUE(loaded.manualLen);
    // Loading is not a choice of the switch.
    EXPECT_FALSE(GeneticScreenState().manualLen);
    // This is a choice, unlike the load above, so a state created afterwards starts with it.
    loaded.setManualLen(true);
    EXPECT_TRUE(GeneticScreenState().manualLen);
    GeneticScreenState off;
    off.setManualLen(false);
    tree.ml = false;
    GeneticScreenState next;
    next.load(tree);
    EXPECT_FALSE(next.manualLen);
}

TEST(GeneticScreenState, FingerprintIsExact) {
    GeneticScreenState s;
    s.root = gnode({"Fe", "Cu"}, {arrow(gnode({"X"}), 2, 1)});
    s.root->subs[1]->unknown = true;
    s.root->subs[1]->letter = "B";
    s.root->forkTop = {makeItem({.text = "t"})};
    GE& e = *s.root->edges[0];
    e.rev = true;
    // This is -20 degrees in radians. The key rounds numbers: the angle shows as -0.35, the length
    // 18.4 as 18 and the bend 12.6 as 13, so smaller changes than that do not count as a new step.
    e.angle = -0.3490658503988659;
    e.len = 18.4;
    e.top = {makeItem({.text = "Cl₂", .unknown = true, .letter = "Q"}), makeItem({.text = "hν"})};
    const int a = s.root->subs[0]->uid, x = e.to->subs[0]->uid;
    s.links = {GL{.fromUid = a,
                  .toUid = x,
                  .style = 2,
                  .fromSide = 3,
                  .toSide = 0,
                  .bend = 12.6,
                  .top = items({"O2", "Δ"}),
                  .rev = true},
               GL{.fromUid = x, .toUid = a}};
    // The links come right after the root's substances and before its arrows, with the uids filled
    // in because they differ from run to run. The second link sets only its ends, so it shows the
    // defaults: style 0, sides 0 and 1, and null for a bend that was not given.
    const QString want = QStringLiteral(
                             "[Fe|false||;Cu|true|B|]L{%1>%2/2/30/13/O2,Δ//R;%2>%1/0/01/"
                             "null///}Ftfalse/>2Rs1a-0.35l18Cl₂true:Q,hνfalse/([X|false||]F/)")
                             .arg(a)
                             .arg(x);
    EXPECT_EQ(s.snapRoot()->key(), want);
    // The finished flag is outside it; the letter chosen for an arrow's item
    // is in it.
    s.root->subs[0]->done = !s.root->subs[0]->done;
    EXPECT_EQ(s.snapRoot()->key(), want);
    e.top[0] = e.top[0]->withLetter("Z");
    EXPECT_NE(s.snapRoot()->key(), want);
    EXPECT_TRUE(s.snapRoot()->key().contains("Cl₂true:Z,hνfalse"));
    // A length that is not a number must still give a key; the "Cl" after it is the start of the
    // arrow's first item.
    e.len = NAN;
    EXPECT_TRUE(s.snapRoot()->key().contains("lNaNCl"));
}

// Restoring keeps the uids, which the links depend on. The finished flag is not brought back as it
// was but follows the text: "Fe" was unfinished when the snapshot was taken and comes back
// finished, while the blank one comes back unfinished.
TEST(GeneticScreenState, SnapshotsRestoreUidsAndFinishedCells) {
    GeneticScreenState s;
    s.root = gnode({"Fe", ""}, {arrow(gnode({"X"}))});
    s.root->subs[0]->done = false;
    const SnapPtr snap = s.snapRoot();
    const int uid = s.root->subs[1]->uid;
    s.restore(snap);
    EXPECT_EQ(s.root->subs[1]->uid, uid);
    EXPECT_TRUE(s.root->subs[0]->done);
    EXPECT_FALSE(s.root->subs[1]->done);
    // New substances never take a restored uid.
    EXPECT_GT(GSub::make()->uid, s.root->edges[0]->to->subs[0]->uid);
}

// Gives each test a new board and a short typing pause, so that a test can wait for the delayed
// record without being slow.
class ChainHistory : public ::testing::Test {
protected:
    void SetUp() override {
        s.rebuild = [this] { ++rebuilds; };
        s.setTypingInterval(40);
    }
    // A structural edit: the screen rebuilds and asks for a checkpoint.
    void edit(const std::function<void()>& change) {
        change();
        // This only asks for a record, which is made when the event loop runs. The loop is
        // therefore run before returning, so callers can check the undo list straight away.
        s.requestCheckpoint();
        test::spin(std::chrono::milliseconds(0));
        QCoreApplication::processEvents();
    }
    GeneticScreenState s;
    int rebuilds = 0;
};

// Text still waiting for the typing pause already counts as undoable, and undo records it first,
// so redo can bring "Fe" back. Ctrl+E and Ctrl+Y both redo, while Ctrl+Z undoes with or without
// Shift.
TEST_F(ChainHistory, TypingThenUndoIsOneStep) {
    s.root->subs[0]->text = "F";
    s.typed();
    s.root->subs[0]->text = "Fe";
    s.typed();
    EXPECT_TRUE(s.canUndo());
    EXPECT_TRUE(s.onKey(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(s.root->subs[0]->text, "");
    EXPECT_FALSE(s.canUndo());
    EXPECT_TRUE(s.onKey(Qt::Key_E, Qt::ControlModifier));
    EXPECT_EQ(s.root->subs[0]->text, "Fe");
    EXPECT_TRUE(s.onKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(s.onKey(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_EQ(s.root->subs[0]->text, "Fe");
    // The pause after typing records by itself.
    s.root->subs[0]->text = "Fe2";
    s.typed();
    ASSERT_TRUE(test::waitUntil([&] { return s.undo.size() == 2; }));
    // false means the key was not used and may go on to others: Escape outside link mode, Z
    // without Ctrl, and a Ctrl combination the history does not know.
    EXPECT_FALSE(s.onKey(Qt::Key_Escape, {}));
    EXPECT_FALSE(s.onKey(Qt::Key_Z, {}));
    EXPECT_FALSE(s.onKey(Qt::Key_X, Qt::ControlModifier));
}

TEST_F(ChainHistory, UnchangedTextsRecordNothing) {
    edit([&] { s.root->subs[0]->text = "Fe"; });
    ASSERT_EQ(s.undo.size(), 1);
    // The finished flag is not part of the key, so both edits compare equal to the last record and
    // add nothing.
    edit([&] { s.root->subs[0]->done = true; });
    edit([&] { s.root->subs[0]->done = false; });
    s.root->edges.append(arrow(gnode({"X"})));
    s.root->edges[0]->top = {makeItem({.text = "Cl₂", .unknown = true})};
    s.checkpoint();
    ASSERT_EQ(s.undo.size(), 2);
    // Many asks in one turn record once.
    s.root->subs[0]->text = "Cu";
    s.requestCheckpoint();
    s.requestCheckpoint();
    s.root->subs[0]->text = "Zn";
    QCoreApplication::processEvents();
    EXPECT_EQ(s.undo.size(), 3);
}

// Choosing the letter of an arrow's unknown item, and nothing else, is one
// step: undo takes the letter back, redo brings it again.
TEST_F(ChainHistory, ALabelLetterIsAStepOfItsOwn) {
    s.root = gnode({"Fe"}, {arrow(gnode({"FeCl3"}))});
    s.root->edges[0]->top = {makeItem({.text = "Cl₂", .unknown = true})};
    s.root->edges[0]->bottom = {makeItem({.text = "t", .unknown = true})};
    s.checkpoint();
    const int before = int(s.undo.size());
    // The arrow is looked up on every call, so the check does not rely on undo and redo keeping
    // the same objects on the board.
    auto letters = [&] {
        const GE& e = *s.root->edges[0];
        return QStringList{e.top[0]->letter, e.bottom[0]->letter};
    };
    edit([&] { s.root->edges[0]->top[0] = s.root->edges[0]->top[0]->withLetter("X"); });
    EXPECT_EQ(s.undo.size(), before + 1);
    edit([&] { s.root->edges[0]->bottom[0] = s.root->edges[0]->bottom[0]->withLetter("Y"); });
    EXPECT_EQ(s.undo.size(), before + 2);
    EXPECT_EQ(letters(), (QStringList{"X", "Y"}));
    s.undoOp();
    EXPECT_EQ(letters(), (QStringList{"X", ""}));
    s.undoOp();
    EXPECT_EQ(letters(), (QStringList{"", ""}));
    EXPECT_EQ(s.root->edges[0]->top[0]->text, "Cl₂");
    s.redoOp();
    EXPECT_EQ(letters(), (QStringList{"X", ""}));
}

// The 160 checkpoints exceed the limit by ten, so the ten oldest steps are dropped. From "159",
// 150 undos lead to "9" and not to the blank board. Two redos leave 148, and a new edit then
// clears the rest.
TEST_F(ChainHistory, KeepsAHundredAndFiftySteps) {
    for (int i = 0; i < 160; ++i) {
        s.root->subs[0]->text = QString::number(i);
        s.checkpoint();
    }
    EXPECT_EQ(s.undo.size(), 150);
    int undos = 0;
    while (s.canUndo()) {
        s.undoOp();
        ++undos;
    }
    EXPECT_EQ(undos, 150);
    EXPECT_EQ(s.root->subs[0]->text, "9");
    s.redoOp();
    s.redoOp();
    EXPECT_EQ(s.redo.size(), 148);
    s.root->subs[0]->text = "new";
    s.checkpoint();
    EXPECT_TRUE(s.redo.isEmpty());
    EXPECT_FALSE(s.canRedo());
}

TEST_F(ChainHistory, DeletingANodeTakesItsLinkAndUndoBringsBoth) {
    s.root = gnode({"Fe"}, {arrow(gnode({"FeCl2"})), arrow(gnode({"FeCl3"}))});
    s.links = {GL{.fromUid = s.root->subs[0]->uid, .toUid = s.root->edges[1]->to->subs[0]->uid}};
    s.checkpoint();
    const int before = int(s.undo.size());
    s.root->edges.removeAt(1);
    // The checkpoint removes links whose uid has left the board and records that together with the
    // deletion, so one undo restores both. A link to a substance that is merely blank is kept, as
    // its uid is still there.
    s.checkpoint();
    EXPECT_TRUE(s.links.isEmpty());
    EXPECT_EQ(s.undo.size(), before + 1);
    s.undoOp();
    EXPECT_EQ(s.root->edges.size(), 2);
    ASSERT_EQ(s.links.size(), 1);
    EXPECT_EQ(s.links[0].toUid, s.root->edges[1]->to->subs[0]->uid);
}

// A checkpoint made during a drag or while hidden is skipped, but the change is not lost: the next
// allowed checkpoint still sees "A" as different and records it.
TEST_F(ChainHistory, NothingIsRecordedWhileDraggingOrHidden) {
    s.dragging = true;
    s.root->subs[0]->text = "A";
    s.checkpoint();
    EXPECT_TRUE(s.undo.isEmpty());
    s.dragging = false;
    bool shown = false;
    s.shown = [&] { return shown; };
    s.checkpoint();
    EXPECT_TRUE(s.undo.isEmpty());
    shown = true;
    s.checkpoint();
    EXPECT_EQ(s.undo.size(), 1);
    // Escape ends the link mode.
    s.linkMode = true;
    EXPECT_TRUE(s.onKey(Qt::Key_Escape, {}));
    EXPECT_FALSE(s.linkMode);
}

}  // namespace
}  // namespace zm
