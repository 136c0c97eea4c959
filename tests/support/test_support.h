#pragma once
// Helpers shared by the tests.

#include <QString>
#include <chrono>
#include <functional>

namespace zm::test {

// Called once by the test main after the QApplication exists.
void initTestApplication();

// Stores a valid login of a test teacher in "auth.json" of the test run's
// session folder, so that the application frame opens on its home screen;
// Auth reads it again at its next first read. (Tests of the login itself
// start from no login.)
void writeTestLogin();

// Runs the event loop until the condition holds or the time is up; answers
// whether it held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop for about this long.
void spin(std::chrono::milliseconds duration);

// Path of a file under tests/data.
QString testData(const QString& relative);

}  // namespace zm::test
