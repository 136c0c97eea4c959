#pragma once
// The login gate between the application frame and everything the teacher
// can reach. While nobody is signed in it shows the login screen instead of
// the application, while the signed-in account is switched off only a
// waiting indicator, and otherwise the application itself. It asks the
// login server at start and every 30 minutes whether the stored login still
// holds, and sends the teacher back to the login screen with the reason
// when it does not.

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

namespace zm {

class LoginScreen;

class AuthGate : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRecheckEvery{1800};

    // Reads the stored login, starts the first re-check and the periodic one.
    explicit AuthGate(QWidget* parent = nullptr);
    ~AuthGate() override;

    // The application's own view tree goes in here (every child fills it);
    // it shows only while the teacher may use the application.
    QWidget* content() const { return content_; }
    // The page showing now: content(), the login screen or the waiting page.
    QWidget* shownPage() const;
    LoginScreen* loginScreen() const { return login_; }
    QWidget* waitingPage() const { return waiting_; }
    std::optional<QString> notice() const { return notice_; }

    // Asks the login server about the current login once.
    QCoro::Task<> recheck();

    // The period of the re-check (tests shorten it); applies to gates made later.
    static void setRecheckInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds recheckInterval();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void setNotice(std::optional<QString> notice);

    QWidget* content_ = nullptr;
    LoginScreen* login_ = nullptr;
    QWidget* waiting_ = nullptr;
    std::optional<QString> notice_;
    QTimer timer_;
};

}  // namespace zm
