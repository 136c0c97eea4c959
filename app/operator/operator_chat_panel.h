#pragma once
// The assistant's chat window: a header with the robot, clear and close; the
// greeting, ready-made prompts while the chat is empty, the messages with
// their section buttons, a typing indicator and the last failure; and the
// composer. Everything shown comes from the session; the panel sends, stops,
// retries, clears and closes through it.

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zm {

class OperatorComposer : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 1000;
    explicit OperatorComposer(QWidget* parent = nullptr);

Q_SIGNALS:
    void enterPressed();
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fit();
};

// The round send button: an upward arrow on the accent gradient, or while
// the assistant works a stop sign on a plain circle; the two cross-fade.
class OperatorSendButton : public QToolButton {
public:
    static constexpr int kFadeMs = 150;
    explicit OperatorSendButton(QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    // How far the stop look has come in: 0 the arrow, 1 the stop sign.
    double busyMix() const { return mix_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool busy_ = false;
    double mix_ = 0;
    QVariantAnimation fade_;
};

class OperatorChatPanel : public QWidget {
    Q_OBJECT
public:
    OperatorChatPanel(bool floating, QWidget* parent = nullptr);

    OperatorComposer* composer() const { return input_; }
    OperatorSendButton* sendButton() const { return send_; }
    // The greeting, with the teacher's given name when known.
    static QString greeting();
    static const QStringList& quickPrompts();
    // Sends the given text, else the composer's.
    void send(const QString& text = {});

Q_SIGNALS:
    // The header dragged by (dx, dy); the drag ended.
    void dragged(QPoint delta);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void rebuildList();
    void toEnd();
    void restyleSend();

    bool floating_;
    QWidget* header_ = nullptr;
    QToolButton* clear_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    OperatorComposer* input_ = nullptr;
    OperatorSendButton* send_ = nullptr;
    int lastSignature_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace zm
