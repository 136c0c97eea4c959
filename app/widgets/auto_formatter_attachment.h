#pragma once
// Attaches an AutoFormatter to a line edit. Text is rewritten before the field
// inserts it - typed keys, input-method commits, pastes (shortcut and context
// menu) and drops - so the field's own undo history holds the formatted text
// and an input method's composition is never disturbed.

#include <QObject>
#include <QPointer>

#include "app/reaction/auto_formatter.h"

class QLineEdit;

namespace zm {

class AutoFormatterAttachment : public QObject {
    Q_OBJECT
public:
    // Owned by `edit`; detaches itself when deleted.
    static AutoFormatterAttachment* attach(QLineEdit* edit, AutoFormatter formatter);

    // Pastes the clipboard's text through the formatter, as the field's own
    // paste would.
    void paste();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AutoFormatterAttachment(QLineEdit* edit, AutoFormatter formatter);

    // `inserted` rewritten as it would read when it replaces the field's
    // selection (or goes in at the cursor); also the text of the field after
    // a replacement of `removeLength` characters from `insertAt`.
    QString format(int insertAt, int removeLength, const QString& inserted) const;
    QString formatAtSelection(const QString& inserted) const;

    QPointer<QLineEdit> edit_;
    AutoFormatter formatter_;
    bool forwarding_ = false;
};

}  // namespace zm
