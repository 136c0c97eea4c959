/*
 * Turns a ZmPalette into a QPalette and one long style sheet, and installs both on the
 * QApplication. ZmTheme::apply either installs the target look at once or starts a 200 ms
 * animation whose step() blends the colour scheme on each frame and reinstalls the palette when
 * the blend hands back a different one. Widgets ask ZmContext for their colours; it climbs the
 * parent chain for a scope property before it falls back on the shared ZmTheme instance. Button
 * looks travel as a dynamic property that setZmVariant writes and the generated selectors match.
 * init() has to run before the first install, because it saves the platform palette that the
 * install replaces.
 */
#include "app/theme/zm_theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "app/theme/theme_mode.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"

namespace zm {

namespace {

const char* kScopeProperty = "zmThemeScope";
// Written on buttons by setZmVariant and spliced into the selectors by zmVariantSelector. Both
// sides use this one constant, so renaming the property here keeps them in step.
const char* kVariantProperty = "zmVariant";

QString css(const QColor& c) {
    return cssColor(c);
}
// fromRgba keeps the alpha byte of the QRgb; the plain QColor(QRgb) constructor would drop it and
// make each colour opaque.
QString css(QRgb c) {
    return css(QColor::fromRgba(c));
}
// A font size in logical pixels for a style sheet. Style sheets take whole
// pixels only; a size between two (13.5) is given in points at the screen's
// logical resolution, which the toolkit turns back into exactly that size.
QString fontSize(double px) {
    // A whole size such as 14 is written as "14px". 13.5 at 96 dpi gives 13.5 * 72 / 96 = 10.125,
    // written as "10.1250pt". Without a screen 96 dpi is assumed, which also keeps the division
    // away from zero.
    if (px == std::round(px)) return QStringLiteral("font-size: %1px;").arg(int(px));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return QStringLiteral("font-size: %1pt;").arg(px * 72.0 / dpi, 0, 'f', 4);
}

// The colour stays translucent in the sheet, so whatever lies under the widget shows through. Use
// over() instead where the state has to keep a solid fill of its own.
QString css(QRgb c, double opacity) {
    return css(withOpacity(c, opacity));
}

// The interaction overlay of a colour over a base fill: pressed 0.16,
// focused 0.14, hovered 0.09.
QString over(QRgb c, double opacity, const QColor& base) {
    return css(overlay(withOpacity(c, opacity), base));
}

}  // namespace

// The proxy takes ownership of the Fusion style. Starting from Fusion gives the style sheet the
// same base on each platform, where a native style could draw parts its own way.
ZmStyle::ZmStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ZmStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* ret) const {
    // Milliseconds the pointer rests before a tooltip opens. Other hints go on to the base style
    // unchanged.
    if (hint == SH_ToolTip_WakeUpDelay) return 450;
    return QProxyStyle::styleHint(hint, option, widget, ret);
}

ZmTheme& ZmTheme::instance() {
    // Allocated once and not deleted, so no destructor of this QObject runs during static
    // destruction, when the application object is already gone.
    static ZmTheme* theme = new ZmTheme;
    return *theme;
}

// palette_ points at the light palette from the start, so palette() and shownDark() can
// dereference it before anything is installed. installed_ stays false until the first
// installPalette().
ZmTheme::ZmTheme() : palette_(&ZmPalette::light()), scheme_(AppColorScheme::light()) {}

namespace {
// The palette the platform gave the application before our theme replaced it.
QPalette& platformPalette() {
    static QPalette palette;
    return palette;
}
}  // namespace

// Asks the sources in order and stops at the first that has an answer: the Windows registry value,
// then GTK_THEME, then the brightness of the saved platform palette.
bool ZmTheme::desktopIsDark() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    // The value states whether applications use the light theme, so 0 means dark. The contains()
    // check matters: a missing value would also read as 0 and pass for dark, whereas now it falls
    // through to the next source.
    if (personalize.contains(QStringLiteral("AppsUseLightTheme")))
        return personalize.value(QStringLiteral("AppsUseLightTheme")).toInt() == 0;
#endif
    const QString gtk = qEnvironmentVariable("GTK_THEME");
    // "Adwaita:dark" counts as dark. A name that is set but lacks the word counts as light, and
    // the palette below is then not consulted.
    if (!gtk.isEmpty()) return gtk.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
    // A window colour of #202020 has a lightness of 32/255, about 0.13, and counts as dark;
    // #F0F0F0, at about 0.94, counts as light.
    return platformPalette().color(QPalette::Window).lightnessF() < 0.5;
}

