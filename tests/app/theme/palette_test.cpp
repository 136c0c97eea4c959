// Palette, colour scheme and theme: derived colours, blending rules, lookup
// of the palette in force and the change between the two looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QWidget>
#include <thread>

#include "app/groups/id_list_pdf.h"
#include "app/picture/reaction_picture.h"
#include "app/ui/overlay_host.h"

#include "app/frame/home_menu.h"
#include "app/test_variants/test_page_layout.h"
#include "app/theme/app_color_scheme.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "tests/support/chip_look.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

// lerp() returns a reference to one of the two palettes and never a mixed one, so the test
// compares addresses. Exactly 0.5 already belongs to the target, and without a target the palette
// itself comes back.
TEST(ZmPalette, LerpSwitchesAtTheMidpoint) {
    const ZmPalette& light = ZmPalette::light();
    const ZmPalette& dark = ZmPalette::dark();
    EXPECT_EQ(&light.lerp(&dark, 0.49), &light);
    EXPECT_EQ(&light.lerp(&dark, 0.5), &dark);
    EXPECT_EQ(&light.lerp(&dark, 1.0), &dark);
    EXPECT_EQ(&dark.lerp(nullptr, 0.9), &dark);
}

TEST(ZmPalette, TextColourOnAFill) {
    // Written as alpha, red, green, blue, the order of QRgb. rgba() returns the alpha too, so the
    // leading FF also checks that the text colour is opaque.
    const QRgb white = 0xFFFFFFFF, deepGreen = 0xFF06201A;
    EXPECT_EQ(ZmPalette::dark().on(QColor(Qt::white)).rgba(), deepGreen);
    EXPECT_EQ(ZmPalette::light().on(QColor(Qt::white)).rgba(), white);
    // In the light palette every fill gets white; in the dark one, dark fills do.
    for (QRgb fill : {0xFFFFFFFFu, 0xFF000000u, 0xFFFF7A3Du, 0xFF0E8F76u, 0xFFDDF3ECu})
        EXPECT_EQ(ZmPalette::light().on(QColor::fromRgba(fill)).rgba(), white) << std::hex << fill;
    // In the dark palette the choice depends on the fill: a nearly black one gets white text, the
    // bright warm one gets deep green.
    EXPECT_EQ(ZmPalette::dark().on(QColor::fromRgba(0xFF0B1316)).rgba(), white);
    EXPECT_EQ(ZmPalette::dark().on(QColor::fromRgba(ZmPalette::dark().warm)).rgba(), deepGreen);
}

TEST(ZmPalette, ShadowsScaleWithStrength) {
    const auto light = ZmPalette::light().softShadow(0.4);
    const auto dark = ZmPalette::dark().softShadow(0.4);
    ASSERT_EQ(light.size(), 1u);
    ASSERT_EQ(dark.size(), 1u);
    // The strength is a factor on a share that differs per look: 0.4 · 0.08 = 0.032 in the light
    // one and 0.4 · 0.35 = 0.14 in the dark one. The tolerance is one step of an 8-bit alpha.
    EXPECT_NEAR(light[0].color.alphaF(), 0.032, 1.0 / 255);
    EXPECT_NEAR(dark[0].color.alphaF(), 0.14, 1.0 / 255);
    // Only the colour without its alpha is compared, because the alpha is what the strength
    // changes.
    EXPECT_EQ(light[0].color.rgb(), QColor::fromRgba(ZmPalette::light().shadow).rgb());
    EXPECT_EQ(light[0].offset, QPointF(0, 6));
    EXPECT_EQ(light[0].blur, 18);
    const auto lift = ZmPalette::dark().liftShadow();
    EXPECT_NEAR(lift[0].color.alphaF(), 0.30, 1.0 / 255);
    EXPECT_EQ(lift[0].offset, QPointF(0, 14));
    EXPECT_EQ(lift[0].blur, 30);
}

// Unlike the palette, the scheme is really mixed, colour by colour. Both ends must be exact, so
// that a finished change equals the target scheme and leaves no rounding behind.
TEST(AppColorScheme, LerpBlendsEveryColour) {
    const AppColorScheme& a = AppColorScheme::light();
    const AppColorScheme& b = AppColorScheme::dark();
    EXPECT_EQ(a.lerp(nullptr, 0.7), a);
    EXPECT_EQ(a.lerp(&b, 0), a);
    EXPECT_EQ(a.lerp(&b, 1), b);
    const AppColorScheme mid = a.lerp(&b, 0.5);
    // background 0xF1F7F5 -> 0x0B1316: halfway is 0x7E, 0x85, 0x86 (rounded).
    EXPECT_NEAR(qRed(mid.background), (0xF1 + 0x0B) / 2.0, 1);
    EXPECT_NEAR(qGreen(mid.background), (0xF7 + 0x13) / 2.0, 1);
    EXPECT_NEAR(qBlue(mid.textPrimary), (0x1F + 0xF0) / 2.0, 1);
}

