#pragma once
// Installs the maker's other Windows applications without an installer of
// their own: downloads the application's ZIP archive, checks its length and
// SHA-256, unpacks it into a per-user folder ("<LOCALAPPDATA>/Orbanel/Apps/
// <safe id>"), records it in "installed.json" and puts a shortcut on the
// desktop. Also starts installed applications and tells whether an
// application registered its URL scheme. What the operating system does
// (shortcut, start, registry) sits behind `InstallerSystem`; off Windows
// installing is not supported.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "market/src/models.h"

namespace zm {

// The failure of an install that this computer cannot do at all (another
// platform, a target the market cannot check); the screen says
// "Bu qurilma uchun hali mavjud emas".
class InstallUnsupported : public std::exception {
public:
    const char* what() const noexcept override { return "not supported"; }
};

// What the installer asks of the operating system.
class InstallerSystem {
public:
    virtual ~InstallerSystem() = default;
    // Whether programs of the market's archives can be installed and run here.
    virtual bool supportsInstall() const = 0;
    // A desktop shortcut "<name>.lnk" to exe, starting in dir. Failures are
    // ignored: a missing shortcut never fails an install.
    virtual void makeShortcut(const QString& name, const QString& exe, const QString& dir) = 0;
    // Starts exe with no arguments in dir, detached; false when it did not start.
    virtual bool startDetached(const QString& exe, const QString& dir) = 0;
    // Whether the (checked) scheme is registered for the current user.
    virtual QCoro::Task<bool> schemeRegistered(QString scheme) = 0;
};

// The system of this platform (Windows: shell links, "reg"; elsewhere no
// install and no scheme).
std::shared_ptr<InstallerSystem> platformInstallerSystem();

class MarketInstaller {
public:
    using Progress = std::function<void(double fraction, const QString& stage)>;

    struct Timing {
        std::chrono::milliseconds response{30000};
        std::chrono::milliseconds betweenChunks{120000};
    };
    static void setTimingForTesting(Timing timing);
    // Replaces the operating system's part (tests); null restores the platform's.
    static void setSystemForTesting(std::shared_ptr<InstallerSystem> system);

    // Installed applications whose program file still exists, by id; empty
    // on any failure.
    static QCoro::Task<QMap<QString, InstalledApp>> installed();
    // Downloads, checks, unpacks, registers and links the application;
    // throws UserError (a message to show as it is), InstallUnsupported, or
    // another exception (the network, "Server javobi: <status>", files).
    static QCoro::Task<InstalledApp> install(MarketApp app, MarketTarget target,
                                             Progress progress = {});
    // Starts the installed program; throws UserError when it did not start.
    static void launch(const InstalledApp& app);
    static QCoro::Task<bool> schemeRegistered(QString scheme);

    // The folder everything is installed under, and the registry in it.
    static QString root();
    static QString registryPath();
    // The application's id with everything but a-z, 0-9 and "_" removed.
    static QString safeId(const QString& id);
    // The program file among the top-level files of folder (see the .cpp).
    static std::optional<QString> findExe(const QString& folder,
                                          const std::optional<QString>& wanted);
    // The shortcut's name: the application's name without \ / : * ? " < > |
    // and control characters.
    static QString shortcutName(const QString& name);
    // Writes the registry (through a temporary file and a rename); throws
    // UserError when it could not be written.
    static void save(const QMap<QString, InstalledApp>& apps);
    // Moves a folder (a rename, else a copy of its content).
    static void moveDir(const QString& from, const QString& to);
};

}  // namespace zm
