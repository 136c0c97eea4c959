// Feeds arbitrary bytes to the reader of the stored login, "auth.json".
// It gives no login or one whose token carries the login tokens' prefix and
// whose account is not of the retired web sign-in; a login read stores and
// reads back the same, and signing out leaves no login to read.

#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string text(const zm::AuthSession& s) {
    return s.token.toStdString() + '\n' + s.user.toJson().dump();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = zm::Auth::filePath();
    zm::fuzz::removeOthers(QFileInfo(path).absolutePath(), {});
    zm::fuzz::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    zm::Auth::resetForTesting();

    const zm::AuthSessionPtr session = zm::Auth::load();
    if (session) {
        if (!session->token.startsWith(zm::net::loginTokenPrefix())) std::abort();
        if (session->user.provider == QLatin1String("google")) std::abort();
        zm::Auth::save(session);
        if (zm::Auth::current() != session) std::abort();
        const zm::AuthSessionPtr back = zm::Auth::load();
        if (!back || text(*back) != text(*session)) std::abort();
    }
    if (!zm::Auth::clear() || zm::Auth::load() || zm::Auth::current()) std::abort();
    return 0;
}
