#pragma once
// The layout of the chain board: the builder makes the board's mirror into
// the same layout elements as the read-only chain diagram, with the board's
// own leaves (substance cells, arrow cells, add and node controls) that place
// their items once the layout gives them their transforms.

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <functional>
#include <vector>

#include "app/chain/chain_layout.h"
#include "app/chain_editor/genetic_board.h"

namespace zm {

struct ZmPalette;

namespace board_detail {

constexpr double kLine = 2.2;

}  // namespace board_detail

// A leaf of the board's layout: a box of a fixed size whose drawing is an
// item, placed once the layout gives its transform to the scene.
class BoardLeaf : public ChainFixedBox {
public:
    using Place = std::function<void(const QTransform&, QSizeF)>;
    BoardLeaf(QSizeF size, Place place) : ChainFixedBox(size), place_(std::move(place)) {}
    void place(const QTransform& toScene, QSizeF size) const {
        if (place_) place_(toScene, size);
    }

private:
    Place place_;
};

class BoardBuilder {
public:
    BoardBuilder(GeneticBoard& board, const QHash<QString, GeneticBoard::Branch>& previous);

    ChainElementPtr build() { return tree(st_.root, QStringLiteral("r"), nullptr, -1, true, 0); }

    QHash<const ChainElement*, QString> branchKeys;
    QHash<const GE*, QString> edgeKeys;

private:
    using Builder = std::function<ChainElementPtr(int side, int turns)>;

    ChainElementPtr row(std::vector<ChainElementPtr> children, bool root = false);

    bool locked(const GEPtr& e) const { return st_.dragging && st_.dragEdge.lock() == e; }

    // An arrow's branch, turned by its angle about the side touching the parent.
    ChainElementPtr angled(const GEPtr& e, QPointF pivot, const QString& arrowKey,
                           ChainElementPtr child);
    ChainElementPtr branch(const GEPtr& e, int dir, const QString& arrowKey, ChainElementPtr child);
    ChainElementPtr leaf(QSizeF size, BoardLeaf::Place place);
    BoardItem* itemFor(const QString& key);
    void put(BoardItem* it, const QTransform& toScene, QPointF at = {}, double z = 1);

    // ---- controls -----------------------------------------------------------

    ChainElementPtr sideAdd(int dir, const QString& key, std::function<void()> tap);
    // A round button with an icon (the node's add, delete and remove controls).
    ChainElementPtr iconButton(const QString& key, double size, const QString& icon,
                               const QString& tip, std::function<void()> tap, QColor ink);
    ChainElementPtr forkSelector(const GNPtr& x, const QString& id);
    ChainElementPtr plus(bool editing);

    // ---- substance cells ----------------------------------------------------

    ChainElementPtr field(const GSubPtr& g, const QString& s, int turns);
    ChainElementPtr editCell(const GSubPtr& g, const QString& s);
    static void restyle(GeneticBoard::Cell& c, const GSub& g, const ZmPalette& pal);
    ChainElementPtr doneCell(const GSubPtr& g, const QString& s);

    // ---- arrow cells --------------------------------------------------------

    struct ArrowSpec {
        QString key;
        GItems top, bottom;
        bool movable = true;
        bool headLeft = false;
        std::function<void()> onEdit, onUnknown, onFlip;
        std::function<void(QPointF)> onDrag;
        QString hint;
        double extra = 0;
    };

    ChainElementPtr arrowCell(ArrowSpec a);
    ChainElementPtr hArrow(const GEPtr& e, int d, const QString& id);
    ChainElementPtr forkArrow(const GNPtr& x, const QString& id);

    // ---- nodes --------------------------------------------------------------

    ChainElementPtr upright(const GEPtr& e, int side, int turns, const Builder& build);
    ChainElementPtr vChild(const GNPtr& x, const GEPtr& e, int d, const QString& id, int turns);
    ChainElementPtr vArrow(const GEPtr& e, int d, const QString& id);
    ChainElementPtr vertical(const GNPtr& x, const GEPtr& e, int d, const QString& id, int turns);
    ChainElementPtr nodeBox(const GNPtr& x, const QString& id, bool isRoot, int from, int turns,
                            bool perSub);
    ChainElementPtr perSubColumn(const GNPtr& x, int i, const QString& id, ChainElementPtr cell,
                                 int turns);
    ChainElementPtr tree(const GNPtr& x, const QString& id, const GEPtr& edge, int from,
                         bool isRoot, int turns);

    GeneticBoard& b_;
    GeneticScreenState& st_;
    const QHash<QString, GeneticBoard::Branch>& previous_;
    const ZmPalette& pal_;
    QColor accent_, ink_;
    int uprights_ = 0;
};

}  // namespace zm
