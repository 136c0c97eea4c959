/*
 * Makes and reuses the editing widgets of a substance, one set per uid, and turns their signals
 * into edits of the chain. A lookup either returns the existing cell with its substance pointer
 * refreshed, or creates the widgets, puts them into the scene and connects them once. At each
 * signal the handlers look the substance up again by uid, so they do nothing once the cell or
 * substance is gone. Typing writes the substance's text and reports to the shared state, while the
 * buttons lead to the confirm, structure and unknown actions.
 */
#include "app/chain_editor/board_cells.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QToolButton>

#include "app/reaction/auto_formatter.h"
#include "app/structure/structure_view.h"
#include "app/widgets/auto_formatter_attachment.h"

namespace zm {

namespace {

QToolButton* roundButton(QWidget* parent, int size, const QString& tooltip) {
    auto* b = new QToolButton(parent);
    b->setFixedSize(size, size);
    b->setToolTip(tooltip);
    // Clicking the button leaves the keyboard focus in the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

// Clicks on a drawing open its editor.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    // Reacts to the release of any mouse button and consumes it; other events go on to the
    // drawing.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            // The call may end in this filter being destroyed, so a copy keeps the function alive
            // while it runs.
            const std::function<void()> f = onClick_;
            f();
            return true;
        }
        return false;
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

namespace board_detail {

// The radius is half the size, which makes the square button round: size 28 gives 14px. HexArgb
// keeps the alpha of each colour.
QString roundStyle(int size, QColor fill, QColor border, QColor ink, int font, double width) {
    return QStringLiteral(
               "QToolButton { background: %1; border: %2px solid %3; border-radius: %4px; "
               "color: %5; font-size: %6px; font-weight: 900; padding: 0; }")
        .arg(fill.name(QColor::HexArgb))
        .arg(width)
        .arg(border.name(QColor::HexArgb))
        .arg(size / 2)
        .arg(ink.name(QColor::HexArgb))
        .arg(font);
}

}  // namespace board_detail

// Marks the cell as used, which keeps it through the sweep at the end of the rebuild.
GeneticBoard::Cell* GeneticBoard::cellFor(const GSubPtr& sub) {
    if (Cell* c = cells_.value(sub->uid)) {
        c->sub = sub;
        c->used = true;
        return c;
    }
    auto* c = new Cell;
    c->sub = sub;
    c->used = true;
    const int uid = sub->uid;
    c->box = new QWidget;
    c->box->setAttribute(Qt::WA_TranslucentBackground);
    c->box->setObjectName(QStringLiteral("g_cell"));
    c->field = new QLineEdit(c->box);
    c->field->setPlaceholderText(QStringLiteral("2H2O"));
    // The right margin of 40 keeps the text clear of the 28 wide confirm button lying inside the
    // field.
    c->field->setTextMargins(4, 0, 40, 0);
    AutoFormatterAttachment::attach(c->field, AutoFormatter([this] { return state_.supMode; },
                                                            [this] { return state_.subMode; }));
    c->ok = roundButton(c->field, 28,
                        QStringLiteral("Tasdiqlash: formula qotadi, ostidagi tugmalar yashirinadi "
                                       "(Enter ham shunday)"));
    c->structBtn = roundButton(c->box, 22, QString());
    c->unk = roundButton(c->box, 26, QString());
    c->frame = new QWidget(c->box);
    c->frame->setObjectName(QStringLiteral("g_struct_row"));
    c->coef = new QLineEdit(c->frame);
    c->coef->setAlignment(Qt::AlignCenter);
    c->coef->setMaxLength(3);
    c->drawing = new StructureView(nullptr, 24.3, Qt::black, c->frame);
    c->drawing->setCursor(Qt::PointingHandCursor);
    c->ok2 = roundButton(c->frame, 28, c->ok->toolTip());
    for (QToolButton* ok : {c->ok, c->ok2}) ok->setText(QStringLiteral("\u2713"));
    // The proxy owns the box and its children from here on; the Cell struct is freed separately by
    // the board.
    c->proxy = scene_->addWidget(c->box);
    c->proxy->setZValue(5);
    cells_.insert(uid, c);

    // Holds only the uid, so a connection does not keep a substance alive; gives null when the
    // cell has left the table or the substance has expired.
    auto subOf = [this, uid]() -> GSubPtr {
        Cell* cell = cells_.value(uid);
        return cell ? cell->sub.lock() : nullptr;
    };
    connect(c->field, &QLineEdit::textChanged, this, [this, c, subOf](const QString& text) {
        if (c->setting) return;
        const GSubPtr s = subOf();
        if (!s) return;
        // Only the mirror and this field change: the field keeps its width.
        s->text = text;
        state_.focused = s->uid;
        state_.typed();
        c->ok->setVisible(!text.trimmed().isEmpty());
    });
    connect(c->field, &QLineEdit::returnPressed, this, [this, subOf] {
        if (const GSubPtr s = subOf()) confirm(s);
    });
    connect(c->coef, &QLineEdit::textChanged, this, [this, c, subOf](const QString& raw) {
        if (c->setting) return;
        const GSubPtr s = subOf();
        if (!s) return;
        // Keeps digits only and puts them before the drawing's formula: typing "2a" beside a
        // drawing with formula H2O stores "2H2O". With no digits the bare formula remains.
        QString digits;
        for (QChar ch : raw)
            if (ch.isDigit()) digits += ch;
        if (digits != raw) {
            // setText emits textChanged again; the flag makes that nested call return at once.
            c->setting = true;
            c->coef->setText(digits);
            c->setting = false;
        }
        s->text = digits.trimmed() + (s->structure ? s->structure->formula() : QString());
        state_.focused = s->uid;
        state_.typed();
    });
    for (QToolButton* ok : {c->ok, c->ok2})
        connect(ok, &QToolButton::clicked, this, [this, subOf] {
            if (const GSubPtr s = subOf()) confirm(s);
        });
    connect(c->structBtn, &QToolButton::clicked, this, [this, subOf] {
        if (const GSubPtr s = subOf()) editStruct(s);
    });
    connect(c->unk, &QToolButton::clicked, this, [this, subOf] {
        if (const GSubPtr s = subOf()) unknownSub(s);
    });
    c->drawing->installEventFilter(new ClickFilter(c->drawing, [this, subOf] {
        if (const GSubPtr s = subOf()) editStruct(s);
    }));
    for (QLineEdit* edit : {c->field, c->coef}) {
        // The board's event filter reads this property on focus to learn which substance is being
        // edited.
        edit->setProperty("g_uid", uid);
        edit->installEventFilter(this);
    }
    return c;
}

}  // namespace zm
