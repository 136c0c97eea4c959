/*
 * Lays one child widget over the window next to an anchor and takes it away again. show() turns
 * the anchor's place into host coordinates, then shows, places, focuses and animates the layer, in
 * that order. The anchor's rectangle is taken once, so a later resize only fits the content to the
 * new window size. A press outside the content, Escape and a picked item all end in close(), and
 * showItems() is a list built on top of show().
 */
#include "app/ui/anchored_popup.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

AnchoredPopup::AnchoredPopup(QWidget* content, QRect anchor, int maxWidth, int gap, QWidget* parent)
    : QWidget(parent), content_(content), anchor_(anchor), maxWidth_(maxWidth), gap_(gap) {
    content_->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
}

AnchoredPopup* AnchoredPopup::show(QWidget* anchor, QWidget* content, const QString& key,
                                   int maxWidth, int gap) {
    // The content belongs to this call from the start, so without a host it is deleted here and
    // the caller must not use it again.
    OverlayHost* host = anchor ? OverlayHost::of(anchor) : nullptr;
    if (!host) {
        delete content;
        return nullptr;
    }
    const QPoint topLeft = anchor->mapTo(anchor->window(), QPoint(0, 0));
    const QPoint inHost = host->mapFrom(anchor->window(), topLeft);
    auto* popup = new AnchoredPopup(content, QRect(inHost, anchor->size()), maxWidth, gap, host);
    popup->setObjectName(key);
    host->show(popup);
    popup->place();
    popup->setFocus();
    popup->enter();
    return popup;
}

void AnchoredPopup::place() {
    // Left 900 in a window 1000 wide with maxWidth 330 becomes 670. The inner max keeps the upper
    // bound from falling below 8, which std::clamp requires, so a very narrow window gives x = 8.
    const int x = std::clamp(anchor_.left(), 8, std::max(8, width() - maxWidth_));
    content_->setMaximumHeight(std::max(120, height() - 140));
    content_->adjustSize();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: top 10, height 40 and
    // gap 6 give y = 56.
    content_->move(x, anchor_.bottom() + 1 + gap_);
}

void AnchoredPopup::enter() {
    // Fades in while sliding down from 3 % of its height above its place.
    const int d = ZmMotion::d(220);
    if (d <= 0) return;
    QWidget* c = content_;
    ZmLayerEffect::of(c)->setEntrance(0, QPointF(0, -0.03 * c->height()));
    auto* anim = new QVariantAnimation(c);
    anim->setDuration(d);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // The content is both parent of the animation and context of the connection, so closing
    // halfway ends both with it.
    QObject::connect(anim, &QVariantAnimation::valueChanged, c, [c](const QVariant& v) {
        const double t = v.toDouble();
        const double fade = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
        const double slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        ZmLayerEffect::of(c)->setEntrance(fade, QPointF(0, -0.03 * c->height() * (1 - slide)));
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnchoredPopup::close() {
    if (auto* host = OverlayHost::of(this))
        host->remove(this);
    else
        deleteLater();
}

void AnchoredPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(0.12 * 255)));
}

void AnchoredPopup::resizeEvent(QResizeEvent*) {
    place();
}

void AnchoredPopup::mousePressEvent(QMouseEvent* e) {
    // Presses that the content's own widgets leave unhandled also arrive here and must not close
    // the pop-up.
    if (!content_->geometry().contains(e->position().toPoint())) close();
}

void AnchoredPopup::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
}

AnchoredPopup* AnchoredPopup::showItems(QWidget* anchor, const QList<Item>& items,
                                        std::function<void(int)> onPick) {
    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("popup_items"));
    list->setProperty("zmRole", QStringLiteral("card"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(0);
    // The buttons are wired before the pop-up exists, so they share this cell, which is filled
    // after show(). The QPointer turns null once the pop-up is gone.
    auto popup = std::make_shared<QPointer<AnchoredPopup>>();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QPushButton(items[i].text, list);
        b->setObjectName(QStringLiteral("popup_item_") + QString::number(i));
        setZmVariant(b, ZmVariant::text);
        b->setFixedHeight(48);
        b->setMinimumWidth(200);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 0 14px;"));
        const int value = items[i].value;
        QObject::connect(b, &QPushButton::clicked, list, [popup, onPick, value] {
            if (*popup) (*popup)->close();
            if (onPick) onPick(value);
        });
        col->addWidget(b);
    }
    *popup = show(anchor, list, QStringLiteral("popup_layer"));
    return *popup;
}

}  // namespace zm
