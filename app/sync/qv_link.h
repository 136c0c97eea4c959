#pragma once
// The link with the class register ("Qivora Jurnal"): its classes and pupils
// come in as groups, and a checked test's scores go out as a result draft
// that the teacher finds in the register. The application has no register
// login of its own: every operation trades the sign-in for a fresh bridge
// token at the login server and shows that to the register. The token lives
// only for the one operation; it is never written anywhere.

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "app/stores/guruh.h"
#include "app/stores/test_model.h"

namespace zm {

enum class QvStatus { ok, noLogin, noQv, offline, error, skipped };

// The text a snack bar shows for the outcome.
QString qvStatusText(QvStatus status);

class QvLink {
public:
    QvLink() = delete;

    // Fetches the register's classes and merges them into the groups
    // (GuruhStore::applyQvSnapshot); the counts come with ok only. Throws
    // UserError, writing nothing, when the snapshot's classes are malformed,
    // and passes on the store's UserError when the groups cannot be saved.
    static QCoro::Task<std::pair<QvStatus, std::optional<QvApplied>>> sync();
    // Sends the scores of the test's register pupils as a result draft;
    // skipped, with no request, when there is nothing to send. Never throws.
    static QCoro::Task<QvStatus> push(QString testId);
    // Starts push for a test bound to a group without waiting; its outcome
    // and any failure are dropped.
    static void pushQuiet(const QString& testId);

    // The draft of the test's scores for the register ("groupId", "ref",
    // "name", "questionCount", "rows"), or none when the group is not a
    // register class, none of its register pupils has a checked sheet, or
    // the test counts no questions.
    static std::optional<nlohmann::ordered_json> buildDraft(const StoredTest& test,
                                                            const std::optional<Guruh>& group);

    // The time each request is given, from the start to the last byte of
    // its reply.
    struct Timing {
        std::chrono::milliseconds requestLimit{20000};
    };
    static Timing timing();
    static void setTiming(Timing timing);
};

}  // namespace zm
