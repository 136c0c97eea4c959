// Staging and applying a newer build on this machine: the stand-in serves
// the archives, the applier runs in child processes of this test program.
// Whatever breaks (the download, the archive, the copy, the applier itself),
// the installed folder is left with a program that starts.
#include "app/update/windows_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <filesystem>

#include "app/update/update_download.h"
#include "tests/support/applier_child.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"
#include "tools/test_server/update_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testserver::UpdateStub;

// A program that notes where it was started, as the updated program would start.
const QByteArray kProgram = "#!/bin/sh\necho started > started.txt\n";

// Makes missing parent folders and replaces what was there. A failed ASSERT leaves only this
// helper, not the test that called it, so the test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    // Adds the owner's right to run the file and keeps the permissions it already has.
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Paths are relative and sorted, because the iterator promises no order and two listings are
// compared as a whole. Hidden entries are included, so a forgotten dot file shows up too.
QStringList listing(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Asks the file system for the owner's run bit; a missing file gives false.
bool executable(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IXUSR);
}

struct Launch {
    QString program;
    QStringList arguments;
    QString folder;
};

// Holds an installed program and an update root side by side in one scratch folder. A test either
// has stage() fetch an archive from the stub or places a staged build by hand with fakeStaged(),
// then launches, installs or starts up and looks at both folders. The launcher is replaced, so a
// launch is only noted in launches and answered with launchAnswer, unless a test sets its own. The
// record pending.json links the steps: it names the staged folder and counts the launches.
class WindowsUpdaterTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        stub = std::make_unique<UpdateStub>(*server);
        oldLocal = qgetenv("LOCALAPPDATA");
        // Has to be set before updateRoot() is asked for below, or root would point at the real
        // user's folder.
        qputenv("LOCALAPPDATA", QFile::encodeName(scratch.filePath("local")));
        installed = scratch.filePath("Zelmoran");
        writeFile(installed + "/zelmoran_app", "#!/bin/sh\necho old\n", true);
        writeFile(installed + "/data/readme.txt", "old readme\n");
        // No ordinary update contains this file, so it shows whether an installation leaves
        // foreign files alone.
        writeFile(installed + "/mine.txt", "the teacher's own file\n");
        WindowsUpdater::setProgramFolderForTesting(installed);
        WindowsUpdater::setLauncherForTesting(
            [this](const QString& program, const QStringList& arguments, const QString& folder) {
                launches.push_back({program, arguments, folder});
                return launchAnswer;
            });
        setDownloadTimeoutsForTesting({0ms, 2s, 500ms, 0ms});
        root = WindowsUpdater::updateRoot();
    }
    void TearDown() override {
        // The launcher holds a pointer to this fixture, and all three settings outlive the test,
        // so they are put back here.
        WindowsUpdater::setProgramFolderForTesting({});
        WindowsUpdater::setLauncherForTesting({});
        setDownloadTimeoutsForTesting({});
        qputenv("LOCALAPPDATA", oldLocal);
        LocalServers::TearDown();
    }
    // Computed from the bytes the stub serves right now, so an archive has to be set before
    // staging. Size and digest are therefore right even for a bad archive, which then has to be
    // refused for its content.
    UpdateFile announced() const {
        const QByteArray bytes = stub->servedArchive();
        return {server->baseUrl() + "/zm/download/windows",
                QString::fromLatin1(
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                bytes.size()};
    }
    bool stage(int build) { return QCoro::waitFor(WindowsUpdater::stage(build, announced())); }
    int downloads() const { return server->count("GET", "/zm/download/windows"); }
    // Writes the record as it stands, without checks, so that tests can also store builds of the
    // wrong type.
    void writePending(const Json& record) {
        writeFile(root + "/pending.json", QByteArray::fromStdString(record.dump()));
    }
    // A staged build 148 as stage leaves it, by hand.
    QString fakeStaged(int attempts = 0) {
        // Program and readme both differ from the installed ones, so reading either file tells
        // which build is in place.
        const QString dir = root + "/148";
        writeFile(dir + "/zelmoran_app", kProgram, true);
        writeFile(dir + "/data/readme.txt", "new readme\n");
        writePending({{"build", 148}, {"dir", dir.toStdString()}, {"attempts", attempts}});
        return dir;
    }

    QTemporaryDir scratch;
    std::unique_ptr<UpdateStub> stub;
    QByteArray oldLocal;
    QString installed;
    QString root;
    std::vector<Launch> launches;
    bool launchAnswer = true;
};

