// The controls around the editor's canvas: the top bar (style, circle,
// clear, library, AI helper), the bond options with the Hal/Me marks and
// their element sets, and the library of ready compounds.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "app/structure/ai/structure_ai.h"
#include "app/structure/editor/compound_library_panel.h"
#include "app/structure/editor/editor_canvas.h"
#include "app/structure/editor/editor_option_strip.h"
#include "app/structure/editor/structure_editor.h"
#include "app/ui/app_dialog.h"
#include "tests/app/structure/editor/editor_fixtures.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

// Opens a real structure editor in a window, presses its controls by object name and checks what
// follows in the editor's state, in the visible widgets and in the pixels on the screen.
// EditorWindow holds the window, the overlay layer and the editor; its find, click and waitFor
// look widgets up across the whole window, so the same calls reach the top bar, the side panel and
// the dialogs above them. The tests read results through a reference to the editor's state or
// through a PhSets object shared with it. Actions that finish later are awaited with waitUntil or
// given a short spin before the check.
StructurePtr chainOf(const QStringList& labels) {
    return std::make_shared<const Structure>(test::zigzag(labels));
}

// An embedded editor filling a window that also holds the overlays.
struct EditorWindow {
    // Declared before the editor because the constructor hands overlay.screen to it; members are
    // built in this order.
    test::OverlayWindow overlay;
    StructureEditor* editor = nullptr;
    // The width matters to the caller: at 1001 the library stands beside the canvas, at 1000 it
    // does not. A null initial drawing gives an empty canvas.
    EditorWindow(QSize size, StructurePtr initial = nullptr, std::shared_ptr<PhSets> ph = {})
        : overlay(size) {
        editor = new StructureEditor(
            initial, [](const Structure&) {}, {}, ph, overlay.screen);
        overlay.screen->setGeometry(overlay.window.rect());
        editor->setGeometry(overlay.window.rect());
        editor->show();
        // The editor covers the whole window, so the overlay host has to be lifted above it;
        // otherwise dialogs and sheets would lie beneath the editor and the clicks meant for them
        // would miss.
        overlay.host->raise();
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(overlay.exposed());
        test::spin(std::chrono::milliseconds(20));
    }
    ~EditorWindow() { overlay.closeAll(); }
    // Returns the first visible widget of type T with this object name, or null. Hidden ones are
    // passed over, so a null result also means "exists but is not shown", which is how the tests
    // check that a panel or chip has gone.
    template <typename T = QPushButton>
    T* find(const QString& key) const {
        for (T* w : overlay.window.findChildren<T*>(key))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // True means that a visible button was found and the click was sent, not that it had an
    // effect: a disabled button swallows it. The lookup uses QAbstractButton so that push buttons,
    // tool buttons and tiles are all reached. The short spin lets queued work run before the
    // caller looks at the result.
    bool click(const QString& key) const {
        auto* b = find<QAbstractButton>(key);
        if (!b) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        test::spin(std::chrono::milliseconds(10));
        return true;
    }
    bool waitFor(const QString& key) const {
        return test::waitUntil([&] { return find<QWidget>(key) != nullptr; });
    }
    // Collects the chip texts in index order and skips indices without a visible chip, so the
    // length of the list is also the number of sets shown. Three indices suffice because the tests
    // go no further than a third set.
    QStringList markChips(const QString& kind) const {
        QStringList out;
        for (int i = 0; i < 3; ++i)
            if (auto* b = find(QStringLiteral("mark_%1_set_%2").arg(kind).arg(i))) out << b->text();
        return out;
    }
};

}  // namespace

