/*
 * Keeps a push button's text, size, icon and action in step with two switches: compact or full,
 * and action or none. Both switches and a palette change end in refreshIcon(), which draws the
 * icon anew from the current state.
 */
#include "app/ui/zm_toolbar_button.h"

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

// compact_ starts as the opposite of the wish, so that the first setCompact() gets past its early
// return and lays the button out.
ZmToolbarButton::ZmToolbarButton(const QString& label, const QString& icon,
                                 std::function<void()> onPressed, bool primary, bool compact,
                                 QWidget* parent)
    : QPushButton(parent), iconName_(icon), label_(label), primary_(primary), compact_(!compact) {
    setZmVariant(this, primary ? ZmVariant::filled : ZmVariant::outlined);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setCompact(compact);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { refreshIcon(); });
    setOnPressed(std::move(onPressed));
}

void ZmToolbarButton::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    if (compact) {
        setText(QString());
        setToolTip(label_);
        setIconSize(QSize(22, 22));
        setStyleSheet(QStringLiteral("padding: 9px; border-radius: 12px;"));
        // As large as its icon with the padding, however much room the bar
        // has: the room belongs to the search field and the title.
        setFixedSize(22 + 2 * 9, 22 + 2 * 9);
    } else {
        // Undoes each compact setting, above all the fixed size of 40 by 40, which would leave no
        // room for the label.
        setText(label_);
        setToolTip(QString());
        setIconSize(QSize(20, 20));
        setStyleSheet(QString());
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    refreshIcon();
    updateGeometry();
}

// The click handler reads onPressed_ at the click, so an action can be swapped without a new
// connection.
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
    setThemedIcon(this, iconName_, iconSize().width(), c);
}

}  // namespace zm
