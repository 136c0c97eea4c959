#pragma once
// The measures the chain diagram, its size estimate and its link painter share:
// text widths through the same text layout that paints, the size of an arrow
// box, the label of an arrow, the width of a node's own run of substances, the
// lengthening of main-row arrows under labelled cross-links and the margin
// kept for links. Every size is a factor of the font size f of substance texts.
//
// ChainIndex numbers nodes and edges as GeneticTree::nodes() and edges() do,
// walking no deeper than kMaxChainDepth, so every walk here agrees with the
// model's indices.

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/text_style.h"

namespace zm {

struct ChainIndex {
    struct Node {
        const GNode* node = nullptr;
        int parent = -1;      // node index of the parent, -1 for the root
        int parentEdge = -1;  // edge index of the arrow from the parent
        int firstEdge = 0;    // edge index of the node's first outgoing arrow
        int depth = 0;
        std::vector<int> targets;  // node index behind each outgoing arrow, -1 when not walked
    };
    std::vector<Node> nodes;
    std::vector<const GEdge*> edges;
    std::vector<int> edgeFrom;  // node index each edge leaves

    explicit ChainIndex(const GeneticTree& tree);
};

namespace chain {

// Width of the text on one line at `size` (weight w, slant), each carbon mark
// counted as "(uglerod)" at 0.55 × size, upright, default weight.
double tw(const QString& text, const std::optional<QString>& family, double size,
          bool italic = false, std::optional<int> weight = std::nullopt);
// Width of the text as one span at `size`, weight, slant and family.
double rawTw(const QString& text, const std::optional<QString>& family, double size,
             bool italic = false, std::optional<int> weight = std::nullopt);

// The style of chain texts at a size: the family when given, else the default.
TextStyle textStyle(const std::optional<QString>& family, double size);

// The box of an arrow with these labels: max(2.6 f, widest label at 0.72 f in
// italics + 0.8 f), plus 0.5 f for a head, by 2.9 f.
QSizeF arrowSize(const QString& top, const QString& bottom, const std::optional<QString>& family,
                 bool head, double fontPx);

// Each item's letter where `letters` gives one, else its text with carbon
// marks, joined as a label.
QString label(const GItems& items, const QStringList& letters);

// The width of a node's own run of substances: texts at weight 500 (letters
// for unknowns), structures at 1.35 f with their coefficient, 0.9 f between.
double nodeWidth(const GNode& node, const QStringList& letters,
                 const std::optional<QString>& family, double fontPx);

}  // namespace chain

// The margin a diagram with cross-links keeps on every side: 3 f.
inline double linkMargin(double fontPx) {
    return 1.7 * fontPx + 1.3 * fontPx;
}

// The label of a link: its items' texts joined (letters play no part).
QString linkLabel(const GItems& items);

// Extra length by edge index for the main-row arrows under labelled links of
// styles 1 and 2 whose labels would not fit between the two ends.
QHash<int, double> linkExtras(const GeneticTree& tree, const GLetters& letters,
                              const std::optional<QString>& family, double fontPx);

}  // namespace zm
