/*
 * Runs a test against its own local server by pointing the application's address settings at it.
 * SetUp starts the server first, because the override values are taken from it, then deletes the
 * stored login and platform profile and resets the state held in memory. TearDown drops the
 * overrides before it destroys the server, and ends by storing the test login again.
 */
#include "tests/support/local_servers.h"

#include <QFile>
#include <QTcpServer>

#include "app/account/auth.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/sync/qv_link.h"
#include "tests/support/test_support.h"

namespace zm::test {

void LocalServers::SetUp() {
    server = std::make_unique<testserver::TestServer>();
    // A failure here leaves SetUp at once and the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(server->listen());
    const QString base = server->baseUrl();
    net::setSettingOverride("ZM_LOGIN_URL", base);
    net::setSettingOverride("ZM_PLATFORM_URL", base);
    net::setSettingOverride("ZM_PLATFORM_FALLBACK_URL", base);
    net::setSettingOverride("ZM_QV_URL", base);
    net::setSettingOverride("ZM_BOT_LINK_URL", base + QStringLiteral("/bot"));
    net::setSettingOverride("ZM_LOGIN_BOT", server->botName);
    net::setSettingOverride("ZM_SUPPORT_HANDLE", QStringLiteral("yordam_test"));
    net::setSettingOverride("ZM_TOKEN_PREFIX", server->tokenPrefix);
    QFile::remove(Auth::filePath());
    QFile::remove(PlatformApi::profilePath());
    Auth::resetForTesting();
    Auth::setTiming(Auth::Timing{});
    QvLink::setTiming(QvLink::Timing{});
    PlatformApi::resetForTesting();
}

void LocalServers::TearDown() {
    net::setDefaultLimits({});
    Auth::resetForTesting();
    Auth::setTiming(Auth::Timing{});
    QvLink::setTiming(QvLink::Timing{});
    PlatformApi::resetForTesting();
    net::clearSettingOverrides();
    net::clearTrustedCertificates();
    server.reset();
    QFile::remove(PlatformApi::profilePath());
    // SetUp deleted the login file, so later tests in this process get it back here.
    writeTestLogin();
}

quint16 LocalServers::closedPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which is given up again on closing.
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LocalServers::setPlatformBases(const QString& main, const QString& fallback) {
    net::setSettingOverride("ZM_PLATFORM_URL", main);
    net::setSettingOverride("ZM_PLATFORM_FALLBACK_URL", fallback);
}

}  // namespace zm::test
