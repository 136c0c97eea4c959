/*
 * Checks what the settings screen shows and changes: the login card, the theme selector and the
 * logout dialog. The first test feeds plain AuthUser records to SettingsScreenInfo::of and needs
 * no window. The others share a fixture that starts a local test server, points the login address
 * at it and brings the login and theme to a known state around each test. A test that needs an
 * account signs in first and opens the screen afterwards, then works on it by object name through
 * a ScreenFrame. Results are read from the labels, from Auth and from the theme file on disk.
 */
#include "app/frame/settings_screen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <nlohmann/json.hpp>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "app/theme/theme_mode.h"
#include "tests/support/screen_frame.h"
#include "tools/test_server/test_server.h"

namespace zm {
namespace {

// The id is the same "1001" that logIn() has a token issued for, so the local record and the
// server speak of one user. nullopt means the field is not known; an empty string is a different
// input, and one case below passes it as the phone.
AuthUser user(const char* provider, std::optional<QString> email, std::optional<QString> username,
              std::optional<QString> phone, std::optional<QString> tgId, QString name = {}) {
    AuthUser u;
    u.id = QStringLiteral("1001");
    u.provider = QString::fromLatin1(provider);
    u.name = std::move(name);
    u.email = std::move(email);
    u.username = std::move(username);
    u.phone = std::move(phone);
    u.tgId = std::move(tgId);
    return u;
}

TEST(SettingsScreenInfo, DescribesEveryKindOfLogin) {
    // For Telegram the value falls from phone to username to ID to a fixed text: with
    // "+998901234567" and "ali" the phone wins, with an empty phone it is "@ali", with only tgId
    // "77" it is "Telegram ID: 77". Google has no such fallback: without an email the
    // unknown-address text comes, though username and phone are filled.
    const std::optional<QString> none;
    struct Case {
        AuthUser user;
        SettingsScreenInfo info;
    } cases[] = {
        {user("google", "ali@gmail.com", none, none, none),
         {"mail_outline", "Kirish usuli: Google (Gmail)", "ali@gmail.com"}},
        {user("google", none, "ali", "+998901234567", none),
         {"mail_outline", "Kirish usuli: Google (Gmail)", "Gmail manzili noma'lum"}},
        {user("telegram", none, "ali", "+998901234567", "77"),
         {"send", "Kirish usuli: Telegram bot", "+998901234567"}},
        {user("telegram", none, "ali", "", "77"), {"send", "Kirish usuli: Telegram bot", "@ali"}},
        {user("telegram", none, none, none, "77"),
         {"send", "Kirish usuli: Telegram bot", "Telegram ID: 77"}},
        {user("telegram", none, none, none, none),
         {"send", "Kirish usuli: Telegram bot", "raqam yuborilmagan"}},
    };
    for (const Case& c : cases) {
        // A failure in the loop names the same source line for every case, so the expected value
        // goes into the trace to tell which one it was.
        SCOPED_TRACE(c.info.value.toStdString());
        EXPECT_EQ(SettingsScreenInfo::of(c.user), c.info);
    }
}

class SettingsScreenTest : public ::testing::Test {
protected:
    testserver::TestServer server;
    void SetUp() override {
        // A failed listen() ends SetUp here and GoogleTest skips the test body. The address is
        // asked for only after the server listens.
        ASSERT_TRUE(server.listen());
        net::setSettingOverride("ZM_LOGIN_URL", server.baseUrl());
        Auth::resetForTesting();
        Auth::clear();
        // Fixes the system look as dark, so Mode::System has one known result whatever the machine
        // itself uses.
        ZmThemeMode::setSystemDarkProvider([] { return true; });
        ZmThemeMode::instance().set(ZmThemeMode::Mode::System);
    }
    // These settings outlive the fixture, so each is put back or dropped; otherwise the next test
    // in the process would start from them.
    void TearDown() override {
        Auth::clear();
        ZmThemeMode::instance().set(ZmThemeMode::Mode::System);
        ZmThemeMode::setSystemDarkProvider({});
        net::clearSettingOverrides();
    }
    void logIn(AuthUser u) {
        auto session = std::make_shared<AuthSession>();
        session->token = server.issueToken(QStringLiteral("1001"));
        session->user = std::move(u);
        Auth::save(session);
    }
    // A second route lies under the settings screen, so a logout has more to remove than the
    // screen it was pressed on.
    SettingsScreen* open(test::ScreenFrame& f) {
        auto* under = new QWidget;
        under->setObjectName(QStringLiteral("some_screen"));
        f.nav()->pushDetached(under);
        auto* screen = new SettingsScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
};

TEST_F(SettingsScreenTest, ShowsTheLoginAndTheFreshRecordFromTheServer) {
    // "Eski Ism" and "eski" differ from the server's record on purpose: the labels can match only
    // after the fetched record has replaced the stored one.
    logIn(user("telegram", std::nullopt, "eski", std::nullopt, std::nullopt, "Eski Ism"));
    test::ScreenFrame f;
    open(f);
    ASSERT_NE(f.find("account_card"), nullptr);
    // The server knows the user as "Sinov O'qituvchi" with a username.
    EXPECT_TRUE(test::waitUntil([&] {
        // The label is looked up again on each poll and checked for null, so the wait holds even
        // if the card is rebuilt meanwhile.
        auto* name = f.find<QLabel>("user_name");
        return name && name->text() == "Sinov O'qituvchi";
    }));
    EXPECT_EQ(f.find<QLabel>("login_value")->text(), "@sinov_oqituvchi");
    EXPECT_EQ(f.find<QLabel>("login_kind")->text(), "Kirish usuli: Telegram bot");
    EXPECT_TRUE(f.find<QPushButton>("logout_btn")->isEnabled());
}

TEST_F(SettingsScreenTest, WithoutALoginThereIsNoAccountAndNoLogout) {
    test::ScreenFrame f;
    open(f);
    EXPECT_EQ(f.find("account_card"), nullptr);
    EXPECT_FALSE(f.find<QPushButton>("logout_btn")->isEnabled());
}

TEST_F(SettingsScreenTest, ThemeSelectorShowsAndStoresTheMode) {
    // Screens are reachable only while somebody is signed in.
    logIn(user("telegram", std::nullopt, "eski", std::nullopt, std::nullopt, "Eski Ism"));
    test::ScreenFrame f;
    open(f);
    // Collects every checked button, so comparing with a one-entry list also proves that the other
    // two are off.
    auto active = [&] {
        QStringList on;
        for (const char* key : {"theme_system", "theme_light", "theme_dark"})
            if (f.find<QPushButton>(key)->isChecked()) on << key;
        return on;
    };
    EXPECT_EQ(active(), QStringList{"theme_system"});
    EXPECT_TRUE(ZmThemeMode::instance().isDark(&f.app));
    ASSERT_TRUE(f.click("theme_light"));
    EXPECT_EQ(ZmThemeMode::instance().mode(), ZmThemeMode::Mode::Light);
    // The system provider still answers dark, so false here shows that the chosen mode wins over
    // the system.
    EXPECT_FALSE(ZmThemeMode::instance().isDark(&f.app));
    EXPECT_EQ(active(), QStringList{"theme_light"});
    QFile file(ZmThemeMode::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as parsed JSON: spacing does not matter, but an extra key would fail.
    EXPECT_EQ(nlohmann::json::parse(file.readAll().toStdString()),
              nlohmann::json({{"mode", "light"}}));
}

TEST_F(SettingsScreenTest, LogoutAsksThenLeavesOnlyTheHomeRoute) {
    logIn(user("google", "ali@gmail.com", std::nullopt, std::nullopt, std::nullopt, "Ali"));
    test::ScreenFrame f;
    SettingsScreen* screen = open(f);
    ASSERT_TRUE(f.click("logout_btn"));
    ASSERT_TRUE(f.waitFor("logout_cancel"));
    EXPECT_EQ(f.find<QLabel>("dialog_title")->text(), "Profildan chiqish");
    ASSERT_TRUE(test::waitUntil([&] { return f.find("logout_cancel")->hasFocus(); }));
    ASSERT_TRUE(f.click("logout_cancel"));
    // The first dialog has to be gone before the second click, or the lookups below could find its
    // buttons.
    ASSERT_TRUE(test::waitUntil([&] { return f.find("app_dialog") == nullptr; }));
    EXPECT_NE(Auth::current(), nullptr);
    EXPECT_EQ(f.nav()->current(), screen);

    ASSERT_TRUE(f.click("logout_btn"));
    ASSERT_TRUE(f.waitFor("logout_confirm"));
    ASSERT_TRUE(f.click("logout_confirm"));
    // Depth 1 is the home route alone: both the settings screen and the route under it are gone.
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->depth() == 1; }));
    EXPECT_EQ(Auth::current(), nullptr);
    EXPECT_FALSE(QFile::exists(Auth::filePath()));
}

}  // namespace
}  // namespace zm
