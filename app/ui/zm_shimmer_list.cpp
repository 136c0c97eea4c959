/*
 * Paints placeholder rows with a gradient whose position follows one looping value from 0 to 1.
 * The loop starts when the widget is first shown; under reduced motion a fixed value takes its
 * place. The rows share that value, so their bands stay in step.
 */
#include "app/ui/zm_shimmer_list.h"

#include <QPainter>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmShimmerList::ZmShimmerList(int count, double rowHeight, QWidget* parent)
    : QWidget(parent), count_(std::max(0, count)), rowHeight_(rowHeight) {
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setDuration(1400);
    anim_.setLoopCount(-1);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    if (ZmMotion::reduced()) t_ = kReducedT;
}

void ZmShimmerList::showEvent(QShowEvent* e) {
    if (ZmMotion::reduced())
        t_ = kReducedT;
    else if (anim_.state() != QAbstractAnimation::Running)
        anim_.start();
    QWidget::showEvent(e);
}

QList<QRectF> ZmShimmerList::rows() const {
    QList<QRectF> out;
    const double w = std::max(0.0, width() - 24.0);
    for (int i = 0; i < count_; ++i)
        out << QRectF(12, 12 + i * (rowHeight_ - 12 + 10), w, rowHeight_ - 12);
    return out;
}

QSize ZmShimmerList::sizeHint() const {
    // Each row takes rowHeight - 2: it is drawn 12 shorter and followed by a gap of 10. Three rows
    // of 60 give 24 + 174 = 198.
    return QSize(320, int(24 + count_ * (rowHeight_ - 2)));
}

void ZmShimmerList::paintEvent(QPaintEvent*) {
    const ZmPalette& pal = ZmContext::zm(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const QRectF& r : rows()) {
        // Alignment -1 is the row's left edge and 1 its right edge.
        auto x = [&](double align) { return r.left() + (align + 1) / 2 * r.width(); };
        // The band is half a row wide. At 0 it lies just left of the row and at 1 just right of
        // it, so the loop restarts without a visible jump. At 0.4 it spans 10% to 60% of the row.
        QLinearGradient g(x(3 * t_ - 2), 0, x(3 * t_ - 1), 0);
        g.setColorAt(0, withOpacity(pal.line, 0.5));
        g.setColorAt(0.5, QColor::fromRgba(pal.accentSoft));
        g.setColorAt(1, withOpacity(pal.line, 0.5));
        p.setBrush(g);
        p.drawRoundedRect(r, 14, 14);
    }
}

}  // namespace zm
