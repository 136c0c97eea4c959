/*
 * A fake application runs inside a real EngineWindow and talks to it over the "zm/window" channel.
 * Opening creates a hidden window, and the first frame of the application's content makes it
 * visible. A close is turned into a request to the application, and only "confirmClose" from that
 * side really closes the window. Much of this happens in the event loop after the call returns, so
 * the tests wait for conditions instead of checking at once.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "platform/engine.h"
#include "platform/messenger.h"
#include "runner/command_line.h"
#include "runner/engine_window.h"
#include "tests/support/test_support.h"

using namespace zm;
using namespace zm::runner;

TEST(RunnerGeometry, ScalesByDpiAndTruncates) {
    struct Case {
        int dpi;
        QRect expected;
    } cases[] = {
        {96, QRect(10, 10, 1280, 720)},
        {120, QRect(12, 12, 1600, 900)},
        {144, QRect(15, 15, 1920, 1080)},
        {168, QRect(17, 17, 2240, 1260)},  // 17.5 truncated
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledWindowRect(QPoint(10, 10), QSize(1280, 720), c.dpi), c.expected) << c.dpi;
}

TEST(RunnerCommandLine, SkipsTheProgramPath) {
    char prog[] = "/opt/zelmoran_app";
    char a[] = "a";
    char b[] = "b";
    char bad[] = "\xff\xfe";
    char* argv[] = {prog, a, b, bad};
    // The count decides how much is read: with 3, the fourth entry is left out although the array
    // holds it.
    EXPECT_EQ(commandLineArguments(3, argv), QStringList({"a", "b"}));
    // Text that is not UTF-8 arrives empty in its place.
    EXPECT_EQ(commandLineArguments(4, argv), QStringList({"a", "b", ""}));
    EXPECT_TRUE(commandLineArguments(1, argv).isEmpty());
}

namespace {

// A stand-in application: fills the view and records the window channel.
struct FakeApp {
    std::unique_ptr<platform::MethodChannel> channel;
    int closeRequests = 0;
    platform::Engine* engine = nullptr;

    // The lambdas keep a pointer to this object, so it must outlive the window. The tests declare
    // it before the window, which destroys it after.
    platform::EngineProject project() {
        platform::EngineProject p;
        p.entryOverride = [this](platform::Engine* e) {
            engine = e;
            channel = std::make_unique<platform::MethodChannel>(e->appMessenger(), "zm/window");
            channel->setMethodCallHandler([this](const platform::MethodCall& call,
                                                 std::unique_ptr<platform::MethodResult> r) {
                if (call.method == "closeRequested") ++closeRequests;
                // Success here only acknowledges the request; it does not allow the close.
                r->success();
            });
            // Content is what produces a first frame, and without one the window stays hidden.
            e->view()->setContent(new QLabel("app"));
        };
        return p;
    }
};

}  // namespace

TEST(EngineWindow, ShowsAfterTheFirstFrameAndAsksBeforeClosing) {
    FakeApp app;
    EngineWindow window(app.project());
    ASSERT_TRUE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(1280, 720)));
    EXPECT_EQ(window.NativeHandle()->windowTitle(), "Zelmoran tuzish");
    EXPECT_FALSE(window.NativeHandle()->isVisible());  // created hidden
    // Closing is tried only once the window is visible, so the later visibility check shows that
    // the closes were held back.
    ASSERT_TRUE(test::waitUntil([&] { return window.NativeHandle()->isVisible(); }));

    // Two closes while the application decides: two requests, window stays.
    window.NativeHandle()->close();
    window.NativeHandle()->close();
    ASSERT_TRUE(test::waitUntil([&] { return app.closeRequests == 2; }));
    EXPECT_TRUE(window.NativeHandle() && window.NativeHandle()->isVisible());
    EXPECT_FALSE(window.closeConfirmed());
}

TEST(EngineWindow, ConfirmCloseIsComparedAsAWholeName) {
    FakeApp app;
    EngineWindow window(app.project());
    ASSERT_TRUE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(640, 480)));
    // The channel exists only after the entry function has run, which may be later than the return
    // of OpenWindow.
    ASSERT_TRUE(test::waitUntil([&] { return app.channel != nullptr; }));

    // Near misses: a capital first letter, a trailing space, all lower case. Each gets a "not
    // implemented" reply and leaves the window open.
    for (const char* name : {"ConfirmClose", "confirmClose ", "confirmclose"}) {
        std::optional<platform::MethodResponse> reply;
        app.channel->invokeMethod(name, {}, [&](const platform::MethodResponse& r) { reply = r; });
        ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
        EXPECT_EQ(reply->kind, platform::MethodResponse::Kind::NotImplemented) << name;
    }
    EXPECT_FALSE(window.closeConfirmed());
    EXPECT_NE(window.NativeHandle(), nullptr);

    // A confirmation without a preceding request closes the window too.
    std::optional<platform::MethodResponse> reply;
    app.channel->invokeMethod("confirmClose", {},
                              [&](const platform::MethodResponse& r) { reply = r; });
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->isSuccess());
    EXPECT_TRUE(window.closeConfirmed());
    // The handle turns null when the native window is gone, which can come after the reply.
    ASSERT_TRUE(test::waitUntil([&] { return window.NativeHandle() == nullptr; }));
    // The confirmed close goes straight through, without asking the application again.
    EXPECT_EQ(app.closeRequests, 0);
}

TEST(EngineWindow, NeverShowsWithoutAFrame) {
    platform::EngineProject p;
    p.entryOverride = [](platform::Engine*) {};  // an application that draws nothing
    EngineWindow window(p);
    ASSERT_TRUE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(640, 480)));
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time.
    test::spin(std::chrono::milliseconds(200));
    EXPECT_FALSE(window.NativeHandle()->isVisible());
}

TEST(EngineWindow, FailsWhenTheApplicationLibraryIsMissing) {
    platform::EngineProject p;
    // With no entry override, the application has to come from this folder, and opening fails at
    // once.
    p.dataFolder = "/nonexistent-folder-for-test";
    EngineWindow window(p);
    EXPECT_FALSE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(640, 480)));
}

TEST(EngineWindow, RegistersThePlugInsInOrder) {
    // The registry is shared by the process; names left by earlier tests would spoil the exact
    // list compared below.
    platform::PluginRegistry::instance().clear();
    FakeApp app;
    EngineWindow window(app.project());
    ASSERT_TRUE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(640, 480)));
    EXPECT_EQ(platform::PluginRegistry::instance().registered(),
              QStringList({"FileSelector", "Share", "UrlLauncher", "VideoPlayer"}));
    EXPECT_NE(platform::PluginRegistry::instance().fileSelector(), nullptr);
    EXPECT_NE(platform::PluginRegistry::instance().videoPlayers(), nullptr);
}

TEST(EngineWindow, ReportsTheFirstFrameOfTheShownWindowOnce) {
    FakeApp app;
    EngineWindow window(app.project());
    int reports = 0;
    bool visibleAtReport = false;
    // Set before opening, so that the first frame cannot be missed.
    window.SetShownFrameCallback([&] {
        ++reports;
        visibleAtReport = window.NativeHandle()->isVisible();
    });
    ASSERT_TRUE(window.OpenWindow("Zelmoran tuzish", QPoint(10, 10), QSize(640, 480)));
    ASSERT_TRUE(test::waitUntil([&] { return reports > 0; }));
    EXPECT_TRUE(visibleAtReport);
    // Later frames and exposures report nothing more.
    window.NativeHandle()->hide();
    window.NativeHandle()->show();
    window.NativeHandle()->update();
    // Gives a second report time to arrive before the count is checked.
    test::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(reports, 1);
}
