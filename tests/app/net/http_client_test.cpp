/*
 * Checks the HTTP client against servers on this machine: which addresses it accepts, how reply
 * bytes are decoded, and how the different ends of an exchange show up in HttpResponse. Most tests
 * give the fixture's server a route, in some cases a fault on it, and run the send() coroutine to
 * its end with QCoro::waitFor before looking at failure, sent, status and body. Two settings
 * outlast a single request: the default limits, which one test replaces and puts back, and the
 * trusted certificates, which the TLS test adds after it has seen the refusal.
 */
#include "app/net/http_client.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>
#include <optional>

#include "app/utils/json_text.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"

namespace zm::net {
namespace {

using namespace std::chrono_literals;
using testserver::Fault;
using testserver::Reply;

class HttpClientTest : public test::LocalServers {
protected:
    // Blocks until the coroutine finishes while the event loop keeps running. The path is appended
    // to the base URL as it is, so it starts with a slash. Left at their default, the timeouts set
    // no limit and the program's own apply.
    HttpResponse get(const QString& path, Timeouts timeouts = {}) {
        HttpRequest request;
        request.url = QUrl(server->baseUrl() + path);
        request.timeouts = timeouts;
        return QCoro::waitFor(send(std::move(request)));
    }
};

// Resident memory of this process now and at its highest since the last
// resetPeakMemory(), in bytes (Linux; nothing elsewhere).
struct MemoryUse {
    // Zero stands for "not found"; memoryUse() relies on it to notice a missing line.
    qint64 now = 0;
    qint64 peak = 0;
};

std::optional<MemoryUse> memoryUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    MemoryUse use;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Both labels are six characters long, so mid(6) leaves the value: "VmRSS:   2048 kB"
        // gives 2048, stored as 2097152 bytes. Other lines yield a meaningless number here, which
        // the two checks below ignore.
        const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("VmRSS:")) use.now = kib * 1024;
        if (line.startsWith("VmHWM:")) use.peak = kib * 1024;
    }
    // A running process has resident memory, so a zero means that a line was absent, and half a
    // measurement is not returned.
    if (use.now == 0 || use.peak == 0) return std::nullopt;
    return use;
}

// Writing 5 to clear_refs makes Linux lower VmHWM to the current resident size. False means the
// old peak still stands, and the caller then skips its memory comparison.
bool resetPeakMemory() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
}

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

// The two results are kept apart because bytes can be valid text without being JSON. An empty
// reply is the edge: it decodes to an empty string, which has a value, yet it is no JSON document.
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
    // The bytes are printed as hex on failure, since some of the cases are not printable text.
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8Strict(c.bytes).has_value(), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decodeJson(c.bytes).has_value(), c.json) << c.bytes.toHex().constData();
    }
}

TEST(HttpDecodeTest, RepliesNestedBeyondTheLimitAreRefusedUnread) {
    // An object's later members made the parser copy the nested value down
    // the stack: a reply of a few hundred kilobytes ended the program.
    const auto reply = [](int depth) {
        // The outer object is itself one level, so the nesting is depth + 1. The brackets in
        // "token" sit inside a string and open no level.
        return "{\"user\": " + QByteArray(depth, '[') + QByteArray(depth, ']') +
               ", \"ok\": true, \"token\": \"[[[[\"}";
    };
    // The two sides of the boundary: limit - 1 arrays inside the object reach the limit exactly
    // and pass, one more array is refused.
    EXPECT_TRUE(decodeJson(reply(kMaxJsonNesting - 1)).has_value());
    EXPECT_FALSE(decodeJson(reply(kMaxJsonNesting)).has_value());
    // Some 600 kB of brackets. The call has to return an empty result here, not run out of stack.
    EXPECT_FALSE(decodeJson(reply(300000)).has_value());
}

// ok() speaks of the exchange, not of the status: a caller that cares about 404 or 500 has to look
// at status as well.
TEST_F(HttpClientTest, ErrorStatusIsAResponseNotAFailure) {
    // Qt files some statuses under its protocol errors (400 among them); each
    // is still a complete response.
    for (const int status : {400, 401, 403, 404, 405, 409, 410, 418, 429, 500, 502, 503}) {
        // Routing the same path again replaces the handler, so each round answers with its own
        // status.
        server->route("GET", "/probe", [status](const testserver::Request&) {
            return Reply::json(status, {{"error", "boom"}});
        });
        const HttpResponse response = get("/probe");
        EXPECT_TRUE(response.ok()) << status;
        EXPECT_TRUE(response.sent) << status;
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, QByteArray("{\"error\":\"boom\"}")) << status;
    }
}

// With no connection made, sent stays false, which tells a caller that the server cannot have
// acted on the request.
TEST_F(HttpClientTest, RefusedConnectionWasNeverSent) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()));
    const HttpResponse response = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(response.failure, HttpFailure::Refused);
    EXPECT_FALSE(response.sent);
    EXPECT_FALSE(response.failureText.isEmpty());
}

