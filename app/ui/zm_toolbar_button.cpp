#include "app/ui/zm_toolbar_button.h"

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmToolbarButton::ZmToolbarButton(const QString& label, const QString& icon,
                                 std::function<void()> onPressed, bool primary, bool compact,
                                 QWidget* parent)
    : QPushButton(parent), iconName_(icon), primary_(primary), compact_(compact) {
    setZmVariant(this, primary ? ZmVariant::filled : ZmVariant::outlined);
    setCursor(Qt::PointingHandCursor);
    if (compact) {
        setToolTip(label);
        setAccessibleName(label);
        setIconSize(QSize(22, 22));
        setStyleSheet(QStringLiteral("padding: 9px; border-radius: 12px;"));
    } else {
        setText(label);
        setIconSize(QSize(20, 20));
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { refreshIcon(); });
    setOnPressed(std::move(onPressed));
}

void ZmToolbarButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(bool(onPressed_));
    refreshIcon();
}

void ZmToolbarButton::refreshIcon() {
    const ZmPalette& p = ZmContext::zm(this);
    QColor c = primary_ ? QColor::fromRgba(p.isDark ? 0xFF05201A : 0xFFFFFFFF)
                        : QColor::fromRgba(p.accent);
    if (!isEnabled()) c = withOpacity(p.ink, 0.38);
    setIcon(zmIcon(iconName_, c, iconSize().width()));
}

}  // namespace zm
