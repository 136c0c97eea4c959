/*
 * Builds the settings page as one scrolling column: the account card, the card with the look
 * selector, then the logout button. What it shows comes from two shared sources, the login held by
 * Auth and the mode held by ZmThemeMode. Their change signals lead to rebuildAccount and
 * refreshTheme, which the constructor also calls once after the widgets exist. Logging out runs as
 * a coroutine that asks first, clears the login and then returns to the home route.
 */
#include "app/frame/settings_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_icon_badge.h"
#include "app/ui/zm_max_width.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/zm_segmented_buttons.h"

namespace zm {

namespace {

// Treats a missing string and an empty one alike, so callers may dereference the value once this
// returns true.
bool filled(const std::optional<QString>& s) {
    return s && !s->isEmpty();
}

// A card of the screen: inner margin 14, radius 18, content 18 further in.
ZmCard* settingsCard(QWidget* content, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setPadding(QMargins(14, 14, 14, 14));
    card->setRadius(18);
    content->setContentsMargins(18, 18, 18, 18);
    card->setChild(content);
    return card;
}

// Plain text is forced because names and logins are shown through here: with QLabel's automatic
// detection, a name holding HTML tags would be rendered instead of shown as typed.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(true);
    return l;
}

// Colours the label now and again at each palette change, reading the ink anew each time. The
// label is the connection's context object, so the connection ends with it; the account card's
// labels are deleted at every rebuild and rely on this.
void setSoft(QLabel* label) {
    auto apply = [label] {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(label).inkSoft));
        label->setPalette(p);
    };
    apply();
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, label, apply);
}

struct Segment {
    ZmThemeMode::Mode mode;
    const char* key;
    const char* icon;
    const char* label;
};
// The position in this table is the segment's index in the selector: picked(i) reads the mode from
// row i, and refreshTheme turns the mode back into an index. A new row needs the array size and
// the loop bound in refreshTheme changed too.
constexpr Segment kSegments[3] = {
    {ZmThemeMode::Mode::System, "theme_system", "brightness_auto", "Tizim"},
    {ZmThemeMode::Mode::Light, "theme_light", "light_mode", "Yorug'"},
    {ZmThemeMode::Mode::Dark, "theme_dark", "dark_mode", "Qorong'i"},
};

}  // namespace

