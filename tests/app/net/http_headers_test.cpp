// The headers hook of a request: it sees the status before any chunk of the
// body reaches the sink, and refusing it keeps the body away from the sink.
#include <gtest/gtest.h>

#include "app/net/http_client.h"
#include "tests/support/local_servers.h"

namespace zm::net {
namespace {

using testserver::Reply;

using HttpHeadersTest = test::LocalServers;

// The large file goes out in pieces of 50000 bytes, four for the 200000, so the hook is checked
// against a body that arrives over time. A refusal ends as Aborted with either status.
TEST_F(HttpHeadersTest, HookRunsOnceBeforeTheFirstChunkAndMayRefuse) {
    server->route("GET", "/file", [](const testserver::Request&) {
        Reply reply{200, "application/octet-stream", QByteArray(200000, 'a')};
        reply.chunkBytes = 50000;
        reply.chunkIntervalMs = 5;
        return reply;
    });
    server->route("GET", "/missing", [](const testserver::Request&) {
        return Reply{404, "text/html", "<html>no such file</html>"};
    });
    struct Case {
        const char* path;
        bool accept;
        int status;
        qint64 sunk;
        HttpFailure failure;
    } cases[] = {
        {"/file", true, 200, 200000, HttpFailure::None},
        // An error page never reaches the sink once the hook refuses it.
        {"/missing", false, 404, 0, HttpFailure::Aborted},
        {"/file", false, 200, 0, HttpFailure::Aborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Declared inside the loop so that each case starts empty; the hook and the sink write to
        // these by reference while waitFor() runs.
        std::vector<std::string> order;
        int hookStatus = 0;
        QByteArray length;
        qint64 sunk = 0;
        HttpRequest request;
        request.url = QUrl(server->baseUrl() + c.path);
        request.onHeaders = [&](int status, const QList<std::pair<QByteArray, QByteArray>>& h) {
            order.push_back("headers");
            hookStatus = status;
            // Header names are case-insensitive in HTTP, so the comparison ignores case.
            for (const auto& [name, value] : h)
                if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value;
            return c.accept;
        };
        request.sink = [&](const QByteArray& chunk) {
            // Consecutive chunks are folded into one entry, so an accepted file gives "headers",
            // "chunk" however the body was split. A late second hook call would still add its own
            // entry.
            if (order.empty() || order.back() != "chunk") order.push_back("chunk");
            sunk += chunk.size();
            return true;
        };
        const HttpResponse response = QCoro::waitFor(send(std::move(request)));
        EXPECT_EQ(response.failure, c.failure);
        EXPECT_EQ(hookStatus, c.status);
        EXPECT_EQ(sunk, c.sunk);
        // Stops here if neither callback ran, because front() on an empty vector is undefined.
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "headers");
        EXPECT_EQ(std::count(order.begin(), order.end(), "headers"), 1);
        // The hook sees the announced length before the body arrives, even in the case where it
        // then refuses.
        if (c.status == 200) EXPECT_EQ(length, "200000");
    }
}

}  // namespace
}  // namespace zm::net
