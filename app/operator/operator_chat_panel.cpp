/*
 * Builds the assistant's chat window and keeps it in step with the shared OperatorSession, which
 * holds the messages, the busy flag and the last error. User input goes one way: Enter, the send
 * button or a prompt chip ends in send(), which hands the text to the session. State comes back
 * the other way: the session's changed signal runs changed(), which updates the buttons, throws
 * away the message column and builds it again from the session. The widgets keep no copy of the
 * conversation, so a new kind of content belongs in rebuildList() and, if it should scroll into
 * view, in the signature computed by changed().
 */
#include "app/operator/operator_chat_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/account/auth.h"
#include "app/operator/operator_fab.h"
#include "app/operator/operator_session.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/ui/chat_bubble.h"
#include "app/ui/flow_layout.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

QBrush accentGradient() {
    QLinearGradient g(0, 0, 1, 1);
    g.setColorAt(0, kOpAccent);
    g.setColorAt(1, kOpAccent2);
    return QBrush(g);
}

// Three dots that brighten in turn while the assistant thinks.
class TypingDots : public QWidget {
public:
    // The timer runs only when animation is allowed. Without it v_ stays 0 and the three dots rest
    // at the faint opacity of 0.3.
    explicit TypingDots(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("operator_typing"));
        setFixedSize(60, 34);
        if (opAnimate()) {
            timer_.setInterval(40);
            connect(&timer_, &QTimer::timeout, this, [this] {
                // One round takes 1100 ms in steps of 40 ms; fmod brings v_ back below 1, so the
                // cycle repeats without a counter that grows.
                v_ = std::fmod(v_ + 40.0 / 1100.0, 1.0);
                update();
            });
            timer_.start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OpColors c = OpColors::of(this);
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.card);
        // The same corner radii as the assistant's bubbles in rebuildList(), so the indicator
        // looks like a message about to arrive.
        p.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), {16, 16, 16, 4}));
        for (int i = 0; i < 3; ++i) {
            // Each dot owns a third of the round: a rises from 0 to 1 during its own third, b
            // during the next one, and a * (1 - b) is therefore a rise followed by a fall. At v_ =
            // 0.5, 3 * v_ is 1.5: dot 0 has a = 1, b = 0.5 and opacity 0.65, dot 1 has a = 0.5, b
            // = 0 and also 0.65, dot 2 stays at 0.3.
            const double a = std::clamp(3 * v_ - i, 0.0, 1.0);
            const double b = std::clamp(3 * v_ - i - 1, 0.0, 1.0);
            QColor dot = kOpAccent;
            dot.setAlphaF(0.3 + 0.7 * a * (1 - b));
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            // Left edges at 16, 28 and 40; 13.5 above and below a dot of 7 fills the fixed height
            // of 34.
            p.drawEllipse(QRectF(16 + i * 12, 13.5, 7, 7));
        }
    }

private:
    QTimer timer_;
    double v_ = 0;
};

}  // namespace

// The length limit and the height both hang on textChanged, so typing, pasting, undo and clear()
// pass through the same handler. The last fit() gives the empty field its one-line height before
// any text arrives.
OperatorComposer::OperatorComposer(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("operator_input"));
    setPlaceholderText(QStringLiteral("Savol yoki topshiriq yozing..."));
    setAccessibleName(QStringLiteral("Savol yoki topshiriq yozing..."));
    setFont(poppins(13.5, 500));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Also what is pasted stays within the limit.
        const QString text = toPlainText();
        // Replacing the text emits textChanged again from inside this handler. The nested call
        // sees exactly kMaxChars characters, skips this branch and returns, so the recursion ends
        // after one level.
        if (text.size() > kMaxChars) {
            QTextCursor c = textCursor();
            // Replacing through a cursor keeps the edit in the undo history, which setPlainText()
            // would wipe. The cursor is then put at the end of the text.
            c.select(QTextCursor::Document);
            c.insertText(text.left(kMaxChars));
            moveCursor(QTextCursor::End);
        }
        fit();
    });
    fit();
}