class ThemeTest : public ::testing::Test {
protected:
    // The theme and the motion override belong to the whole process and outlive a test. They are
    // reset here because TearDown() also runs when an ASSERT has ended the test early.
    void TearDown() override {
        ZmMotion::setReducedOverride(std::nullopt);
        // Back to the look every test starts in.
        ZmTheme::instance().apply(false, false);
    }
};

TEST_F(ThemeTest, LookupFollowsTheThemeAndForeignScopesGetLight) {
    ZmTheme::instance().apply(true, false);
    QWidget root;
    auto* plain = new QWidget(&root);
    auto* foreign = new QWidget(&root);
    auto* inside = new QWidget(foreign);
    // The scope is set on the parent only. The child inside must find it by way of its parents,
    // while its sibling outside keeps following the dark theme.
    ZmContext::setScope(foreign, ZmContext::Scope::Foreign);
    EXPECT_TRUE(ZmContext::zm(plain).isDark);
    EXPECT_FALSE(ZmContext::zm(inside).isDark);
    EXPECT_EQ(ZmContext::zm(inside).accent, 0xFF0E8F76u);
    EXPECT_EQ(ZmContext::appColors(inside), AppColorScheme::light());
    EXPECT_EQ(ZmContext::appColors(plain), AppColorScheme::dark());
}

TEST_F(ThemeTest, ChangeBlendsTheSchemeAndSwitchesThePaletteHalfway) {
    // Reduced motion would make the change instant and leave no steps to record, and the
    // environment may have it switched on.
    ZmMotion::setReducedOverride(false);
    ZmTheme& theme = ZmTheme::instance();
    theme.apply(false, false);
    struct Sample {
        double t;
        bool dark;
        AppColorScheme scheme;
    };
    std::vector<Sample> samples;
    // Each step is recorded at the moment of the signal, so the progress, the palette and the
    // scheme must already agree when listeners are told.
    auto conn = QObject::connect(&theme, &ZmTheme::schemeChanged, [&] {
        samples.push_back({theme.changeProgress(), theme.shownDark(), theme.scheme()});
    });
    QElapsedTimer clock;
    clock.start();
    theme.apply(true, true);
    ASSERT_TRUE(test::waitUntil([&] { return theme.changeProgress() >= 1.0; }));
    const qint64 took = clock.elapsed();
    // The slot writes into samples by reference, so the connection ends while the vector still
    // exists.
    QObject::disconnect(conn);
    // The lower bound shows that the change took time. The upper one is wide, so that a slow
    // machine doesn't fail the test.
    EXPECT_GE(took, 150);
    EXPECT_LT(took, 1500);
    ASSERT_GE(samples.size(), 3u);
    bool sawBlend = false;
    for (const Sample& s : samples) {
        // The palette can't be mixed, so it has to flip at the same midpoint at every step, while
        // the scheme moves on smoothly.
        EXPECT_EQ(s.dark, s.t >= 0.5) << s.t;
        // Close to either end a mixed colour can round to the end colour, so only samples well
        // inside count, and one that differs from both schemes is enough.
        if (s.t > 0.05 && s.t < 0.95) {
            sawBlend = sawBlend ||
                       (s.scheme != AppColorScheme::light() && s.scheme != AppColorScheme::dark());
        }
    }
    EXPECT_TRUE(sawBlend);
    EXPECT_TRUE(theme.shownDark());
    EXPECT_EQ(theme.scheme(), AppColorScheme::dark());
    // Widgets that take their colours from the application's palette have to follow as well, not
    // only those that ask the theme.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(),
              QColor::fromRgba(ZmPalette::dark().bg).rgb());
}

TEST_F(ThemeTest, ReducedMotionSwitchesAtOnce) {
    ZmMotion::setReducedOverride(true);
    // The second argument asks for an animated change, yet the new look is checked right after the
    // call, with no event loop in between.
    ZmTheme::instance().apply(true, true);
    EXPECT_TRUE(ZmTheme::instance().shownDark());
    EXPECT_EQ(ZmTheme::instance().scheme(), AppColorScheme::dark());
}

