// The module library "zm_net": the HTTP layer's transport on Qt Network, and
// the plain GET of the video check.
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/net/network_module.h"

namespace zm::net {
namespace {

HttpFailure classify(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::HostNotFoundError:
            return HttpFailure::HostNotFound;
        case QNetworkReply::ConnectionRefusedError:
            return HttpFailure::Refused;
        case QNetworkReply::SslHandshakeFailedError:
            return HttpFailure::Tls;
        case QNetworkReply::TimeoutError:
            return HttpFailure::ConnectTimeout;
        default:
            return HttpFailure::Network;
    }
}

// Errors that mean no complete HTTP response came back even though a status
// line was read (the connection broke off in the body, a time-out, a broken
// reply). The others only restate the status code: Qt files some of those
// (400 among them) under its protocol errors.
bool isTransportError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code >= 1 && code < 100) || error == QNetworkReply::ProtocolFailure;
}

QCoro::Task<HttpResponse> transport(HttpRequest request, QList<QByteArray> trustedPem) {
    HttpResponse out;
    // The client and its reply are released through the event loop: this
    // coroutine resumes inside the reply's own finished signal.
    struct Later {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    std::unique_ptr<QNetworkAccessManager, Later> manager(new QNetworkAccessManager);
    QNetworkRequest nr(request.url);
    for (const auto& [name, value] : request.headers) nr.setRawHeader(name, value);
    if (request.body) nr.setHeader(QNetworkRequest::ContentLengthHeader, request.body->size());
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    for (const QByteArray& pem : trustedPem) ssl.addCaCertificates(QSslCertificate::fromData(pem));
    nr.setSslConfiguration(ssl);
    // A redirect may never lead from https to plain http.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                    QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* r = request.body ? manager->sendCustomRequest(nr, request.method, *request.body)
                                    : manager->sendCustomRequest(nr, request.method);
    // Qt reads no further ahead of us than this, whatever the server sends.
    r->setReadBufferSize(256 * 1024);
    // The handlers below touch this frame; they are cut before it ends.
    QList<QMetaObject::Connection> handlers;

    const Timeouts limits = request.timeouts;
    HttpFailure expired = HttpFailure::None;
    QTimer phase;
    phase.setSingleShot(true);
    QTimer total;
    total.setSingleShot(true);
    HttpFailure phaseKind = HttpFailure::None;
    auto startPhase = [&](HttpFailure kind, std::chrono::milliseconds limit) {
        phaseKind = kind;
        if (limit.count() > 0)
            phase.start(limit);
        else
            phase.stop();
    };
    handlers << QObject::connect(&phase, &QTimer::timeout, r, [&] {
        expired = phaseKind;
        r->abort();
    });
    handlers << QObject::connect(&total, &QTimer::timeout, r, [&] {
        expired = HttpFailure::TotalTimeout;
        r->abort();
    });
    bool headersSeen = false;
    handlers << QObject::connect(r, &QNetworkReply::requestSent, r, [&] {
        out.sent = true;
        if (!headersSeen) startPhase(HttpFailure::ResponseTimeout, limits.response);
    });
    const qint64 maxBody = std::max<qint64>(request.maxBodyBytes, 0);
    qint64 received = 0;
    // Counts a chunk against the maximum; false once it is passed.
    auto withinLimit = [&](const QByteArray& chunk) {
        received += chunk.size();
        if (received <= maxBody) return true;
        expired = HttpFailure::TooLarge;
        return false;
    };
    // The caller's look at the status and headers, once, before the first chunk.
    bool headersReported = false;
    auto reportHeaders = [&] {
        if (headersReported || !request.onHeaders) return true;
        const QVariant code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return true;
        headersReported = true;
        QList<std::pair<QByteArray, QByteArray>> pairs;
        for (const auto& [name, value] : r->rawHeaderPairs()) pairs.append({name, value});
        if (request.onHeaders(code.toInt(), pairs)) return true;
        expired = HttpFailure::Aborted;
        return false;
    };
    handlers << QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        out.sent = true;
        headersSeen = true;
        if (!reportHeaders()) {
            r->abort();
            return;
        }
        bool known = false;
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBody) {
            expired = HttpFailure::TooLarge;
            r->abort();
            return;
        }
        startPhase(HttpFailure::ChunkTimeout, limits.betweenChunks);
    });
    handlers << QObject::connect(r, &QNetworkReply::readyRead, r, [&] {
        if (expired != HttpFailure::None) return;
        out.sent = true;
        headersSeen = true;
        if (!reportHeaders()) {
            r->abort();
            return;
        }
        const QByteArray chunk = r->readAll();
        if (!withinLimit(chunk)) {
            r->abort();
            return;
        }
        if (request.sink) {
            if (!chunk.isEmpty() && !request.sink(chunk)) {
                expired = HttpFailure::Aborted;
                r->abort();
                return;
            }
        } else {
            out.body.append(chunk);
        }
        startPhase(HttpFailure::ChunkTimeout, limits.betweenChunks);
    });
    startPhase(HttpFailure::ConnectTimeout, limits.connect);
    if (limits.total.count() > 0) total.start(limits.total);

    if (!r->isFinished()) co_await qCoro(r).waitForFinished();
    phase.stop();
    total.stop();
    for (const auto& handler : handlers) QObject::disconnect(handler);

    if (expired == HttpFailure::None) reportHeaders();
    if (expired == HttpFailure::None && r->bytesAvailable() > 0) {
        const QByteArray rest = r->readAll();
        if (withinLimit(rest)) {
            if (!request.sink)
                out.body.append(rest);
            else if (!request.sink(rest))
                expired = HttpFailure::Aborted;
        }
    }

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (expired != HttpFailure::None) {
        out.failure = expired;
    } else if (isTransportError(r->error()) || !status.isValid()) {
        out.failure = classify(r->error());
    }
    if (status.isValid()) {
        out.sent = true;
        out.status = status.toInt();
    }
    for (const auto& [name, value] : r->rawHeaderPairs()) out.headers.append({name, value});
    if (out.failure != HttpFailure::None) {
        out.failureText = failureText(out.failure);
        out.body.clear();
    }
    co_return out;
}

QCoro::Task<PlainGetReply> plainGet(QUrl url, std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    // A client of its own for this one question; it and its reply go with the
    // function, however it ends.
    auto client = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply(client->get(request));
    PlainGetReply out;
    out.finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!out.finished) {
        reply->abort();
        co_return out;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.answered = status.isValid();
    out.status = status.toInt();
    if (out.answered) out.body = reply->readAll();
    co_return out;
}

}  // namespace
}  // namespace zm::net

extern "C" Q_DECL_EXPORT const zm::net::NetworkModule* zm_net_module() {
    static const zm::net::NetworkModule module{&zm::net::transport, &zm::net::plainGet};
    return &module;
}
