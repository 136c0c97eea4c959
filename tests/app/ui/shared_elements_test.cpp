// The kit every screen is built from: card and pill looks by state, the pill
// label's colours, the loading rows, the splitter handle, entrances, the app
// dialog's barrier and the exit question's card in both looks.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/frame/zelmoran_app.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/card_look.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_layer_effect.h"
#include "app/ui/zm_pill.h"
#include "app/ui/zm_shimmer_list.h"
#include "app/widgets/pill_look.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

// Expected colours in the tables come from the same withOpacity helper; the default opacity of 1
// lets a row name a palette colour as it is.
QColor rgba(QRgb c, double opacity = 1) {
    return withOpacity(c, opacity);
}

TEST(CardLook, BorderFillShadowAndMotionByState) {
    const ZmPalette& p = ZmPalette::light();
    const QColor surface = QColor::fromRgba(p.surface);
    // A selected card's fill is one tenth accent laid over the surface, worked out here so the
    // table can compare it as a single colour.
    const QColor tinted = overlay(withOpacity(p.accent, 0.1), surface);
    struct Case {
        const char* name;
        // Designated initialisers must follow the members' order in CardState, so the rows below
        // name selected and highlight before hovered, pressed and tappable.
        CardState state;
        QColor border;
        double width;
        QColor fill;
        // Drives two expectations at once: a lifted card sits at -2 with the lift shadow, any
        // other at 0 with the soft shadow at 0.6.
        bool lifted;
        double scale;
    } cases[] = {
        {"idle", {}, rgba(p.line), 1, surface, false, 1},
        {"hovered", {.hovered = true, .tappable = true}, rgba(p.accent, 0.55), 1, surface, true, 1},
        {"pressed",
         {.hovered = true, .pressed = true, .tappable = true},
         rgba(p.accent, 0.55),
         1,
         surface,
         true,
         0.985},
        // Without a tap action the pointer changes nothing.
        {"untappable", {.hovered = true, .pressed = true}, rgba(p.line), 1, surface, false, 1},
        {"selected", {.selected = true}, rgba(p.accent), 2, tinted, false, 1},
        {"both", {.selected = true, .highlight = true}, rgba(p.warm), 2, tinted, false, 1},
        {"highlight hovered",
         {.highlight = true, .hovered = true, .tappable = true},
         rgba(p.warm),
         2,
         surface,
         true,
         1},
    };
    for (const Case& c : cases) {
        const CardLook look = cardLook(p, c.state);
        // Compared with alpha, because that is what separates the hovered border (accent at 0.55)
        // from the selected one (accent at 1).
        EXPECT_EQ(look.border.rgba(), c.border.rgba()) << c.name;
        EXPECT_DOUBLE_EQ(look.borderWidth, c.width) << c.name;
        // rgb() leaves the alpha out, so this checks the fill's hue only and says nothing of its
        // opacity.
        EXPECT_EQ(look.fill.rgb(), c.fill.rgb()) << c.name;
        EXPECT_DOUBLE_EQ(look.lift, c.lifted ? -2 : 0) << c.name;
        EXPECT_DOUBLE_EQ(look.scale, c.scale) << c.name;
        EXPECT_EQ(look.shadow, c.lifted ? p.liftShadow() : p.softShadow(0.6)) << c.name;
    }
}

// The card gets a hover and a press but no setOnTap. The checks read targetLook(), the state the
// card is heading for, so no animation has to be waited out.
TEST(ZmCard, WithoutATapNeverLiftsOrSinks) {
    ZmCard card;
    card.resize(200, 100);
    card.show();
    const QPoint centre = card.rect().center();
    // The enter event is built and sent by hand, so the hover does not depend on where the real
    // pointer stands.
    QEnterEvent enter(centre, centre, card.mapToGlobal(centre));
    QApplication::sendEvent(&card, &enter);
    QTest::mousePress(&card, Qt::LeftButton, {}, centre);
    EXPECT_DOUBLE_EQ(card.targetLook().lift, 0);
    EXPECT_DOUBLE_EQ(card.targetLook().scale, 1);
    // The expected line colour is read from the card's own context, so the check does not name a
    // light or dark palette.
    EXPECT_EQ(card.targetLook().border.rgba(), QColor::fromRgba(ZmContext::zm(&card).line).rgba());
    EXPECT_NE(card.cursor().shape(), Qt::PointingHandCursor);
    // Ends the press before the card leaves scope; destruction with the button still held is the
    // next test's subject.
    QTest::mouseRelease(&card, Qt::LeftButton, {}, centre);
}

