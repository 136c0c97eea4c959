#pragma once
// The dialogs of a chain generation run: picking reactions from the topics
// (with single reactions changed for this run only), the conditions, and
// the progress while the generator works.

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

#include "app/topics/topic_screens.h"

namespace zm {

// The reactions of `topics` the teacher picks, in the topics' order, each
// chosen reaction replaced by its override; nothing when cancelled.
QCoro::Task<std::optional<QList<ReactionPtr>>> pickRunReactions(QWidget* context,
                                                                QList<Topic> topics);

// The conditions of the run; nothing when cancelled.
QCoro::Task<std::optional<GenOptions>> askConditions(QWidget* context);

// A progress dialog that cannot be dismissed; close() ends it.
inline constexpr int kRunProgressWidth = 360;
class RunProgress {
public:
    explicit RunProgress(QWidget* context);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    void setValue(double value);
    void close();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// "<p>%" of a progress value, halves rounded upwards.
QString percentText(double value);

}  // namespace zm
