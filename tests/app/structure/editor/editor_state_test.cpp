// The structure editor's state without a window: undo and redo, the key
// table, clicks and drags under the tools, snapping, zoom, fitting and the
// double-press timing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/structure/editor/editor_state.h"

using namespace zm;

namespace {

// Exercises EditorState directly, feeding it presses, moves, keys and wheel steps and then reading
// its public fields. Board supplies a fixed view and a clock that the test advances by hand, so
// pixel positions and double-press times are exact. Helpers give points in model units and convert
// them with the state's own toPx; a gesture is a press, any number of moves and a release.
// Expected values follow from small drawings whose atom ids and positions are known beforehand.
constexpr double kPi = std::numbers::pi;

Atom atom(qint64 id, double x, double y, const char* el = "C") {
    return Atom{id, QString::fromUtf8(el), x, y, false};
}

StructurePtr ptr(QList<Atom> atoms, QList<Bond> bonds) {
    return std::make_shared<const Structure>(atoms, bonds);
}

// A straight chain of n carbons along the x axis, ids 1..n.
StructurePtr chain(int n) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    // Atom i lies at x = i - 1, so atom 3 is at (2, 0), and the bond from i to i + 1 has index i -
    // 1 and its middle at x = i - 0.5. The tests aim their clicks by these numbers.
    for (int i = 1; i <= n; ++i) atoms << atom(i, i - 1, 0);
    for (int i = 1; i < n; ++i) bonds << Bond{i, i + 1, 1};
    return ptr(atoms, bonds);
}

// A state at scale 46 with the model origin at canvas (400, 300).
struct Board {
    // The clock the state reads, in milliseconds; it stands still until a test adds to it.
    qint64 now = 1000;
    EditorState st;
    // The clock function holds a pointer to this Board, so a Board must stay where it was built:
    // the state in a copy would go on reading the clock of the first one.
    explicit Board(StructurePtr s = nullptr) : st(s, [this] { return now; }) {
        st.canvasSize = QSizeF(800, 600);
        // Marks the view as settled, since origin and scale are set by hand here. With these
        // values the model point (1, 0) lies at pixel (446, 300).
        st.fitted = true;
        st.origin = QPointF(400, 300);
        st.scale = 46;
    }
    QPointF px(double x, double y) const { return st.toPx(QPointF(x, y)); }
    // No move between press and release, so the state takes it as a click and not as a drag.
    void click(double x, double y) {
        st.press(px(x, y), Qt::LeftButton);
        st.release();
    }
    // Between a press and a release the same call is a step of the drag.
    void hover(double x, double y) { st.move(px(x, y)); }
    // The last field is false for a fresh press; the test with the held key builds its own
    // EditorKey to set it.
    bool key(int k, const QString& text = {}, bool ctrl = false, bool shift = false) {
        return st.key(EditorKey{k, text, ctrl, shift, false});
    }
};

// A drawing with one atom moved to x; distinct keys for every x.
Structure oneAtomAt(double x) {
    return Structure({atom(1, x, 0)}, {});
}

}  // namespace

TEST(EditorStateTest, UndoKeepsTheLast120DrawingsAndRedoEmptiesOnANewEdit) {
    Board b;
    // Each commit stores the drawing before it: first the empty one, then x = 1 to 124. Of these
    // 125 the oldest five are dropped, so the stack holds x = 5 to 124.
    for (int i = 1; i <= 125; ++i) b.st.commit(oneAtomAt(i));
    EXPECT_EQ(b.st.undo.size(), 120);
    for (int i = 0; i < 120; ++i) b.st.undoOp();
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 5);
    // With the stack empty the undo changes nothing, and it adds no entry to redo either, which
    // stays at 120.
    b.st.undoOp();  // the 121st finds nothing left
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 5);
    EXPECT_EQ(b.st.redo.size(), 120);
    b.st.redoOp();
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 6);
    b.st.commit(oneAtomAt(200));
    EXPECT_TRUE(b.st.redo.isEmpty());
}

