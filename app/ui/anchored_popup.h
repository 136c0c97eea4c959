#pragma once
// A pop-up inside the main window, below the control that opened it: a faint
// barrier over the window and the content near the control. A tap on the
// barrier or Escape closes it; it fades in while sliding down a little. One
// kind of content is a list of items, 48 high, of which one is picked.

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace zm {

class AnchoredPopup : public QWidget {
    Q_OBJECT
public:
    // Shows `content` (the pop-up takes it) at the lower left of `anchor`,
    // `gap` below it, kept `maxWidth` from the window's right edge. None
    // without a host.
    static AnchoredPopup* show(QWidget* anchor, QWidget* content, const QString& key,
                               int maxWidth = 330, int gap = 6);

    struct Item {
        QString text;
        int value = 0;
    };
    // A list of items; picking one closes the pop-up, then calls onPick with
    // its value. A dismissed list calls nothing.
    static AnchoredPopup* showItems(QWidget* anchor, const QList<Item>& items,
                                    std::function<void(int)> onPick);

    QWidget* content() const { return content_; }
    void close();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    AnchoredPopup(QWidget* content, QRect anchor, int maxWidth, int gap, QWidget* parent);
    void place();
    void enter();
    QWidget* content_;
    QRect anchor_;
    int maxWidth_;
    int gap_;
};

}  // namespace zm