// The address is https with a host, so it passes the address check; the result is therefore
// HostNotFound and not Insecure.
TEST(HttpTestRunTest, NothingBeyondThisMachineIsContacted) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://api.zelmoran.uz/zm/status"));
    const HttpResponse response = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(response.failure, HttpFailure::HostNotFound);
    EXPECT_FALSE(response.sent);
}

// The port is the one the server really listens on, so an attempt could have reached it. The empty
// request list shows that the refusal came before any contact.
TEST_F(HttpClientTest, InsecureAddressIsNotContacted) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://localhost:%1/zm/claim").arg(server->port()));
    const HttpResponse response = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(response.failure, HttpFailure::Insecure);
    EXPECT_FALSE(response.sent);
    EXPECT_TRUE(server->requests().isEmpty());
}

// Each case sets one limit and leaves the rest at zero, so the failure names the limit that ran
// out. The last two cases share the same stalled reply and differ just in which limit is set.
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
        // The request had gone out before the limit struck, so the server may have acted on it
        // even though no usable reply came back.
        EXPECT_TRUE(response.sent) << c.name;
        EXPECT_TRUE(response.body.isEmpty()) << c.name;
    }
}

// No request waits without end: one that sets no limits of its own gets the
// program's wait between chunks and limit of the whole exchange.
TEST_F(HttpClientTest, ARequestWithoutLimitsGetsTheProgramsOwn) {
    // The built-in values are read before the loop replaces them; they belong to the program, not
    // to one request.
    EXPECT_EQ(defaultLimits().betweenChunks, 30s);
    EXPECT_EQ(defaultLimits().total, 120s);
    server->route("GET", "/slow", [](const testserver::Request&) { return Reply::json(200, {}); });
    server->setFault("GET", "/slow", Fault{Fault::Kind::StallAfterHeaders, 0, {}, 0, -1});
    struct Case {
        const char* name;
        Timeouts program;
        HttpFailure expected;
    } cases[] = {
        {"the body stalls", {0ms, 0ms, 200ms, 0ms}, HttpFailure::ChunkTimeout},
        {"the whole reply is too slow", {0ms, 0ms, 0ms, 300ms}, HttpFailure::TotalTimeout},
    };
    for (const Case& c : cases) {
        // get() below passes no timeouts, so the limits set here are what has to end the request.
        setDefaultLimits(c.program);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = get("/slow");
        EXPECT_EQ(response.failure, c.expected) << c.name;
        EXPECT_FALSE(response.failureText.isEmpty()) << c.name;
        // Ten seconds lies far above the 200 and 300 ms set here and well below the built-in 30 s,
        // so a pass shows that the replaced limits were used.
        EXPECT_LT(clock.elapsed(), 10000) << c.name;
    }
    // Later tests in the same process would inherit the short limits. The checks in the loop are
    // EXPECTs, which carry on after a failure; an ASSERT there would return before this line.
    setDefaultLimits({});
    EXPECT_EQ(defaultLimits().betweenChunks, 30s) << "zero restores the built-in limits";
    EXPECT_EQ(defaultLimits().total, 120s);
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
    // The request is copied, not moved, because the second half sends it again with another sink.
    HttpResponse response = QCoro::waitFor(send(request));
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(received, big);
    // A body handed to a sink is not collected a second time in the response.
    EXPECT_TRUE(response.body.isEmpty());

    // Returning false from the sink ends the request, reported as Aborted and so distinguishable
    // from a network failure.
    request.sink = [](const QByteArray&) { return false; };
    response = QCoro::waitFor(send(request));
    EXPECT_EQ(response.failure, HttpFailure::Aborted);
}

// Tests both sides of the boundary: 100000 bytes pass and 100001 fail, whether the body is
// collected or handed to a sink.
TEST_F(HttpClientTest, BodyLongerThanTheMaximumIsItsOwnFailure) {
    constexpr qint64 kMax = 100000;
    server->route("GET", "/sized", [](const testserver::Request& request) {
        const qsizetype size = request.query.queryItemValue("n").toLongLong();
        return Reply{200, "application/octet-stream", QByteArray(size, 'x')};
    });
    struct Case {
        qint64 size;
        bool sink;
        HttpFailure expected;
    } cases[] = {
        {kMax, false, HttpFailure::None},
        {kMax + 1, false, HttpFailure::TooLarge},
        {kMax, true, HttpFailure::None},
        {kMax + 1, true, HttpFailure::TooLarge},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.size) + (c.sink ? " into a sink" : "");
        qint64 sunk = 0;
        HttpRequest request;
        request.url = QUrl(server->baseUrl() + "/sized?n=" + QString::number(c.size));
        request.maxBodyBytes = kMax;
        if (c.sink)
            request.sink = [&](const QByteArray& chunk) {
                sunk += chunk.size();
                return true;
            };
        const HttpResponse response = QCoro::waitFor(send(std::move(request)));
        EXPECT_EQ(response.failure, c.expected) << name;
        // A body is expected in one case of the four, success without a sink. After TooLarge the
        // part already read is dropped, not returned cut short.
        EXPECT_EQ(response.body.size(), c.expected == HttpFailure::None && !c.sink ? c.size : 0)
            << name;
        // The sink may have taken earlier chunks before the maximum was passed, so this is an
        // upper bound and not zero. Whoever owns the sink has to discard them when the request
        // fails.
        EXPECT_LE(sunk, kMax) << name;
    }
    EXPECT_EQ(failureText(HttpFailure::TooLarge), QStringLiteral("javob juda katta"));
}