TEST(EditorStateTest, AnEditWithTheSameKeyRecordsNothingAndKeepsRedo) {
    Board b(chain(2));
    // A style change followed by an undo leaves one entry in redo, which the key press below must
    // not discard.
    b.st.commit(b.st.structure.copyWith({.style = DrawStyle::full}));
    b.st.undoOp();
    ASSERT_EQ(b.st.redo.size(), 1);
    const qsizetype undoSize = b.st.undo.size();
    b.hover(0, 0);
    // The key counts as handled although the drawing stays the same; a commit here would add an
    // undo step without a visible change and lose the redo.
    EXPECT_TRUE(b.key(Qt::Key_C, "c"));  // already a carbon
    EXPECT_EQ(b.st.undo.size(), undoSize);
    EXPECT_EQ(b.st.redo.size(), 1);
}

TEST(EditorStateTest, CtrlShiftZRedoesAndNeverUndoes) {
    Board b;
    b.st.commit(oneAtomAt(1));
    b.st.commit(oneAtomAt(2));
    // With nothing to redo the key is still handled. Were Shift ignored, this would act as an undo
    // and x would become 1.
    EXPECT_TRUE(b.key(Qt::Key_Z, {}, true, true));  // nothing to redo: nothing happens
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 2);
    EXPECT_TRUE(b.key(Qt::Key_Z, {}, true));
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 1);
    EXPECT_TRUE(b.key(Qt::Key_Z, {}, true, true));
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 2);
    EXPECT_TRUE(b.key(Qt::Key_Z, {}, true));
    EXPECT_TRUE(b.key(Qt::Key_Y, {}, true));
    EXPECT_EQ(b.st.structure.atoms().at(0).x, 2);
}

TEST(EditorStateTest, DeleteTakesTheSelectedAtomWhileLettersChangeTheHoveredOne) {
    Board b(chain(4));
    b.st.setTool(EditorTool::select);
    // Under the select tool a click marks the atom. selected holds the atom's id, which is 1 here,
    // not its place in the list.
    b.click(0, 0);
    ASSERT_EQ(b.st.selected, 1);
    b.hover(3, 0);
    ASSERT_EQ(b.st.hoverAtom, 4);
    EXPECT_TRUE(b.key(Qt::Key_N, "n"));
    EXPECT_EQ(b.st.structure.atom(4)->el, "N");
    EXPECT_EQ(b.st.structure.atom(1)->el, "C");
    // The pointer is still over atom 4, but Delete prefers the selection, so atom 1 goes and the
    // selection is cleared with it.
    EXPECT_TRUE(b.key(Qt::Key_Delete));
    EXPECT_FALSE(b.st.structure.atom(1));
    EXPECT_TRUE(b.st.structure.atom(4));
    EXPECT_FALSE(b.st.selected);
}

TEST(EditorStateTest, DigitKeysOverABondMakeItPlainOfThatOrderElseSetTheOptions) {
    // The bond is given as atoms 1 and 2, order 1, kind 2, so the digit has both an order to
    // change and a kind to remove.
    Board b(ptr({atom(1, 0, 0), atom(2, 1, 0)}, {Bond{1, 2, 1, 2}}));
    b.hover(0.5, 0);
    // hoverBond is an index into the list of bonds, unlike hoverAtom, which is an id; 0 is
    // therefore a valid hit.
    ASSERT_EQ(b.st.hoverBond, 0);
    EXPECT_TRUE(b.key(Qt::Key_2, "2"));
    EXPECT_EQ(b.st.structure.bonds().at(0).order, 2);
    EXPECT_EQ(b.st.structure.bonds().at(0).kind, 0);
    // Far from the drawing, so the next digit has no bond to act on and sets the options for new
    // bonds instead.
    b.hover(5, 5);
    b.st.bondKind = 2;
    EXPECT_TRUE(b.key(Qt::Key_3, "3"));
    EXPECT_EQ(b.st.order, 3);
    EXPECT_EQ(b.st.bondKind, 0);
}

