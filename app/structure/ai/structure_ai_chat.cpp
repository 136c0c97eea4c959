/*
 * Shows the helper conversation as a column of bubbles with an input line, and offers it as a
 * dialog that returns the accepted structure. A message goes from send() to sendText(), which
 * appends it to the process-wide conversation, awaits the fetch function, checks a proposed
 * structure and appends the answer. The widgets hold no messages of their own: redraw() rebuilds
 * the rows from structureAiMemory() and busy_, so it must follow a change to either. The widget
 * may be destroyed while a request is awaited, so code after the await goes through a QPointer.
 */
#include "app/structure/ai/structure_ai_chat.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/platform/platform_api.h"
#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/chat_bubble.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

constexpr int kBubblePadH = 14;
constexpr int kBubblePadV = 10;
// With the panel's margin of 4 above and below, 170 leaves 162 for the drawing, enough for the 150
// height of kFitBox. Change the heights together.
constexpr int kPanelHeight = 170;
const QSizeF kFitBox(380, 150);
constexpr double kMaxUnit = 46;

// The colour roles the chat draws with, for the look in force.
struct ChatColours {
    QColor userFill;   // primary container
    QColor errorFill;  // error container at 60%
    QColor otherFill;  // highest surface container
    QColor panelFill;  // behind a proposed structure
    QColor panelFrame;
    QColor structureInk;
    QColor text;
};

// Worked out from the palette on each call, so bubbles rebuilt after a change of look get the new
// colours. Where a colour depends on the look, the dark one comes first.
ChatColours chatColours(const ZmPalette& p) {
    ChatColours c;
    c.userFill = QColor::fromRgba(p.accentSoft);
    c.errorFill = withOpacity(p.isDark ? 0xFF4A2224 : 0xFFFFDAD6, 0.6);
    c.otherFill = QColor::fromRgba(p.isDark ? 0xFF22353D : p.surfaceAlt);
    c.panelFill = QColor::fromRgba(p.isDark ? 0xFF0D171B : 0xFFFFFFFF);
    c.panelFrame = QColor::fromRgba(p.line);
    c.structureInk = p.isDark ? QColor::fromRgba(p.ink) : withOpacity(0xFF000000, 0.87);
    c.text = QColor::fromRgba(p.ink);
    return c;
}

// A small spinning ring in the primary colour.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(18, 18);
        anim_.setStartValue(0.0);
        anim_.setEndValue(360.0);
        // At least 1 ms, whatever ZmMotion makes of the 1000.
        anim_.setDuration(std::max(1, ZmMotion::d(1000)));
        anim_.setLoopCount(ZmMotion::reduced() ? 1 : -1);
        QObject::connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            angle_ = v.toDouble();
            update();
        });
        // With reduced motion the animation is not started, and the ring stands still at angle 0.
        if (!ZmMotion::reduced()) anim_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 leaves room for half the pen's width, 1.1, so the stroke is not cut off
        // at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(
            QPen(QColor::fromRgba(ZmContext::zm(this).accent), 2.2, Qt::SolidLine, Qt::RoundCap));
        // QPainter counts angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // makes the ring turn clockwise. At 90 degrees the arc starts at -1440; its length stays
        // at 270 degrees, three quarters of the circle.
        p.drawArc(r, int(-angle_ * 16), 270 * 16);
    }

private:
    QVariantAnimation anim_;
    double angle_ = 0;
};

