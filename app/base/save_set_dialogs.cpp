/*
 * Builds the two dialogs and hands each to askDialog, then turns its yes or no into the caller's
 * result. Both are coroutines that take their strings by value, so the text stays valid while the
 * dialog is open.
 */
#include "app/base/save_set_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "app/shell/ask_dialog.h"
#include "app/utils/quoted.h"

namespace zm {

QCoro::Task<std::optional<QString>> askSetName(QWidget* context, QString proposed,
                                               QString helperText) {
    // The name, read while the dialog is open: the field goes with it.
    auto typed = std::make_shared<QString>(proposed);
    // Made without a parent and passed over in ask.content; the label, field and helper are its
    // children and go with it.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("To'plam nomi"), content);
    label->setProperty("zmRole", QStringLiteral("fieldLabel"));
    col->addWidget(label);
    auto* field = new QLineEdit(*typed, content);
    field->setObjectName(QStringLiteral("set_name_field"));
    field->setFixedWidth(340);
    col->addWidget(field);
    auto* helper = new QLabel(helperText, content);
    helper->setProperty("zmRole", QStringLiteral("helper"));
    helper->setTextFormat(Qt::PlainText);
    col->addWidget(helper);
    // The lambda holds its own share of the string, so the last text typed can still be read after
    // the field is gone.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [typed](const QString& t) { *typed = t; });
    AskDialog ask;
    ask.title = QStringLiteral("Bazaga saqlash");
    ask.content = content;
    ask.yesText = QStringLiteral("Saqlash");
    ask.noKey = QStringLiteral("name_cancel");
    ask.yesKey = QStringLiteral("name_save");
    // The same field is named for submitting and for the initial focus.
    ask.submitField = field;
    ask.focus = field;
    auto task = askDialog(context, ask);
    const bool ok = co_await task;
    // Cancelling gives no value, while accepting a blank field gives an empty string; callers have
    // to tell the two apart.
    if (!ok) co_return std::nullopt;
    co_return typed->trimmed();
}

QCoro::Task<bool> askReplaceSet(QWidget* context, QString name) {
    AskDialog busy;
    busy.title = QStringLiteral("Shu nom band");
    busy.text = quoted(name) + QStringLiteral(" nomli to'plam bazada bor. Almashtirilsinmi?");
    busy.noText = QStringLiteral("Yo'q");
    busy.yesText = QStringLiteral("Almashtirish");
    busy.noKey = QStringLiteral("replace_no");
    busy.yesKey = QStringLiteral("replace_yes");
    auto task = askDialog(context, busy);
    co_return co_await task;
}

}  // namespace zm
