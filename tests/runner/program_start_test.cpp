// The program itself: it starts, draws its first frame and ends, with the
// start-up work it does on threads of its own beside the main thread.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "runner/startup_prefetch.h"
#include "tests/support/test_support.h"

namespace zm::runner {
namespace {

TEST(ProgramStart, DrawsTheFirstFrameOfHomeAndOfTheLoginScreen) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "home" : "login");
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        if (signedIn) {
            ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("VivazozadeVuzarovo")));
            QFile login(data.filePath(QStringLiteral("VivazozadeVuzarovo/auth.json")));
            ASSERT_TRUE(login.open(QIODevice::WriteOnly));
            login.write(R"({"token":"zm1.0123456789abcdef0123456789abcdef","user":{"id":"1",)"
                        R"("provider":"telegram","name":"Dilnoza Karimova","email":null,)"
                        R"("username":null,"phone":null,"tgId":null,"off":false}})");
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("APPDATA"), data.path());
        env.insert(QStringLiteral("TMPDIR"), data.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), data.path());
        // Every server a closed local port.
        for (const char* name : {"ZM_LOGIN_URL", "ZM_PLATFORM_URL", "ZM_PLATFORM_FALLBACK_URL"})
            env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZM_BINARY_DIR "/zelmoran_app"),
                      {QStringLiteral("--exit-after-first-frame")});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program.waitForFinished(60000 * test::kSanitizerScale))
            << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().startsWith("first frame: "));
    }
}

#if defined(Q_OS_LINUX)
TEST(ProgramStart, TheApplicationLibraryLeavesTheNetworkMediaAndDocumentLibrariesToItsModules) {
    // What the first screen does not use is loaded on first use from the
    // module libraries; the application library and what it needs must not
    // bring it in at start.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(ZM_BINARY_DIR "/data/libapp.so")});
    if (!ldd.waitForStarted()) GTEST_SKIP() << "no ldd on this machine";
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QByteArray needed = ldd.readAllStandardOutput();
    ASSERT_TRUE(needed.contains("libzm_core.so")) << needed.toStdString();
    for (const char* library : {"libQt6Network", "libQCoro6Network", "libQt6Multimedia",
                                "libQt6Pdf", "libzip", "libqpdf"})
        EXPECT_FALSE(needed.contains(library)) << library;
}
#endif

TEST(StartupPrefetch, EndsWithoutTheLibraryAndWithoutTheApplicationObject) {
    // A library that is not there is left to the engine, which tells why;
    // start-up given up before the application object exists does not wait.
    {
        StartupPrefetch prefetch(QStringLiteral("/nonexistent/libapp.so"));
        prefetch.waitForLibrary();
        prefetch.finish();
    }
    {
        StartupPrefetch prefetch(QStringLiteral("/nonexistent/libapp.so"));
        prefetch.applicationCreated();
        prefetch.waitForLibrary();
    }
    SUCCEED();
}

}  // namespace
}  // namespace zm::runner
