#pragma once
// For measuring start-up: prints "first frame: <microseconds since 1970>"
// and ends the event loop. Header only, so that the bare window it is
// measured against (bench/startup) uses the same words without linking
// anything of the program.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace zm::runner {

inline void reportFirstFrameAndQuit() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first frame: %lld\n",
                (long long)std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

}  // namespace zm::runner