// The static makes the lambda run on the first call alone, so later calls cost nothing and cannot
// overwrite the saved palette with our own.
void ZmTheme::init() {
    // Once our palette is installed the application's palette no longer tells
    // what the desktop wants; keep the platform's own for the system mode.
    static const bool desktopKept = [] {
        // The first call must come after the QGuiApplication exists. A false result is kept like a
        // true one, so a later call does not try again.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
        platformPalette() = QGuiApplication::palette();
        ZmThemeMode::setSystemDarkProvider(&ZmTheme::desktopIsDark);
        return true;
    }();
    // The variable's value is not used; it exists so that its initialiser runs exactly once.
    Q_UNUSED(desktopKept);
}

ZmThemeData ZmTheme::light() {
    return build(false);
}
ZmThemeData ZmTheme::dark() {
    return build(true);
}

// Assembles a look without installing it, so it can be inspected while another look is in force.
// The braces fill ZmThemeData in the order its members are declared; reordering the struct means
// reordering this list.
ZmThemeData ZmTheme::build(bool dark) {
    init();
    const ZmPalette& p = dark ? ZmPalette::dark() : ZmPalette::light();
    return {dark, p, dark ? AppColorScheme::dark() : AppColorScheme::light(), qtPalette(p),
            styleSheet(p)};
}

// setColor without a group sets the role for the active, inactive and disabled groups together, so
// one line per role is enough and exceptions for one group must follow.
QPalette ZmTheme::qtPalette(const ZmPalette& p) {
    QPalette q;
    auto c = [](QRgb v) { return QColor::fromRgba(v); };
    q.setColor(QPalette::Window, c(p.bg));
    q.setColor(QPalette::WindowText, c(p.ink));
    q.setColor(QPalette::Base, c(p.field));
    q.setColor(QPalette::AlternateBase, c(p.surfaceAlt));
    q.setColor(QPalette::Text, c(p.ink));
    q.setColor(QPalette::PlaceholderText, c(p.inkFaint));
    q.setColor(QPalette::Button, c(p.surface));
    q.setColor(QPalette::ButtonText, c(p.ink));
    q.setColor(QPalette::BrightText, c(p.onAccent));
    // The selection is a 25 percent tint, so the text under it can keep the ordinary ink colour as
    // HighlightedText.
    q.setColor(QPalette::Highlight, withOpacity(p.accent, 0.25));
    q.setColor(QPalette::HighlightedText, c(p.ink));
    q.setColor(QPalette::Link, c(p.accent));
    // The same colours and opacities appear in the QToolTip rule of styleSheet(); change both
    // places together.
    q.setColor(QPalette::ToolTipBase,
               p.isDark ? withOpacity(0xFF2A4049, 0.98) : withOpacity(0xFF0F2A25, 0.95));
    q.setColor(QPalette::ToolTipText, p.isDark ? c(p.ink) : QColor(Qt::white));
    q.setColor(QPalette::Light, c(p.surface));
    q.setColor(QPalette::Midlight, c(p.surfaceAlt));
    q.setColor(QPalette::Mid, c(p.line));
    q.setColor(QPalette::Dark, c(p.inkFaint));
    q.setColor(QPalette::Shadow, c(p.shadow));
    // Has to come after the general assignments above, which would otherwise overwrite the
    // disabled group with full-strength ink.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, withOpacity(p.ink, 0.38));
    return q;
}

