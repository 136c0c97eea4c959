#pragma once
// The teacher's groups of pupils: the list of groups, and for each group its
// pupils with the ID numbers they shade on the answer sheet; both print the
// ID list as a PDF. The list takes the classes of the class register
// ("Qivora Jurnal") in as groups: quietly when it opens, and on request.

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include "app/stores/guruh.h"

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zm {

class GuruhlarScreen : public QWidget {
    Q_OBJECT
public:
    explicit GuruhlarScreen(QWidget* parent = nullptr);

    const QList<Guruh>& groups() const { return groups_; }
    void reload();
    // Whether an import from the class register is running ("guruh_qv").
    bool busy() const { return busy_; }
    // Imports the class register's classes and tells what came.
    QCoro::Task<> importFromRegister();

private:
    void rebuild();
    QCoro::Task<> addGroup();
    QCoro::Task<> removeGroup(Guruh group);
    QCoro::Task<> openGroup(QString id);
    // Saves the screen's copy; a failure is told and the change stays shown.
    void store();
    void setBusy(bool busy);

    QList<Guruh> groups_;
    bool busy_ = false;
    QToolButton* qv_ = nullptr;
    QWidget* qvSpinner_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

// The screen of one group's pupils (as a card of the list opens it).
QWidget* makeGuruhScreen(const QString& groupId);

// Offers the ID list of the groups for saving as "ID_royxati.pdf" and tells
// the outcome in a snack bar while `context` is still open.
QCoro::Task<> printIdList(QWidget* context, QList<Guruh> groups);

// The pupil a typed "Familiya Ism" makes: one word is the first name; with
// more, the first word is the last name and the rest the first name.
Student studentFromTypedName(const QString& typed);

}  // namespace zm
