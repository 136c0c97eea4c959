#pragma once
// The entry to checking answer sheets: every stored test as a card, newest
// first, each opening its results, scanning at once or saving its answer key
// for another computer; the bar opens the groups of pupils and adds a key
// file; a selection mode deletes cards, with an undo that keeps the sheet
// pictures until the message goes.

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include "app/stores/test_model.h"

class QToolButton;
class QPushButton;

namespace zm {

class CheckScreen : public QWidget {
    Q_OBJECT
public:
    explicit CheckScreen(QWidget* parent = nullptr);

    const QList<StoredTest>& tests() const { return tests_; }
    bool selecting() const { return selecting_; }

    void _reload();
    QCoro::Task<> _open(QString id);
    QCoro::Task<> _scanNow(QString id);
    QCoro::Task<> _share(StoredTest test);
    QCoro::Task<> _importFile();
    QCoro::Task<> _deleteSelected();

private:
    void rebuild();
    void setSelecting(bool on);
    QWidget* card(const StoredTest& test);

    QList<StoredTest> tests_;
    bool selecting_ = false;
    QSet<QString> selected_;
    QToolButton* guruh_ = nullptr;
    QToolButton* import_ = nullptr;
    QToolButton* select_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The file name an answer key is offered under: the test's name with every
// run of other characters than ASCII letters, digits, "_", "-", "." and the
// blank made one "_", then "_javoblar_kaliti.json".
QString keyFileName(const QString& testName);

// Deletes the sheet pictures of the tests' results, every page of them.
void removeSheetPictures(const QList<StoredTest>& tests);

}  // namespace zm