TEST(ZmCard, ATopLevelCardThatWasPressedIsDestroyedCleanly) {
    // Released, or still held down when it goes away.
    for (const bool release : {true, false}) {
        // On the heap, so that the test picks the moment of destruction: after a finished tap in
        // the first round, in the middle of a press in the second.
        auto* card = new ZmCard;
        int taps = 0;
        card->setOnTap([&taps] { ++taps; });
        card->resize(240, 120);
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
        QTest::mouseMove(card, QPoint(60, 60));
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(60, 60));
        if (release) QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(60, 60));
        test::spin(std::chrono::milliseconds(30));
        // The tap counts on release, not on press: one after the release, none while the button is
        // still down.
        EXPECT_EQ(taps, release ? 1 : 0);
        delete card;
        // The event loop runs on after the delete, so that a timer or queued call still aimed at
        // the card would fire within this test.
        test::spin(std::chrono::milliseconds(120));
    }
}

// Pressing wins over hovering: with both set the pill goes to 0.02 and 0.96, not to the hover's
// -0.06 and 1.04. Being active changes the colours and leaves the movement as it was.
TEST(PillLook, StatesMoveScaleAndRecolour) {
    const ZmPalette& p = ZmPalette::dark();
    struct Case {
        bool active, hovered, pressed;
        double dy, scale;
    } cases[] = {
        {false, false, false, 0, 1},      {false, true, false, -0.06, 1.04},
        {false, true, true, 0.02, 0.96},  {true, false, false, 0, 1},
        {true, true, false, -0.06, 1.04},
    };
    for (const Case& c : cases) {
        const PillLook look = pillLook(p, c.active, c.hovered, c.pressed);
        EXPECT_DOUBLE_EQ(look.dy, c.dy);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
        // Only an active pill carries a gradient; the inactive ones are checked through their
        // plain fill further down.
        EXPECT_EQ(look.gradient.has_value(), c.active);
        EXPECT_EQ(look.iconColour.rgba(), c.active ? p.onAccent : p.accent);
        EXPECT_EQ(look.labelColour.rgba(), c.active ? p.onAccent : p.ink);
    }
    const PillLook idle = pillLook(p, false, false, false);
    EXPECT_EQ(idle.fill.rgba(), p.surface);
    EXPECT_EQ(idle.border.rgba(), p.line);
    EXPECT_EQ(idle.shadow, p.softShadow(0.4));
    const PillLook hot = pillLook(p, false, true, false);
    EXPECT_EQ(hot.fill.rgba(), p.accentSoft);
    EXPECT_EQ(hot.border.rgba(), p.accent);
    EXPECT_DOUBLE_EQ(hot.borderWidth, 1.6);
    EXPECT_EQ(pillHorizontalPadding(true), 16);
    EXPECT_EQ(pillHorizontalPadding(false), 15);
    // The shimmer band travels from just outside the left edge to just outside the right.
    EXPECT_DOUBLE_EQ(shimmerBandLeft(200, 0), -70);
    // At width 200 the band's left edge runs from -70 to 200 + 70 = 270, a journey of 340.
    EXPECT_DOUBLE_EQ(shimmerBandLeft(200, 1), 270);
    // The two factors multiply: 0.96 * 1.03 = 0.9888.
    EXPECT_DOUBLE_EQ(shimmerButtonScale(1, true), 0.96 * 1.03);
}

TEST(ZmPill, DefaultWarmWithTheTextThePaletteGives) {
    // The theme is one shared instance, so the dark look set here would reach later tests if the
    // second apply did not return it to light.
    ZmTheme::instance().apply(true, false);
    {
        // The inner scope ends the dark pill before the theme changes; the light values are read
        // from a pill built afterwards.
        ZmPill pill(QStringLiteral("x²"));
        // Written out as an opaque 0xAARRGGBB number, so a change of the dark colour shows up
        // here, while the light fill below is compared with the palette itself.
        EXPECT_EQ(pill.fill().rgba(), 0xFFF29A6Au);
        EXPECT_EQ(pill.textColour().rgba(), 0xFF06201Au);
    }
    ZmTheme::instance().apply(false, false);
    ZmPill pill(QStringLiteral("x²"));
    EXPECT_EQ(pill.fill().rgba(), ZmPalette::light().warm);
    EXPECT_EQ(pill.textColour().rgba(), 0xFFFFFFFFu);
}