TEST(EditorStateTest, KeysOutsideTheTablePassOn) {
    Board b(chain(2));
    // A false result tells the caller that the key was not used. Escape is taken while a drag is
    // under way, as the next test shows.
    EXPECT_FALSE(b.key(Qt::Key_Escape));  // no gesture
    EXPECT_FALSE(b.key(Qt::Key_Q, "q"));
    b.hover(0, 0);
    EXPECT_FALSE(b.key(Qt::Key_C, "c", true));  // Ctrl+C is not the carbon key
    EXPECT_FALSE(b.st.key(EditorKey{Qt::Key_N, "n", false, false, true}));  // held key
    EXPECT_EQ(b.st.structure.atom(1)->el, "C");
}

TEST(EditorStateTest, EscapeDuringADragCommitsNothing) {
    Board b(chain(2));
    const QString before = b.st.structure.key();
    b.st.press(b.px(1, 0), Qt::LeftButton);
    b.hover(2, 0);
    ASSERT_TRUE(b.st.preview);
    EXPECT_TRUE(b.key(Qt::Key_Escape));
    EXPECT_FALSE(b.st.drag);
    EXPECT_FALSE(b.st.preview);
    // The button is still down when Escape is pressed, so a release follows; it must find no
    // gesture to finish.
    b.st.release();
    EXPECT_EQ(b.st.structure.key(), before);
    EXPECT_TRUE(b.st.undo.isEmpty());
}

TEST(EditorStateTest, PickRadiusFollowsTheScale) {
    Board b;
    EXPECT_DOUBLE_EQ(b.st.atomRadius(), 0.34);
    b.st.scale = 20;
    // In model units the radius grows as the view shrinks, so atoms stay easy to hit: 0.75 at
    // scale 20 is 15 pixels, where 0.34 would be under 7.
    EXPECT_DOUBLE_EQ(b.st.atomRadius(), 0.75);
    EXPECT_DOUBLE_EQ(b.st.bondRadius(), 0.4);
}

TEST(EditorStateTest, BondDragsSnapToThirtyDegreeSteps) {
    struct Case {
        double degrees;
        double expected;
    };
    // The turning points lie halfway between steps: 44 is below 45 and goes to 30, 46 goes to 60,
    // and 100 is nearer to 90 than to 120.
    for (const Case c : {Case{44, 30}, Case{46, 60}, Case{-44, -30}, Case{100, 90}}) {
        Board b(ptr({atom(1, 0, 0)}, {}));
        b.st.press(b.px(0, 0), Qt::LeftButton);
        // "Above the horizontal" is a negative angle on the screen.
        const double a = -c.degrees * kPi / 180;
        // The pointer goes 2 units out, yet the bond ends up 1 long: the drag gives the direction,
        // not the length.
        b.hover(2 * std::cos(a), 2 * std::sin(a));
        b.st.release();
        const Atom end = b.st.structure.atoms().last();
        EXPECT_NEAR(std::atan2(-end.y, end.x) * 180 / kPi, c.expected, 1e-9) << c.degrees;
        EXPECT_NEAR(std::hypot(end.x, end.y), 1, 1e-9);
    }
}

