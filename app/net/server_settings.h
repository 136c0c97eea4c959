#pragma once
// Addresses and names of the maker's servers. Each has a built-in default and
// can be overridden by an environment variable (documented in the README);
// tests override them in-process to point at the local test server.

#include <QString>
#include <optional>

namespace zm::net {

// The value of the setting: an in-process override, else the environment
// variable when set and not empty, else the default.
QString setting(const char* variable, const char* fallback);

// Replaces (or, with nullopt, removes) the in-process value of a setting.
void setSettingOverride(const char* variable, std::optional<QString> value);
void clearSettingOverrides();

// Login server: login, news, class-register bridge, assistant, versions, market.
QString loginServerUrl();
// The class register's service ("Qivora Jurnal"): its snapshot of classes and
// the result drafts. (Its bridge token comes from the login server.)
QString classRegisterUrl();
// The teacher platform's main and fallback base addresses.
QString platformUrl();
QString platformFallbackUrl();
// The messenger's public link base and the login bot's name.
QString botLinkBase();
QString loginBotName();
// The support contact's handle, named in the account-blocked message.
QString supportHandle();
// The four characters every stored login token starts with.
QString loginTokenPrefix();

// True when plain http to 127.0.0.1 is allowed: test runs, or the local
// development switch ZM_ALLOW_LOCAL_HTTP=1 (set by scripts/run.sh).
bool localHttpAllowed();

}  // namespace zm::net
