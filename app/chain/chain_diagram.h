#pragma once
// The read-only drawing of a genetic chain: every node its substances joined
// by "+", every edge an arrow with its labels above and below, forks a bracket
// with one row per branch, edges to the left, up and down branches on that
// side, angled edges turned about their pivot, unknowns shown as their
// letters. A chain with cross-links is framed by a margin of 3 f for them.
//
// The built drawing is a laid-out tree of chain layout elements; it gives its
// size, paints into any QPainter (screen, PNG, PDF) and, when the chain has
// links, the box of every drawn substance and arrow in its own coordinates.

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_layout.h"
#include "app/chain/link_planner.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/text_span.h"

class QPainter;

namespace zm {

// What outlives one build of a diagram: the flip flags of its upright boxes
// (the editor rebuilds mid-drag and the hysteresis must hold) and the plans of
// its cross-links by the geometry and links they were made for, so that
// repaints of an unchanged drawing plan nothing.
class ChainDiagramState {
public:
    std::shared_ptr<UprightFlips> flips = std::make_shared<UprightFlips>();
    QHash<QString, LinkPlan> planCache;
    // How many plans were made, for tests.
    int plansMade = 0;
};

// The rich text of a chain text whose carbon marks become small "(uglerod)"
// notes standing on the baseline, 0.2 × their size lower.
TextSpan chemSpan(const QString& text, const TextStyle& style);

class ChainDiagram {
public:
    ChainDiagram(GeneticTreePtr chain, double fontPx, QColor color,
                 std::optional<QString> family = std::nullopt,
                 std::shared_ptr<ChainDiagramState> state = {});
    ~ChainDiagram();

    const GeneticTreePtr& chain() const { return chain_; }
    double fontPx() const { return fontPx_; }
    QColor color() const { return color_; }
    const std::optional<QString>& family() const { return family_; }
    const std::shared_ptr<ChainDiagramState>& state() const { return state_; }

    bool hasLinks() const { return hasLinks_; }
    QSizeF size() const { return laid_->size; }
    void paint(QPainter& painter, QPointF topLeft = {}) const;

    // Boxes in diagram coordinates; only a chain with links tags its boxes.
    std::optional<QRectF> substanceBox(int node, int sub) const;
    std::optional<QRectF> arrowBox(int edge) const;
    // Per edge index, the node it leaves and its direction.
    const QHash<int, LinkEdgeInfo>& edgeInfo() const { return edgeInfo_; }
    // The cache key of the links' plan for the current boxes and links; empty
    // while a node's substance boxes are incomplete (nothing is drawn then).
    QString planKey() const;

    const ChainElementPtr& root() const { return root_; }
    const LaidOut& laidOut() const { return *laid_; }

private:
    void indexBoxes() const;
    void paintLinks(QPainter& painter) const;

    GeneticTreePtr chain_;
    double fontPx_;
    QColor color_;
    std::optional<QString> family_;
    std::shared_ptr<ChainDiagramState> state_;
    bool hasLinks_ = false;
    ChainElementPtr root_;
    LaidOutPtr laid_;
    QHash<int, LinkEdgeInfo> edgeInfo_;
    mutable bool indexed_ = false;
    mutable QHash<QPair<int, int>, QRectF> substanceBoxes_;
    mutable QHash<int, QRectF> arrowBoxes_;
};

}  // namespace zm