void OperatorComposer::fit() {
    // From one line to four; beyond that it scrolls.
    const QFontMetrics fm(font());
    // The layout of a QPlainTextEdit reports its document height in lines, not pixels, and counts
    // wrapped lines too. Seven lines therefore give 4, and the height becomes 4 * lineSpacing +
    // 18.
    const int lines = std::clamp(int(document()->size().height()), 1, 4);
    setFixedHeight(lines * fm.lineSpacing() + 18);
}

void OperatorComposer::keyPressEvent(QKeyEvent* e) {
    // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test. Enter
    // with Shift does not match and goes on to the base class, which breaks the line.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT enterPressed();
        return;
    }
    // Both handled keys return before the base class, so neither one edits the text.
    if (e->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

QString OperatorChatPanel::greeting() {
    // With nobody signed in, or with a blank name, the greeting falls back to the plain "Salom!"
    // without a comma.
    const AuthSessionPtr session = Auth::current();
    const QString name = session ? operatorFirstName(session->user.name) : QString();
    const QString rest = QStringLiteral(
        " Men Revadeve DU — Zelmoran tuzish ilovasidagi yordamchingiz. Savol bering, "
        "suhbatlashing yoki ishni ayting — o'zim bajarib beraman.");
    return (name.isEmpty() ? QStringLiteral("Salom!") : QStringLiteral("Salom, ") + name + "!") +
           rest;
}

const QStringList& OperatorChatPanel::quickPrompts() {
    // The position in this list becomes part of the chip's object name, operator_quick_0 and so
    // on, so reordering the prompts also moves those names.
    static const QStringList prompts = {
        QStringLiteral("Zelmoranlar bazasini ochib ber"),
        QStringLiteral("Zelmoran qanday tuziladi?"),
        QStringLiteral("Noma'lum 2 ta qanday qilinadi?"),
        QStringLiteral("Genetik zanjir qanday tuziladi?"),
        QStringLiteral("PDF qanday tayyorlanadi?"),
    };
    return prompts;
}

// Builds the widgets first, then connects them, then draws the first state. changed() uses clear_,
// send_, scroll_ and column_ without null checks, so it may not run before all of them exist.
OperatorChatPanel::OperatorChatPanel(bool floating, QWidget* parent)
    : QWidget(parent), floating_(floating) {
    setObjectName(QStringLiteral("operator_panel"));
    auto* outer = new QVBoxLayout(this);
    // One pixel is left free around the children so that the border drawn by paintEvent() is not
    // covered.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    // Header on the accent gradient.
    const double r = floating ? 20 : 22;
    auto* header = new RoundedBox(accentGradient(), QColor(), {r, r, 0, 0}, this);
    header_ = header;
    header->setObjectName(floating ? QStringLiteral("operator_drag")
                                   : QStringLiteral("operator_header"));
    // Only a floating panel watches its header, so a docked one never emits dragged() or
    // dragEnded().
    if (floating) {
        header->setCursor(Qt::SizeAllCursor);
        header->installEventFilter(this);
    }
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(14, 12, 10, 12);
    hrow->setSpacing(10);
    auto* face = new RoundedBox(QColor(255, 255, 255, 46), QColor(), 21, header);
    face->setFixedSize(42, 42);
    auto* robot = new RobotHead(30, face);
    robot->move(6, 6);
    hrow->addWidget(face);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("Revadeve DU"), header);
    title->setObjectName(QStringLiteral("operator_title"));
    title->setFont(poppins(16, 700));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto* subRow = new QHBoxLayout;
    subRow->setSpacing(5);
    auto* dot = new QLabel(header);
    dot->setFixedSize(7, 7);
    dot->setStyleSheet(QStringLiteral("background: #4ADE80; border-radius: 3px;"));
    auto* sub = new QLabel(QStringLiteral("Ilova bo'yicha yordamchi"), header);
    sub->setFont(poppins(11.5, 500));
    sub->setStyleSheet(QStringLiteral("color: rgba(255,255,255,217); background: transparent;"));
    subRow->addWidget(dot);
    subRow->addWidget(sub, 1);
    titles->addWidget(title);
    titles->addLayout(subRow);
    hrow->addLayout(titles, 1);
    // Takes UTF-8 literals and adds the button to the header row at once, so the order of the
    // calls is the order on screen.
    auto headerButton = [&](const char* key, const char* tip, const char* icon) {
        auto* b = new QToolButton(header);
        b->setObjectName(QString::fromLatin1(key));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        setThemedIcon(b, QString::fromLatin1(icon), 20, QColor(Qt::white));
        b->setStyleSheet(
            QStringLiteral("QToolButton { background: transparent; border: none; "
                           "padding: 6px; } QToolButton:disabled { opacity: 0.4; }"));
        hrow->addWidget(b);
        return b;
    };
    clear_ = headerButton("operator_clear", "Suhbatni tozalash", "delete_sweep");
    auto* closeButton = headerButton("operator_close", "Yopish", "close");
    outer->addWidget(header);

    // The messages.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("operator_list"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("operator_list_body"));
    column_ = new QVBoxLayout(list_);
    column_->setContentsMargins(14, 14, 14, 14);
    column_->setSpacing(10);
    scroll_->setWidget(list_);
    outer->addWidget(scroll_, 1);

    // The composer.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("operator_composer"));
    auto* crow = new QHBoxLayout(bar);
    crow->setContentsMargins(12, 10, 12, 12);
    crow->setSpacing(8);
    input_ = new OperatorComposer(bar);
    crow->addWidget(input_, 1, Qt::AlignBottom);
    send_ = new OperatorSendButton(bar);
    send_->setObjectName(QStringLiteral("operator_send"));
    send_->setFixedSize(42, 42);
    send_->setCursor(Qt::PointingHandCursor);
    crow->addWidget(send_, 0, Qt::AlignBottom);
    outer->addWidget(bar);
    const OpColors c = OpColors::of(this);
    // The same choice of ground as in paintEvent(); the two have to change together or the list
    // will stand out from the panel around it.
    const QString ground = (c.dark ? c.card : QColor(0xF6, 0xF5, 0xFF)).name();
    scroll_->setStyleSheet(QStringLiteral("QScrollArea#operator_list { background: %1; border: "
                                          "none; } QWidget#operator_list_body { background: %1; }")
                               .arg(ground));
    scroll_->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(ground));
    bar->setStyleSheet(QStringLiteral("QWidget#operator_composer { background: %1; border-top: 1px "
                                      "solid %2; }")
                           .arg(c.card.name(), c.border.name()));
    input_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px "
                                         "solid %3; border-radius: 18px; padding: 4px 10px; }")
                              .arg(c.field.name(), c.text.name(), c.border.name()));
    // Makes the bar paint the background and the top border from its style sheet.
    bar->setAttribute(Qt::WA_StyledBackground);

    OperatorSession& session = OperatorSession::instance();
    connect(clear_, &QToolButton::clicked, this, [] { OperatorSession::instance().clear(); });
    connect(closeButton, &QToolButton::clicked, this, [] { OperatorSession::instance().close(); });
    // One button with two meanings, decided at the moment of the click from the session and not
    // from the look, which may still be fading.
    connect(send_, &QToolButton::clicked, this, [this] {
        if (OperatorSession::instance().busy())
            OperatorSession::instance().stop();
        else
            send();
    });
    // Enter never stops a running answer: it goes straight to send(), which does nothing while the
    // session is busy.
    connect(input_, &OperatorComposer::enterPressed, this, [this] { send(); });
    connect(input_, &OperatorComposer::escapePressed, this,
            [] { OperatorSession::instance().close(); });
    // Connected before load(), so a change announced by the loading is not missed. The direct call
    // to changed() below draws the present state whether or not a signal came.
    connect(&session, &OperatorSession::changed, this, &OperatorChatPanel::changed);
    session.load();
    changed();
    // Focus waits for the next turn of the event loop, after the code that creates the panel has
    // had its chance to place and show it. The guarded pointer covers a composer that is gone by
    // then.
    QTimer::singleShot(0, input_, [in = QPointer<OperatorComposer>(input_)] {
        if (in) in->setFocus();
    });
}

