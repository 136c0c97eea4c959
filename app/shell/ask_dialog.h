#pragma once
// A question in the standard app dialog: a title, a text, optional content
// below it and two buttons (a text button for no, a filled one for yes).
// Answers true for the confirming button; the other button, a tap on the
// barrier and Escape answer false.

#include <QCoroTask>
#include <QString>

class QLineEdit;
class QWidget;

namespace zm {

struct AskDialog {
    QString title;
    QString text;
    QWidget* content = nullptr;  // below the text (the dialog takes ownership)
    QString noText = QStringLiteral("Bekor qilish");
    QString yesText;
    QString noKey = QStringLiteral("dialog_no");
    QString yesKey = QStringLiteral("dialog_yes");
    int width = 0;                     // 0: the dialog's own width
    QLineEdit* submitField = nullptr;  // Enter in it answers true
    QWidget* focus = nullptr;          // gets the keyboard focus when shown
    // The "yes" destroys something (a set, the login): the answer that keeps
    // things takes the focus, so that a stray Space or Enter keeps them.
    bool destructive = false;
};

QCoro::Task<bool> askDialog(QWidget* context, AskDialog dialog);

}  // namespace zm