TEST(EditorStateTest, ClicksWithinSixPixels) {
    // An empty board gives two carbons, the second 30 degrees up to the right.
    Board empty;
    empty.st.press(empty.px(0, 0), Qt::LeftButton);
    // Five pixels are still within the limit, so this remains a click in spite of the movement.
    empty.st.move(empty.px(0, 0) + QPointF(5, 0));
    empty.st.release();
    ASSERT_EQ(empty.st.structure.atoms().size(), 2);
    const Atom a2 = empty.st.structure.atoms().at(1);
    EXPECT_NEAR(a2.x, std::cos(kPi / 6), 1e-9);
    EXPECT_NEAR(a2.y, -0.5, 1e-9);

    // A plain bond cycles single, double, triple, single.
    Board b(chain(2));
    QList<int> orders;
    for (int i = 0; i < 3; ++i) {
        // The middle of the bond lies 0.5 from either atom, outside the atom radius of 0.34, so
        // the click hits the bond.
        b.click(0.5, 0);
        orders << b.st.structure.bonds().at(0).order;
    }
    EXPECT_EQ(orders, (QList<int>{2, 3, 1}));

    // Bold toggles off again; a wedge set twice points the other way.
    b.st.bondKind = 1;
    b.click(0.5, 0);
    EXPECT_EQ(b.st.structure.bonds().at(0).kind, 1);
    b.click(0.5, 0);
    EXPECT_EQ(b.st.structure.bonds().at(0).kind, 0);
    b.st.bondKind = 2;
    b.click(0.5, 0);
    EXPECT_EQ(b.st.structure.bonds().at(0).kind, 2);
    EXPECT_EQ(b.st.structure.bonds().at(0).startAtom, 1);
    b.click(0.5, 0);
    // The second click keeps the kind and swaps the end at which the wedge starts.
    EXPECT_EQ(b.st.structure.bonds().at(0).startAtom, 2);

    // A plain tile brings a bold bond back to plain first.
    b.st.bondKind = 0;
    // The bond is still the wedge from the lines above. This first plain click takes away the kind
    // alone; the order stays 1 and does not move on to 2.
    b.click(0.5, 0);
    EXPECT_EQ(b.st.structure.bonds().at(0).kind, 0);
    EXPECT_EQ(b.st.structure.bonds().at(0).order, 1);
}

TEST(EditorStateTest, OxygenAttachesToCarbonsByTheirHydrogens) {
    // Isobutane's centre (CH) and its ends (CH3); neopentane's centre (C); an N.
    const StructurePtr isobutane = ptr(
        {atom(1, 0, 0), atom(2, 1, 0), atom(3, -1, 0), atom(4, 0, 1)}, {{1, 2}, {1, 3}, {1, 4}});
    const StructurePtr neopentane =
        ptr({atom(1, 0, 0), atom(2, 1, 0), atom(3, -1, 0), atom(4, 0, 1), atom(5, 0, -1)},
            {{1, 2}, {1, 3}, {1, 4}, {1, 5}});
    const StructurePtr amine = ptr({atom(1, 0, 0, "N"), atom(2, 1, 0)}, {{1, 2}});
    struct Case {
        StructurePtr s;
        QPointF at;
        int newOrder;  // 0: nothing added
    };
    // The hydrogens decide: an end has three and takes a double-bonded O, the centre of isobutane
    // has one and takes a single bond, and the centre of neopentane has none, so nothing is added.
    for (const Case& c :
         {Case{isobutane, {1, 0}, 2}, Case{isobutane, {0, 0}, 1}, Case{neopentane, {0, 0}, 0}}) {
        Board b(c.s);
        b.st.setTool(EditorTool::atom);
        b.st.element = "O";
        b.click(c.at.x(), c.at.y());
        if (c.newOrder == 0) {
            EXPECT_TRUE(b.st.undo.isEmpty());
            continue;
        }
        EXPECT_EQ(b.st.structure.atoms().last().el, "O");
        EXPECT_EQ(b.st.structure.bonds().last().order, c.newOrder);
    }
    Board n(amine);
    n.st.setTool(EditorTool::atom);
    n.st.element = "O";
    // On an atom other than carbon the click replaces the element instead of attaching, so the
    // count stays at two.
    n.click(0, 0);
    EXPECT_EQ(n.st.structure.atom(1)->el, "O");
    EXPECT_EQ(n.st.structure.atoms().size(), 2);
}