// The dialog's box: 520 by 640, which the dialog keeps 24 inside every side
// of the window.
class HelperBox : public QFrame {
public:
    // A hint and not a fixed size, so the box can be made smaller when the window has less room.
    QSize sizeHint() const override { return {520, 640}; }
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("zmRole", "divider");
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

// Builds the fixed widgets once. What depends on the palette, the conversation or busy_ is left to
// redraw(), which touches the buttons, the input and the list and so runs last.
StructureAiChat::StructureAiChat(DrawStyle style, StructureAiFetch fetch, QWidget* parent)
    : QWidget(parent), style_(style), fetch_(std::move(fetch)) {
    setObjectName(QStringLiteral("structure_ai_chat"));
    // The conversation of this process; a fresh one starts with the greeting.
    if (structureAiMemory().isEmpty()) structureAiMemory().append(structureAiGreeting());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 12, 12);
    header->setSpacing(10);
    sparkle_ = new QLabel(this);
    auto* sparkle = sparkle_;
    sparkle->setObjectName(QStringLiteral("ai_sparkle"));
    header->addWidget(sparkle);
    auto* title = new QLabel(QStringLiteral("Yordamchi AI"), this);
    title->setObjectName(QStringLiteral("ai_title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(poppins(18, 800));
    header->addWidget(title, 1);
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("ai_clear"));
    clear_->setToolTip(QStringLiteral("Suhbatni tozalash"));
    clear_->setIconSize(QSize(22, 22));
    clear_->setFixedSize(38, 38);
    clear_->setCursor(Qt::PointingHandCursor);
    connect(clear_, &QToolButton::clicked, this, [this] { clear(); });
    header->addWidget(clear_);
    close_ = new QToolButton(this);
    auto* close = close_;
    close->setObjectName(QStringLiteral("ai_close"));
    close->setToolTip(QStringLiteral("Yopish"));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(38, 38);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(); });
    header->addWidget(close);
    col->addLayout(header);
    col->addWidget(divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ai_messages"));
    // The list follows the viewport's width. With the horizontal bar off as well, a row wider than
    // the viewport could not be scrolled into view.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below takes ownership of it.
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("ai_list"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 14, 16, 14);
    listLayout_->setSpacing(10);
    scroll_->setWidget(list_);
    // The list shows the dialog's own background, not the fill the scroll
    // area gave it when it took it.
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    col->addWidget(scroll_, 1);
    col->addWidget(divider(this));

    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 12, 16, 14);
    inputRow->setSpacing(10);
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("ai_input"));
    input_->setPlaceholderText(QStringLiteral("Modda nomi yoki savol..."));
    connect(input_, &QLineEdit::returnPressed, this, [this] { send(); });
    inputRow->addWidget(input_, 1);
    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("ai_send"));
    setZmVariant(send_, ZmVariant::filled);
    send_->setToolTip(QStringLiteral("Yuborish"));
    send_->setCursor(Qt::PointingHandCursor);
    send_->setIconSize(QSize(20, 20));
    send_->setFixedSize(52, 46);
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    inputRow->addWidget(send_);
    col->addLayout(inputRow);

    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { redraw(); });
    redraw();
}

StructureAiChat::~StructureAiChat() = default;

const QList<StructureAiMsg>& StructureAiChat::messages() const {
    return structureAiMemory();
}

// Looks up the parent chain for the dialog around the chat. A closing dialog can still exist for a
// while, so the QPointer check in sendText() is not enough by itself. Outside an AppDialog the
// answer is false.
bool StructureAiChat::dismissed() const {
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (const auto* dialog = qobject_cast<const AppDialog*>(w)) return dialog->closing();
    return false;
}

void StructureAiChat::send() {
    const QString text = input_->text().trimmed();
    // The Return key and the button both lead here. busy_ keeps a second request from starting
    // before the first is answered, and the input is cleared after this check, so refused text
    // stays in the field.
    if (text.isEmpty() || busy_) return;
    input_->clear();
    // The task is not awaited: a QCoro task starts at once and runs on when its handle is dropped.
    // sendText() therefore has to deal with its own errors.
    sendText(text);
}