TEST_F(ThemeTest, DarkOnlyComponentsAndTooltipDelay) {
    const QString dark = ZmTheme::styleSheet(ZmPalette::dark());
    const QString light = ZmTheme::styleSheet(ZmPalette::light());
    // The rule for segments is written only into the dark style sheet, so the same variant has no
    // rule of its own in the light look.
    EXPECT_TRUE(dark.contains(QLatin1String("zmVariant=\"segment\"")));
    EXPECT_FALSE(light.contains(QLatin1String("zmVariant=\"segment\"")));
    ZmTheme::instance().apply(false, false);
    // The delay in milliseconds is asked from the application's style, where Qt itself looks it up
    // before it shows a tooltip.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 450);
}

TEST_F(ThemeTest, ComponentsTakeTheSizesAndColoursOfTheTable) {
    // Sizes between two whole pixels reach the widgets exactly.
    const auto pixels = [](const QFont& f) {
        // QFont keeps whole pixels only and returns -1 when its size was given in points, so a
        // size such as 13.5 has to come from points: at 96 dpi, 10.125 pt · 96 / 72 = 13.5.
        if (f.pixelSize() > 0) return double(f.pixelSize());
        return f.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0;
    };
    for (const bool dark : {false, true}) {
        ZmTheme::instance().apply(dark, false);
        QWidget host;
        auto* text = new QPushButton("Yo'q", &host);
        setZmVariant(text, ZmVariant::text);
        auto* chip = new QPushButton("Cl", &host);
        setZmVariant(chip, ZmVariant::chip);
        auto* content = new QLabel("Matn", &host);
        content->setProperty("zmRole", "dialogContent");
        // The host is never shown, and the style sheet's fonts reach a widget only when it is
        // polished, so that is done by hand. The variants and the role are set before, since the
        // rules select by them.
        host.ensurePolished();
        for (QWidget* w : host.findChildren<QWidget*>()) w->ensurePolished();
        EXPECT_NEAR(pixels(text->font()), 13.5, 0.01) << dark;
        EXPECT_NEAR(pixels(chip->font()), 13.5, 0.01) << dark;
        EXPECT_NEAR(pixels(content->font()), 14.5, 0.01) << dark;
        // family() returns the name that was asked for, not the face found for it, so this holds
        // on a system without that font too.
        EXPECT_EQ(text->font().family(), "Poppins");
        EXPECT_EQ(content->font().family(), "Segoe UI");

        // The snack bar in the look's own colours.
        QWidget window;
        window.resize(800, 400);
        auto* overlays = new OverlayHost(&window);
        window.show();
        overlays->showSnackBar("Saqlandi");
        auto* bar = overlays->findChild<QLabel*>("snack_bar");
        ASSERT_TRUE(bar);
        // The window is 800 wide, so the bar keeps a width of its own and doesn't stretch with it.
        EXPECT_EQ(bar->width(), 520);
        const QImage shot = bar->grab().toImage();
        // The sample lies near the left edge at half height, away from the corners, and the mask
        // drops the alpha before the comparison.
        EXPECT_EQ(shot.pixelColor(4, shot.height() / 2).rgb() & 0xFFFFFF,
                  dark ? 0x223940u : 0x0F2A25u)
            << dark;
    }
}

TEST(AppFonts, ShippedFacesCoverFormulaTextAndIcons) {
    ASSERT_TRUE(registerAppFonts());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("Poppins")));
    EXPECT_TRUE(families.contains(QString::fromLatin1(kIconFamily)));
    for (int weight : {500, 600, 700, 800}) {
        QFont f(QStringLiteral("Poppins"));
        f.setWeight(QFont::Weight(weight));
        // QRawFont stands for the face that was really found. If one weight were missing, Qt would
        // fall back to a near one, and the name or the weight would tell.
        const QRawFont raw = QRawFont::fromFont(f);
        EXPECT_EQ(raw.familyName(), QStringLiteral("Poppins")) << weight;
        EXPECT_EQ(raw.weight(), weight) << weight;
    }
    // The base family draws every character formulas use.
    const QRawFont base = QRawFont::fromFont(QFont(QStringLiteral("Segoe UI")));
    const QString formula = QStringLiteral("₀₁₂₃₄₅₆₇₈₉⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻→⇌°·—ʻ");
    // The raw font is asked directly, because ordinary text drawing would quietly borrow a missing
    // character from another font.
    for (QChar c : formula) EXPECT_TRUE(base.supportsCharacter(c)) << int(c.unicode());
    for (const char* name : {"science", "arrow_forward", "light_mode", "dark_mode", "settings",
                             "search", "sync", "sync_problem"})
        EXPECT_NE(iconCodepoint(QString::fromLatin1(name)), 0u) << name;
    // Every home section's icon is in the icon font.
    for (const HomeSection& section : homeSections())
        EXPECT_NE(iconCodepoint(section.icon), 0u) << section.icon.toStdString();
    // An unknown name gives 0, so the checks for "not 0" above do prove that the icons were found.
    EXPECT_EQ(iconCodepoint(QStringLiteral("no_such_icon")), 0u);
    // The list's first and last names, one that begins another ("zoom_out"
    // and "zoom_out_map"), and names cut short or run on.
    const struct {
        const char* name;
        char32_t codepoint;
    } exact[] = {{"10k", 0xe951},
                 {"science", 0xea4b},
                 {"zoom_out", 0xe900},
                 {"zoom_out_map", 0xe56b},
                 {"zoom_ou", 0},
                 {"zoom_out_mapx", 0},
                 {"", 0}};
    // Only a whole name may match. A search that stopped at a common beginning would give
    // "zoom_ou" or "zoom_out_mapx" the icon of a neighbour.
    for (const auto& [name, codepoint] : exact)
        EXPECT_EQ(iconCodepoint(QString::fromLatin1(name)), codepoint) << name;
}

