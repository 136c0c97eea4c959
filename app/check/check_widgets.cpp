/*
 * Configures stock Qt widgets with the app's fonts, colours and style properties and returns them
 * as raw pointers owned by the parent passed in.
 */
#include "app/check/check_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

QLabel* checkLabel(const QString& text, QWidget* parent, double px, int weight, bool wrap) {
    auto* l = new QLabel(text, parent);
    // By default Qt guesses whether a text is markup; names and error messages pass through here
    // and must show exactly as written.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setFont(baseFont(px, weight));
    return l;
}

QLabel* checkMuted(const QString& text, QWidget* parent, double px) {
    QLabel* l = checkLabel(text, parent, px);
    l->setProperty("zmRole", QStringLiteral("subtitle"));
    return l;
}

QToolButton* checkBarButton(const QString& icon, const QString& tip, const QString& key,
                            QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    setThemedIcon(b, icon, 24, ZmContext::zm(parent).ink);
    return b;
}

QScrollArea* centredScroll(QWidget* inner, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long labels wrap; with the horizontal bar off,
    // wider content would be cut.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* centred = new QWidget;
    auto* h = new QHBoxLayout(centred);
    h->setContentsMargins(0, 0, 0, 0);
    // With no horizontal alignment set, an `inner` that has a maximum width stops there and the
    // spare space is split between both sides.
    h->addWidget(inner, 1, Qt::AlignTop);
    area->setWidget(centred);
    return area;
}

}  // namespace zm
