/*
 * Builds the login card and runs the sign-in as one coroutine, attempt(), which opens the bot link
 * and waits for the claim. The display follows from a few members (busy, status, link, error,
 * message): code changes them and calls refresh(), which fits the widgets to them. Parts of the
 * card fold in and out through Reveal. Since the wait can outlast a cancel or the screen itself,
 * each attempt carries a number and checks it before it touches the screen again.
 */
#include "app/account/login_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/net/server_settings.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_gradient_text.h"
#include "app/ui/zm_icon_badge.h"
#include "app/ui/zm_layer_effect.h"
#include "platform/plugins.h"

namespace zm {
namespace {

constexpr int kCardMaxWidth = 480;
constexpr int kResizeMs = 260;

// Shows and hides a part of the card: it unfolds (and fades in) or folds
// away over 260 ms, so the card grows and shrinks smoothly; at once under
// reduced motion. The part is really hidden once folded.
class Reveal : public QObject {
public:
    // The Reveal is a child of its part and dies with it, so nobody keeps or deletes it. Its
    // address is stored as a property on the part, where of() finds it.
    explicit Reveal(QWidget* part) : QObject(part), part_(part) {
        part->setProperty(kKey, QVariant::fromValue(static_cast<void*>(this)));
        part->hide();
        anim_.setEasingCurve(QEasingCurve::OutCubic);
        connect(&anim_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { apply(v.toDouble()); });
        connect(&anim_, &QVariantAnimation::finished, this, [this] { settle(); });
    }

    static constexpr const char* kKey = "zmReveal";
    // Gives null for a widget that never got a Reveal; reveal() then does nothing.
    static Reveal* of(QWidget* part) {
        return static_cast<Reveal*>(part->property(kKey).value<void*>());
    }

    void set(bool shown) {
        // Repeated calls with the same state do nothing, so refresh() can run at any time without
        // restarting an animation.
        if (shown == shown_) return;
        shown_ = shown;
        const int ms = ZmMotion::d(kResizeMs);
        // With no motion wanted, or nobody to see it, the part goes straight to its end state.
        if (ms == 0 || !part_->window()->isVisible()) {
            anim_.stop();
            value_ = shown ? 1 : 0;
            settle();
            return;
        }
        // Shown before unfolding, as a hidden widget takes no room in the layout. When folding,
        // hiding waits for settle().
        if (shown) part_->show();
        anim_.stop();
        anim_.setStartValue(value_);
        anim_.setEndValue(shown ? 1.0 : 0.0);
        // The time is scaled to the distance left, so a reversal keeps its pace: folding from 0.4
        // takes 260 * 0.4 = 104 ms. At least 1 ms keeps the duration above zero.
        anim_.setDuration(std::max(1, int(ms * std::abs((shown ? 1.0 : 0.0) - value_))));
        anim_.start();
    }

private:
    void apply(double a) {
        value_ = a;
        // The height of wrapped text depends on the width, so it is worked out on each step;
        // before the layout has given a width, the size hint serves. With a natural height of 80,
        // step 0.5 allows 40.
        const int natural = part_->hasHeightForWidth() && part_->width() > 0
                                ? part_->heightForWidth(part_->width())
                                : part_->sizeHint().height();
        part_->setMaximumHeight(int(std::lround(a * natural)));
        ZmLayerEffect::of(part_)->setEntrance(a, {});
    }
    void settle() {
        // Lifts the height limit again; otherwise a longer text or a narrower window would cut the
        // unfolded part off.
        part_->setMaximumHeight(QWIDGETSIZE_MAX);
        // Resets an effect only if one is there, so a part shown without animation gets none.
        if (auto* effect = qobject_cast<ZmLayerEffect*>(part_->graphicsEffect()))
            effect->setEntrance(1, {});
        part_->setVisible(shown_);
    }