TEST(AppFonts, PrintedPagesGetTheirOfficeFamiliesOrTheirStandIns) {
    ASSERT_TRUE(registerAppFonts());
    const QStringList families = QFontDatabase::families();
    const struct {
        const char* asked;
        const char* standIn;
    } cases[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}};
    for (const auto& c : cases) {
        const QString asked = QString::fromLatin1(c.asked);
        // An installed family is used as it is; its substitute is expected only where the system
        // lacks it, so the test passes on both kinds of machine.
        const QString expected = families.contains(asked) ? asked : QString::fromLatin1(c.standIn);
        for (bool bold : {false, true}) {
            QFont f(asked);
            f.setBold(bold);
            const QRawFont raw = QRawFont::fromFont(f);
            EXPECT_EQ(raw.familyName().toLower(), expected.toLower())
                << c.asked << " bold " << bold;
            // The comparison works both ways: bold must find a face of at least 700, and regular
            // must not end up on one.
            EXPECT_EQ(raw.weight() >= 700, bold) << c.asked;
            EXPECT_TRUE(raw.supportsCharacter(QChar(0x2116))) << c.asked << ": №";
            EXPECT_TRUE(raw.supportsCharacter(QChar(0x02BB))) << c.asked << ": ʻ";
        }
    }
}

// Start-up draws the bar's icons on a worker; the button must get the same
// picture as drawing it where it is shown.
TEST(AppFonts, AnIconDrawnAheadOnAnotherThreadIsTheIconDrawnHere) {
    const QRgb ink = qRgb(0x1f, 0x2a, 0x44);
    const double scale = qGuiApp->devicePixelRatio();
    QImage ahead;
    // join() comes before anything reads the image, so the two threads never touch it at the same
    // time.
    std::thread([&] { ahead = zmIconImage(QStringLiteral("science"), ink, 24, scale); }).join();
    // The image has 24 · scale real pixels a side, while the ratio set next lets the painter work
    // in units of 24. The worker's image has to match at that same scale.
    QImage here(QSize(24, 24) * scale, QImage::Format_ARGB32_Premultiplied);
    here.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it is cleared before an icon with transparent parts
    // is painted on it.
    here.fill(Qt::transparent);
    {
        // The block ends the painter before the image is compared, since a QImage shouldn't be
        // read while a painter is active on it.
        QPainter p(&here);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintIcon(p, QRectF(0, 0, 24, 24), QStringLiteral("science"), QColor::fromRgba(ink), 24);
    }
    ASSERT_FALSE(ahead.isNull());
    EXPECT_NE(here, QImage(here.size(), here.format()));  // something was drawn
    EXPECT_EQ(ahead, here);
    // The route a button takes, through QIcon and a pixmap. The pixmap may come back in another
    // pixel format, so it is converted before the comparison.
    const QImage button =
        zmIcon(QStringLiteral("science"), QColor::fromRgba(ink), 24).pixmap(QSize(24, 24)).toImage();
    EXPECT_EQ(button.convertToFormat(QImage::Format_ARGB32_Premultiplied), here);
}

