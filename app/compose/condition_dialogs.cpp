/*
 * Builds the three condition dialogs and awaits the text each one answers. Each show function is a
 * coroutine that passes showAppDialog a builder, which creates the box, wires its inputs and
 * buttons, and returns it. Save, Remove and Enter in the temperature and catalyst fields answer
 * through closeWith, while Cancel dismisses without a text. The video dialog has more state: a
 * LinkState shared by its refresh lambda and the runLinkCheck coroutine decides which controls are
 * enabled, and Save opens only for a text that passed the check. Callbacks that close a dialog
 * hold it by QPointer.
 */
#include "app/compose/condition_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "app/compose/condition_rules.h"
#include "app/reaction/auto_formatter.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/auto_formatter_attachment.h"

namespace zm {

namespace {

// The literals are in AARRGGBB order, so the leading FF is full opacity. The dark theme gets a
// lighter tint, while the light one uses Qt's plain dark green.
QColor good(const ZmPalette& p) {
    return p.isDark ? QColor::fromRgba(0xFF6FD6A0) : QColor(Qt::darkGreen);
}

QColor bad(const ZmPalette& p) {
    return p.isDark ? QColor::fromRgba(0xFFF0777B) : QColor(Qt::red);
}

// Plain text is forced because QLabel otherwise guesses the format: the video status line shows a
// title that comes from the check, and markup in it must appear as written characters.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The answer of a dialog that closes with a text (the empty text removes).
void closeWith(const QPointer<AppDialog>& dialog, const QString& text) {
    // The empty text still travels as a string inside the QVariant, which is what keeps "remove
    // the condition" apart from a dismissed dialog. A dialog that is already gone makes this a
    // no-op.
    if (dialog) dialog->close(QVariant(text));
}

// The builders call this before they return their box, when the dialog can't have placed it yet.
// The zero timer puts the focus request off until control is back in the event loop. Passing w as
// the timer's context drops the call if the widget is destroyed first.
void focusSoon(QWidget* w) {
    QPointer<QWidget> guard(w);
    QTimer::singleShot(0, w, [guard] {
        if (guard) guard->setFocus(Qt::OtherFocusReason);
    });
}

// What the video dialog knows while it is open.
struct LinkState {
    // True from the start of a check until its answer is stored; it shows the busy sign and keeps
    // a second check from starting.
    bool checking = false;
    // Empty when nothing has been checked or a check is running, so the status line then shows
    // neither success nor failure.
    std::optional<YoutubeCheck> check;
    // The trimmed text that the last successful check was about. A failed check leaves it alone,
    // which does no harm because it counts only together with check->ok.
    QString checkedText;
};

// The check runs while the dialog stays usable; an answer that comes after
// the dialog closed is dropped. Everything it needs is held by the task.
QCoro::Task<> runLinkCheck(QPointer<QWidget> alive, QString asked, std::shared_ptr<LinkState> state,
                           std::function<void()> refresh) {
    // The old result is cleared and the screen refreshed before the first suspension, so Save is
    // already disabled while the answer is awaited.
    state->checking = true;
    state->check.reset();
    refresh();
    const YoutubeCheck result = co_await youtubeChecker()(asked);
    // Must stay ahead of refresh(): that lambda holds raw pointers to widgets inside the box, and
    // they die with it.
    if (!alive) co_return;
    state->checking = false;
    state->check = result;
    // Stores the text that was asked about, not what the input holds now, since the user may have
    // typed on during the check. If "X" was asked and the field now reads "XY", the success
    // belongs to "X" and Save stays disabled.
    if (result.ok) state->checkedText = asked;
    refresh();
}

}  // namespace

// Returns a reference to one function-local object, so assigning to it replaces the checker for
// later checks in the whole process. runLinkCheck looks it up anew at each check.
YoutubeChecker& youtubeChecker() {
    static YoutubeChecker checker = [](QString link) { return checkYoutube(std::move(link)); };
    return checker;
}

// --- video link ----------------------------------------------------------------

QCoro::Task<std::optional<QString>> showYoutubeDialog(QWidget* context, QString link) {
    // The link is captured by value because the lambdas made here need the text the dialog opened
    // with, whatever is typed later.
    auto builder = [link](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("YouTube havola"), QString());
        box->setObjectName(QStringLiteral("youtube_dialog"));
        box->setFixedWidth(460 + 44);
        QPointer<AppDialog> guard(dialog);
        box->body()->addWidget(plainLabel(
            QStringLiteral("Shu zelmoranning YouTube'dagi videosi havolasini joylang. Havola "
                           "ishlashi tasdiqlanishi kerak."),
            box));
        box->body()->addSpacing(4);
        auto* caption = new QLabel(QStringLiteral("Havola"), box);
        caption->setProperty("zmRole", QStringLiteral("fieldLabel"));
        box->body()->addWidget(caption);
        auto* row = new QHBoxLayout;
        auto* input = new QLineEdit(link, box);
        input->setObjectName(QStringLiteral("youtube_field"));
        input->setPlaceholderText(QStringLiteral("https://www.youtube.com/watch?v=..."));
        row->addWidget(input, 1);
        auto* busy = new QLabel(QStringLiteral("…"), box);
        busy->setObjectName(QStringLiteral("youtube_checking"));
        row->addWidget(busy);
        auto* paste = new QToolButton(box);
        paste->setObjectName(QStringLiteral("youtube_paste"));
        paste->setToolTip(QStringLiteral("Joylash (Ctrl+V)"));
        paste->setAutoRaise(true);
        setThemedIcon(paste, QStringLiteral("content_paste"), 20, inkSoftColour());
        row->addWidget(paste);
        box->body()->addLayout(row);
        auto* status = plainLabel(QString(), box);
        status->setObjectName(QStringLiteral("youtube_status"));
        box->body()->addWidget(status);

        // Shared ownership lets the state outlive the box: a check still waiting for its answer
        // holds its own reference after the dialog has closed.
        auto state = std::make_shared<LinkState>();
        // A link that was already saved counts as checked, so the dialog opens with Save enabled
        // and runs no check. It is stored trimmed because refresh compares it with the trimmed
        // input.
        if (!link.trimmed().isEmpty()) {
            state->check = YoutubeCheck{true, QStringLiteral("Saqlangan havola"), std::nullopt};
            state->checkedText = link.trimmed();
        }

        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("youtube_cancel"));
        // Remove is offered only when there was a link to begin with.
        if (!link.trimmed().isEmpty())
            box->addAction(
                QStringLiteral("Olib tashlash"), false, [guard] { closeWith(guard, QString()); },
                QStringLiteral("youtube_remove"));
        // Created without a callback: its handler needs runCheck, which needs refresh, which in
        // turn needs this button's pointer. The click is connected further down, once all of them
        // exist.
        QPushButton* checkBtn = box->addAction(QStringLiteral("Tekshirish"), false, {},
                                               QStringLiteral("youtube_check"));
        setZmVariant(checkBtn, ZmVariant::outlined);
        QPushButton* save = box->addAction(
            QStringLiteral("Saqlash"), true,
            [guard, input] {
                // Stores the canonical form where youtubeCanonical gives one, and otherwise the
                // trimmed text as typed.
                const QString t = input->text().trimmed();
                closeWith(guard, youtubeCanonical(t).value_or(t));
            },
            QStringLiteral("youtube_save"));

