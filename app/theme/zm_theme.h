#pragma once
// The application's light and dark theme for Qt widgets: the Qt palette, a
// style sheet generated from the palette in force and a proxy style, and the
// change between the two looks (the colour scheme blends over 200 ms, the
// palette switches at the midpoint).

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QVariantAnimation>
#include <optional>

#include "app/theme/app_color_scheme.h"
#include "app/theme/zm_palette.h"

class QAbstractButton;
class QWidget;

namespace zm {

// The looks of a push button that the theme styles. A button takes its look
// only through setZmVariant, and the style sheet's rules are written with
// the same names, so a button and the rules meant for it cannot disagree.
// A chip that offers a choice is checkable: its chosen state is its
// checked state.
enum class ZmVariant { filled, outlined, text, chip, segment };

// The property value that the style sheet's rules select.
QString zmVariantName(ZmVariant variant);
// The style sheet selector of push buttons of that look.
QString zmVariantSelector(ZmVariant variant);
// Gives the button that look and restyles it.
void setZmVariant(QAbstractButton* button, ZmVariant variant);
// A chip that offers one choice among others: the chip look, checkable (its
// chosen state is its checked state) and tall enough for its rounded ends.
void makeChoiceChip(QAbstractButton* chip);
// The look the button was given, if any.
std::optional<ZmVariant> zmVariantOf(const QAbstractButton* button);

// A complete theme: what the application installs for one look.
struct ZmThemeData {
    bool isDark = false;
    ZmPalette palette;
    AppColorScheme scheme;
    QPalette qtPalette;
    QString styleSheet;
};

// Proxy over the platform's style: the tooltip delay of 450 ms and the
// application's small metrics.
class ZmStyle : public QProxyStyle {
    Q_OBJECT
public:
    ZmStyle();
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override;
};

class ZmTheme : public QObject {
    Q_OBJECT
public:
    static constexpr int kThemeChangeMs = 200;

    static ZmTheme& instance();

    // Keeps the desktop's own palette for the system mode before the
    // application's goes in. The typefaces are registered apart
    // (registerScreenFonts), so that the look can go in while they load.
    static void init();
    // Whether the desktop asks for a dark look (the system mode): its own
    // setting where there is one, else the platform's palette from before
    // the theme was installed.
    static bool desktopIsDark();
    static ZmThemeData light();
    static ZmThemeData dark();
    static ZmThemeData build(bool dark);
    static QString styleSheet(const ZmPalette& p);
    static QPalette qtPalette(const ZmPalette& p);

    // Installs a look on the application. With animate, the scheme blends
    // over 200 ms (through ZmMotion::d) and the palette switches halfway.
    void apply(bool dark, bool animate = true);
    // Whether the application's palette in force is the dark one (what is shown).
    bool shownDark() const { return palette_->isDark; }
    bool installed() const { return installed_; }
    const ZmPalette& palette() const { return *palette_; }
    const AppColorScheme& scheme() const { return scheme_; }
    // Position of a running change (0..1), or 1 when none runs.
    double changeProgress() const { return progress_; }

signals:
    // The palette in force switched (light <-> dark).
    void paletteChanged(bool dark);
    // The colour scheme moved (every frame of a change).
    void schemeChanged();

private:
    ZmTheme();
    void installPalette(const ZmPalette& p);
    void step(double t);

    const ZmPalette* palette_;
    const ZmPalette* from_ = nullptr;
    const ZmPalette* to_ = nullptr;
    AppColorScheme scheme_;
    AppColorScheme schemeFrom_;
    const AppColorScheme* schemeTo_ = nullptr;
    double progress_ = 1;
    bool installed_ = false;
    QPointer<QVariantAnimation> anim_;
};

// Lookup of the theme in force for a widget: the nearest ancestor that carries
// a look of its own, else the application's theme. A sub-tree marked as
// foreign (a theme without the application's colours) and an application
// without a theme get the light constants.
class ZmContext {
public:
    static const ZmPalette& zm(const QWidget* w);
    static const AppColorScheme& appColors(const QWidget* w);
    enum class Scope { Light, Dark, Foreign };
    static void setScope(QWidget* w, Scope scope);
    static void clearScope(QWidget* w);
};

// A colour as a style sheet writes it: rgba(r,g,b,alpha).
QString cssColor(const QColor& c);

}  // namespace zm
