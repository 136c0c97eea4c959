#pragma once
// A widget that shows one chain diagram at its natural size, with a pixel of
// room on every side. Without a colour of its own it draws in the surrounding
// text colour and follows it when the theme changes.

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/chain/chain_diagram.h"

namespace zm {

class ChainDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit ChainDiagramView(GeneticTreePtr chain, double fontPx,
                              std::optional<QColor> color = std::nullopt,
                              std::optional<QString> family = std::nullopt,
                              QWidget* parent = nullptr);
    ~ChainDiagramView() override;

    const ChainDiagram& diagram() const { return *diagram_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor currentInk() const;
    void rebuild();

    GeneticTreePtr chain_;
    double fontPx_;
    std::optional<QColor> color_;
    std::optional<QString> family_;
    std::shared_ptr<ChainDiagramState> state_ = std::make_shared<ChainDiagramState>();
    std::unique_ptr<ChainDiagram> diagram_;
};

}  // namespace zm
