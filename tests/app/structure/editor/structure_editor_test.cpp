// The structure editor as the teacher meets it: the dialog's answers, the
// frame's texts and buttons, and the Qt side of the canvas (mouse, wheel,
// keys and focus).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "app/structure/editor/editor_canvas.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/zm_layer_effect.h"
#include "app/widgets/lines_label.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

// The default position is off the origin, with x from 3 to 4 and y at 2, so a drawing that was
// centred differs from one that was not.
StructurePtr ethane(double dx = 3) {
    return std::make_shared<const Structure>(
        QList<Atom>{Atom{1, "C", dx, 2, false}, Atom{2, "C", dx + 1, 2, false}},
        QList<Bond>{Bond{1, 2, 1}});
}

// Hidden buttons are passed over, so a null answer means that no such button is shown, and tests
// use it to check that a button is absent.
QPushButton* buttonNamed(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// For a press or release, button is the one that changed, while buttons is what is held
// afterwards. A move has no changed button and carries the held one in buttons. The event is
// delivered before the call returns, so the state can be checked on the next line.
void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The flag is kept apart from the result because the editor can end in three ways: cancelled gives
// done with no result, removed gives an empty structure, and applied gives the drawing.
struct Outcome {
    bool done = false;
    std::optional<Structure> result;
};

// The coroutine holds its own share of the outcome, so it can still write there after the caller
// has gone on. The result is stored before the flag, so whoever sees done may read the result.
QCoro::Task<> open(std::shared_ptr<Outcome> out, QWidget* context, StructurePtr initial,
                   std::shared_ptr<PhSets> ph) {
    out->result = co_await showStructureEditor(context, initial, ph);
    out->done = true;
}

class StructureEditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(overlay.exposed()); }
    // Closes a dialog that an early ASSERT left open, before the window under it is destroyed.
    void TearDown() override { overlay.closeAll(); }
    StructureEditor* openEditor(StructurePtr initial = nullptr,
                                std::shared_ptr<PhSets> ph = nullptr) {
        outcome = std::make_shared<Outcome>();
        // The call returns as soon as the coroutine waits for the dialog, and the task goes on by
        // itself from the event loop; that is why the editor has to be waited for below.
        open(outcome, screen, initial, ph);
        StructureEditor* found = nullptr;
        // ASSERT cannot be used in a function that returns a value, so this is an EXPECT and
        // callers must check the returned pointer themselves.
        EXPECT_TRUE(test::waitUntil([&] {
            found = window.findChild<StructureEditor*>();
            return found && found->isVisible();
        }));
        test::spin(std::chrono::milliseconds(30));
        return found;
    }
    bool finished() {
        return test::waitUntil([&] { return outcome->done; });
    }

    // Must stay the first member: the three references below are bound to its parts. Host and
    // screen are references to pointers, so they follow if the overlay changes them.
    test::OverlayWindow overlay{QSize(1280, 800)};
    QWidget& window = overlay.window;
    OverlayHost*& host = overlay.host;
    QWidget*& screen = overlay.screen;
    std::shared_ptr<Outcome> outcome;
};

}  // namespace

TEST_F(StructureEditorDialogTest, AnEmptyOpeningShowsTheBondToolAndCannotApply) {
    StructureEditor* ed = openEditor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->statusText(), "Hali hech narsa chizilmadi");
    EXPECT_EQ(ed->hintText(), editorToolHint(EditorTool::bond));
    EXPECT_EQ(ed->state().tool, EditorTool::bond);
    // There was no drawing to begin with, so the button for removing one is not shown.
    EXPECT_FALSE(buttonNamed(ed, "Olib tashlash"));
    ASSERT_TRUE(buttonNamed(ed, "Qo'llash"));
    EXPECT_FALSE(buttonNamed(ed, "Qo'llash")->isEnabled());
    // Sized by the window: 1320 x 860 at most, 16 from its edges.
    EXPECT_EQ(ed->size(), QSize(1248, 768));
    // The first fit (at the canvas's first paint) puts the empty board's
    // origin in the middle of the canvas.
    const QPointF middle(ed->canvas()->width() / 2.0, ed->canvas()->height() / 2.0);
    EXPECT_TRUE(test::waitUntil([&] { return ed->state().origin == middle; }))
        << ed->state().origin.x() << ", " << ed->state().origin.y();
    window.resize(1600, 1000);
    host->setGeometry(window.rect());
    test::spin(std::chrono::milliseconds(20));
    // Now 1600 - 32 = 1568 and 1000 - 32 = 968 both exceed the maximum, so the maximum decides.
    EXPECT_EQ(ed->size(), QSize(1320, 860));
    QTest::mouseClick(buttonNamed(ed, "Bekor qilish"), Qt::LeftButton);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(outcome->result);
}

