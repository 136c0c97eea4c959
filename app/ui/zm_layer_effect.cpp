#include "app/ui/zm_layer_effect.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/ui/soft_shadow.h"

namespace zm {

namespace {

// No widget under a layer counts as opaque. The toolkit leaves the area of an
// opaque widget to that widget alone and paints nothing of its parents there,
// not even when the widget lies inside a layer that is drawn moved, scaled or
// faded somewhere else (or drawn only from its offscreen picture): the barrier
// and the page under that area were never painted again, and the screen kept
// showing what it showed before. A scroll area makes its list such a widget
// by filling the list's background. So every widget under a layer gives up
// its own background fill, and this filter paints the same fill at the start
// of the widget's paint event instead; widgets that promise to paint every
// pixel themselves lose only that promise.
class LayerFill : public QObject {
public:
    static LayerFill& instance() {
        static auto* fill = new LayerFill(QCoreApplication::instance());
        return *fill;
    }

    // The widget carrying a layer: its descendants now and later.
    void adoptOwner(QWidget* owner) {
        owner->installEventFilter(this);
        for (QObject* c : owner->children())
            if (auto* w = qobject_cast<QWidget*>(c)) adopt(w);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ChildPolished) {
            // Polished just before it first shows, with the fill its builder gave it.
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) adopt(w);
        } else if (e->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(o);
            if (opaque(w)) {
                // Made opaque again after it was adopted: give the fill up
                // once this paint is over.
                QMetaObject::invokeMethod(
                    this,
                    [w = QPointer<QWidget>(w)] {
                        if (w) giveUpFill(w);
                    },
                    Qt::QueuedConnection);
            }
            if (w->property(kFill).toBool()) paintFill(w, static_cast<QPaintEvent*>(e)->region());
        }
        return false;
    }

private:
    using QObject::QObject;
    static constexpr const char* kFill = "zmLayerFill";

    void adopt(QWidget* w) {
        if (w->isWindow()) return;  // pop-ups are windows of their own
        giveUpFill(w);
        // Installed again, it runs first: before a scroll area's own filter
        // paints the view into its viewport.
        w->installEventFilter(this);
        for (QObject* c : w->children())
            if (auto* child = qobject_cast<QWidget*>(c)) adopt(child);
    }

    // A widget with a layer of its own is never opaque to the toolkit.
    static bool opaque(const QWidget* w) {
        return !w->graphicsEffect() &&
               (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent));
    }

    static void giveUpFill(QWidget* w) {
        if (!opaque(w)) return;
        // The toolkit fills only widgets that do not paint all of themselves.
        if (w->autoFillBackground() && !w->testAttribute(Qt::WA_OpaquePaintEvent) &&
            !w->testAttribute(Qt::WA_NoSystemBackground))
            w->setProperty(kFill, true);
        w->setAutoFillBackground(false);
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    // The fill as the toolkit paints it, the styled background after it.
    static void paintFill(QWidget* w, const QRegion& region) {
        QPainter p(w);
        p.setClipRegion(region);
        p.fillRect(w->rect(), w->palette().brush(w->backgroundRole()));
        if (w->testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption opt;
            opt.initFrom(w);
            w->style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, w);
        }
    }
};

}  // namespace

ZmLayerEffect* ZmLayerEffect::of(QWidget* w) {
    if (auto* e = qobject_cast<ZmLayerEffect*>(w->graphicsEffect())) return e;
    auto* e = new ZmLayerEffect(w);
    w->setGraphicsEffect(e);
    return e;
}

ZmLayerEffect::ZmLayerEffect(QWidget* w) : QGraphicsEffect(w) {
    LayerFill::instance().adoptOwner(w);
}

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

bool ZmLayerEffect::holdsLayers() const {
    const auto* owner = qobject_cast<const QWidget*>(parent());
    if (!owner) return false;
    const QList<QWidget*> inside = owner->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(),
                       [](const QWidget* w) { return w->graphicsEffect() != nullptr; });
}

