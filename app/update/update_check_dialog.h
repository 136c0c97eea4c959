#pragma once
// The check for a newer build on demand: the home screen's button opens a
// dialog that asks the servers, says whether this is the latest build, and
// offers "Yangilash" when a newer one exists (download, install, restart).

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QToolButton>
#include <QVariantAnimation>
#include <optional>

#include "app/update/update_check.h"

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace zm {

class AppDialog;
class UpdateProgressLine;

inline constexpr const char* kUpdateFailedText = "Yangilab bo'lmadi. Qaytadan urinib ko'ring.";

class UpdateCheckDialog : public QFrame {
    Q_OBJECT
public:
    // With check, the dialog asks the servers at once (as when opened).
    UpdateCheckDialog(AppDialog* dialog, bool check = true, QWidget* parent = nullptr);

    // Asks the servers again ("Qayta tekshirish").
    QCoro::Task<> runCheck();
    // "Yangilash": download and stage the build, then restart into it.
    QCoro::Task<> runUpdate();

    // The state shown (also for pictures of each state).
    void setResult(std::optional<UpdateCheckResult> result);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    std::optional<UpdateCheckResult> result() const { return result_; }
    bool busy() const { return busy_; }

    QString titleText() const;
    QString bodyText() const;

protected:
    void changeEvent(QEvent*) override;

private:
    void rebuild();
    void restyle();
    QString iconName() const;

    AppDialog* dialog_ = nullptr;
    std::optional<UpdateCheckResult> result_;
    bool busy_ = false;
    std::optional<QString> error_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* body_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    UpdateProgressLine* line_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* update_ = nullptr;
    QVariantAnimation iconAnim_;
    QString shownIcon_;
    int checkRun_ = 0;
};

// Opens the check dialog over the window of context; answers once it closed.
QCoro::Task<> showUpdateCheckDialog(QWidget* context);

// The home screen's button: the system-update icon, tooltip
// "Yangi versiyani tekshirish"; opens the check dialog.
class UpdateCheckButton : public QToolButton {
    Q_OBJECT
public:
    explicit UpdateCheckButton(QWidget* parent = nullptr);

private:
    void restyle();
};

}  // namespace zm
