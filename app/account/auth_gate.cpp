/*
 * Chooses which of three pages is visible from the current login alone: rebuild() runs at start
 * and on each currentChanged signal. A timer drives recheck(), whose verdict can clear the login,
 * and that change comes back through the same signal. The pages lie on top of each other without a
 * layout, so the gate sets their geometry itself. The notice is kept in the gate so that a login
 * screen made later still shows it.
 */
#include "app/account/auth_gate.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "app/account/auth.h"
#include "app/account/login_screen.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/widgets/zm_spinner.h"

namespace zm {
namespace {

// Starts at 1800 seconds, held as 1800000 ms. A gate reads it once in its constructor, so running
// timers keep their period.
std::chrono::milliseconds& interval() {
    static std::chrono::milliseconds value = AuthGate::kRecheckEvery;
    return value;
}

// Holds the application's view tree; every child widget fills it.
class FillStack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override { fill(); }
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        // A child added after the last resize would otherwise keep its own size until the next
        // one. It may still be under construction here, so only its QWidget part is used.
        if (event->added() && event->child()->isWidgetType())
            static_cast<QWidget*>(event->child())->setGeometry(rect());
    }

private:
    void fill() {
        for (QObject* child : children())
            if (child->isWidgetType()) static_cast<QWidget*>(child)->setGeometry(rect());
    }
};

// The page of a switched-off account: nothing but the indicator.
class WaitingPage : public QWidget {
public:
    explicit WaitingPage(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("auth_waiting"));
        spinner_ = new ZmSpinner(this);
        spinner_->setObjectName(QStringLiteral("auth_waiting_spinner"));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Centres the spinner: a page 800 wide with a spinner 40 wide puts it at x = 380.
        spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(ZmContext::zm(this).bg));
    }

private:
    ZmSpinner* spinner_;
};

}  // namespace

void AuthGate::setRecheckInterval(std::chrono::milliseconds value) {
    interval() = value;
}

std::chrono::milliseconds AuthGate::recheckInterval() {
    return interval();
}

AuthGate::AuthGate(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("auth_gate"));
    content_ = new FillStack(this);
    content_->setObjectName(QStringLiteral("auth_gate_content"));
    // Connected after content_ exists, because session() below may signal at once and rebuild()
    // uses content_.
    connect(Auth::notifier(), &AuthNotifier::currentChanged, this, &AuthGate::rebuild);

    Auth::session();  // the first read loads "auth.json"
    // Needed as well as the signal: with no stored login nothing changes, so no signal comes and
    // no page would be chosen.
    rebuild();
    // The QCoro task starts at once and runs on after its handle is dropped.
    recheck();
    timer_.setInterval(interval());
    connect(&timer_, &QTimer::timeout, this, [this] { recheck(); });
    timer_.start();
}

AuthGate::~AuthGate() = default;

QWidget* AuthGate::shownPage() const {
    // Tests isHidden() rather than isVisible(), so the answer also holds while the window itself
    // is not shown yet.
    for (QWidget* page : {static_cast<QWidget*>(login_), waiting_, content_})
        if (page && !page->isHidden()) return page;
    return nullptr;
}

void AuthGate::rebuild() {
    const AuthSessionPtr session = Auth::current();
    if (!session) {
        // An existing screen is kept, so a login attempt running on it is not lost.
        if (!login_) {
            QPointer<AuthGate> self(this);
            login_ = new LoginScreen(
                notice_,
                [self](AuthSessionPtr) {
                    // Runs after a successful login, when login_ is already null, so only the
                    // stored notice is cleared.
                    if (self) self->setNotice(std::nullopt);
                },
                this);
            login_->setGeometry(rect());
        }
        login_->show();
        login_->raise();
    } else if (login_) {
        // Closing the screen ends a login attempt that still polls.
        login_->hide();
        // Deletion is deferred because this can run inside the screen's own attempt(), through the
        // save() in waitTelegram(); that coroutine still uses the screen when it resumes.
        login_->deleteLater();
        login_ = nullptr;
    }

    const bool off = session && session->user.off;
    if (off && !waiting_) {
        // Made on first need, then kept and only shown or hidden.
        waiting_ = new WaitingPage(this);
        waiting_->setGeometry(rect());
    }
    if (waiting_) waiting_->setVisible(off);
    content_->setVisible(session && !off);
}

void AuthGate::setNotice(std::optional<QString> notice) {
    notice_ = std::move(notice);
    if (login_) login_->setMessage(notice_);
}

QCoro::Task<> AuthGate::recheck() {
    const AuthSessionPtr asked = Auth::current();
    if (!asked) co_return;
    QPointer<AuthGate> self(this);
    const std::optional<AuthVerdict> verdict = co_await Auth::verify(asked);
    // The gate may be destroyed during the request, so self is tested before any member is used.
    // No verdict leaves the login alone, so being offline signs nobody out.
    if (!self || !verdict) co_return;
    if (verdict->valid && !verdict->blocked) co_return;
    // The answer is about the login that was asked about: one that replaced
    // it meanwhile (a new sign-in) is not cleared by it.
    const AuthSessionPtr now = Auth::current();
    // Tokens are compared because a refreshed user record comes as a new session object with the
    // same token.
    if (!now || now->token != asked->token) co_return;
    // Set before clear(), whose signal makes rebuild() create the login screen with this text.
    self->notice_ = verdict->blocked ? Auth::blockedMessage()
                                     : QStringLiteral("Sessiya tugagan. Qaytadan kiring.");
    Auth::clear();
    self->setNotice(self->notice_);
}

void AuthGate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
    if (login_) login_->setGeometry(rect());
    if (waiting_) waiting_->setGeometry(rect());
}

}  // namespace zm
