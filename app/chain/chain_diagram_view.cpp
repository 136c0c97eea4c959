/*
 * Shows one chain drawing in a widget that asks for just the room it takes. rebuild() replaces the
 * diagram but passes on the same state object, so what that state remembers outlives a change of
 * ink. The size hint and the painting read the current diagram, which is why the constructor
 * builds it at once.
 */
#include "app/chain/chain_diagram_view.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace zm {

ChainDiagramView::ChainDiagramView(GeneticTreePtr chain, double fontPx, std::optional<QColor> color,
                                   std::optional<QString> family, QWidget* parent)
    : QWidget(parent),
      chain_(std::move(chain)),
      fontPx_(fontPx),
      color_(color),
      family_(std::move(family)) {
    rebuild();
}

ChainDiagramView::~ChainDiagramView() = default;

QColor ChainDiagramView::currentInk() const {
    const QColor ink = color_.value_or(palette().color(QPalette::WindowText));
    return ink.isValid() ? ink : defaultInk();
}

void ChainDiagramView::rebuild() {
    diagram_ = std::make_unique<ChainDiagram>(chain_, fontPx_, currentInk(), family_, state_);
    updateGeometry();
    update();
}

QSize ChainDiagramView::sizeHint() const {
    const QSizeF s = diagram_->size();
    return {int(std::ceil(s.width())) + 2, int(std::ceil(s.height())) + 2};
}

void ChainDiagramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Spare height is shared above and below, while spare width stays on the right.
    diagram_->paint(painter, QPointF(1, (height() - diagram_->size().height()) / 2));
}

void ChainDiagramView::changeEvent(QEvent* event) {
    const bool paletteChange =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // A colour given by the caller ignores the theme, and an unchanged ink costs no rebuild.
    if (paletteChange && !color_ && currentInk() != diagram_->color()) rebuild();
    QWidget::changeEvent(event);
}

}  // namespace zm
