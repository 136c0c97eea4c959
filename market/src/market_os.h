#pragma once
// What the market asks of this computer: the programs it installed, whether
// another program's address scheme is registered, starting an installed
// program, and installing or updating one from its archive. The program's
// market installer answers these; tests put a fake in its place.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "market/src/models.h"

namespace zm {

// An operation this computer cannot do (no installer for its system).
class MarketUnsupported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MarketOs {
public:
    virtual ~MarketOs() = default;
    // Installed programs whose program file is still there, by catalog id.
    virtual QCoro::Task<QMap<QString, InstalledApp>> installed() = 0;
    virtual QCoro::Task<bool> schemeRegistered(QString scheme) = 0;
    // Starts the installed program; throws when it cannot.
    virtual QCoro::Task<void> launch(InstalledApp app) = 0;
    // Installs the target's archive, reporting (fraction, stage key:
    // "download", "verify", "extract", "done"); throws UserError with the
    // text to show, MarketUnsupported, or anything else for "Xatolik".
    using Progress = std::function<void(double, QString)>;
    virtual QCoro::Task<InstalledApp> install(MarketApp app, MarketTarget target,
                                              Progress progress) = 0;

    // The one in force.
    static MarketOs& instance();
    // Replaces it (null: the program's own again).
    static void setInstance(std::shared_ptr<MarketOs> os);
};

}  // namespace zm
