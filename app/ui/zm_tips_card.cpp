/*
 * Builds a framed row of a top-aligned icon and a wrapping label, then colours the card at once
 * and again whenever the palette changes.
 */
#include "app/ui/zm_tips_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

QWidget* makeTipsCard(QWidget* parent, const QString& key, const QString& text) {
    auto* box = new QFrame(parent);
    box->setObjectName(key);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* icon = new QLabel(box);
    setThemedIcon(icon, QStringLiteral("lightbulb"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(text, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    // Captures by value, since it outlives this call; the connection below has box as its context
    // and so ends with it.
    auto recolour = [box, label, key] {
        const ZmPalette& pal = ZmContext::zm(box);
        // The name in the selector keeps the tint to the card: a QLabel is a QFrame too and would
        // match a bare QFrame rule.
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                               .arg(key, QColor::fromRgba(pal.accentSoft).name(QColor::HexArgb)));
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(QColor::fromRgba(pal.inkSoft).name()));
    };
    recolour();
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, box, recolour);
    return box;
}

}  // namespace zm
