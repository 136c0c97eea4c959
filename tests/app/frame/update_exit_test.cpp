// A build that is ready is installed when the program closes, and only when
// it really closes: "Yo'q" keeps the program and starts nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/account/auth_gate.h"
#include "app/frame/home_menu.h"
#include "app/frame/zelmoran_app.h"
#include "app/update/update_bar.h"
#include "app/update/update_prompt_host.h"
#include "app/update/windows_updater.h"
#include "platform/messenger.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

// Plays the window's side of "zm/window": the app gets the messenger's other end. messenger is
// declared before channel because channel is built from it, and members are made in the order of
// declaration.
struct Runner {
    platform::Messenger messenger;
    platform::MethodChannel channel{messenger.platformEnd(), "zm/window"};
    int confirmations = 0;
    Runner() {
        channel.setMethodCallHandler(
            [this](const platform::MethodCall& call, std::unique_ptr<platform::MethodResult> r) {
                if (call.method == "confirmClose") ++confirmations;
                // Each call gets an answer, whatever its method, so the app is not left waiting
                // for a reply.
                r->success();
            });
    }
};

class UpdateExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is changed before updateRoot() is asked for below, so the staged build goes
        // into the scratch folder and not into the user's own.
        oldLocal = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", QFile::encodeName(scratch.filePath("local")));
        installed = scratch.filePath("Zelmoran");
        QDir().mkpath(installed);
        WindowsUpdater::setProgramFolderForTesting(installed);
        // Counts the starts instead of making them. Returning true tells the updater that the
        // start worked.
        WindowsUpdater::setLauncherForTesting(
            [this](const QString&, const QStringList&, const QString&) {
                ++launches;
                return true;
            });
        // A staged build 148.
        const QString dir = WindowsUpdater::updateRoot() + "/148";
        // What makes a build ready here: its folder, the program file in it, and pending.json
        // naming the same build and folder. The program is a stub, as the replaced launcher never
        // runs it.
        QDir().mkpath(dir);
        QFile program(dir + "/zelmoran_app");
        program.open(QIODevice::WriteOnly);
        program.write("#!/bin/sh\n");
        program.close();
        QFile pending(WindowsUpdater::updateRoot() + "/pending.json");
        pending.open(QIODevice::WriteOnly);
        pending.write(QByteArray("{\"build\": 148, \"dir\": \"") + dir.toUtf8() +
                      "\", \"attempts\": 0}");
    }
    // The launcher holds a pointer to this fixture, so it has to be dropped before the fixture
    // goes.
    void TearDown() override {
        WindowsUpdater::setProgramFolderForTesting({});
        WindowsUpdater::setLauncherForTesting({});
        qputenv("LOCALAPPDATA", oldLocal);
    }
    QTemporaryDir scratch;
    QByteArray oldLocal;
    QString installed;
    int launches = 0;
};

TEST_F(UpdateExitTest, ClosingWithAReadyBuildStartsTheApplierAndNoDoesNot) {
    ASSERT_EQ(WindowsUpdater::readyBuild(), 148);
    Runner runner;
    // Declared after runner and therefore destroyed before it, so the messenger outlives the app
    // that uses it.
    ZelmoranApp app(runner.messenger.appEnd(), new QWidget);
    app.resize(900, 650);
    app.show();
    runner.channel.invokeMethod("closeRequested");
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    app.findChild<QPushButton*>("exit_no")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !app.exitQuestionShowing(); }));
    // Gives a late start or confirmation time to show up; without the pause the zero counts would
    // prove little.
    test::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(runner.confirmations, 0);

    runner.channel.invokeMethod("closeRequested");
    ASSERT_TRUE(test::waitUntil([&] { return app.exitQuestionShowing(); }));
    app.findChild<QPushButton*>("exit_yes")->click();
    // Launches are read as soon as the confirmation has come, so a count of 1 shows that the
    // applier was started by then.
    ASSERT_TRUE(test::waitUntil([&] { return runner.confirmations == 1; }));
    EXPECT_EQ(launches, 1) << "the applier starts before the window closes";
}

TEST(UpdateFrame, TheBandSitsAboveTheLoginGateAndTheHomeHasTheCheckButton) {
    ZelmoranApp app(nullptr);
    app.resize(1000, 700);
    app.show();
    // The check button belongs to the home screen, which therefore has to be made before the
    // lookup.
    app.ensureHome();
    test::spin(std::chrono::milliseconds(30));
    ASSERT_TRUE(app.updateBar());
    // With the next line this fixes the nesting from the outside in: prompt host, update bar,
    // login gate.
    EXPECT_EQ(app.gate()->parentWidget(), app.updateBar());
    EXPECT_EQ(app.updateBar()->parentWidget(), app.updatePrompt());
    auto* button = app.findChild<QWidget*>("update_check_button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "Yangi versiyani tekshirish");
}

}  // namespace
}  // namespace zm
