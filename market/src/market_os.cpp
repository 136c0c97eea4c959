/*
 * Forwards the market's questions and orders to MarketInstaller through one adapter, and decides
 * which MarketOs callers get: the one put in with setInstance, else the adapter.
 */
#include "market/src/market_os.h"

#include "market/src/installer_io.h"

namespace zm {

namespace {

// The market installer of this program.
class Installer : public MarketOs {
public:
    QCoro::Task<QMap<QString, InstalledApp>> installed() override {
        auto asking = MarketInstaller::installed();
        co_return co_await std::move(asking);
    }
    QCoro::Task<bool> schemeRegistered(QString scheme) override {
        auto asking = MarketInstaller::schemeRegistered(scheme);
        co_return co_await std::move(asking);
    }
    QCoro::Task<void> launch(InstalledApp app) override {
        MarketInstaller::launch(app);
        co_return;
    }
    QCoro::Task<InstalledApp> install(MarketApp app, MarketTarget target,
                                      Progress progress) override {
        // An empty progress function is allowed; calling it unchecked would throw
        // bad_function_call in the middle of an install.
        MarketInstaller::Progress report = [progress](double f, const QString& stage) {
            if (progress) progress(f, stage);
        };
        try {
            auto installing = MarketInstaller::install(app, target, std::move(report));
            // Awaited inside the try, so a failure raised after a suspension is translated too.
            // Other exceptions pass through unchanged.
            co_return co_await std::move(installing);
        } catch (const InstallUnsupported&) {
            throw MarketUnsupported("not supported");
        }
    }
};

std::shared_ptr<MarketOs>& current() {
    static std::shared_ptr<MarketOs> os;
    return os;
}

}  // namespace

MarketOs& MarketOs::instance() {
    static Installer installer;
    // The adapter is a static of its own, so setting null falls back to it.
    return current() ? *current() : installer;
}

void MarketOs::setInstance(std::shared_ptr<MarketOs> os) {
    current() = std::move(os);
}

}  // namespace zm
