#pragma once
// Qt Network and what it brings (the Kerberos libraries, the proxy resolver)
// come from the module library "zm_net" in the program's data folder, loaded
// with the first request, so that they stay out of the start-up. This is the
// module's side of the HTTP layer: the transport alone, the address checks
// having been made before it is called.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>
#include <chrono>

#include "app/net/http_client.h"

namespace zm::net {

// The answer to a plain GET with the toolkit's own settings.
struct PlainGetReply {
    // False when the time ran out first.
    bool finished = false;
    // False when no HTTP status came back.
    bool answered = false;
    int status = 0;
    QByteArray body;
};

struct NetworkModule {
    // Certificates (PEM) of authorities trusted beside the system's.
    QCoro::Task<HttpResponse> (*send)(HttpRequest request, QList<QByteArray> trustedPem);
    QCoro::Task<PlainGetReply> (*plainGet)(QUrl url, std::chrono::milliseconds timeout);
};

using NetworkModuleEntry = const NetworkModule* (*)();
inline constexpr const char* kNetworkModuleSymbol = "zm_net_module";

// The loaded module, or nullptr (with a warning naming the loader's message
// once) when it cannot be loaded.
const NetworkModule* networkModule();

}  // namespace zm::net
