#pragma once
// The assistant's chat window: a header with the robot, clear and close; the
// greeting, ready-made prompts while the chat is empty, the messages with
// their section buttons, a typing indicator and the last failure; and the
// composer. Everything shown comes from the session; the panel sends, stops,
// retries, clears and closes through it.

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QToolButton;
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

class OperatorChatPanel : public QWidget {
    Q_OBJECT
public:
    OperatorChatPanel(bool floating, QWidget* parent = nullptr);

    OperatorComposer* composer() const { return input_; }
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
    QToolButton* send_ = nullptr;
    int lastSignature_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace zm
