/*
 * Turns an arc by running a looping animation from 0 to 1 while the widget is shown; each step
 * stores the turn and repaints.
 */
#include "app/widgets/zm_spinner.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmSpinner::ZmSpinner(QWidget* parent, int size) : QWidget(parent) {
    setFixedSize(size, size);
    spin_.setStartValue(0.0);
    spin_.setEndValue(1.0);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        turn_ = v.toDouble();
        update();
    });
}

void ZmSpinner::showEvent(QShowEvent*) {
    const int ms = ZmMotion::d(1400);
    // With no duration the animation does not start, and the arc is painted at the last turn_.
    if (ms > 0) {
        spin_.setDuration(ms);
        spin_.start();
    }
}

bool ZmSpinner::turning() const {
    return spin_.state() == QAbstractAnimation::Running;
}

void ZmSpinner::hideEvent(QHideEvent*) {
    spin_.stop();
}

void ZmSpinner::paintEvent(QPaintEvent*) {
    const ZmPalette& p = ZmContext::zm(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 4 at the full 44; thinner in step with a smaller indicator.
    const double stroke = std::max(2.5, width() / 11.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(withOpacity(p.accent, 0.16), stroke));
    painter.drawEllipse(ring);
    QPen arc(QColor::fromRgba(p.accent), stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: turn_ 0 gives
    // 1440, the top, and 0.25 gives 0, so the arc moves clockwise.
    const int start = int(std::lround(90 * 16 - turn_ * 360 * 16));
    painter.drawArc(ring, start, -100 * 16);
}

}  // namespace zm
