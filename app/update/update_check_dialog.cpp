/*
 * Shows the update dialog and the button that opens it. The widgets are made once; what they show
 * is derived from three values: result_, busy_ and error_. A change to one of them is followed by
 * rebuild(), which sets texts, visibility and height again and ends in restyle() for the colours
 * and the icon. An empty result_ is shown as a check in progress. runCheck() and runUpdate() are
 * coroutines, and the dialog can be destroyed while they wait, so both hold a QPointer and test it
 * before they touch a member again.
 */
#include "app/update/update_check_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/update/update_bar.h"
#include "app/update/update_prompt_host.h"
#include "app/update/windows_updater.h"
#include "app/utils/build_info.h"

namespace zm {

namespace {

constexpr int kIconSize = 30;
constexpr int kFadeMs = 220;
// The one fixed colour here: it does not follow the palette, unlike the accent, ink and danger
// colours read in restyle().
const QColor kLatestGreen(0x2E, 0xA0, 0x43);

}  // namespace

// dialog is the frame around this widget and is not owned by it. It may be null, so each use tests
// it first. With check false nothing is asked, and the state can be set through the setters
// instead.
UpdateCheckDialog::UpdateCheckDialog(AppDialog* dialog, bool check, QWidget* parent)
    : QFrame(parent), dialog_(dialog) {
    setObjectName(QStringLiteral("update_check_dialog"));
    setProperty("zmRole", "dialog");
    // Wide enough that the texts read as lines, narrow enough for the smallest window.
    setMinimumWidth(400);
    setMaximumWidth(480);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 20, 18);
    col->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("update_dialog_icon"));
    // A fixed box of 34 x 34 around an icon of at most 30, so the title beside it does not move
    // while the icon grows.
    icon_->setFixedSize(kIconSize + 4, kIconSize + 4);
    icon_->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(icon_, 0, Qt::AlignVCenter);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("update_dialog_title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setProperty("zmRole", "dialogTitle");
    title_->setWordWrap(true);
    titleRow->addWidget(title_, 1);
    col->addLayout(titleRow);
    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("update_dialog_body"));
    // The body can contain a version text that came with the check's result. As plain text, a "<"
    // in it is shown as it stands and not read as markup.
    body_->setTextFormat(Qt::PlainText);
    body_->setProperty("zmRole", "dialogContent");
    body_->setWordWrap(true);
    body_->setFont(baseFont(15));
    col->addWidget(body_);
    errorLabel_ = new QLabel(this);
    errorLabel_->setObjectName(QStringLiteral("update_dialog_error"));
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setFont(baseFont(14, 600));
    col->addWidget(errorLabel_);
    line_ = new UpdateProgressLine(this);
    line_->setObjectName(QStringLiteral("update_dialog_progress"));
    col->addWidget(line_);
    actions_ = new QHBoxLayout;
    actions_->setContentsMargins(-4, 6, 0, 0);
    actions_->setSpacing(8);
    actions_->addStretch();
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("update_dialog_close"));
    setZmVariant(close_, ZmVariant::text);
    retry_ = new QPushButton(QStringLiteral("Qayta tekshirish"), this);
    retry_->setObjectName(QStringLiteral("update_dialog_retry"));
    setZmVariant(retry_, ZmVariant::filled);
    update_ = new QPushButton(this);
    update_->setObjectName(QStringLiteral("update_dialog_update"));
    setZmVariant(update_, ZmVariant::filled);
    for (QPushButton* b : {close_, retry_, update_}) {
        b->setCursor(Qt::PointingHandCursor);
        actions_->addWidget(b);
    }
    col->addLayout(actions_);

    connect(close_, &QPushButton::clicked, this, [this] {
        if (dialog_) dialog_->close();
    });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The same holds for the update button.
    connect(retry_, &QPushButton::clicked, this, [this] { runCheck(); });
    connect(update_, &QPushButton::clicked, this, [this] { runUpdate(); });
    iconAnim_.setStartValue(0.0);
    iconAnim_.setEndValue(1.0);
    iconAnim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&iconAnim_, &QVariantAnimation::valueChanged, this, [this] { restyle(); });
    heightAnim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&heightAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Each step stores the height that heightForWidth() and sizeHint() then report, and asks
        // the dialog to lay itself out with it.
        animatedHeight_ = v.toInt();
        if (dialog_) dialog_->relayout();
    });
    connect(&heightAnim_, &QVariantAnimation::finished, this, [this] {
        // From here on the real layout decides the height again. If the last step were kept, a
        // later change of width could not change the height.
        animatedHeight_.reset();
        if (dialog_) dialog_->relayout();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    // Gives the widgets their first texts and visibility even when no check follows.
    rebuild();
    if (check) runCheck();
}

QString UpdateCheckDialog::iconName() const {
    if (!result_) return QStringLiteral("system_update");
    switch (result_->state) {
        case UpdateCheckState::latest:
            return QStringLiteral("check_circle");
        case UpdateCheckState::available:
            return QStringLiteral("system_update");
        case UpdateCheckState::failed:
            return QStringLiteral("wifi_off");
    }
    return QStringLiteral("system_update");
}

QString UpdateCheckDialog::titleText() const {
    if (!result_) return QStringLiteral("Tekshirilmoqda...");
    switch (result_->state) {
        case UpdateCheckState::latest:
            return QStringLiteral("Bu eng oxirgi versiya");
        case UpdateCheckState::available:
            return QStringLiteral("Yangi versiya bor");
        case UpdateCheckState::failed:
            return QStringLiteral("Tekshirib bo'lmadi");
    }
    return {};
}

QString UpdateCheckDialog::bodyText() const {
    const QString current = QString::fromLatin1(build::kVersionText);
    if (!result_) return QStringLiteral("Yangi versiya borligi tekshirilmoqda.");
    switch (result_->state) {
        case UpdateCheckState::latest:
            return QStringLiteral("Sizda ilovaning eng yangi versiyasi o'rnatilgan (%1).")
                .arg(current);
        case UpdateCheckState::available: {
            const QString version = result_->info ? result_->info->version : QString();
            // The version is optional in the answer: when info is missing or its version is empty,
            // the sentence without a number is used.
            if (!version.isEmpty())
                return QStringLiteral("Ilovaning ") + version +
                       QStringLiteral(" versiyasi chiqdi. Hozirgisi: ") + current +
                       QLatin1Char('.');
            return QStringLiteral("Ilovaning yangilangan versiyasi chiqdi. Hozirgisi: ") + current +
                   QLatin1Char('.');
        }
        case UpdateCheckState::failed:
            return QStringLiteral("Internetga ulanishni tekshirib, qaytadan urinib ko'ring.");
    }
    return {};
}

// An empty result brings back the "checking" texts. checkRun_ stays as it is, so a check that is
// still running will replace what is set here once it answers.
void UpdateCheckDialog::setResult(std::optional<UpdateCheckResult> result) {
    result_ = std::move(result);
    rebuild();
}

// Changes only what is shown and starts no download. While it is set, runUpdate() returns at once.
void UpdateCheckDialog::setBusy(bool busy) {
    busy_ = busy;
    rebuild();
}

void UpdateCheckDialog::setError(std::optional<QString> error) {
    error_ = std::move(error);
    rebuild();
}

int UpdateCheckDialog::heightForWidth(int width) const {
    // During the animation the answer is the same for any width, otherwise the dialog would jump
    // to its final height on the first layout.
    if (animatedHeight_) return *animatedHeight_;
    return layout() ? layout()->totalHeightForWidth(width) : QFrame::heightForWidth(width);
}

QSize UpdateCheckDialog::sizeHint() const {
    QSize s = QFrame::sizeHint();
    if (animatedHeight_) s.setHeight(*animatedHeight_);
    return s;
}

void UpdateCheckDialog::rebuild() {
    // Must be read before any text or visibility changes. 0 stands for "not on the screen yet" and
    // turns the height animation off further down.
    const int before = isVisible() ? height() : 0;
    const bool available = result_ && result_->state == UpdateCheckState::available;
    const bool failed = result_ && result_->state == UpdateCheckState::failed;
    title_->setText(titleText());
    body_->setText(bodyText());
    errorLabel_->setVisible(error_.has_value());
    errorLabel_->setText(error_.value_or(QString()));
    // The progress line is there in both waiting states: no answer yet, or an update under way.
    line_->setVisible(!result_ || busy_);
    line_->setValue(std::nullopt);
    close_->setText(available ? QStringLiteral("Keyinroq") : QStringLiteral("Yopish"));
    close_->setEnabled(!busy_);
    retry_->setVisible(failed);
    update_->setVisible(available);
    update_->setEnabled(!busy_);
    update_->setText(busy_ ? QStringLiteral("Yuklanmoqda...") : QStringLiteral("Yangilash"));
    // While an update runs, the dialog is told that it cannot be dismissed, in step with the
    // disabled close button.
    if (dialog_) dialog_->setDismissible(!busy_);
    const QString icon = iconName();
    // The icon fades only when its name changes. From "checking" to "available" both are
    // "system_update", so nothing moves; from there to "latest" it becomes "check_circle" and
    // fades in.
    if (icon != shownIcon_) {
        shownIcon_ = icon;
        const int ms = ZmMotion::d(kFadeMs);
        iconAnim_.stop();
        // With a duration of 0 the animation stays stopped, and restyle() then draws the icon at
        // its full size.
        if (ms > 0) {
            iconAnim_.setDuration(ms);
            iconAnim_.start();
        }
    }
    restyle();
    // Texts and visibility have just changed. The layout is brought up to date now, because the
    // height measured next would otherwise still be the old one.
    if (layout()) layout()->activate();
    const int after =
        layout() ? layout()->totalHeightForWidth(std::max(width(), minimumWidth())) : height();
    const int ms = ZmMotion::d(kFadeMs);
    // stop() before the end does not emit finished, so the height override of an interrupted
    // animation has to be cleared by hand.
    heightAnim_.stop();
    animatedHeight_.reset();
    if (before > 0 && after != before && ms > 0) {
        // The old height is put in place before the relayout below. For a change from 200 to 240
        // the dialog is laid out at 200 first and then grows; without this it would show 240 for a
        // moment and jump back.
        animatedHeight_ = before;
        heightAnim_.setDuration(ms);
        heightAnim_.setStartValue(before);
        heightAnim_.setEndValue(after);
        heightAnim_.start();
    }
    if (dialog_) dialog_->relayout();
}

void UpdateCheckDialog::restyle() {
    const ZmPalette& pal = ZmContext::zm(this);
    // A stopped animation counts as finished. Thus a palette change long after the fade, or a fade
    // of length 0, draws the icon whole.
    const double t = iconAnim_.state() == QAbstractAnimation::Running
                         ? iconAnim_.currentValue().toDouble()
                         : 1.0;
    QColor colour = QColor::fromRgba(pal.accent);
    if (result_ && result_->state == UpdateCheckState::latest) colour = kLatestGreen;
    if (result_ && result_->state == UpdateCheckState::failed)
        colour = QColor::fromRgba(pal.inkSoft);
    // The icon fades in and grows from 0.8 of its size.
    const int size = std::max(1, int(kIconSize * (0.8 + 0.2 * t)));
    // Multiplied and not replaced, so a colour that is itself translucent ends at its own alpha.
    colour.setAlphaF(colour.alphaF() * t);
    icon_->setPixmap(zmIcon(shownIcon_, colour, size).pixmap(size, size));
    errorLabel_->setStyleSheet(
        QStringLiteral("color: %1;").arg(QColor::fromRgba(pal.danger).name()));
    line_->setColours(QColor::fromRgba(pal.accent), withOpacity(pal.accent, 0.18));
}

void UpdateCheckDialog::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) restyle();
}

