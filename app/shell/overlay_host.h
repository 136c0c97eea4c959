#pragma once
// In-window overlays: dialogs, sheets, menus and snack bars lie in layers
// above the screens, inside the one main window (so that the screen snapshot
// and the layers above them see them too).

#include <QPointer>
#include <QWidget>

class QLabel;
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
    QString snackBarText() const;
    // Hides the message showing, if any.
    void hideSnackBar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateVisibility();
    void placeSnackBar();
    QList<QPointer<QWidget>> layers_;
    QLabel* snack_ = nullptr;
    QTimer* snackTimer_ = nullptr;
};

// Shows a snack bar in the host of `context`.
void showSnackBar(const QWidget* context, const QString& text);

}  // namespace zm
