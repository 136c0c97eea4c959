#pragma once
// The small controls of the test page editor: square tool buttons, the
// blank-sheet icon, drop-down boxes whose menu opens inside the window, the
// round zoom buttons and the frame that offers to remove the question under
// the pointer. They hold none of the screen's state: the screen gives each
// its values and callbacks and rebuilds it on every change.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace zm {

// The accent of selected entries and of tool and zoom icons.
QColor comboSel(const QWidget* context);

inline constexpr QRgb kToolActiveGreen = 0xFF10B981;
inline constexpr QRgb kToolActiveGreenDark = 0xFF4FD1A0;
inline constexpr QRgb kHoverFrameTeal = 0xFF0E8F76;

// A 44 × 44 rounded button with a 20 px icon (or a custom icon widget).
class ToolIconBtn : public QWidget {
    Q_OBJECT
public:
    ToolIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                QWidget* custom = nullptr, QWidget* parent = nullptr);
    void setActive(bool active);
    void setTip(const QString& tooltip);
    bool active() const { return active_; }
    // The inner button, which carries the tooltip and takes the taps.
    QToolButton* button() const { return button_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void restyle();
    QString icon_;
    QWidget* custom_;
    QToolButton* button_;
    std::function<void()> onTap_;
    bool active_ = false;
};

// A page icon with a plus (add) or minus badge at its lower right.
class BlankPageIcon : public QWidget {
    Q_OBJECT
public:
    explicit BlankPageIcon(bool add, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool add_;
};

// A closed drop-down box showing a label; a tap opens the entries below it
// as an in-window pop-up. The box keeps no selection of its own.
class ComboBox : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        QString family{};  // the entry written in this family, when set
    };
    ComboBox(const QString& label, QList<Entry> entries, int current, int width,
             std::function<void(int)> onSelected, QWidget* parent = nullptr);
    // The owner's new value and label; `current` may be -1 (no entry).
    void set(const QString& label, int current);
    QString label() const;
    int current() const { return current_; }
    const QList<Entry>& entries() const { return entries_; }
    // Opens the menu of entries.
    void openMenu();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* label_;
    QList<Entry> entries_;
    int current_;
    std::function<void(int)> onSelected_;
};

// A round 44 px button with a 22 px icon, floating over the pages.
class ZoomButton : public QWidget {
    Q_OBJECT
public:
    ZoomButton(const QString& icon, const QString& key, std::function<void()> onTap,
               QWidget* parent = nullptr);
    QToolButton* button() const { return button_; }

private:
    QToolButton* button_;
};

// A teal frame and a red remove cross over the question under the pointer.
// The frame lets the pointer through; only the cross takes taps.
class HoverFrame : public QWidget {
    Q_OBJECT
public:
    explicit HoverFrame(std::function<void()> onRemove, QWidget* parent = nullptr);
    // Shows the frame around `child` (in the parent's coordinates).
    void frame(const QRect& child);
    QToolButton* removeButton() const { return remove_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QToolButton* remove_;
    std::function<void()> onRemove_;
};

}  // namespace zm