// Builds the sheet block by block. Within a block, arg() with several strings replaces all place
// markers in one pass, so inserted text is not scanned for markers again, and the numbers follow
// the order of the arguments.
QString ZmTheme::styleSheet(const ZmPalette& p) {
    const bool d = p.isDark;
    const QColor surface = QColor::fromRgba(p.surface);
    const QColor accent = QColor::fromRgba(p.accent);
    // Tint mixed into the accent for the hovered, focused and pressed states of filled buttons.
    // The light look uses white, the dark look the palette's onAccent.
    const QRgb filledOverlay = d ? p.onAccent : 0xFFFFFFFF;
    const QRgb onPrimary = d ? 0xFF05201A : 0xFFFFFFFF;
    // The dark look lifts dialogs and menus off the page with the raised colour; the light look
    // gives them the same surface as cards and relies on their border.
    const QColor dialogBg = QColor::fromRgba(d ? p.raised : p.surface);
    const QColor menuBg = dialogBg;
    // The order of the blocks is part of the result: between rules of equal specificity the later
    // one wins. The frameShape 5 rule, for example, follows the shared divider rule so that it can
    // lift the 1px height limit for vertical lines.
    QString s;
    s += QStringLiteral("QMainWindow, QWidget[zmRole=\"page\"] { background: %1; }\n")
             .arg(css(p.bg));
    // Dividers.
    s += QStringLiteral(
             "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"], QFrame[zmRole=\"divider\"] "
             "{ background: %1; border: none; max-height: 1px; min-height: 1px; }\n"
             "QFrame[frameShape=\"5\"] { max-width: 1px; min-width: 1px; max-height: 16777215px; "
             "}\n")
             .arg(css(p.line));
    // App bar.
    s += QStringLiteral(
             "QToolBar, QWidget[zmRole=\"appbar\"] { background: %1; color: %2; border: none; "
             "border-bottom: 1px solid %3; min-height: 64px; }\n"
             "QLabel[zmRole=\"appbarTitle\"] { font-family: 'Poppins'; font-weight: 700; "
             "font-size: 19px; color: %2; }\n")
             .arg(css(p.surface), css(p.ink), css(p.line));
    // Cards.
    s += QStringLiteral(
             "QFrame[zmRole=\"card\"] { background: %1; border: 1px solid %2; border-radius: 18px; "
             "}\n")
             .arg(css(p.surface), css(p.line));
    // Input fields.
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { "
             "background: %1; border: 1px solid %2; border-radius: 14px; padding: 13px 14px; "
             "font-size: 14px; }\n"
             "QTextEdit, QPlainTextEdit { padding: 6px 8px; }\n"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, "
             "QDoubleSpinBox:focus, QComboBox:focus { border: 2px solid %3; padding: 12px 13px; }\n"
             "QTextEdit:focus, QPlainTextEdit:focus { padding: 5px 7px; }\n"
             "*[zmError=\"true\"] { border: 1px solid %4; }\n"
             "*[zmError=\"true\"]:focus { border: 2px solid %4; }\n"
             "QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QSpinBox:disabled, "
             "QComboBox:disabled { border: 1px solid %5; }\n"
             "QComboBox::drop-down { border: none; width: 28px; }\n")
             .arg(css(p.field), css(p.line), css(p.accent), css(p.danger), css(p.line, 0.5));
    // Only the dark look colours these two roles. The light look writes no rule for them at this
    // point, so the screens must not count on a softer label colour there.
    if (d)
        s += QStringLiteral(
                 "QLabel[zmRole=\"fieldLabel\"] { color: %1; }\n"
                 "QLabel[zmRole=\"helper\"] { color: %2; }\n")
                 .arg(css(p.inkSoft), css(p.inkFaint));
    // Search fields.
    s += QStringLiteral(
             "QLineEdit[zmRole=\"search\"] { background: %1; border: 1px solid %2; border-radius: "
             "22px; padding: 10px 12px; min-height: 20px; }\n"
             "QLineEdit[zmRole=\"search\"]:focus { border: 2px solid %3; padding: 9px 11px; }\n")
             .arg(css(p.surfaceAlt), css(p.line), css(p.accent));
    // Buttons: filled (default variant), outlined, text, icon. A look is
    // written @name@ and replaced by its selector at the end.
    const QString label =
        QStringLiteral("font-family: 'Poppins'; font-weight: 600; font-size: 14px;");
    // A push button without a variant matches the bare QPushButton selector and so gets the filled
    // look. A state's background replaces the accent instead of lying on it, which is why the
    // states use over() to mix the tint in. The disabled rule weighs the same as the @filled@ base
    // rule and wins by standing after it; likewise pressed stands after hover and focus, since a
    // pressed button is usually in those states too.
    s += QStringLiteral(
             "QPushButton, @filled@ { background: %1; color: %2; border: "
             "none; border-radius: 14px; padding: 15px 20px; %3 }\n"
             "QPushButton:hover, @filled@:hover { background: %4; }\n"
             "QPushButton:focus, @filled@:focus { background: %5; }\n"
             "QPushButton:pressed, @filled@:pressed { background: %6; }\n"
             "QPushButton:disabled { background: %7; color: %8; }\n")
             .arg(css(p.accent), css(onPrimary), label, over(filledOverlay, 0.09, accent),
                  over(filledOverlay, 0.14, accent), over(filledOverlay, 0.16, accent),
                  css(p.ink, 0.12), css(p.ink, 0.38));
    // One attribute weighs as much as one pseudo state, so this base rule ties with
    // QPushButton:hover and QPushButton:disabled above and beats them by coming later. Moved
    // before the filled block, an outlined button would take the accent fill when hovered. Its
    // base is transparent, so the states can use plain translucent tints.
    s += QStringLiteral(
             "@outlined@ { background: transparent; color: %1; border: "
             "1px solid %2; border-radius: 14px; padding: 15px 18px; %3 }\n"
             "@outlined@:hover { background: %4; border: 1px solid %1; }\n"
             "@outlined@:focus { background: %5; border: 1px solid %1; }\n"
             "@outlined@:pressed { background: %6; border: 1px solid %1; "
             "}\n"
             "@outlined@:disabled { color: %7; border: 1px solid %8; }\n")
             .arg(css(p.accent), css(p.line), label, css(p.accent, 0.09), css(p.accent, 0.14),
                  css(p.accent, 0.16), css(p.ink, 0.38), css(p.ink, 0.12));
    // Spells out its font instead of using label, because label fixes the size at 14px and this
    // look needs 13.5. Tool buttons share the tints but take the ink colour.
    s += QStringLiteral(
             "@text@ { background: transparent; color: %1; border: none; "
             "border-radius: 10px; padding: 8px 12px; font-family: 'Poppins'; font-weight: 600; "
             "%6 }\n"
             "@text@:hover { background: %2; }\n"
             "@text@:focus { background: %3; }\n"
             "@text@:pressed { background: %4; }\n"
             "QToolButton { background: transparent; border: none; border-radius: 19px; "
             "padding: 7px; color: %5; }\n"
             "QToolButton:hover { background: %2; }\n"
             "QToolButton:focus { background: %3; }\n"
             "QToolButton:pressed { background: %4; }\n")
             .arg(css(p.accent), css(p.accent, 0.09), css(p.accent, 0.14), css(p.accent, 0.16),
                  css(p.ink), fontSize(13.5));
    // Chips and segmented buttons.
    s += QStringLiteral(
             "@chip@ { background: %1; color: %2; border: 1px solid %3; "
             "border-radius: 16px; padding: 6px 14px; font-family: 'Segoe UI'; font-weight: 400; "
             "%5 }\n"
             "@chip@:hover { background: %4; }\n"
             "@chip@:disabled { color: %6; }\n")
             .arg(css(p.surface), css(p.ink), css(p.line), over(p.accent, 0.09, surface),
                  fontSize(13.5), css(p.inkFaint));
    // The checked rule must stay after the chip's hover rule above: both weigh the same, and the
    // later one lets a chosen chip keep its chosen fill under the pointer.
    if (d) {
        s += QStringLiteral(
                 "@chip@:checked { background: #1D463F; border: 1px solid "
                 "%1; }\n"
                 "@segment@ { background: transparent; color: %2; border: "
                 "1px solid %3; border-radius: 0px; padding: 8px 14px; %4 }\n"
                 "@segment@:hover { background: %5; }\n"
                 "@segment@:checked { background: #1D463F; color: "
                 "#D3F4EA; }\n"
                 "QComboBox QAbstractItemView { background: %6; }\n")
                 .arg(css(p.accent, 0.7), css(p.inkSoft), css(p.line), label, css(p.accent, 0.09),
                      css(p.raised));
    } else {
        // Sets no text colour, so a chosen chip keeps the ink colour of the base chip rule.
        s += QStringLiteral(
                 "@chip@:checked { background: %1; border: 1px solid %2; "
                 "}\n")
                 .arg(css(p.accentSoft), css(p.line));
    }
    // Turns "@chip@:hover" into QPushButton[zmVariant="chip"]:hover. This runs after the last
    // block that uses markers; a rule with a marker added below this loop would keep it as literal
    // text, and so would a new variant left out of this list.
    for (const ZmVariant v : {ZmVariant::filled, ZmVariant::outlined, ZmVariant::text,
                              ZmVariant::chip, ZmVariant::segment})
        s.replace(QLatin1Char('@') + zmVariantName(v) + QLatin1Char('@'), zmVariantSelector(v));
    // Dialogs, sheets, snack bar.
    s += QStringLiteral(
             "QFrame[zmRole=\"dialog\"] { background: %1; border: 1px solid %2; border-radius: "
             "26px; }\n"
             "QLabel[zmRole=\"dialogTitle\"] { font-family: 'Poppins'; font-weight: 700; "
             "font-size: 19px; color: %3; background: transparent; border: none; }\n"
             "QLabel[zmRole=\"dialogContent\"] { color: %4; font-family: 'Segoe UI'; %6 "
             "background: "
             "transparent; border: none; }\n"
             "QFrame[zmRole=\"sheet\"] { background: %5; border: 1px solid %2; "
             "border-top-left-radius: "
             "26px; border-top-right-radius: 26px; }\n")
             .arg(css(dialogBg), css(p.line), css(p.ink), css(p.inkSoft),
                  css(d ? p.raised : p.surface), fontSize(14.5));
    // A descendant rule with a role outweighs the bare QPushButton:hover, :focus and :pressed
    // rules (two types and an attribute against one type and a state), so a plain button in the
    // bar stays transparent in those states. The bar is dark in both looks, hence the white text
    // and the fixed action colour in the light one.
    s += QStringLiteral(
             "QFrame[zmRole=\"snackbar\"] { background: %1; border-radius: 14px; border: %2; "
             "color: %3; font-family: 'Segoe UI'; font-size: 14px; }\n"
             "QFrame[zmRole=\"snackbar\"] QLabel { color: %3; font-size: 14px; background: "
             "transparent; border: none; }\n"
             "QFrame[zmRole=\"snackbar\"] QPushButton { background: transparent; color: %4; }\n")
             .arg(d ? QStringLiteral("#223940") : QStringLiteral("#0F2A25"),
                  d ? QStringLiteral("1px solid ") + css(p.line) : QStringLiteral("none"),
                  d ? css(p.ink) : QStringLiteral("white"),
                  d ? css(p.accent) : QStringLiteral("#34D3A5"));
    // Tooltip.
    s += QStringLiteral(
             "QToolTip { padding: 6px 10px; background: %1; color: %2; border-radius: 10px; "
             "border: %3; font-family: 'Segoe UI'; %4 }\n")
             .arg(d ? css(withOpacity(0xFF2A4049, 0.98)) : css(withOpacity(0xFF0F2A25, 0.95)),
                  d ? css(p.ink) : QStringLiteral("white"),
                  d ? QStringLiteral("1px solid ") + css(p.line) : QStringLiteral("none"),
                  fontSize(12.5));
    // Scroll bars: 6 wide, 9 while hovered.
    const QRgb thumb = d ? p.inkFaint : p.accent;
    // The minimum length of 28px keeps the handle large enough to grab when the content is very
    // long. The line buttons are given no size, so the track is left to the handle.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px; border: "
             "none; }\n"
             "QScrollBar:vertical:hover { width: 9px; }\n"
             "QScrollBar:horizontal { background: transparent; height: 6px; margin: 2px; border: "
             "none; }\n"
             "QScrollBar:horizontal:hover { height: 9px; }\n"
             "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 28px; "
             "min-width: 28px; }\n"
             "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; "
             "border-radius: 4px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n"
             "QAbstractScrollArea { background: transparent; border: none; }\n")
             .arg(css(thumb, d ? 0.42 : 0.3), css(thumb, d ? 0.75 : 0.6));
    // Check boxes.
    s += QStringLiteral(
             "QCheckBox { spacing: 8px; background: transparent; }\n"
             "QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1; "
             "border-radius: 6px; background: transparent; }\n"
             "QCheckBox::indicator:hover { background: %2; }\n"
             "QCheckBox::indicator:checked { background: %3; border: 2px solid %3; image: url(%4); "
             "}\n"
             // Some of what the box stands for is ticked.
             "QCheckBox::indicator:indeterminate { background: %3; border: 2px solid %3; "
             "image: url(%5); }\n")
             .arg(css(p.inkFaint), css(p.accent, 0.09), css(p.accent),
                  d ? QStringLiteral(":/icons/check_dark.svg")
                    : QStringLiteral(":/icons/check_light.svg"),
                  d ? QStringLiteral(":/icons/dash_dark.svg")
                    : QStringLiteral(":/icons/dash_light.svg"));
    // List rows.
    s += QStringLiteral(
             "QListView, QTreeView, QTableView { background: transparent; border: none; "
             "outline: none; }\n"
             "QListView::item { border-radius: 14px; padding: 8px; color: %1; }\n"
             "QListView::item:selected { background: %2; color: %1; }\n"
             "QLabel[zmRole=\"subtitle\"] { color: %3; font-size: 13px; }\n")
             .arg(css(p.ink), css(p.accentSoft), css(p.inkSoft));
    // Progress.
    s += QStringLiteral(
             "QProgressBar { background: %1; border: none; border-radius: 3px; min-height: 6px; "
             "max-height: 6px; text-align: center; color: transparent; }\n"
             "QProgressBar::chunk { background: %2; border-radius: 3px; }\n")
             .arg(css(p.accentSoft), css(p.accent));
    // Menus.
    s += QStringLiteral(
             "QMenu { background: %1; border: %2; border-radius: 14px; padding: 6px; }\n"
             "QMenu::item { padding: 8px 16px; border-radius: 10px; color: %3; background: "
             "transparent; }\n"
             "QMenu::item:selected { background: %4; }\n"
             "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }\n")
             .arg(css(menuBg),
                  d ? QStringLiteral("1px solid ") + css(p.line)
                    : QStringLiteral("1px solid transparent"),
                  css(p.ink), css(p.accent, 0.09), css(p.line));
    // The toolkit's own file dialog, opened where the desktop has none: the
    // application's colours at the density of a file list.
    s += QStringLiteral(
             "QFileDialog { background: %1; }\n"
             "QFileDialog QHeaderView { background: transparent; border: none; }\n"
             "QFileDialog QHeaderView::section { background: %2; color: %3; border: none; "
             "border-bottom: 1px solid %4; border-right: 1px solid %4; padding: 6px 8px; "
             "font-family: 'Segoe UI'; font-weight: 600; %9 }\n"
             "QFileDialog QTreeView, QFileDialog QListView { background: %5; border: 1px solid "
             "%4; border-radius: 12px; padding: 2px; color: %6; }\n"
             "QFileDialog QTreeView::item, QFileDialog QListView::item { padding: 3px 4px; "
             "border-radius: 6px; color: %6; }\n"
             "QFileDialog QTreeView::item { border-radius: 0px; }\n"
             "QFileDialog QTreeView::item:hover, QFileDialog QListView::item:hover { background: "
             "%7; }\n"
             "QFileDialog QTreeView::item:selected, QFileDialog QListView::item:selected { "
             "background: %8; color: %6; }\n"
             "QFileDialog QSplitter::handle { background: transparent; }\n")
             .arg(css(p.bg), css(d ? p.raised : p.surfaceAlt), css(p.inkSoft), css(p.line),
                  css(p.field), css(p.ink), css(p.accent, 0.07), css(p.accentSoft), fontSize(13));
    // Focus thickens the border from 1 to 2px, so the padding drops by one: 1 + 7 and 2 + 6 both
    // make 8, and the text does not jump. The general field rules use the same balance with 13 and
    // 12. Buttons repeat their states here because the general QPushButton:hover outweighs a plain
    // "QFileDialog QPushButton". The default button's rule follows the focus and pressed rules, so
    // it keeps its accent fill in both, and the disabled rule comes last to beat them all.
    s += QStringLiteral(
             "QFileDialog QLineEdit, QFileDialog QComboBox { padding: 7px 10px; border-radius: "
             "10px; font-size: 14px; }\n"
             "QFileDialog QLineEdit:focus, QFileDialog QComboBox:focus { padding: 6px 9px; }\n"
             "QFileDialog QToolButton { border-radius: 10px; padding: 5px; }\n"
             "QFileDialog QPushButton { background: transparent; color: %1; border: 1px solid "
             "%2; border-radius: 10px; padding: 8px 18px; min-width: 88px; }\n"
             "QFileDialog QPushButton:hover { background: %3; }\n"
             "QFileDialog QPushButton:focus { background: %4; }\n"
             "QFileDialog QPushButton:pressed { background: %5; }\n"
             "QFileDialog QPushButton:default { background: %1; color: %6; border: 1px solid "
             "%1; }\n"
             "QFileDialog QPushButton:default:hover { background: %7; border: 1px solid %7; }\n"
             "QFileDialog QPushButton:disabled, QFileDialog QPushButton:default:disabled { "
             "background: %8; color: %9; border: 1px solid transparent; }\n")
             .arg(css(p.accent), css(p.line), css(p.accent, 0.09), css(p.accent, 0.14),
                  css(p.accent, 0.16), css(onPrimary), over(filledOverlay, 0.09, accent),
                  css(p.ink, 0.12), css(p.ink, 0.38));
    return s;
}