// Any provider other than "google" is described as a Telegram login. Its value is the first one
// present of phone, username and Telegram id: with no phone and the username "ali" the line reads
// "@ali", and with none of the three it says that no number was sent.
SettingsScreenInfo SettingsScreenInfo::of(const AuthUser& user) {
    if (user.provider == QLatin1String("google")) {
        return {QStringLiteral("mail_outline"), QStringLiteral("Kirish usuli: Google (Gmail)"),
                filled(user.email) ? *user.email : QStringLiteral("Gmail manzili noma'lum")};
    }
    QString value;
    if (filled(user.phone))
        value = *user.phone;
    else if (user.username)
        value = QLatin1Char('@') + *user.username;
    else if (user.tgId)
        value = QStringLiteral("Telegram ID: ") + *user.tgId;
    else
        value = QStringLiteral("raqam yuborilmagan");
    return {QStringLiteral("send"), QStringLiteral("Kirish usuli: Telegram bot"), value};
}

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    // A QWidget subclass without its own paintEvent draws a style sheet background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeScreenAppBar(this, QStringLiteral("Sozlamalar")));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings_content"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);

    // Appearance.
    auto* look = new QWidget;
    auto* lookColumn = new QVBoxLayout(look);
    lookColumn->setSpacing(0);
    lookColumn->addWidget(plainLabel(QStringLiteral("Ko'rinish"), baseFont(18, 800), look));
    lookColumn->addSpacing(10);
    QList<ZmSegmentedButtons::Segment> segments;
    for (const Segment& s : kSegments)
        segments.append(
            {QString::fromUtf8(s.key), QString::fromUtf8(s.icon), QString::fromUtf8(s.label)});
    selector_ = new ZmSegmentedButtons(segments, look);
    selector_->setObjectName(QStringLiteral("theme_selector"));
    connect(selector_, &ZmSegmentedButtons::picked, this, [this](int i) {
        ZmThemeMode::instance().set(kSegments[i].mode);
        refreshTheme();  // the chosen segment stays chosen even when the mode was already set
    });
    auto* selectorRow = new QHBoxLayout;
    selectorRow->addWidget(selector_);
    selectorRow->addStretch(1);
    lookColumn->addLayout(selectorRow);
    lookColumn->addSpacing(8);
    auto* note = plainLabel(QStringLiteral("A4 varaq va PDF har doim oq qog'ozda qoladi."),
                            baseFont(13), look);
    setSoft(note);
    lookColumn->addWidget(note);
    column_->addWidget(settingsCard(look, content));

    logout_ = new QPushButton(QStringLiteral("Profildan chiqish"), content);
    logout_->setObjectName(QStringLiteral("logout_btn"));
    setZmVariant(logout_, ZmVariant::outlined);
    logout_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(logout_, QStringLiteral("logout"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(logout_, &QPushButton::clicked, this, [this] { _logout(); });
    column_->addWidget(logout_, 0, Qt::AlignLeft);
    // Takes the spare height, so the cards stay at the top of a tall window.
    column_->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settings_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* centred = new ZmMaxWidth(640, content);
    auto* padded = new QWidget;
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(24, 24, 24, 24);
    pad->addWidget(centred);
    // setWidget itself turns on the background fill of the widget it is given, so the fill can be
    // switched off only after this call.
    scroll->setWidget(padded);
    // The scroll area fills its page by default; the backdrop lies behind it.
    padded->setAutoFillBackground(false);
    outer->addWidget(new ZmBackdrop(scroll, this), 1);

    // Both calls need column_, logout_ and selector_ to exist, and the signals below report only
    // later changes, so the first state is filled in here.
    rebuildAccount();
    refreshTheme();
    connect(Auth::notifier(), &AuthNotifier::currentChanged, this, [this] { rebuildAccount(); });
    connect(&ZmThemeMode::instance(), &ZmThemeMode::modeChanged, this, [this] { refreshTheme(); });

    // A fresh user record from the server updates the login, and so the screen.
    if (AuthSessionPtr session = Auth::current()) {
        // The session is passed as a parameter, not captured: parameters are moved into the
        // coroutine's frame, while captures would die with this temporary lambda at the first
        // suspension. Nobody awaits the result; a changed login reaches the screen through
        // currentChanged.
        [](AuthSessionPtr s) -> QCoro::Task<> { co_await Auth::verify(std::move(s)); }(session);
    }
}

// Replaces the whole card instead of updating its labels. Without a login no card is made and the
// logout button is disabled.
void SettingsScreen::rebuildAccount() {
    delete account_;
    // Cleared at once because the logged-out path returns early, and the next call would otherwise
    // delete the same card again.
    account_ = nullptr;
    const AuthSessionPtr session = Auth::current();
    logout_->setEnabled(session != nullptr);
    if (!session) return;
    // A reference into the session, which the local pointer above keeps for the rest of the
    // method.
    const AuthUser& user = session->user;
    const SettingsScreenInfo info = SettingsScreenInfo::of(user);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new ZmIconBadge(QStringLiteral("person"), 44, content));
    auto* name = plainLabel(user.display(), baseFont(20, 800), content);
    name->setObjectName(QStringLiteral("user_name"));
    top->addWidget(name, 1);
    col->addLayout(top);
    col->addSpacing(14);
    auto* kindRow = new QHBoxLayout;
    kindRow->setSpacing(8);
    auto* icon = new QLabel(content);
    setThemedIcon(icon, info.icon, 18, inkSoftColour());
    kindRow->addWidget(icon);
    auto* kind = plainLabel(info.kind, baseFont(14), content);
    kind->setObjectName(QStringLiteral("login_kind"));
    setSoft(kind);
    kindRow->addWidget(kind, 1);
    col->addLayout(kindRow);
    col->addSpacing(4);
    auto* value = plainLabel(info.value, baseFont(18, 700), content);
    value->setObjectName(QStringLiteral("login_value"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    col->addWidget(value);

    // The layout's parent widget is the scrolled content, so the card gets the same parent as the
    // other cards.
    account_ = settingsCard(content, column_->parentWidget());
    account_->setObjectName(QStringLiteral("account_card"));
    // Index 0 keeps the account card above the look card, however often it is rebuilt.
    column_->insertWidget(0, account_);
}

void SettingsScreen::refreshTheme() {
    const ZmThemeMode::Mode mode = ZmThemeMode::instance().mode();
    for (int i = 0; i < 3; ++i)
        if (kSegments[i].mode == mode) selector_->setCurrent(i);
}

// The screen may be destroyed while the dialog is open, so self is tested after the wait, before
// any use of the screen. A refusal changes nothing.
QCoro::Task<> SettingsScreen::_logout() {
    QPointer<SettingsScreen> self(this);
    AskDialog d;
    d.title = QStringLiteral("Profildan chiqish");
    d.text = QStringLiteral(
        "Profildan chiqmoqchimisiz? Qayta kirish uchun Telegram orqali ro'yxatdan o'tgan "
        "akkauntingiz kerak bo'ladi.");
    d.noText = QStringLiteral("Yo'q");
    d.yesText = QStringLiteral("Ha, chiqish");
    d.noKey = QStringLiteral("logout_cancel");
    d.yesKey = QStringLiteral("logout_confirm");
    d.destructive = true;
    const bool yes = co_await askDialog(this, std::move(d));
    if (!yes || !self) co_return;
    // Looked up before the login is cleared, since listeners of that change may alter the pages;
    // after it only this guarded pointer is used, not the screen.
    QPointer<Navigator> nav(Navigator::of(self));
    Auth::clear();
    if (nav && nav->canPop()) nav->popUntilHome();
}

}  // namespace zm
