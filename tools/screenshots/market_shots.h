#pragma once
// The market's screens for zm_screenshot, against a stand-in of the market
// started in this process: market (--stage offline|installing|failed),
// market_app (the same stages, on the page of the archive's entry),
// guide_videos (--stage offline) and guide_player (a short clip playing).

#include <QString>
#include <QWidget>

namespace zm {
class HomeMenu;
}

namespace zm::shots {

bool isMarketShot(const QString& name);
// Sets the stand-in up and makes the screen to push first.
QWidget* marketShotScreen(const QString& name, const QString& stage);
// Puts the market button into the home screen's bar, counting against the
// stand-in (its two extra rows and unseen videos).
void addMarketButton(HomeMenu* home);
// Goes on from the pushed screen to the one to photograph.
void afterMarketShown(QWidget* screen, const QString& name, const QString& stage);

}  // namespace zm::shots
