// The home screen: layout by width, the ten sections, the staggered entrance,
// the card's hover look, the theme button and the screens the cards open.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <thread>

#include "app/frame/home_layout.h"
#include "app/frame/home_menu.h"
#include "app/frame/settings_screen.h"
#include "app/frame/zelmoran_app.h"
#include "app/shell/navigator.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_entrance.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

// Neighbouring widths in the table stand on the two sides of a threshold: 1700 and 1699 for the
// large type and the 104 card, 1400 and 1399 for the side margin, 900 and 899 for the top margin,
// 600 and 599 for the version, 380 and 379 for the badge. Moving a threshold by one pixel fails a
// row.
TEST(HomeLayout, MarginsSizesAndThresholdsFollowTheWidth) {
    struct Case {
        double width;
        // The content is the width less both side margins, kept between 0 and 1100: 1000 - 2 × 28
        // = 944, 1399 - 56 = 1343 is cut to 1100, and 40 - 56 would be negative and becomes 0.
        double content, side, top, card;
        bool large, badge, version;
    } cases[] = {
        {2000, 1100, 48, 22, 104, true, true, true}, {1700, 1100, 48, 22, 104, true, true, true},
        {1699, 1100, 48, 22, 92, false, true, true}, {1400, 1100, 48, 22, 92, false, true, true},
        {1399, 1100, 28, 22, 92, false, true, true}, {1000, 944, 28, 22, 92, false, true, true},
        {900, 844, 28, 22, 92, false, true, true},   {899, 843, 28, 14, 92, false, true, true},
        {600, 544, 28, 14, 92, false, true, true},   {599, 543, 28, 14, 92, false, true, false},
        {380, 324, 28, 14, 92, false, true, false},  {379, 323, 28, 14, 92, false, false, false},
        {40, 0, 28, 14, 92, false, false, false},
    };
    for (const Case& c : cases) {
        const HomeLayout l = HomeLayout::forWidth(c.width);
        EXPECT_DOUBLE_EQ(l.contentWidth, c.content) << c.width;
        EXPECT_DOUBLE_EQ(l.sideMargin, c.side) << c.width;
        EXPECT_DOUBLE_EQ(l.topMargin, c.top) << c.width;
        EXPECT_DOUBLE_EQ(l.cardHeight, c.card) << c.width;
        EXPECT_DOUBLE_EQ(l.bottomMargin, 100) << c.width;
        EXPECT_EQ(l.large, c.large) << c.width;
        EXPECT_EQ(l.showBadge, c.badge) << c.width;
        EXPECT_EQ(l.showVersion, c.version) << c.width;
        // The type sizes and the gap have no threshold of their own; they follow the large flag,
        // so they change between 1699 and 1700.
        EXPECT_DOUBLE_EQ(l.headingSize, c.large ? 38 : 30) << c.width;
        EXPECT_DOUBLE_EQ(l.lineSize, c.large ? 17 : 15) << c.width;
        EXPECT_DOUBLE_EQ(l.headingGap, c.large ? 28 : 20) << c.width;
    }
}

TEST(HomeCardLook, HoverTakesTheAccentAndGrowsTheBadge) {
    for (const ZmPalette* p : {&ZmPalette::light(), &ZmPalette::dark()}) {
        const HomeCardLook idle = homeCardLook(*p, false), hot = homeCardLook(*p, true);
        EXPECT_EQ(idle.circle.rgba(), p->accentSoft);
        EXPECT_EQ(idle.arrow.rgba(), p->accent);
        EXPECT_EQ(idle.badgeScale, 1);
        EXPECT_EQ(idle.arrowShift, 0);
        EXPECT_EQ(hot.circle.rgba(), p->accent);
        EXPECT_EQ(hot.arrow.rgba(), p->onAccent);
        EXPECT_DOUBLE_EQ(hot.badgeScale, 1.08);
        EXPECT_DOUBLE_EQ(hot.arrowShift, 0.08);
    }
    // The badge colours move 20 % toward the surface in the dark look only.
    const QRgb blue = 0xFF2563EB;
    EXPECT_EQ(homeBadgeColour(ZmPalette::light(), blue).rgba(), blue);
    // Each channel goes a fifth of the way to the surface's: red starts at 37 and blue at 235. The
    // tolerance of 1 leaves room for rounding to whole channel values.
    const QColor dark = homeBadgeColour(ZmPalette::dark(), blue);
    const QColor surface = QColor::fromRgba(ZmPalette::dark().surface);
    EXPECT_NEAR(dark.red(), 0x25 + 0.2 * (surface.red() - 0x25), 1);
    EXPECT_NEAR(dark.blue(), 0xEB + 0.2 * (surface.blue() - 0xEB), 1);
}