QCoro::Task<> StructureAiChat::sendText(QString text) {
    QPointer<StructureAiChat> self(this);
    // Taken before the new message is appended. The new text travels as its own argument, and
    // would otherwise be sent a second time as the last history entry.
    const QList<StructureAiHistoryEntry> history = structureAiHistory(structureAiMemory());
    structureAiMemory().append(StructureAiMsg{true, text, nullptr, false, std::nullopt});
    busy_ = true;
    redraw();
    toEnd();

    // The answer lands in the conversation only while the dialog is shown; the
    // teacher's own message stays either way.
    std::optional<StructureAiMsg> answer;
    try {
        const StructureSuggestion s = co_await fetch_(text, history);
        // From here on this may be gone, so members are reached through self. An answer that comes
        // too late is dropped without touching the conversation.
        if (!self || self->dismissed()) co_return;
        if (s.hasStructure()) {
            const SuggestionBuild built = buildSuggestion(s, self->style_);
            if (built.error) {
                // The service's own text comes first and the reason for refusing the structure
                // below it. No suggestion is stored, so the refused SMILES does not go out with
                // later requests.
                QString shown = s.reply;
                if (!shown.isEmpty()) shown += QStringLiteral("\n\n");
                answer = StructureAiMsg{false, shown + *built.error, nullptr, true, std::nullopt};
            } else {
                // The teacher's text stands in for a missing name, and the formula is that of the
                // drawing, not the claimed one: "toluol — C7H8".
                QString shown = (s.name.isEmpty() ? text : s.name) + QStringLiteral(" — ") +
                                built.structure->formula();
                if (!s.reply.isEmpty()) shown += QLatin1Char('\n') + s.reply;
                // Keeping the suggestion lets structureAiHistory() add its SMILES to later
                // requests.
                answer = StructureAiMsg{false, shown, built.structure, false, s};
            }
        } else {
            answer = StructureAiMsg{
                false, s.reply.isEmpty() ? QStringLiteral("Tushunmadim, qayta yozing.") : s.reply,
                nullptr, false, std::nullopt};
        }
    } catch (const StructureAiException& e) {
        answer = StructureAiMsg{false, e.message(), nullptr, true, std::nullopt};
    } catch (...) {
        answer = StructureAiMsg{false, QStringLiteral("Kutilmagan xato. Qayta urinib ko'ring."),
                                nullptr, true, std::nullopt};
    }
    // Asked again because a failed request reaches this point through a catch, past the check in
    // the try block. The paths that get here have set answer, so it can be dereferenced below.
    if (!self || self->dismissed()) co_return;
    // The request carries the platform identity: a "settings.json" that could
    // not be read gave it a new one, and the teacher is told.
    if (const std::optional<QString> notice = PlatformApi::takeNotice())
        showSnackBar(self, *notice);
    structureAiMemory().append(std::move(*answer));
    // Must come before redraw(), which would otherwise draw the busy row again and leave the input
    // disabled.
    self->busy_ = false;
    self->redraw();
    self->toEnd();
}

void StructureAiChat::clear() {
    // busy_ is left as it is, so a request under way keeps its busy row below the greeting.
    clearStructureAiMemory();
    redraw();
}

void StructureAiChat::redraw() {
    const ZmPalette& p = ZmContext::zm(this);
    // takeAt() hands over the layout item but not its widget, so both are deleted here. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        // Nothing in the list runs a redraw, so its rows can go at once.
        delete item->widget();
        delete item;
    }
    for (const StructureAiMsg& m : structureAiMemory()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch goes before the teacher's bubble and after the helper's, which pushes them
        // to opposite sides.
        if (m.user) row->addStretch(1);
        row->addWidget(bubble(m));
        if (!m.user) row->addStretch(1);
        auto* holder = new QWidget(list_);
        // bubble() returns a box without a parent. Installing the layout makes holder its parent,
        // so deleting holder in the next redraw takes the bubble, its drawing and its button with
        // it.
        holder->setLayout(row);
        listLayout_->addWidget(holder);
    }
    if (busy_) listLayout_->addWidget(busyRow());
    // Takes up the spare height, so a short conversation stays at the top. It is removed and added
    // again with the rows.
    listLayout_->addStretch(1);

    // With one message there is just the greeting, and nothing to clear.
    clear_->setEnabled(structureAiMemory().size() >= 2);
    input_->setEnabled(!busy_);
    send_->setEnabled(!busy_);
    // Icons follow the look in force.
    sparkle_->setPixmap(
        zmIcon(QStringLiteral("auto_awesome"), QColor::fromRgba(p.accent), 24).pixmap(24, 24));
    setThemedIcon(clear_, QStringLiteral("delete_sweep"), 22, QColor::fromRgba(p.inkSoft));
    setThemedIcon(close_, QStringLiteral("close"), 22, QColor::fromRgba(p.inkSoft));
    send_->setIcon(
        zmIcon(QStringLiteral("send"),
               busy_ ? withOpacity(p.ink, 0.38) : QColor(p.isDark ? 0xFF05201A : 0xFFFFFFFF), 20));
    // Disabling the input during a request takes the focus from it, so it is given back
    // afterwards. The visibility test skips the call from the constructor, where showEvent() sees
    // to the focus later.
    if (!busy_ && isVisible() && !dismissed()) input_->setFocus();
}

