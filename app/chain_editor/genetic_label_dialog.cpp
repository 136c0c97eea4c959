/*
 * Asks for an arrow's labels and for the letter of an unknown, each in a coroutine that resumes
 * when its dialog closes. The label dialog edits a shared LabelState: handlers change the state,
 * then call one refresh function that brings the preview, both sections and the buttons in line
 * with it. Saving copies the state into a shared answer before closing, so a cancelled dialog
 * discards the edits. The label dialog also opens the letter dialog for a single item and
 * refreshes itself with the result.
 */
#include "app/chain_editor/genetic_label_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "app/compose/mark_catalogue.h"
#include "app/reaction/auto_formatter.h"
#include "app/reaction/reaction.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/auto_formatter_attachment.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

// Writes the colour as #AARRGGBB, so opaque red is #ffff0000. The alpha must be kept because
// several style sheets here use colours made by withOpacity.
QString rgb(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// Plain format stops QLabel from guessing rich text, so a typed label that looks like a tag is
// shown as written.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The items' texts as they read over the arrow; a blank for none.
QString plainOf(const GItems& items) {
    if (items.isEmpty()) return QStringLiteral(" ");
    QStringList parts;
    for (const GItemPtr& i : items) parts.append(i->text);
    return joinLabelParts(parts);
}

// An arrow 150 wide in the accent colour with a small forward chevron.
class PreviewArrow : public QWidget {
public:
    explicit PreviewArrow(QWidget* parent) : QWidget(parent) { setFixedSize(150, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgba(ZmContext::zm(this).accent), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // Both ends stay 2 away from the edges, so the round caps of the 2.2 wide pen are not cut.
        // At 150 by 16 the shaft runs from x = 2 to 148 at y = 8, and the chevron's arms begin at
        // x = 141, y = 2 and y = 14.
        const double y = height() / 2.0, right = width() - 2;
        p.drawLine(QPointF(2, y), QPointF(right, y));
        p.drawLine(QPointF(right - 7, y - 6), QPointF(right, y));
        p.drawLine(QPointF(right - 7, y + 6), QPointF(right, y));
    }
};

// A frame that runs a callback when pressed anywhere not taken by a child.
class TapFrame : public QFrame {
public:
    // May stay empty; a press then does nothing.
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    // Labels and chip frames let a press through to this frame, while the badge and delete buttons
    // take their own, so using those does not select the section.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onTap) onTap();
    }
};

QPushButton* markChip(const QString& symbol, QWidget* parent) {
    auto* b = new QPushButton(symbol, parent);
    setZmVariant(b, ZmVariant::chip);
    b->setCursor(Qt::PointingHandCursor);
    // Without focus of its own, a chip leaves the caret in the input when clicked, and typing can
    // go on.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(baseFont(15, 600));
    return b;
}

// What the label dialog edits, shared by its handlers through a shared pointer. The section marked
// by editTop receives both typed items and catalogue marks.
struct LabelState {
    GItems top, bottom;
    bool editTop = true;
    // Typing modes of the input; the two buttons keep at most one of them on.
    bool sup = false, sub = false;
    // Returns a reference, so an append changes the state's own list.
    GItems& target() { return editTop ? top : bottom; }
};

// The click handler starts this and does not wait for it, and the chip that was clicked may be
// gone before the answer comes. The arguments are therefore taken by value, with the box guarded
// and the state and refresh shared.
QCoro::Task<> askItemLetter(QPointer<QWidget> box, std::shared_ptr<LabelState> st, bool isTop,
                            int index, std::shared_ptr<std::function<void()>> refresh) {
    GItems& list = isTop ? st->top : st->bottom;
    if (index < 0 || index >= list.size()) co_return;
    // This copy keeps the item alive during the wait and is what it is recognised by afterwards.
    const GItemPtr item = list[index];
    auto task = showLetterDialog(box, item->letter, item->unknown,
                                 QStringLiteral("'") + item->text + QStringLiteral("' elementi"));
    const std::optional<LetterResult> r = co_await task;
    if (!box || !r) co_return;
    GItems& now = isTop ? st->top : st->bottom;
    // The list may have changed meanwhile; the item is found again by identity.
    const qsizetype at = now.indexOf(item);
    // An item deleted in the meantime is not put back. If it stood at 2 and an earlier one was
    // removed, it is found at 1 and changed there.
    if (at < 0) co_return;
    // The entry is replaced, not edited: the copied lists still share their items with the arrow,
    // whose labels must stay as they are if the label dialog is cancelled.
    now[at] = r->apply ? item->withLetter(r->letter) : item->withUnknown(false);
    // The function is emptied when the box is destroyed, so it is tested before the call.
    if (*refresh) (*refresh)();
}

}  // namespace