        // Everything that follows the text and the check.
        QPointer<QWidget> alive(box);
        // Recomputes all the controls from the state and the current text instead of tracking
        // changes, so it can be called at any moment while the box lives. It holds raw widget
        // pointers, so callers have to make sure of that: the connections use box as their
        // context, and runLinkCheck tests its guard.
        auto refresh = [box, input, busy, paste, status, checkBtn, save, state] {
            const ZmPalette& pal = ZmContext::zm(box);
            const QString t = input->text().trimmed();
            busy->setVisible(state->checking);
            paste->setVisible(!state->checking);
            // Success is tied to the exact text. After "X" passed, typing "XY" clears the status
            // and disables Save; going back to "X" enables it again without a new check.
            const bool works = state->check && state->check->ok && t == state->checkedText;
            if (works) {
                status->setText(QStringLiteral("✓ Havola ishlaydi: ") + state->check->title);
                status->setStyleSheet(QStringLiteral("color: %1;").arg(good(pal).name()));
            } else if (state->check && !state->check->ok) {
                status->setText(QStringLiteral("⚠ ") + state->check->title);
                status->setStyleSheet(QStringLiteral("color: %1;").arg(bad(pal).name()));
            } else {
                status->clear();
            }
            // An empty label would still take up room in the layout, so it is hidden.
            status->setVisible(!status->text().isEmpty());
            checkBtn->setEnabled(!state->checking && !t.isEmpty());
            save->setEnabled(works);
        };
        // Wrapped once as the std::function that runLinkCheck takes. The copy shares the same
        // LinkState through its captured pointer.
        std::function<void()> refreshFn = refresh;
        auto runCheck = [alive, input, state, refreshFn] {
            // The returned task is deliberately not awaited: a QCoro task starts running at once
            // and carries on after its Task object is gone. The text is read here, so later typing
            // does not change what is asked.
            runLinkCheck(alive, input->text().trimmed(), state, refreshFn);
        };
        QObject::connect(checkBtn, &QPushButton::clicked, box, [runCheck, state] {
            if (!state->checking) runCheck();
        });
        // Enter is not stopped by the disabled check button, so the test for a running check has
        // to be made here too.
        QObject::connect(input, &QLineEdit::returnPressed, box, [runCheck, state] {
            if (!state->checking) runCheck();
        });
        QObject::connect(input, &QLineEdit::textChanged, box, refresh);
        QObject::connect(paste, &QToolButton::clicked, box, [input] {
            const QString text = QApplication::clipboard()->text();
            // An empty clipboard, or one without text, leaves the field as it is. setText fires
            // textChanged, which brings the buttons up to date.
            if (!text.isEmpty()) input->setText(text.trimmed());
        });
        // The input received its text before textChanged was connected, so the first state has to
        // be set by hand.
        refresh();
        focusSoon(input);
        return box;
    };
    co_return co_await showAppDialog<QString>(builder, context, true, DialogTransition::Fade);
}

