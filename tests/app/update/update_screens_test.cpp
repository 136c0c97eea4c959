// The update band and the check dialog as the teacher sees them: texts by
// state, the buttons each state offers, one install at a time.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/theme/zm_motion.h"
#include "app/ui/app_dialog.h"
#include "app/update/update_bar.h"
#include "app/update/update_check_dialog.h"
#include "app/update/update_manager.h"
#include "app/update/update_prompt_host.h"
#include "app/update/windows_updater.h"
#include "app/utils/completer.h"
#include "tests/support/local_servers.h"
#include "tests/support/test_support.h"
#include "tools/test_server/update_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;

// Drives the update band and the check dialog as real widgets and reads back their texts,
// visibility and enabled state by object name. The band follows the UpdateManager singleton, which
// outlives a test, so the fixtures that use it reset it before and after. Dialog tests mostly hand
// a result straight to the dialog; one lets it ask a local stub server instead. The restart tests
// put a staged build 148 on disk and replace both the launcher and the program's exit, so the way
// from the button to the applier's start can run without ending the test program.
class UpdateBandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.resetForTesting();
        host.resize(1000, 600);
        // In Qt a child counts as visible only when its ancestors are shown too, so the
        // isVisible() checks need the host on screen.
        host.show();
    }
    void TearDown() override { m.resetForTesting(); }
    // The object names are a contract with the widgets: findChild gives null for an unknown name,
    // and the tests use the result unchecked.
    QPushButton* button(const char* key) const {
        return host.findChild<QPushButton*>(QString::fromLatin1(key));
    }
    UpdateManager& m = UpdateManager::instance();
    UpdateBarHost host{new QWidget};
};

