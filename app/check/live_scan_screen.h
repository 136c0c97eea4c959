#pragma once
// Checking sheet pictures of one stored test: the teacher picks one or many
// image files; each is read, graded and saved in turn, then the checked
// sheets are shown one by one. For a single sheet whose Titul the pupil
// bubbled wrongly the right Titul can be typed first.

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

#include "app/check/check_row.h"

namespace zm {

class LiveScanScreen : public QWidget {
    Q_OBJECT
public:
    LiveScanScreen(QString testId, std::optional<QString> forcedTitul = std::nullopt,
                   std::optional<QString> pupilId = std::nullopt, QWidget* parent = nullptr);

    bool busy() const { return busy_; }
    std::optional<QString> error() const { return error_; }
    std::optional<QString> forcedTitul() const { return forced_; }

    QCoro::Task<> _fromFile();
    // Reads, grades and saves the files (name and bytes) one after another.
    QCoro::Task<> _run(QList<std::pair<QString, QByteArray>> files);
    QCoro::Task<> _askForced();

signals:
    // A choice of files was handled: read, or refused before any sheet.
    void runEnded();

private:
    void rebuild();
    std::optional<StoredTest> test() const;

    QString testId_;
    bool busy_ = false;
    std::optional<QString> error_;
    QString status_;
    std::optional<QString> forced_;
    std::optional<QString> sid_;
    QWidget* body_ = nullptr;
};

// The Titul the teacher types: trimmed, and one of the test's Tituls.
std::optional<QString> acceptedTitul(const StoredTest& test, const QString& typed);

}  // namespace zm