// --- temperature ------------------------------------------------------------------

QCoro::Task<std::optional<QString>> showTempDialog(QWidget* context, QString temperature) {
    auto builder = [temperature](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Harorat"), QString());
        box->setObjectName(QStringLiteral("temp_dialog"));
        box->setFixedWidth(380 + 44);
        QPointer<AppDialog> guard(dialog);
        box->body()->addWidget(plainLabel(
            QStringLiteral("Harorat raqamini yozing. Oraliq kerak bo'lsa (masalan 200 dan 400 "
                           "gacha) ikkinchi maydonni ham to'ldiring; ikkinchisi ixtiyoriy. Harorat "
                           "strelka tepasida ko'rinadi (katalizator ham bo'lsa, undan keyin \";\" "
                           "bilan)."),
            box));
        box->body()->addSpacing(4);
        // A stored "200–400" fills both fields, while "250" fills the first and leaves the second
        // empty.
        const auto [a, b] = splitTemperature(temperature);
        auto makeInput = [box](const QString& key, const QString& text) {
            auto* e = new QLineEdit(text, box);
            e->setObjectName(key);
            e->setFixedWidth(120);
            e->setAlignment(Qt::AlignCenter);
            e->setPlaceholderText(QStringLiteral("___"));
            e->setStyleSheet(QStringLiteral("font-size: 24px;"));
            // Limits only which characters can be typed, not their order: "1-2" or "--" gets
            // through and is judged by submitTemperature. The pattern also accepts the empty text,
            // which matters because QLineEdit sends returnPressed only for acceptable input; Enter
            // on an empty field thus still reaches the error message.
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9\\-.,]*")), e));
            e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            return e;
        };
        auto* first = makeInput(QStringLiteral("temp_1"), a);
        auto* second = makeInput(QStringLiteral("temp_2"), b);
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        auto* dash = new QLabel(QStringLiteral("–"), box);
        dash->setStyleSheet(QStringLiteral("font-size: 26px;"));
        row->addSpacing(8);
        row->addWidget(dash);
        row->addSpacing(8);
        row->addWidget(second);
        row->addSpacing(10);
        auto* unit = new QLabel(QStringLiteral("°C"), box);
        unit->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 700;"));
        row->addWidget(unit);
        row->addStretch(1);
        box->body()->addLayout(row);
        auto* error = plainLabel(QString(), box);
        error->setObjectName(QStringLiteral("temp_error"));
        error->hide();
        box->body()->addWidget(error);

        // Shared by Enter in either field and by Save. A value closes the dialog; otherwise the
        // message appears under the fields and the dialog stays open for correction.
        auto submit = [guard, first, second, error, box] {
            const TemperatureSubmit s = submitTemperature(first->text(), second->text());
            if (s.value) {
                closeWith(guard, *s.value);
                return;
            }
            error->setText(s.error.value_or(QString()));
            // The colour is looked up at each failure, so it follows the palette in force at that
            // time.
            error->setStyleSheet(
                QStringLiteral("color: %1; margin-top: 8px;").arg(bad(ZmContext::zm(box)).name()));
            error->show();
        };
        QObject::connect(first, &QLineEdit::returnPressed, box, submit);
        QObject::connect(second, &QLineEdit::returnPressed, box, submit);
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("temp_cancel"));
        // Tests the text the dialog opened with, not the fields, so the button stays while they
        // are edited.
        if (!temperature.trimmed().isEmpty())
            box->addAction(
                QStringLiteral("Olib tashlash"), false, [guard] { closeWith(guard, QString()); },
                QStringLiteral("temp_remove"));
        box->addAction(QStringLiteral("Saqlash"), true, submit, QStringLiteral("temp_save"));
        focusSoon(first);
        return box;
    };
    co_return co_await showAppDialog<QString>(builder, context, true, DialogTransition::Fade);
}