TEST(EditorPalettesTest, AStyleChangeIsOneUndoStepAndClearKeepsStyleAndCircle) {
    // The test makes three undo steps: style, circle, clear. The undos at the end take them back
    // in the reverse order.
    EditorWindow w(QSize(1280, 800), chainOf({"C", "C", "O"}));
    EditorState& st = w.editor->state();
    ASSERT_TRUE(w.click("style_2"));
    EXPECT_EQ(st.structure.style(), DrawStyle::full);
    EXPECT_EQ(st.undo.size(), 1);
    ASSERT_TRUE(w.click("aromatic_circle_chip"));
    EXPECT_TRUE(st.structure.aromaticCircle());
    ASSERT_TRUE(w.click("clear_btn"));
    EXPECT_TRUE(st.structure.isEmpty());
    EXPECT_EQ(st.structure.style(), DrawStyle::full);
    EXPECT_TRUE(st.structure.aromaticCircle());
    // The controls must follow the emptied drawing too: nothing is left to rotate and there is no
    // formula to show.
    EXPECT_FALSE(w.find("rotate90_btn")->isEnabled());
    EXPECT_FALSE(w.find<QWidget>("formula_chip"));
    ASSERT_TRUE(w.click("undo_btn"));
    EXPECT_EQ(st.structure.atoms().size(), 3);
    // The first undo brought the three atoms back; these two take back the circle and then the
    // style, which ends at skeletal again.
    ASSERT_TRUE(w.click("undo_btn"));
    ASSERT_TRUE(w.click("undo_btn"));
    EXPECT_EQ(st.structure.style(), DrawStyle::skeletal);
}

// Pixels of the canvas that the screen (the platform's copy of the window,
// not a fresh rendering) shows otherwise than a fresh rendering of it.
std::string staleCanvas(EditorWindow& w) {
    EditorCanvas* canvas = w.editor->canvas();
    QWidget& window = w.overlay.window;
    // Gives a pending repaint time to reach the screen; without the wait the copy could hold the
    // frame before the action.
    test::spin(std::chrono::milliseconds(30));
    const QImage screen = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
    const QImage shown = screen.copy(QRect(canvas->mapTo(&window, QPoint()), canvas->size()));
    // grab() makes the canvas paint itself anew, so this is the drawing as it should look. It
    // takes the format of the screen copy so that colours are compared on equal terms.
    const QImage drawn = canvas->grab().toImage().convertToFormat(shown.format());
    // The loop reads both images at the same coordinates, so unequal sizes are reported instead of
    // compared.
    if (shown.size() != drawn.size()) return "no screen copy of the canvas";
    int differ = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = shown.pixelColor(x, y), b = drawn.pixelColor(x, y);
            // The comparison yields 0 or 1, so a pixel counts once however far off it is. Channel
            // differences of 4, 4 and 4 add up to 12 and still pass; 5, 4 and 4 make 13 and count.
            differ += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                          std::abs(a.blue() - b.blue()) >
                      12;
        }
    // An empty string means that the screen is up to date; the tests compare with "" so that a
    // failure prints the pixel count.
    return differ ? std::to_string(differ) + " pixels show the drawing as it was" : "";
}

// The screen shows the drawing as it stands after each action of the top
// bar, without the pointer ever coming over the canvas.
TEST(EditorPalettesTest, TheCanvasRepaintsAfterEveryTopBarAction) {
    EditorWindow w(QSize(1280, 800), chainOf({"C", "C", "O", "C"}));
    auto stale = [&] { return staleCanvas(w); };
    ASSERT_EQ(stale(), "");
    const EditorState& st = w.editor->state();
    ASSERT_TRUE(w.click("style_2"));  // every hydrogen drawn: one undo step
    // The order gives each button something to do: the undo makes a redo possible, two zooms in
    // and one out leave the scale off the fitted one for fit_btn, and clear comes last because the
    // others need a drawing.
    for (const char* key : {"undo_btn", "redo_btn", "rotate90_btn", "zoom_in_btn", "zoom_in_btn",
                            "zoom_out_btn", "fit_btn", "undo_btn", "clear_btn"}) {
        // Drawing and scale together, since zooming leaves the drawing's key alone. The check that
        // this text changed keeps the screen check from passing merely because a button did
        // nothing.
        const QString before = st.structure.key() + QString::number(st.scale);
        ASSERT_TRUE(w.click(key)) << key;
        EXPECT_NE(st.structure.key() + QString::number(st.scale), before) << key;
        EXPECT_EQ(stale(), "") << key;
    }
}