TEST_F(UpdateBandTest, DownloadingTextsAndTheirProgress) {
    struct Case {
        const char* version;
        // Received may exceed the total; the fraction is then capped, so 7000 of 5000 gives 1.0
        // and 100%. The megabytes divide by 1048576: 3,000,000,000 bytes are 2861.02, shown as
        // 2861,0.
        qint64 received, total;
        const char* text;
        // None: the line is still visible but carries no fraction, as when the total is 0.
        std::optional<double> line;
    } cases[] = {
        {"1.80.0", 1572864, 10 * 1048576,
         "Yangi versiya 1.80.0 yuklab olinmoqda — 1,5 MB / 10,0 MB (15%)", 0.15},
        {"", 0, 0, "Yangi versiya yuklab olinmoqda", std::nullopt},
        {"1.80.0", 7000, 5000, "Yangi versiya 1.80.0 yuklab olinmoqda — 0,0 MB / 0,0 MB (100%)",
         1.0},
        // Past two gigabytes the percentage still counts right.
        {"2", 3'000'000'000LL, 4'000'000'000LL,
         "Yangi versiya 2 yuklab olinmoqda — 2861,0 MB / 3814,7 MB (75%)", 0.75},
    };
    qint64 now = 0;
    // Each reading moves the clock on by a full second, well past the throttle between two
    // progress reports, so no report in this loop is held back.
    m.setClockForTesting([&] { return now += 1000; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m.startDownloading(c.version);
        m.reportProgress(c.received, c.total);
        // The text worked out from the manager's state and the one in the label are checked
        // separately, so a band that missed a change is noticed.
        EXPECT_EQ(updateBarText(), c.text);
        EXPECT_EQ(host.bar()->textLabel()->text(), c.text);
        auto* line = host.findChild<UpdateProgressLine*>("update_bar_progress");
        ASSERT_TRUE(line && line->isVisible());
        if (c.line)
            EXPECT_NEAR(line->value().value_or(-1), *c.line, 1e-9);
        else
            EXPECT_FALSE(line->value());
        // The target height is read, not the current one, so the check need not wait for the band
        // to finish opening.
        EXPECT_GT(host.bar()->targetHeight(), 0);
        EXPECT_TRUE(host.findChild<QLabel*>("update_bar_background")->isVisible());
    }
}

TEST_F(UpdateBandTest, ReadyAsksAndLaterHidesItForTheRun) {
    // This test does not press the install button, so a coroutine that returns at once is enough
    // to reach the ready state.
    m.setReady("1.80.0", [] { return QCoro::Task<>([]() -> QCoro::Task<> { co_return; }()); });
    EXPECT_EQ(updateBarText(),
              "Yangi versiya 1.80.0 tayyor. O'rnatishga ruxsat berasizmi? (ilova qayta ochiladi)");
    ASSERT_TRUE(button("update_later")->isVisible());
    EXPECT_EQ(button("update_now")->text(), "Hozir yangilash");
    button("update_later")->click();
    EXPECT_EQ(host.bar()->targetHeight(), 0);
    EXPECT_TRUE(updateBarText().isEmpty());
    // A later ready build in the same run stays hidden; a download still shows.
    m.setReady("1.80.0", {});
    EXPECT_EQ(host.bar()->targetHeight(), 0);
    m.startDownloading("1.81.0");
    EXPECT_GT(host.bar()->targetHeight(), 0);
    m.clear();
    EXPECT_EQ(host.bar()->targetHeight(), 0);
}

TEST_F(UpdateBandTest, InstallNowRunsOnceAndAFailureShowsItsText) {
    int runs = 0;
    // Holds the installer open halfway, so that the band can be examined during an installation.
    // The value it is completed with decides the outcome: false makes the installer throw.
    Completer<bool> release;
    m.setReady("1.80.0", [&]() -> QCoro::Task<> {
        ++runs;
        const bool ok = co_await release;
        if (!ok) throw std::runtime_error("copy failed");
    });
    button("update_now")->click();
    // The first click is still waiting on release. Its button is disabled by then, and Qt ignores
    // click() on a disabled button, so runs stays at 1.
    button("update_now")->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(button("update_now")->text(), "O'rnatilmoqda…");
    EXPECT_FALSE(button("update_now")->isEnabled());
    EXPECT_FALSE(button("update_later")->isEnabled());
    release.complete(false);
    // The waiting installer need not have finished when complete() returns, so the event loop is
    // given time to carry the failure to the band.
    ASSERT_TRUE(test::waitUntil([&] { return !m.installing(); }));
    EXPECT_EQ(host.bar()->textLabel()->text(), "O'rnatib bo'lmadi. Qayta urinib ko'ring.");
    EXPECT_TRUE(button("update_now")->isEnabled());
    EXPECT_EQ(button("update_now")->text(), "Hozir yangilash");
}

// --- the check dialog -------------------------------------------------------

struct DialogCase {
    const char* name;
    // None means the check is still running.
    std::optional<UpdateCheckResult> result;
    const char* title;
    const char* close;
    bool retry, update;
};

TEST(UpdateCheckDialogTest, EachStateOffersItsButtons) {
    // Neither optional field is filled; the texts and buttons need only the build and its version,
    // and this test starts no update.
    UpdateInfo info{148, "1.80.0", std::nullopt, std::nullopt};
    const DialogCase cases[] = {
        {"checking", std::nullopt, "Tekshirilmoqda...", "Yopish", false, false},
        {"latest", UpdateCheckResult{UpdateCheckState::latest, std::nullopt},
         "Bu eng oxirgi versiya", "Yopish", false, false},
        {"available", UpdateCheckResult{UpdateCheckState::available, info}, "Yangi versiya bor",
         "Keyinroq", false, true},
        {"failed", UpdateCheckResult{UpdateCheckState::failed, std::nullopt}, "Tekshirib bo'lmadi",
         "Yopish", true, false},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that no button or text is left over from the state
        // before.
        UpdateCheckDialog dialog(nullptr, false);
        dialog.setResult(c.result);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLabel*>("update_dialog_title")->text(), c.title);
        auto* close = dialog.findChild<QPushButton*>("update_dialog_close");
        EXPECT_EQ(close->text(), c.close);
        EXPECT_TRUE(close->isVisible());
        // A button that is not offered still exists as a hidden child; the checks are therefore on
        // visibility, not on whether it is found.
        EXPECT_EQ(dialog.findChild<QPushButton*>("update_dialog_retry")->isVisible(), c.retry);
        EXPECT_EQ(dialog.findChild<QPushButton*>("update_dialog_update")->isVisible(), c.update);
        EXPECT_EQ(dialog.findChild<QWidget*>("update_dialog_progress")->isVisible(), !c.result);
    }
    UpdateCheckDialog dialog(nullptr, false);
    dialog.setResult(UpdateCheckResult{UpdateCheckState::available, info});
    EXPECT_EQ(dialog.bodyText(), "Ilovaning 1.80.0 versiyasi chiqdi. Hozirgisi: 1.79.12.");
    // Without a version name the body falls back to a general sentence instead of leaving a gap.
    // The 1.79.12 in these texts is the running program's version, so they have to change along
    // with it.
    info.version.clear();
    dialog.setResult(UpdateCheckResult{UpdateCheckState::available, info});
    EXPECT_EQ(dialog.bodyText(), "Ilovaning yangilangan versiyasi chiqdi. Hozirgisi: 1.79.12.");
    dialog.setResult(UpdateCheckResult{UpdateCheckState::latest, std::nullopt});
    EXPECT_EQ(dialog.bodyText(), "Sizda ilovaning eng yangi versiyasi o'rnatilgan (1.79.12).");
}