// The heading is as tall as its two texts ask for in a column of `column`,
// with 6 between them.
void expectHeadingTakesItsTexts(const HomeMenu& home, int column) {
    auto* heading = home.findChild<QWidget*>("home_heading");
    auto* text = home.findChild<QWidget*>("home_heading_text");
    auto* line = home.findChild<QLabel*>("home_heading_line");
    // A failed ASSERT leaves this helper only, and the calling test goes on; it also requires the
    // helper to return void.
    ASSERT_TRUE(heading && text && line);
    ASSERT_EQ(heading->width(), column);
    // The texts are asked at the moment of the check, so a height the heading kept from an earlier
    // width or type shows as a difference.
    EXPECT_EQ(heading->height(), text->heightForWidth(column) + 6 + line->heightForWidth(column));
}

TEST(HomeMenu, TenSectionsInOrderSizedByTheWidth) {
    const char* titles[] = {"Zelmoran tuzish",
                            "Zelmoranlar bazasi",
                            "Generatsiya qilish",
                            "Zelmoranlarni platformadan olish",
                            "Genetik o'zgarishlar",
                            "Zelmoranni rasmga aylantirish",
                            "Mavzu ichidan avtomatik generatsiya",
                            "Tekshirish",
                            "Grafik formula",
                            "Yod olish uchun chop etish"};
    HomeMenu home;
    home.resize(1000, 800);
    home.show();
    ASSERT_EQ(home.cards().size(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(home.cards()[i]->accessibleName(), titles[i]) << i;
    EXPECT_EQ(homeSections()[9].subtitle,
              "O'quvchilarga yodlash uchun zelmoranlarni Word yoki PDF qiling");

    // The widths are chosen so that each row differs from the others in what is shown or how large
    // it is. The content again loses two margins of 28 on the narrow ones: 590 - 56 = 534 and 370
    // - 56 = 314.
    struct Size {
        int width;
        int content, card;
        bool badge, version;
    } sizes[] = {{2000, 1100, 104, true, true},
                 {1000, 944, 92, true, true},
                 {590, 534, 92, true, false},
                 {370, 314, 92, false, false}};
    for (const Size& s : sizes) {
        home.resize(s.width, 900);
        // The new layout arrives through the event loop; without this the cards could still have
        // the geometry of the previous width.
        QCoreApplication::processEvents();
        for (ZmCard* card : home.cards()) {
            EXPECT_EQ(card->width(), s.content) << s.width;
            EXPECT_EQ(card->height(), s.card) << s.width;
        }
        // 14 between two cards.
        EXPECT_EQ(home.cards()[1]->y() - home.cards()[0]->y(), s.card + 14) << s.width;
        EXPECT_EQ(home.findChild<QLabel*>("home_version")->isVisible(), s.version) << s.width;
        EXPECT_EQ(home.findChild<QLabel*>("home_title")->isVisible(), true);
        EXPECT_EQ(home.layoutNow().showBadge, s.badge) << s.width;
        // The heading's texts are measured again when the width or the type
        // changes (2000 wide has the large type), not kept from before.
        SCOPED_TRACE(s.width);
        expectHeadingTakesItsTexts(home, s.content);
    }
}

TEST(HomeMenu, TheHeadingMeasuredAheadOnAnotherThreadIsTheOneItsTextsTake) {
    // At start-up the heading is measured on another thread before the screen
    // is built, at the widths it is laid out at as it opens; laid out at such
    // a width, the screen takes those heights, which must be what its texts
    // ask for. 1150 wide gives a column no other case here measures.
    std::thread([] { HomeMenu::prepareHeading(1150); }).join();
    // The measuring thread has been joined by now, so the screen is built only after the heights
    // are complete and nothing runs beside it.
    HomeMenu home;
    home.resize(1150, 800);
    home.show();
    QCoreApplication::processEvents();
    // 1094 is the 1150 of the window less two side margins of 28, the column that the prepared
    // heights have to match.
    expectHeadingTakesItsTexts(home, 1094);
}

TEST(HomeMenu, CardsEnterInTurnAndTheTenthAtOnce) {
    // Forces motion on whatever the desktop prefers, since the delays are what is tested. The
    // override is global, so the last line hands the choice back for the tests that follow.
    ZmMotion::setReducedOverride(false);
    HomeMenu home;
    home.resize(1200, 1600);
    home.show();
    for (int k = 1; k <= 9; ++k) {
        // k counts from 1 and the cards from 0: the first card waits 55 ms, the ninth 9 × 55 = 495
        // ms.
        ZmEntrance* e = ZmEntrance::of(home.cards()[k - 1]);
        ASSERT_NE(e, nullptr) << k;
        EXPECT_EQ(e->timeline().delayMs, 55 * k) << k;
    }
    // The last card has no entrance object at all, so of() gives null and the card stands in place
    // from the start.
    EXPECT_EQ(ZmEntrance::of(home.cards()[9]), nullptr);
    // Shortly after the start the ninth card is still waiting while the heading moves.
    test::spin(std::chrono::milliseconds(60));
    // 60 ms is far short of the ninth card's 495 ms delay, so its value has not left 0; the wait
    // after it shows that the entrance does run to its end.
    EXPECT_EQ(ZmEntrance::of(home.cards()[8])->value(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return ZmEntrance::of(home.cards()[8])->value() >= 1; }));
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(HomeMenu, CardHoverAndPressStates) {
    HomeMenu home;
    home.resize(1000, 900);
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    ZmCard* card = home.cards()[0];
    EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
    const QPoint centre = card->rect().center();
    // Built by hand and sent straight to the card, so the hover does not depend on where the real
    // pointer is. The event wants the same point three times: in the card, in the window and on
    // the screen.
    QEnterEvent enter(centre, card->mapTo(&home, centre), card->mapToGlobal(centre));
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->hovered());
    // The target look is what the card is heading for, so it can be checked right after the event
    // without waiting for an animation.
    EXPECT_DOUBLE_EQ(card->targetLook().lift, -2);
    QTest::mousePress(card, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(card->pressed());
    EXPECT_DOUBLE_EQ(card->targetLook().scale, 0.985);
    // Released outside the card: the press clears, the tap does not run.
    QSignalSpy activated(&home, &HomeMenu::cardActivated);
    // The position is relative to the card, so -50, -50 lies above and to the left of it. The spy
    // is set up before this release, as that is the moment a tap would be reported.
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_FALSE(card->pressed());
    EXPECT_DOUBLE_EQ(card->targetLook().scale, 1);
    EXPECT_EQ(activated.count(), 0);
    // The release cleared only the press; the hover, and the lift with it, last until the card is
    // left.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->hovered());
    EXPECT_DOUBLE_EQ(card->targetLook().lift, 0);
}

// The mode, the look, the desktop provider and the motion override are global and would carry over
// into the next test, so TearDown puts back all four.
class HomeThemeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Comes first because one test's provider captures a local variable by reference; that
        // variable is gone by now, and the provider must not be asked again.
        ZmThemeMode::setSystemDarkProvider(&ZmTheme::desktopIsDark);
        ZmThemeMode::instance().set(ZmThemeMode::Mode::Light);
        // The installed look is a state apart from the mode, so it is set to light as well.
        ZmTheme::instance().apply(false, false);
        ZmMotion::setReducedOverride(std::nullopt);
    }
};

