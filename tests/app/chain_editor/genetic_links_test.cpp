/*
 * Checks the extra links drawn between substances: dragging them out, choosing a style, flipping,
 * editing, deleting, undoing, saving and painting. The first fixture feeds GeneticLinks fixed cell
 * rectangles through afterFrame() and sends mouse events to a bare scene, so every coordinate is
 * known. Its state calls back through rebuild, which counts the call and hands over the current
 * cells. The second fixture opens the whole screen and reads positions from the board's own
 * layout.
 */
#include "app/chain_editor/genetic_links.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLayout>
#include <QPainter>
#include <QWheelEvent>

#include "app/chain/chain_diagram.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/theme/zm_motion.h"
#include "app/ui/anchored_popup.h"
#include "tests/app/chain/chain_fixtures.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// Expected when a drag that began on a frame ends on empty board or back on its starting frame.
const QString kOutside = QStringLiteral(
    "Strelka boshqa moddaning ramkasida tugashi kerak: sichqonni ramkaning ustida qo'yib "
    "yuboring");

// A board of three substances: Fe and FeCl3 on a row, Fe(OH)3 below between
// them. The scene stands in for the board: its cells are laid out here.
class GeneticLinksBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        GeneticTree chain;
        chain.root = test::node(
            {"Fe"},
            {makeEdge({.to = test::node({"FeCl3"}, {makeEdge({.to = test::node({"Fe(OH)3"})})})})});
        state.load(chain);
        screen = new QWidget;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(20));
        links = new GeneticLinks(state, screen);
        // No toolbar exists here to hold the button and bar, so they are parented by hand.
        // setParent() hides a widget, hence the show(); the bar is left for link mode to reveal.
        links->linkButton()->setParent(screen);
        links->linkButton()->show();
        links->linkBar()->setParent(screen);
        scene = new QGraphicsScene(screen);
        links->attach(scene);
        // For this chain the uids come in the order Fe, FeCl3, Fe(OH)3, which the fixture relies
        // on.
        const QList<int> uids = boardUids(st());
        fe = uids[0];
        fecl3 = uids[1];
        feoh3 = uids[2];
        // Takes the place of the board's relayout: whenever the state asks for a rebuild, the
        // links get fresh frames.
        st().rebuild = [this] {
            ++rebuilds;
            links->afterFrame(cells());
        };
        st().checkpoint();
        // Frames must be known before the first press, since a drag starts only on one of them.
        links->afterFrame(cells());
    }
    void TearDown() override { ZmMotion::setReducedOverride(std::nullopt); }

    GeneticScreenState& st() { return state; }
    QHash<int, QRectF> cells() {
        // Only substances still on the board are laid out.
        QHash<int, QRectF> all = extra;
        // The fixed frames go in after extra, so extra can add substances but not move these
        // three.
        all.insert(fe, {0, 0, 80, 30});
        all.insert(fecl3, {200, 0, 80, 30});
        all.insert(feoh3, {100, 120, 80, 30});
        QHash<int, QRectF> out;
        for (int uid : boardUids(st()))
            if (all.contains(uid)) out.insert(uid, all.value(uid));
        return out;
    }
    // Follows Qt's convention: a move has no causing button but reports the held ones, while a
    // release names the left button and holds none.
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons held) {
        QGraphicsSceneMouseEvent e(type);
        e.setScenePos(p);
        e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        e.setButtons(held);
        QApplication::sendEvent(scene, &e);
    }
    void press(QPointF p) { send(QEvent::GraphicsSceneMousePress, p, Qt::LeftButton); }
    void moveTo(QPointF p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::GraphicsSceneMouseRelease, p, Qt::NoButton); }
    // The last point is both moved to and released on, so a list of two or more points has at
    // least one move.
    void drag(const QList<QPointF>& pts) {
        press(pts.first());
        for (int i = 1; i < pts.size(); ++i) moveTo(pts[i]);
        release(pts.last());
    }
    // Link mode on with a style, the menu closed.
    void linkMode(int style) {
        if (!st().linkMode) links->toggleLinkMode();
        // An open style menu is closed first, so that the style is chosen by the chip on the bar.
        if (auto* menu = f.find<AnchoredPopup>("g_link_menu_layer")) menu->close();
        ASSERT_TRUE(f.click("g_link_style_" + QString::number(style)));
    }
    // Appends straight to the state without a rebuild or checkpoint, which the caller must
    // request. The reference holds only until the list changes.
    GL& addLink(int from, int to) {
        GL l;
        l.fromUid = from;
        l.toUid = to;
        st().links.append(l);
        return st().links.last();
    }
    // The index is the link's position in st().links. Gives null when that link has no controls,
    // so tests assert on it before clicking where that is in doubt.
    QPushButton* control(const QString& what, int i) {
        QWidget* box = links->linkControls(i);
        return box ? box->findChild<QPushButton*>("g_link_" + what + "_" + QString::number(i))
                   : nullptr;
    }

    test::ScreenFrame f;
    GeneticScreenState state;
    QWidget* screen = nullptr;
    GeneticLinks* links = nullptr;
    QGraphicsScene* scene = nullptr;
    // Frames for substances a test adds itself, keyed by uid.
    QHash<int, QRectF> extra;
    int rebuilds = 0;
    int fe = 0, fecl3 = 0, feoh3 = 0;
};