// Keeps the address of p, not a copy, so p has to outlive the theme. The callers here pass the
// shared palettes or one that lerp returns from them.
void ZmTheme::installPalette(const ZmPalette& p) {
    palette_ = &p;
    // Without a QApplication nothing is drawn with widgets; the theme still records the palette,
    // counts as installed and sends its signal.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Style and font go in once, on the first install. The style precedes the palette because
        // changing the application style can reset the application palette. The application takes
        // ownership of the style object.
        if (!installed_) {
            app->setStyle(new ZmStyle);
            app->setFont(baseFont(14));
        }
        app->setPalette(qtPalette(p));
        // Setting the sheet makes Qt parse it and restyle the widgets, which is costly; this is
        // why step() avoids calling here on each frame.
        app->setStyleSheet(styleSheet(p));
    }
    // Set before the signal goes out, so a slot that looks up its colours through ZmContext
    // already gets the new palette instead of the light fallback.
    installed_ = true;
    emit paletteChanged(p.isDark);
}

// Start of each change of look. A call during a running change is allowed: the new change sets out
// from the blend that is on screen at that moment.
void ZmTheme::apply(bool dark, bool animate) {
    init();
    const ZmPalette& target = dark ? ZmPalette::dark() : ZmPalette::light();
    const AppColorScheme& targetScheme = dark ? AppColorScheme::dark() : AppColorScheme::light();
    // anim_ is a QPointer and turns null when a finished animation deletes itself, so this branch
    // runs only for one that still exists. Stopping before the end emits no finished(), so the old
    // change does not jump to its final look first.
    if (anim_) {
        anim_->stop();
        anim_->deleteLater();
    }
    // The first install has no earlier look to blend from, and a duration of 0 leaves nothing to
    // animate. The scheme is set before installPalette(), so slots of paletteChanged find both
    // already matching.
    if (!installed_ || !animate || ZmMotion::d(kThemeChangeMs) == 0) {
        progress_ = 1;
        scheme_ = targetScheme;
        // The palettes are compared by address. The sheet is rebuilt only when the look differs,
        // while schemeChanged goes out either way.
        if (!installed_ || palette_ != &target) installPalette(target);
        emit schemeChanged();
        return;
    }
    // Both must match to skip the change. Suppose a change from light to dark is stopped at 0.3
    // and light is asked for again: the palette is still the light one, but the scheme is part
    // dark, so a blend back to light has to run.
    if (palette_ == &target && scheme_ == targetScheme) return;
    from_ = palette_;
    to_ = &target;
    // A copy, because step() overwrites scheme_ on each frame while the blend needs a fixed
    // starting point. The target is a shared constant and a pointer to it is enough.
    schemeFrom_ = scheme_;
    schemeTo_ = &targetScheme;
    progress_ = 0;
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(ZmMotion::d(kThemeChangeMs));
    connect(anim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { step(v.toDouble()); });
    // Ends exactly on the target. If the last frame already reached 1.0, this second step finds
    // the palette in place and does not install it again.
    connect(anim, &QVariantAnimation::finished, this, [this] { step(1.0); });
    anim_ = anim;
    // The animation deletes itself when it stops, which resets anim_ to null for the next apply().
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// One frame of a change. The scheme moves a little each time, while the palette lerp yields a
// whole palette by reference, so comparing addresses shows whether it has switched and the costly
// install is skipped on the other frames.
void ZmTheme::step(double t) {
    progress_ = t;
    scheme_ = schemeFrom_.lerp(schemeTo_, t);
    const ZmPalette& shown = from_->lerp(to_, t);
    if (&shown != palette_) installPalette(shown);
    emit schemeChanged();
}

// --- lookup ---

const ZmPalette& ZmContext::zm(const QWidget* w) {
    // The search starts at the widget itself, so its own scope beats that of an ancestor. A null
    // widget skips the loop and gets the application's theme.
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        const QVariant v = x->property(kScopeProperty);
        // property() returns an invalid QVariant when the name was not set, which means no scope
        // here and the climb goes on.
        if (!v.isValid()) continue;
        const auto scope = Scope(v.toInt());
        // Light and Foreign both end up with the light palette.
        return scope == Scope::Dark ? ZmPalette::dark() : ZmPalette::light();
    }
    const ZmTheme& theme = ZmTheme::instance();
    return theme.installed() ? theme.palette() : ZmPalette::light();
}

