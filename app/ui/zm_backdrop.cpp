#include "app/ui/zm_backdrop.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmBackdrop::ZmBackdrop(QWidget* child, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("zm_backdrop"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    timer_.setInterval(kFrameMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ZmBackdrop::tick);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        update();
        resolve();
    });
    setChild(child);
}

void ZmBackdrop::setChild(QWidget* child) {
    if (child_) child_->deleteLater();
    child_ = child;
    if (child) layout()->addWidget(child);
}

void ZmBackdrop::setT(double t) {
    t_ = glowT_ = t - std::floor(t);
    t0_ = t_;
    clock_.restart();
    update();
}

QRegion ZmBackdrop::motifRegion(double from, double to) const {
    // One rectangle per drawing over both positions: a frame moves it by
    // less than a pixel, and a region of few rectangles paints faster than
    // the staircase of two nearly equal ones.
    QRegion r;
    for (int i = 0; i < BackdropPainter::kMotifCount; ++i)
        r += (BackdropPainter::motifBounds(i, size(), from) |
              BackdropPainter::motifBounds(i, size(), to))
                 .toAlignedRect();
    return r;
}

QRegion ZmBackdrop::glowRegion(double t) const {
    QRegion r;
    for (int i = 0; i < 2; ++i) {
        // The sprite reaches three sigmas beyond the disc.
        const double reach =
            BackdropPainter::glowRadius(i, size()) + 3 * BackdropPainter::kGlowSigma + 2;
        const QPointF c = BackdropPainter::glowCentre(i, size(), t);
        r += QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
    }
    return r & rect();
}

bool ZmBackdrop::onScreen() const {
    const QWidget* top = window();
    if (top->isMinimized()) return false;
    const QWindow* handle = top->windowHandle();
    return handle && handle->isExposed();
}

void ZmBackdrop::tick() {
    const double before = t_;
    if (clock_.isValid()) {
        const double elapsed = double(clock_.elapsed()) / BackdropPainter::kCycleMs;
        t_ = t0_ + elapsed;
        t_ -= std::floor(t_);
    }
    if (!onScreen()) return;  // a frame once the window shows again
    if (++frame_ % kGlowEveryFrames == 0) {
        update(glowRegion(glowT_) + glowRegion(t_) + motifRegion(before, t_));
        glowT_ = t_;
    } else {
        update(motifRegion(before, t_));
    }
}

void ZmBackdrop::resolve() {
    const bool allowed = !ZmMotion::reduced() && isVisible();
    if (allowed && !timer_.isActive()) {
        t0_ = t_;
        clock_.restart();
        timer_.start();
    } else if (!allowed && timer_.isActive()) {
        timer_.stop();
        clock_.invalidate();
    }
}

void ZmBackdrop::showEvent(QShowEvent* e) {
    resolve();
    QWidget::showEvent(e);
}

void ZmBackdrop::hideEvent(QHideEvent* e) {
    // Nothing moves while the screen is covered; the cycle resumes where it stood.
    timer_.stop();
    clock_.invalidate();
    QWidget::hideEvent(e);
}

void ZmBackdrop::resizeEvent(QResizeEvent* e) {
    update();
    // Sized again in a shown window before its first frame, as when the
    // window system places a new window (its first size, given as it shows,
    // is the hidden one): the first frame is drawn on other threads while
    // the exposure comes and the rest of the window paints.
    if (!painter_.drawnOnce() && e->oldSize().isValid() && window()->isVisible() &&
        devicePixelRatio() == 1)
        painter_.prepareFirstFrame(size(), t_, glowT_, ZmContext::zm(this));
    QWidget::resizeEvent(e);
}

void ZmBackdrop::paintEvent(QPaintEvent* e) {
    // Rectangle by rectangle: under a plain rectangular clip the toolkit
    // copies the pictures straight, where a clip of many rectangles sends
    // each draw through its worker threads.
    QPainter p(this);
    const ZmPalette& palette = ZmContext::zm(this);
    for (const QRect& r : e->region()) {
        p.setClipRect(r);
        painter_.paint(p, size(), t_, glowT_, palette, r);
    }
}

}  // namespace zm
