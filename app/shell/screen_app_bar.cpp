/*
 * Builds the bar as a child of the screen, with a back button and an eliding title in one row. Qt
 * parenthood owns the widgets made here, so the returned bar and the label handed out through
 * titleLabel live no longer than the screen.
 */
#include "app/shell/screen_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "app/shell/back_request.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_elided_label.h"

namespace zm {

QWidget* makeScreenAppBar(QWidget* screen, const QString& title, QLabel** titleLabel) {
    auto* bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("app_bar"));
    bar->setProperty("zmRole", QStringLiteral("appbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(64);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 16, 0);
    row->setSpacing(8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("back"));
    back->setToolTip(QStringLiteral("Orqaga"));
    setThemedIcon(back, QStringLiteral("arrow_back"), 24, inkColour());
    // The guard turns null once the screen is destroyed, so the click handler cannot pass on a
    // dangling pointer.
    QPointer<QWidget> guard(screen);
    QObject::connect(back, &QToolButton::clicked, bar, [guard] { goBack(guard); });
    row->addWidget(back);
    // A long title is cut with an ellipsis rather than widening the bar.
    auto* label = new ZmElidedLabel(title, bar);
    label->setObjectName(QStringLiteral("app_bar_title"));
    label->setProperty("zmRole", QStringLiteral("appbarTitle"));
    // The stretch gives the title the spare width, which pushes widgets added to the row later to
    // the right edge.
    row->addWidget(label, 1);
    if (titleLabel) *titleLabel = label;
    return bar;
}

}  // namespace zm
