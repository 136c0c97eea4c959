#pragma once
// A fixture that starts the local stand-in of the maker's servers on a free
// port of 127.0.0.1 and points the login server, both platform bases, the
// class register and the bot link at it. Login, platform and register
// timing are reset around every test.

#include <gtest/gtest.h>

#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::test {

class LocalServers : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A port on which nothing listens.
    static quint16 closedPort();
    // Points the platform's main and fallback bases at these addresses.
    void setPlatformBases(const QString& main, const QString& fallback);

    std::unique_ptr<testserver::TestServer> server;
};

}  // namespace zm::test