// Blank text is dropped, and so is text given while the session is busy or acting; in these cases
// the composer keeps its draft. Once a text is accepted the composer is emptied, even when the
// text came from a chip.
void OperatorChatPanel::send(const QString& given) {
    OperatorSession& session = OperatorSession::instance();
    // The trimmed text is a copy of its own, so it outlives the composer's clearing on the next
    // lines.
    const QString text = (given.isEmpty() ? input_->toPlainText() : given).trimmed();
    if (text.isEmpty() || session.busy() || session.acting()) return;
    input_->clear();
    session.send(text);
    // A clicked chip has taken the focus and disappears with the next rebuild, so the focus is
    // handed back to the composer.
    input_->setFocus();
}

void OperatorChatPanel::changed() {
    const OperatorSession& session = OperatorSession::instance();
    const bool any = !session.messages().isEmpty();
    // The icon is set anew only when the enabled state flips. A negative lastSignature_ marks the
    // first run, which has to set it in either case.
    if (clear_->isEnabled() != any || lastSignature_ < 0) {
        clear_->setEnabled(any);
        // Faint while there is nothing to clear.
        setThemedIcon(clear_, QStringLiteral("delete_sweep"), 20,
                      any ? QColor(Qt::white) : QColor(255, 255, 255, 100));
    }
    restyleSend();
    rebuildList();
    // Packs message count, error and busy into one number to tell whether something new appeared.
    // Three messages with an answer awaited give 3 * 4 + 1 = 13; the answer makes it 4 * 4 = 16,
    // which differs, so the list scrolls down. A signal that alters none of the three rebuilds the
    // list without asking for a scroll to the end.
    const int signature =
        int(session.messages().size()) * 4 + (session.error() ? 2 : 0) + (session.busy() ? 1 : 0);
    if (signature != lastSignature_) {
        lastSignature_ = signature;
        toEnd();
    }
}