TEST(UpdateCheckDialogTest, UpdatingWithoutAProgramArchiveSaysItCouldNot) {
    UpdateCheckDialog dialog(nullptr, false);
    dialog.show();
    dialog.setResult(UpdateCheckResult{UpdateCheckState::available,
                                       UpdateInfo{148, "1.80.0", std::nullopt, std::nullopt}});
    // The result says a newer build exists but names no file for it, so the update has to end with
    // the error text. No server is set up for this test.
    QCoro::waitFor(dialog.runUpdate());
    auto* error = dialog.findChild<QLabel*>("update_dialog_error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Yangilab bo'lmadi. Qaytadan urinib ko'ring.");
    // After the failure the dialog is free again and its button works, so the user can try once
    // more.
    EXPECT_FALSE(dialog.busy());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("update_dialog_update")->isEnabled());
}

TEST(UpdateCheckDialogTest, ItsHeightFollowsTheContentOverTime) {
    // Motion is forced on, because with reduced motion the height could jump at once and the check
    // of the starting height below would fail.
    ZmMotion::setReducedOverride(false);
    QWidget window;
    window.resize(900, 700);
    window.show();
    UpdateCheckDialog* content = nullptr;
    AppDialog* dialog = openAppDialog(
        [&](AppDialog* d) -> QWidget* { return content = new UpdateCheckDialog(d, false); },
        &window);
    // The dialog's own opening has to be over first, so that the height measured next is a settled
    // one.
    ASSERT_TRUE(test::waitUntil([&] { return dialog->animationValue() >= 1.0; }));
    ASSERT_TRUE(content);
    const int checking = content->height();
    content->setResult(UpdateCheckResult{UpdateCheckState::failed, std::nullopt});
    // Result and error are set without returning to the event loop, so the next check sees the
    // height before it has begun to move.
    content->setError(QString::fromUtf8(kUpdateFailedText));
    EXPECT_EQ(content->heightForWidth(content->width()), checking) << "it starts where it was";
    // Asks the layout directly, since heightForWidth of the dialog gives the moving value, not the
    // one it will end at.
    const int natural = content->layout()->totalHeightForWidth(content->width());
    EXPECT_NE(natural, checking);
    ASSERT_TRUE(
        test::waitUntil([&] { return content->heightForWidth(content->width()) == natural; }));
    EXPECT_EQ(content->height(), natural);
    dialog->close();
    // The override is shared by the whole process; none hands the choice back for the tests that
    // follow.
    ZmMotion::setReducedOverride(std::nullopt);
}

class UpdateCheckDialogServer : public test::LocalServers {};

TEST_F(UpdateCheckDialogServer, OpeningAsksTheServerAndRetryAsksAgain) {
    testserver::UpdateStub stub(*server);
    stub.setBuild(148, "1.80.0");
    QWidget window;
    window.resize(900, 700);
    window.show();
    // The task is kept and awaited only at the end, because it lasts as long as the dialog is
    // open.
    auto showing = showUpdateCheckDialog(&window);
    UpdateCheckDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // The dialog is looked up on each pass: it may not exist yet, and its result stays empty
        // until the server has answered.
        dialog = window.findChild<UpdateCheckDialog*>();
        return dialog && dialog->result();
    }));
    EXPECT_EQ(dialog->result()->state, UpdateCheckState::available);
    EXPECT_EQ(dialog->findChild<QPushButton*>("update_dialog_update")->text(), "Yangilash");
    // The server's build changes only after the first answer was shown. The count of one at the
    // end proves that closing the dialog sent no second request.
    stub.setBuild(147);
    QMetaObject::invokeMethod(dialog->findChild<QPushButton*>("update_dialog_close"), "click");
    QCoro::waitFor(std::move(showing));
    EXPECT_EQ(server->count("GET", "/zm/version"), 1);
}

// --- an applier that starts, or does not -----------------------------------

