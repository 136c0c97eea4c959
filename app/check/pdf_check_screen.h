#pragma once
// Checking a whole class from one scanned PDF, a sheet per page: every page
// is turned into a picture, read, graded and stored in turn, one row per
// page; a row opens the sheet in the scan result screen. The controls stay
// above the rows, so that the stop button is in reach however many pages
// there are, and a page costs the same whether it is the first or the
// five-thousandth: its row is added to a list that builds only the rows in
// view.

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QProgressBar;
#include <optional>

#include "app/check/check_row.h"

namespace zm {

class VirtualGrid;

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
    // The controls of the state (idle, busy, stopping) and the error, made
    // again when the state changes.
    void rebuildControls();
    // The progress, the summary and the rows after a page.
    void showProgress();
    void clearRows();
    void appendRow(CheckRow row);
    QString summary() const;
    QWidget* buildRow(int index, QWidget* parent);
    int rowHeight(int index, int width) const;
    void openRow(int index);

    QString testId_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<QString> error_;
    QString fileName_;
    int count_ = 0;
    int done_ = 0;
    QList<CheckRow> rows_;
    int failed_ = 0;
    QWidget* column_ = nullptr;
    QWidget* controls_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* summary_ = nullptr;
    VirtualGrid* grid_ = nullptr;
};

}  // namespace zm
