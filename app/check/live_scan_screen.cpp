/*
 * Takes picked image files through reading, grading and saving while showing either a form or a
 * progress view. _fromFile loads all the bytes and hands them to _run, which fetches the test from
 * TestStore for each file, awaits scanBytes, stores the test and finally pushes the result screen.
 * busy_, status_, error_ and forced_ are the state that rebuild() draws from, so a change to them
 * shows only after the next rebuild(). The coroutines hold a QPointer to the screen and check it
 * after waiting, since the screen can be destroyed meanwhile.
 */
#include "app/check/live_scan_screen.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/check/check_widgets.h"
#include "app/check/scan_result_screen.h"
#include "app/shell/navigator.h"
#include "app/shell/open_files.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/test_store.h"
#include "app/sync/qv_link.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_max_width.h"
#include "app/utils/user_error.h"
#include "app/widgets/zm_spinner.h"

namespace zm {



// The match is on the exact text, so leading zeros count: with "0042" in the test, " 0042 " is
// accepted and "42" is refused. Empty or blank input gives nullopt before the list is consulted.
std::optional<QString> acceptedTitul(const StoredTest& test, const QString& typed) {
    const QString titul = typed.trimmed();
    if (titul.isEmpty() || !test.titles.contains(titul)) return std::nullopt;
    return titul;
}

LiveScanScreen::LiveScanScreen(QString testId, std::optional<QString> forcedTitul,
                               std::optional<QString> pupilId, QWidget* parent)
    : QWidget(parent), testId_(std::move(testId)), forced_(forcedTitul), sid_(pupilId) {
    setObjectName(QStringLiteral("live_scan_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const std::optional<StoredTest> t = test();
    // The title is taken once, here; rebuild() replaces only the body below the bar. The fixed
    // text stands in when the id finds no test.
    col->addWidget(makeScreenAppBar(this, t ? t->name : QStringLiteral("Varaqni skanerlash")));
    rebuild();
}

// Looked up anew on each call instead of being kept, because _run stores changed copies of the
// test and the test may be gone by the next call. Callers have to handle nullopt.
std::optional<StoredTest> LiveScanScreen::test() const {
    return TestStore::find(testId_);
}

// Replaces the whole body from the current fields: the spinner while busy_ is set, the form
// otherwise. It keeps no widget state, so whatever must survive a rebuild has to live in a field.
void LiveScanScreen::rebuild() {
    if (body_) {
        // Out of the tree at once, so that keys find only the new content;
        // deleted later, as the click that got here may come from inside it.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    const ZmPalette& pal = ZmContext::zm(this);
    if (busy_) {
        body_ = new QWidget(this);
        auto* c = new QVBoxLayout(body_);
        c->addStretch();
        auto* spinner = new ZmSpinner(body_);
        c->addWidget(spinner, 0, Qt::AlignHCenter);
        c->addSpacing(16);
        auto* status = checkLabel(
            status_.isEmpty() ? QStringLiteral("Varaq tekshirilmoqda...") : status_, body_);
        status->setObjectName(QStringLiteral("scan_status"));
        status->setAlignment(Qt::AlignCenter);
        c->addWidget(status);
        c->addStretch();
        // The cast relies on the constructor having installed a QVBoxLayout. The old body has
        // already left that layout, so the new one lands right under the app bar and takes all the
        // remaining height.
        static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
        return;
    }
    const std::optional<StoredTest> t = test();
    auto* inner = new QWidget;
    auto* c = new QVBoxLayout(inner);
    c->setContentsMargins(24, 32, 24, 32);
    c->setSpacing(12);
    auto* sign = new QLabel(iconText(QStringLiteral("document_scanner")), inner);
    sign->setFont(iconFont(72));
    sign->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                            .arg(QColor::fromRgba(pal.accent).name()));
    sign->setAlignment(Qt::AlignCenter);
    c->addWidget(sign);
    auto* head = checkLabel(QStringLiteral("O'quvchi varaqasining suratini oling"), inner, 17, 700);
    head->setAlignment(Qt::AlignCenter);
    c->addWidget(head);
    auto* hint = checkLabel(QStringLiteral("Butun varaq (4 ta burchak belgisi bilan) kadrga to'liq "
                                           "sig'sin, yorug'lik yetarli bo'lsin, varaq tekis turgan "
                                           "bo'lsin."),
                            inner);
    hint->setAlignment(Qt::AlignCenter);
    hint->setProperty("zmRole", QStringLiteral("subtitle"));
    c->addWidget(hint);
    if (error_) {
        auto* err = checkLabel(*error_, inner, 14, 600);
        err->setObjectName(QStringLiteral("scan_error"));
        err->setAlignment(Qt::AlignCenter);
        err->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QColor::fromRgba(pal.danger).name()));
        c->addWidget(err);
    }
    // Typing a Titul is offered only when matchSame() is false and the test still exists;
    // otherwise the form goes straight on to the file button.
    if (t && !t->matchSame()) {
        auto* card = new ZmCard(inner);
        card->setObjectName(QStringLiteral("manual_titul_panel"));
        card->setPadding(QMargins(16, 14, 16, 14));
        card->setHighlight(forced_.has_value());
        card->setSelected(forced_.has_value());
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* box = new QCheckBox(content);
        box->setObjectName(QStringLiteral("manual_titul_check"));
        box->setChecked(forced_.has_value());
        row->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(checkLabel(QStringLiteral("Titulni qo'lda kiritish"), content, 14.5, 700));
        auto* sub =
            checkLabel(forced_ ? QStringLiteral("Keyingi varaq ") + *forced_ +
                                     QStringLiteral(" Titul bo'yicha tekshiriladi (varaqdagi "
                                                    "Titul hisobga olinmaydi)")
                               : QStringLiteral("O'quvchi Titulni noto'g'ri bo'yagan bo'lsa — "
                                                "to'g'ri raqamni yozing"),
                       content, 13);
        sub->setObjectName(QStringLiteral("manual_titul_text"));
        sub->setProperty("zmRole", QStringLiteral("subtitle"));
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        card->setChild(content);
        // A tap on the card opens the dialog even when a Titul is already set, which lets the
        // teacher change it without clearing it first.
        card->setOnTap([this] { _askForced(); });
        // clicked comes only from the user, so the setChecked above does not open the dialog. If
        // the dialog is then cancelled, the rebuild at the end of _askForced draws the box from
        // forced_ again and the tick disappears.
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            if (on) {
                _askForced();
                return;
            }
            forced_.reset();
            // Waits for the next turn of the event loop, so that the check box finishes handling
            // its own click before rebuild() takes it out of the tree.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        c->addWidget(card);
    }
    c->addSpacing(8);
    auto* pick = new QPushButton(QStringLiteral("Rasm faylini tanlash"), inner);
    pick->setObjectName(QStringLiteral("scan_file"));
    setZmVariant(pick, ZmVariant::filled);
    setThemedIcon(pick, QStringLiteral("image"), 20, QColor::fromRgba(pal.onAccent));
    pick->setMinimumHeight(48);
    pick->setCursor(Qt::PointingHandCursor);
    connect(pick, &QPushButton::clicked, this, [this] { _fromFile(); });
    c->addWidget(pick);
    c->addStretch();

    inner->setMaximumWidth(520);
    QScrollArea* scroll = centredScroll(inner, this);
    body_ = scroll;
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
}

// Asks for the Titul in a dialog and stores the answer in forced_, where _run picks it up. The
// dialog closes with a value only after acceptedTitul has approved it, so forced_ never receives
// an unlisted Titul from here.
QCoro::Task<> LiveScanScreen::_askForced() {
    QPointer<LiveScanScreen> self(this);
    const std::optional<StoredTest> t = test();
    if (!t) co_return;
    // The builder and its save handler carry their own copy of the test, so they need neither the
    // screen nor the store while the dialog is open.
    const StoredTest known = *t;
    const QString prefill = forced_.value_or(QString());
    auto builder = [known, prefill](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(
            QStringLiteral("Titulni qo'lda kiritish"),
            QStringLiteral("O'quvchi Titulni noto'g'ri bo'yagan bo'lsa — to'g'ri 4 xonali raqamni "
                           "yozing. Keyingi varaq shu Titul bo'yicha tekshiriladi."));
        box->setObjectName(QStringLiteral("manual_titul_dialog"));
        box->setMaximumWidth(480);
        auto* caption = new QLabel(QStringLiteral("Titul"), box);
        caption->setProperty("zmRole", QStringLiteral("fieldLabel"));
        box->body()->addWidget(caption);
        auto* field = new QLineEdit(prefill, box);
        field->setObjectName(QStringLiteral("manual_titul_field"));
        field->setMaxLength(4);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        // Limits typing to digits with blanks around them, but lets an empty or short number
        // through; the real decision is left to acceptedTitul on saving.
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\s*\\d{0,4}\\s*")), field));
        box->body()->addWidget(field);
        auto* error = new QLabel(box);
        error->setObjectName(QStringLiteral("manual_titul_error"));
        error->setTextFormat(Qt::PlainText);
        error->setStyleSheet(
            QStringLiteral("color: %1;").arg(QColor::fromRgba(ZmContext::zm(box).danger).name()));
        error->hide();
        box->body()->addWidget(error);
        // The button handlers can hold the dialog only weakly, as they do not own it; each checks
        // the guard before using it.
        QPointer<AppDialog> guard(dialog);
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("dialog_no"));
        auto save = [guard, field, error, known] {
            if (!guard) return;
            if (const std::optional<QString> titul = acceptedTitul(known, field->text())) {
                guard->close(*titul);
                return;
            }
            error->setText(QStringLiteral("Bunday Titul bu testda yo'q"));
            error->show();
            // The error label was hidden when the dialog was laid out, so the dialog has to make
            // room for it now.
            guard->relayout();
        };
        box->addAction(QStringLiteral("Saqlash"), true, save, QStringLiteral("dialog_yes"));
        QObject::connect(field, &QLineEdit::returnPressed, box, save);
        // Focus is requested once the dialog has been built and control is back in the event loop.
        // With the field as context, the call lapses if the field is deleted first.
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
        return box;
    };
    const std::optional<QString> titul =
        co_await showAppDialog<QString>(builder, this, true, DialogTransition::Fade);
    if (!self) co_return;
    // Closing without a value leaves an earlier forced_ as it was; only unticking the box or a
    // successful single scan clears it.
    if (titul) self->forced_ = *titul;
    self->rebuild();
}