TEST_F(GeneticLinksBoard, TheButtonOpensTheStyleMenuUnderItAndAPickSetsTheStyle) {
    QPushButton* btn = links->linkButton();
    EXPECT_TRUE(btn->toolTip().startsWith("Qo'shimcha strelka: mavjud"));
    ASSERT_TRUE(f.click("g_link_btn"));
    EXPECT_TRUE(st().linkMode);
    EXPECT_TRUE(links->layer()->isVisible());
    EXPECT_TRUE(links->linkBar()->isVisible());
    EXPECT_TRUE(btn->toolTip().startsWith("Qo'shimcha strelka rejimi yoqiq"));
    ASSERT_TRUE(f.waitFor("g_link_pick_4"));
    const QWidget* pick0 = f.find("g_link_pick_0");
    EXPECT_EQ(pick0->height(), 48);
    const QPoint below = btn->mapTo(&f.app, QPoint(0, btn->height()));
    // The menu opens 2 pixels below the button's lower edge, within a pixel of rounding. Both
    // points are mapped to the app widget to be comparable.
    EXPECT_NEAR(pick0->parentWidget()->mapTo(&f.app, QPoint(0, 0)).y(), below.y() + 2, 1);
    ASSERT_TRUE(f.click("g_link_pick_3"));
    EXPECT_EQ(st().linkStyle, 3);
    EXPECT_TRUE(st().linkMode);
    EXPECT_EQ(f.find("g_link_style_3")->size(), QSize(54, 32));
}

TEST_F(GeneticLinksBoard, StraightAroundAndSnakeDragsAddRightToLeftLinksAndTheBarStays) {
    for (int style : {0, 3, 4}) {
        linkMode(style);
        // Starts in Fe (x 0 to 80), dips over empty board and ends at (240, 15) inside FeCl3 (x
        // 200 to 280).
        drag({{40, 15}, {40, 60}, {150, 60}, {240, 15}});
        ASSERT_FALSE(st().links.isEmpty());
        const GL& l = st().links.last();
        EXPECT_EQ(l.fromUid, fe);
        EXPECT_EQ(l.toUid, fecl3);
        EXPECT_EQ(l.style, style);
        // The trail leaves Fe downwards, yet the sides are still right (0) and left (1): these
        // styles do not take them from the trail.
        EXPECT_EQ(l.fromSide, 0);
        EXPECT_EQ(l.toSide, 1);
        EXPECT_FALSE(l.bend);
        EXPECT_TRUE(st().linkMode);
        EXPECT_TRUE(links->linkBar()->isVisible());
        EXPECT_FALSE(links->mode().dragFrom);
    }
    EXPECT_EQ(st().links.size(), 3);
    // One or more links widen the margin from 10 to 50, which leaves room for paths around the
    // drawing.
    EXPECT_EQ(links->boardMargin(), 50);
    // Each link is one undo step.
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(st().undo.size(), 3);
}

