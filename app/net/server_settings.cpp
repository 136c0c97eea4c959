/*
 * Resolves each server address or name at the moment it is asked for, so a changed override counts
 * from the next call on. The address getters pass the result through trimmedBase, so callers can
 * append a path that begins with a slash; the names and the token prefix come back as set. The
 * override table has no lock, so its users must keep to one thread.
 */
#include "app/net/server_settings.h"

#include <QHash>

#include "app/utils/data_folder.h"

namespace zm::net {
namespace {

QHash<QString, QString>& overrides() {
    static QHash<QString, QString> values;
    return values;
}

QString trimmedBase(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

}  // namespace

QString setting(const char* variable, const char* fallback) {
    const QString key = QString::fromLatin1(variable);
    const auto found = overrides().constFind(key);
    // An override that holds an empty string still wins here, while an empty environment variable
    // falls through to the default.
    if (found != overrides().constEnd()) return *found;
    const QString env = qEnvironmentVariable(variable);
    if (!env.isEmpty()) return env;
    return QString::fromUtf8(fallback);
}

void setSettingOverride(const char* variable, std::optional<QString> value) {
    const QString key = QString::fromLatin1(variable);
    if (value)
        overrides().insert(key, *value);
    else
        overrides().remove(key);
}

void clearSettingOverrides() {
    overrides().clear();
}

QString loginServerUrl() {
    return trimmedBase(setting("ZM_LOGIN_URL", "https://api.zelmoran.uz"));
}

QString classRegisterUrl() {
    return trimmedBase(setting("ZM_QV_URL", "https://jurnal.qivora.uz"));
}

QString platformUrl() {
    return trimmedBase(setting("ZM_PLATFORM_URL", "https://platforma.zelmoran.uz"));
}

QString platformFallbackUrl() {
    return trimmedBase(setting("ZM_PLATFORM_FALLBACK_URL", "https://zaxira.zelmoran.uz"));
}

QString botLinkBase() {
    return trimmedBase(setting("ZM_BOT_LINK_URL", "https://t.me"));
}

QString loginBotName() {
    return setting("ZM_LOGIN_BOT", "ZelmoranKirishBot");
}

QString supportHandle() {
    return setting("ZM_SUPPORT_HANDLE", "zelmoran_yordam");
}

QString loginTokenPrefix() {
    return setting("ZM_TOKEN_PREFIX", "zm1.");
}

bool localHttpAllowed() {
    // Only the exact text "1" counts, and it is read straight from the environment, so
    // setSettingOverride has no effect on it.
    return isTestRun() || qEnvironmentVariable("ZM_ALLOW_LOCAL_HTTP") == QLatin1String("1");
}

}  // namespace zm::net
