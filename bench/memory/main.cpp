// zm_editor_memory: the memory of the program around the compose screen, as
// the teacher goes: the base screen over a 5,000-reaction base, a set opened
// in the compose screen (with the structure editor opened and closed over it
// for "editor") and back, CYCLES times. Prints the resident memory and the
// heap in use on the base screen, with the set open, and after each return.
//   zm_editor_memory compose|editor [CYCLES]
// Run under xvfb-run with a window manager (bench/memory/editor_memory.sh does),
// with the program's heap settings and its page transitions.
#include <malloc.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/account/auth.h"
#include "app/base/base_screen.h"
#include "app/base/base_store.h"
#include "app/compose/compose_screen.h"
#include "app/frame/zelmoran_app.h"
#include "app/shell/navigator.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/theme/app_fonts.h"
#include "app/ui/app_dialog.h"
#include "runner/heap_tuning.h"
#include "tests/app/base/sample_base.h"

namespace {

double residentMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toDouble() * 4096 / 1e6;
}

double heapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1e6;
}

// The event loop runs as in the program for that long.
void rest(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    zm::runner::tuneHeap();
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    for (const char* server : {"ZM_LOGIN_URL", "ZM_PLATFORM_URL", "ZM_PLATFORM_FALLBACK_URL"})
        qputenv(server, "http://127.0.0.1:9");
    QApplication app(argc, argv);
    zm::registerAppFonts();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("compose");
    const int cycles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    auto session = std::make_shared<zm::AuthSession>();
    session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
    session->user.name = QStringLiteral("Dilnoza Karimova");
    zm::Auth::save(session);
    zm::BaseStore::_write(zm::test::sampleBase(50, 5000));
    zm::ZelmoranApp frame(nullptr);
    frame.resize(1600, 900);
    frame.show();
    rest(1500);
    zm::Navigator* nav = frame.navigator();
    auto* base = new zm::BaseScreen;
    nav->pushDetached(base);
    rest(1500);
    std::printf("base screen: %.1f MB resident, %.1f MB heap in use\n", residentMb(),
                heapInUseMb());
    const zm::SavedSet set = base->sets().first();
    double first = 0, last = 0;
    for (int i = 0; i < cycles; ++i) {
        base->open(set);
        rest(1200);
        auto* compose = qobject_cast<zm::ComposeScreen*>(nav->current());
        if (what == QLatin1String("editor") && compose) {
            auto editor = zm::showStructureEditor(compose, nullptr, {});
            rest(800);
            if (i == 0)
                std::printf("editor open: %.1f MB resident, %.1f MB heap in use\n", residentMb(),
                            heapInUseMb());
            for (auto* d : frame.findChildren<zm::AppDialog*>()) d->dismiss();
            rest(800);
        }
        if (i == 0)
            std::printf("set open: %.1f MB resident, %.1f MB heap in use\n", residentMb(),
                        heapInUseMb());
        nav->pop();
        rest(2500);
        last = residentMb();
        if (i == 0) first = last;
        std::printf("back %d: %.1f MB resident, %.1f MB heap in use\n", i + 1, last, heapInUseMb());
    }
    std::printf("%s: %.1f MB after the first return, %.1f MB after %d (%+.1f MB)\n",
                qPrintable(what), first, last, cycles, last - first);
    std::fflush(stdout);
    return 0;
}