// Returns both lists as they stood when saved, or nullopt when the dialog was left otherwise. The
// lists come by value, so adding or removing items here does not touch the caller's.
QCoro::Task<std::optional<std::pair<GItems, GItems>>> showArrowLabelDialog(QWidget* context,
                                                                           GItems top,
                                                                           GItems bottom) {
    auto st = std::make_shared<LabelState>();
    st->top = top;
    st->bottom = bottom;
    // Carries the lists from the save button to the waiting coroutine; the dialog's own result is
    // only a flag that it was saved.
    auto answer = std::make_shared<std::optional<std::pair<GItems, GItems>>>();
    auto builder = [st, answer, context](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Strelka yozuvi"), QString());
        box->setObjectName(QStringLiteral("ga_dialog"));
        // The 44 is the width around the content, the same amount the letter dialog subtracts when
        // it measures its texts.
        box->setFixedWidth(660 + 44);
        const QScreen* screen =
            context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
        const int screenH = screen ? screen->availableGeometry().height() : 900;
        const int windowH = context && context->window() ? context->window()->height() : screenH;
        QPointer<AppDialog> guard(dialog);
        QPointer<QWidget> boxGuard(box);
        const ZmPalette& pal = ZmContext::zm(context);

        auto* content = new QWidget(box);
        // The smallest of 72% of the screen, 720 and the window less 200, but at least 260. A
        // screen of 900 and a window of 700 give min(648, 720, 500) = 500; a window of 400 would
        // give 200 and is raised to 260.
        content->setFixedHeight(std::max(260, std::min({int(0.72 * screenH), 720, windowH - 200})));
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);

        // Preview: the texts over and under an arrow, without unknown marks.
        auto* preview = new QFrame(content);
        preview->setObjectName(QStringLiteral("ga_preview"));
        preview->setStyleSheet(
            QStringLiteral("#ga_preview { background: %1; border-radius: 14px; }")
                .arg(rgb(withOpacity(pal.accent, 0.07))));
        auto* pv = new QVBoxLayout(preview);
        pv->setContentsMargins(16, 10, 16, 10);
        pv->setSpacing(2);
        QLabel* prevTop = plainLabel(QString(), preview);
        prevTop->setObjectName(QStringLiteral("ga_prev_top"));
        prevTop->setFont(baseFont(15, 600));
        QLabel* prevBottom = plainLabel(QString(), preview);
        prevBottom->setObjectName(QStringLiteral("ga_prev_bottom"));
        prevBottom->setFont(baseFont(15, 600));
        prevBottom->setStyleSheet(
            QStringLiteral("color: %1;").arg(rgb(QColor::fromRgba(pal.inkSoft))));
        pv->addWidget(prevTop, 0, Qt::AlignHCenter);
        pv->addWidget(new PreviewArrow(preview), 0, Qt::AlignHCenter);
        pv->addWidget(prevBottom, 0, Qt::AlignHCenter);
        col->addWidget(preview);

        // The two sections; their contents are made again on every change.
        struct Section {
            // The pointers belong to the Qt parents inside the box. A Section is copied into the
            // refresh function, so it must not be used after the box is gone.
            TapFrame* frame;
            QLabel* icon;
            QLabel* title;
            QLabel* hint;
            QWidget* chips;
            FlowLayout* flow;
        };
        auto makeSection = [content, col, st](const QString& title, const QString& icon,
                                              bool isTop) {
            auto* f = new TapFrame(content);
            f->setObjectName(isTop ? QStringLiteral("ga_sec_top") : QStringLiteral("ga_sec_bot"));
            f->setCursor(Qt::PointingHandCursor);
            // The sections keep their chips whole; the catalogue below scrolls.
            f->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
            auto* v = new QVBoxLayout(f);
            v->setContentsMargins(12, 8, 12, 10);
            v->setSpacing(8);
            auto* head = new QHBoxLayout;
            head->setSpacing(6);
            auto* i = new QLabel(f);
            // The icon's colour depends on whether the section is selected, so only its name is
            // stored here; fillSection reads it back and sets the icon.
            i->setProperty("iconName", icon);
            auto* t = plainLabel(title, f);
            auto* h = plainLabel(QStringLiteral("elementlar shu yerga qo'shiladi"), f);
            h->setFont(baseFont(12));
            head->addWidget(i);
            head->addWidget(t);
            head->addWidget(h, 1);
            v->addLayout(head);
            auto* chips = new QWidget(f);
            auto* flow = new FlowLayout(chips, 8, 8);
            v->addWidget(chips);
            col->addWidget(f);
            // The handler needs the refresh function, which does not exist yet; it is set once
            // that has been made.
            f->onTap = nullptr;
            return Section{f, i, t, h, chips, flow};
        };
        Section secTop = makeSection(QStringLiteral("Strelka tepasida"),
                                     QStringLiteral("vertical_align_top"), true);
        Section secBot = makeSection(QStringLiteral("Strelka ostida"),
                                     QStringLiteral("vertical_align_bottom"), false);

        // Input row.
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* supBtn = new PillButton(false, QStringLiteral("x²"));
        supBtn->setObjectName(QStringLiteral("ga_sup"));
        auto* subBtn = new PillButton(false, QStringLiteral("x₂"));
        subBtn->setObjectName(QStringLiteral("ga_sub"));
        auto* input = new QLineEdit(content);
        input->setObjectName(QStringLiteral("ga_input"));
        // The formatter asks for the two modes through these functions, so switching a button
        // takes effect without attaching it again.
        AutoFormatterAttachment::attach(
            input, AutoFormatter([st] { return st->sup; }, [st] { return st->sub; }));
        auto* add = new QPushButton(QStringLiteral("+  Qo'shish"), content);
        add->setObjectName(QStringLiteral("ga_add"));
        setZmVariant(add, ZmVariant::outlined);
        add->setCursor(Qt::PointingHandCursor);
        row->addWidget(supBtn);
        row->addWidget(subBtn);
        row->addWidget(input, 1);
        row->addWidget(add);
        col->addLayout(row);

        QLabel* caption = plainLabel(QString(), content);
        caption->setObjectName(QStringLiteral("ga_caption"));
        caption->setFont(baseFont(13, 700));
        caption->setStyleSheet(
            QStringLiteral("color: %1;").arg(rgb(QColor::fromRgba(pal.inkSoft))));
        col->addWidget(caption);

        // The catalogue of condition marks.
        auto* scroll = new QScrollArea(content);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        // The viewport and the page inside it are not filled, so that the dialog's background
        // shows behind the marks.
        scroll->viewport()->setAutoFillBackground(false);
        auto* marks = new QWidget;
        marks->setAutoFillBackground(false);
        marks->setObjectName(QStringLiteral("ga_marks"));
        marks->setStyleSheet(QStringLiteral("#ga_marks { background: transparent; }"));
        auto* mcol = new QVBoxLayout(marks);
        mcol->setContentsMargins(0, 0, 8, 0);
        mcol->setSpacing(6);
        // Collected here and connected further down, because their handler needs addText, which is
        // defined after the refresh function.
        QList<QPushButton*> markChips;
        for (const MarkGroup& g : kMarkGroups()) {
            auto* head = new QHBoxLayout;
            head->setSpacing(6);
            auto* gi = new QLabel(marks);
            setThemedIcon(gi, g.icon, 16,
                          [](const ZmPalette& p) { return QColor::fromRgba(p.warm); });
            auto* gt = plainLabel(g.name, marks);
            gt->setFont(baseFont(13, 700));
            head->addWidget(gi);
            head->addWidget(gt, 1);
            mcol->addSpacing(6);
            mcol->addLayout(head);
            auto* wrap = new QWidget(marks);
            auto* flow = new FlowLayout(wrap, 6, 6);
            for (const MarkItem& m : g.items) {
                QPushButton* c = markChip(m.symbol, wrap);
                c->setObjectName(QStringLiteral("ga_mark_") + m.symbol);
                c->setToolTip(m.meaning);
                flow->addWidget(c);
                markChips.append(c);
            }
            mcol->addWidget(wrap);
        }
        // Takes up spare height, so a short catalogue stays at the top instead of spreading out.
        mcol->addStretch(1);
        scroll->setWidget(marks);
        // The catalogue alone stretches in this column: it takes the height left by the rows above
        // and shrinks first when the sections gain chips.
        col->addWidget(scroll, 1);
        box->body()->addWidget(content);

        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("ga_cancel"));
        // Made without an action, since clearing needs the refresh function. The button is kept so
        // that it can be connected later and disabled while both lists are empty.
        QPushButton* clear =
            box->addAction(QStringLiteral("Tozalash"), false, {}, QStringLiteral("ga_clear"));
        box->addAction(
            QStringLiteral("Saqlash"), true,
            [guard, st, answer] {
                if (!guard) return;
                *answer = std::make_pair(st->top, st->bottom);
                // The answer is filled before this call, because closing is what lets the waiting
                // coroutine go on and read it.
                guard->close(QVariant(true));
            },
            QStringLiteral("ga_ok"));

        // Created empty so that the handlers made in fillSection can hold it, although the
        // function stored in it calls fillSection itself. It gets its content below, before any
        // handler can run.
        auto refresh = std::make_shared<std::function<void()>>();
        // Restyles one section for its selected or plain look, then makes its chips again from the
        // list. The palette is read on each call, so a later refresh uses the colours of that
        // moment.
        auto fillSection = [st, boxGuard, refresh](const Section& s, bool isTop) {
            const ZmPalette& pal = ZmContext::zm(s.frame);
            const bool selected = isTop == st->editTop;
            const QColor second = QColor::fromRgba(pal.warm);
            // The selector names this one frame; a rule for QFrame alone would also put the border
            // on the chips and labels inside it.
            s.frame->setStyleSheet(
                QStringLiteral("QFrame#%1 { border: %2px solid %3; border-radius: 14px; "
                               "background: %4; }")
                    .arg(s.frame->objectName())
                    .arg(selected ? 2 : 1)
                    .arg(rgb(selected ? second : QColor::fromRgba(pal.line)))
                    .arg(rgb(selected ? withOpacity(pal.warm, 0.05) : QColor(Qt::transparent))));
            const QColor iconColour = selected ? second : QColor::fromRgba(pal.inkSoft);
            setThemedIcon(s.icon, s.icon->property("iconName").toString(), 18,
                          [iconColour](const ZmPalette&) { return iconColour; });
            s.title->setFont(baseFont(14, selected ? 700 : 500));
            s.title->setStyleSheet(QStringLiteral("color: %1;")
                                       .arg(rgb(selected ? second : QColor::fromRgba(pal.ink))));
            s.hint->setVisible(selected);
            s.hint->setStyleSheet(
                QStringLiteral("color: %1;").arg(rgb(QColor::fromRgba(pal.inkSoft))));

            s.flow->takeAll();
            // The old chips are deleted later, not at once, because a refresh often runs inside
            // the click handler of a button on one of them, and that button must outlive its own
            // signal.
            for (QWidget* w : s.chips->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->deleteLater();
            const GItems& list = isTop ? st->top : st->bottom;
            const QString prefix = isTop ? QStringLiteral("ga_top") : QStringLiteral("ga_bot");
            if (list.isEmpty()) {
                QLabel* none = plainLabel(QStringLiteral("Hali element yo'q"), s.chips);
                none->setObjectName(prefix + QStringLiteral("_none"));
                none->setFont(baseFont(13));
                none->setStyleSheet(
                    QStringLiteral("color: %1;").arg(rgb(QColor::fromRgba(pal.inkSoft))));
                s.flow->addWidget(none);
                // A child added to a parent that is already visible starts hidden, so it is shown
                // explicitly; the chips below need the same.
                none->show();
                return;
            }
            for (int i = 0; i < list.size(); ++i) {
                const GItem& item = *list[i];
                const QString key = prefix + QLatin1Char('_') + QString::number(i);
                auto* chip = new QFrame(s.chips);
                chip->setObjectName(key);
                const QColor accent = QColor::fromRgba(pal.accent);
                chip->setStyleSheet(
                    QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 17px; "
                                   "background: %3; }")
                        .arg(key, rgb(item.unknown ? accent : QColor::fromRgba(pal.line)),
                             rgb(item.unknown ? withOpacity(pal.accent, 0.14)
                                              : QColor::fromRgba(pal.surfaceAlt))));
                auto* h = new QHBoxLayout(chip);
                h->setContentsMargins(12, 4, 6, 4);
                h->setSpacing(6);
                // An item can have no text, such as the one unknownEdge adds to a bare arrow; the
                // question mark gives its chip something to show.
                QLabel* text =
                    plainLabel(item.text.isEmpty() ? QStringLiteral("?") : item.text, chip);
                text->setObjectName(key + QStringLiteral("_text"));
                text->setFont(baseFont(16, 700));
                text->setStyleSheet(
                    QStringLiteral("color: %1; border: none; background: none;")
                        .arg(rgb(item.unknown ? accent : QColor::fromRgba(pal.ink))));
                h->addWidget(text);
                // An unknown item without a letter shows the same question mark as a known one, so
                // the filled accent style below is what tells the two apart.
                auto* badge = new QPushButton(
                    item.unknown && !item.letter.isEmpty() ? item.letter : QStringLiteral("?"),
                    chip);
                badge->setObjectName(key + QStringLiteral("_unk"));
                badge->setFixedSize(24, 24);
                badge->setCursor(Qt::PointingHandCursor);
                badge->setFocusPolicy(Qt::NoFocus);
                badge->setFont(baseFont(14, 800));
                badge->setToolTip(
                    item.unknown
                        ? QStringLiteral("Noma'lum belgisini olib tashlash")
                        : QStringLiteral(
                              "Noma'lum qilish: generatsiyada bu element harf (A, B ...) bo'ladi"));
                badge->setStyleSheet(
                    item.unknown
                        ? QStringLiteral("QPushButton { border: none; border-radius: 12px; "
                                         "background: %1; color: %2; font-size: 14px; "
                                         "font-weight: 800; padding: 0; }")
                              .arg(rgb(accent), rgb(QColor::fromRgba(pal.onAccent)))
                        : QStringLiteral("QPushButton { border: 1px solid %1; border-radius: "
                                         "12px; background: transparent; color: %2; "
                                         "font-size: 14px; font-weight: 800; padding: 0; }")
                              .arg(rgb(QColor::fromRgba(pal.line)),
                                   rgb(QColor::fromRgba(pal.inkSoft))));
                // The index is the item's place at this refresh. It stays right because each
                // change of the lists ends in a refresh that makes the chips again.
                QObject::connect(badge, &QPushButton::clicked, s.chips,
                                 [boxGuard, st, isTop, i, refresh] {
                                     askItemLetter(boxGuard, st, isTop, i, refresh);
                                 });
                h->addWidget(badge);
                auto* del = new QPushButton(QStringLiteral("✕"), chip);
                del->setObjectName(key + QStringLiteral("_del"));
                del->setFixedSize(20, 20);
                del->setCursor(Qt::PointingHandCursor);
                del->setFocusPolicy(Qt::NoFocus);
                del->setFont(baseFont(12));
                del->setStyleSheet(QStringLiteral("QPushButton { border: none; background: "
                                                  "transparent; color: %1; }")
                                       .arg(rgb(QColor::fromRgba(pal.inkSoft))));
                QObject::connect(del, &QPushButton::clicked, s.chips, [st, isTop, i, refresh] {
                    GItems& l = isTop ? st->top : st->bottom;
                    // An old chip exists until its delayed deletion, so its index may already lie
                    // past the end of a shortened list.
                    if (i < l.size()) l.removeAt(i);
                    (*refresh)();
                });
                h->addWidget(del);
                s.flow->addWidget(chip);
                chip->show();
            }
        };
        *refresh = [st, secTop, secBot, fillSection, prevTop, prevBottom, input, caption, clear,
                    supBtn, subBtn] {
            // The preview joins the items' plain texts, so marking an item unknown changes its
            // chip but not this line.
            prevTop->setText(plainOf(st->top));
            prevBottom->setText(plainOf(st->bottom));
            fillSection(secTop, true);
            fillSection(secBot, false);
            input->setPlaceholderText(
                st->editTop ? QStringLiteral("Strelka tepasiga element yozing (masalan Cl2)")
                            : QStringLiteral("Strelka ostiga element yozing"));
            caption->setText(QStringLiteral("Tayyor belgilar — bosilsa ") +
                             (st->editTop ? QStringLiteral("strelka tepasiga")
                                          : QStringLiteral("strelka ostiga")) +
                             QStringLiteral(" qo'shiladi"));
            // Either list is enough, as clearing empties both and not just the selected one.
            clear->setEnabled(!st->top.isEmpty() || !st->bottom.isEmpty());
            supBtn->setActive(st->sup);
            subBtn->setActive(st->sub);
        };
        // Selecting a section only redirects later additions; the items already in both lists stay
        // where they are.
        secTop.frame->onTap = [st, refresh] {
            st->editTop = true;
            (*refresh)();
        };
        secBot.frame->onTap = [st, refresh] {
            st->editTop = false;
            (*refresh)();
        };
        // The single way in for new items, typed or picked. Blanks around the text are cut, and a
        // text that is then empty or longer than kMaxLabelItem adds nothing.
        auto addText = [st, refresh](const QString& raw) {
            const QString t = raw.trimmed();
            if (t.isEmpty() || t.size() > kMaxLabelItem) return;
            st->target().append(makeItem({.text = t}));
            (*refresh)();
        };
        auto submit = [input, addText] {
            addText(input->text());
            input->clear();
        };
        QObject::connect(input, &QLineEdit::returnPressed, box, submit);
        QObject::connect(add, &QPushButton::clicked, box, submit);
        // A mark goes through addText like typed text, so it lands in the selected section, and
        // whatever stands unsent in the input remains there.
        for (QPushButton* c : markChips)
            QObject::connect(c, &QPushButton::clicked, box, [c, addText] { addText(c->text()); });
        QObject::connect(clear, &QPushButton::clicked, box, [st, refresh] {
            st->top.clear();
            st->bottom.clear();
            (*refresh)();
        });
        supBtn->setOnTap([st, refresh, input] {
            st->sup = !st->sup;
            // Turning one mode on turns the other off, and a second press returns to plain typing.
            // The mirrored handler below does the same, so both are never on together.
            if (st->sup) st->sub = false;
            (*refresh)();
            // Gives the caret back, so the next key already goes into the input in the new mode.
            input->setFocus();
        });
        subBtn->setOnTap([st, refresh, input] {
            st->sub = !st->sub;
            if (st->sub) st->sup = false;
            (*refresh)();
            input->setFocus();
        });
        (*refresh)();
        // The stored function holds fillSection, which holds refresh, so the two would keep each
        // other and the state alive for good. Emptying the function when the box is destroyed
        // breaks that ring.
        QObject::connect(box, &QObject::destroyed, [refresh]() mutable { *refresh = nullptr; });
        input->setFocus();
        return box;
    };
    auto task = showAppDialogValue(builder, context, true, DialogTransition::Fade);
    const std::optional<QVariant> v = co_await task;
    // Leaving without saving gives no valid value. Two empty lists that were saved still count as
    // an answer, which is how a caller can remove all labels.
    if (!v || !v->isValid()) co_return std::nullopt;
    co_return *answer;
}

