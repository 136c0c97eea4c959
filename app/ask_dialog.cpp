/*
 * Shows a yes-or-no question over the window and lets a coroutine wait for the reply. askDialog()
 * and the layer hold copies of one Completer: buttons, keys and barrier presses end in answer(),
 * which completes it and takes the layer down. start() has to follow OverlayHost::show(), because
 * placing and focusing need the layer in its window.
 */
#include "app/ask_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/overlay_host.h"
#include "app/utils/completer.h"

namespace zm {

namespace {

class AskLayer : public QWidget {
public:
    AskLayer(const AskDialog& d, Completer<bool> done) : done_(std::move(done)) {
        setObjectName(QStringLiteral("ask_dialog"));
        setFocusPolicy(Qt::StrongFocus);
        card_ = new QFrame(this);
        card_->setProperty("zmRole", QStringLiteral("dialog"));
        card_->setObjectName(QStringLiteral("ask_dialog_card"));
        width_ = d.width;
        auto* column = new QVBoxLayout(card_);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(14);
        auto* title = new QLabel(d.title, card_);
        title->setObjectName(QStringLiteral("dialog_title"));
        title->setProperty("zmRole", QStringLiteral("dialogTitle"));
        title->setTextFormat(Qt::PlainText);
        column->addWidget(title);
        if (!d.text.isEmpty()) {
            auto* text = new QLabel(d.text, card_);
            text->setObjectName(QStringLiteral("dialog_text"));
            text->setProperty("zmRole", QStringLiteral("dialogContent"));
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            if (d.softText) text->setProperty("zmSoft", true);
            column->addWidget(text);
        }
        // The layout makes the card the content's parent, so the content is destroyed together
        // with the layer.
        if (d.content) column->addWidget(d.content);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        auto* no = new QPushButton(d.noText, card_);
        no->setObjectName(d.noKey);
        no->setProperty("zmVariant", QStringLiteral("text"));
        no->setAutoDefault(false);
        auto* yes = new QPushButton(d.yesText, card_);
        yes->setObjectName(d.yesKey);
        yes->setAutoDefault(false);
        row->addWidget(no);
        row->addWidget(yes);
        column->addSpacing(4);
        column->addLayout(row);
        connect(no, &QPushButton::clicked, this, [this] { answer(false); });
        connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
        if (d.submitField)
            connect(d.submitField, &QLineEdit::returnPressed, this, [this] { answer(true); });
        // With no widget requested, the confirming button gets the focus, and Enter alone answers
        // true.
        focus_ = d.focus ? d.focus : yes;
    }

    void start() {
        place();
        if (focus_) focus_->setFocus(Qt::OtherFocusReason);
    }

    void answer(bool yes) {
        if (answered_) return;
        // Set before complete(), so that whatever the completion triggers finds the question
        // already answered.
        answered_ = true;
        done_.complete(yes);
        if (auto* host = OverlayHost::of(this)) host->remove(this);
        else deleteLater();
    }

    // A layer destroyed unanswered still releases the waiting coroutine, with false. After
    // answer() this is a second completion, so the first value must be the one that stays.
    ~AskLayer() override { done_.complete(false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 138));
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The card's frame passes unhandled presses up to the layer, hence the position test.
        if (!card_->geometry().contains(e->position().toPoint())) answer(false);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            answer(false);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // With autoDefault off a focused button ignores Enter, so the key arrives here and
            // becomes a click.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
                b->click();
                return;
            }
        }
        QWidget::keyPressEvent(e);
    }

private:
    void place() {
        // The width is fixed before adjustSize(), since the height of wrapped text depends on it.
        // A 400 wide card in a 360 wide layer gets max(200, 312) = 312, leaving 24 on either side.
        const int w = qMin(width_, qMax(200, width() - 48));
        card_->setFixedWidth(w);
        card_->adjustSize();
        card_->move((width() - w) / 2, (height() - card_->height()) / 2);
    }

    Completer<bool> done_;
    QFrame* card_ = nullptr;
    QPointer<QWidget> focus_;
    int width_ = 400;
    bool answered_ = false;
};

}  // namespace

QCoro::Task<bool> askDialog(QWidget* context, AskDialog dialog) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) {
        // The dialog owns the content from the call on, so it is freed here, where no layer adopts
        // it.
        delete dialog.content;
        co_return false;
    }
    Completer<bool> done;
    auto* layer = new AskLayer(dialog, done);
    host->show(layer);
    layer->start();
    co_return co_await done;
}

}  // namespace zm
