#pragma once
// Helpers shared by the tests.

#include <QString>
#include <chrono>
#include <functional>

namespace zm::test {

// How many times the time and the stack a test allows are multiplied in the
// sanitizer build, which runs several times slower (the more so on a busy
// machine) with larger stack frames; 1 in the other builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSanitizerScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int kSanitizerScale = 4;
#else
inline constexpr int kSanitizerScale = 1;
#endif
#else
inline constexpr int kSanitizerScale = 1;
#endif

// Called once by the test main after the QApplication exists.
void initTestApplication();

// Stores a valid login of a test teacher in "auth.json" of the test run's
// session folder, so that the application frame opens on its home screen;
// Auth reads it again at its next first read. (Tests of the login itself
// start from no login.)
void writeTestLogin();

// Runs the event loop until the condition holds or the time is up (four
// times as long in the sanitizer build); answers whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop for about this long.
void spin(std::chrono::milliseconds duration);

// Path of a file under tests/data.
QString testData(const QString& relative);

}  // namespace zm::test
