#pragma once
// In-window overlays: dialogs, sheets, menus and snack bars lie in layers
// above the screens, inside the one main window (so that the screen snapshot
// and the layers above them see them too).

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace zm {

class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget* parent = nullptr);
    ~OverlayHost() override;

    // The host a widget lies under, else the frame's host (null when none).
    static OverlayHost* of(const QWidget* widget);

    // Adds a layer that fills the host, above the layers already shown.
    // The host takes ownership; remove() deletes it.
    void show(QWidget* layer);
    void remove(QWidget* layer);
    QList<QWidget*> layers() const;

    // A short message at the bottom of the window; replaces the one showing.
    void showSnackBar(const QString& text, int milliseconds = 4000);
    // A message with an action button (key "snack_action") that stays until
    // the action is pressed, the message is tapped away or another message
    // replaces it. `closed` is told once, with whether the action closed it.
    void showSnackBarAction(const QString& text, const QString& action,
                            std::function<void(bool byAction)> closed);
    // Closes the message showing, as a tap on it does.
    void dismissSnackBar();
    QString snackBarText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateVisibility();
    void placeSnackBar();
    // Ends the action message showing, telling its listener.
    void endSnackAction(bool byAction);
    QList<QPointer<QWidget>> layers_;
    QLabel* snack_ = nullptr;
    QTimer* snackTimer_ = nullptr;
    QPushButton* snackAction_ = nullptr;
    std::function<void(bool)> snackClosed_;
};

// Shows a snack bar in the host of `context`.
void showSnackBar(const QWidget* context, const QString& text);

}  // namespace zm
