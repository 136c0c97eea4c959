// Folding chains into one label and unfolding them: the chain walk, the
// labels, the levels of a gesture, the editor's drag with its closing
// animation, and that no fold of a ready compound changes its formula.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/structure/compound_library.h"
#include "app/structure/editor/editor_state.h"
#include "app/structure/editor/structure_collapse.h"
#include "app/structure/structure_ops.h"
#include "app/theme/zm_motion.h"
#include "tests/app/structure/editor/editor_fixtures.h"
#include "tests/support/test_support.h"

using namespace zm;
using zm::test::zigzag;

namespace {

Atom atom(qint64 id, double x, double y, const char* el = "C") {
    return Atom{id, QString::fromUtf8(el), x, y, false};
}

// Atom 2 is the branching carbon with three neighbours. A walk from atom 1 therefore has to choose
// between 3 and 4: the test below expects 3 on the path and 4 as a side of atom 2.
Structure isobutane() {
    return Structure({atom(1, 0, 0), atom(2, 0.866, -0.5), atom(3, 1.732, 0), atom(4, 0.866, -1.5)},
                     {{1, 2}, {2, 3}, {2, 4}});
}

// Benzene with a chain hung on atom 1: the chain labels, first the end.
Structure onBenzene(const QStringList& chain) {
    Structure s = ringTemplate(6, true);
    qint64 at = 1;
    // The list is hung from back to front, so its last label bonds to ring atom 1 and its first
    // label gets the highest id. With {"Cl", "C"} the ring holds ids 1 to 6, the carbon becomes 7
    // and the chlorine 8, which is why the tests grab atom 7 or 8.
    for (int i = chain.size() - 1; i >= 0; --i) {
        s = addBondFromAtom(s, at, 1, chain[i]);
        at = s.atoms().last().id;
    }
    return s;
}

// Reads the label from the atom that stands at the given level of the path, since folding up to a
// level gathers the group there. The level must lie within the path, as neither the index nor the
// atom lookup is checked.
QString headLabel(const CollapseSession& session, int level) {
    return session.result(level).atom(session.path().atoms[level])->el;
}

// An editor board at scale 46, model origin at (400, 300).
struct Board {
    EditorState st;
    explicit Board(const Structure& s) : st(std::make_shared<const Structure>(s)) {
        st.canvasSize = QSizeF(800, 600);
        st.fitted = true;
        st.origin = QPointF(400, 300);
        st.scale = 46;
        st.setTool(EditorTool::collapse);
    }
    QPointF px(QPointF m) const { return st.toPx(m); }
    // Looks the atom up in the committed structure, not in the preview of a running drag. The id
    // must exist at the time of the call, so a test has to use the ids that the last fold or
    // unfold left behind.
    QPointF at(qint64 id) const {
        const Atom a = *st.structure.atom(id);
        return QPointF(a.x, a.y);
    }
    // Drags from the atom to the fractional level along its chain.
    void dragTo(qint64 id, double level) {
        // The press has to come first, because it starts the session and fills the chain points
        // and the grab offset that are read below.
        st.press(px(at(id)), Qt::LeftButton);
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(st.collapse);
        // Level 1.4 gives k = 1 and a target 40% of the way from point 1 to point 2. For a
        // three-atom chain level 2.0 gives k = 2, which has no next point, so the last point is
        // taken. Levels count from the unfolded end of the chain, even when the grabbed atom is
        // already a group.
        const int k = int(std::floor(level));
        const QList<QPointF>& pts = st.chainPts;
        const QPointF target =
            k + 1 < pts.size() ? pts[k] + (pts[k + 1] - pts[k]) * (level - k) : pts.last();
        // The grab offset is added so that the chain position, not the bare pointer, lands on the
        // target.
        st.move(px(target + st.grab));
    }
};

}  // namespace

TEST(StructureCollapseTest, PropaneFoldsIntoEthylThenTheWholeMolecule) {
    const auto session = CollapseSession::start(zigzag({"C", "C", "C"}), 1);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->path().atoms, (QList<qint64>{1, 2, 3}));
    // At level 1 atom 2 holds two carbons and still has a bond to atom 3, so it reads as a group
    // with five hydrogens. At level 2 no outside bond is left and the label is the full formula.
    EXPECT_EQ(headLabel(*session, 1), "C₂H₅");
    EXPECT_EQ(headLabel(*session, 2), "C₃H₈");
    EXPECT_EQ(collapseHint(*session, 2),
              "Yig'ilmoqda: 3 ta atom → C₃H₈ (butun molekula). Qo'yib yuborsangiz shunday qoladi.");
    EXPECT_EQ(collapseHint(*session, 0), "Qo'yib yuborsangiz zanjir yoyilgan holda qoladi.");
}