TEST(ZmShimmerList, RowsAndReducedMotion) {
    // Three rows built with 48 come out 36 high and 10 apart, the first at 12: they span 12 to 48,
    // 58 to 94 and 104 to 140.
    ZmShimmerList list(3, 48);
    list.resize(300, 200);
    list.show();
    const QList<QRectF> rows = list.rows();
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[0].top(), 12);
    EXPECT_DOUBLE_EQ(rows[0].left(), 12);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rows[i].height(), 36) << i;
    // QRectF::bottom() is exactly top plus height, unlike QRect's, so this difference is the true
    // gap: 58 - 48 = 10.
    EXPECT_DOUBLE_EQ(rows[1].top() - rows[0].bottom(), 10);
    // The test run asks for reduced motion: the band rests at 0.4.
    test::spin(std::chrono::milliseconds(30));
    EXPECT_DOUBLE_EQ(list.t(), ZmShimmerList::kReducedT);
}

// Each report is the step since the last position, not the distance from the press: from 4 to -26
// gives -30, then from -26 to -6 gives +20, where a distance from the press would give -10.
TEST(ZmDragHandle, ReportsMovementBothWays) {
    std::vector<double> moves;
    ZmDragHandle handle([&](double dx) { moves.push_back(dx); });
    handle.resize(8, 200);
    handle.show();
    EXPECT_EQ(handle.cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(4, 100));
    EXPECT_TRUE(handle.dragging());
    // This point lies left of the 8 pixel wide handle; a drag goes on reporting outside it.
    QTest::mouseMove(&handle, QPoint(-26, 100));
    QTest::mouseMove(&handle, QPoint(-6, 100));
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(-6, 100));
    EXPECT_FALSE(handle.dragging());
    // The release happens where the last move ended and must add no third report.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves[0], -30);
    EXPECT_DOUBLE_EQ(moves[1], 20);
}

TEST(ZmEntrance, ReducedMotionShowsAndHidesAtOnce) {
    ZmMotion::setReducedOverride(true);
    QWidget w;
    w.resize(100, 40);
    int hiddenCalls = 0;
    ZmEntrance* e = ZmEntrance::attach(&w, {.delayMs = 200, .onHidden = [&] { ++hiddenCalls; }});
    w.show();
    // Read straight after show() with no turn of the event loop, so the 200 ms delay must be
    // skipped as well as the run.
    EXPECT_DOUBLE_EQ(e->value(), 1);
    e->setVisible(false);
    EXPECT_DOUBLE_EQ(e->value(), 0);
    EXPECT_EQ(hiddenCalls, 1);
    // The override is shared by all tests in the process; clearing it returns later ones to the
    // run's own setting.
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(ZmEntrance, HidingWaitsOutTheDelayBeforeReportingHidden) {
    // Forces real motion, because the test run itself asks for reduced motion and the timing would
    // collapse to nothing.
    ZmMotion::setReducedOverride(false);
    QWidget w;
    w.resize(100, 40);
    bool hiddenDone = false;
    ZmEntrance* e =
        ZmEntrance::attach(&w, {.delayMs = 200, .onHidden = [&] { hiddenDone = true; }});
    w.show();
    // The element must be fully shown before the clock starts, so that neither the entrance nor
    // its delay counts towards the time of hiding.
    ASSERT_TRUE(test::waitUntil([&] { return e->value() >= 1; }));
    QElapsedTimer clock;
    clock.start();
    e->setVisible(false);
    ASSERT_TRUE(test::waitUntil([&] { return hiddenDone; }));
    // The fade takes 260 ms, then the element rests hidden for the delay.
    EXPECT_GE(clock.elapsed(), 420);
    EXPECT_DOUBLE_EQ(e->value(), 0);
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(ZmEntrance, CollapsedAndInvisibleTakesNoHeight) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* item = new QLabel(QStringLiteral("Baza bo'sh."));
    layout->addWidget(item);
    // The stretch takes the spare height of the 300 pixel column, so the shown label gets its size
    // hint and no more.
    layout->addStretch(1);
    column.resize(200, 300);
    ZmEntrance* e = ZmEntrance::attach(item, {.visible = false, .collapse = true, .onHidden = {}});
    column.show();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(e->value(), 0);
    EXPECT_EQ(item->height(), 0);
    e->setVisible(true);
    // Applies the pending layout now instead of waiting for the event loop, so the new height can
    // be read below.
    layout->activate();
    // No override is set in this test; the value is 1 at once because the run asks for reduced
    // motion.
    EXPECT_DOUBLE_EQ(e->value(), 1);
    EXPECT_EQ(item->height(), item->sizeHint().height());
}

TEST(AppDialog, BarrierTapsDismissOnlyWhenAllowed) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto box = [](AppDialog* d) {
        auto* b = new ZmDialogBox(QStringLiteral("Saqlash"), QStringLiteral("Matn"));
        b->addAction(
            QStringLiteral("OK"), true, [d] { d->close(7); }, QStringLiteral("ok"));
        return b;
    };
    for (const bool dismissible : {true, false}) {
        // The outer optional tells whether the coroutine has finished, the inner one holds the
        // dialog's answer. A dismissed dialog therefore gives an outer value with an empty inner
        // one.
        std::optional<std::optional<int>> answer;
        // The captures live in the lambda object, not in the coroutine's frame, so run must stay
        // alive until the task is done.
        auto run = [&]() -> QCoro::Task<> {
            answer = co_await showAppDialog<int>(box, &window, dismissible);
        };
        // A QCoro task starts running when called and stops at its first real wait, so the dialog
        // already exists on the next line.
        auto task = run();
        auto* dialog = window.findChild<AppDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->geometry(), window.rect());
        // The dialog covers the whole window, so a click near its corner lands on the barrier and
        // not on the box.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        // Gives a wrong dismissal time to arrive before the other branch checks that there is no
        // answer.
        test::spin(std::chrono::milliseconds(20));
        if (dismissible) {
            ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, std::nullopt);
        } else {
            EXPECT_FALSE(answer.has_value());
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, std::optional<int>(7));
        }
        // The answer can come before the dialog is gone; without this wait the next round's
        // findChild could pick up the old one.
        ASSERT_TRUE(test::waitUntil([&] { return window.findChild<AppDialog*>() == nullptr; }));
    }
}

