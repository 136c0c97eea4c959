#include "app/net/http_client.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslKey>

#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"

namespace zm::net {
namespace {

using namespace std::chrono_literals;
using testserver::Fault;
using testserver::Reply;

class HttpClientTest : public test::LocalServers {
protected:
    HttpResponse get(const QString& path, Timeouts timeouts = {}) {
        HttpRequest request;
        request.url = QUrl(server->baseUrl() + path);
        request.timeouts = timeouts;
        return QCoro::waitFor(send(std::move(request)));
    }
};

TEST(HttpAddressTest, OnlyHttpsOrLocalHttpInTestRuns) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://platforma.example.uz/api", true},
        {"http://127.0.0.1:8080/zm/claim", true},
        {"http://localhost:8080/zm/claim", false},
        {"http://platforma.example.uz/api", false},
        {"ftp://127.0.0.1/file", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAllowedUrl(QUrl(c.url)), c.allowed) << c.url;
}

TEST(HttpDecodeTest, StrictUtf8ThenJson) {
    struct Case {
        QByteArray bytes;
        bool text;
        bool json;
    } cases[] = {
        {"{\"name\": \"O\xca\xbbzbek\"}", true, true},
        {"[1, 2]", true, true},
        {"{\"a\": \"\xff\"}", false, false},  // not UTF-8 at all
        {"\"\xc0\xaf\"", false, false},       // overlong form of "/"
        {"\"\xe2\x82\"", false, false},       // cut off in the middle of a character
        {"<html>", true, false},
        {"{\"a\": 1,}", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8Strict(c.bytes).has_value(), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decodeJson(c.bytes).has_value(), c.json) << c.bytes.toHex().constData();
    }
}

TEST_F(HttpClientTest, ErrorStatusIsAResponseNotAFailure) {
    server->route("GET", "/probe", [](const testserver::Request&) {
        return Reply::json(500, {{"error", "boom"}});
    });
    const HttpResponse response = get("/probe");
    EXPECT_TRUE(response.ok());
    EXPECT_TRUE(response.sent);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, QByteArray("{\"error\":\"boom\"}"));
}

TEST_F(HttpClientTest, RefusedConnectionWasNeverSent) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()));
    const HttpResponse response = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(response.failure, HttpFailure::Refused);
    EXPECT_FALSE(response.sent);
    EXPECT_FALSE(response.failureText.isEmpty());
}

TEST_F(HttpClientTest, InsecureAddressIsNotContacted) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://localhost:%1/zm/claim").arg(server->port()));
    const HttpResponse response = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(response.failure, HttpFailure::Insecure);
    EXPECT_FALSE(response.sent);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(HttpClientTest, EachTimeoutIsEnforced) {
    server->route("GET", "/slow", [](const testserver::Request&) { return Reply::json(200, {}); });
    struct Case {
        const char* name;
        Fault fault;
        Timeouts limits;
        HttpFailure expected;
    } cases[] = {
        {"no headers in time",
         Fault{Fault::Kind::Answer, 0, {}, 3000, -1},
         {0ms, 200ms, 0ms, 0ms},
         HttpFailure::ResponseTimeout},
        {"body stalls",
         Fault{Fault::Kind::StallAfterHeaders, 0, {}, 0, -1},
         {0ms, 0ms, 200ms, 0ms},
         HttpFailure::ChunkTimeout},
        {"whole reply too slow",
         Fault{Fault::Kind::StallAfterHeaders, 0, {}, 0, -1},
         {0ms, 0ms, 0ms, 300ms},
         HttpFailure::TotalTimeout},
    };
    for (const Case& c : cases) {
        server->setFault("GET", "/slow", c.fault);
        const HttpResponse response = get("/slow", c.limits);
        EXPECT_EQ(response.failure, c.expected) << c.name;
        EXPECT_TRUE(response.sent) << c.name;
        EXPECT_TRUE(response.body.isEmpty()) << c.name;
    }
}

TEST_F(HttpClientTest, SinkReceivesTheBodyAndCanStopIt) {
    const QByteArray big(300000, 'x');
    server->route("GET", "/big", [big](const testserver::Request&) {
        return Reply{200, "application/octet-stream", big};
    });
    QByteArray received;
    HttpRequest request;
    request.url = QUrl(server->baseUrl() + "/big");
    request.sink = [&](const QByteArray& chunk) {
        received += chunk;
        return true;
    };
    HttpResponse response = QCoro::waitFor(send(request));
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(received, big);
    EXPECT_TRUE(response.body.isEmpty());

    request.sink = [](const QByteArray&) { return false; };
    response = QCoro::waitFor(send(request));
    EXPECT_EQ(response.failure, HttpFailure::Aborted);
}

TEST_F(HttpClientTest, TlsIsVerifiedAgainstTrustedAuthorities) {
    QFile certFile(test::testData("tls/server.pem"));
    QFile keyFile(test::testData("tls/server.key"));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate cert(&certFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    ASSERT_FALSE(cert.isNull());
    ASSERT_FALSE(key.isNull());
    testserver::TestServer tlsServer;
    ASSERT_TRUE(tlsServer.listenTls(cert, key));
    tlsServer.route("GET", "/hello", [](const testserver::Request&) {
        return Reply::json(200, {{"ok", true}});
    });
    HttpRequest request;
    request.url = QUrl(tlsServer.baseUrl() + "/hello");
    request.timeouts.total = 5000ms;

    HttpResponse response = QCoro::waitFor(send(request));
    EXPECT_EQ(response.failure, HttpFailure::Tls) << "an unknown authority must be refused";
    EXPECT_FALSE(response.sent);

    addTrustedCertificates(QSslCertificate::fromPath(test::testData("tls/ca.pem")));
    response = QCoro::waitFor(send(request));
    EXPECT_TRUE(response.ok()) << response.failureText.toStdString();
    EXPECT_EQ(response.status, 200);
}

}  // namespace
}  // namespace zm::net