// Returns a box without a parent for redraw() to place. A message without a structure gets the
// text alone; one with a structure also gets the drawing and the button that accepts it.
QWidget* StructureAiChat::bubble(const StructureAiMsg& m) {
    const ChatColours c = chatColours(ZmContext::zm(this));
    // The teacher's own message keeps its colour whatever its error flag says.
    const QColor fill = m.user ? c.userFill : m.error ? c.errorFill : c.otherFill;
    auto* box = new RoundedBox(fill, QColor(), 16);
    box->setObjectName(QStringLiteral("ai_bubble"));
    box->setProperty("aiUser", m.user);
    box->setProperty("aiError", m.error);
    box->setMaximumWidth(kBubbleMaxWidth);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(kBubblePadH, kBubblePadV, kBubblePadH, kBubblePadV);
    col->setSpacing(10);
    // The padding on both sides, 28 in all, comes off the bubble's width, so the widest text still
    // fits inside it.
    const int textWidth = kBubbleMaxWidth - 2 * kBubblePadH;
    auto* text = new BubbleText(m.text, textWidth, box);
    QPalette tp = text->palette();
    tp.setColor(QPalette::WindowText, c.text);
    text->setPalette(tp);
    col->addWidget(text);
    if (!m.structure) return box;

    // A proposal takes the full bubble width: the drawing, then the button.
    box->setFixedWidth(kBubbleMaxWidth);
    auto* panel = new RoundedBox(c.panelFill, c.panelFrame, 12, box);
    panel->setObjectName(QStringLiteral("ai_structure_panel"));
    panel->setFixedHeight(kPanelHeight);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    // The unit is worked out for this structure from kFitBox and kMaxUnit, so drawings of
    // different size can have different units.
    const double unit = fitUnit(*m.structure, kFitBox, kMaxUnit);
    auto* view = new StructureView(m.structure, unit, c.structureInk, panel);
    view->setObjectName(QStringLiteral("ai_structure"));
    panelLayout->addWidget(view, 0, Qt::AlignCenter);
    col->addWidget(panel);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* accept = new QPushButton(QStringLiteral("Tasdiqlash va joylash"), box);
    accept->setObjectName(QStringLiteral("ai_accept"));
    setZmVariant(accept, ZmVariant::filled);
    accept->setCursor(Qt::PointingHandCursor);
    const ZmPalette& p = ZmContext::zm(this);
    accept->setIcon(
        zmIcon(QStringLiteral("check"), QColor(p.isDark ? 0xFF05201A : 0xFFFFFFFF), 18));
    // A copy of the shared pointer: m refers to an element of the conversation, which can move or
    // go when messages are appended or cleared, while the button may be pressed much later.
    const StructurePtr structure = m.structure;
    connect(accept, &QPushButton::clicked, this, [this, structure] { emit accepted(structure); });
    actions->addWidget(accept);
    auto* hint =
        new QLabel(QStringLiteral("To'g'ri emasmi? Nomni aniqroq yozib qayta so'rang."), box);
    hint->setObjectName(QStringLiteral("ai_hint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setFont(baseFont(12));
    QPalette hp = hint->palette();
    hp.setColor(QPalette::WindowText, QColor::fromRgba(p.inkSoft));
    hint->setPalette(hp);
    actions->addWidget(hint, 1);
    col->addLayout(actions);
    return box;
}

// Made anew by each redraw during a request, so the ring starts again from angle 0 when the
// palette changes.
QWidget* StructureAiChat::busyRow() {
    auto* row = new QWidget(list_);
    row->setObjectName(QStringLiteral("ai_busy"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(10);
    layout->addWidget(new ProgressRing(row));
    auto* label = new QLabel(QStringLiteral("Formula tayyorlanmoqda..."), row);
    label->setObjectName(QStringLiteral("ai_busy_text"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(baseFont(13));
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(this).inkSoft));
    label->setPalette(lp);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

// Reads the scroll bar's range in the deferred call and not here, because rows just added by
// redraw() have not been laid out and the maximum would still be the old one.
void StructureAiChat::toEnd(bool animate) {
    // After the next frame, when the new rows have their sizes.
    QPointer<StructureAiChat> self(this);
    QTimer::singleShot(0, this, [self, animate] {
        if (!self || !self->scroll_->isVisible()) return;
        QScrollBar* bar = self->scroll_->verticalScrollBar();
        // stop() does not emit finished, so the earlier run does not jump to the end while the new
        // one starts.
        if (self->scrollAnim_) self->scrollAnim_->stop();
        const int duration = ZmMotion::d(kScrollMs);
        // A duration of 0 or less also jumps straight to the end.
        if (!animate || duration <= 0) {
            bar->setValue(bar->maximum());
            return;
        }
        auto* anim = new QVariantAnimation(self);
        anim->setStartValue(bar->value());
        // Fixed when the animation starts; later growth of the list is made up for when it
        // finishes.
        anim->setEndValue(bar->maximum());
        anim->setDuration(duration);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        // The callbacks check the bar through a QPointer, as they run after this function has
        // returned.
        QPointer<QScrollBar> target(bar);
        connect(anim, &QVariantAnimation::valueChanged, self, [target](const QVariant& v) {
            if (target) target->setValue(v.toInt());
        });
        // The list may have grown meanwhile: land on the true end.
        connect(anim, &QVariantAnimation::finished, self, [target] {
            if (target) target->setValue(target->maximum());
        });
        self->scrollAnim_ = anim;
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void StructureAiChat::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Just the first show scrolls and takes the focus, so showing the widget again leaves the
    // reader's place in the list alone.
    if (shownOnce_) return;
    shownOnce_ = true;
    // A reopened conversation shows its latest messages at once.
    toEnd(false);
    // Waits for the next turn of the event loop, when this show event has been dealt with. input_
    // as the context drops the call if the field is destroyed first.
    QTimer::singleShot(0, input_, [field = QPointer<QLineEdit>(input_)] {
        if (field) field->setFocus();
    });
}

// Waits until the dialog ends. Accepting a structure closes it with that structure as its value,
// while the close button dismisses it without one, and the caller then gets a null pointer.
QCoro::Task<StructurePtr> showStructureAi(const QWidget* context, DrawStyle style) {
    auto value = co_await showAppDialogValue(
        [style](AppDialog* dialog) -> QWidget* {
            auto* box = new HelperBox;
            box->setObjectName(QStringLiteral("structure_ai_dialog"));
            box->setProperty("zmRole", "dialog");
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 4, 0, 4);
            // The real request is chosen here. The chat itself knows just the function type, so it
            // can be built with another fetch.
            auto* chat = new StructureAiChat(style, fetchStructureSuggestion, box);
            layout->addWidget(chat);
            // The signal handlers may run when the dialog is already gone, so they reach it
            // through a QPointer.
            QPointer<AppDialog> guard(dialog);
            QObject::connect(chat, &StructureAiChat::accepted, box, [guard](StructurePtr s) {
                if (guard) guard->close(QVariant::fromValue(s));
            });
            QObject::connect(chat, &StructureAiChat::closeRequested, box, [guard] {
                if (guard) guard->dismiss();
            });
            return box;
        },
        context, true, DialogTransition::Fade);
    // An absent value and one of another type both mean that no structure was accepted.
    if (!value || !value->canConvert<StructurePtr>()) co_return StructurePtr();
    co_return value->value<StructurePtr>();
}

}  // namespace zm
