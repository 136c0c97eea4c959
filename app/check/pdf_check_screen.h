#pragma once
// Checking a whole class from one scanned PDF, a sheet per page: every page
// is turned into a picture, read, graded and stored in turn, one row per
// page; a row opens the sheet in the scan result screen.

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

#include "app/check/check_row.h"

namespace zm {

class PdfCheckScreen : public QWidget {
    Q_OBJECT
public:
    explicit PdfCheckScreen(QString testId, QWidget* parent = nullptr);

    static constexpr qint64 kMaxBytes = 209715200;

    bool busy() const { return busy_; }
    const QList<CheckRow>& rows() const { return rows_; }
    std::optional<QString> error() const { return error_; }
    int pagesDone() const { return done_; }

    QCoro::Task<> _pick();
    QCoro::Task<> _run(QByteArray bytes, QString fileName);
    // Asks the run to stop after the page in hand.
    void stop();

signals:
    void runEnded();

private:
    void rebuild();
    QString summary() const;

    QString testId_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<QString> error_;
    QString fileName_;
    int count_ = 0;
    int done_ = 0;
    QList<CheckRow> rows_;
    QWidget* body_ = nullptr;
};

}  // namespace zm