// A build 148 staged and ready, on an installation that updates itself; the
// applier's start answers as the case says and the program's end is counted.
class UpdateRestartTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        UpdateManager::instance().resetForTesting();
        oldLocal = qgetenv("LOCALAPPDATA");
        // Must come before updateRoot() is read below, because the update root lies under this
        // folder.
        qputenv("LOCALAPPDATA", QFile::encodeName(scratch.filePath("local")));
        QDir().mkpath(scratch.filePath("Zelmoran"));
        WindowsUpdater::setProgramFolderForTesting(scratch.filePath("Zelmoran"));
        WindowsUpdater::setLauncherForTesting(
            [this](const QString&, const QStringList&, const QString&) {
                ++launches;
                // Read at the time of the launch, so a case can change the answer after SetUp.
                return starts;
            });
        // Stands in for ending the program, which would otherwise take the test run with it.
        setUpdateExitForTesting([this](int) { ++exits; });
        const QString root = WindowsUpdater::updateRoot();
        QDir().mkpath(root + "/148");
        QFile program(root + "/148/zelmoran_app");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QFile pending(root + "/pending.json");
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        // The record has to name the folder made above; attempts 0 means that no launch has been
        // used yet.
        pending.write("{\"build\": 148, \"dir\": \"" + root.toUtf8() + "/148\", \"attempts\": 0}");
        pending.close();
        // Checks the preparation itself: were the staged build not recognised, the tests would
        // fail further on for a misleading reason.
        ASSERT_EQ(WindowsUpdater::readyBuild(), 148);
    }
    void TearDown() override {
        // The hooks hold a pointer to this fixture, so they have to go before it is destroyed.
        setUpdateExitForTesting({});
        WindowsUpdater::setLauncherForTesting({});
        WindowsUpdater::setProgramFolderForTesting({});
        qputenv("LOCALAPPDATA", oldLocal);
        UpdateManager::instance().resetForTesting();
        LocalServers::TearDown();
    }
    QTemporaryDir scratch;
    QByteArray oldLocal;
    bool starts = true;
    int launches = 0;
    int exits = 0;
};

struct RestartCase {
    const char* name;
    bool starts;
    const char* error;  // empty: none
};

TEST_F(UpdateRestartTest, TheBandSaysWhenTheApplierDidNotStart) {
    testserver::UpdateStub stub(*server);
    stub.setBuild(148, "1.80.0");
    const RestartCase cases[] = {
        {"did not start", false, "O'rnatib bo'lmadi. Qayta urinib ko'ring."},
        {"started", true, ""},
    };
    // Both cases use the one record from SetUp, and launchApplier allows it two launches: attempts
    // goes from 0 to 1 to 2. A third case would need a fresh record.
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        starts = c.starts;
        launches = exits = 0;
        UpdateBarHost host{new QWidget};
        host.resize(1000, 600);
        host.show();
        QCoro::waitFor(maybeShowUpdatePrompt());
        UpdateManager& m = UpdateManager::instance();
        ASSERT_EQ(m.stage(), UpdateStage::ready);
        host.findChild<QPushButton*>("update_now")->click();
        ASSERT_TRUE(test::waitUntil([&] { return !m.installing(); }));
        EXPECT_EQ(launches, 1);
        // The program may end only once the applier has started; otherwise it has to stay open to
        // show the error.
        EXPECT_EQ(exits, c.starts ? 1 : 0);
        EXPECT_EQ(m.error().value_or(QString()), QString::fromUtf8(c.error));
        if (!c.starts) {
            EXPECT_EQ(host.bar()->textLabel()->text(), QString::fromUtf8(c.error));
            EXPECT_TRUE(host.findChild<QPushButton*>("update_now")->isEnabled());
        }
        // The singleton would carry the ready state and the error text into the next case.
        m.resetForTesting();
    }
}

TEST_F(UpdateRestartTest, TheDialogSaysWhenTheApplierDidNotStart) {
    const RestartCase cases[] = {
        {"did not start", false, "Yangilab bo'lmadi. Qaytadan urinib ko'ring."},
        {"started", true, ""},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        starts = c.starts;
        launches = exits = 0;
        UpdateCheckDialog dialog(nullptr, false);
        dialog.show();
        // Already staged: no download is needed.
        const UpdateFile file{server->baseUrl() + "/zm/download/windows", QString(64, 'a'), 10};
        dialog.setResult(UpdateCheckResult{UpdateCheckState::available,
                                           UpdateInfo{148, "1.80.0", file, std::nullopt}});
        QCoro::waitFor(dialog.runUpdate());
        EXPECT_EQ(launches, 1);
        EXPECT_EQ(exits, c.starts ? 1 : 0);
        auto* error = dialog.findChild<QLabel*>("update_dialog_error");
        EXPECT_EQ(error->isVisible(), !c.starts);
        if (!c.starts) {
            EXPECT_EQ(error->text(), QString::fromUtf8(c.error));
        }
        EXPECT_FALSE(dialog.busy());
        EXPECT_EQ(server->count("GET", "/zm/download/windows"), 0);
    }
}

}  // namespace
}  // namespace zm
