/*
 * Rewrites text on its way into a line edit by passing it through an AutoFormatter first. The
 * object is an event filter owned by the field: typing, input-method commits, drops and pastes
 * work out the insertion point, ask format() what the text becomes there, and hand the result to
 * the field. Changed keys and drops are sent again as new events while forwarding_ is set, so the
 * filter does not catch its own event; a changed commit is edited in place.
 */
#include "app/widgets/auto_formatter_attachment.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <algorithm>
#include <utility>

namespace zm {

namespace {

// Keeps Backspace, Enter and similar keys away from the formatter, since their text is a control
// character or empty. Surrogates pass because half a pair is not printable alone.
bool printable(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text)
        if (!ch.isPrint() && !ch.isSurrogate()) return false;
    return true;
}

// Sets a flag for the lifetime of a forwarded event, so the filter lets the
// rewritten event through.
class Forwarding {
public:
    explicit Forwarding(bool& flag) : flag_(flag) { flag_ = true; }
    ~Forwarding() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

// The field becomes the attachment's parent and deletes it, so callers need not keep the pointer.
AutoFormatterAttachment* AutoFormatterAttachment::attach(QLineEdit* edit, AutoFormatter formatter) {
    auto* attachment = new AutoFormatterAttachment(edit, std::move(formatter));
    edit->installEventFilter(attachment);
    return attachment;
}

AutoFormatterAttachment::AutoFormatterAttachment(QLineEdit* edit, AutoFormatter formatter)
    : QObject(edit), edit_(edit), formatter_(std::move(formatter)) {}

// Plays the edit on a copy of the text and cuts out the stretch where the insertion landed. With
// "abcd", insertAt 1, removeLength 2 and "x", the formatter sees "abcd" become "axd" with the
// cursor at 2, and one character from position 1 is returned. The cut has the inserted length, so
// this relies on a formatter that replaces character for character.
QString AutoFormatterAttachment::format(int insertAt, int removeLength,
                                        const QString& inserted) const {
    const QString text = edit_->text();
    insertAt = std::clamp(insertAt, 0, int(text.size()));
    // insertAt has to be clamped first: that keeps this upper bound from going negative.
    removeLength = std::clamp(removeLength, 0, int(text.size()) - insertAt);
    TextEditingValue before{text, insertAt, insertAt + removeLength};
    TextEditingValue after;
    after.text = text;
    after.text.replace(insertAt, removeLength, inserted);
    after.selectionStart = after.selectionEnd = insertAt + int(inserted.size());
    const TextEditingValue shown = formatter_.formatEditUpdate(before, after);
    return shown.text.mid(insertAt, inserted.size());
}

QString AutoFormatterAttachment::formatAtSelection(const QString& inserted) const {
    if (edit_->hasSelectedText())
        return format(edit_->selectionStart(), edit_->selectionLength(), inserted);
    return format(edit_->cursorPosition(), 0, inserted);
}

void AutoFormatterAttachment::paste() {
    if (!edit_ || edit_->isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    // An empty clipboard still goes on when text is selected: the insert then deletes the
    // selection.
    if (clip.isEmpty() && !edit_->hasSelectedText()) return;
    edit_->insert(formatAtSelection(clip));
}

bool AutoFormatterAttachment::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            break;
        default:
            // Everything else passes untouched, also the events of a field
            // being destroyed, which is no longer a line edit by then.
            return false;
    }
    if (forwarding_ || watched != edit_ || edit_->isReadOnly()) return false;

    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tested before printable(), because Ctrl+V can carry a control character and would
            // then reach the field unformatted.
            if (key->matches(QKeySequence::Paste)) {
                paste();
                key->accept();
                return true;
            }
            if (!printable(key->text())) return false;
            const QString formatted = formatAtSelection(key->text());
            if (formatted == key->text()) return false;
            // The same key with the rewritten text keeps everything else the
            // field does for a key (undo grouping, validator, maximum length).
            QKeyEvent rewritten(QEvent::KeyPress, key->key(), key->modifiers(), formatted,
                                key->isAutoRepeat(), key->count());
            Forwarding guard(forwarding_);
            QCoreApplication::sendEvent(edit_, &rewritten);
            key->setAccepted(rewritten.isAccepted());
            return true;
        }
        case QEvent::InputMethod: {
            // Only the committed text is rewritten; the text being composed is
            // the input method's own until it commits.
            auto* im = static_cast<QInputMethodEvent*>(event);
            const QString commit = im->commitString();
            if (commit.isEmpty()) return false;
            // replacementStart counts from the cursor, and a selection is removed before the
            // commit goes in, so its start stands in for the cursor. With the cursor at 5, start
            // -2 and length 2, format() gets position 3 and length 2.
            const int anchor =
                edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
            QString formatted;
            if (edit_->hasSelectedText() && im->replacementLength() == 0)
                formatted = format(anchor, edit_->selectionLength(), commit);
            else
                formatted =
                    format(anchor + im->replacementStart(), im->replacementLength(), commit);
            if (formatted != commit)
                im->setCommitString(formatted, im->replacementStart(), im->replacementLength());
            // The field itself still handles the event, with its composing text untouched.
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A move inside the field carries text that is already formatted.
            if (drop->source() == edit_ || !drop->mimeData()->hasText()) return false;
            const QString text = drop->mimeData()->text();
            const int at = edit_->cursorPositionAt(drop->position().toPoint());
            const QString formatted = format(at, 0, text);
            if (formatted == text) return false;
            QMimeData mime;
            mime.setText(formatted);
            QDropEvent rewritten(drop->position(), drop->possibleActions(), &mime, drop->buttons(),
                                 drop->modifiers());
            rewritten.setDropAction(drop->dropAction());
            Forwarding guard(forwarding_);
            QCoreApplication::sendEvent(edit_, &rewritten);
            // The drag source learns the outcome from the original event, so the action taken is
            // copied back.
            drop->setDropAction(rewritten.dropAction());
            drop->setAccepted(rewritten.isAccepted());
            return true;
        }
        case QEvent::ContextMenu: {
            // The field's own menu, with its paste going through the formatter.
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = edit_->createStandardContextMenu();
            // The field names its paste entry with its own (translated) label,
            // followed by the shortcut after a tab.
            const QString pasteLabel = QCoreApplication::translate("QLineEdit", "&Paste");
            for (QAction* action : menu->actions()) {
                if (action->text().section(u'\t', 0, 0) != pasteLabel) continue;
                // Without this the field's own paste would run as well and insert the clipboard
                // unformatted.
                QObject::disconnect(action, &QAction::triggered, edit_, nullptr);
                connect(action, &QAction::triggered, this, &AutoFormatterAttachment::paste);
            }
            // popup() returns while the menu is still open, so the menu has to delete itself on
            // closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(menuEvent->globalPos());
            menuEvent->accept();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zm
