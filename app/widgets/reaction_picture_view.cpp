/*
 * Fits a shared picture to the widget's width by one scale factor, used both for the height
 * reported to layouts and for painting, so the two agree.
 */
#include "app/widgets/reaction_picture_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zm {

namespace {

int ceilPx(double v) {
    // The small allowance keeps rounding noise from adding a pixel: 12.0000001 gives 12, 12.3
    // gives 13.
    return int(std::ceil(v - 1e-6));
}

}  // namespace

ReactionPictureView::ReactionPictureView(ReactionPicturePtr picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReactionPictureView::setPicture(ReactionPicturePtr picture) {
    if (picture == picture_) return;
    picture_ = std::move(picture);
    updateGeometry();
    update();
}

double ReactionPictureView::scaleFor(const ReactionPicture& picture, double width) {
    const double w = picture.size().width();
    // A picture 400 wide in 300 gives 0.75. A negative width counts as 0, and an empty picture
    // gets 1, which avoids dividing by zero.
    return w > width && w > 0 ? std::max(0.0, width) / w : 1.0;
}

int ReactionPictureView::heightFor(const ReactionPicture& picture, int width) {
    return ceilPx(picture.size().height() * scaleFor(picture, width));
}

int ReactionPictureView::heightForWidth(int width) const {
    return picture_ ? heightFor(*picture_, width) : 0;
}

QSize ReactionPictureView::sizeHint() const {
    if (!picture_) return {};
    return {ceilPx(picture_->size().width()), ceilPx(picture_->size().height())};
}

QSize ReactionPictureView::minimumSizeHint() const {
    return {0, 0};
}

void ReactionPictureView::paintEvent(QPaintEvent*) {
    if (!picture_) return;
    const double k = scaleFor(*picture_, width());
    QPainter painter(this);
    // Moved before scaling, because the offset is in widget pixels.
    painter.translate(0, (height() - picture_->size().height() * k) / 2);
    painter.scale(k, k);
    picture_->paint(painter);
}

}  // namespace zm
