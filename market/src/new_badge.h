#pragma once
// Which catalog entries this computer has already seen in the market, so
// that the market marks the others "NEW" and its button counts them. The
// record is one list of ids in the preferences store; on first use it is
// the built-in catalog, so that only what the server adds beyond it is new.

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include "market/src/models.h"

namespace zm {

class MarketNew {
public:
    static constexpr const char* kSeenKey = "orbanel_market_seen_v1";

    // The ids of the entries not marked "soon" that were never seen, in the
    // entries' order.
    static QCoro::Task<QStringList> newIds(QList<MarketApp> apps);
    // Adds the ids of every given entry ("soon" ones too) to the seen set and
    // stores it; a store that fails is left as it is.
    static QCoro::Task<void> markSeen(QList<MarketApp> apps);
    // The seen set: the stored list; else the built-in catalog's ids, stored
    // when that can be done.
    static QStringList _seen();
};

}  // namespace zm