TEST(AppDialog, QuestionsFadeAndStandAtOnceUnderReducedMotion) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto box = [](AppDialog*) { return new ZmDialogBox(QStringLiteral("Savol"), QString()); };
    struct Case {
        DialogTransition t;
        bool reduced;
    } cases[] = {{DialogTransition::Fade, false},
                 {DialogTransition::Fade, true},
                 {DialogTransition::Sheet, true},
                 {DialogTransition::Pop, true}};
    for (const Case& c : cases) {
        ZmMotion::setReducedOverride(c.reduced);
        QElapsedTimer clock;
        clock.start();
        auto task = showAppDialogValue(box, &window, true, c.t);
        auto* dialog = window.findChild<AppDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->transition(), c.t);
        if (c.t == DialogTransition::Pop || !c.reduced) {
            // Runs its course: a fading question takes its 150 ms, the
            // popping dialog still fades over 340 ms under reduced motion.
            ASSERT_TRUE(test::waitUntil([&] { return dialog->animationValue() >= 1; }));
            // Measured against the unreduced length less 10 ms of slack: at least 140 ms for the
            // fade and 330 for the pop. The clock started before the dialog was made, so building
            // it can only add to the time.
            EXPECT_GE(clock.elapsed(), dialogTransitionMs(c.t, false) - 10);
        } else {
            // Stands in its place before any frame of the run is drawn; the
            // run's 1 ms timer then reports the end, however busy the machine.
            const ZmLayerEffect* content = ZmLayerEffect::of(dialog->content());
            EXPECT_EQ(content->opacity(), 1);
            EXPECT_EQ(content->offset(), QPointF(0, 0));
            EXPECT_EQ(content->scale(), 1);
            ASSERT_TRUE(test::waitUntil([&] { return dialog->animationValue() >= 1; }));
            EXPECT_EQ(dialog->animationValue(), 1);
        }
        dialog->dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return window.findChild<AppDialog*>() == nullptr; }));
    }
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(ExitLayer, CardAndBarrierFollowTheLook) {
    ExitLayer layer;
    layer.resize(1000, 700);
    // Nobody waits on this completer; asking just puts up the card to be measured.
    layer.ask(Completer<bool>());
    EXPECT_LE(layer.card()->width(), 380);
    EXPECT_EQ(layer.card()->geometry().center().x(), layer.rect().center().x());
    EXPECT_EQ(layer.barrierColour(), dialogBarrierColour(ZmPalette::light()));
    EXPECT_EQ(layer.cardFill().rgba(), AppColorScheme::light().surface);
    // The same layer is read again right after the switch, so its colours must follow the theme
    // without being asked anew.
    ZmTheme::instance().apply(true, false);
    EXPECT_EQ(layer.barrierColour(), dialogBarrierColour(ZmPalette::dark()));
    // The two looks take the card's fill from different places: the colour scheme's surface in
    // light, the palette's raised colour in dark.
    EXPECT_EQ(layer.cardFill().rgba(), ZmPalette::dark().raised);
    ZmTheme::instance().apply(false, false);
    // The tolerance is one step of an 8-bit alpha: 0.45 * 255 is 114.75, and rounded to 115 it
    // reads back as about 0.451.
    EXPECT_NEAR(dialogBarrierColour(ZmPalette::light()).alphaF(), 0.45, 1.0 / 255);
    EXPECT_NEAR(dialogBarrierColour(ZmPalette::dark()).alphaF(), 0.74, 1.0 / 255);
}

}  // namespace
}  // namespace zm