void OperatorChatPanel::restyleSend() {
    const bool busy = OperatorSession::instance().busy();
    send_->setToolTip(busy ? QStringLiteral("To'xtatish") : QStringLiteral("Yuborish"));
    // setBusy() returns at once when the state is the same, so calling this on every session
    // change does not restart a fade.
    send_->setBusy(busy);
}

OperatorSendButton::OperatorSendButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(42, 42);
    setCursor(Qt::PointingHandCursor);
    // The icon's name stays readable for the assistant; the look is painted.
    setThemedIcon(this, QStringLiteral("arrow_upward"), 22, QColor(Qt::white));
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation only moves mix_; paintEvent() derives the whole look from that one number.
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        mix_ = v.toDouble();
        update();
    });
}

void OperatorSendButton::setBusy(bool busy) {
    // busy_ holds the wanted state and mix_ the visible one. They may disagree during a fade, so
    // the comparison has to be with busy_.
    if (busy == busy_) return;
    busy_ = busy;
    const OpColors c = OpColors::of(this);
    setThemedIcon(this, busy ? QStringLiteral("stop") : QStringLiteral("arrow_upward"), 22,
                  busy ? c.textSoft : QColor(Qt::white));
    const double target = busy ? 1.0 : 0.0;
    const int ms = ZmMotion::d(kFadeMs);
    // Stopped before either path below, or a fade still running would overwrite mix_ with its own
    // values.
    fade_.stop();
    // Without motion, or while hidden, the button jumps to its final look. The first state set by
    // the panel's constructor takes this path, as nothing is visible yet.
    if (ms <= 0 || !isVisible()) {
        mix_ = target;
        update();
        return;
    }
    // From wherever a change still under way stands. (A stopped animation
    // reports the value at its old time when given new ends: not shown.)
    const QSignalBlocker quiet(&fade_);
    // The time shrinks with the distance left, so a reversed fade keeps its pace: with ms at 150
    // and mix_ at 0.4, going back to 0 takes 60 ms. The lower bound of 1 covers a state that flips
    // back before mix_ has moved, where the distance is 0.
    fade_.setDuration(std::max(1, int(std::lround(ms * std::abs(target - mix_)))));
    fade_.setStartValue(mix_);
    fade_.setEndValue(target);
    fade_.setCurrentTime(0);
    fade_.start();
}

