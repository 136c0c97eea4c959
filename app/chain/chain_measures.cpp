/*
 * Numbers a genetic tree's nodes and edges and estimates the widths of its boxes and arrows
 * without laying anything out. Text is measured through one per-thread cache in rawTw; tw adds the
 * carbon notes, and arrow and node sizes build on tw. linkExtras combines both parts: it walks the
 * index between a link's ends and spreads the room its label lacks over the arrows passed. The
 * index holds raw pointers into the tree, which must outlive it unchanged.
 */
#include "app/chain/chain_measures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/chain/chain_painters.h"
#include "app/reaction/rich_text.h"
#include "app/structure/structure_painter.h"

namespace zm {

// Nodes are numbered in preorder, so a parent's number is below those of its descendants;
// linkExtras relies on that. Edges follow in one consecutive block per node, in the order of its
// out list.
ChainIndex::ChainIndex(const GeneticTree& tree) {
    std::function<int(const GNodePtr&, int, int, int)> walk = [&](const GNodePtr& node, int depth,
                                                                  int parent, int parentEdgeSlot) {
        // A null or too deep target leaves -1 in its parent's targets, which keep one slot per
        // outgoing edge; the edge itself is still numbered.
        if (!node || depth >= kMaxChainDepth) return -1;
        const int index = int(nodes.size());
        Node entry;
        entry.node = node.get();
        entry.parent = parent;
        entry.parentEdge = parentEdgeSlot;  // slot within the parent for now
        entry.depth = depth;
        nodes.push_back(std::move(entry));
        std::vector<int> targets;
        targets.reserve(size_t(node->out.size()));
        for (qsizetype k = 0; k < node->out.size(); ++k)
            targets.push_back(walk(node->out[k]->to, depth + 1, index, int(k)));
        // Stored by index after the recursion, since deeper calls grow the vector and would
        // invalidate an earlier reference.
        nodes[size_t(index)].targets = std::move(targets);
        return index;
    };
    walk(tree.root, 0, -1, -1);
    int next = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].firstEdge = next;
        for (const GEdgePtr& e : nodes[i].node->out) {
            edges.push_back(e.get());
            edgeFrom.push_back(int(i));
        }
        next += int(nodes[i].node->out.size());
    }
    // Turns slots into edge numbers: if the root has edges 0 and 1 and its first child has edge 2,
    // the root's second child holds slot 1 and gets 0 + 1 = 1.
    for (Node& n : nodes)
        if (n.parent >= 0) n.parentEdge = nodes[size_t(n.parent)].firstEdge + n.parentEdge;
}

namespace chain {

TextStyle textStyle(const std::optional<QString>& family, double size) {
    TextStyle style;
    if (family) style.family = *family;
    style.fontSize = size;
    return style;
}

double rawTw(const QString& text, const std::optional<QString>& family, double size, bool italic,
             std::optional<int> weight) {
    if (text.isEmpty()) return 0;
    // Lists and estimates measure the same few texts over and over.
    thread_local QHash<QString, double> cache;
    // Whatever affects the width must be in the key. An unset weight shares its entry with 400, an
    // unset family with an empty one.
    const QString key = text + QChar(0) + family.value_or(QString()) + QChar(0) +
                        QString::number(size, 'g', 10) + (italic ? u'i' : u'r') +
                        QString::number(weight.value_or(400));
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    TextStyle style = textStyle(family, size);
    style.italic = italic;
    if (weight) style.weight = *weight;
    const double width = RichText(TextSpan{text, style, {}}).naturalWidth();
    if (cache.size() > 8192) cache.clear();
    cache.insert(key, width);
    return width;
}

// Marks are cut out before measuring and each is charged as a note at 0.55 of the size: two marks
// at size 20 add two notes measured at 11.
double tw(const QString& text, const std::optional<QString>& family, double size, bool italic,
          std::optional<int> weight) {
    const qsizetype marks = text.count(QChar(kCarbonMark));
    if (marks == 0) return rawTw(text, family, size, italic, weight);
    QString bare = text;
    bare.remove(QChar(kCarbonMark));
    return rawTw(bare, family, size, italic, weight) +
           double(marks) * rawTw(kCarbonNote, family, 0.55 * size);
}

QSizeF arrowSize(const QString& top, const QString& bottom, const std::optional<QString>& family,
                 bool head, double fontPx) {
    const double f = fontPx;
    const double widest =
        std::max(tw(top, family, 0.72 * f, true), tw(bottom, family, 0.72 * f, true));
    // At f = 10 a 30 px label gives 38, or 43 with a head; without labels the minimum of 26 holds,
    // or 31 with a head.
    double w = std::max(2.6 * f, widest + 0.8 * f);
    if (head) w += 0.5 * f;
    return {w, 2.9 * f};
}

QString label(const GItems& items, const QStringList& letters) {
    QStringList parts;
    parts.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString letter = i < letters.size() ? letters[i] : QString();
        parts.append(letter.isEmpty() ? markCarbon(items[i]->text) : letter);
    }
    return joinLabelParts(parts);
}