// A hover, the ring preview following the pointer and a bond being drawn
// repaint only where the drawing and the preview are; the screen still shows
// every frame whole, also where the preview or the bond was a moment ago.
TEST(EditorPalettesTest, HoversAndGesturesRepaintWhatTheyChange) {
    EditorWindow w(QSize(1280, 800), chainOf({"C", "C", "O", "C", "C"}));
    EditorCanvas* canvas = w.editor->canvas();
    EditorState& st = w.editor->state();
    // Sends the move straight to the canvas, so the real pointer plays no part. Points are given
    // in model units and pass through toPx, which keeps them right at whatever scale the editor
    // has fitted. The second argument is the buttons held: none for a hover, left for a drag.
    auto moveTo = [&](QPointF model, Qt::MouseButtons buttons = Qt::NoButton) {
        const QPointF at = st.toPx(model);
        QMouseEvent e(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    };
    ASSERT_EQ(staleCanvas(w), "");
    // A copy, not a reference: the last part of the test changes the drawing and then compares
    // with the atom count from before.
    const QList<Atom> atoms = st.structure.atoms();
    // Hovering from atom to atom, and off the drawing.
    for (const Atom& a : atoms) {
        moveTo(QPointF(a.x, a.y));
        EXPECT_EQ(staleCanvas(w), "") << "over atom " << a.id;
    }
    // Five labels end at (3.464, 0), so this point, (7.464, 3), is well clear of the chain and the
    // last hover mark has to vanish.
    moveTo(QPointF(atoms.last().x + 4, atoms.last().y + 3));
    EXPECT_EQ(staleCanvas(w), "");
    // The ring preview following the pointer across empty space.
    w.editor->setTool(EditorTool::ring);
    for (double x : {6.0, 7.5, 9.0}) {
        moveTo(QPointF(x, 3));
        EXPECT_EQ(staleCanvas(w), "") << "preview at " << x;
    }
    // A bond drawn out of the last atom, then let go.
    w.editor->setTool(EditorTool::bond);
    const QPointF from(atoms.last().x, atoms.last().y);
    moveTo(from);
    const QPointF px = st.toPx(from);
    QMouseEvent press(QEvent::MouseButtonPress, px, canvas->mapToGlobal(px), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    // Each step checks the frame while the button is still down, so traces of the shorter bond
    // from the step before would show up as stale pixels.
    for (double d : {0.4, 0.8, 1.1}) {
        moveTo(from + QPointF(d, d), Qt::LeftButton);
        EXPECT_EQ(staleCanvas(w), "") << "drag " << d;
    }
    // The same offset as the last drag step, so the release adds no further movement.
    const QPointF end = st.toPx(from + QPointF(1.1, 1.1));
    QMouseEvent release(QEvent::MouseButtonRelease, end, canvas->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
    EXPECT_EQ(st.structure.atoms().size(), atoms.size() + 1);
    EXPECT_EQ(staleCanvas(w), "");
}

TEST(EditorPalettesTest, TheLibraryButtonTogglesTheSidePanelOnWideWindowsElseOpensASheet) {
    const QString open = QStringLiteral("Tayyor birikmalar kutubxonasi");
    const QString close = QStringLiteral("Kutubxonani yopish");
    {
        // The narrowest width that shows the side panel; the window below is one pixel narrower.
        // The inner scope closes this window before the second opens.
        EditorWindow w(QSize(1001, 700));
        ASSERT_TRUE(w.find<CompoundLibraryPanel>("compound_library"));
        EXPECT_EQ(w.find("library_btn")->toolTip(), close);
        ASSERT_TRUE(w.click("library_btn"));
        EXPECT_FALSE(w.editor->state().showLibrary);
        EXPECT_FALSE(w.find<CompoundLibraryPanel>("compound_library"));
        EXPECT_EQ(w.find("library_btn")->toolTip(), open);
        ASSERT_TRUE(w.click("library_btn"));
        EXPECT_TRUE(w.find<CompoundLibraryPanel>("compound_library"));
    }
    EditorWindow w(QSize(1000, 700));
    EXPECT_FALSE(w.find<CompoundLibraryPanel>("compound_library"));
    // Here the button opens a sheet, and says so.
    EXPECT_TRUE(w.editor->state().showLibrary);
    // showLibrary is true here although no panel is visible, so the tooltip cannot be taken from
    // that flag alone; it has to consider the width as well.
    EXPECT_EQ(w.find("library_btn")->toolTip(), open);
    ASSERT_TRUE(w.click("library_btn"));
    // On a narrow window the click leaves the flag as it was and opens the sheet instead.
    EXPECT_TRUE(w.editor->state().showLibrary);
    ASSERT_TRUE(w.waitFor("bottom_sheet"));
    // A pick closes the sheet, then lands in the drawing.
    auto* panel = w.find<CompoundLibraryPanel>("compound_library");
    ASSERT_TRUE(panel);
    QTest::keyClicks(panel->search(), "Fenol");
    auto* fenol = w.find<QAbstractButton>("lib_item_Fenol");
    ASSERT_TRUE(fenol);
    QTest::mouseClick(fenol, Qt::LeftButton);
    // Two waits because the pick is handled in two steps: the sheet goes first, and the compound
    // reaches the drawing after that.
    ASSERT_TRUE(test::waitUntil([&] { return !w.find<QWidget>("bottom_sheet"); }));
    ASSERT_TRUE(test::waitUntil([&] { return !w.editor->state().structure.isEmpty(); }));
    EXPECT_EQ(w.editor->state().structure.formula(), "C₆H₆O");
}

TEST(EditorPalettesTest, WedgesFromPonaAndATileClearsTheKind) {
    EditorWindow w(QSize(1280, 800), chainOf({"C", "C"}));
    EditorState& st = w.editor->state();
    ASSERT_TRUE(w.click("bond_kind_2"));
    EXPECT_EQ(st.bondKind, 2);
    // The second atom of the two-label zigzag lies at (0.866, -0.5). A press and release there
    // grows a new bond, which is the last in the list and carries the chosen kind.
    st.press(st.toPx(QPointF(0.866, -0.5)), Qt::LeftButton);
    st.release();
    EXPECT_EQ(st.structure.bonds().last().kind, 2);
    // The press went to the state directly and not through the canvas, so the controls are brought
    // in line by hand before the next click.
    w.editor->refresh();
    ASSERT_TRUE(w.click("bond_order_2"));
    EXPECT_EQ(st.bondKind, 0);
    EXPECT_EQ(st.order, 2);
    EXPECT_TRUE(w.find<OptionTile>("bond_order_2")->selected());
}

TEST(EditorPalettesTest, ASecondHalSetNumbersTheMarksAndAThirdRemovesThePlus) {
    // The test keeps its own pointer to the sets given to the editor, so it can watch them grow as
    // the dialogs are accepted.
    auto ph = std::make_shared<PhSets>(QList<QStringList>{{"F", "Cl"}}, QList<QStringList>{});
    EditorWindow w(QSize(1280, 800), chainOf({"Hal", "C", "C"}), ph);
    // A single set carries no number; the numbers appear once there are two to tell apart.
    EXPECT_EQ(w.markChips("Hal"), (QStringList{"Hal: F, Cl"}));
    ASSERT_TRUE(w.click("mark_Hal_add"));
    ASSERT_TRUE(w.waitFor("pick_Hal"));
    ASSERT_TRUE(w.click("el_Br"));
    ASSERT_TRUE(w.click("el_I"));
    ASSERT_TRUE(w.click("pick_done"));
    ASSERT_TRUE(test::waitUntil([&] { return ph->hal.size() == 2; }));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(w.markChips("Hal"), (QStringList{"Hal¹: F, Cl", "Hal²: Br, I"}));
    const EditorState& st = w.editor->state();
    // The atom drawn as plain "Hal" is renamed along with the first set, so it still refers to F,
    // Cl, while the mark to place next moves on to the new set.
    EXPECT_EQ(st.structure.atom(1)->el, "Hal¹");
    EXPECT_EQ(st.mark, "Hal²");
    EXPECT_EQ(st.hint,
              "«Hal²» qo'yish: atomni bosing (u Hal² ga aylanadi) yoki atomdan sudrab bog' bilan "
              "chiqaring.");
    EXPECT_FALSE(w.find("mark_Hal")->isChecked());

    ASSERT_TRUE(w.click("mark_Hal_add"));
    ASSERT_TRUE(w.waitFor("pick_Hal"));
    // F is already in the first set and Br in the second: an element may belong to several sets.
    ASSERT_TRUE(w.click("el_F"));
    ASSERT_TRUE(w.click("el_Br"));
    ASSERT_TRUE(w.click("pick_done"));
    ASSERT_TRUE(test::waitUntil([&] { return ph->hal.size() == 3; }));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(w.find("mark_Hal_add"));

    // Cancelling the first Me set leaves no set and no mark.
    ASSERT_TRUE(w.click("mark_Me"));
    ASSERT_TRUE(w.waitFor("pick_Me"));
    auto* box = w.find<QWidget>("pick_Me");
    // The cancel button is found by its text, within the dialog, so that a button with the same
    // text elsewhere is not pressed.
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->text() == "Bekor") QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !w.find<QWidget>("pick_Me"); }));
    EXPECT_TRUE(ph->me.isEmpty());
    // Still the mark from the third Hal set: pressing mark_Me and cancelling did not replace it.
    EXPECT_EQ(st.mark, "Hal³");
}

