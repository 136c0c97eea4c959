#pragma once
// Hover and press state of a widget: pointer entering and leaving, a button
// going down and up (or the press being cancelled). Each change calls the
// builder with the two flags; the widget shows the given cursor.

#include <QObject>
#include <functional>

class QWidget;

namespace zm {

class ZmHoverBuilder : public QObject {
    Q_OBJECT
public:
    using Builder = std::function<void(bool hovered, bool pressed)>;
    ZmHoverBuilder(QWidget* target, Qt::CursorShape cursor, Builder builder);

    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    void setEnabled(bool enabled);

signals:
    void changed(bool hovered, bool pressed);
    // A press released over the widget.
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool hovered, bool pressed);
    QWidget* target_;
    Builder builder_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool enabled_ = true;
};

}  // namespace zm
