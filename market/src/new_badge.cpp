/*
 * Decides which catalog entries count as new by comparing their ids with a stored list of seen
 * ids. Both tasks start from the built-in catalog's ids when no list is stored, and markSeen then
 * extends that list.
 */
#include "market/src/new_badge.h"

#include "app/utils/preferences.h"
#include "market/src/catalog.h"

namespace zm {

namespace {

QStringList bundledIds() {
    QStringList ids;
    for (const MarketApp& app : MarketCatalog::bundled())
        if (!ids.contains(app.id)) ids.append(app.id);
    return ids;
}

}  // namespace

QStringList MarketNew::_seen() {
    Preferences prefs;
    const QString key = QString::fromLatin1(kSeenKey);
    if (std::optional<QStringList> stored = prefs.textList(key)) return *stored;
    const QStringList ids = bundledIds();
    // An unreadable store answers nothing as well: writing it then would
    // replace what it holds.
    if (prefs.status() == Preferences::Status::Ok) prefs.setTextList(key, ids);
    return ids;
}

QCoro::Task<QStringList> MarketNew::newIds(QList<MarketApp> apps) {
    const QStringList seen = _seen();
    QStringList out;
    // An id occurring twice is listed once, so a count of the result is not inflated.
    for (const MarketApp& app : apps)
        if (!app.soon && !seen.contains(app.id) && !out.contains(app.id)) out.append(app.id);
    co_return out;
}

QCoro::Task<void> MarketNew::markSeen(QList<MarketApp> apps) {
    Preferences prefs;
    const QString key = QString::fromLatin1(kSeenKey);
    std::optional<QStringList> stored = prefs.textList(key);
    if (!stored && prefs.status() != Preferences::Status::Ok) co_return;
    QStringList seen = stored ? *stored : bundledIds();
    // Entries marked "soon" are recorded too, so one seen in that state is not reported as new
    // when it becomes available.
    for (const MarketApp& app : apps)
        if (!seen.contains(app.id)) seen.append(app.id);
    // An unchanged list is not written again.
    if (!stored || seen != *stored) prefs.setTextList(key, seen);
    co_return;
}

}  // namespace zm
