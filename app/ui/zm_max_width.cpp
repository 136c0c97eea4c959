/*
 * Caps a child's width and centres it, passing size questions through to the child with the same
 * cap. Without a child the hints are empty and resizing moves nothing.
 */
#include "app/ui/zm_max_width.h"

#include <QResizeEvent>

namespace zm {

ZmMaxWidth::ZmMaxWidth(double maxWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), maxWidth_(maxWidth), child_(child) {
    if (child_) child_->setParent(this);
    QSizePolicy policy = sizePolicy();
    // Layouts read this flag from the size policy, so the child's answer is copied into it here,
    // at construction.
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);
}

bool ZmMaxWidth::hasHeightForWidth() const {
    return child_ && child_->hasHeightForWidth();
}

int ZmMaxWidth::heightForWidth(int width) const {
    if (!child_) return -1;
    return child_->heightForWidth(std::min(width, int(maxWidth_)));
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
        const int h =
            child_->hasHeightForWidth() ? std::max(height(), child_->heightForWidth(w)) : height();
        // At a width of 1000 and a cap of 600 the child starts at x 200.
        child_->setGeometry((width() - w) / 2, 0, w, h);
    }
    QWidget::resizeEvent(e);
}

}  // namespace zm
