#pragma once
// Sending a checked test's results to the class register as a result draft.
// Only groups imported from the class register carry its ids, and no group
// is imported yet, so every push is skipped for now.

#include <QCoroTask>
#include <QString>

namespace zm {

enum class QvStatus { ok, noLogin, noQv, offline, error, skipped };

class QvLink {
public:
    QvLink() = delete;
    // Sends the results of the test's group; skipped while there is nothing to send.
    static QCoro::Task<QvStatus> push(QString testId);
    // Starts push for a test bound to a group without waiting; its outcome
    // and any failure are dropped.
    static void pushQuiet(const QString& testId);
};

}  // namespace zm
