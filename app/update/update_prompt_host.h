#pragma once
// The silent update after start: once the first frame is on the screen the
// program asks for a newer build, downloads and stages it under the band,
// and offers to install it. A build that is ready is installed, at the
// latest, when the program is closed.

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

namespace zm {

// The background check: a newer build with a program archive, on an
// installation that can update itself, is downloaded and staged under the
// band; a failed check shows nothing, a failed download hides the band.
QCoro::Task<> maybeShowUpdatePrompt();

// Starts the applier of the ready build and ends the program (exit code 0);
// false when the applier did not start (the program then runs on).
QCoro::Task<bool> restartToUpdate();
// What ends the program there (tests put their own in; empty: the default).
void setUpdateExitForTesting(std::function<void(int)> exit);

// Holds the frame's content unchanged; starts the background check and, once
// the program is about to end, the applier of a ready build.
class UpdatePromptHost : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePromptHost(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    // The content, made with this host as its parent; it fills the host.
    void setChild(QWidget* child);

    // Runs the background check, without waiting for it; once only.
    void startCheck();
    // The program ends now (the close was confirmed and nothing held it):
    // when a build is ready its applier is started first. Never fails.
    QCoro::Task<> beforeExit();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* child_ = nullptr;
    bool started_ = false;
};

}  // namespace zm
