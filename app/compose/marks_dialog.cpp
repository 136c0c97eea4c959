/*
 * Builds the dialog for choosing condition marks and hands the choice back as a coroutine result.
 * A builder lambda lays out an intro, a live preview, a block of checkable chips for each
 * catalogue group, a free text input and the action buttons. The selection is one shared string
 * list, captured by the handlers that change or return it. Each change edits that list and then
 * runs a single shared refresh function, which sets the chips, the preview and the button texts
 * from it. Saving closes the dialog with the list as it stands at that moment, while cancelling
 * dismisses the dialog without handing the list over.
 */
#include "app/compose/marks_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/compose/mark_catalogue.h"
#include "app/reaction/auto_formatter.h"
#include "app/reaction/reaction_arrow.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/auto_formatter_attachment.h"

namespace zm {

namespace {

// "A + B → C" with the chosen marks over the arrow.
class MarksPreview : public QWidget {
public:
    explicit MarksPreview(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("marks_preview"));
    }
    // The size hint is worked out from an arrow carrying this label, so the layout has to ask for
    // it again; update() alone would repaint at the old size.
    void setMarks(const QStringList& marks) {
        label_ = marks.join(QStringLiteral(", "));
        updateGeometry();
        update();
    }
    QString label() const { return label_; }
    // Must add up to what paintEvent uses: 36 is the 18 left free at each end, 16 is the gap of 8
    // on both sides of the arrow, and 20 leaves 10 above and below the taller of arrow and text.
    QSize sizeHint() const override {
        const QFontMetrics fm(baseFont(20));
        const QSize a = arrow().size();
        return {fm.horizontalAdvance(QStringLiteral("A + B")) + fm.horizontalAdvance("C") + 16 +
                    a.width() + 36,
                std::max(a.height(), fm.height()) + 20};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& pal = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(pal.surfaceAlt, 0.5));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
        const QFont f = baseFont(20);
        const QFontMetricsF fm(f);
        ReactionArrow a = arrow();
        a.color = QColor::fromRgba(pal.ink);
        const QSize as = a.size();
        double x = 18;
        const double mid = height() / 2.0;
        p.setFont(f);
        p.setPen(QColor::fromRgba(pal.ink));
        const QString left = QStringLiteral("A + B");
        // drawText takes the baseline, not the top. With a text height of 24, an ascent of 18 and
        // mid at 30, the baseline falls at 30 - 12 + 18 = 36.
        p.drawText(QPointF(x, mid - fm.height() / 2 + fm.ascent()), left);
        x += fm.horizontalAdvance(left) + 8;
        a.paint(p, QPointF(x, mid - as.height() / 2.0));
        x += as.width() + 8;
        // Set again because the arrow has just drawn with the same painter and may have left
        // another pen behind.
        p.setPen(QColor::fromRgba(pal.ink));
        p.drawText(QPointF(x, mid - fm.height() / 2 + fm.ascent()), QStringLiteral("C"));
    }

private:
    // Built afresh for both measuring and painting, so the two agree on label and font size.
    ReactionArrow arrow() const {
        ReactionArrow a;
        a.label = label_;
        a.style.fontSize = 20;
        return a;
    }
    QString label_;
};

QPushButton* chip(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    setZmVariant(b, ZmVariant::chip);
    b->setCursor(Qt::PointingHandCursor);
    // A click on a chip must not take the focus from the text input, where a mark may be half
    // typed.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("font-size: 16px;"));
    return b;
}

QWidget* heading(const QString& icon, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* i = new QLabel(row);
    setThemedIcon(i, icon, 18, inkSoftColour());
    h->addWidget(i);
    auto* t = new QLabel(text, row);
    // Plain text keeps a name holding characters such as "<" from being read as markup.
    t->setTextFormat(Qt::PlainText);
    t->setFont(baseFont(14, 700));
    h->addWidget(t, 1);
    return row;
}

}  // namespace

