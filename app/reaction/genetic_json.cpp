/*
 * Turns a genetic tree into JSON and back. Writing goes from the root through the edges by
 * recursion and then adds the links, which name their ends by node and substance number. Reading
 * takes the same path, with the links after the nodes because their ends are checked against the
 * nodes already read. A malformed part makes its helper answer false, and that answer passes up
 * until fromJson() returns null, so a half-read tree is not handed out.
 */
#include "app/reaction/genetic_json.h"

#include <cmath>

#include "app/structure/structure.h"
#include "app/utils/json_text.h"

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

// --- writing ---

Json itemJ(const GItem& item) {
    Json j = jsonObject(3);
    j["x"] = item.text.toStdString();
    if (item.unknown) j["u"] = true;
    if (!item.letter.isEmpty()) j["ul"] = item.letter.toStdString();
    return j;
}

Json itemsJ(const GItems& items) {
    Json a = Json::array();
    for (const GItemPtr& item : items) a.push_back(itemJ(*item));
    return a;
}

// Fills an object made by the caller, because the root's keys share one object with the tree's own
// "ml" and "lk". Depth is 0 at the root and grows by one with each edge.
void nodeJ(Json& j, const GNode& node, int depth) {
    Json subs = Json::array();
    for (qsizetype i = 0; i < node.subs.size(); ++i) {
        const Substance& s = *node.subs[i];
        Json entry = jsonObject(4);
        entry["t"] = s.t.toStdString();
        if (s.s) entry["sc"] = s.s->toJson();
        if (node.isUnknown(int(i))) entry["u"] = true;
        const QString letter = node.letterAt(int(i));
        if (!letter.isEmpty()) entry["ul"] = letter.toStdString();
        subs.push_back(std::move(entry));
    }
    j["s"] = std::move(subs);
    if (!node.forkTop.isEmpty()) j["ft"] = itemsJ(node.forkTop);
    if (!node.forkBottom.isEmpty()) j["fb"] = itemsJ(node.forkBottom);
    // The readers refuse chains deeper than this, so nothing deeper is written.
    if (node.out.isEmpty() || depth + 1 >= kMaxChainDepth) return;
    Json out = Json::array();
    for (const GEdgePtr& e : node.out) {
        // An edge without a target is left out: edgeFrom() requires an object under "to", and one
        // such edge would make the whole tree unreadable.
        if (!e->to) continue;
        Json ej = jsonObject(8);
        ej["t"] = itemsJ(e->top);
        ej["b"] = itemsJ(e->bottom);
        Json to = jsonObject(4);
        nodeJ(to, *e->to, depth + 1);
        ej["to"] = std::move(to);
        if (e->dir != 0) ej["d"] = e->dir;
        if (e->rev) ej["r"] = true;
        if (e->src >= 0) ej["sr"] = e->src;
        // Decided on the rounded value, so that what is written reads back
        // to a value that is written the same way again.
        const double angle = roundDecimals(e->angle, 3);
        if (std::isfinite(angle) && angle != 0) ej["an"] = angle;
        const double len = roundDecimals(e->len, 1);
        if (std::isfinite(len) && len > 0) ej["ln"] = len;
        out.push_back(std::move(ej));
    }
    // Still empty when none of the edges had a target; the key is then omitted.
    if (!out.empty()) j["o"] = std::move(out);
}

Json linkJ(const GLink& link) {
    Json j = jsonObject(7);
    j["a"] = Json::array({link.aNode, link.aSub});
    j["b"] = Json::array({link.bNode, link.bSub});
    // The sides are written together with a style other than 0; for style 0 the reader keeps the
    // link's default sides.
    if (link.style != 0) {
        j["st"] = link.style;
        j["sd"] = Json::array({link.sideA, link.sideB});
    }
    // A bend of 0 is written too, since having a bend is not the same as having none. An infinite
    // or NaN bend is dropped, because linkFrom() would refuse the link.
    if (link.bend && std::isfinite(*link.bend)) j["bn"] = roundDecimals(*link.bend, 1);
    if (!link.top.isEmpty()) j["t"] = itemsJ(link.top);
    if (!link.bottom.isEmpty()) j["bt"] = itemsJ(link.bottom);
    if (link.rev) j["r"] = true;
    return j;
}

