/*
 * Shows the synchronisation status on a tool button and starts a run when it is pressed. The
 * status text held by SyncService is the only input: tooltip, icon and snack bar text are all
 * derived from it, and refresh runs again on a status or palette change. The icon waits for the
 * first showEvent.
 */
#include "app/sync/sync_button.h"

#include <QPointer>

#include "app/sync/sync_service.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"

namespace zm {

namespace {
constexpr int kIconSize = 24;
}  // namespace

SyncButton::SyncButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("sync_btn"));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(40, 40);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { press(); });
    connect(&SyncService::instance(), &SyncService::statusChanged, this, [this] { refresh(); });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { refresh(); });
    refresh();
}

// The icon depends on how the status text begins, so the failure text in SyncService must keep
// this prefix: "Sinxronlanmadi (internetni tekshiring)" gives the problem icon, "Sinxronlandi
// 14:05" the plain one.
QString SyncButton::iconName(const QString& status) {
    return status.startsWith(QStringLiteral("Sinxronlanmadi")) ? QStringLiteral("sync_problem")
                                                               : QStringLiteral("sync");
}

QString SyncButton::toolTipFor(const QString& status) {
    return status.isEmpty() ? QStringLiteral("Qurilmalar orasida sinxronlash") : status;
}

QString SyncButton::pressedText(const QString& status) {
    return status.isEmpty() ? QStringLiteral("Sinxronlash uchun hisobga kiring") : status;
}

void SyncButton::prepareIcons(double scale) {
    for (const ZmPalette* pal : {&ZmPalette::light(), &ZmPalette::dark()})
        for (const char* name : {"sync", "sync_problem"})
            zmIconImage(QString::fromLatin1(name), pal->ink, kIconSize, scale);
}

void SyncButton::refresh() {
    const QString status = SyncService::instance().status();
    setToolTip(toolTipFor(status));
    setAccessibleName(toolTipFor(status));
    // The icon goes in as the bar is first shown: at start-up its pictures
    // are drawn on another thread while the home screen is built.
    if (!shownOnce_) return;
    setIcon(zmIcon(iconName(status), QColor::fromRgba(ZmContext::zm(this).ink), kIconSize));
}

// The flag is set before refresh, which otherwise returns without setting an icon.
void SyncButton::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        refresh();
    }
    QToolButton::showEvent(event);
}

void SyncButton::press() {
    QPointer<SyncButton> self(this);
    // The pointer is a parameter, not a capture: the coroutine frame keeps its parameters, while
    // captures would go with the temporary lambda at the first suspension. It reads null if the
    // button is destroyed during the run.
    [](QPointer<SyncButton> self) -> QCoro::Task<> {
        co_await SyncService::run(false);
        if (self) showSnackBar(self, pressedText(SyncService::instance().status()));
    }(self);
}

}  // namespace zm