TEST(StructureCollapseTest, IsobutaneTakesItsSideMethylAlong) {
    const auto session = CollapseSession::start(isobutane(), 1);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->path().atoms, (QList<qint64>{1, 2, 3}));
    // Sides are indexed by place on the path, not by atom id: index 1 is atom 2, which carries the
    // methyl 4.
    EXPECT_EQ(session->path().sides[1], (QList<qint64>{4}));
    EXPECT_EQ(headLabel(*session, 2), "C₄H₁₀");
    // The count of three covers the path atoms, while the formula also includes the carbon of the
    // side methyl.
    EXPECT_EQ(collapseHint(*session, 2),
              "Yig'ilmoqda: 3 ta atom → C₄H₁₀. Qo'yib yuborsangiz shunday qoladi.");
}

TEST(StructureCollapseTest, RingAtomsAndUncountableLabelsAreNeverFolded) {
    Board methyl(onBenzene({"C"}));
    // Atom 7 is an end with one neighbour, but that neighbour belongs to the ring, so there is
    // nothing it may be folded into.
    methyl.st.press(methyl.px(methyl.at(7)), Qt::LeftButton);
    EXPECT_FALSE(methyl.st.collapse);
    EXPECT_EQ(methyl.st.hint,
              "Bu yerdan yig'ib bo'lmaydi: halqa atomlari yig'ilmaydi. Zanjir chetidagi atomni "
              "ushlang.");
    Board middle(zigzag({"C", "C", "C"}));
    middle.st.press(middle.px(middle.at(2)), Qt::LeftButton);
    EXPECT_EQ(middle.st.hint,
              "Bu atom zanjirning o'rtasida. Zanjir chetidagi atomni (bitta qo'shnisi bor) yoki "
              "yig'ilgan guruhni ushlang.");

    // A placeholder end cannot be grabbed, and a chain grabbed from the other
    // end stops before it: the folded label stays a formula.
    const Structure hal = zigzag({"Hal", "C", "C", "C₆H₅"});
    // Atom 1 is the placeholder "Hal", for which no hydrogens or mass of atoms can be counted, so
    // no chain starts there.
    EXPECT_FALSE(chainFrom(hal, 1));
    const auto session = CollapseSession::start(hal, 4);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->path().atoms, (QList<qint64>{4, 3, 2}));
    // The phenyl label gives C₆H₅ and the two carbons add CH₂ each, since atom 2 keeps its bond to
    // the placeholder: 6 + 2 carbons and 5 + 4 hydrogens.
    EXPECT_EQ(headLabel(*session, 2), "C₈H₉");
    EXPECT_EQ(session->result(2).formula(), hal.formula());
}

TEST(StructureCollapseTest, TerminalPartsKeepTheirPlaceInTheLabel) {
    // The label is the text in normal order, and mirrored is the same group with its parts in
    // opposite order. A group of carbon and hydrogen alone, like C₂H₅, reads the same in both.
    struct Case {
        Structure s;
        qint64 start;
        int level;
        QString label, mirrored;
    };
    // In the benzene cases the end is atom 8 and level 1 folds it into atom 7. The zigzag case
    // starts at the oxygen, atom 1, and folds two levels into atom 3.
    const QList<Case> cases{
        {onBenzene({"Cl", "C"}), 8, 1, "CH₂Cl", "ClH₂C"},
        {onBenzene({"O", "C"}), 8, 1, "CH₂OH", "HOH₂C"},
        {onBenzene({"OH", "C"}), 8, 1, "CH₂OH", "HOH₂C"},
        {zigzag({"O", "C", "C"}), 1, 2, "C₂H₅OH", "HOH₅C₂"},
        {onBenzene({"CH₃", "C"}), 8, 1, "C₂H₅", "C₂H₅"},
    };
    for (const Case& c : cases) {
        const auto session = CollapseSession::start(c.s, c.start);
        ASSERT_TRUE(session) << c.label.toStdString();
        const Structure folded = session->result(c.level);
        const qint64 head = session->path().atoms[c.level];
        const Collapsed rec = *folded.collapsedOf(head);
        EXPECT_EQ(rec.label, c.label);
        EXPECT_EQ(rec.reversed, c.mirrored);
        // The formula is compared with the unfolded drawing, so a hydrogen lost or counted twice
        // in the label shows up here even if the text looks right.
        EXPECT_EQ(folded.formula(), c.s.formula());
    }
}