TEST_F(GeneticLinksBoard, AnOrthogonalDragTakesItsSidesAndBendFromTheTrail) {
    linkMode(1);
    const QList<QPointF> trail{{40, 15},  {40, 30},  {40, 45},  {40, 80},
                               {40, 135}, {70, 135}, {92, 135}, {120, 135}};
    drag(trail);
    ASSERT_EQ(st().links.size(), 1);
    const GL& l = st().links[0];
    EXPECT_EQ(l.toUid, feoh3);
    // The trail goes down from (40, 15) past Fe's lower edge at y 30, so it leaves by side 3, the
    // bottom. It then runs right along y 135 and meets Fe(OH)3 at x 100, its left side, 1.
    EXPECT_EQ(l.fromSide, 3);
    EXPECT_EQ(l.toSide, 1);
    // The rectangle is Fe's cell grown by 6 on each side: 0 - 6 = -6, 80 + 12 = 92 and 30 + 12 =
    // 42. The literal check below keeps this from passing merely because both sides agree on a
    // wrong value.
    EXPECT_EQ(l.bend, bendFromTrail(trail, QRectF(-6, -6, 92, 42), 3));
    EXPECT_TRUE(l.bend);
}

TEST_F(GeneticLinksBoard, ReleasesOffAnotherFrameTellAndOverlapsStaySilent) {
    linkMode(0);
    drag({{40, 15}, {40, 60}, {150, 70}});  // empty board
    EXPECT_EQ(f.snack(), kOutside);
    // Clears the message, so the next check can only see a new one.
    f.app.overlays()->showSnackBar(QString());
    drag({{40, 15}, {50, 15}, {60, 20}});  // back on the start
    EXPECT_EQ(f.snack(), kOutside);
    EXPECT_TRUE(st().links.isEmpty());
    f.app.overlays()->showSnackBar(QString());
    // A frame overlapping Fe's, and a press without a move: nothing said.
    const GSubPtr cu = GSub::make("Cu");
    st().root->subs.append(cu);
    // Covers x 70 to 130 and y 20 to 60, sharing the corner from (70, 20) to (80, 30) with Fe. The
    // drag below ends at (110, 45), inside this frame only, and still makes no link.
    extra.insert(cu->uid, QRectF(70, 20, 60, 40));
    links->afterFrame(cells());
    drag({{20, 10}, {60, 30}, {110, 45}});
    press({40, 15});
    // Released over FeCl3, but without a move in between it counts as a click and joins nothing.
    release({240, 15});
    drag({{150, 70}, {240, 15}});  // starting off every frame
    EXPECT_TRUE(st().links.isEmpty());
    EXPECT_TRUE(f.snack().isEmpty());
    // A nested frame under the pointer is the one joined.
    extra.insert(cu->uid, QRectF(180, -20, 120, 70));
    links->afterFrame(cells());
    drag({{40, 15}, {100, 15}, {240, 15}});
    ASSERT_EQ(st().links.size(), 1);
    // (240, 15) lies in Cu's frame, now x 180 to 300 and y -20 to 50, and also in FeCl3's, x 200
    // to 280 and y 0 to 30. The inner one wins.
    EXPECT_EQ(st().links[0].toUid, fecl3);
}

TEST_F(GeneticLinksBoard, ChipsKeepOldLinksFlippingTwiceRestoresAndDeleteRemoves) {
    linkMode(2);
    drag({{40, 15}, {150, 15}, {240, 15}});
    ASSERT_EQ(st().links.size(), 1);
    // The key stands for the link's content, so one comparison shows whether a later step altered
    // it.
    const QString before = st().links[0].key();
    ASSERT_TRUE(f.click("g_link_style_4"));
    // A chip sets the style for links still to be drawn; the existing one keeps style 2.
    EXPECT_EQ(st().linkStyle, 4);
    EXPECT_EQ(st().links[0].key(), before);
    ASSERT_TRUE(control("flip", 0));
    control("flip", 0)->click();
    EXPECT_TRUE(st().links[0].rev);
    test::spin(std::chrono::milliseconds(10));
    // The control is looked up again after the event loop has run, because a flip may have
    // replaced the button.
    control("flip", 0)->click();
    EXPECT_EQ(st().links[0].key(), before);
    EXPECT_EQ(control("edit", 0)->toolTip(), "Strelka yozuvi (shart, katalizator ...)");
    control("del", 0)->click();
    EXPECT_TRUE(st().links.isEmpty());
    test::spin(std::chrono::milliseconds(10));
    EXPECT_FALSE(links->linkControls(0));
    // With no links left the margin falls back from 50 to 10.
    EXPECT_EQ(links->boardMargin(), 10);
}