TEST_F(WindowsUpdaterTest, OnlyAnInstalledWritableProgramUpdatesItself) {
    EXPECT_TRUE(WindowsUpdater::supported());
    // Whether the folder can be written to is found out with a probe file, which must not stay
    // behind.
    EXPECT_FALSE(QFile::exists(installed + "/.zm_write_probe"));
    const QString windowsBuild = scratch.filePath("src/Build/Windows/runner/Release");
    QDir().mkpath(windowsBuild);
    const QString cmakeBuild = scratch.filePath("src/out");
    writeFile(cmakeBuild + "/CMakeCache.txt", "");
    // Three reasons to refuse: the path of a build output, a CMake cache beside the program, and a
    // folder that does not exist.
    for (const QString& folder : {windowsBuild, cmakeBuild, scratch.filePath("missing")}) {
        SCOPED_TRACE(folder.toStdString());
        WindowsUpdater::setProgramFolderForTesting(folder);
        EXPECT_FALSE(WindowsUpdater::supported());
        EXPECT_FALSE(stage(148));
        EXPECT_FALSE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
    }
    // The refusals come before any request is sent.
    EXPECT_EQ(downloads(), 0);
}

TEST_F(WindowsUpdaterTest, TheRootIsTheUsersOwnNeverTheSharedTemporaryFolder) {
    EXPECT_EQ(root, scratch.filePath("local/VivazozadeVuzarovo/update"));
    ASSERT_TRUE(stage(148));
    // Masks out reading and writing by others and reading by the group, and expects none of them
    // to be set. Staging comes first because it creates the root.
    EXPECT_EQ(QFile::permissions(root) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(WindowsUpdaterTest, StagingUnpacksRecordsAndMakesTheProgramRunnable) {
    struct Case {
        const char* kind;
        // The record must name the folder that holds the program, which is one level deeper when
        // the archive wraps its files in a folder.
        const char* dir;  // below the root
    } cases[] = {{"good", "148"}, {"app_folder", "148/App"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A build 148 left from the case before would count as ready, and stage() would return
        // without fetching the new archive.
        std::filesystem::remove_all(root.toStdString());
        QByteArray archive = UpdateStub::archive(c.kind, kProgram);
        stub->setArchive(archive);
        ASSERT_TRUE(stage(148));
        const std::optional<Json> record = WindowsUpdater::readPending();
        ASSERT_TRUE(record);
        EXPECT_EQ((*record)["build"], 148);
        EXPECT_EQ((*record)["attempts"], 0);
        EXPECT_EQ(QString::fromStdString((*record)["dir"].get<std::string>()), root + "/" + c.dir);
        EXPECT_TRUE(executable(root + "/" + c.dir + "/zelmoran_app"));
        EXPECT_EQ(WindowsUpdater::readyBuild(), 148);
        EXPECT_FALSE(QFile::exists(root + "/Zelmoran_148.zip")) << "the archive goes";
        EXPECT_FALSE(QFile::exists(root + "/Zelmoran_148.zip.part"));
    }
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "old readme\n")
        << "only the applier touches the installed folder";
}

TEST_F(WindowsUpdaterTest, StagingWithoutARequestWhenNotNewerOrAlreadyReady) {
    // The boundary: 147 is refused as not newer, while 148 is the first build that can be staged.
    EXPECT_FALSE(stage(147));
    EXPECT_FALSE(stage(3));
    fakeStaged();
    // True although nothing was fetched: the answer means that the build is ready, not that a
    // download took place.
    EXPECT_TRUE(stage(148));
    EXPECT_EQ(downloads(), 0);
}

TEST_F(WindowsUpdaterTest, ArchivesWithoutAProgramOrWithHostileEntriesStageNothing) {
    // Taken before the first archive, so that a file written outside the update root shows up as a
    // difference later.
    const QStringList outside = listing(scratch.path());
    for (const char* kind : {"no_program", "absolute", "dotdot", "backslash", "colon", "control",
                             "link", "encrypted", "many", "huge"}) {
        SCOPED_TRACE(kind);
        stub->setArchive(UpdateStub::archive(kind));
        EXPECT_FALSE(stage(148));
        EXPECT_FALSE(QFile::exists(root + "/pending.json"));
        EXPECT_FALSE(WindowsUpdater::readyBuild());
        // Only the archive that merely lacks a program may leave its unpacked folder behind; for
        // the others no folder may remain.
        if (std::string(kind) != "no_program") EXPECT_FALSE(QDir(root + "/148").exists());
        EXPECT_FALSE(QFile::exists("/tmp/zm_evil"));
        // Nothing new anywhere but inside the update root.
        QStringList now = listing(scratch.path());
        // Everything under "local" is left out of both lists, because staging may create folders
        // there.
        now.erase(std::remove_if(now.begin(), now.end(),
                                 [](const QString& p) { return p.startsWith("local"); }),
                  now.end());
        QStringList before = outside;
        before.erase(std::remove_if(before.begin(), before.end(),
                                    [](const QString& p) { return p.startsWith("local"); }),
                     before.end());
        EXPECT_EQ(now, before);
    }
}

TEST_F(WindowsUpdaterTest, StagingRemovesFinishedUpdatesButNothingARecordStillNeeds) {
    // The record decides. Without one, the numbered folders and the backup are leftovers; with
    // one, even an unreadable one, they stay, because an unfinished update may still need them.
    struct Case {
        const char* name;
        // The @ stands for the update root, which is known only at run time.
        std::optional<QByteArray> pending;  // none: no record
        bool removed;
    } cases[] = {
        {"no record: the last update is done", std::nullopt, true},
        {"a relaunch still puts the backup back",
         QByteArray(R"({"build": 148, "dir": "@/148", "attempts": 1, "copying": true})"), false},
        {"an apply not yet run", QByteArray(R"({"build": 148, "dir": "@/148", "attempts": 0})"),
         false},
        {"a record that cannot be read", QByteArray("{broken"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root.toStdString());
        writeFile(root + "/146/zelmoran_app", kProgram, true);
        writeFile(root + "/148/zelmoran_app", kProgram, true);
        writeFile(root + "/backup/zelmoran_app", "#!/bin/sh\necho old\n", true);
        writeFile(root + "/notes/keep.txt", "not an update of ours");
        if (c.pending) {
            // Works on a copy because replace() changes the array in place and the table is const.
            QByteArray record = *c.pending;
            writeFile(root + "/pending.json", record.replace("@", root.toUtf8()));
        }
        stub->setArchive(UpdateStub::archive("good", kProgram));
        // Build 149 is neither of the folders prepared above, so what happens to 146 and 148 is
        // due to the tidying alone. Staging succeeds in each case, even beside a record that
        // cannot be read.
        ASSERT_TRUE(QCoro::waitFor(WindowsUpdater::stage(149, announced())));
        EXPECT_TRUE(QFile::exists(root + "/149/zelmoran_app"));
        for (const char* old : {"146", "148", "backup"})
            EXPECT_EQ(QDir(root + "/" + old).exists(), !c.removed) << old;
        EXPECT_TRUE(QFile::exists(root + "/notes/keep.txt")) << "only our own folders go";
    }
}

TEST_F(WindowsUpdaterTest, ASecondStagingWaitsForTheFirstInsteadOfSharingItsPart) {
    stub->setArchive(UpdateStub::archive("good", QByteArray(200000, 'x')));
    // Slows the first download down, so that the second staging begins while it is still running.
    stub->setPacing(20000, 5);
    auto first = WindowsUpdater::stage(148, announced());
    // A QCoro task starts running when it is called, so both stagings are under way before either
    // is awaited.
    auto second = WindowsUpdater::stage(148, announced());
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    // The second staging finds the build ready once the first is done, and so needs no request of
    // its own.
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(WindowsUpdater::readyBuild(), 148);
}

TEST_F(WindowsUpdaterTest, LaunchesCountAndTheSecondFailureClearsTheRoot) {
    const QString dir = fakeStaged();
    ASSERT_TRUE(WindowsUpdater::launchApplier());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, dir + "/zelmoran_app");
    // The order is a contract with the applier: the switch, the folder to install into, the staged
    // folder, and the process id of the program that is about to end.
    EXPECT_EQ(launches[0].arguments,
              (QStringList{"--zm-apply-update", installed, dir,
                           QString::number(QCoreApplication::applicationPid())}));
    // The launch is written to the record, so the count survives the end of the program.
    EXPECT_EQ((*WindowsUpdater::readPending())["attempts"], 1);
    // A start that failed still counts.
    launchAnswer = false;
    EXPECT_FALSE(WindowsUpdater::launchApplier());
    EXPECT_EQ((*WindowsUpdater::readPending())["attempts"], 2);
    launchAnswer = true;
    // The launcher would answer true again, but the two launches are spent: attempts went from 0
    // to 1 to 2, and the third call gives up without starting anything.
    EXPECT_FALSE(WindowsUpdater::launchApplier());
    EXPECT_FALSE(QDir(root).exists()) << "attempts 2: the root is deleted";
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(WindowsUpdaterTest, StartUpLaunchesANewerBuildAndClearsAStaleRecord) {
    fakeStaged();
    EXPECT_TRUE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
    EXPECT_EQ(launches.size(), 1u);
    // The same build as the running one, an older one, a number written as text, and no value:
    // none of them is a newer build, and each time the root is cleared.
    for (const Json& build : {Json(147), Json(12), Json("148"), Json(nullptr)}) {
        SCOPED_TRACE(build.dump());
        // Written anew in each round, because the round before deleted the whole root.
        writePending({{"build", build}, {"dir", (root + "/148").toStdString()}, {"attempts", 0}});
        EXPECT_FALSE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
        EXPECT_FALSE(QDir(root).exists());
    }
    // No record, or one that is not JSON: nothing happens.
    EXPECT_FALSE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
    writeFile(root + "/pending.json", "{broken");
    EXPECT_FALSE(WindowsUpdater::readyBuild());
    EXPECT_FALSE(WindowsUpdater::launchApplier());
    // Still the one launch from the start of the test, so neither the stale records nor the broken
    // one started anything.
    EXPECT_EQ(launches.size(), 1u);
}

TEST_F(WindowsUpdaterTest, InstallingReplacesAddsAndKeepsTheTeachersFiles) {
    const QString dir = fakeStaged();
    ASSERT_TRUE(WindowsUpdater::installFiles(installed, dir));
    EXPECT_EQ(readFile(installed + "/zelmoran_app"), kProgram);
    EXPECT_TRUE(executable(installed + "/zelmoran_app"));
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "new readme\n");
    EXPECT_EQ(readFile(installed + "/mine.txt"), "the teacher's own file\n");
    // The replaced file is kept in the backup under the same relative path.
    EXPECT_EQ(readFile(root + "/backup/data/readme.txt"), "old readme\n");
    // Files are copied under a temporary name first; none of those names may be left once the copy
    // is done.
    EXPECT_EQ(listing(installed).filter(".zm-copy"), QStringList());
}

TEST_F(WindowsUpdaterTest, AFailingCopyPutsTheBackupBack) {
    const QString dir = fakeStaged();
    // A file where the installed folder has a folder with files: it cannot
    // be renamed into place.
    writeFile(dir + "/mine.txt/x", "cannot replace a file by a folder");
    writeFile(dir + "/a_first.txt", "new");
    // Other files may already be in place when mine.txt fails, so the old contents checked below
    // have to be put back from the backup.
    EXPECT_FALSE(WindowsUpdater::installFiles(installed, dir));
    EXPECT_EQ(readFile(installed + "/zelmoran_app"), "#!/bin/sh\necho old\n");
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "old readme\n");
    EXPECT_TRUE(executable(installed + "/zelmoran_app"));
}

TEST_F(WindowsUpdaterTest, AResumedCopyKeepsTheWholeBackup) {
    const QString dir = fakeStaged();
    // With copying set, the backup is complete and the copy had begun. A new backup at this point
    // would store the new readme as if it were the old one.
    writePending({{"build", 148}, {"dir", dir.toStdString()}, {"attempts", 1}, {"copying", true}});
    writeFile(root + "/backup/zelmoran_app", "#!/bin/sh\necho old\n", true);
    writeFile(root + "/backup/data/readme.txt", "old readme\n");
    // The killed copy had got this far.
    writeFile(installed + "/data/readme.txt", "new readme\n");
    ASSERT_TRUE(WindowsUpdater::installFiles(installed, dir));
    EXPECT_EQ(readFile(root + "/backup/data/readme.txt"), "old readme\n");
    // The backup made by hand lacks this file although the installed folder has it, so its absence
    // proves that no second backup was taken.
    EXPECT_FALSE(QFile::exists(root + "/backup/mine.txt")) << "not backed up again";
    // Both launches spent: the backup goes back before the root goes.
    writeFile(installed + "/data/readme.txt", "new readme\n");
    writePending({{"build", 148}, {"dir", dir.toStdString()}, {"attempts", 2}, {"copying", true}});
    // No launch is left, so instead of starting the applier this puts the backup back. That has to
    // happen before the root is deleted, because the backup lies inside it.
    EXPECT_FALSE(WindowsUpdater::launchApplier());
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "old readme\n");
    EXPECT_FALSE(QDir(root).exists());
}