// The base class is not called, so the tool button's own frame and icon are not drawn. At rest
// only one of the two layers is painted; at mix_ 0.25 the arrow layer has opacity 0.75 and the
// stop layer 0.25 on top of it.
void OperatorSendButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OpColors c = OpColors::of(this);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half of the 22 pixel icon is taken off the centre: in a button 42 wide it begins at 21 - 11
    // = 10.
    const QRectF icon(QPointF(width() / 2.0 - 11, height() / 2.0 - 11), QSizeF(22, 22));
    p.setPen(Qt::NoPen);
    if (mix_ < 1) {
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        g.setColorAt(0, kOpAccent);
        g.setColorAt(1, kOpAccent2);
        p.setOpacity(1 - mix_);
        p.setBrush(g);
        p.drawEllipse(circle);
        zmIcon(QStringLiteral("arrow_upward"), Qt::white, 22).paint(&p, icon.toRect());
    }
    if (mix_ > 0) {
        p.setOpacity(mix_);
        p.setBrush(c.border);
        p.drawEllipse(circle);
        zmIcon(QStringLiteral("stop"), c.textSoft, 22).paint(&p, icon.toRect());
    }
}

// Empties the column and fills it in reading order: greeting, chips or messages, typing dots,
// error. Nothing is reused between runs, so no widget from an earlier run may be kept in a member
// or a connection that outlives it.
void OperatorChatPanel::rebuildList() {
    const OperatorSession& session = OperatorSession::instance();
    // takeAt() hands the layout item over to the caller but not its widget, so the two are
    // released separately. Stretch items have no widget and are only deleted.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Gone at the next turn (a chip may be the sender of this change).
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Until the history is loaded neither greeting nor chips are shown; an empty message list
    // would otherwise look like a new chat.
    if (!session.loaded()) {
        column_->addStretch(1);
        return;
    }
    const OpColors c = OpColors::of(this);
    const QFont textFont = poppins(13, 500);
    auto bubble = [&](const QString& text, bool user, const QString& key) {
        auto* row = new QWidget(list_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The tighter radius of 4 sits on a different corner for each speaker, and the stretch
        // added below pushes the user's box to the opposite side.
        const Corners corners = user ? Corners{16, 16, 4, 16} : Corners{16, 16, 16, 4};
        auto* box = new RoundedBox(user ? accentGradient() : QBrush(c.card),
                                   user ? QColor() : c.border, corners, row);
        if (!key.isEmpty()) box->setObjectName(key);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(12, 9, 12, 9);
        auto* label = new BubbleText(text, 286, textFont, box);
        label->setObjectName(QStringLiteral("operator_text"));
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(user ? QStringLiteral("white") : c.text.name()));
        v->addWidget(label);
        if (user) h->addStretch(1);
        h->addWidget(box);
        if (!user) h->addStretch(1);
        column_->addWidget(row);
        return row;
    };
    // The greeting is made anew on each rebuild and is not one of the session's messages, so it
    // does not count as something to clear.
    bubble(greeting(), false, QStringLiteral("operator_welcome"));
    if (session.messages().isEmpty()) {
        auto* chips = new QWidget(list_);
        auto* flow = new FlowLayout(chips, 6, 6);
        for (int i = 0; i < quickPrompts().size(); ++i) {
            auto* chip = new QPushButton(quickPrompts()[i], chips);
            chip->setObjectName(QStringLiteral("operator_quick_%1").arg(i));
            chip->setCursor(Qt::PointingHandCursor);
            chip->setFont(poppins(12, 600));
            chip->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; background: %2; border: 1px "
                               "solid rgba(108,99,255,110); border-radius: 15px; "
                               "padding: 6px 12px; }")
                    .arg(kOpAccent.name(), c.card.name()));
            // The click handler holds its own copy of the text and does not read it back from the
            // chip.
            const QString text = quickPrompts()[i];
            connect(chip, &QPushButton::clicked, this, [this, text] { send(text); });
            flow->addWidget(chip);
        }
        column_->addWidget(chips);
    }
    for (const OperatorMsg& m : session.messages()) {
        bubble(m.text, m.user, {});
        if (m.actions.isEmpty()) continue;
        auto* actions = new QWidget(list_);
        auto* flow = new FlowLayout(actions, 6, 6);
        for (const OperatorAction& a : m.actions) {
            auto* b = new QPushButton(a.label, actions);
            b->setObjectName(QStringLiteral("operator_open_") + a.id);
            b->setCursor(Qt::PointingHandCursor);
            // The radius of 17 in the style sheet is half this height, which gives the button
            // round ends.
            b->setMinimumHeight(34);
            b->setFont(poppins(12, 600));
            setThemedIcon(b, QStringLiteral("open_in_new"), 16, kOpAccent);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; "
                                            "border: 1px solid rgba(108,99,255,128); "
                                            "border-radius: 17px; padding: 4px 12px; }")
                                 .arg(kOpAccent.name()));
            // Copied by value, because the loop's action is a reference into the session's
            // messages, which may change before the click.
            const QString id = a.id;
            connect(b, &QPushButton::clicked, this, [id] {
                OperatorSession& s = OperatorSession::instance();
                // The chat closes before the section opens. The handler uses only the session and
                // its own id and touches no member of the panel; an opener that is not set is
                // skipped.
                s.close();
                if (s.opener()) s.opener()(id);
            });
            flow->addWidget(b);
        }
        column_->addWidget(actions);
    }
    if (session.busy()) column_->addWidget(new TypingDots(list_));
    if (session.error()) {
        auto* box = new RoundedBox(QColor(239, 68, 68, 20), QColor(239, 68, 68, 90), 14, list_);
        box->setObjectName(QStringLiteral("operator_error"));
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(12, 10, 12, 8);
        auto* text = new BubbleText(*session.error(), 300, poppins(12.5, 500), box);
        text->setStyleSheet(QStringLiteral("color: #EF4444; background: transparent;"));
        v->addWidget(text);
        // When the daily limit is reached another try is not offered, only the message.
        if (!session.dailyLimit()) {
            auto* again = new QPushButton(QStringLiteral("Qayta urinish"), box);
            again->setObjectName(QStringLiteral("operator_retry"));
            again->setCursor(Qt::PointingHandCursor);
            setThemedIcon(again, QStringLiteral("refresh"), 16, kOpRed);
            again->setStyleSheet(
                QStringLiteral("QPushButton { color: #EF4444; background: "
                               "transparent; border: none; text-align: left; }"));
            connect(again, &QPushButton::clicked, this,
                    [] { OperatorSession::instance().retry(); });
            v->addWidget(again, 0, Qt::AlignLeft);
        }
        column_->addWidget(box);
    }
    // Takes up the spare height, so a short conversation stays at the top instead of spreading
    // over the column.
    column_->addStretch(1);
}

void OperatorChatPanel::toEnd() {
    // The scroll bar learns its new maximum only after the new rows are laid out, so both the wait
    // and the reading of maximum() belong inside the delayed call.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

// Turns mouse events on the header into relative moves; the panel does not move itself but leaves
// that to whoever listens to dragged(). Handled events return true and go no further.
bool OperatorChatPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            dragging_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            // Global positions are needed because the header moves along with the pointer, which
            // would distort local ones. The start point advances with each move, so the deltas add
            // up: from x 100 to 110 and then 115, the signals carry 10 and 5.
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            Q_EMIT dragged(now - dragFrom_);
            dragFrom_ = now;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            Q_EMIT dragEnded();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OperatorChatPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OpColors c = OpColors::of(this);
    const double r = floating_ ? 20 : 22;
    // A floating panel is rounded all round and has a border; a docked one is rounded at the top
    // only and has none.
    const Corners corners = floating_ ? Corners::all(r) : Corners{r, r, 0, 0};
    p.setPen(floating_ ? QPen(c.border, 1) : Qt::NoPen);
    p.setBrush(c.dark ? c.card : QColor(0xF6, 0xF5, 0xFF));
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn sharp and
    // inside the widget.
    p.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), corners));
}

}  // namespace zm
