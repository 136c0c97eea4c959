#pragma once
// The thin vertical splitter between two panes: an 8-pixel hit area with a
// small bar that grows and takes the accent colour while hovered or dragged.

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace zm {

class ZmDragHandle : public QWidget {
    Q_OBJECT
public:
    explicit ZmDragHandle(std::function<void(double dx)> onDrag, QWidget* parent = nullptr);
    bool hovered() const { return hovered_; }
    bool dragging() const { return dragging_; }
    // The bar as drawn at this moment.
    QRectF bar() const;
    QColor barColour() const;

signals:
    void dragged(double dx);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setState(bool hovered, bool dragging);
    std::function<void(double)> onDrag_;
    bool hovered_ = false;
    bool dragging_ = false;
    double lastX_ = 0;
    double t_ = 0;  // 0 idle .. 1 active
    QVariantAnimation anim_;
};

}  // namespace zm