TEST(EditorStateTest, MovedAtomsSnapToDotsThenToOtherAtomsThenToTheQuarterGrid) {
    struct Case {
        QPointF pointer;
        QPointF expected;
        QList<AlignGuide> guides;
    };
    // The cases follow the order of precedence. The first pointer is about 0.11 from its dot. The
    // second is 0.05 from the other atom's x, so x becomes 2.2 and one upright guide shows. In the
    // third, 3.1 and 1.3 go to the nearest quarters, 3.0 and 1.25.
    const QList<Case> cases{
        // Close to a lattice dot: onto the dot (no other atom lines up there).
        {{0.966, 0.55}, {0.8660254037844386, 0.5}, {}},
        // Far from dots, within the tolerance of the other atom's x.
        {{2.25, 0.25}, {2.2, 0.25}, {AlignGuide{2.2, true}}},
        // Nothing near: the quarter grid.
        {{3.1, 1.3}, {3.0, 1.25}, {}},
    };
    for (const Case& c : cases) {
        // Atom 2 sits far down at y = 5, so its x can line up with the pointer while its y stays
        // out of reach.
        Board b(ptr({atom(1, 0, 0), atom(2, 2.2, 5)}, {{1, 2}}));
        b.st.setTool(EditorTool::select);
        b.st.press(b.px(0, 0), Qt::LeftButton);
        b.hover(c.pointer.x(), c.pointer.y());
        EXPECT_TRUE(b.st.ruler);
        EXPECT_EQ(b.st.guides, c.guides);
        b.st.release();
        const Atom moved = *b.st.structure.atom(1);
        EXPECT_NEAR(moved.x, c.expected.x(), 1e-9);
        EXPECT_NEAR(moved.y, c.expected.y(), 1e-9);
        EXPECT_FALSE(b.st.ruler);
        EXPECT_TRUE(b.st.guides.isEmpty());
    }
}

TEST(EditorStateTest, WheelZoomStopsAtItsLimitsAndKeepsThePointUnderThePointer) {
    Board b;
    const QPointF p(250, 170);
    const QPointF m = b.st.toModel(p);
    // A negative step zooms in. Forty steps run well past the limit, so the later ones must leave
    // the origin alone too, or the point under the pointer would drift.
    for (int i = 0; i < 40; ++i) b.st.wheel(p, -120);
    EXPECT_DOUBLE_EQ(b.st.scale, 160);
    EXPECT_NEAR(b.st.toModel(p).x(), m.x(), 1e-9);
    EXPECT_NEAR(b.st.toModel(p).y(), m.y(), 1e-9);
    for (int i = 0; i < 40; ++i) b.st.wheel(p, 120);
    EXPECT_DOUBLE_EQ(b.st.scale, 14);
    EXPECT_NEAR(b.st.toModel(p).x(), m.x(), 1e-9);
}

TEST(EditorStateTest, DoublePressesWithin400Milliseconds) {
    Board b;
    EXPECT_FALSE(b.st.doubleTap(1));
    b.now += 399;
    EXPECT_TRUE(b.st.doubleTap(1));
    // A recognised double press is forgotten at once; otherwise a third press 10 ms later would
    // count as another.
    b.now += 10;
    EXPECT_FALSE(b.st.doubleTap(1));  // a third quick press starts over
    b.now += 401;
    EXPECT_FALSE(b.st.doubleTap(1));
    // The time is short enough, but the press before was on atom 1, and both must be on the same
    // atom.
    b.now += 100;
    EXPECT_FALSE(b.st.doubleTap(2));  // another atom
}

TEST(EditorStateTest, FitCentresTheDrawingWithinItsScaleRange) {
    EditorState empty;
    // The first size given to a state fits the drawing to it; an empty one gets the default scale
    // and its origin in the middle.
    empty.setCanvasSize(QSizeF(800, 600));
    EXPECT_DOUBLE_EQ(empty.scale, 46);
    EXPECT_EQ(empty.origin, QPointF(400, 300));

    EditorState one(ptr({atom(1, 3, 2)}, {}));
    one.setCanvasSize(QSizeF(800, 600));
    // A single atom has no extent to fit, so the scale stops at its upper limit.
    EXPECT_DOUBLE_EQ(one.scale, 70);
    EXPECT_EQ(one.toPx(QPointF(3, 2)), QPointF(400, 300));

    EditorState wide(chain(60));
    wide.setCanvasSize(QSizeF(800, 600));
    // Sixty carbons span 59 units, which would need a scale below 14 to fit 800 pixels. The lower
    // limit of 18 wins and the chain runs over the edges.
    EXPECT_DOUBLE_EQ(wide.scale, 18);

    // Later sizes keep the view.
    const QPointF origin = one.origin;
    one.setCanvasSize(QSizeF(1200, 700));
    EXPECT_DOUBLE_EQ(one.scale, 70);
    EXPECT_EQ(one.origin, origin);
}

