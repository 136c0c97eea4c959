#pragma once
// The painted scene item of the chain board: a control or cell drawn by a
// function, with its tap, its drag, its faint look and its heartbeat.

#include <QGraphicsObject>
#include <QVariantAnimation>
#include <functional>

namespace zm {

// A painted control or cell of the board, carrying its key as item data 0 and
// as its object name. Taps run on release inside the item; with a drag action
// a press that moves beyond the drag distance drags instead.
class BoardItem : public QGraphicsObject {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const BoardItem&)>;
    explicit BoardItem(const QString& key);

    QString key() const { return objectName(); }
    // `look` names what the drawing shows: the item is drawn again only when
    // it changes.
    void setup(QSizeF size, const QString& look, Paint paint, std::function<void()> onTap = {},
               const QString& tooltip = {});
    void setOnDrag(std::function<void(QPointF scenePoint)> onDrag) { onDrag_ = std::move(onDrag); }
    // Drawn at 0.3 opacity, and fully while the pointer is over it.
    void setFaint(bool faint);
    // A double heartbeat in scale while the pointer is over it.
    void setBeat(bool beat) { beat_ = beat; }
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    QSizeF size() const { return size_; }
    bool tappable() const { return bool(onTap_); }
    void runTap();

    QRectF boundingRect() const override { return {QPointF(0, 0), size_}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    bool used = false;
    // Set by the board in the middle of a drag: turned controls draw their
    // shapes unsmoothed.
    static inline bool rough = false;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent*) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void setHover(bool hover);
    double scaleNow() const;

    QSizeF size_;
    QString look_;
    Paint paint_;
    bool active_ = false;
    std::function<void()> onTap_;
    std::function<void(QPointF)> onDrag_;
    bool faint_ = false;
    bool beat_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
    double opacityT_ = 0;  // 0 faint, 1 full
    double beatT_ = 0;
    QVariantAnimation* fade_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;
};

}  // namespace zm
