/*
 * Paints a round button with its own shadow and keeps it in the parent's corner by watching the
 * parent's events. The widget is larger than the circle by kShadowRoom on each side, and placing,
 * hit testing and painting all count that room in.
 */
#include "app/widgets/zm_fab.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"

namespace zm {

namespace {
constexpr int kShadowRoom = 26;  // room for the shadow (blur 18, offset 6)
}

ZmFab::ZmFab(const QString& icon, QWidget* parent) : QAbstractButton(parent), icon_(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSize + 2 * kShadowRoom, kSize + 2 * kShadowRoom);
    if (parent) parent->installEventFilter(this);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    place();
    raise();
}

void ZmFab::place() {
    if (!parentWidget()) return;
    const QSize p = parentWidget()->size();
    // The shadow room reaches into the inset: in a parent 800 wide, x is 694, the circle runs from
    // 720 to 776, and 24 remain to the edge.
    move(p.width() - kInset - kSize - kShadowRoom, p.height() - kInset - kSize - kShadowRoom);
    raise();
}

// A child added later would lie above the button, so ChildAdded also calls place, which raises it
// again.
bool ZmFab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        place();
    return QAbstractButton::eventFilter(watched, event);
}

// In the 108 by 108 widget the centre is (54, 54) and the radius 28: (76, 76) gives 968 > 784 and
// misses.
bool ZmFab::hitButton(const QPoint& pos) const {
    const QPointF centre(kShadowRoom + kSize / 2.0, kShadowRoom + kSize / 2.0);
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= (kSize / 2.0) * (kSize / 2.0);
}

void ZmFab::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void ZmFab::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void ZmFab::paintEvent(QPaintEvent*) {
    const ZmPalette& zm = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kShadowRoom, kShadowRoom, kSize, kSize);
    QPainterPath path;
    path.addEllipse(circle);
    for (const ZmShadow& shadow : zm.softShadow(hover_ ? 1.8 : 1.2))
        paintShadow(p, circle, kSize / 2.0, shadow);
    const ZmGradient g = zm.brand();
    QLinearGradient fill(circle.topLeft(), circle.bottomRight());
    fill.setColorAt(0, g.from);
    fill.setColorAt(1, g.to);
    p.fillPath(path, fill);
    if (isDown()) p.fillPath(path, QColor(0, 0, 0, 40));
    if (hasFocus()) {
        p.setPen(QPen(zm.on(g.from), 2));
        p.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    paintIcon(p, circle, icon_, zm.on(g.from), 26);
}

}  // namespace zm