// --- catalyst -----------------------------------------------------------------------

QCoro::Task<std::optional<QString>> showCatalystDialog(QWidget* context, QString catalyst) {
    auto builder = [catalyst](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Katalizator"), QString());
        box->setObjectName(QStringLiteral("catalyst_dialog"));
        box->setFixedWidth(380 + 44);
        QPointer<AppDialog> guard(dialog);
        box->body()->addWidget(plainLabel(
            QStringLiteral("Katalizator formulasini yozing. U zelmoran strelkasining tepasida "
                           "ko'rinadi, \"=\" belgisi strelkaga almashadi."),
            box));
        box->body()->addSpacing(4);
        auto* caption = new QLabel(QStringLiteral("Katalizator"), box);
        caption->setProperty("zmRole", QStringLiteral("fieldLabel"));
        box->body()->addWidget(caption);
        auto* row = new QHBoxLayout;
        auto* input = new QLineEdit(catalyst, box);
        input->setObjectName(QStringLiteral("catalyst_field"));
        input->setPlaceholderText(QStringLiteral("Pt, MnO2, H2SO4"));
        input->setStyleSheet(QStringLiteral("font-size: 22px;"));
        // The dialog's own superscript mode, read at every keystroke.
        auto sup = std::make_shared<bool>(false);
        // The formatter asks for the mode through the shared pointer, so a toggle takes effect at
        // the next edit without attaching a new formatter. Sharing also keeps the flag alive after
        // this builder returns.
        AutoFormatterAttachment::attach(input, AutoFormatter([sup] { return *sup; }));
        row->addWidget(input, 1);
        auto* supBtn = new QPushButton(QStringLiteral("x²"), box);
        supBtn->setObjectName(QStringLiteral("cat_sup"));
        supBtn->setToolTip(QStringLiteral(
            "Yuqori indeks (zaryad, daraja): yoqilganda raqam va +/- yuqoriga chiqadi"));
        supBtn->setCheckable(true);
        // A click must not take the focus out of the formula field, where typing goes on in the
        // new mode; the toggled handler also gives the field focus if it was elsewhere.
        supBtn->setFocusPolicy(Qt::NoFocus);
        setZmVariant(supBtn, ZmVariant::chip);
        QObject::connect(supBtn, &QPushButton::toggled, box, [sup, input](bool on) {
            *sup = on;
            input->setFocus();
        });
        row->addWidget(supBtn);
        box->body()->addLayout(row);
        // Enter answers just as Save does. A field holding only spaces trims to the empty text, so
        // confirming it removes the catalyst.
        QObject::connect(input, &QLineEdit::returnPressed, box,
                         [guard, input] { closeWith(guard, input->text().trimmed()); });
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("catalyst_cancel"));
        if (!catalyst.trimmed().isEmpty())
            box->addAction(
                QStringLiteral("Olib tashlash"), false, [guard] { closeWith(guard, QString()); },
                QStringLiteral("catalyst_remove"));
        box->addAction(
            QStringLiteral("Saqlash"), true,
            [guard, input] { closeWith(guard, input->text().trimmed()); },
            QStringLiteral("catalyst_save"));
        focusSoon(input);
        return box;
    };
    co_return co_await showAppDialog<QString>(builder, context, true, DialogTransition::Fade);
}

}  // namespace zm
