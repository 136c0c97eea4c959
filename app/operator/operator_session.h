#pragma once
// The assistant's engine: the chat as shown, the request to the server with
// a picture of the open screen, and the steps of the answer carried out on
// the application's own controls, cycle after cycle, until the server
// answers without steps. A risky tap waits for the teacher's leave. While it
// looks at the screen or acts, the assistant's own layer lets the pointer
// through (`ghost`). Every change is announced by changed().

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/operator/operator_client.h"
#include "app/operator/ui_agent.h"
#include "app/utils/completer.h"

namespace zm {

class OperatorSession : public QObject {
    Q_OBJECT
public:
    using Asker = std::function<QCoro::Task<OperatorMsg>(
        QList<OperatorMsg> history, std::optional<QString> screen, QStringList log)>;
    // Opens a section; false when nothing opened (an unknown id, no frame).
    using Opener = std::function<bool(const QString& sectionId)>;

    static OperatorSession& instance();

    // State, as the button, the panel and the status card read it.
    const QList<OperatorMsg>& messages() const { return messages_; }
    bool loaded() const { return loaded_; }
    bool busy() const { return busy_; }
    bool isOpen() const { return open_; }
    bool acting() const { return acting_; }
    bool ghost() const { return ghost_; }
    const QString& status() const { return status_; }
    const std::optional<QString>& confirmQuestion() const { return confirmQuestion_; }
    const std::optional<QString>& error() const { return error_; }
    bool dailyLimit() const { return dailyLimit_; }

    // Set by the host.
    void setAgent(std::shared_ptr<UiAgent> agent) { agent_ = std::move(agent); }
    void setAsker(Asker asker) { asker_ = std::move(asker); }
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    const Opener& opener() const { return opener_; }

    void show();
    void close();
    // Reads the stored history once.
    QCoro::Task<> load();
    // Sends the teacher's message (trimmed; ignored when empty or while busy).
    QCoro::Task<> send(QString text);
    // Asks again with the history unchanged.
    QCoro::Task<> retry();
    // Ends the running request; its answer, when it comes, is dropped.
    void stop();
    // Stops, forgets the history and deletes its file.
    QCoro::Task<> clear();
    // The teacher's answer to the pending question.
    void answerConfirm(bool yes);

    // The pauses between steps, between cycles and of a "wait" step.
    struct Waits {
        std::chrono::milliseconds step{250};
        std::chrono::milliseconds cycle{1500};
        std::chrono::milliseconds wait{2000};
    };
    static void setWaitsForTesting(Waits waits);
    // Back to the state of a fresh start (tests).
    void resetForTesting();

    static constexpr int kMaxCycles = 15;

Q_SIGNALS:
    void changed();

private:
    OperatorSession() = default;
    struct Outcome {
        QString log;
        bool next = false;
        bool refused = false;
    };
    QCoro::Task<> loop();
    QCoro::Task<Outcome> step(std::shared_ptr<UiAgent> agent, const UiSnapshot& snap,
                              OperatorStep step, int number);
    void finish(const OperatorMsg& answer);
    void frame();
    void setGhost(bool ghost);
    bool alive(int number) const { return number == generation_; }
    void notify() { Q_EMIT changed(); }

    QList<OperatorMsg> messages_;
    bool loaded_ = false;
    bool busy_ = false;
    bool open_ = false;
    bool acting_ = false;
    bool ghost_ = false;
    QString status_;
    std::optional<QString> confirmQuestion_;
    std::optional<QString> error_;
    bool dailyLimit_ = false;
    std::shared_ptr<UiAgent> agent_;
    Asker asker_;
    Opener opener_;
    std::optional<Completer<bool>> confirmWaiter_;
    int generation_ = 0;
};

// While the chat panel is open, the system's back request closes it and
// goes no further. Registered once.
void registerOperatorBackGuard();

}  // namespace zm
