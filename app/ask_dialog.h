#pragma once
// A question in a dialog card over a barrier, in the window's overlay layer:
// a title, a text, optional content below it and two buttons. Answers true
// for the confirming button; the other button, a tap on the barrier and
// Escape answer false.

#include <QCoroTask>
#include <QString>

class QLineEdit;
class QWidget;

namespace zm {

struct AskDialog {
    QString title;
    QString text;
    bool softText = false;       // the text in the palette's soft ink
    QWidget* content = nullptr;  // below the text (the dialog takes ownership)
    QString noText = QStringLiteral("Bekor qilish");
    QString yesText;
    QString noKey = QStringLiteral("dialog_no");
    QString yesKey = QStringLiteral("dialog_yes");
    int width = 400;
    QLineEdit* submitField = nullptr;  // Enter in it answers true
    QWidget* focus = nullptr;          // gets the keyboard focus when shown
};

QCoro::Task<bool> askDialog(QWidget* context, AskDialog dialog);

}  // namespace zm