// --- the applier in a child process ---------------------------------------

int runChild(const QStringList& arguments, int timeoutMs = 20000) {
    QProcess child;
    // Passes the child's error output on to the test log, where a failure in the child can be
    // read.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same test program; its arguments tell it to act as the applier.
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Running out of time gives -1 and a crash gives -2, so neither can be taken for the applier's
    // own exit code 0.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

TEST_F(WindowsUpdaterTest, TheApplierInstallsRestartsAndEndsWithZero) {
    // One launch already counted, as launchApplier leaves the record when it starts the applier.
    const QString dir = fakeStaged(1);
    const QStringList arguments{"--zm-apply-update", installed, dir, "1"};
    EXPECT_EQ(runChild(test::applierModeChild(arguments)), 0);
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "new readme\n");
    EXPECT_FALSE(QFile::exists(root + "/pending.json"));
    // The program writes started.txt to its working directory, so finding it here proves both the
    // start and the folder. It runs on its own after the applier has ended, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(installed + "/started.txt"); }))
        << "the updated program is started in its folder";
}

TEST_F(WindowsUpdaterTest, AFailedApplyRestartsTheOldProgramAndIsTriedOnceMore) {
    const QString dir = fakeStaged(1);
    writeFile(dir + "/mine.txt/x", "cannot replace a file by a folder");
    writeFile(installed + "/zelmoran_app", kProgram, true);  // the old one notes its start too
    // The applier ends with 0 although the copy failed, because it still brought the old program
    // back up.
    EXPECT_EQ(runChild(test::applierModeChild({"--zm-apply-update", installed, dir, "1"})), 0);
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "old readme\n");
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(installed + "/started.txt"); }));
    ASSERT_TRUE(WindowsUpdater::readPending());
    // The record stays for another try and the count is unchanged: launching raises it, a failed
    // copy does not.
    EXPECT_EQ((*WindowsUpdater::readPending())["attempts"], 1);
    // Its next start launches once more, the one after gives up.
    EXPECT_TRUE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
    // The call before raised attempts from 1 to 2, so this one finds both launches spent and
    // clears the root.
    EXPECT_FALSE(QCoro::waitFor(WindowsUpdater::applyPendingOnStartup()));
    EXPECT_FALSE(QDir(root).exists());
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "old readme\n");
}