TEST_F(GeneticLinksBoard, EditedTextsAreStoredKnown) {
    // An arrow text that is unknown and has a letter, as the dialog could produce. Accepting it
    // unchanged must drop both marks, since link texts are kept as known.
    addLink(fe, fecl3).top = {makeItem({.text = "Cl2", .unknown = true, .letter = "X"})};
    st().rebuild();
    ASSERT_TRUE(control("edit", 0));
    control("edit", 0)->click();
    ASSERT_TRUE(f.waitFor("ga_ok"));
    ASSERT_TRUE(f.click("ga_ok"));
    ASSERT_TRUE(test::waitUntil([&] { return !st().links[0].top[0]->unknown; }));
    // Only typed text gets subscripts; an item passed through the dialog keeps its plain "Cl2".
    EXPECT_EQ(st().links[0].top[0]->text, "Cl2");
    EXPECT_EQ(st().links[0].top[0]->letter, "");
}

TEST_F(GeneticLinksBoard, AnEditAnsweredAfterTheLinkWentChangesNothing) {
    addLink(fe, fecl3);
    st().rebuild();
    control("edit", 0)->click();
    ASSERT_TRUE(f.waitFor("ga_ok"));
    // The link vanishes while its dialog is open, so index 0 no longer exists when the answer
    // arrives. The answer must be dropped, not written to a stale position or turned into a new
    // link.
    st().links.clear();
    ASSERT_TRUE(f.click("ga_ok"));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(st().links.isEmpty());
}

TEST_F(GeneticLinksBoard, EscapeDoneAndTheButtonEachEndTheModeAndTheDrag) {
    // Ends the mode in the middle of a drag. Each round leaves link mode off, so linkMode(0) can
    // switch it on again for the next.
    const auto endWith = [&](const std::function<void()>& end) {
        linkMode(0);
        press({40, 15});
        moveTo({40, 60});
        ASSERT_TRUE(links->mode().dragFrom);
        end();
        EXPECT_FALSE(st().linkMode);
        EXPECT_FALSE(links->mode().dragFrom);
        EXPECT_TRUE(links->mode().trail.isEmpty());
        EXPECT_FALSE(links->layer()->isVisible());
        EXPECT_FALSE(links->linkBar()->isVisible());
        // The late release lands on FeCl3, which would complete a link had the drag survived the
        // end of the mode.
        release({240, 15});
        EXPECT_TRUE(st().links.isEmpty());
    };
    endWith([&] { EXPECT_TRUE(st().onKey(Qt::Key_Escape, {})); });
    endWith([&] { ASSERT_TRUE(f.click("g_link_done")); });
    // While the mode is on, the button switches it off.
    endWith([&] { ASSERT_TRUE(f.click("g_link_btn")); });
}

TEST_F(GeneticLinksBoard, ALinkToADeletedSubstanceDrawsNothingGoesAtTheCheckpointAndUndoReturns) {
    // A copy, because the checkpoint later removes the list's own entry.
    const GL l = addLink(fe, feoh3);
    st().checkpoint();
    EXPECT_GE(links->pathOf(l).size(), 2);
    // The last node goes: its cell is no longer laid out.
    st().root->edges[0]->to->edges.clear();
    links->afterFrame(cells());
    EXPECT_TRUE(links->pathOf(l).isEmpty());
    // Without a frame at one end there is no path and no controls, though the link stays in the
    // list until the checkpoint.
    EXPECT_FALSE(links->linkControls(0));
    st().checkpoint();
    EXPECT_TRUE(st().links.isEmpty());
    // One undo brings back both the substance and the link. The substance returns under its old
    // uid, so the link's end still resolves.
    st().undoOp();
    ASSERT_EQ(st().links.size(), 1);
    EXPECT_EQ(st().subByUid(feoh3)->text, "Fe(OH)3");
    EXPECT_GE(links->pathOf(st().links[0]).size(), 2);
    EXPECT_TRUE(links->linkControls(0));
}