double nodeWidth(const GNode& node, const QStringList& letters,
                 const std::optional<QString>& family, double fontPx) {
    const double f = fontPx;
    double width = 0;
    for (qsizetype i = 0; i < node.subs.size(); ++i) {
        const Substance& s = *node.subs[i];
        const QString letter = i < letters.size() ? letters[i] : QString();
        if (i > 0) width += 0.9 * f;
        // A letter replaces the structure together with its coefficient.
        if (s.s && !s.s->isEmpty() && letter.isEmpty()) {
            width += structureSize(*s.s, 1.35 * f).width();
            const QString coef = s.coef();
            if (!coef.isEmpty()) width += tw(coef, family, f) + 0.2 * f;
        } else {
            width += tw(letter.isEmpty() ? markCarbon(s.t) : letter, family, f, false, 500);
        }
    }
    return width;
}

}  // namespace chain

QString linkLabel(const GItems& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const GItemPtr& item : items) parts.append(item->text);
    return joinLabelParts(parts);
}

QHash<int, double> linkExtras(const GeneticTree& tree, const GLetters& letters,
                              const std::optional<QString>& family, double fontPx) {
    QHash<int, double> extras;
    if (tree.links.isEmpty()) return extras;
    const double f = fontPx;
    const ChainIndex index(tree);
    const int count = int(index.nodes.size());
    auto lettersOf = [&](int node) {
        return letters.nodeLetters.value(index.nodes[size_t(node)].node);
    };
    auto widthOf = [&](int node) {
        return chain::nodeWidth(*index.nodes[size_t(node)].node, lettersOf(node), family, f);
    };
    for (const GLinkPtr& link : tree.links) {
        if (link->style != 1 && link->style != 2) continue;
        if (link->aNode < 0 || link->aNode >= count || link->bNode < 0 || link->bNode >= count)
            continue;
        // An ancestor has the lower number, so climbing from hi must meet lo if both lie on one
        // line; otherwise the climb ends at the root and the link gets no extra. A link from a
        // node to itself passes no edge and is skipped too.
        const int lo = std::min(link->aNode, link->bNode), hi = std::max(link->aNode, link->bNode);
        std::vector<int> passedEdges, passedNodes;
        bool ok = true;
        for (int at = hi; at != lo;) {
            const ChainIndex::Node& n = index.nodes[size_t(at)];
            if (n.parent < 0 || index.edges[size_t(n.parentEdge)]->dir != 0) {
                ok = false;
                break;
            }
            passedEdges.push_back(n.parentEdge);
            at = n.parent;
            if (at != lo) passedNodes.push_back(at);
        }
        if (!ok || passedEdges.empty()) continue;
        const double upper = chain::tw(markCarbon(linkLabel(link->top)), family, 0.72 * f, true);
        const double lower = chain::tw(markCarbon(linkLabel(link->bottom)), family, 0.72 * f, true);
        if (linkLabel(link->top).isEmpty() && linkLabel(link->bottom).isEmpty()) continue;
        const double w = std::max(upper, lower);
        // The label may span from the middle of one end box to the middle of the other.
        double room = widthOf(lo) / 2 + widthOf(hi) / 2;
        for (int e : passedEdges) {
            const GEdge& edge = *index.edges[size_t(e)];
            const GItemLetters el = letters.edgeLetters.value(&edge);
            room += chain::arrowSize(chain::label(edge.top, el.top),
                                     chain::label(edge.bottom, el.bottom), family, true, f)
                        .width();
            if (tree.ml && std::isfinite(edge.len)) room += edge.len * f / 21;
            // Length granted for earlier links counts as room, so overlapping links do not add the
            // same length twice.
            room += extras.value(e, 0);
        }
        for (int n : passedNodes) room += widthOf(n);
        const double needed = w + 1.4 * f;
        if (needed > room) {
            // With f = 10, a 150 px label needs 164; if the room is 104 over two arrows, each
            // grows by 30.
            const double each = (needed - room) / double(passedEdges.size());
            for (int e : passedEdges) extras[e] = extras.value(e, 0) + each;
        }
    }
    return extras;
}

}  // namespace zm
