#pragma once
// Paints a widget as a layer: shadows under it, and the widget itself moved,
// scaled and faded. Cards (lift, press scale, shadow) and entrances (slide and
// fade) share one effect per widget, each owning its own channel. Widgets
// under a layer keep their look but never count as opaque to the toolkit, so
// that whatever lies beneath them is painted while the layer moves or fades.

#include <QGraphicsEffect>
#include <QPixmap>
#include <functional>
#include <vector>

class QTimer;

#include "app/theme/zm_palette.h"

namespace zm {

class ZmLayerEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // The effect of the widget, created on first use.
    static ZmLayerEffect* of(QWidget* w);

    // Entrance channel: opacity and displacement in pixels.
    void setEntrance(double opacity, QPointF offset);
    // Card channel: vertical lift in pixels and scale about the centre.
    void setLift(double lift, double scale);
    // Shadows of a rounded box the size of the widget; each with its own
    // opacity factor (used to cross-fade two shadows).
    struct Layer {
        ZmShadow shadow;
        double opacity = 1;
    };
    void setShadows(std::vector<Layer> shadows, double radius);
    // The widget fills its rounded box with an opaque body: shadows are not
    // painted where it hides them.
    void setOpaqueBody(bool opaque) { opaqueBody_ = opaque; }

    double opacity() const { return opacity_; }
    QPointF offset() const { return offset_; }
    double lift() const { return lift_; }
    double scale() const { return scale_; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    explicit ZmLayerEffect(QWidget* w);
    bool transformed() const;
    bool holdsLayers() const;
    bool pictureValid(const QPainter& painter) const;
    // Shadows and, when given, the picture, moved, scaled and faded.
    void compose(QPainter* painter, const QPixmap* picture);
    const QPixmap& picture(const QPainter& painter);
    static constexpr int kSettleMs = 400;  // rest before a changing layer takes a picture
    QTimer* settle_ = nullptr;
    bool settled_ = false;
    double opacity_ = 1;
    QPointF offset_;
    double lift_ = 0;
    double scale_ = 1;
    std::vector<Layer> shadows_;
    double radius_ = 0;
    bool opaqueBody_ = false;
    QPixmap picture_;
    QPoint pictureOrigin_;
    qreal pictureDpr_ = 0;
    QSize pictureSize_;
};

}  // namespace zm
