#pragma once
// Saves that survive a killed process. A store's save runs over and over in a
// child process (this test program started again with a switch); the child
// is killed at random moments, and after each kill the store's file must
// read as the version last saved or the one being saved, never as something
// torn or older, and a later save must go through. Once every kill is done a
// clean save must leave no temporary file behind.
//
// A store takes part in three steps: register a target at namespace scope
// of its test file, then check it in a test:
//
//   const char* const kBaseKill = test::registerKillTarget("base_store", [] {
//       return test::KillTarget{
//           .save = [](int version) { BaseStore::_write(baseOf(version)); },
//           .read = [] { return versionOf(BaseStore::load()); },
//           .folder = dataFolder(),
//           .files = {QStringLiteral("baza.json")}};
//   });
//   TEST(BaseStoreKill, KilledSavesLeaveTheOldOrTheNewBase) {
//       EXPECT_TRUE(test::survivesKills(kBaseKill));
//   }

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zm::test {

struct KillTarget {
    // Writes the content of this version (1, 2, ...) through the store; may
    // throw when the save fails.
    std::function<void(int version)> save;
    // The version the store's file holds now, or nothing when it does not
    // read as one of them (torn, unreadable, missing).
    std::function<std::optional<int>()> read;
    // The store's folder, and the files in it that the store keeps.
    QString folder;
    QStringList files;
};

// Makes the target known under this name to the parent and to its children.
// Answers the name. The maker runs in each process after the test main has
// set up the data folder.
const char* registerKillTarget(const char* name, std::function<KillTarget()> make);

// Kills the target's saving child `kills` times at random moments and checks
// the file after each kill.
::testing::AssertionResult survivesKills(const char* name, int kills = 30);

// A program of its own that this test binary runs when it is started again
// with childProgramSwitch(name) as its first argument: `run` gets the
// arguments after it and answers the exit code. It runs under a
// QCoreApplication, with the environment the parent gave it. Answers the name.
const char* registerChildProgram(const char* name,
                                 std::function<int(const QStringList& arguments)> run);
QString childProgramSwitch(const char* name);

// For the test main, before anything else: when this process was started as
// a kill test's child, runs the saves until it is killed and answers the exit
// code; started as a child program, runs it; otherwise answers nothing.
std::optional<int> runKillChild(int argc, char** argv);

}  // namespace zm::test
