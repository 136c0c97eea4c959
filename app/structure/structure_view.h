#pragma once
// The one widget that shows a structural formula: exactly as large as the
// drawing at its unit, painted in one colour.

#include <QColor>
#include <QWidget>

#include "app/structure/structure.h"
#include "app/structure/structure_painter.h"

namespace zm {

class StructureView : public QWidget {
    Q_OBJECT
public:
    explicit StructureView(StructurePtr structure, double unit, QColor color,
                           QWidget* parent = nullptr);

    const StructurePtr& structure() const { return structure_; }
    double unit() const { return unit_; }
    QColor color() const { return color_; }

    // Each setter repaints, and resizes, only when the drawing changes: the
    // key, the unit or the colour; another value with the same key is the
    // same drawing.
    void setStructure(StructurePtr structure);
    void setUnit(double unit);
    void setColor(QColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StructurePainter painter() const;
    template <typename Change>
    void change(Change&& apply);
    void applySize();

    StructurePtr structure_;
    double unit_;
    QColor color_;
};

}  // namespace zm