TEST_F(GeneticLinksBoard, TheSavedChainNamesTheEndsPastBlanksAndItsDiagramDrawsTheLink) {
    // A blank substance ahead of Fe in the first node is not written.
    st().root->subs.prepend(GSub::make());
    // An unknown substance is still written, unlike a blank one, so it can be the end of a link.
    st().root->edges[0]->to->edges[0]->to->subs[0]->unknown = true;
    links->afterFrame(cells());
    linkMode(1);
    drag({{40, 15}, {40, 45}, {40, 135}, {70, 135}, {120, 135}});
    // And one around the drawing, from the last substance back to the first.
    linkMode(3);
    drag({{140, 135}, {140, 170}, {40, 170}, {40, 15}});
    ASSERT_EQ(st().links.size(), 2);
    // The sides and bend of the drawn link, kept to compare with the saved form.
    const GL made = st().links[0];
    const CurrentTree t = st().currentTree();
    ASSERT_TRUE(t.tree) << t.message.toStdString();
    ASSERT_EQ(t.tree->links.size(), 2);
    // Saved links name their ends by position instead of uid: node 0 is Fe, 1 is FeCl3 and 2 is
    // Fe(OH)3.
    EXPECT_EQ(t.tree->links[1]->aNode, 2);
    EXPECT_EQ(t.tree->links[1]->bNode, 0);
    // On the board Fe is now second in its node, after the blank. The blank is left out when
    // saving, so Fe's saved index is 0, not 1.
    EXPECT_EQ(t.tree->links[1]->bSub, 0);
    const GLink& g = *t.tree->links[0];
    EXPECT_EQ(g.aNode, 0);
    EXPECT_EQ(g.aSub, 0);
    EXPECT_EQ(g.bNode, 2);
    EXPECT_EQ(g.bSub, 0);
    EXPECT_EQ(g.style, 1);
    EXPECT_EQ(g.sideA, made.fromSide);
    EXPECT_EQ(g.sideB, made.toSide);
    EXPECT_EQ(g.bend, made.bend);

    // Shared with the diagram so that the plan computed while painting can be read afterwards.
    auto diagramState = std::make_shared<ChainDiagramState>();
    const ChainDiagram d(t.tree, 21, Qt::black, std::nullopt, diagramState);
    QImage image(d.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
    QPainter painter(&image);
    d.paint(painter);
    const LinkPlan plan = diagramState->planCache.value(d.planKey());
    // A key missing from the cache gives an empty plan, so the size is asserted before indexing.
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_TRUE(plan[0]);
    EXPECT_GE(plan[0]->points.size(), 2);
    // The way around the chain is clear: drawn in its own style.
    ASSERT_TRUE(plan[1]);
    EXPECT_EQ(plan[1]->style, 3);
}

TEST_F(GeneticLinksBoard, ADragRepaintsWithoutLayoutAndTheSnakePreviewSearchesOncePerFrame) {
    linkMode(4);
    press({40, 15});
    // Counters are read after the press, so only the moves are measured.
    const int laidOut = rebuilds;
    const int ticks = links->paintTicks();
    moveTo({150, 40});
    moveTo({210, 10});
    // The two moves above have already brought the pointer onto FeCl3, so any search made for
    // reaching it is counted before the loop.
    const int searched = links->mode().pathsComputed();
    for (int i = 0; i < 10; ++i) {
        // x runs from 212 to 239, inside FeCl3's frame throughout. The target stays the same, so
        // ten paints may add at most one search.
        moveTo({212.0 + 3 * i, 12});
        QImage image(400, 300, QImage::Format_ARGB32);
        QPainter p(&image);
        scene->render(&p);
    }
    EXPECT_EQ(rebuilds, laidOut);
    // One repaint per move: two before the loop and ten in it. Rendering the scene adds none.
    EXPECT_EQ(links->paintTicks(), ticks + 12);
    EXPECT_LE(links->mode().pathsComputed(), searched + 1);
    release({240, 15});
}

// The links on the genetic screen itself, over the board's real layout.
class GeneticLinksScreen : public ::testing::Test {
protected:
    void SetUp() override { ZmMotion::setReducedOverride(true); }
    void TearDown() override { ZmMotion::setReducedOverride(std::nullopt); }
    void open(GeneticScreen* s) {
        screen = s;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(20));
        // The screen creates its own links object, found here among its children. A failed ASSERT
        // leaves only this helper, not the test that called it.
        links = screen->findChild<GeneticLinks*>();
        ASSERT_NE(links, nullptr);
    }
    // The same three substances as above. Links passed in refer to them by node index, 0 to 2.
    static GeneticTreePtr chain(QList<GLinkPtr> links = {}) {
        GeneticTree t;
        t.root = test::node(
            {"Fe"},
            {makeEdge({.to = test::node({"FeCl3"}, {makeEdge({.to = test::node({"Fe(OH)3"})})})})});
        t.links = std::move(links);
        return makeTree(t);
    }
    // Reads the frame at the time of the call, so the board must be laid out first. A substance
    // without a frame would give the centre of an empty rectangle, (0, 0).
    QPointF centreOf(int node) {
        const int uid = screen->state().nodes()[node]->subs[0]->uid;
        return screen->board()->cellFrames().value(uid).center();
    }
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons held) {
        QGraphicsSceneMouseEvent e(type);
        e.setScenePos(p);
        e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        e.setButtons(held);
        QApplication::sendEvent(screen->board()->scene(), &e);
    }

    test::ScreenFrame f;
    GeneticScreen* screen = nullptr;
    GeneticLinks* links = nullptr;
};