TEST(EditorStateTest, TheHoverIsTakenAfreshAfterEveryChange) {
    // Removing atom 1 shifts the bond indices: the pointer over the bond 2-3
    // must still name that bond, not the one that took its index.
    Board b(chain(4));
    b.st.setTool(EditorTool::select);
    b.click(0, 0);
    b.hover(1.5, 0);
    // The bonds are 1-2, 2-3 and 3-4, so 2-3 has index 1. After the delete it has index 0, and the
    // old index would name 3-4.
    ASSERT_EQ(b.st.hoverBond, 1);
    EXPECT_TRUE(b.key(Qt::Key_Delete));
    ASSERT_FALSE(b.st.structure.atom(1));
    ASSERT_TRUE(b.st.hoverBond);
    const Bond hovered = b.st.structure.bonds().at(*b.st.hoverBond);
    EXPECT_TRUE(hovered.joins(2, 3));
    // A wrong hover would show here as an edit of the wrong bond, since the digit acts on the bond
    // under the pointer.
    EXPECT_TRUE(b.key(Qt::Key_3, "3"));
    EXPECT_EQ(b.st.structure.bondBetween(2, 3)->order, 3);
    EXPECT_EQ(b.st.structure.bondBetween(3, 4)->order, 1);

    // Undo brings atom 1 back; the pointer still names the bond 2-3.
    b.st.undoOp();
    // Two undos: the first takes back the triple bond, the second the removal of atom 1.
    b.st.undoOp();
    ASSERT_TRUE(b.st.hoverBond);
    EXPECT_TRUE(b.st.structure.bonds().at(*b.st.hoverBond).joins(2, 3));
    b.st.leave();
    EXPECT_FALSE(b.st.hoverBond);
}

TEST(EditorStateTest, ToolsActAtThePress) {
    Board ring;
    ring.st.setTool(EditorTool::ring);
    ring.hover(0, 0);
    ASSERT_TRUE(ring.st.ringGhost);
    EXPECT_TRUE(ring.st.structure.isEmpty());
    // No release follows: ring, group and eraser do their work at the press itself.
    ring.st.press(ring.px(0, 0), Qt::LeftButton);
    EXPECT_EQ(ring.st.structure.formula(), "C₆H₆");

    Board group(chain(2));
    group.st.setTool(EditorTool::group);
    // There is no atom at this spot, so the press just leaves a hint.
    group.st.press(group.px(5, 5), Qt::LeftButton);
    EXPECT_EQ(group.st.hint, "Guruhni atom ustiga bosing (avval atom yoki bog' chizing).");
    group.st.press(group.px(1, 0), Qt::LeftButton);
    EXPECT_EQ(group.st.structure.atoms().last().el, "OH");

    Board erase(chain(3));
    erase.st.setTool(EditorTool::erase);
    // The press is on the bond between atoms 1 and 2, yet the atom count falls from three to two:
    // erasing a bond at the end of a chain takes an atom with it.
    erase.st.press(erase.px(0.5, 0), Qt::LeftButton);
    EXPECT_EQ(erase.st.structure.atoms().size(), 2);
}

TEST(EditorStateTest, PanDragsMoveTheViewUnderEveryTool) {
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Board b(chain(2));
        b.st.press(b.px(0, 0), button);  // even on an atom
        b.st.move(b.px(0, 0) + QPointF(30, -10));
        b.st.release();
        // The origin moves by the same pixels as the pointer, 400 + 30 and 300 - 10. Moving the
        // view is no edit, so undo stays empty.
        EXPECT_EQ(b.st.origin, QPointF(430, 290));
        EXPECT_TRUE(b.st.undo.isEmpty());
    }
    Board select(chain(2));
    select.st.setTool(EditorTool::select);
    select.st.press(select.px(3, 3), Qt::LeftButton);
    // Three pixels would still count as a click on a bond, but a pan follows the pointer from the
    // first pixel.
    select.st.move(select.px(3, 3) + QPointF(3, 0));  // no dead zone
    EXPECT_EQ(select.st.origin, QPointF(403, 300));
}