// Reads every chosen file into memory before any grading starts. One file that cannot be opened
// therefore refuses the whole choice, with nothing graded or saved. Cancelling the file dialog
// returns quietly, without runEnded.
QCoro::Task<> LiveScanScreen::_fromFile() {
    QPointer<LiveScanScreen> self(this);
    const QString title = QStringLiteral("Javoblar varaqlarining rasmlari");
    const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("png"), QStringLiteral("bmp")};
    const QStringList paths = co_await chooseFiles(title, QStringLiteral("Rasm"), extensions, true);
    if (!self || paths.isEmpty()) co_return;
    QList<std::pair<QString, QByteArray>> files;
    for (const QString& path : paths) {
        QFile file(path);
        const QString name = QFileInfo(path).fileName();
        if (!file.open(QIODevice::ReadOnly)) {
            self->error_ = name + QStringLiteral(" faylini o'qib bo'lmadi: ") + file.errorString();
            self->rebuild();
            emit self->runEnded();
            co_return;
        }
        files.append({name, file.readAll()});
    }
    co_await self->_run(std::move(files));
}

QCoro::Task<> LiveScanScreen::_run(QList<std::pair<QString, QByteArray>> files) {
    QPointer<LiveScanScreen> self(this);
    // busy_ stays set across the co_await points below, where the event loop can deliver another
    // click; a second call then leaves at once and cannot mix its state with the running one.
    if (files.isEmpty() || busy_) co_return;
    busy_ = true;
    error_.reset();
    const qsizetype n = files.size();
    QList<CheckRow> rows;
    std::optional<QString> saveError;
    for (qsizetype i = 0; i < n; ++i) {
        if (!self) co_return;
        self->status_ = QStringLiteral("O'qilmoqda: %1 / %2").arg(i + 1).arg(n);
        self->rebuild();
        // Fetched again for every file, so each sheet is added to a test that already holds the
        // results saved for the sheets before it. If the test has been deleted meanwhile, the loop
        // stops and the rows gathered so far are still shown.
        std::optional<StoredTest> t = TestStore::find(self->testId_);
        if (!t) break;
        // A typed Titul or a given pupil belongs to one sheet. With a single file both are passed
        // on; with three files none of them gets either, or all three would be graded as the same
        // pupil.
        const std::optional<QString> titul = n == 1 ? self->forced_ : std::nullopt;
        const std::optional<QString> sid = n == 1 ? self->sid_ : std::nullopt;
        StoredTest test = *t;
        CheckRow row = co_await scanBytes(test, files[i].second, files[i].first, sid, titul);
        // A sheet that failed is not stored, but its row is kept so that the result screen can
        // show it among the others.
        if (!row.error) {
            try {
                TestStore::put(test);
            } catch (const UserError& e) {
                // Ends the run at the first failed save. Sheets stored earlier stay stored, but
                // the result screen is not opened and the form shows only this message.
                saveError = e.message();
                break;
            }
        }
        rows.append(std::move(row));
        // Checked after the put, which uses nothing of the screen: a sheet whose grading finishes
        // after the screen was closed is still saved, and only the remaining files are dropped.
        if (!self) co_return;
    }
    if (!self) co_return;
    const bool anyGood =
        std::any_of(rows.begin(), rows.end(), [](const CheckRow& r) { return !r.error; });
    // Has to be cleared before any of the rebuilds below, or they would draw the spinner again.
    self->busy_ = false;
    self->status_.clear();
    if (saveError) {
        self->error_ = *saveError;
        self->rebuild();
        emit self->runEnded();
        co_return;
    }
    // The typed Titul and the pupil are used up by one graded sheet. After a failed scan they
    // stay, so the teacher can retry with a better picture without typing again.
    if (n == 1 && rows.size() == 1 && !rows[0].error) {
        self->forced_.reset();
        self->sid_.reset();
    }
    // A lone failure is shown on the form, next to the button for another try. With three files of
    // which two failed, the result screen opens with all three rows instead.
    if (rows.size() == 1 && rows[0].error) {
        self->error_ = *rows[0].error;
        self->rebuild();
        emit self->runEnded();
        co_return;
    }
    self->rebuild();
    // Emitted before the result screen is pushed, so listeners learn that the run is over without
    // waiting for that screen.
    emit self->runEnded();
    // No rows remain when the test was already gone at the first file.
    if (rows.isEmpty()) co_return;
    QList<ScanView> views;
    for (const CheckRow& r : rows) views << r.view();
    Navigator* nav = Navigator::of(self);
    if (!nav) co_return;
    co_await nav->push(new ScanResultScreen(views, 0));
    if (!self) co_return;
    // Sent once for the whole batch and only if at least one sheet was graded and stored.
    if (anyGood) QvLink::pushQuiet(self->testId_);
    self->rebuild();
}

}  // namespace zm
