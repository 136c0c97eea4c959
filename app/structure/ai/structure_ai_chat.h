#pragma once
// The AI structure helper's chat: the teacher types a substance name or a
// question, the AI service answers, and a proposed structure is drawn with a
// button that hands it to the caller. The conversation is the process-wide
// memory of structure_ai.h, so a reopened chat continues where it stopped.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "app/structure/ai/structure_ai.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

namespace zm {

class StructureAiChat : public QWidget {
    Q_OBJECT
public:
    StructureAiChat(DrawStyle style, StructureAiFetch fetch, QWidget* parent = nullptr);
    ~StructureAiChat() override;

    DrawStyle style() const { return style_; }
    bool busy() const { return busy_; }
    // The messages shown: the process-wide conversation.
    const QList<StructureAiMsg>& messages() const;
    QScrollArea* messageList() const { return scroll_; }

    // Sends the field's text (does nothing when it is blank or a request runs).
    void send();
    // Forgets the conversation; only the greeting stays.
    void clear();

    static constexpr int kBubbleMaxWidth = 440;
    static constexpr int kScrollMs = 200;

signals:
    // The teacher accepted a proposed structure.
    void accepted(zm::StructurePtr structure);
    // The close button was pressed.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> sendText(QString text);
    // Rebuilds the message list from the conversation.
    void redraw();
    void toEnd(bool animate = true);
    QWidget* bubble(const StructureAiMsg& message);
    QWidget* busyRow();
    // Whether the dialog holding the chat is closing or gone.
    bool dismissed() const;

    DrawStyle style_;
    StructureAiFetch fetch_;
    bool busy_ = false;
    bool shownOnce_ = false;
    QLabel* sparkle_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* close_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QLineEdit* input_ = nullptr;
    QPushButton* send_ = nullptr;
    QPointer<QVariantAnimation> scrollAnim_;
};

// Opens the helper as a dialog above the window of `context`. Answers the
// structure the teacher accepted, or null when the dialog was closed otherwise.
QCoro::Task<StructurePtr> showStructureAi(const QWidget* context,
                                          DrawStyle style = DrawStyle::skeletal);

}  // namespace zm