TEST_F(GeneticLinksScreen, TheButtonComesFirstAndLinkModeTakesThePointerFromTheBoard) {
    open(new GeneticScreen(std::nullopt, chain()));
    QWidget* toolbar = screen->toolbar();
    ASSERT_TRUE(toolbar && toolbar->layout());
    EXPECT_EQ(toolbar->layout()->itemAt(0)->widget(), links->linkButton());
    EXPECT_EQ(screen->board()->boardMargin(), 10);
    EXPECT_TRUE(screen->board()->pointerNavigation());
    ASSERT_TRUE(f.click("g_link_btn"));
    // With navigation off, a left drag draws a link instead of panning the board.
    EXPECT_FALSE(screen->board()->pointerNavigation());
    EXPECT_TRUE(f.waitFor("g_link_pick_0"));
    ASSERT_TRUE(f.click("g_link_pick_0"));
    EXPECT_TRUE(f.waitFor("g_link_bar"));
    // Press on Fe, drag onto FeCl3: the link is drawn and the margin grows.
    const QPointF a = centreOf(0), b = centreOf(1);
    send(QEvent::GraphicsSceneMousePress, a, Qt::LeftButton);
    // The midpoint is shifted down by 40 so that the trail bows away from the straight line
    // between the two frames.
    send(QEvent::GraphicsSceneMouseMove, (a + b) / 2 + QPointF(0, 40), Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseMove, b, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseRelease, b, Qt::NoButton);
    ASSERT_EQ(screen->state().links.size(), 1);
    EXPECT_EQ(screen->board()->boardMargin(), 50);
    EXPECT_GE(links->pathOf(screen->state().links[0]).size(), 2);
    EXPECT_TRUE(links->linkControls(0));
    // The zoom buttons still work; the wheel does not zoom.
    const double zoom = screen->board()->zoom();
    ASSERT_TRUE(f.click("g_zoom_in"));
    // One click on the button multiplies the zoom by 1.2.
    EXPECT_NEAR(screen->board()->zoom(), zoom * 1.2, 1e-6);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(screen->board()->viewport(), &wheel);
    // The expected value is the one from before the wheel event, so a full notch of 120 changed
    // nothing.
    EXPECT_NEAR(screen->board()->zoom(), zoom * 1.2, 1e-6);
    // Escape ends the mode; the board pans and zooms again.
    QTest::keyClick(screen->window(), Qt::Key_Escape);
    EXPECT_FALSE(screen->state().linkMode);
    EXPECT_TRUE(screen->board()->pointerNavigation());
    // The bar is hidden, not destroyed, so it can still be found by name.
    EXPECT_FALSE(f.find("g_link_bar")->isVisible());
}

TEST_F(GeneticLinksScreen, ASetFromTheBaseOpensWithItsLinksOnTheBoard) {
    Reaction r;
    // Joins the first and last substances by position; on loading, the screen must turn these
    // indices into uids of its own substances.
    r.chain = chain({makeLink({.aNode = 0, .bNode = 2, .style = 3, .top = test::items({"HCl"})})});
    open(new GeneticScreen(SavedSet{"Temir", {std::make_shared<const Reaction>(r)}}));
    ASSERT_EQ(screen->state().links.size(), 1);
    EXPECT_EQ(screen->board()->boardMargin(), 50);
    const LinkPath path = links->pathOf(screen->state().links[0]);
    ASSERT_GE(path.size(), 2);
    EXPECT_TRUE(links->linkControls(0));
    // The path joins the frames of Fe and Fe(OH)3 as the board lays them out now.
    const auto& frames = links->mode().frames();
    // The path may begin right on the border of Fe's frame, so the frame is grown by 1 on each
    // side before the containment check.
    EXPECT_TRUE(frameOf(frames, screen->state().nodes()[0]->subs[0]->uid)
                    ->adjusted(-1, -1, 1, 1)
                    .contains(path.first()));
}

}  // namespace
}  // namespace zm
