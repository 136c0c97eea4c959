// zelmoran_app: opens the main window, starts the engine with the
// application library from "data" and runs the event loop.
#include <QApplication>
#include <cstdio>

#include "runner/command_line.h"
#include "runner/engine_window.h"
#include "runner/first_frame_report.h"
#include "runner/heap_tuning.h"
#include "runner/program_identity.h"
#include "runner/startup_prefetch.h"

#ifdef Q_OS_WIN
#include <objbase.h>
#include <windows.h>
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        if (AllocConsole()) {
            FILE* unused = nullptr;
            freopen_s(&unused, "CONOUT$", "w", stdout);
            freopen_s(&unused, "CONOUT$", "w", stderr);
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    // Before the first thread and the first large allocation.
    zm::runner::tuneHeap();
    zm::platform::EngineProject project;
    project.dataFolder = QStringLiteral("data");
    zm::runner::StartupPrefetch prefetch(project.libraryPathIn(zm::runner::programFolder(argv[0])));

    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    prefetch.applicationCreated();
    zm::runner::applyProgramIdentity();
    QApplication::setQuitOnLastWindowClosed(false);

    project.entrypointArguments = zm::runner::commandLineArguments(argc, argv);
    // For measuring start-up: the moment the first frame is on the screen,
    // then the program ends.
    const bool exitAfterFirstFrame =
        project.entrypointArguments.removeAll(QStringLiteral("--exit-after-first-frame")) > 0;

    prefetch.waitForLibrary();
    auto window = std::make_unique<zm::runner::EngineWindow>(project);
    window->SetShownFrameCallback([exitAfterFirstFrame] {
        if (exitAfterFirstFrame) {
            zm::runner::reportFirstFrameAndQuit();
            return;
        }
        zm::runner::applyProgramIcon();
    });
    if (!window->OpenWindow(QStringLiteral("Zelmoran tuzish"), QPoint(10, 10), QSize(1280, 720))) {
        window.reset();
        prefetch.finish();
        return 1;
    }
    window->SetQuitOnDestroy(true);
    int code = application.exec();
    prefetch.finish();
#ifdef Q_OS_WIN
    CoUninitialize();
#endif
    window.reset();
    return code;
}
