#include "market/src/catalog.h"

#include <QFile>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/utils/json_text.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

std::chrono::milliseconds loadTimeout = 10s;

}  // namespace

QString MarketCatalog::catalogUrl() {
    return net::loginServerUrl() + QStringLiteral("/market/catalog?v=2");
}

void MarketCatalog::setTimeoutForTesting(std::chrono::milliseconds timeout) {
    loadTimeout = timeout.count() > 0 ? timeout : 10s;
}

QList<MarketApp> MarketCatalog::parse(const Json& catalog) {
    QList<MarketApp> apps;
    const Json& rows = jsonAt(catalog, "apps");
    if (!rows.is_array()) return apps;
    for (const Json& row : rows)
        if (std::optional<MarketApp> app = MarketApp::fromJson(row)) apps.append(std::move(*app));
    return apps;
}

QList<MarketApp> MarketCatalog::parse(const QByteArray& text) {
    const std::optional<Json> catalog = net::decodeJson(text);
    if (!catalog) return {};
    return parse(*catalog);
}

QList<MarketApp> MarketCatalog::bundled() {
    QFile file(QStringLiteral(":/market/catalog.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    try {
        return parse(file.readAll());
    } catch (const std::exception&) {
        return {};
    }
}

QCoro::Task<std::pair<QList<MarketApp>, bool>> MarketCatalog::load(QString url) {
    try {
        net::HttpRequest request;
        request.url = QUrl(url.isEmpty() ? catalogUrl() : url);
        request.timeouts.total = loadTimeout;
        const net::HttpResponse response = co_await net::send(std::move(request));
        if (response.ok() && response.status == 200) {
            if (const std::optional<Json> catalog = net::decodeJson(response.body)) {
                QList<MarketApp> apps = parse(*catalog);
                if (!apps.isEmpty()) co_return std::pair{std::move(apps), true};
            }
        }
    } catch (const std::exception&) {
        // A row that spoils the catalog: the built-in one stands in.
    }
    co_return std::pair{bundled(), false};
}

}  // namespace zm