// --- reading: every helper answers false for malformed input ---

bool present(const Json& v) {
    return !v.is_null();
}

// A value standing where a text belongs: its textual form; missing is empty.
bool textOf(const Json& v, QString& out) {
    if (!present(v)) {
        out.clear();
        return true;
    }
    if (v.is_string()) {
        out = jsonString(v);
        return true;
    }
    const std::optional<QString> form = jsonTextForm(v);
    if (!form) return false;
    out = *form;
    return true;
}

bool itemFrom(const Json& j, GItemPtr& out) {
    if (!j.is_object()) return false;
    GItem item;
    if (!textOf(jsonAt(j, "x"), item.text)) return false;
    item.unknown = jsonTrue(jsonAt(j, "u"));
    if (!textOf(jsonAt(j, "ul"), item.letter)) return false;
    out = makeItem(std::move(item));
    return true;
}

// A missing list reads as empty, but one bad entry fails the whole list. `out` may then hold the
// entries read so far, so a caller must not use it after false.
bool itemsFrom(const Json& v, GItems& out) {
    out.clear();
    if (!present(v)) return true;
    if (!v.is_array()) return false;
    for (const Json& entry : v) {
        GItemPtr item;
        if (!itemFrom(entry, item)) return false;
        out.append(std::move(item));
    }
    return true;
}

// An optional number: missing keeps the default, anything else must be a
// finite number. The writers write any finite value the model holds, and
// what is written must read back.
bool realFrom(const Json& v, double& out) {
    if (!present(v)) return true;
    const std::optional<double> n = jsonFinite(v);
    if (!n) return false;
    out = *n;
    return true;
}

bool wholeFrom(const Json& v, int& out) {
    if (!present(v)) return true;
    const std::optional<int> n = jsonInt(v);
    if (!n) return false;
    out = *n;
    return true;
}

// Declared ahead because nodes and edges read each other in turn.
bool nodeFrom(const Json& j, int depth, GNodePtr& out);

bool edgeFrom(const Json& j, int depth, GEdgePtr& out) {
    if (!j.is_object()) return false;
    GEdge e;
    if (!itemsFrom(jsonAt(j, "t"), e.top) || !itemsFrom(jsonAt(j, "b"), e.bottom)) return false;
    const Json& to = jsonAt(j, "to");
    // The target is required: when "to" is missing, nodeFrom() meets something that is not an
    // object and the edge is refused.
    if (!nodeFrom(to, depth + 1, e.to)) return false;
    if (!wholeFrom(jsonAt(j, "d"), e.dir)) return false;
    e.rev = jsonTrue(jsonAt(j, "r"));
    if (!wholeFrom(jsonAt(j, "sr"), e.src)) return false;
    if (!realFrom(jsonAt(j, "an"), e.angle) || !realFrom(jsonAt(j, "ln"), e.len)) return false;
    out = makeEdge(std::move(e));
    return true;
}

bool nodeFrom(const Json& j, int depth, GNodePtr& out) {
    // The depth test bounds the recursion on deeply nested input. It refuses the tree instead of
    // cutting it short, and it matches nodeJ(), whose deepest written node lies at kMaxChainDepth
    // - 1.
    if (!j.is_object() || depth >= kMaxChainDepth) return false;
    const Json& subs = jsonAt(j, "s");
    if (!subs.is_array()) return false;
    GNode node;
    for (const Json& entry : subs) {
        if (!entry.is_object()) return false;
        Substance s;
        if (!textOf(jsonAt(entry, "t"), s.t)) return false;
        const Json& sc = jsonAt(entry, "sc");
        if (present(sc)) s.s = Structure::fromJson(sc);
        QString letter;
        if (!textOf(jsonAt(entry, "ul"), letter)) return false;
        // The three lists grow together, so one index gives a substance, its unknown flag and its
        // letter. A skipped append would shift the flags and letters of the substances after it.
        node.subs.append(makeSubstance(std::move(s)));
        node.unknown.append(jsonTrue(jsonAt(entry, "u")));
        node.letters.append(letter);
    }
    if (!itemsFrom(jsonAt(j, "ft"), node.forkTop) || !itemsFrom(jsonAt(j, "fb"), node.forkBottom))
        return false;
    const Json& o = jsonAt(j, "o");
    if (present(o)) {
        if (!o.is_array()) return false;
        for (const Json& ej : o) {
            GEdgePtr e;
            if (!edgeFrom(ej, depth, e)) return false;
            node.out.append(std::move(e));
        }
    }
    out = makeNode(std::move(node));
    return true;
}

