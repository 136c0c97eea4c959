#include "app/ui/themed_icon.h"

#include <QAbstractButton>
#include <QLabel>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"

namespace zm {

void setThemedIcon(QAbstractButton* button, const QString& icon, int size, IconColour colour) {
    auto apply = [button, icon, size, colour] {
        button->setIcon(zmIcon(icon, colour(ZmContext::zm(button)), size));
    };
    button->setIconSize(QSize(size, size));
    button->setProperty(kThemedIconProperty, icon);
    apply();
    // Replaces an earlier connection for this button.
    QObject::disconnect(&ZmTheme::instance(), &ZmTheme::paletteChanged, button, nullptr);
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, button, apply);
}

void setThemedIcon(QAbstractButton* button, const QString& icon, int size, const QColor& colour) {
    setThemedIcon(button, icon, size, [colour](const ZmPalette&) { return colour; });
}

void setThemedIcon(QLabel* label, const QString& icon, int size, IconColour colour) {
    auto apply = [label, icon, size, colour] {
        label->setPixmap(zmIcon(icon, colour(ZmContext::zm(label)), size).pixmap(size, size));
    };
    label->setFixedSize(size, size);
    label->setProperty(kThemedIconProperty, icon);
    apply();
    QObject::disconnect(&ZmTheme::instance(), &ZmTheme::paletteChanged, label, nullptr);
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, label, apply);
}

IconColour inkColour() {
    return [](const ZmPalette& p) { return QColor::fromRgba(p.ink); };
}

IconColour inkSoftColour() {
    return [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); };
}

}  // namespace zm