TEST(StructureCollapseTest, EveryFoldOfEveryReadyCompoundKeepsItsFormula) {
    // Atoms that start no session are skipped below, so without this count the test would also
    // pass if nothing could be folded.
    int folds = 0;
    for (const LibCategory& cat : kLibrary()) {
        for (const LibItem& item : cat.items) {
            const Structure s = item.build();
            for (const Atom& a : s.atoms()) {
                const auto session = CollapseSession::start(s, a.id);
                if (!session) continue;
                // Level 0 is the unfolded chain, so the folds start at 1.
                for (int k = 1; k <= session->lastLevel(); ++k) {
                    const Structure folded = session->result(k);
                    ASSERT_EQ(folded.formula(), s.formula()) << item.name.toStdString() << " " << k;
                    // The unfolded drawing is compared by atom count and formula, not by ids,
                    // because an atom that comes back may have a new id.
                    const Structure back = expandCollapsed(folded, session->path().atoms[k]).second;
                    EXPECT_EQ(back.atoms().size(), s.atoms().size()) << item.name.toStdString();
                    EXPECT_EQ(back.formula(), s.formula());
                    ++folds;
                }
            }
        }
    }
    EXPECT_GT(folds, 100);
}

TEST(StructureCollapseTest, ReleasingSettlesOnTheNearestLevel) {
    // Motion is switched on for this test so that the release goes through the closing animation;
    // the last line hands the choice back to the default.
    ZmMotion::setReducedOverride(false);
    struct Case {
        double at;
        QString label;  // of the head, or empty for no fold
    };
    // 1.4 is nearer to level 1 and 1.6 nearer to level 2; 2.0 already stands on its level.
    for (const Case& c : {Case{1.4, "C₂H₅"}, Case{1.6, "C₃H₈"}, Case{2.0, "C₃H₈"}}) {
        Board b(zigzag({"C", "C", "C"}));
        b.dragTo(1, c.at);
        EXPECT_TRUE(b.st.preview);
        b.st.release();
        // The release may leave the session open while the animation runs, so the drawing is read
        // after the session has ended.
        ASSERT_TRUE(test::waitUntil([&] { return !b.st.collapse; }));
        EXPECT_FALSE(b.st.preview);
        const int level = c.label == "C₂H₅" ? 1 : 2;
        // Zigzag ids start at 1 and the path starts at atom 1, so the head of level n is atom n +
        // 1.
        EXPECT_EQ(b.st.structure.atom(level + 1)->el, c.label);
        EXPECT_EQ(b.st.hint, QStringLiteral("Yig'ildi: ") + c.label +
                                 ". Orqaga sudrab yoki ikki marta bosib yoyish mumkin.");
        // The whole gesture, with its press, moves and animation, makes one undo step.
        EXPECT_EQ(b.st.undo.size(), 1);
    }
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(StructureCollapseTest, AGroupDraggedBackUnfoldsAndADoublePressExpandsIt) {
    Board b(zigzag({"C", "C", "C", "C"}));
    b.dragTo(1, 1);
    b.st.release();
    ASSERT_EQ(b.st.structure.atom(2)->el, "C₂H₅");
    ASSERT_EQ(b.st.structure.atoms().size(), 3);

    // Grabbing the group and dragging it back gives the carbons back.
    b.st.press(b.px(b.at(2)), Qt::LeftButton);
    ASSERT_TRUE(b.st.collapse);
    // The group already holds one folded atom, so the gesture begins at level 1 rather than 0.
    EXPECT_EQ(b.st.collapse->startLevel(), 1);
    // Point 0 is the place of the unfolded chain end, so moving there asks for level 0.
    const QPointF start = b.st.chainPts[0];
    b.st.move(b.px(start + b.st.grab));
    b.st.release();
    EXPECT_EQ(b.st.hint, "Zanjir yoyildi.");
    EXPECT_EQ(b.st.structure.atoms().size(), 4);

    // Fold again (the end came back as atom 5), then a double press expands;
    // Ctrl+Z folds it back.
    b.dragTo(5, 2);
    b.st.release();
    ASSERT_EQ(b.st.structure.atom(3)->el, "C₃H₇");
    // This first press and release leave the group folded; the second press at the same place
    // makes it a double press, and the group opens on that press, before its release.
    b.st.press(b.px(b.at(3)), Qt::LeftButton);
    b.st.release();
    b.st.press(b.px(b.at(3)), Qt::LeftButton);
    EXPECT_EQ(b.st.hint, "Guruh yoyildi. Ctrl+Z — qaytarish.");
    EXPECT_EQ(b.st.structure.atoms().size(), 4);
    b.st.release();
    EXPECT_TRUE(b.st.key(EditorKey{Qt::Key_Z, {}, true, false, false}));
    EXPECT_EQ(b.st.structure.atom(3)->el, "C₃H₇");
}

TEST(StructureCollapseTest, AGroupComesBackTurnedAfterTheDrawingTurned) {
    const Structure s = onBenzene({"C", "C"});
    const auto session = CollapseSession::start(s, 8);
    ASSERT_TRUE(session);
    const Structure folded = session->result(1);
    // The folded drawing is turned while the end atom is hidden in the group, so the group's
    // record has to turn with it for the end to come back in the right direction.
    const Structure turned = rotate90(folded);
    const Structure back = expandCollapsed(turned, 7).second;
    const Structure expected = rotate90(s);
    ASSERT_EQ(back.atoms().size(), expected.atoms().size());
    // The end sits where the turned drawing has it, seen from the head.
    const Atom end = back.atoms().last(), head = *back.atom(7);
    const Atom wantEnd = *expected.atom(8), wantHead = *expected.atom(7);
    EXPECT_NEAR(end.x - head.x, wantEnd.x - wantHead.x, 1e-9);
    EXPECT_NEAR(end.y - head.y, wantEnd.y - wantHead.y, 1e-9);
}

TEST(StructureCollapseTest, OtherEditsEndTheGestureFirst) {
    // During the drag: the fold is abandoned, the edit applies to the drawing.
    Board drag(zigzag({"C", "C", "C", "O"}));
    drag.dragTo(1, 2);
    drag.st.hoverAtom = 4;  // the pointer stands elsewhere meanwhile
    EXPECT_TRUE(drag.st.key(EditorKey{Qt::Key_N, "n", false, false, false}));
    EXPECT_FALSE(drag.st.collapse);
    EXPECT_FALSE(drag.st.drag);
    EXPECT_EQ(drag.st.structure.atoms().size(), 4);
    EXPECT_EQ(drag.st.structure.atom(4)->el, "N");
    // The gesture was ended by the key, so the release that still follows must not fold anything.
    drag.st.release();
    EXPECT_EQ(drag.st.structure.atoms().size(), 4);

    // During the closing animation: the fold ends at once, then the edit.
    ZmMotion::setReducedOverride(false);
    Board snap(zigzag({"C", "C", "C", "O"}));
    // Level 1.6 lies off a whole level, which leaves a distance for the closing animation to
    // cover.
    snap.dragTo(1, 1.6);
    snap.st.release();
    ASSERT_TRUE(snap.st.snapping());
    snap.st.undoOp();  // undoes the fold, which was committed first
    EXPECT_FALSE(snap.st.collapse);
    EXPECT_EQ(snap.st.structure.atoms().size(), 4);
    snap.st.redoOp();
    EXPECT_EQ(snap.st.structure.atom(3)->el, "C₃H₇");
    // Atom 3 is now the group; 0.6 is nearest to level 1, so the gesture again ends between levels
    // and has to animate.
    snap.dragTo(3, 0.6);
    snap.st.release();
    ASSERT_TRUE(snap.st.snapping());
    snap.st.settleCollapse();  // what "Qo'llash" does before it reads the drawing
    EXPECT_FALSE(snap.st.snapping());
    EXPECT_FALSE(snap.st.collapse);
    ZmMotion::setReducedOverride(std::nullopt);
}