// There are three outcomes: nullopt for cancel, apply true with a letter that may be empty, and
// apply false with an empty letter when the mark is to be removed.
QCoro::Task<std::optional<LetterResult>> showLetterDialog(QWidget* context, QString letter,
                                                          bool unknown, QString subject) {
    auto builder = [letter, unknown, subject](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Noma'lum qilish"), QString());
        box->setObjectName(QStringLiteral("gl_dialog"));
        QPointer<AppDialog> guard(dialog);
        // The buttons, the letter chips and the Enter key all end here, so the letter is trimmed
        // in one place; a field of blanks gives an empty letter, which the placeholder describes
        // as automatic.
        auto answer = [guard](bool apply, const QString& text) {
            if (guard) guard->close(QVariant::fromValue(LetterResult{apply, text.trimmed()}));
        };
        QLabel* text = plainLabel(
            subject + QStringLiteral(" noma'lum bo'ladi. Uning o'rnida yoziladigan harfni "
                                     "tanlang yoki yozing (keyinchalik generatsiyada shu harf "
                                     "chiqadi)."),
            box);
        text->setObjectName(QStringLiteral("gl_text"));
        text->setWordWrap(true);
        text->setStyleSheet(
            QStringLiteral("color: %1;").arg(rgb(QColor::fromRgba(ZmContext::zm(box).inkSoft))));
        box->body()->addWidget(text);
        box->body()->addSpacing(10);
        QLabel* label = plainLabel(QStringLiteral("Harf"), box);
        label->setFont(baseFont(12, 600));
        box->body()->addWidget(label);
        auto* field = new QLineEdit(letter, box);
        field->setObjectName(QStringLiteral("gl_input"));
        // Typed letters may be up to three characters long, while the chips below offer single
        // ones.
        field->setMaxLength(3);
        field->setPlaceholderText(QStringLiteral("Bo'sh qoldirsangiz avtomatik (A, B ...)"));
        // Only a hint to on-screen keyboards: a small letter typed anyway is kept as it is.
        field->setInputMethodHints(Qt::ImhPreferUppercase);
        // Enter does the same as the main button, also when the field is empty.
        QObject::connect(field, &QLineEdit::returnPressed, box,
                         [answer, field] { answer(true, field->text()); });
        box->body()->addWidget(field);
        box->body()->addSpacing(10);
        auto* wrap = new QWidget(box);
        auto* flow = new FlowLayout(wrap, 6, 6);
        // These are string literals, which live as long as the program, so a handler can keep the
        // bare pointer. A click answers at once with that letter and ignores the field.
        for (const char* l : {"A", "B", "C", "D", "E", "F", "X", "Y", "Z"}) {
            QPushButton* c = markChip(QString::fromLatin1(l), wrap);
            c->setObjectName(QStringLiteral("gl_") + QLatin1String(l));
            c->setFont(baseFont(15, 700));
            QObject::connect(c, &QPushButton::clicked, box,
                             [answer, l] { answer(true, QString::fromLatin1(l)); });
            flow->addWidget(c);
        }
        box->body()->addWidget(wrap);
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("gl_cancel"));
        // Removal is offered only for something already unknown, so callers that pass false never
        // get apply false back.
        if (unknown)
            box->addAction(
                QStringLiteral("Noma'lumlikni olib tashlash"), false,
                [answer] { answer(false, QString()); }, QStringLiteral("gl_clear"));
        box->addAction(
            QStringLiteral("Noma'lum qilish"), true,
            [answer, field] { answer(true, field->text()); }, QStringLiteral("gl_ok"));
        // Wide enough for the actions; wrapped texts measured at that width.
        int actions = 44 + 16;
        // The buttons are looked up by object name, and gl_clear is absent for a known item.
        // Buttons 120, 200 and 130 wide give 60 + 128 + 208 + 138 = 534; a renamed button would
        // drop out of the sum.
        for (const char* key : {"gl_cancel", "gl_clear", "gl_ok"})
            if (auto* b = box->findChild<QPushButton*>(QLatin1String(key)))
                actions += b->sizeHint().width() + 8;
        // At least 424, which leaves 380 for the content. Two buttons 100 and 110 wide need only
        // 286, so the minimum holds; the sum of 534 above would win instead.
        const int width = std::max(380 + 44, actions);
        box->setFixedWidth(width);
        // The height of wrapped text depends on its width, so it is asked for once the width is
        // final. With a box of 424 the label is measured at 380, and the row of letters likewise.
        text->setMinimumHeight(text->heightForWidth(width - 44));
        wrap->setMinimumHeight(flow->heightForWidth(width - 44));
        field->setFocus();
        return box;
    };
    auto task = showAppDialog<LetterResult>(builder, context, true, DialogTransition::Fade);
    co_return co_await task;
}

}  // namespace zm
