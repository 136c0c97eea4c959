#include "app/ui/zm_layer_effect.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

#include "app/ui/soft_shadow.h"

namespace zm {

ZmLayerEffect* ZmLayerEffect::of(QWidget* w) {
    if (auto* e = qobject_cast<ZmLayerEffect*>(w->graphicsEffect())) return e;
    auto* e = new ZmLayerEffect(w);
    w->setGraphicsEffect(e);
    return e;
}

ZmLayerEffect::ZmLayerEffect(QWidget* w) : QGraphicsEffect(w) {}

void ZmLayerEffect::setEntrance(double opacity, QPointF offset) {
    if (opacity == opacity_ && offset == offset_) return;
    opacity_ = opacity;
    offset_ = offset;
    updateBoundingRect();
    update();
}

void ZmLayerEffect::setLift(double lift, double scale) {
    if (lift == lift_ && scale == scale_) return;
    lift_ = lift;
    scale_ = scale;
    updateBoundingRect();
    update();
}

void ZmLayerEffect::setShadows(std::vector<Layer> shadows, double radius) {
    shadows_ = std::move(shadows);
    radius_ = radius;
    updateBoundingRect();
    update();
}

bool ZmLayerEffect::transformed() const {
    return opacity_ < 0.999 || std::abs(scale_ - 1) > 1e-4 || std::abs(lift_) > 1e-3 ||
           !offset_.isNull();
}

QRectF ZmLayerEffect::boundingRectFor(const QRectF& rect) const {
    QRectF r = rect;
    for (const Layer& l : shadows_) {
        const double m = std::ceil(blurSigma(l.shadow.blur) * 3) + 1;
        r |= rect.translated(l.shadow.offset).adjusted(-m, -m, m, m);
    }
    const QRectF moved = rect.translated(offset_ + QPointF(0, lift_));
    r |= moved.adjusted(-2, -2, 2, 2);
    return r;
}

void ZmLayerEffect::draw(QPainter* painter) {
    if (opacity_ <= 0.001) return;
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    const QPointF move = offset_ + QPointF(0, lift_);
    if (!shadows_.empty()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        QTransform t;
        t.translate(box.center().x() + move.x(), box.center().y() + move.y());
        t.scale(scale_, scale_);
        t.translate(-box.center().x(), -box.center().y());
        painter->setTransform(t, true);
        for (const Layer& l : shadows_) paintShadow(*painter, box, radius_, l.shadow, l.opacity);
        painter->restore();
    }
    // The widget is drawn from its offscreen picture (kept by the toolkit
    // until the widget changes): children with layer effects of their own can
    // only paint into a picture of their parent, never straight into the
    // device the parent is being painted on.
    QPoint origin;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &origin);
    if (transformed()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, std::abs(scale_ - 1) > 1e-4);
        const QPointF c = box.center();
        painter->translate(c + move);
        painter->scale(scale_, scale_);
        painter->translate(-c);
    }
    painter->drawPixmap(origin, pm);
    painter->restore();
}

}  // namespace zm
