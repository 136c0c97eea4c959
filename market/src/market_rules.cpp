/*
 * Turns catalog entries and facts about this computer into plain values the screens can draw,
 * without touching widgets, disk or network. marketActionFor picks the one action of an entry, the
 * flow functions turn a width into card sizes, and the rest yields texts, filters and colours. The
 * pointers handed out refer to the entry passed in, so they must not outlive it.
 */
#include "market/src/market_rules.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

#include "market/src/market_texts.h"

namespace zm {

namespace {

const MarketTarget* withUrl(const MarketApp& app, const char* platform) {
    const MarketTarget* t = app.target(QString::fromLatin1(platform));
    return t && t->url ? t : nullptr;
}

const MarketTarget* withLink(const MarketApp& app, const char* platform) {
    const MarketTarget* t = withUrl(app, platform);
    return t && isOpenableLink(*t->url) ? t : nullptr;
}

CardFlow flow(double width, int columns, double margin, double gap) {
    CardFlow f;
    f.columns = columns;
    f.margin = margin;
    f.gap = gap;
    f.width = width;
    // Width 1240 with 3 columns, margin 24 and gap 14 gives (1240 - 48 - 28) / 3 = 388. The floor
    // of 0 covers widths smaller than the margins and gaps.
    f.cardWidth = std::max(0.0, (width - 2 * margin - (columns - 1) * gap) / columns);
    return f;
}

}  // namespace

bool isOpenableLink(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

MarketAction marketActionFor(const MarketApp& app, const QString& appId,
                             const QMap<QString, InstalledApp>& installed,
                             const QSet<QString>& schemeOk) {
    // This program comes first, so it never offers to install or update itself.
    if (app.id == appId) return {QStringLiteral("self"), std::nullopt};
    const bool isInstalled = installed.contains(app.id);
    if (const MarketTarget* w = withUrl(app, "windows")) {
        if (!isInstalled)
            return {schemeOk.contains(app.id) ? QStringLiteral("open") : QStringLiteral("install"),
                    *w};
        const std::optional<int> have = installed.value(app.id).build;
        // An update needs both build numbers: 12 against an installed 11 is "update", while equal,
        // older or unknown builds give "open".
        if (w->build && have && *w->build > *have) return {QStringLiteral("update"), *w};
        return {QStringLiteral("open"), *w};
    }
    if (isInstalled) return {QStringLiteral("open"), std::nullopt};
    if (const MarketTarget* web = withLink(app, "web")) return {QStringLiteral("web"), *web};
    if (const MarketTarget* tg = withLink(app, "telegram"))
        return {QStringLiteral("telegram"), *tg};
    if (app.soon) return {QStringLiteral("soon"), std::nullopt};
    return {QStringLiteral("none"), std::nullopt};
}

QList<MarketApp> visibleApps(const QList<MarketApp>& apps, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return apps;
    QList<MarketApp> out;
    for (const MarketApp& app : apps)
        if (app.name.toLower().contains(q) || app.tagline.toLower().contains(q)) out.append(app);
    return out;
}

CardFlow marketFlow(double bodyWidth) {
    const double w = std::min(bodyWidth, 1240.0);
    // The first bound that fits wins, so these must stay in falling order.
    const int columns = w >= 1000 ? 3 : w >= 640 ? 2 : 1;
    return flow(w, columns, w >= 700 ? 24 : 14, 14);
}

CardFlow guideFlow(double width) {
    const int columns = width >= 1100 ? 4 : width >= 800 ? 3 : width >= 520 ? 2 : 1;
    return flow(width, columns, width >= 700 ? 24 : 14, 16);
}

double shotHeight(double windowWidth) {
    return std::clamp(windowWidth * 0.8, 240.0, 420.0);
}

const MarketTarget* infoTarget(const MarketApp& app) {
    if (const MarketTarget* w = app.target(QStringLiteral("windows"))) return w;
    return app.targets.isEmpty() ? nullptr : &app.targets.first().second;
}

QString sizeText(std::optional<qint64> bytes) {
    if (!bytes) return QString::fromUtf8("—");
    // 1572864 bytes / 1048576 = 1.5, always with one decimal.
    return QString::number(double(*bytes) / 1048576.0, 'f', 1) + QLatin1Char(' ') +
           marketText(QStringLiteral("mb"));
}

QStringList platformOrder() {
    return {QStringLiteral("windows"), QStringLiteral("android"), QStringLiteral("web"),
            QStringLiteral("telegram")};
}

QString platformsText(const MarketApp& app) {
    // Paired by index with platformOrder(); a change to one needs the same change in the other.
    static const QStringList labels{QStringLiteral("desktop"), QStringLiteral("phone"),
                                    QStringLiteral("webp"), QStringLiteral("tg")};
    QStringList out;
    const QStringList order = platformOrder();
    for (int i = 0; i < order.size(); ++i)
        if (app.target(order[i])) out.append(marketText(labels[i]));
    return out.join(QStringLiteral(", "));
}

bool descriptionFolds(const QString& text) {
    return text.size() > 120 || text.count(QLatin1Char('\n')) > 2;
}

int videoHue(const QString& id) {
    // Unsigned arithmetic wraps by definition; read back as signed it is the
    // 64-bit wrapped sum.
    quint64 h = 0;
    // For "ab": 97 * 31 + 98 = 3105, and 3105 % 360 gives hue 225.
    for (const QChar c : id) h = h * 31u + c.unicode();
    const qint64 s = qint64(h);
    // The remainder of a negative number is negative in C++, so a turn is added: -30 becomes 330.
    return int(((s % 360) + 360) % 360);
}

std::pair<QColor, QColor> videoGradient(const QString& id) {
    const int hue = videoHue(id);
    // The second corner lies 40 degrees on and wraps: hue 340 pairs with 20.
    return {QColor::fromHslF(hue / 360.0, 0.55, 0.42),
            QColor::fromHslF(((hue + 40) % 360) / 360.0, 0.6, 0.3)};
}

}  // namespace zm
