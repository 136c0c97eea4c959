#include "app/sync/sync_service.h"

namespace zm {

std::function<bool()> SyncService::isHome = [] { return true; };

SyncService& SyncService::instance() {
    static SyncService* service = new SyncService;
    return *service;
}

void SyncService::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit statusChanged(status_);
}

QCoro::Task<> SyncService::run(bool force) {
    Q_UNUSED(force);
    co_return;
}

}  // namespace zm
