#pragma once
// What the market's screens work out from the catalog and this computer:
// the action an entry offers, which entries a search shows, the flow of the
// cards, the guide-video grid, the screenshot strip's height, the size and
// platform texts of an app page and the colours of a video card.

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

#include "market/src/models.h"

namespace zm {

struct MarketAction {
    // "self", "open", "install", "update", "web", "telegram", "soon" or "none".
    QString kind;
    std::optional<MarketTarget> target;
    bool operator==(const MarketAction&) const = default;
};

// The first of the rules that applies: this program itself; the windows
// archive (open through the scheme, install, update or open the installed
// program); an installed program whose entry lost its archive; the web and
// Telegram versions (https addresses only); "soon"; else nothing.
MarketAction marketActionFor(const MarketApp& app, const QString& appId,
                             const QMap<QString, InstalledApp>& installed,
                             const QSet<QString>& schemeOk);
// Whether a web or Telegram address may be handed to another program: only
// https addresses with a host (a "file:" address or another program's
// handler is not opened).
bool isOpenableLink(const QString& url);

// The entries whose name or tagline holds the trimmed query in any case, in
// catalog order; all of them for an empty query.
QList<MarketApp> visibleApps(const QList<MarketApp>& apps, const QString& query);

// A grid of equal cards in centred rows.
struct CardFlow {
    int columns = 1;
    double margin = 0;  // at the left and right
    double cardWidth = 0;
    double gap = 0;
    double width = 0;  // of the whole list
};
// The market's cards at a body width: at most 1240 wide, 3, 2 or 1 columns.
CardFlow marketFlow(double bodyWidth);
// The guide videos' cards at a width: 4, 3, 2 or 1 columns.
CardFlow guideFlow(double width);

// The screenshot strip's picture height at a window width: 0.8 of it within
// 240 to 420.
double shotHeight(double windowWidth);
// The target an app page's information table describes: "windows", else the
// first; none without targets.
const MarketTarget* infoTarget(const MarketApp& app);
// "1.5 MB" from a size in bytes; "—" without one.
QString sizeText(std::optional<qint64> bytes);
// The labels of the entry's platforms in the fixed order, joined with ", ".
QString platformsText(const MarketApp& app);
// The platform keys in the order their badges show.
QStringList platformOrder();

// Whether a description is long enough for the "more" link: over 120
// characters or more than two line breaks.
bool descriptionFolds(const QString& text);

// The two corners of a video card's gradient, from its id.
int videoHue(const QString& id);
std::pair<QColor, QColor> videoGradient(const QString& id);

}  // namespace zm