// A server that never stops sending: the request ends once the maximum is
// passed, having read little beyond it, and memory does not grow with what
// the server would still send.
TEST_F(HttpClientTest, EndlessBodyEndsAtTheMaximumWithMemoryFlat) {
    server->route("GET", "/endless", [](const testserver::Request&) {
        return Reply{200, "application/json", QByteArray(1000, '[')};
    });
    // Turns the short reply above into one that has no end.
    server->setFault("GET", "/endless", Fault{Fault::Kind::Endless, 0, {}, 0, -1});
    struct Case {
        const char* name;
        std::optional<qint64> max;
    } cases[] = {{"default maximum", std::nullopt}, {"1 MiB", 1024 * 1024}};
    for (const Case& c : cases) {
        const qint64 max = c.max.value_or(kDefaultMaxBodyBytes);
        // The server's counter runs on across the cases, so each case works with the difference.
        const qint64 sentBefore = server->endlessBytesSent();
        // The peak is reset before the starting value is read; otherwise a high mark left by
        // earlier tests would count against this request.
        const bool measured = resetPeakMemory();
        const std::optional<MemoryUse> before = memoryUse();
        HttpRequest request;
        request.url = QUrl(server->baseUrl() + "/endless");
        // Without a maximum of its own the request keeps its initial value, which has to equal
        // kDefaultMaxBodyBytes for the first case to hold.
        if (c.max) request.maxBodyBytes = *c.max;
        request.timeouts.total = 60s;  // only so that a failing run ends
        const HttpResponse response = QCoro::waitFor(send(std::move(request)));
        const std::optional<MemoryUse> after = memoryUse();

        EXPECT_EQ(response.failure, HttpFailure::TooLarge) << c.name;
        EXPECT_TRUE(response.sent) << c.name;
        EXPECT_TRUE(response.body.isEmpty()) << c.name;
        // The client read past the maximum and then closed the connection:
        // beyond what the system's socket buffers hold, nothing more is sent.
        const qint64 sent = server->endlessBytesSent() - sentBefore;
        EXPECT_GT(sent, max) << c.name;
        // The margin covers data already in socket buffers: with a maximum of 1 MiB, the server
        // may have sent anything between 1 and 33 MiB.
        EXPECT_LT(sent, max + 32 * 1024 * 1024) << c.name;
        // (A write the server had already queued may still go out.)
        test::spin(100ms);
        EXPECT_LE(server->endlessBytesSent() - sentBefore - sent, 512 * 1024) << c.name;
        // The body held up to the maximum and the chunks read on the way (kept
        // a while longer by the address sanitizer); nothing in proportion to
        // the endless rest.
        if (measured && before && after) {
            // For the 1 MiB case this allows growth of 36 MiB over the starting value. It is
            // skipped where /proc gave no figures.
            EXPECT_LT(after->peak - before->now, 4 * max + 32 * 1024 * 1024) << c.name;
        }
    }
}

// The same request is sent twice and just the trusted authorities change in between, so the
// different outcome comes from the certificate check.
TEST_F(HttpClientTest, TlsIsVerifiedAgainstTrustedAuthorities) {
    QFile certFile(test::testData("tls/server.pem"));
    QFile keyFile(test::testData("tls/server.key"));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate cert(&certFile, QSsl::Pem);
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    // Qt reports a PEM file it cannot parse as a null object, not as an error, so this is checked
    // before the server uses it.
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
    // The handshake failed before any part of the HTTP request was written.
    EXPECT_FALSE(response.sent);

    QFile authority(test::testData("tls/ca.pem"));
    ASSERT_TRUE(authority.open(QIODevice::ReadOnly));
    // This has to follow the refusal above: it changes what the client trusts from here on, and
    // nothing in the test takes it back.
    addTrustedCertificates(authority.readAll());
    response = QCoro::waitFor(send(request));
    EXPECT_TRUE(response.ok()) << response.failureText.toStdString();
    EXPECT_EQ(response.status, 200);
}

}  // namespace
}  // namespace zm::net
