#pragma once
// Installing a newer build of the program. A verified archive is unpacked
// into a folder of its own under the update root and recorded in
// "pending.json"; the staged program is then started in applier mode
// ("--zm-apply-update"), waits for the old program to end, backs the
// installed folder up, copies itself over it (each file replaced by one
// rename, so that a killed copy leaves every file whole) and starts the
// updated program. A copy that fails puts the backup back; a staged build
// gets at most two launches. All state lives in files: the class has only
// static members.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/update/update_check.h"

namespace zm {

class WindowsUpdater {
public:
    static constexpr const char* kApplierSwitch = "--zm-apply-update";
    static constexpr int kMaxLaunches = 2;

    // "zelmoran_app.exe" on Windows, "zelmoran_app" elsewhere.
    static QString programFileName();
    // True for "--zm-apply-update" first among at least four arguments.
    static bool isApplierInvocation(const QStringList& arguments);

    // The folder of the running program.
    static QString programFolder();
    // LOCALAPPDATA (else the per-user data root), then
    // "VivazozadeVuzarovo/update"; created owner-only when it is used.
    static QString updateRoot();

    // The installed program can update itself: not a development build (a
    // path with build/windows in it, or a folder holding CMakeCache.txt) and
    // its folder can be written.
    static bool supported();
    // The staged build whose program file is there, newer than this one.
    static std::optional<int> readyBuild();

    // Downloads, verifies and unpacks the build, and records it; true when it
    // is ready. A second call while one runs waits for that one.
    static QCoro::Task<bool> stage(int build, UpdateFile file);
    // Starts the staged program in applier mode; true when it started (the
    // caller then ends the program). After two launches of one build the
    // update root goes (the backup put back first where a copy had begun).
    static bool launchApplier();
    // At every start: true when it started the applier of a staged build
    // (the caller exits at once); a stale record clears the update root.
    static QCoro::Task<bool> applyPendingOnStartup();
    // The applier mode: waits for the old program, installs, starts the
    // program of the installed folder and ends the process with exit code 0.
    static QCoro::Task<> runApplier(QStringList arguments);
    // Backs installed up, then copies staged over it; on a failure the
    // backup is copied back. True when the staged files are in place.
    static bool installFiles(const QString& installed, const QString& staged);

    // "pending.json" as a JSON object, or none.
    static std::optional<nlohmann::ordered_json> readPending();
    // True when the file can be opened for appending (or does not exist): a
    // running program's file refuses that.
    static bool unlocked(const QString& file);

    // Tests: the program folder, the wait for the old program, and what
    // starts a detached process (program, arguments, working folder).
    using Launcher = std::function<bool(const QString&, const QStringList&, const QString&)>;
    static void setProgramFolderForTesting(const QString& folder);
    static void setUnlockWaitForTesting(int tries, std::chrono::milliseconds interval);
    static void setLauncherForTesting(Launcher launcher);
};

}  // namespace zm
