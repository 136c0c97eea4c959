#pragma once
// The home bar's synchronisation button: its icon tells whether the last run
// failed, its tooltip is the status text, and a press runs the
// synchronisation and tells the outcome in a snack bar.

#include <QString>
#include <QToolButton>

namespace zm {

class SyncButton : public QToolButton {
    Q_OBJECT
public:
    explicit SyncButton(QWidget* parent = nullptr);

    // "sync_problem" after a failed run, else "sync".
    static QString iconName(const QString& status);
    // The status text, or "Qurilmalar orasida sinxronlash" before any.
    static QString toolTipFor(const QString& status);
    // What the snack bar tells after a press.
    static QString pressedText(const QString& status);
    // Draws both icons in both looks ahead, on any thread.
    static void prepareIcons(double scale);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void press();

    bool shownOnce_ = false;
};

}  // namespace zm