// The first two entries of a pair such as [box, substance], both numbers.
bool pairFrom(const Json& v, int& first, int& second) {
    if (!v.is_array() || v.size() < 2) return false;
    const std::optional<int> a = jsonInt(v[0]);
    const std::optional<int> b = jsonInt(v[1]);
    if (!a || !b) return false;
    first = *a;
    second = *b;
    return true;
}

bool linkFrom(const Json& j, GLink& link) {
    if (!j.is_object()) return false;
    if (!pairFrom(jsonAt(j, "a"), link.aNode, link.aSub)) return false;
    if (!pairFrom(jsonAt(j, "b"), link.bNode, link.bSub)) return false;
    if (!wholeFrom(jsonAt(j, "st"), link.style)) return false;
    const Json& sd = jsonAt(j, "sd");
    // Missing sides keep their defaults, but sides that are present and malformed refuse the link.
    if (present(sd) && !pairFrom(sd, link.sideA, link.sideB)) return false;
    const Json& bn = jsonAt(j, "bn");
    if (present(bn)) {
        const std::optional<double> bend = jsonFinite(bn);
        if (!bend) return false;
        link.bend = *bend;
    }
    if (!itemsFrom(jsonAt(j, "t"), link.top) || !itemsFrom(jsonAt(j, "bt"), link.bottom))
        return false;
    link.rev = jsonTrue(jsonAt(j, "r"));
    return true;
}

// The node is tested before its substances are looked up. For a node with 2 substances, `sub` may
// be 0 or 1.
bool endExists(const QList<GNodePtr>& nodes, int node, int sub) {
    return node >= 0 && node < nodes.size() && sub >= 0 && sub < nodes[node]->subs.size();
}

}  // namespace

Json GeneticTreeJson::toJson(const GeneticTree& tree) {
    Json j = jsonObject(6);
    if (tree.root)
        nodeJ(j, *tree.root, 0);
    else
        j["s"] = Json::array();
    if (tree.ml) j["ml"] = true;
    if (!tree.links.isEmpty()) {
        Json links = Json::array();
        for (const GLinkPtr& link : tree.links) links.push_back(linkJ(*link));
        j["lk"] = std::move(links);
    }
    return j;
}

GeneticTreePtr GeneticTreeJson::fromJson(const Json& json) {
    try {
        if (!json.is_object()) return nullptr;
        GeneticTree tree;
        if (!nodeFrom(json, 0, tree.root)) return nullptr;
        const Json& lk = jsonAt(json, "lk");
        if (present(lk)) {
            if (!lk.is_array()) return nullptr;
            // Link ends are indexes into this list, so the order of nodes() is part of the stored
            // format: changing it would attach saved links to other nodes.
            const QList<GNodePtr> nodes = tree.nodes();
            for (const Json& lj : lk) {
                GLink link;
                // A link that is malformed refuses the whole tree, while one that is well formed
                // but points nowhere is just skipped below.
                if (!linkFrom(lj, link)) return nullptr;
                // A link to a box or substance that is not there cannot be
                // drawn or edited; it is left out rather than kept dangling.
                if (!endExists(nodes, link.aNode, link.aSub) ||
                    !endExists(nodes, link.bNode, link.bSub))
                    continue;
                tree.links.append(makeLink(std::move(link)));
            }
        }
        tree.ml = jsonTrue(jsonAt(json, "ml"));
        return makeTree(std::move(tree));
    } catch (const std::exception&) {
        // Nothing above is expected to throw; a chain reader never does.
        return nullptr;
    }
}

}  // namespace zm
