#pragma once
// The login screen: one card on the animated background that signs the
// teacher in through the messenger bot. Pressing "Telegram orqali kirish"
// opens the bot's deep link in the browser or messenger and polls the login
// server until the bot reports the login; meanwhile the card shows progress,
// the instruction, "Bekor qilish" and "Telegramni qayta ochish". Failures
// come back as a tinted box under the button.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/account/auth.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zm {

class ZmBackdrop;
class ZmCard;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    using OnDone = std::function<void(AuthSessionPtr)>;

    // `message`: the gate's notice shown above the button (none: no box).
    LoginScreen(std::optional<QString> message, OnDone onDone, QWidget* parent = nullptr);
    ~LoginScreen() override;

    void setMessage(std::optional<QString> message);
    std::optional<QString> message() const { return message_; }

    // One login attempt, as the button runs it.
    QCoro::Task<> attempt();
    // "Bekor qilish": the polling stops before its next claim; the button is
    // usable again at once.
    void cancel();
    // "Telegramni qayta ochish": opens the attempt's link again.
    void reopen();

    bool busy() const { return busy_; }
    std::optional<QString> statusText() const { return status_; }
    std::optional<QString> errorText() const { return error_; }
    std::optional<QUrl> link() const { return link_; }

    ZmBackdrop* backdrop() const { return backdrop_; }
    ZmCard* card() const { return card_; }

    // "Telegramda @<bot> botida «Start» tugmasini bosing. ..."
    static QString instruction();

private:
    void refresh();
    void restyle();
    bool open(const QUrl& url) const;

    OnDone onDone_;
    std::optional<QString> message_;
    bool busy_ = false;
    bool cancelled_ = false;
    int attemptNo_ = 0;  // the attempt whose answers still count
    std::optional<QString> status_;
    std::optional<QString> error_;
    std::optional<QUrl> link_;

    ZmBackdrop* backdrop_ = nullptr;
    ZmCard* card_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* noticeGap_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QWidget* busyPart_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* reopenButton_ = nullptr;
    QLabel* errorBox_ = nullptr;
};

}  // namespace zm