TEST(EditorPalettesTest, TheLibraryListsCategoriesAndFiltersByEntryNames) {
    EditorWindow w(QSize(1400, 860));
    CompoundLibraryPanel* panel = w.find<CompoundLibraryPanel>("compound_library");
    ASSERT_TRUE(panel);
    // Returns the object names of the visible category headers and the texts of those standing
    // open. It reads the widgets afresh at each call, so it can be used again after the search
    // text changes.
    auto headers = [&] {
        QStringList shown, open;
        for (auto* h : panel->findChildren<QToolButton*>()) {
            if (!h->objectName().startsWith("lib_") || !h->isVisible()) continue;
            shown << h->objectName();
            if (h->isChecked()) open << h->text();
        }
        return std::make_pair(shown, open);
    };
    auto [shown, open] = headers();
    EXPECT_EQ(shown.size(), 13);
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0].startsWith("Benzol va"));
    EXPECT_TRUE(shown[0].endsWith("_true"));

    // Spaces around the word and capitals make no difference to the search.
    panel->search()->setText(" FENOL ");
    std::tie(shown, open) = headers();
    ASSERT_GE(shown.size(), 1);
    // The ending of the name is not the open state: with a search running all the shown headers
    // are checked, as the next line tests, yet the first ends in _false.
    EXPECT_TRUE(shown[0].endsWith("_false"));
    EXPECT_EQ(open.size(), shown.size());
    EXPECT_TRUE(w.find<QAbstractButton>("lib_item_Fenol"));
    panel->search()->setText("Alkanlar");
    EXPECT_TRUE(headers().first.isEmpty());

    // Two picks: the second lands beside the first; one undo removes it.
    panel->search()->setText("Benzol");
    QTest::mouseClick(w.find<QAbstractButton>("lib_item_Benzol"), Qt::LeftButton);
    // The button is looked up again rather than kept from the first pick, so the test does not
    // rely on the panel leaving its widgets in place.
    QTest::mouseClick(w.find<QAbstractButton>("lib_item_Benzol"), Qt::LeftButton);
    EditorState& st = w.editor->state();
    ASSERT_EQ(st.structure.atoms().size(), 12);
    EXPECT_GT(st.structure.atoms().last().x, st.structure.atoms().first().x + 1.5);
    // Takes back a whole ring, 12 atoms to 6, so a pick from the library is a single undo step.
    st.undoOp();
    EXPECT_EQ(st.structure.atoms().size(), 6);
}