// The marks are taken by value because a coroutine can outlive its caller's arguments; a reference
// could dangle while the dialog is open.
QCoro::Task<std::optional<QStringList>> showMarksDialog(QWidget* context, QStringList marks) {
    auto builder = [marks](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Belgi"), QString());
        box->setObjectName(QStringLiteral("marks_dialog"));
        box->setMaximumWidth(640 + 44);
        box->setFixedWidth(640 + 44);
        // The button handlers may run when the dialog is already gone; the guarded pointer is then
        // null and they do nothing.
        QPointer<AppDialog> guard(dialog);
        // The lambdas below copy this pointer, not the list, so they all work on one selection.
        // Its order is the order of choice and is what the caller receives.
        auto sel = std::make_shared<QStringList>(marks);

        auto* scroll = new QScrollArea(box);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 8, 0);
        col->setSpacing(0);
        auto* intro = new QLabel(
            QStringLiteral(
                "Zelmoran qanday sharoitda borishini bildiruvchi belgilarni tanlang (bir "
                "nechtasini tanlash mumkin). Ular strelka ustiga yoziladi. Belgi ustiga "
                "borsangiz izohi ko'rinadi."),
            content);
        intro->setTextFormat(Qt::PlainText);
        intro->setWordWrap(true);
        col->addWidget(intro);
        col->addSpacing(12);
        auto* preview = new MarksPreview(content);
        col->addWidget(preview, 0, Qt::AlignHCenter);

        // Copied into the refresh function when that is created, so every catalogue chip has to be
        // in the list by then.
        QList<QPushButton*> catalogue;
        for (const MarkGroup& g : kMarkGroups()) {
            col->addSpacing(14);
            col->addWidget(heading(g.icon, g.name, content));
            col->addSpacing(6);
            auto* wrap = new QWidget(content);
            auto* flow = new FlowLayout(wrap, 8, 8);
            for (const MarkItem& item : g.items) {
                // The chip's text doubles as its key: refresh and the click handler read the
                // symbol back with text(). Decorating the text here would break both lookups.
                QPushButton* c = chip(item.symbol, wrap);
                c->setObjectName(QStringLiteral("mark_") + item.symbol);
                c->setCheckable(true);
                c->setToolTip(item.meaning);
                flow->addWidget(c);
                catalogue.append(c);
            }
            col->addWidget(wrap);
        }
        col->addSpacing(16);
        col->addWidget(heading(QStringLiteral("edit"),
                               QStringLiteral("Boshqa belgi (o'zingiz yozing)"), content));
        col->addSpacing(6);
        auto* customRow = new QHBoxLayout;
        auto* custom = new QLineEdit(content);
        custom->setObjectName(QStringLiteral("mark_custom"));
        custom->setPlaceholderText(QStringLiteral("Masalan: H2SO4 (kons.)"));
        // Digits after letters become subscripts; never superscripts here.
        AutoFormatterAttachment::attach(custom, AutoFormatter([] { return false; }));
        customRow->addWidget(custom, 1);
        customRow->addSpacing(8);
        auto* add = new QPushButton(QStringLiteral("Qo'shish"), content);
        add->setObjectName(QStringLiteral("mark_add"));
        setZmVariant(add, ZmVariant::outlined);
        customRow->addWidget(add);
        col->addLayout(customRow);
        auto* customs = new QWidget(content);
        customs->setObjectName(QStringLiteral("mark_customs"));
        auto* customFlow = new FlowLayout(customs, 8, 8);
        col->addSpacing(8);
        col->addWidget(customs);
        col->addStretch(1);
        // Done after the column is filled, since QScrollArea wants the layout in place before
        // setWidget. The scroll area then owns the content, which was created without a parent.
        scroll->setWidget(content);
        scroll->setMinimumHeight(420);
        box->body()->addWidget(scroll);

        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("marks_cancel"));
        // Given no callback here; its work is connected further down, once the refresh function it
        // needs exists.
        QPushButton* clear = box->addAction(QStringLiteral("Hammasini olib tashlash"), false, {},
                                            QStringLiteral("marks_clear"));
        QPushButton* save = box->addAction(
            QStringLiteral("Saqlash"), true,
            [guard, sel] {
                // The list is read at the click, not when the button is made, and travels as the
                // QStringList that showAppDialog is asked for.
                if (guard) guard->close(QVariant(*sel));
            },
            QStringLiteral("marks_save"));

        // Everything shown follows the selection.
        auto refresh = std::make_shared<std::function<void()>>();
        *refresh = [sel, catalogue, customs, customFlow, preview, clear, save, refresh] {
            for (QPushButton* c : catalogue) {
                const QSignalBlocker block(c);
                // Written from the selection because the button's own state can't be relied on: a
                // click has already flipped it, and clearing changes the selection with no click
                // on the chip.
                c->setChecked(sel->contains(c->text()));
            }
            customFlow->takeAll();
            for (QWidget* w : customs->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->deleteLater();
            // Marks outside the catalogue get a removable chip of their own, whether typed now or
            // passed in by the caller. The others already have a chip above.
            for (const QString& m : *sel) {
                if (kAllMarkSymbols().contains(m)) continue;
                QPushButton* c = chip(m + QStringLiteral("  ✕"), customs);
                c->setObjectName(QStringLiteral("mark_custom_chip"));
                c->setToolTip(QStringLiteral("O'chirish"));
                // The mark is captured because this chip's text carries the extra cross and no
                // longer equals the stored string.
                QObject::connect(c, &QPushButton::clicked, customs, [sel, m, refresh] {
                    sel->removeAll(m);
                    (*refresh)();
                });
                customFlow->addWidget(c);
                // A child added to a parent that is already on screen stays hidden until it is
                // shown.
                c->show();
            }
            preview->setMarks(*sel);
            clear->setVisible(!sel->isEmpty());
            // The conditional spans the whole sum: three marks give "Saqlash (3)", none gives
            // plain "Saqlash".
            save->setText(sel->isEmpty() ? QStringLiteral("Saqlash")
                                         : QStringLiteral("Saqlash (") +
                                               QString::number(sel->size()) + QLatin1Char(')'));
        };
        for (QPushButton* c : catalogue)
            QObject::connect(c, &QPushButton::clicked, box, [sel, c, refresh] {
                const QString symbol = c->text();
                // removeOne reports whether it found the mark, so one line toggles it. From [a,
                // b], a click on a gives [b] and a second click gives [b, a]: a mark chosen again
                // moves to the end.
                if (!sel->removeOne(symbol)) sel->append(symbol);
                (*refresh)();
            });
        QObject::connect(clear, &QPushButton::clicked, box, [sel, refresh] {
            sel->clear();
            (*refresh)();
        });
        auto addCustom = [sel, custom, refresh] {
            // Length is checked after trimming: 24 characters pass, 25 are refused. A refused text
            // stays in the input so that it can be shortened.
            const QString t = custom->text().trimmed();
            if (t.isEmpty() || t.size() > kMaxCustomMark) return;
            // A duplicate is not added twice, yet the input is still cleared. Typing a symbol from
            // the catalogue simply ticks its chip on the next refresh.
            if (!sel->contains(t)) sel->append(t);
            custom->clear();
            (*refresh)();
        };
        QObject::connect(add, &QPushButton::clicked, box, addCustom);
        QObject::connect(custom, &QLineEdit::returnPressed, box, addCustom);
        (*refresh)();
        // The refresh holds itself through its chips; the box ends the cycle.
        QObject::connect(box, &QObject::destroyed, [refresh]() mutable { *refresh = nullptr; });
        return box;
    };
    // The builder and the marks live in this coroutine's frame, which stays alive until the dialog
    // has answered.
    co_return co_await showAppDialog<QStringList>(builder, context, true, DialogTransition::Fade);
}

}  // namespace zm
