#pragma once
// The application's one HTTP layer. Every request goes over a fresh client
// (no shared connections), https only (plain http to 127.0.0.1 only when
// local http is allowed), with certificate checks on, with each of its
// time-outs enforced and a body no longer than its maximum. Failures never
// throw: they come back in HttpResponse.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace zm::net {

// Zero means no limit of the request's own. No request waits without end:
// one that sets no wait between chunks or no limit of the whole exchange gets
// the program's (defaultLimits).
struct Timeouts {
    // From the start until the request has been written to the server.
    std::chrono::milliseconds connect{0};
    // From the request being sent until the response headers arrive.
    std::chrono::milliseconds response{0};
    // Between two chunks of the body (and from the headers to the first chunk).
    std::chrono::milliseconds betweenChunks{0};
    // The whole exchange, from the start to the last byte.
    std::chrono::milliseconds total{0};
};

// The largest body a request takes unless it says otherwise: enough for any
// JSON answer of the maker's servers.
inline constexpr qint64 kDefaultMaxBodyBytes = 8 * 1024 * 1024;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    Timeouts timeouts;
    // When set, body chunks go here instead of into HttpResponse::body;
    // answering false aborts the transfer.
    std::function<bool(const QByteArray&)> sink;
    // When set, runs once when the response's status and headers have
    // arrived, before any chunk of its body reaches the sink (a sink also
    // gets the body of an error status); answering false aborts the transfer
    // (Aborted). A download opens its file here, on a 200 only.
    std::function<bool(int status, const QList<std::pair<QByteArray, QByteArray>>& headers)>
        onHeaders;
    // A body longer than this (announced or received, with or without a
    // sink) ends the request as TooLarge. A download sets the size it expects.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
};

enum class HttpFailure {
    None,
    Insecure,  // the address is not allowed (not https)
    HostNotFound,
    Refused,
    Tls,  // handshake or certificate failure
    ConnectTimeout,
    ResponseTimeout,
    ChunkTimeout,
    TotalTimeout,
    Aborted,   // the sink refused more data
    TooLarge,  // the body passed the request's maximum size
    Network,   // any other transport failure (connection lost, protocol error)
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    // True once the request has been written to the server: a failure after
    // that point may have been acted on by the server.
    bool sent = false;
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // A short description of the failure (empty when none).
    QString failureText;

    bool ok() const { return failure == HttpFailure::None; }
    QByteArray header(const QByteArray& name) const;
};

QCoro::Task<HttpResponse> send(HttpRequest request);

// The wait between chunks and the limit of the whole exchange that a request
// gets when it sets none: 30 s and 120 s.
Timeouts defaultLimits();
// Replaces them (tests, so that they need not wait); zero values restore
// the built-in ones.
void setDefaultLimits(Timeouts limits);

// Whether a request to this address may be made at all.
bool isAllowedUrl(const QUrl& url);

// Certificates (PEM, one or more) of authorities trusted beside the system's
// (tests trust the authority of their own local server this way).
void addTrustedCertificates(const QByteArray& pem);
void clearTrustedCertificates();

// Strict decoding: any malformed UTF-8 sequence gives nullopt.
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);
// Strict UTF-8, then JSON nested at most kMaxJsonNesting levels; nullopt on
// any failure.
std::optional<nlohmann::ordered_json> decodeJson(const QByteArray& bytes);

// Short user-facing text of a failure kind.
QString failureText(HttpFailure failure);

}  // namespace zm::net