TEST_F(WindowsUpdaterTest, AnOldProgramThatNeverLetsGoIsCopiedOverOnceTheWaitRunsOut) {
    // The old program keeps running through the whole (short) wait.
    const QString target = installed + "/zelmoran_app";
    // QFile::copy does not overwrite, so the script has to go first. A real binary is needed,
    // because a running script keeps the shell's file busy and not its own.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy("/bin/sleep", target));
    QProcess running;
    running.start(target, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    // Makes sure the file really is held; without that the test would pass without any waiting.
    ASSERT_FALSE(WindowsUpdater::unlocked(target));
    const QString dir = fakeStaged(1);
    EXPECT_EQ(runChild(test::applierModeChild({"--zm-apply-update", installed, dir, "1"}, 5, 20)),
              0);
    EXPECT_EQ(readFile(installed + "/data/readme.txt"), "new readme\n") << "copied anyway";
    // The running program does not prevent its file from being replaced: the path leads to the new
    // program while the old process is still alive.
    EXPECT_EQ(readFile(target), kProgram);
    EXPECT_FALSE(QFile::exists(root + "/pending.json"));
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(installed + "/started.txt"); }));
    running.kill();
    running.waitForFinished();
}

TEST_F(WindowsUpdaterTest, ARunningProgramFileRefusesWriting) {
    const QString sleeper = installed + "/zelmoran_app";
    QFile::remove(sleeper);
    ASSERT_TRUE(QFile::copy("/bin/sleep", sleeper));
    QProcess running;
    running.start(sleeper, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_FALSE(WindowsUpdater::unlocked(sleeper)) << "a running program refuses writing";
    running.kill();
    running.waitForFinished();
    // The file is free again only after the process has ended, which is why waitForFinished()
    // comes first.
    EXPECT_TRUE(WindowsUpdater::unlocked(sleeper));
    // A file that does not exist holds nothing up and counts as unlocked.
    EXPECT_TRUE(WindowsUpdater::unlocked(installed + "/none"));
}

TEST_F(WindowsUpdaterTest, KilledCopiesLeaveEveryFileWholeAndTheNextStartFinishes) {
    // Two sets of the same files; a killed copy may mix them, file by file.
    constexpr int kFiles = 120;
    const QString dir = root + "/148";
    // The letter tells the set and the number at the end tells the file. A file cut short, mixed
    // from both sets or stored under the wrong name therefore matches neither expected content.
    auto content = [](char set, int i) {
        return QByteArray(48 * 1024, set) + QByteArray::number(i);
    };
    // Brings the installed folder back to set A, which is also what the backup holds, so a record
    // that still says copying remains true to it.
    auto fillInstalled = [&] {
        for (int i = 0; i < kFiles; ++i)
            writeFile(installed + QStringLiteral("/data/f%1.bin").arg(i), content('A', i));
        writeFile(installed + "/zelmoran_app", "#!/bin/sh\necho old\n", true);
    };
    fillInstalled();
    for (int i = 0; i < kFiles; ++i)
        writeFile(dir + QStringLiteral("/data/f%1.bin").arg(i), content('B', i));
    writeFile(dir + "/zelmoran_app", kProgram, true);
    writePending({{"build", 148}, {"dir", dir.toStdString()}, {"attempts", 0}});

    int mixed = 0;
    // The kill moment moves later while the copy had not begun yet, and
    // earlier once a copy got through, so that most kills land inside one.
    int lo = 2, hi = 40;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    test::applierInstallChild(installed, dir));
        ASSERT_TRUE(child.waitForStarted());
        // The upper bound is exclusive: the first round waits between 2 and 39 ms before the kill.
        test::spin(std::chrono::milliseconds(QRandomGenerator::global()->bounded(lo, hi)));
        // The child is ended at once and gets no chance to tidy up, so whatever it had done so far
        // is what the checks see.
        child.kill();
        child.waitForFinished();
        int news = 0;
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray bytes = readFile(installed + QStringLiteral("/data/f%1.bin").arg(i));
            // The central rule: at any moment a file is wholly old or wholly new, though the
            // folder may hold both kinds.
            ASSERT_TRUE(bytes == content('A', i) || bytes == content('B', i)) << "file " << i;
            news += bytes == content('B', i);
        }
        ASSERT_TRUE(executable(installed + "/zelmoran_app"));
        if (news > 0 && news < kFiles) ++mixed;
        // Once the copy has begun the backup is whole, and of the old build.
        const std::optional<Json> record = WindowsUpdater::readPending();
        // The record has to survive each kill in a readable state, since the next start depends on
        // it.
        ASSERT_TRUE(record);
        // A record without the field gives null, which is not true, so the backup is checked only
        // once the copy has been marked as begun.
        if (record->value("copying", Json()) == Json(true))
            for (int i = 0; i < kFiles; ++i)
                ASSERT_EQ(readFile(root + QStringLiteral("/backup/data/f%1.bin").arg(i)),
                          content('A', i));
        else if (news == 0)
            lo += 5, hi += 10;
        // A copy that got through is undone, so that the next kill lands in one.
        if (news == kFiles) {
            fillInstalled();
            lo = std::max(1, lo - 5);
            // Keeps at least 5 ms between the bounds, so the random range is never empty: from 7
            // and 50 the bounds go back to 2 and 40.
            hi = std::max(lo + 5, hi - 10);
        }
    }
    // Printed and not checked, because how many kills land inside a copy depends on the speed of
    // the machine.
    std::printf("[          ] %d of 30 kills left a mixed folder\n", mixed);
    // The next start launches the applier again: it finishes the copy.
    WindowsUpdater::setLauncherForTesting(
        [](const QString&, const QStringList& arguments, const QString&) {
            // Runs the applier to its end before answering, so the files can be checked right
            // after the launch. Index 1 is the installed folder and 2 the staged one; index 0 is
            // the switch.
            return runChild(test::applierInstallChild(arguments[1], arguments[2])) == 0;
        });
    // The killed children were started directly and not through launchApplier, so they used up
    // none of the two launches and this one is still allowed.
    ASSERT_TRUE(WindowsUpdater::launchApplier());
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(readFile(installed + QStringLiteral("/data/f%1.bin").arg(i)), content('B', i));
    EXPECT_EQ(readFile(installed + "/zelmoran_app"), kProgram);
    EXPECT_TRUE(executable(installed + "/zelmoran_app"));
}

}  // namespace
}  // namespace zm