// The table of stand-ins has no lock: they all go in with the screens' faces,
// before any thread sets text, not later with the printed faces on a worker.
TEST(AppFonts, TheStandInsComeWithTheScreensFaces) {
    // Only the screens' faces are registered here. An entry that came with the printed faces would
    // be missing when this test runs in a process of its own.
    ASSERT_TRUE(registerScreenFonts());
    const QStringList families = QFontDatabase::families();
    const struct {
        const char* asked;
        const char* standIn;
    } cases[] = {{"Segoe UI", "DejaVu Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Century Schoolbook", "TeX Gyre Schola"},
                 {"Calibri", "Carlito"}};
    for (const auto& c : cases) {
        const QString asked = QString::fromLatin1(c.asked);
        // No substitute is needed for a family that the system has, so nothing is asked of the
        // table in that case.
        if (families.contains(asked)) continue;  // the system's own face is used
        EXPECT_TRUE(QFont::substitutes(asked).contains(QString::fromLatin1(c.standIn),
                                                      Qt::CaseInsensitive))
            << c.asked;
    }
}

// The screens start with their own faces only; what sets text in the printed
// pages' families brings those in first. Each case runs in a process of its
// own under ctest, where nothing else has registered them yet.
class PrintedFaces : public ::testing::Test {
protected:
    void SetUp() override {
        // With the real family installed, the text would never reach the substitute, and the tests
        // couldn't tell whether it had been registered. A skip in SetUp() keeps the test body from
        // running.
        if (QFontDatabase::families().contains(QStringLiteral("Times New Roman")))
            GTEST_SKIP() << "the system has the family itself";
    }
    // The face that text asked in "Times New Roman" is set in.
    static QString printedSerif() {
        // QFont would only repeat the name asked for; QRawFont names the face that was found after
        // substitution.
        return QRawFont::fromFont(QFont(QStringLiteral("Times New Roman"))).familyName().toLower();
    }
};

TEST_F(PrintedFaces, AReactionPictureBringsThemIn) {
    // An empty reaction is enough: building the picture must register the faces, before anything
    // is painted.
    ReactionPicture picture(makeReaction(Reaction{}), 0, Qt::black, 16, 400);
    EXPECT_EQ(printedSerif(), QStringLiteral("liberation serif"));
}

TEST_F(PrintedFaces, APrintedPageStyleBringsThemIn) {
    // The style keeps the family it was asked for, and the substitute shows only in the face
    // found. The name in the style therefore doesn't depend on the fonts installed.
    EXPECT_EQ(pageStyle(QStringLiteral("Times New Roman"), 12).family,
              QStringLiteral("Times New Roman"));
    EXPECT_EQ(printedSerif(), QStringLiteral("liberation serif"));
}

TEST_F(PrintedFaces, TheIdListBringsThemIn) {
    // Even a list without entries gives a document, so the faces are needed there as well.
    EXPECT_FALSE(buildIdListPdf({}).isEmpty());
    EXPECT_EQ(printedSerif(), QStringLiteral("liberation serif"));
}

// The toolkit's own file dialog takes each look: its column headers in the
// look's raised fill with soft ink, never dark on black.
TEST_F(ThemeTest, TheToolkitsFileDialogTakesEachLook) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ZmTheme::instance().apply(dark, false);
        const ZmPalette& p = ZmTheme::instance().palette();
        QFileDialog dialog(nullptr, QStringLiteral("PDF saqlash"));
        // The system's own dialog has no Qt widgets inside, so the tree and its header could not
        // be found or painted in the look's colours.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The column headers belong to the detailed view; a plain list of names has none.
        dialog.setViewMode(QFileDialog::Detail);
        dialog.resize(760, 480);
        dialog.show();
        ASSERT_TRUE(test::waitUntil([&] { return dialog.isVisible(); }));
        auto* tree = dialog.findChild<QTreeView*>("treeView");
        ASSERT_TRUE(tree && tree->header());
        // A visible dialog may still have paint and layout events waiting, so the event loop runs
        // a little longer before the colours are read.
        test::spin(std::chrono::milliseconds(30));
        // The fill covers more of the header than its letters and lines do, so the most common
        // colour is taken as the fill.
        const QColor section = QColor::fromRgb(test::mostCommonColour(tree->header()));
        EXPECT_EQ(section.rgb(), QColor::fromRgba(dark ? p.raised : p.surfaceAlt).rgb());
        const QColor ink = QColor::fromRgba(p.inkSoft);
        // Lightness runs from 0 to 255. A gap of more than 80 would fail for dark text on a dark
        // header, even if both colours came from the palette.
        EXPECT_GT(std::abs(section.lightness() - ink.lightness()), 80) << "the headers read";
    }
    ZmTheme::instance().apply(false, false);
}

}  // namespace
}  // namespace zm