// In the 290-wide panel a long category name ("Glyukoza shakllari (Xeuors,
// Fisher)") takes a second line instead of being cut.
TEST(EditorPalettesTest, LongCategoryNamesWrapWhole) {
    EditorWindow w(QSize(1400, 860));
    CompoundLibraryPanel* panel = w.find<CompoundLibraryPanel>("compound_library");
    ASSERT_TRUE(panel);
    int wrapped = 0;
    for (auto* h : panel->findChildren<QToolButton*>()) {
        if (!h->objectName().startsWith("lib_") || !h->isVisible()) continue;
        const QFontMetrics fm(h->font());
        // The room beside the open/closed sign.
        const int room = h->width() - 6 - 20 - 6 - 6;
        // The rectangle is far taller than needed, so the result tells how high the text becomes
        // when wrapped at this width.
        const QRect need =
            fm.boundingRect(QRect(0, 0, room, 10000), Qt::AlignLeft | Qt::TextWordWrap, h->text());
        // Wrapping breaks between words; a single word wider than the room would still stick out,
        // and this catches it.
        EXPECT_LE(need.width(), room) << h->text().toStdString();
        EXPECT_LE(need.height(), h->height()) << h->text().toStdString();
        EXPECT_LE(h->mapTo(panel, QPoint(h->width(), 0)).x(), panel->width());
        wrapped += need.height() > fm.lineSpacing() * 1.5;
    }
    // Without this the test would also pass if all the names fitted on one line and nothing had to
    // wrap.
    EXPECT_GE(wrapped, 2);
}

