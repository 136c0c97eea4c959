// The local stand-in of the maker's servers can be told over HTTP how to
// misbehave, so a running application can be shown each failure.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/account/auth.h"
#include "app/net/http_client.h"
#include "tests/support/local_servers.h"

namespace zm::net {
namespace {

// Control paths and ordinary paths go through the same post(), so the tests steer the server just
// as an outside program would.
class TestServerControl : public test::LocalServers {
protected:
    HttpResponse post(const QString& path, const QByteArray& body) {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(server->baseUrl() + path);
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body;
        return QCoro::waitFor(send(std::move(request)));
    }
};

TEST_F(TestServerControl, FaultsAndUsersAreSetOverHttp) {
    // Steps that later lines depend on are ASSERTs. From here the fault answers for this method
    // and path in place of the normal handler.
    ASSERT_EQ(post("/_control/fault",
                   R"({"method": "POST", "path": "/zm/status", "status": 503, "body": "x"})")
                  .status,
              200);
    HttpResponse status = post("/zm/status", R"({"token": "zm1.x"})");
    EXPECT_EQ(status.status, 503);
    EXPECT_EQ(status.body, "x");
    // An unknown kind is answered with 400 and not quietly taken for some default.
    EXPECT_EQ(post("/_control/fault", R"({"method": "POST", "path": "/zm/status", "kind": "odd"})")
                  .status,
              400);
    ASSERT_EQ(
        post("/_control/fault", R"({"method": "POST", "path": "/zm/status", "kind": "endless"})")
            .status,
        200);
    // post() sets no maximum, so it is the client's default that ends this reply.
    EXPECT_EQ(post("/zm/status", R"({"token": "zm1.x"})").failure, HttpFailure::TooLarge);
    ASSERT_EQ(post("/_control/clear", "{}").status, 200);
    // With the faults cleared the normal handler answers again, and for this route an unknown
    // token means 404.
    EXPECT_EQ(post("/zm/status", R"({"token": "zm1.x"})").status, 404);

    const QString token = server->issueToken(server->defaultUserId);
    // No id is given, so the change applies to the default user, the one the token was issued to.
    ASSERT_EQ(post("/_control/user", R"({"blocked": true, "off": true, "name": "Yangi"})").status,
              200);
    const auto reply = decodeJson(
        post("/zm/status", QByteArray(R"({"token": ")") + token.toLatin1() + "\"}").body);
    // Reading through an empty optional is undefined, so a reply that is not JSON ends the test
    // here.
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["user"]["blocked"], true);
    EXPECT_EQ((*reply)["user"]["off"], true);
    EXPECT_EQ((*reply)["user"]["name"], "Yangi");
    // This "404" is a user id that does not exist; that the status is the same number is a
    // coincidence.
    EXPECT_EQ(post("/_control/user", R"({"id": "404"})").status, 404);
}

TEST_F(TestServerControl, NewsForASignedInTeacherAndReplacedOverHttp) {
    // Unlike the status route, this one answers an unknown token with 401.
    EXPECT_EQ(post("/zm/news", R"({"token": "zm1.unknown"})").status, 401);
    const QByteArray token = server->issueToken(server->defaultUserId).toLatin1();
    const QByteArray body = R"({"token": ")" + token + "\"}";
    auto reply = decodeJson(post("/zm/news", body).body);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["ok"], true);
    // The size is an ASSERT because the first entry is indexed next.
    ASSERT_EQ((*reply)["news"].size(), 3u);
    // One of the samples links to a page the stand-in serves.
    const QUrl link(QString::fromStdString((*reply)["news"][0]["link"].get<std::string>()));
    HttpRequest page;
    page.url = link;
    EXPECT_EQ(QCoro::waitFor(send(std::move(page))).status, 200);

    // The list must be an array; an object is refused.
    EXPECT_EQ(post("/_control/news", R"({"news": {}})").status, 400);
    ASSERT_EQ(post("/_control/news", R"({"news": [{"id": 1, "title": "Bitta"}]})").status, 200);
    reply = decodeJson(post("/zm/news", body).body);
    ASSERT_TRUE(reply);
    // Comparing the whole dump shows that the new list replaced the three samples and was not
    // added to them.
    EXPECT_EQ((*reply)["news"].dump(), R"([{"id":1,"title":"Bitta"}])");
    server->revoke(QString::fromLatin1(token));
    // The same body was accepted a moment ago, so the 401 comes from the revoked token alone.
    EXPECT_EQ(post("/zm/news", body).status, 401);
}