// Starts a new check and forgets the old answer and error first, which puts the dialog back to
// "checking". A second call does not stop the first one; it only makes the first answer worthless.
QCoro::Task<> UpdateCheckDialog::runCheck() {
    QPointer<UpdateCheckDialog> self(this);
    // The number of this run is kept in the coroutine. If run 1 is waiting and a retry makes
    // checkRun_ 2, the answer of run 1 finds 1 != 2 and is dropped, while that of run 2 is shown.
    const int run = ++checkRun_;
    result_.reset();
    error_.reset();
    rebuild();
    // Tasks are made before their awaits: GCC 12 may destroy the
    // temporaries of an await expression twice.
    auto checking = checkUpdateNow(build::kBuildNumber);
    const UpdateCheckResult result = co_await std::move(checking);
    // A dialog closed meanwhile, or a newer check, drops this answer.
    if (!self || run != self->checkRun_) co_return;
    self->setResult(result);
}

QCoro::Task<> UpdateCheckDialog::runUpdate() {
    // A second click while busy, or a state without build data, ends here and leaves the dialog
    // unchanged.
    if (busy_ || !result_ || !result_->info) co_return;
    QPointer<UpdateCheckDialog> self(this);
    // A copy, because result_ may be replaced or the whole dialog destroyed during the awaits
    // below.
    const UpdateInfo info = *result_->info;
    busy_ = true;
    error_.reset();
    rebuild();
    // Starts as a failure and is cleared only when the restart was accepted. An unsupported
    // installation, a missing Windows archive, a failed staging and an exception therefore all end
    // in the same message.
    bool failed = true;
    try {
        bool staged = false;
        if (info.win && WindowsUpdater::supported()) {
            auto staging = WindowsUpdater::stage(info.build, *info.win);
            staged = co_await std::move(staging);
        }
        if (staged) {
            // Ends the program when the applier starts; an applier that did
            // not start is a failed update like any other.
            auto restarting = restartToUpdate();
            failed = !co_await std::move(restarting);
        }
    } catch (...) {
        failed = true;
    }
    // Nothing between the first await and this test uses a member, so the staging can finish even
    // when the dialog is gone.
    if (!self) co_return;
    if (failed) self->error_ = QString::fromUtf8(kUpdateFailedText);
    self->busy_ = false;
    // Also reached after an accepted restart, since ending the program is only requested and
    // control still comes back here.
    self->rebuild();
}

QCoro::Task<> showUpdateCheckDialog(QWidget* context) {
    // The content is built by the callback once the dialog exists, and starts its check from the
    // constructor.
    auto showing = showAppDialogValue(
        [](AppDialog* dialog) -> QWidget* { return new UpdateCheckDialog(dialog); }, context, true,
        DialogTransition::Fade);
    co_await std::move(showing);
}

// ---------------------------------------------------------------------------

UpdateCheckButton::UpdateCheckButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("update_check_button"));
    setToolTip(QStringLiteral("Yangi versiyani tekshirish"));
    setAccessibleName(QStringLiteral("Yangi versiyani tekshirish"));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { showUpdateCheckDialog(this); });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    restyle();
}

// The colour is handed over when the icon is made, so each palette change has to make the icon
// again.
void UpdateCheckButton::restyle() {
    setIcon(zmIcon(QStringLiteral("system_update"), QColor::fromRgba(ZmContext::zm(this).ink), 24));
}

}  // namespace zm