TEST(EditorPalettesTest, TheAiProposalIsInsertedOnlyWhileTheEditorStandsOpen) {
    const StructureSuggestion toluene{QStringLiteral("Toluol"), QStringLiteral("C₇H₈"),
                                      QStringLiteral("Cc1ccccc1"), QStringLiteral("Toluol.")};
    const SuggestionBuild built = buildSuggestion(toluene, DrawStyle::skeletal);
    ASSERT_TRUE(built.structure);
    // Fills the helper's stored conversation with a finished proposal, so the dialog offers an
    // accept button without a question being asked. It is called before each window because the
    // first run may have changed what is stored.
    auto remember = [&] {
        structureAiMemory() = {structureAiGreeting(),
                               {false, QStringLiteral("Toluol"), built.structure, false, toluene}};
    };
    {
        remember();
        EditorWindow w(QSize(1280, 800));
        ASSERT_TRUE(w.click("ai_helper_btn"));
        ASSERT_TRUE(w.waitFor("ai_accept"));
        ASSERT_TRUE(w.click("ai_accept"));
        ASSERT_TRUE(
            test::waitUntil([&] { return w.editor->state().structure.formula() == "C₇H₈"; }));
    }
    remember();
    EditorWindow w(QSize(1280, 800));
    ASSERT_TRUE(w.click("ai_helper_btn"));
    ASSERT_TRUE(w.waitFor("ai_accept"));
    // A QPointer turns null when its object is destroyed, whereas w.editor keeps the old address.
    // After the delete the test goes through w.overlay alone, which find, click and the destructor
    // use.
    QPointer<StructureEditor> gone = w.editor;
    delete w.editor;
    ASSERT_TRUE(w.click("ai_accept"));
    // Leaves time for a late insertion to arrive; the test passes when accepting the proposal
    // without an editor does nothing harmful.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(gone);
    // The conversation outlives the windows, so it is emptied for the tests that run after this
    // one in the same process.
    structureAiMemory().clear();
}
