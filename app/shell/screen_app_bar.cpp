#include "app/shell/screen_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "app/shell/navigator.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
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
    back->setIconSize(QSize(24, 24));
    back->setIcon(zmIcon(QStringLiteral("arrow_back"), ZmContext::zm(screen).ink, 24));
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, back, [back] {
        back->setIcon(zmIcon(QStringLiteral("arrow_back"), ZmContext::zm(back).ink, 24));
    });
    QPointer<QWidget> guard(screen);
    QObject::connect(back, &QToolButton::clicked, bar, [guard] {
        if (!guard) return;
        if (auto* taker = dynamic_cast<BackGuard*>(guard.data()); taker && taker->takeBack())
            return;
        if (auto* nav = Navigator::of(guard); nav && nav->current() == guard) nav->pop();
    });
    row->addWidget(back);
    // A long title is cut with an ellipsis rather than widening the bar.
    auto* label = new ZmElidedLabel(title, bar);
    label->setObjectName(QStringLiteral("app_bar_title"));
    label->setProperty("zmRole", QStringLiteral("appbarTitle"));
    row->addWidget(label, 1);
    if (titleLabel) *titleLabel = label;
    return bar;
}

}  // namespace zm
