#pragma once
// One stored test's checking progress: the sheets still to check (Tituls, or
// the pupils of its group) and the checked ones with their scores and
// pictures; scanning, the PDF check, binding to a group, the results
// spreadsheet and the ranking start here.

#include <QCoroTask>
#include <QWidget>
#include <optional>

#include "app/check/xlsx_writer.h"
#include "app/stores/guruh.h"
#include "app/stores/test_model.h"

class QTabWidget;

namespace zm {

// One sheet still to check: its Titul (empty when the pupil is known by ID
// only), the pupil's name and the pupil's ID.
struct PendingSheet {
    QString titul;
    std::optional<QString> name;
    QString id;
};

// The sheets of the test still to check, and whether such a list exists
// (a same-sheet test knows its pupils only through a group with ID grid).
QList<PendingSheet> pendingSheets(const StoredTest& test, const std::optional<Guruh>& group,
                                  bool* shown = nullptr);

class CheckTestScreen : public QWidget {
    Q_OBJECT
public:
    explicit CheckTestScreen(QString testId, QWidget* parent = nullptr);

    const std::optional<StoredTest>& test() const { return test_; }

    void _refresh();
    QCoro::Task<> _scan(std::optional<QString> titul = std::nullopt,
                        std::optional<QString> pupilId = std::nullopt);
    QCoro::Task<> _pdf();
    QCoro::Task<> _bind();
    QCoro::Task<> _unbind();
    QCoro::Task<> _pushQv();
    QCoro::Task<> _excel();
    void _mandat();

private:
    void rebuild();
    QWidget* resCard(const StoredTest& test, const StoredResult& result,
                     const std::optional<QString>& name);

    QString testId_;
    std::optional<StoredTest> test_;
    QWidget* body_ = nullptr;
    int tab_ = 0;
};

// The rows of "natijalar.xlsx": the header, then one row per result, oldest first.
QList<XlsxRow> resultsTable(const StoredTest& test, const std::optional<Guruh>& group);

// Opens the scan result screen on the stored pictures of one result, or
// tells that they are gone.
void openSavedResult(QWidget* context, const StoredTest& test, const StoredResult& result);

}  // namespace zm