// Follows the same climb as zm(). A scoped widget gets a fixed scheme; the others get a reference
// to the theme's live scheme, whose colours change during a blend, so read them again on
// schemeChanged instead of keeping the reference for later painting.
const AppColorScheme& ZmContext::appColors(const QWidget* w) {
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        const QVariant v = x->property(kScopeProperty);
        if (!v.isValid()) continue;
        return Scope(v.toInt()) == Scope::Dark ? AppColorScheme::dark() : AppColorScheme::light();
    }
    const ZmTheme& theme = ZmTheme::instance();
    return theme.installed() ? theme.scheme() : AppColorScheme::light();
}

// Marks w and the widgets below it, up to any that carries a scope of its own. Nothing is
// repainted or signalled here; the new scope counts from the next lookup.
void ZmContext::setScope(QWidget* w, Scope scope) {
    w->setProperty(kScopeProperty, int(scope));
}
void ZmContext::clearScope(QWidget* w) {
    // An invalid QVariant removes a dynamic property, so lookups climb past this widget again.
    w->setProperty(kScopeProperty, QVariant());
}

// One spelling for three uses: the property value, the selector and the @name@ markers in
// styleSheet(). With no default case, a compiler can warn when a new look is not handled here.
QString zmVariantName(ZmVariant variant) {
    switch (variant) {
        case ZmVariant::filled:
            return QStringLiteral("filled");
        case ZmVariant::outlined:
            return QStringLiteral("outlined");
        case ZmVariant::text:
            return QStringLiteral("text");
        case ZmVariant::chip:
            return QStringLiteral("chip");
        case ZmVariant::segment:
            return QStringLiteral("segment");
    }
    return {};
}

