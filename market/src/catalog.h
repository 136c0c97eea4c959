#pragma once
// The catalog of the maker's applications that the market lists: asked of
// the login server ("/market/catalog?v=2"), else the catalog built into the
// program (the resource ":/market/catalog.json").

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "market/src/models.h"

namespace zm {

class MarketCatalog {
public:
    // The catalog's address on the login server.
    static QString catalogUrl();

    // The server's catalog at url (catalogUrl() when empty) and true; the
    // built-in one and false when the server gives nothing usable (another
    // status, no entry, a time-out, a broken text). Never fails.
    static QCoro::Task<std::pair<QList<MarketApp>, bool>> load(QString url = {});

    // The built-in catalog, read anew on every call.
    static QList<MarketApp> bundled();

    // The rows of a catalog {"apps": [...]} that read as entries, in order;
    // empty when the text is no such object. A row whose "features" or
    // "shots" is no list throws std::invalid_argument.
    static QList<MarketApp> parse(const QByteArray& text);
    static QList<MarketApp> parse(const nlohmann::ordered_json& catalog);

    // How long load() waits for the whole answer (10 s); tests shorten it.
    static void setTimeoutForTesting(std::chrono::milliseconds timeout);
};

}  // namespace zm
