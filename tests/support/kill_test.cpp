/*
 * Runs a store's save in a child process, kills it and compares the store's file with what the
 * child reported. Registration fills two maps by name; survivesKills looks a target up in the
 * parent, and runKillChild finds the same name in the restarted program. The two processes talk
 * over the child's standard output: a "ready" line, then the number of each finished save.
 * Versions rise by one across all children, which lets the parent tell an old file from a new one.
 */
#include "tests/support/kill_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>

#include <csignal>
#endif

namespace zm::test {
namespace {

const QString kChildSwitch = QStringLiteral("--zm-kill-child=");
const QString kFromSwitch = QStringLiteral("--zm-kill-from=");
// A child that nobody kills stops by itself after this long.
constexpr qint64 kChildLifetimeMs = 30000;
constexpr int kStartLimitMs = 30000;

const QString kProgramSwitch = QStringLiteral("--zm-child-program=");

// A static inside the function is built on first use, so test files can register while their own
// globals are being initialised, whatever order the files come in.
std::map<QString, std::function<int(const QStringList&)>>& programs() {
    static std::map<QString, std::function<int(const QStringList&)>> map;
    return map;
}

std::map<QString, std::function<KillTarget()>>& targets() {
    static std::map<QString, std::function<KillTarget()>> map;
    return map;
}

// Hidden and system entries count too, otherwise a temporary file whose name starts with a dot
// would go unseen.
QSet<QString> entriesOf(const QString& folder) {
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// What is in the folder beyond what was there at the start and the store's own files.
QStringList leftovers(const KillTarget& target, const QSet<QString>& before) {
    QSet<QString> extra = entriesOf(target.folder) - before;
    for (const QString& name : target.files) extra.remove(name);
    QStringList out(extra.begin(), extra.end());
    out.sort();
    return out;
}

// The number on the child's last whole line after "ready", or `none` when it
// reported no save.
int lastReported(const QByteArray& out, int none) {
    // Cutting at the last newline drops a half-written number: "ready\n5\n6\n12" gives 6, as the
    // 12 may be the start of 123. Just "ready\n" leaves an empty line, which is no number, so
    // `none` comes back.
    const qsizetype ready = out.indexOf("ready\n");
    if (ready < 0) return none;
    const QByteArray reports = out.left(out.lastIndexOf('\n')).mid(ready + 6);
    int last = none;
    for (const QByteArray& line : reports.split('\n')) {
        bool ok = false;
        const int version = line.toInt(&ok);
        if (ok) last = version;
    }
    return last;
}

std::string text(const QString& s) {
    return s.toStdString();
}

}  // namespace

const char* registerKillTarget(const char* name, std::function<KillTarget()> make) {
    targets()[QString::fromUtf8(name)] = std::move(make);
    return name;
}

::testing::AssertionResult survivesKills(const char* name, int kills) {
    const auto found = targets().find(QString::fromUtf8(name));
    if (found == targets().end())
        return ::testing::AssertionFailure() << "no kill target named " << name;
    const KillTarget target = found->second();
    // Taken before the first save, so that files already in the folder are not counted as
    // leftovers.
    const QSet<QString> before = entriesOf(target.folder);

    // The first version is saved here.
    try {
        target.save(1);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "the first save failed: " << e.what();
    }
    if (target.read() != 1)
        return ::testing::AssertionFailure() << "a save that was not killed does not read back";
    int current = 1;
    int landedInSave = 0;

    QElapsedTimer clock;
    for (int kill = 1; kill <= kills; ++kill) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        // The child starts one above the version the file holds, so its reports continue the
        // count.
        child.setArguments(
            {kChildSwitch + QString::fromUtf8(name), kFromSwitch + QString::number(current + 1)});
        child.start(QIODevice::ReadOnly);
        // Warm once it has reported two saves, which also tells how long one
        // takes. It is killed within the next two: every other time at any
        // moment, the others soon after a new file shows in the folder (the
        // store's temporary file, where it has one that others can see).
        QByteArray out;
        clock.restart();
        qint64 firstAt = -1;
        int reported = 0;
        for (;;) {
            out += child.readAllStandardOutput();
            // As the child starts at current + 1, the difference is the number of saves it has
            // finished: current 4 and a last report of 6 make 2.
            reported = lastReported(out, current) - current;
            if (reported >= 1 && firstAt < 0) firstAt = clock.nsecsElapsed();
            if (reported >= 2) break;
            if (child.state() == QProcess::NotRunning || clock.elapsed() > kStartLimitMs)
                return ::testing::AssertionFailure()
                       << "kill " << kill << ": the saving child did not save (code "
                       << child.exitCode() << "): " << child.readAllStandardError().toStdString();
            // Also lets QProcess take in output and notice an exit, since no event loop runs here.
            child.waitForReadyRead(1);
        }
        // Time between seeing the first and the second report. Both may arrive in one read, which
        // makes it almost zero; the floor of 100 µs keeps a usable window for the kill.
        const qint64 saveNs = std::max<qint64>(clock.nsecsElapsed() - firstAt, 100000);
        clock.restart();
        qint64 delayNs = 0;
        if (kill % 2) {
            // Anywhere from 0 up to two save times after the second report. The loop spins because
            // a sleep would be too coarse for delays this short.
            delayNs = QRandomGenerator::global()->bounded(2 * saveNs);
            while (clock.nsecsElapsed() < delayNs) {
            }
        } else {
            // Stops at the first extra file or after two save times, so a store that shows no
            // temporary file is killed as well. Up to 100 µs more then spreads the kill over the
            // steps that follow.
            while (leftovers(target, before).isEmpty() && clock.nsecsElapsed() < 2 * saveNs) {
            }
            const qint64 until = clock.nsecsElapsed() + QRandomGenerator::global()->bounded(100000);
            while (clock.nsecsElapsed() < until) {
            }
            delayNs = clock.nsecsElapsed();
        }
        child.kill();
        child.waitForFinished(kStartLimitMs);
        // The child may have finished more saves since the last read; without these reports
        // `saved` would be too low and a good file would look too new.
        out += child.readAllStandardOutput();
        // A killed process counts as CrashExit; a normal exit means the child failed or reached
        // its lifetime, so this round tested no kill.
        if (child.exitStatus() == QProcess::NormalExit)
            return ::testing::AssertionFailure()
                   << "kill " << kill << ": the saving child ended by itself (code "
                   << child.exitCode() << "): " << child.readAllStandardError().toStdString();

        const int saved = lastReported(out, current);
        const std::optional<int> held = target.read();
        const QStringList left = leftovers(target, before);
        const std::string when = "kill " + std::to_string(kill) + " after " +
                                 std::to_string(delayNs / 1000) + " µs, with version " +
                                 std::to_string(saved) + " saved: ";
        if (!held)
            return ::testing::AssertionFailure()
                   << when << "the file reads as no version (torn or unreadable)";
        // The child reports after a save returns, so the kill can fall between the two. With 7
        // reported, 7 and 8 pass; 6 is a lost save, and 9 cannot be, as 8 is reported before 9
        // begins.
        if (*held != saved && *held != saved + 1)
            return ::testing::AssertionFailure()
                   << when << "the file holds version " << *held << ", neither the saved one "
                   << "nor the next";
        // A killed save may leave its temporary file, but later ones must not add to it: a store
        // with one file may have one leftover, not two.
        if (left.size() > target.files.size())
            return ::testing::AssertionFailure()
                   << when << "temporary files pile up: " << text(left.join(", "));
        landedInSave += *held == saved + 1 || !left.isEmpty();
        // Goes on from what the file holds, not from the report: with 7 reported and 8 held, the
        // next child starts at 9.
        current = *held;
    }