// For chip this gives QPushButton[zmVariant="chip"]. Another kind of QAbstractButton may carry the
// property, but these rules do not match it.
QString zmVariantSelector(ZmVariant variant) {
    return QStringLiteral("QPushButton[%1=\"%2\"]")
        .arg(QLatin1String(kVariantProperty), zmVariantName(variant));
}

void setZmVariant(QAbstractButton* button, ZmVariant variant) {
    if (!button) return;
    button->setProperty(kVariantProperty, zmVariantName(variant));
    // A property the style sheet selects on takes effect only once the
    // widget is polished again.
    if (button->style() && button->isVisible()) {
        // Unpolishing first lets the style drop what it set up for the old look. A button that has
        // not been shown yet skips this, since Qt polishes it when it first appears.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void makeChoiceChip(QAbstractButton* chip) {
    if (!chip) return;
    // The chip rules round the corners by 16px, so two of them take 32px of height; the minimum of
    // 34 below leaves room for that. The button has to be checkable as well, or the :checked rules
    // could not match.
    setZmVariant(chip, ZmVariant::chip);
    chip->setCheckable(true);
    // The style sheet draws the rounded ends only where the radius fits.
    chip->setMinimumHeight(34);
    chip->setCursor(Qt::PointingHandCursor);
}

// An unset property reads as an empty string, which equals no look's name, so the result is empty.
// A plain button therefore yields no value, although the sheet draws it as filled.
std::optional<ZmVariant> zmVariantOf(const QAbstractButton* button) {
    if (!button) return std::nullopt;
    const QString name = button->property(kVariantProperty).toString();
    for (const ZmVariant v : {ZmVariant::filled, ZmVariant::outlined, ZmVariant::text,
                              ZmVariant::chip, ZmVariant::segment})
        if (zmVariantName(v) == name) return v;
    return std::nullopt;
}

// An opaque #0F2A25 becomes rgba(15,42,37,1.000). QString::number ignores the locale, so the alpha
// has a decimal point and not a comma, which would read as one more argument.
QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

}  // namespace zm
