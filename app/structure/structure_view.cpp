#include "app/structure/structure_view.h"

#include <QPainter>
#include <cmath>

#include "app/structure/structure_painter.h"

namespace zm {

namespace {

QString keyOf(const StructurePtr& s) {
    return s ? s->key() : Structure().key();
}

}  // namespace

StructureView::StructureView(StructurePtr structure, double unit, QColor color, QWidget* parent)
    : QWidget(parent), structure_(std::move(structure)), unit_(unit), color_(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    applySize();
}

void StructureView::setStructure(StructurePtr structure) {
    if (structure == structure_) return;
    const bool same = keyOf(structure) == keyOf(structure_);
    structure_ = std::move(structure);
    if (same) return;
    applySize();
    update();
}

void StructureView::setUnit(double unit) {
    if (unit == unit_) return;
    unit_ = unit;
    applySize();
    update();
}

void StructureView::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize StructureView::sizeHint() const {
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
    QPainter painter(this);
    StructurePainter(structure_, unit_, color_).paint(painter, QSizeF(size()));
}

}  // namespace zm