    // A clean save after all that goes through and tidies up.
    try {
        target.save(current + 1);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "the save after the kills failed: " << e.what();
    }
    if (target.read() != current + 1)
        return ::testing::AssertionFailure() << "the save after the kills does not read back";
    // The allowance made after a kill ends here: this save finished, so even one extra file fails.
    const QStringList left = leftovers(target, before);
    if (!left.isEmpty())
        return ::testing::AssertionFailure()
               << "left behind after a clean save: " << text(left.join(", "));
    return ::testing::AssertionSuccess()
           << kills << " kills, " << landedInSave << " of them inside a save";
}

const char* registerChildProgram(const char* name,
                                 std::function<int(const QStringList& arguments)> run) {
    programs()[QString::fromUtf8(name)] = std::move(run);
    return name;
}

QString childProgramSwitch(const char* name) {
    return kProgramSwitch + QString::fromUtf8(name);
}

std::optional<int> runKillChild(int argc, char** argv) {
    // Looked for only as the first argument; everything after it goes to the program unchanged.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]).startsWith(kProgramSwitch)) {
#ifdef Q_OS_LINUX
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        QCoreApplication app(argc, argv);
        const QString name = QString::fromLocal8Bit(argv[1]).mid(kProgramSwitch.size());
        const auto found = programs().find(name);
        if (found == programs().end()) {
            std::fprintf(stderr, "no child program named %s\n", name.toLocal8Bit().constData());
            return 2;
        }
        QStringList arguments;
        for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        return found->second(arguments);
    }
    QString name;
    int from = 1;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(kChildSwitch)) {
            child = true;
            name = arg.mid(kChildSwitch.size());
        } else if (arg.startsWith(kFromSwitch)) {
            from = arg.mid(kFromSwitch.size()).toInt();
        }
    }
    // Neither switch for a child was found, so this is an ordinary run and the caller carries on.
    if (!child) return std::nullopt;
#ifdef Q_OS_LINUX
    // Never outlive the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    QCoreApplication app(argc, argv);
    const auto found = targets().find(name);
    if (found == targets().end()) {
        std::fprintf(stderr, "no kill target named %s\n", name.toLocal8Bit().constData());
        return 2;
    }
    const KillTarget target = found->second();
    // Sent after the maker has run, so anything it prints comes before this line and is not taken
    // for a version.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QElapsedTimer alive;
    alive.start();
    for (int version = from; alive.elapsed() < kChildLifetimeMs; ++version) {
        try {
            target.save(version);
        } catch (const std::exception& e) {
            // A normal exit with a code of its own, 3 against 2 for an unknown name; the parent
            // puts the code and this text in its failure message.
            std::fprintf(stderr, "saving version %d failed: %s\n", version, e.what());
            return 3;
        }
        // Printed only once the save has returned, which the parent's check of saved or saved + 1
        // relies on. Output to a pipe is buffered, so without the flush the kill would take
        // finished reports with it.
        std::printf("%d\n", version);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace zm::test