// Gives the raw contents of the file the mode is kept in, or an empty array when it cannot be
// opened, which then fails the comparison with the expected JSON.
QByteArray storedMode() {
    QFile f(ZmThemeMode::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(HomeThemeTest, AFrameMadeInTheDarkModeWritesInTheDarkInks) {
    // As at start-up: the frame is made while the light look is installed.
    ZmTheme::instance().apply(false, false);
    // The mode is dark before the frame exists, while the installed look is still light: labels
    // that took their colours while being built and were not told of the change would keep the
    // light inks.
    ZmThemeMode::instance().set(ZmThemeMode::Mode::Dark);
    ZelmoranApp app(nullptr);
    app.resize(1000, 700);
    app.show();
    QCoreApplication::processEvents();
    const ZmPalette& dark = ZmPalette::dark();
    const struct {
        const char* name;
        QRgb ink;
    } labels[] = {{"home_title", dark.ink},
                  {"home_version", dark.inkSoft},
                  {"home_heading_line", dark.inkSoft}};
    for (const auto& [name, ink] : labels) {
        auto* label = app.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        // WindowText is the palette role a label writes its text in, so this checks the colour in
        // use and not just the installed palette.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor::fromRgba(ink)) << name;
    }
}

TEST_F(HomeThemeTest, SystemDarkShowsTheLightSwitchAndAPressStoresLight) {
    // Stands in for the desktop's own answer, so the system mode reads as dark on a machine with a
    // light desktop too.
    ZmThemeMode::setSystemDarkProvider([] { return true; });
    ZmThemeMode::instance().set(ZmThemeMode::Mode::System);
    ZelmoranApp app(nullptr);
    app.resize(1000, 700);
    app.show();
    // The frame installs the look of the mode: system, and the system is dark.
    EXPECT_TRUE(ZmTheme::instance().shownDark());
    auto* button = app.findChild<QToolButton*>("theme_btn");
    ASSERT_NE(button, nullptr);
    // The tooltip names the look a press leads to, not the one shown, so it is the opposite of the
    // installed look here and after each change below.
    EXPECT_EQ(button->toolTip(), "Yorug' rejimga o'tish");
    // The bar's icons are in once the screen shows, and follow the look.
    ASSERT_FALSE(button->icon().isNull());
    ASSERT_FALSE(app.findChild<QToolButton*>("settings_btn")->icon().isNull());
    // Kept as pixels, so that the later comparison is of what is drawn and not of two icon
    // objects.
    const QImage darkIcon = button->icon().pixmap(24).toImage();

    button->click();
    // One press leaves the system mode for an explicit one: the look shown was dark, so light is
    // both set and written to the file.
    EXPECT_EQ(ZmThemeMode::instance().mode(), ZmThemeMode::Mode::Light);
    EXPECT_EQ(storedMode(), R"({"mode":"light"})");
    ASSERT_TRUE(test::waitUntil([] { return !ZmTheme::instance().shownDark(); }));
    EXPECT_EQ(button->toolTip(), "Qorong'i rejimga o'tish");
    EXPECT_NE(button->icon().pixmap(24).toImage(), darkIcon);
    // The application's own palette has to change as well, not only the widgets of the frame;
    // rgb() leaves the alpha out of the comparison.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(),
              QColor::fromRgba(ZmPalette::light().bg).rgb());

    // And back, through the 200 ms blend: the navigator's stack stays.
    ZmMotion::setReducedOverride(false);
    app.navigator()->pushDetached(new QWidget);
    // Depth 2 is the home screen and the plain widget on top of it. A change of look that rebuilt
    // the frame would lose the second one.
    ASSERT_TRUE(test::waitUntil([&] { return app.navigator()->depth() == 2; }));
    ZmThemeMode::instance().toggle(&app);
    EXPECT_EQ(storedMode(), R"({"mode":"dark"})");
    // Read straight after the toggle, while the blend is still under way; the file checked above
    // already has the new mode by then.
    EXPECT_LT(ZmTheme::instance().changeProgress(), 1.0);
    ASSERT_TRUE(test::waitUntil([] { return ZmTheme::instance().changeProgress() >= 1.0; }));
    EXPECT_TRUE(ZmTheme::instance().shownDark());
    EXPECT_EQ(app.navigator()->depth(), 2);
    EXPECT_EQ(button->toolTip(), "Yorug' rejimga o'tish");
}

TEST_F(HomeThemeTest, TheLargeHeadingHoldsThroughAThemeChange) {
    // At 1920 wide the heading is the large one; a change of look rebuilds the
    // style of every widget and must not fall back to the small type.
    HomeMenu home;
    home.resize(1920, 1000);
    home.show();
    QCoreApplication::processEvents();
    auto* heading = home.findChild<QWidget*>("home_heading_text");
    auto* line = home.findChild<QLabel*>("home_heading_line");
    ASSERT_TRUE(heading && line);
    // pixelSize() gives -1 for a font sized in points, so a widget that lost its pixel size in the
    // restyling would show up as well as one that fell back to 30 and 15.
    const auto sizes = [&] {
        return std::pair{heading->font().pixelSize(), line->font().pixelSize()};
    };
    // 1920 is past the 1700 threshold, hence 38 for the heading and 17 for the line under it.
    EXPECT_EQ(sizes(), (std::pair{38, 17}));
    const int headingHeight = home.findChild<QWidget*>("home_heading")->height();
    // Goes into the dark look, out of it and in again, so a size lost only in one direction or
    // only on a repeated change is found too.
    for (const bool dark : {true, false, true}) {
        ZmTheme::instance().apply(dark, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(sizes(), (std::pair{38, 17})) << dark;
        EXPECT_EQ(home.findChild<QWidget*>("home_heading")->height(), headingHeight) << dark;
    }
}

TEST_F(HomeThemeTest, TheLargeHeadingHoldsWhenTheThemeButtonIsPressed) {
    ZelmoranApp app(nullptr);
    app.resize(1920, 1000);
    app.show();
    QCoreApplication::processEvents();
    auto* heading = app.findChild<QWidget*>("home_heading_text");
    auto* line = app.findChild<QLabel*>("home_heading_line");
    ASSERT_TRUE(heading && line);
    const auto sizes = [&] {
        return std::pair{heading->font().pixelSize(), line->font().pixelSize()};
    };
    EXPECT_EQ(sizes(), (std::pair{38, 17}));
    ZmMotion::setReducedOverride(false);
    // The first press changes the look and the second changes it back; each blend runs to its end
    // before the sizes are read.
    for (int i = 0; i < 2; ++i) {
        app.findChild<QToolButton*>("theme_btn")->click();
        ASSERT_TRUE(test::waitUntil([] { return ZmTheme::instance().changeProgress() >= 1.0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(sizes(), (std::pair{38, 17})) << i;
    }
    // Changed on the settings screen and back home.
    app.navigator()->pushDetached(new SettingsScreen);
    ASSERT_TRUE(test::waitUntil([&] { return app.navigator()->depth() == 2; }));
    // Both changes happen while the settings screen covers home, so they reach a heading that is
    // not the current screen.
    for (const auto mode : {ZmThemeMode::Mode::Dark, ZmThemeMode::Mode::Light}) {
        ZmThemeMode::instance().set(mode);
        ASSERT_TRUE(test::waitUntil([] { return ZmTheme::instance().changeProgress() >= 1.0; }));
    }
    app.navigator()->pop();
    ASSERT_TRUE(
        test::waitUntil([&] { return app.navigator()->depth() == 1 && heading->isVisible(); }));
    // Leaves time for restyling or layout that comes only after home is visible again, so the
    // sizes are read once things have settled.
    QTest::qWait(400);
    EXPECT_EQ(sizes(), (std::pair{38, 17}));
    // 1920 less two side margins of 48 is 1824, which the 1100 limit on the content cuts down.
    EXPECT_EQ(heading->width(), 1100);
}

TEST_F(HomeThemeTest, SystemModeAsksTheDesktopNotTheInstalledPalette) {
    // The test platform's desktop is light; the dark look being installed
    // must not make the system mode read as dark.
    ASSERT_FALSE(ZmTheme::desktopIsDark());
    ZmThemeMode::instance().set(ZmThemeMode::Mode::Dark);
    ZmTheme::instance().apply(true, false);
    ZmThemeMode::instance().set(ZmThemeMode::Mode::System);
    // Dark was the last explicit mode and is still the installed look, so a system mode that went
    // by either of them would answer true here.
    EXPECT_FALSE(ZmThemeMode::instance().isDark(nullptr));
}

TEST_F(HomeThemeTest, SystemModeFollowsTheDesktopSwitchingWhileRunning) {
    bool desktopDark = false;
    // Captures the flag by reference, so the test switches the desktop by writing to the variable.
    ZmThemeMode::setSystemDarkProvider([&] { return desktopDark; });
    ZmThemeMode::instance().set(ZmThemeMode::Mode::System);
    ZelmoranApp app(nullptr);
    app.show();
    EXPECT_FALSE(ZmTheme::instance().shownDark());

    desktopDark = true;
    QEvent themeChange(QEvent::ThemeChange);
    // Changing the flag tells nobody; the frame asks the provider again when it gets this event.
    // sendEvent does not take the event over, so the same object can be sent a second time below.
    QApplication::sendEvent(&app, &themeChange);
    ASSERT_TRUE(test::waitUntil([] { return ZmTheme::instance().shownDark(); }));

    // An explicit mode is kept whatever the desktop does.
    ZmThemeMode::instance().set(ZmThemeMode::Mode::Dark);
    desktopDark = false;
    QApplication::sendEvent(&app, &themeChange);
    // There is no signal for a change that does not come, so the test waits long enough for a
    // wrong one to show.
    QTest::qWait(300);
    EXPECT_TRUE(ZmTheme::instance().shownDark());
}

TEST(HomeMenu, CardsAreReachedByTabAndOpenedByEnterOrSpace) {
    ZmMotion::setReducedOverride(false);
    HomeMenu home;
    home.resize(1000, 800);
    QStringList opened;
    // Each card's action is replaced by one that notes its id, so the keys open no screens and the
    // list shows which card was opened and how often.
    for (const HomeSection& s : homeSections())
        home.setCardAction(s.id, [&opened, id = s.id] { opened << id; });
    home.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
    home.cards()[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(home.cards()[0]->hasFocus());
    for (int i = 1; i < 4; ++i) {
        // Sent to whichever widget has the focus, so each Tab starts from where the last one ended
        // and an extra stop between two cards would fail the step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(home.cards()[i]->hasFocus()) << i;
    }
    QTest::keyClick(home.cards()[3], Qt::Key_Return);
    QTest::keyClick(home.cards()[3], Qt::Key_Space);
    // The same id twice, once for each key: neither key may be ignored or count double.
    EXPECT_EQ(opened, (QStringList{homeSections()[3].id, homeSections()[3].id}));
    // A tap shows its reaction on the card.
    EXPECT_GT(home.cards()[3]->rippleOpacity(), 0);
    ZmMotion::setReducedOverride(std::nullopt);
}

TEST(HomeMenu, CardsOpenTheirScreensWhenGiven) {
    ZelmoranApp app(nullptr);
    app.resize(1000, 900);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // The home screen is the bottom route of the stack; the cast gives null if anything else is
    // there.
    auto* home = qobject_cast<HomeMenu*>(app.navigator()->routeAt(0));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(homeIsShowing());

    // A card whose screen is not there opens nothing (every card of the frame
    // has one now: this one's is taken away).
    home->setCardAction("platform", {});
    QSignalSpy activated(home, &HomeMenu::cardActivated);
    QTest::mouseClick(home->card("platform"), Qt::LeftButton, {}, QPoint(100, 40));
    // The signal reports the tap even when the card has no action, so it counts 1 while the
    // navigator stays at depth 1.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), "platform");
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(app.navigator()->depth(), 1);

    // Counts the calls of the factory: the screen is to be built when its card is tapped, once,
    // and not when it is registered.
    int built = 0;
    home->setCardScreen("base", [&] {
        ++built;
        auto* screen = new QWidget;
        screen->setObjectName("base_screen");
        return screen;
    });
    QTest::mouseClick(home->card("base"), Qt::LeftButton, {}, QPoint(100, 40));
    ASSERT_TRUE(test::waitUntil([&] { return app.navigator()->depth() == 2; }));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(app.navigator()->current()->objectName(), "base_screen");
    // Home is still on the stack at this point, but covered, so it no longer counts as showing.
    EXPECT_FALSE(homeIsShowing());
    app.navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return app.navigator()->depth() == 1; }));

    // Controls of other subsystems join the bar between the title and the version.
    auto* sync = new QToolButton;
    home->addBarControl(sync);
    ASSERT_TRUE(test::waitUntil([&] { return sync->isVisible(); }));
    // Makes the bar's layout place its items now; otherwise the new button could still be at its
    // initial position when the x values are compared.
    sync->parentWidget()->layout()->activate();
    EXPECT_LT(sync->x(), home->findChild<QLabel*>("home_version")->x());
    EXPECT_GT(sync->x(), home->findChild<QLabel*>("home_title")->x());

    // Gives the settings button a plain widget to open, so that only the button and the push are
    // tested here.
    home->setSettingsScreen([] { return new QWidget; });
    app.findChild<QToolButton*>("settings_btn")->click();
    ASSERT_TRUE(test::waitUntil([&] { return app.navigator()->depth() == 2; }));
    EXPECT_EQ(app.findChild<QToolButton*>("settings_btn")->toolTip(), "Sozlamalar");
}

}  // namespace
}  // namespace zm
