#include "market/src/market_os.h"

namespace zm {

namespace {

// Until an installer serves this system: nothing installed, nothing
// registered, and installing is not offered as possible.
class NoInstaller : public MarketOs {
public:
    QCoro::Task<QMap<QString, InstalledApp>> installed() override { co_return {}; }
    QCoro::Task<bool> schemeRegistered(QString) override { co_return false; }
    QCoro::Task<void> launch(InstalledApp) override {
        throw MarketUnsupported("no installer");
        co_return;
    }
    QCoro::Task<InstalledApp> install(MarketApp, MarketTarget, Progress) override {
        throw MarketUnsupported("no installer");
        co_return {};
    }
};

std::shared_ptr<MarketOs>& current() {
    static std::shared_ptr<MarketOs> os;
    return os;
}

}  // namespace

MarketOs& MarketOs::instance() {
    static NoInstaller none;
    return current() ? *current() : none;
}

void MarketOs::setInstance(std::shared_ptr<MarketOs> os) {
    current() = std::move(os);
}

}  // namespace zm
