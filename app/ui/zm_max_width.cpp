#include "app/ui/zm_max_width.h"

#include <QResizeEvent>

namespace zm {

ZmMaxWidth::ZmMaxWidth(double maxWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), maxWidth_(maxWidth), child_(child) {
    if (child_) child_->setParent(this);
}

QSize ZmMaxWidth::sizeHint() const {
    if (!child_) return {};
    const QSize s = child_->sizeHint();
    return QSize(std::min(s.width(), int(maxWidth_)), s.height());
}

QSize ZmMaxWidth::minimumSizeHint() const {
    return child_ ? child_->minimumSizeHint().boundedTo(QSize(int(maxWidth_), QWIDGETSIZE_MAX))
                  : QSize();
}

void ZmMaxWidth::resizeEvent(QResizeEvent* e) {
    if (child_) {
        const int w = std::min(width(), int(maxWidth_));
        child_->setGeometry((width() - w) / 2, 0, w, height());
    }
    QWidget::resizeEvent(e);
}

}  // namespace zm