    QWidget* part_;
    QVariantAnimation anim_;
    bool shown_ = false;
    double value_ = 0;
};

void reveal(QWidget* part, bool shown) {
    if (Reveal* r = Reveal::of(part)) r->set(shown);
}

QLabel* tintedBox(const char* key, QWidget* parent) {
    auto* box = new QLabel(parent);
    box->setObjectName(QLatin1String(key));
    box->setTextFormat(Qt::PlainText);  // server and file texts are never markup
    box->setAlignment(Qt::AlignCenter);
    box->setWordWrap(true);
    box->setAttribute(Qt::WA_StyledBackground);
    // Not leaked: the label owns it. It also hides the box until reveal() shows it.
    new Reveal(box);
    return box;
}

QPushButton* textButton(const QString& label, const char* key, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(QLatin1String(key));
    setZmVariant(b, ZmVariant::text);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

QString LoginScreen::instruction() {
    return QStringLiteral("Telegramda ") + QLatin1Char('@') + net::loginBotName() +
           QStringLiteral(" botida «Start» tugmasini bosing. Bu oyna avtomatik davom etadi...");
}

LoginScreen::LoginScreen(std::optional<QString> message, OnDone onDone, QWidget* parent)
    : QWidget(parent), onDone_(std::move(onDone)), message_(std::move(message)) {
    setObjectName(QStringLiteral("LoginScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The card, centred on the background, scrolling when the window is small.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("login_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* stage = new QWidget;
    auto* column = new QVBoxLayout(stage);
    column->setContentsMargins(20, 24, 20, 24);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    card_ = new ZmCard;
    card_->setObjectName(QStringLiteral("login_card"));
    card_->setRadius(26);
    card_->setPadding(QMargins(32, 34, 32, 30));
    card_->setMaximumWidth(kCardMaxWidth);
    // Maximum keeps the card from growing taller than its size hint, so the stretches above and
    // below can centre it.
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The card takes nearly the whole row until it reaches its 480 limit; then the side stretches
    // share the rest, 260 each in a row 1000 wide.
    row->addWidget(card_, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(stage);
    // The scroll area fills its content by default; the backdrop shows through.
    stage->setAutoFillBackground(false);
    backdrop_ = new ZmBackdrop(scroll);
    outer->addWidget(backdrop_);

    auto* body = new QWidget;
    auto* parts = new QVBoxLayout(body);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(0);

    auto* badge = new ZmIconBadge(QStringLiteral("science"), 76, body);
    badge->setObjectName(QStringLiteral("login_badge"));
    parts->addWidget(badge, 0, Qt::AlignHCenter);
    parts->addSpacing(18);

    auto* title = new ZmGradientText(QStringLiteral("Zelmoran tuzish"), poppins(28, 800), body);
    title->setObjectName(QStringLiteral("login_title"));
    parts->addWidget(title);
    parts->addSpacing(8);

    auto* line = new QLabel(QStringLiteral("Kirish uchun ro'yxatdan o'ting."), body);
    line->setObjectName(QStringLiteral("login_line"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setFont(baseFont(15));
    parts->addWidget(line);
    parts->addSpacing(22);

    notice_ = tintedBox("login_notice", body);
    parts->addWidget(notice_);
    // The space below the notice is a widget of its own that comes and goes at once; only the box
    // is animated.
    noticeGap_ = new QWidget(body);
    noticeGap_->setFixedHeight(14);
    noticeGap_->hide();
    parts->addWidget(noticeGap_);

    loginButton_ = new QPushButton(QStringLiteral("Telegram orqali kirish"), body);
    loginButton_->setObjectName(QStringLiteral("login_telegram"));
    setZmVariant(loginButton_, ZmVariant::filled);
    loginButton_->setCursor(Qt::PointingHandCursor);
    loginButton_->setFixedHeight(54);
    loginButton_->setIconSize(QSize(20, 20));
    parts->addWidget(loginButton_);
    connect(loginButton_, &QPushButton::clicked, this, [this] { attempt(); });

    busyPart_ = new QWidget(body);
    busyPart_->setObjectName(QStringLiteral("login_busy"));
    auto* busy = new QVBoxLayout(busyPart_);
    // The 18 pixels above are a margin inside the part, so they fold away with it and leave no gap
    // in the card.
    busy->setContentsMargins(0, 18, 0, 0);
    busy->setSpacing(12);
    progress_ = new QProgressBar(busyPart_);
    progress_->setObjectName(QStringLiteral("login_progress"));
    progress_->setRange(0, 0);  // indeterminate
    progress_->setTextVisible(false);
    busy->addWidget(progress_);
    statusLabel_ = new QLabel(busyPart_);
    statusLabel_->setObjectName(QStringLiteral("login_status"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    statusLabel_->setFont(baseFont(14));
    busy->addWidget(statusLabel_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addStretch(1);
    cancelButton_ = textButton(QStringLiteral("Bekor qilish"), "login_cancel", busyPart_);
    reopenButton_ =
        textButton(QStringLiteral("Telegramni qayta ochish"), "login_reopen", busyPart_);
    actions->addWidget(cancelButton_);
    actions->addWidget(reopenButton_);
    actions->addStretch(1);
    busy->addLayout(actions);
    new Reveal(busyPart_);
    parts->addWidget(busyPart_);
    connect(cancelButton_, &QPushButton::clicked, this, &LoginScreen::cancel);
    connect(reopenButton_, &QPushButton::clicked, this, &LoginScreen::reopen);

    // The Reveal sits on this wrapper, not on the label, so the 16 pixel margin folds with the
    // box. refresh() reaches it as the label's parent.
    auto* errorWrap = new QWidget(body);
    errorWrap->setObjectName(QStringLiteral("login_error_part"));
    auto* errorColumn = new QVBoxLayout(errorWrap);
    errorColumn->setContentsMargins(0, 16, 0, 0);
    errorBox_ = new QLabel(errorWrap);
    errorBox_->setObjectName(QStringLiteral("login_error"));
    errorBox_->setTextFormat(Qt::PlainText);
    errorBox_->setAlignment(Qt::AlignCenter);
    errorBox_->setWordWrap(true);
    errorBox_->setAttribute(Qt::WA_StyledBackground);
    errorColumn->addWidget(errorBox_);
    new Reveal(errorWrap);
    parts->addWidget(errorWrap);

    card_->setChild(body);
    ZmEntrance::attach(card_, {});

    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    // Comes after all parts are built, since restyle() and refresh() use the widgets without
    // testing for null.
    restyle();
    refresh();
}

LoginScreen::~LoginScreen() {
    // Closing the screen ends the polling as a cancel does.
    cancelled_ = true;
}

// Runs once at construction and on each palette change, because the style sheets hold fixed
// colours and do not follow the theme.
void LoginScreen::restyle() {
    const ZmPalette& p = ZmContext::zm(this);
    auto box = [](QRgb tint, QRgb ink, double alpha) {
        // The background is written as #AARRGGBB to keep the tint's opacity; the text colour is
        // written without alpha.
        return QStringLiteral(
                   "background: %1; color: %2; border-radius: 14px; padding: 12px 14px; "
                   "font-size: 14px;")
            .arg(withOpacity(tint, alpha).name(QColor::HexArgb), QColor::fromRgba(ink).name());
    };
    notice_->setStyleSheet(box(p.accent, p.ink, p.isDark ? 0.18 : 0.12));
    errorBox_->setStyleSheet(box(p.danger, p.isDark ? p.ink : p.danger, p.isDark ? 0.22 : 0.10));
    const QString soft = QColor::fromRgba(p.inkSoft).name();
    // Found by its object name, so a rename in the constructor must be made here too, or the
    // result is null.
    findChild<QLabel*>(QStringLiteral("login_line"))
        ->setStyleSheet(QStringLiteral("color: %1;").arg(soft));
    statusLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(soft));
    // While signing in the button is disabled: its icon then takes the
    // disabled label's colour, which shows on the disabled fill in both looks.
    QIcon send;
    send.addPixmap(zmIcon(QStringLiteral("send"), p.isDark ? 0xFF05201A : 0xFFFFFFFF, 20)
                       .pixmap(20, 20, QIcon::Normal),
                   QIcon::Normal);
    send.addPixmap(
        zmIcon(QStringLiteral("send"), withOpacity(p.ink, 0.38), 20).pixmap(20, 20, QIcon::Normal),
        QIcon::Disabled);
    loginButton_->setIcon(send);
}

void LoginScreen::setMessage(std::optional<QString> message) {
    // An unchanged message needs no refresh; the gate may pass the same text again.
    if (message == message_) return;
    message_ = std::move(message);
    refresh();
}

void LoginScreen::refresh() {
    // The old text stays when the message goes, so the box does not turn empty while it folds
    // away. The error box below works the same way.
    if (message_) notice_->setText(*message_);
    reveal(notice_, message_.has_value());
    noticeGap_->setVisible(message_.has_value());

    loginButton_->setEnabled(!busy_);
    statusLabel_->setText(status_.value_or(QString()));
    // There is nothing to reopen until an attempt has made its link.
    reopenButton_->setVisible(link_.has_value());
    reveal(busyPart_, busy_);
    if (error_) errorBox_->setText(*error_);
    reveal(errorBox_->parentWidget(), error_.has_value());
}

// False when the platform has no launcher or the launch fails; attempt() turns that into a visible
// error.
bool LoginScreen::open(const QUrl& url) const {
    platform::UrlLauncher* launcher = platform::PluginRegistry::instance().urlLauncher();
    return launcher && launcher->launch(url, platform::UrlLauncher::Mode::ExternalApplication);
}

QCoro::Task<> LoginScreen::attempt() {
    // Only one attempt may be active on the screen; after a cancel busy_ is false, so a new one
    // can start while the old poll is still winding down.
    if (busy_) co_return;
    QPointer<LoginScreen> self(this);
    // Suppose attempt 1 is cancelled while it sleeps and attempt 2 then sets cancelled_ back to
    // false. Attempt 1 still stops, because attemptNo_ is now 2 and its own number is 1.
    const int mine = ++attemptNo_;
    busy_ = true;
    cancelled_ = false;
    error_.reset();
    status_ = QStringLiteral("Telegram ochilmoqda...");
    refresh();
    // The attempt stops when it is cancelled, replaced by a new one, or the
    // screen is gone.
    auto over = [self, mine] { return !self || self->cancelled_ || self->attemptNo_ != mine; };
    // Stays empty after a cancel, so the attempt then ends without an error.
    std::optional<QString> failure;
    try {
        const TelegramLogin login = Auth::newTelegramLogin();
        // Stored before the link is opened, so the button for reopening it works during the wait.
        link_ = login.link;
        refresh();
        // Thrown to share the handling below with the errors of waitTelegram().
        if (!open(login.link)) throw AuthException(QStringLiteral("Brauzerni ochib bo'lmadi."));
        status_ = instruction();
        refresh();
        const AuthSessionPtr session = co_await Auth::waitTelegram(login.nonce, over);
        // The screen may have been deleted during the wait. Until this test only locals and self
        // may be used, since the coroutine does not keep the screen alive.
        if (!self) co_return;
        if (session) {
            // The gate has already put the application in place of this screen.
            if (onDone_) onDone_(session);
            co_return;
        }
        if (attemptNo_ != mine) co_return;  // a newer attempt owns the screen now
        // No session, no newer attempt and no cancel leaves only the time limit as the reason.
        if (!cancelled_) failure = QStringLiteral("Vaqt tugadi. Qaytadan urinib ko'ring.");
    } catch (const AuthException& e) {
        // The handlers write only to a local, because an exception can also arrive after the
        // screen is gone.
        failure = e.message();
    } catch (const std::exception&) {
        failure = Auth::malformedReplyMessage();
    }
    // Covers the exception paths too. An outdated attempt must not reset busy_ or put its error
    // over the state of a newer one.
    if (!self || attemptNo_ != mine) co_return;
    error_ = failure;
    busy_ = false;
    refresh();
}

// Frees the button at once instead of waiting for the poll, which sees cancelled_ only at its next
// round. The attempt then ends by itself with no error.
void LoginScreen::cancel() {
    cancelled_ = true;
    busy_ = false;
    refresh();
}

// Opens the same link with the same nonce, so the poll already running picks up the login. A
// failed launch is ignored here and the wait goes on.
void LoginScreen::reopen() {
    if (link_) open(*link_);
}

}  // namespace zm
