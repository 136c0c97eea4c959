#pragma once
// A genetic chain shown inside a list line, a card or an equation: the chain
// diagram shrunk to the width at hand, never below three quarters of its
// natural size; when even that is too wide the picture scrolls sideways under
// a drag of the mouse, a finger or a pen. A click that does not move still
// reaches the card around it, and the vertical wheel scrolls the list.
//
// Its height for a width comes from the size estimate alone, so lists measure
// cards without building diagrams.

#include <QColor>
#include <QSizeF>
#include <QWidget>
#include <limits>
#include <memory>
#include <optional>

#include "app/reaction/genetic_tree.h"

namespace zm {

class ChainDiagram;
class ChainDiagramState;

class ChainPreview : public QWidget {
    Q_OBJECT
public:
    ChainPreview(GeneticTreePtr chain, double size, std::optional<QColor> color = std::nullopt,
                 QWidget* parent = nullptr);
    ~ChainPreview() override;

    struct Geometry {
        double scale = 1;
        QSizeF box;
        bool scrolls = false;
    };
    // Where a diagram of natural size (w, h) goes in a width A (unbounded:
    // w + 2) under a height limit.
    static Geometry geometryFor(QSizeF natural, double maxWidth,
                                double maxHeight = std::numeric_limits<double>::infinity());
    // The height at a width, from the estimate alone.
    static int heightFor(const GeneticTree& chain, double size, int width,
                         double maxHeight = std::numeric_limits<double>::infinity());

    // A limit on the height; the box and the diagram shrink in proportion.
    void setHeightLimit(double maxHeight);
    Geometry geometry() const;
    double scrollOffset() const { return scroll_; }
    QColor ink() const;
    // The diagram as drawn, built on first use.
    const ChainDiagram& diagram() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollTo(double offset);
    void forwardClick(const QMouseEvent& release);

    GeneticTreePtr chain_;
    double size_;
    std::optional<QColor> color_;
    QSizeF natural_;
    double heightLimit_ = std::numeric_limits<double>::infinity();
    std::shared_ptr<ChainDiagramState> state_;
    mutable std::unique_ptr<ChainDiagram> diagram_;
    double scroll_ = 0;
    // A press on a scrolling preview: where it began and whether it became a drag.
    std::optional<QPointF> pressAt_;
    QPointF pressGlobal_;
    double pressScroll_ = 0;
    bool dragging_ = false;
};

}  // namespace zm
