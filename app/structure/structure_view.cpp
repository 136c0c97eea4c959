/*
 * Keeps a widget's fixed size in step with the formula it paints. Setters go through one helper
 * that compares painters from before and after the change, and only a real difference leads to a
 * new size and a repaint. The painter is rebuilt from the current fields on each use, so no
 * drawing state can go stale.
 */
#include "app/structure/structure_view.h"

#include <QPainter>
#include <cmath>

#include "app/structure/structure_painter.h"

namespace zm {

StructureView::StructureView(StructurePtr structure, double unit, QColor color, QWidget* parent)
    : QWidget(parent), structure_(std::move(structure)), unit_(unit), color_(color) {
    applySize();
}

StructurePainter StructureView::painter() const {
    return StructurePainter(structure_, unit_, color_);
}

// Applies a change and repaints only when the painter says the drawing differs.
template <typename Change>
void StructureView::change(Change&& apply) {
    // Must be made before the change is applied, since it carries the old values for the
    // comparison.
    const StructurePainter before = painter();
    apply();
    if (!painter().shouldRepaint(before)) return;
    applySize();
    update();
}

void StructureView::setStructure(StructurePtr structure) {
    change([&] { structure_ = std::move(structure); });
}

void StructureView::setUnit(double unit) {
    change([&] { unit_ = unit; });
}

void StructureView::setColor(QColor color) {
    change([&] { color_ = color; });
}

QSize StructureView::sizeHint() const {
    // A null structure is measured as an empty one, which takes 1.2 x 1.2 units.
    const QSizeF size = structureSize(structure_ ? *structure_ : Structure(), unit_);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize StructureView::minimumSizeHint() const {
    return sizeHint();
}

void StructureView::applySize() {
    setFixedSize(sizeHint());
    updateGeometry();
}

void StructureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter().paint(p, QSizeF(size()));
}

}  // namespace zm