TEST_F(StructureEditorDialogTest, OneRingClickCountsSixAtomsAndApplyAnswersTheDrawingCentred) {
    StructureEditor* ed = openEditor();
    ASSERT_TRUE(ed);
    ed->setTool(EditorTool::ring);
    EXPECT_EQ(ed->hintText(), editorToolHint(EditorTool::ring));
    // The click is near a corner, away from the model origin in the middle, so the ring has to be
    // moved for the centring check below to hold.
    QTest::mouseClick(ed->canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(ed->statusText(), "Atomlar: 6  ·  Bog'lar: 6  ·  C₆H₆");
    QPushButton* apply = buttonNamed(ed, "Qo'llash");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(outcome->result);
    const StructureBounds b = outcome->result->bounds();
    // The smallest and largest coordinate add up to zero exactly when their midpoint is the
    // origin.
    EXPECT_NEAR(b.minX + b.maxX, 0, 1e-9);
    EXPECT_NEAR(b.minY + b.maxY, 0, 1e-9);
    EXPECT_EQ(outcome->result->atoms().size(), 6);
}

TEST_F(StructureEditorDialogTest, RemoveAnswersAnEmptyDrawingEvenAfterEdits) {
    StructureEditor* ed = openEditor(ethane());
    ASSERT_TRUE(ed);
    // A click on an empty place with the bond tool draws a separate bond, which takes the two
    // atoms to four.
    QTest::mouseClick(ed->canvas(), Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_EQ(ed->state().structure.atoms().size(), 4);
    QTest::mouseClick(buttonNamed(ed, "Olib tashlash"), Qt::LeftButton);
    ASSERT_TRUE(finished());
    // Removing answers with a structure that is empty, unlike cancelling, which answers with none;
    // the caller can tell the two apart.
    ASSERT_TRUE(outcome->result);
    EXPECT_TRUE(outcome->result->isEmpty());
}

TEST_F(StructureEditorDialogTest, APressOutsideAndEscapeKeepItOpen) {
    StructureEditor* ed = openEditor(ethane());
    ASSERT_TRUE(ed);
    AppDialog* dialog = qobject_cast<AppDialog*>(ed->parentWidget());
    ASSERT_TRUE(dialog);
    // The editor keeps 16 pixels from the edges, so this point belongs to the dialog around it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(ed->canvas(), Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Gives a close that was wrongly started time to show before the checks.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(outcome->done);
    EXPECT_FALSE(dialog->closing());
    // Open and still: the content is painted directly, not as a layer.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->animationValue() >= 1; }));
    EXPECT_FALSE(ZmLayerEffect::of(ed)->isEnabled());
    QTest::mouseClick(buttonNamed(ed, "Bekor qilish"), Qt::LeftButton);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(outcome->result);
}

TEST_F(StructureEditorDialogTest, ThePlaceholderSetsAreSharedWithTheCaller) {
    auto ph = std::make_shared<PhSets>(QList<QStringList>{{"F", "Cl"}}, QList<QStringList>{});
    StructureEditor* ed = openEditor(nullptr, ph);
    ASSERT_TRUE(ed);
    // Pointers are compared, not contents: an equal copy would lose what the teacher adds in the
    // editor.
    EXPECT_EQ(ed->ph().get(), ph.get());
    QTest::mouseClick(buttonNamed(ed, "Bekor qilish"), Qt::LeftButton);
    ASSERT_TRUE(finished());
}

TEST(StructureEditorTest, TheEmbeddedFormSavesTheDrawingUncentred) {
    std::optional<Structure> saved;
    QList<Structure> changes;
    // The first callback receives the drawing when it is saved, the second each reported change.
    StructureEditor ed(
        ethane(), [&](const Structure& s) { saved = s; },
        [&](const Structure& s) { changes << s; });
    ed.resize(1000, 700);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EXPECT_EQ(changes.size(), 1);  // once at creation
    EXPECT_FALSE(buttonNamed(&ed, "Qo'llash"));
    auto* save = ed.findChild<QPushButton*>("formula_save");
    ASSERT_TRUE(save);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(saved);
    // The drawing was made off the origin, so it is compared with a fresh ethane at the same
    // place.
    EXPECT_EQ(saved->key(), ethane()->key());
    // The state is changed directly, past the canvas, so the frame is told to refresh; together
    // the two calls must give exactly one more report.
    ed.state().commit(Structure());
    ed.refresh();
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.last().isEmpty());
    EXPECT_FALSE(save->isEnabled());
}

TEST(StructureEditorTest, TheCanvasTakesMouseWheelAndKeys) {
    StructureEditor ed(ethane(), [](const Structure&) {});
    ed.resize(1100, 760);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    EditorCanvas* canvas = ed.canvas();
    EditorState& st = ed.state();
    // The first paint fits the view and so changes scale and origin; pixel places worked out
    // before that would be wrong.
    ASSERT_TRUE(test::waitUntil([&] { return st.fitted; }));

    // A tool button leaves the keyboard with the canvas.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));  // a click adds a bond
    ASSERT_TRUE(canvas->hasFocus());
    auto* selectTool = ed.findChild<QAbstractButton*>("tool_0");
    ASSERT_TRUE(selectTool);
    // With this policy the button can be reached by Tab, but a click on it does not take the focus
    // from the canvas.
    EXPECT_EQ(selectTool->focusPolicy(), Qt::TabFocus);
    QTest::mouseClick(selectTool, Qt::LeftButton);
    EXPECT_EQ(st.tool, EditorTool::select);
    EXPECT_TRUE(canvas->hasFocus());
    // Undoing the bond from the click at (5, 5) brings four atoms back to two, which also proves
    // that keys still reach the canvas.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(st.structure.atoms().size(), 2);
    // The select tool was left active above, and the drag below needs the bond tool.
    ed.setTool(EditorTool::bond);

    // A bond dragged from an atom at 44 degrees up is drawn at 30.
    const QPointF a1 = st.toPx(QPointF(st.structure.atom(1)->x, st.structure.atom(1)->y));
    // Pixel y grows downwards, so an angle above the horizontal is negative here; the check below
    // swaps the y difference to get it positive again. 44 is 14 away from 30 and 16 away from 60,
    // so snapping in steps of 30 gives 30.
    const double a = -44 * kPi / 180;
    const QPointF end = a1 + QPointF(std::cos(a), std::sin(a)) * 2 * st.scale;
    send(canvas, QEvent::MouseButtonPress, a1, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    const Atom added = st.structure.atoms().last();
    const Atom first = *st.structure.atom(1);
    EXPECT_NEAR(std::atan2(first.y - added.y, added.x - first.x) * 180 / kPi, 30, 1e-9);

    // Right and middle drags pan; no context menu comes up.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        const QPointF origin = st.origin;
        send(canvas, QEvent::MouseButtonPress, QPointF(200, 200), b, b);
        send(canvas, QEvent::MouseMove, QPointF(240, 180), Qt::NoButton, b);
        send(canvas, QEvent::MouseButtonRelease, QPointF(240, 180), b, Qt::NoButton);
        // The origin moves by exactly the pointer's way: 240 - 200 = 40 and 180 - 200 = -20.
        EXPECT_EQ(st.origin, origin + QPointF(40, -20));
    }

    // Scrolling up zooms in about the pointer.
    const double scale = st.scale;
    const QPointF p(300, 250);
    // The model point under the pointer is remembered before zooming and must still be under it
    // afterwards.
    const QPointF m = st.toModel(p);
    // An angle delta of 120 is one notch of an ordinary wheel, so the scale grows by the factor
    // for one notch.
    QWheelEvent wheel(p, canvas->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_NEAR(st.scale, scale * std::exp(0.0016 * EditorState::kPixelsPerNotch), 1e-9);
    EXPECT_NEAR(st.toModel(p).x(), m.x(), 1e-9);

    // Leaving the canvas clears the hover.
    send(canvas, QEvent::MouseMove, st.toPx(QPointF(first.x, first.y)), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(st.hoverAtom, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    EXPECT_FALSE(st.hoverAtom);

    // Keys the table does not handle are left to the frame.
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(canvas, &unknown);
    // A key event starts out accepted, so this shows that it was explicitly ignored.
    EXPECT_FALSE(unknown.isAccepted());
    // The last argument marks an automatic repeat. The undo stack is not empty after the bond
    // drag, so a held Ctrl+Z that undid again would change its size.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    const qsizetype undo = st.undo.size();
    QApplication::sendEvent(canvas, &held);
    EXPECT_EQ(st.undo.size(), undo);
}

TEST(StructureEditorTest, NarrowWindowsShortenTheHintAndShortOnesHideIt) {
    StructureEditor ed(nullptr, [](const Structure&) {});
    ed.resize(640, 480);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    ed.resize(640, 480);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(ed.narrow());
    EXPECT_TRUE(ed.isShort());
    ed.resize(640, 720);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(ed.isShort());
    ed.setTool(EditorTool::select);  // the longest hint
    test::spin(std::chrono::milliseconds(20));
    auto* hint = ed.findChild<QWidget*>("editor_hint");
    ASSERT_TRUE(hint && hint->isVisible());
    // At this width the longest hint no longer fits, so it is cut to four lines and the last one
    // ends in an ellipsis.
    ed.resize(400, 720);
    test::spin(std::chrono::milliseconds(20));
    // The cast is unchecked and relies on the widget of this name being a LinesLabel.
    auto* lines = static_cast<LinesLabel*>(hint);
    EXPECT_EQ(lines->lines().size(), 4);
    EXPECT_TRUE(lines->lines().last().endsWith(QChar(0x2026)));
}