bool ZmLayerEffect::pictureValid(const QPainter& painter) const {
    // The toolkit keeps a shared copy of the last picture in its pixmap cache
    // and drops that copy as soon as the widget or anything inside it is
    // marked for repainting (or the cache needs the room): once the copy is
    // gone, ours is the only reference left and the picture is out of date.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    return !picture_.isNull() && !picture_.isDetached() && pictureDpr_ == dpr &&
           pictureSize_ == sourceBoundingRect(Qt::LogicalCoordinates).size().toSize();
}

const QPixmap& ZmLayerEffect::picture(const QPainter& painter) {
    if (!pictureValid(painter)) {
        picture_ = QPixmap();  // never keep an old copy alive in the cache
        picture_ = sourcePixmap(Qt::LogicalCoordinates, &pictureOrigin_);
        pictureDpr_ = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        pictureSize_ = sourceBoundingRect(Qt::LogicalCoordinates).size().toSize();
    }
    return picture_;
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

void ZmLayerEffect::compose(QPainter* painter, const QPixmap* pm) {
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
        // An opaque body drawn in full over its shadows hides their inside.
        const bool hidden = opaqueBody_ && painter->opacity() >= 0.999;
        for (const Layer& l : shadows_) {
            if (hidden)
                paintShadowAround(*painter, box, radius_, l.shadow, l.opacity);
            else
                paintShadow(*painter, box, radius_, l.shadow, l.opacity);
        }
        painter->restore();
    }
    if (pm) {
        if (transformed()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, std::abs(scale_ - 1) > 1e-4);
            const QPointF c = box.center();
            painter->translate(c + move);
            painter->scale(scale_, scale_);
            painter->translate(-c);
        }
        painter->drawPixmap(pictureOrigin_, *pm);
    }
    painter->restore();
}

void ZmLayerEffect::draw(QPainter* painter) {
    if (opacity_ <= 0.001) return;
    // A layer at rest without layers inside it, painted into the window's
    // own buffer, paints straight where it stands while it changes: taking a
    // picture makes the toolkit walk every widget of the window for pending
    // moves, once per layer and repaint. A moment after it first paints so
    // it takes one picture, which then serves every repaint of what lies
    // beneath it until the layer changes again.
    // Inside the picture of an enclosing layer or a grab (a pixmap) the
    // toolkit would place a straight paint twice over, so there it always
    // goes through a picture.
    const QPaintDevice* target = painter->device();
    if (target && target->devType() == QInternal::Image && !transformed() && !holdsLayers() &&
        !pictureValid(*painter) && !settled_) {
        picture_ = QPixmap();
        compose(painter, nullptr);
        drawSource(painter);
        if (!settle_) {
            settle_ = new QTimer(this);
            settle_->setSingleShot(true);
            settle_->setInterval(kSettleMs);
            connect(settle_, &QTimer::timeout, this, [this] {
                settled_ = true;
                update();
            });
        }
        // Not restarted by later paints: a layer repainted again and again
        // (over the moving backdrop, or changing) still takes its picture.
        if (!settle_->isActive()) settle_->start();
        return;
    }
    settled_ = false;
    // Otherwise the widget is drawn from its offscreen picture: children with
    // layer effects of their own can only paint into a picture of their
    // parent, never straight into the device the parent is being painted on.
    // The picture is kept while nothing in the widget changed, so that a
    // repaint of what lies beneath (the moving backdrop) only composes it again.
    const QPixmap& pm = picture(*painter);
    // Rectangle by rectangle: under a plain rectangular clip the toolkit
    // copies the picture and the shadows straight, where a clip of many
    // rectangles sends each draw through its worker threads.
    const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    if (clip.rectCount() <= 1) {
        compose(painter, &pm);
        return;
    }
    const QTransform back = painter->deviceTransform().inverted();
    for (const QRect& r : clip) {
        painter->save();
        painter->setClipRect(back.mapRect(QRectF(r)), Qt::IntersectClip);
        compose(painter, &pm);
        painter->restore();
    }
}

}  // namespace zm
