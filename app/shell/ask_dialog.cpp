/*
 * Builds the question's card and waits for its answer. The builder lambda fills the box and wires
 * the buttons and the submit field to close the dialog with true or false. The coroutine resumes
 * with that value once the dialog has closed.
 */
#include "app/shell/ask_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/app_dialog.h"

namespace zm {

QCoro::Task<bool> askDialog(QWidget* context, AskDialog d) {
    // The content is owned by the dialog box once built; until then by us.
    QPointer<QWidget> content(d.content);
    auto builder = [d](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(d.title, d.text);
        box->setObjectName(QStringLiteral("ask_dialog_card"));
        if (d.width > 0) box->setFixedWidth(d.width);
        // This runs before the content is added, so labels inside the caller's content keep their
        // own names.
        for (auto* label : box->findChildren<QLabel*>()) {
            const QString role = label->property("zmRole").toString();
            if (role == QLatin1String("dialogTitle"))
                label->setObjectName(QStringLiteral("dialog_title"));
            if (role == QLatin1String("dialogContent"))
                label->setObjectName(QStringLiteral("dialog_text"));
        }
        if (d.content) {
            d.content->setParent(box);
            box->body()->addSpacing(4);
            box->body()->addWidget(d.content);
        }
        // The handlers hold a guarded pointer, so one that fires after the dialog is gone does
        // nothing.
        QPointer<AppDialog> guard(dialog);
        QPushButton* no = box->addAction(
            d.noText, false,
            [guard] {
                if (guard) guard->close(false);
            },
            d.noKey);
        QPushButton* yes = box->addAction(
            d.yesText, true,
            [guard] {
                if (guard) guard->close(true);
            },
            d.yesKey);
        if (d.submitField)
            QObject::connect(d.submitField, &QLineEdit::returnPressed, box, [guard] {
                if (guard) guard->close(true);
            });
        // A focus widget named by the caller wins, even for a destructive question; otherwise it
        // is `no` when destructive and `yes` when not.
        QPointer<QWidget> focus = d.focus ? d.focus : d.destructive ? no : yes;
        // Enter answers like Space: with the button that has the focus.
        no->setAutoDefault(true);
        yes->setAutoDefault(true);
        // Focus is set from the event loop, after the builder has returned the box. With the box
        // as context, the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, [focus] {
            if (focus) focus->setFocus(Qt::OtherFocusReason);
        });
        return box;
    };
    const std::optional<bool> answer =
        co_await showAppDialog<bool>(builder, context, true, DialogTransition::Fade);
    // Closing without a value counts as no.
    co_return answer.value_or(false);
}

}  // namespace zm
