/*
 * Checks each request, fills in missing limits and passes it to a transport loaded from a module
 * library on first need. send goes through the address check, the test-run check, the limits and
 * the module in that order, and a refusal at any of these steps comes back as an HttpResponse with
 * its failure set. The default limits and the extra certificates are shared by the whole process,
 * and send reads them as it runs. Two decoders turn received bytes into text or JSON and give
 * nullopt for malformed input.
 */
#include "app/net/http_client.h"

#include <QStringDecoder>
#include <mutex>

#include "app/net/network_module.h"
#include "app/net/server_settings.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/module_entry.h"

namespace zm::net {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kBetweenChunks = 30s;
constexpr std::chrono::milliseconds kWholeExchange = 120s;

Timeouts& limits() {
    static Timeouts value{0ms, 0ms, kBetweenChunks, kWholeExchange};
    return value;
}

QList<QByteArray>& extraCertificates() {
    static QList<QByteArray> list;
    return list;
}

bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

}  // namespace

// Names match in any letter case and the first match wins. An absent header and an empty one both
// give empty bytes.
QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QString failureText(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return {};
        case HttpFailure::Insecure:
            return QStringLiteral("manzil xavfsiz emas");
        case HttpFailure::HostNotFound:
            return QStringLiteral("server topilmadi");
        case HttpFailure::Refused:
            return QStringLiteral("ulanish rad etildi");
        case HttpFailure::Tls:
            return QStringLiteral("xavfsiz ulanish o'rnatilmadi");
        case HttpFailure::ConnectTimeout:
            return QStringLiteral("ulanish vaqti tugadi");
        case HttpFailure::ResponseTimeout:
        case HttpFailure::TotalTimeout:
            return QStringLiteral("javob vaqti tugadi");
        case HttpFailure::ChunkTimeout:
            return QStringLiteral("ma'lumot kelishi to'xtadi");
        case HttpFailure::Aborted:
            return QStringLiteral("yuklash to'xtatildi");
        case HttpFailure::TooLarge:
            return QStringLiteral("javob juda katta");
        case HttpFailure::Network:
            return QStringLiteral("tarmoq xatosi");
    }
    return {};
}

bool isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    // Plain http to localhost or ::1 is refused even where local http is allowed.
    return scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
           localHttpAllowed();
}

void addTrustedCertificates(const QByteArray& pem) {
    extraCertificates().append(pem);
}

void clearTrustedCertificates() {
    extraCertificates().clear();
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error, instead of bytes kept back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The conversion runs when the result is assigned to the QString, so the error flag means
    // something only after that.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::optional<nlohmann::ordered_json> decodeJson(const QByteArray& bytes) {
    if (!decodeUtf8Strict(bytes)) return std::nullopt;
    // Depth is checked on the raw text, before the parser builds a tree from it.
    if (jsonNestsDeeperThan(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<HttpResponse> send(HttpRequest request) {
    // The early returns below leave sent false and status 0: the server has seen nothing of the
    // request.
    HttpResponse out;
    if (!isAllowedUrl(request.url)) {
        out.failure = HttpFailure::Insecure;
        out.failureText = failureText(out.failure);
        co_return out;
    }
    // A test run never reaches beyond this machine: the maker's real hosts
    // are as good as unknown there.
    if (isTestRun() && !isLoopbackHost(request.url.host())) {
        out.failure = HttpFailure::HostNotFound;
        out.failureText = failureText(out.failure);
        co_return out;
    }
    // Each limit is filled in on its own: with the built-in defaults, a request that sets only a
    // total of 60 s still waits at most 30 s between chunks. The connect and response waits stay
    // as given.
    if (request.timeouts.betweenChunks.count() <= 0)
        request.timeouts.betweenChunks = limits().betweenChunks;
    if (request.timeouts.total.count() <= 0) request.timeouts.total = limits().total;
    const NetworkModule* module = networkModule();
    if (!module) {
        out.failure = HttpFailure::Network;
        out.failureText = failureText(out.failure);
        co_return out;
    }
    co_return co_await module->send(std::move(request), extraCertificates());
}

Timeouts defaultLimits() {
    return limits();
}

void setDefaultLimits(Timeouts value) {
    // A wait of 50 ms with a total of 0 gives 50 ms between chunks and the built-in 120 s for the
    // whole exchange; the connect and response values passed in are ignored.
    limits().betweenChunks = value.betweenChunks.count() > 0 ? value.betweenChunks : kBetweenChunks;
    limits().total = value.total.count() > 0 ? value.total : kWholeExchange;
}

const NetworkModule* networkModule() {
    static std::once_flag once;
    static const NetworkModule* module = nullptr;
    // Runs once for the process, and callers arriving meanwhile wait for it. A failed load leaves
    // the pointer null, and later calls return null without trying again.
    std::call_once(once, [] {
        QString failure;
        if (auto entry = reinterpret_cast<NetworkModuleEntry>(
                moduleEntry(QStringLiteral("zm_net"), kNetworkModuleSymbol, &failure)))
            module = entry();
        if (!module) qWarning("Tarmoq kutubxonasi (zm_net) yuklanmadi: %s", qPrintable(failure));
    });
    return module;
}

}  // namespace zm::net