// One document per user, found by the login token; a write must name the
// revision it read.
TEST_F(TestServerControl, SyncKeepsOneDocumentPerUserByRevision) {
    // Here the token travels in a header and not in the JSON body, so a GET can be sent without
    // one.
    auto sync = [this](const QByteArray& method, const QString& token, const QByteArray& body) {
        HttpRequest request;
        request.method = method;
        request.url = QUrl(server->baseUrl() + "/api/sync");
        request.headers = {{"X-Zm-Token", token.toLatin1()},
                           {"Content-Type", "application/json; charset=utf-8"}};
        if (!body.isEmpty()) request.body = body;
        return QCoro::waitFor(send(std::move(request)));
    };
    const QString token = server->issueToken(server->defaultUserId);
    EXPECT_EQ(sync("GET", "zm1.unknown", {}).status, 401);
    EXPECT_EQ(sync("PUT", "zm1.unknown", R"({"rev":0,"data":{}})").status, 401);
    // A user who has stored nothing reads revision 0 with empty data, so the first write names
    // revision 0 and makes it 1.
    EXPECT_EQ(sync("GET", token, {}).body, R"({"rev":0,"data":{}})");
    EXPECT_EQ(sync("PUT", token, R"({"rev":0,"data":{"s:b":1,"s:a":2}})").status, 200);
    EXPECT_EQ(sync("GET", token, {}).body, R"({"rev":1,"data":{"s:b":1,"s:a":2}})")
        << "kept in the order received";
    // The document is at revision 1 by now, so a write based on 0 is a conflict. The next line
    // names the right revision and fails for its data, which must be an object.
    EXPECT_EQ(sync("PUT", token, R"({"rev":0,"data":{}})").status, 409);
    EXPECT_EQ(sync("PUT", token, R"({"rev":1,"data":[]})").status, 400);

    // The write is stored, then the connection drops: the client sees no reply
    // (the transport repeats a dropped PUT once, so both attempts drop).
    ASSERT_EQ(post("/_control/fault",
                   R"({"method": "PUT", "path": "/api/sync", "kind": "drop_after", "times": 2})")
                  .status,
              200);
    // The first attempt moves revision 1 to 2. The repeat still names 1, which is out of date, so
    // the document ends at 2 and not at 3. A client that gets no reply has to read again to learn
    // whether its write was kept.
    EXPECT_FALSE(sync("PUT", token, R"({"rev":1,"data":{"k:1":1}})").ok());
    EXPECT_EQ(sync("GET", token, {}).body, R"({"rev":2,"data":{"k:1":1}})");

    // Another user has a document of their own.
    server->users.insert("2002", server->users.value(server->defaultUserId));
    EXPECT_EQ(sync("GET", server->issueToken("2002"), {}).body, R"({"rev":0,"data":{}})");

    // Control writes skip the revision check: the document goes from 2 straight to 7. Clearing
    // brings back the state of a user who never wrote.
    ASSERT_EQ(post("/_control/sync", R"({"rev": 7, "data": {"t:x": 1}})").status, 200);
    EXPECT_EQ(sync("GET", token, {}).body, R"({"rev":7,"data":{"t:x":1}})");
    ASSERT_EQ(post("/_control/sync", R"({"clear": true})").status, 200);
    EXPECT_EQ(sync("GET", token, {}).body, R"({"rev":0,"data":{}})");
    EXPECT_EQ(post("/_control/sync", R"({"rev": "x"})").status, 400);
}

TEST(TestServerState, SessionsOutliveTheStandIn) {
    // Signed in once, the teacher stays signed in when the stand-in starts
    // again with the same state file.
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    QString token;
    {
        // The inner block destroys the first server before the second one opens the same file, so
        // what survives has to come from the file.
        testserver::TestServer first;
        ASSERT_TRUE(first.keepStateIn(path));
        token = first.issueToken(first.defaultUserId);
        first.users[first.defaultUserId].record["name"] = "Saqlangan";
        // Issues another token and revokes just that one; the token kept above stays valid.
        first.revoke(first.issueToken(first.defaultUserId));
    }
    testserver::TestServer second;
    // The state is loaded before the server listens, so the first request already finds the
    // session.
    ASSERT_TRUE(second.keepStateIn(path));
    ASSERT_TRUE(second.listen());
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(second.baseUrl() + "/zm/status");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray(R"({"token": ")") + token.toLatin1() + "\"}";
    const HttpResponse status = QCoro::waitFor(send(std::move(request)));
    EXPECT_EQ(status.status, 200);

    // A state file that cannot be read is refused and left as it is.
    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    // Closing flushes the text to disk before the third server reads it, and lets the same QFile
    // be opened again for reading.
    broken.close();
    testserver::TestServer third;
    EXPECT_FALSE(third.keepStateIn(broken.fileName()));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    // Compared byte for byte: the refused file was neither emptied nor overwritten with a fresh
    // state.
    EXPECT_EQ(broken.readAll(), "{not json");
}

}  // namespace
}  // namespace zm::net
