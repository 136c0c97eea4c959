/*
 * Chooses a path and label places for every link in two passes over one growing set of obstacles.
 * The constructor gathers what stands still: substance boxes, arrows and fork brackets. plan keeps
 * each clear preferred path, then sends the deferred links through reroute, which tries pairs of
 * box sides on the router and falls back to the preferred path. Whatever is accepted goes through
 * commit, so its segments and labels count for the links planned after it, and the order of
 * planning shapes the result.
 */
#include "app/chain/link_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/chain/chain_measures.h"
#include "app/chain/chain_painters.h"
#include "app/chain/snake_route.h"

namespace zm {

namespace {

QRectF inflate(const QRectF& r, double d) {
    return r.adjusted(-d, -d, d, d);
}

bool overlapsStrictly(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

QRectF segmentBox(QPointF a, QPointF b) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Length plus 80 for each inner point: 200 px with two bends cost 360, so a route of 270 px with
// one bend wins at 350.
double costOf(const LinkPath& path) {
    return pathLength(path) + 80.0 * double(path.size() - 2);
}

// Serves one planning run. It keeps a reference to the substance boxes, which must outlive it, and
// plan adds to the placed lists without clearing them, so a second plan call would treat the first
// one's links as obstacles.
class Planner {
public:
    Planner(const QHash<int, LinkEdgeInfo>& edgeInfo, const QHash<int, QRectF>& edgeBoxes,
            const std::optional<QString>& family, const QColor& color,
            const QHash<int, QList<QRectF>>& subs, double f, const QRectF& bounds,
            LinkPlanStats* stats)
        : subs_(subs), f_(f), bounds_(bounds), stats_(stats) {
        labelStyle_ = chain::textStyle(family, 0.72 * f);
        labelStyle_.italic = true;
        labelStyle_.lineHeight = 1.1;
        labelStyle_.color = color;
        lane_ = 0.25 * f;
        gap_ = std::max(0.9 * f, 10.0);
        bool any = false;
        for (auto it = subs.constBegin(); it != subs.constEnd(); ++it)
            for (const QRectF& r : it.value()) {
                const QRectF e = inflate(r, 0.35 * f);
                content_ = any ? content_.united(e) : e;
                any = true;
            }
        hasContent_ = any;
        // Arrows, in edge order so that planning does not depend on hashing.
        QList<int> edges = edgeBoxes.keys();
        std::sort(edges.begin(), edges.end());
        for (int e : edges) obstacles_.append(inflate(edgeBoxes.value(e), 1));
        // The room of every fork's bracket.
        QHash<int, QList<QRectF>> forkEdges;
        for (int e : edges) {
            // An arrow box without an entry in edgeInfo reads as a default LinkEdgeInfo, that is
            // as a dir 0 arrow of node 0.
            const LinkEdgeInfo info = edgeInfo.value(e);
            if (info.dir == 0) forkEdges[info.node].append(edgeBoxes.value(e));
        }
        QList<int> forkNodes = forkEdges.keys();
        std::sort(forkNodes.begin(), forkNodes.end());
        for (int node : forkNodes) {
            const QList<QRectF>& boxes = forkEdges[node];
            if (boxes.size() < 2 || !subs.contains(node) || subs.value(node).isEmpty()) continue;
            double x0 = -std::numeric_limits<double>::infinity();
            for (const QRectF& r : subs.value(node)) x0 = std::max(x0, r.right());
            double x1 = std::numeric_limits<double>::infinity(), y0 = x1, y1 = -x1;
            for (const QRectF& r : boxes) {
                x1 = std::min(x1, r.left());
                y0 = std::min(y0, r.center().y());
                y1 = std::max(y1, r.center().y());
            }
            // The room runs from the node's rightmost substance edge to gap_ past the nearest
            // arrow's left. With f = 20, gap_ is 18; substances ending at x 100 and arrows
            // starting at 130, centred at y 50 and 90, give x 100 to 148 and y 30 to 110. Arrows
            // that do not start right of the substances leave no bracket to guard.
            if (x0 < x1)
                forks_.append(
                    QRectF(QPointF(x0, y0 - 2 - gap_), QPointF(x1 + gap_, y1 + 2 + gap_)));
        }
    }

    LinkPlan plan(const QList<GLinkPtr>& links) {
        const int n = int(links.size());
        std::vector<std::optional<LinkPath>> preferred(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) preferred[size_t(i)] = preferredPath(*links[i]);
        LinkPlan out(static_cast<size_t>(n));
        // Deferred links come after all the clear ones, whatever their index: if link 0 is blocked
        // and link 1 is clear, link 1 is placed first and link 0 is routed with link 1 already
        // there.
        std::vector<int> deferred;
        for (int i = 0; i < n; ++i) {
            const GLink& link = *links[i];
            // The entry stays none: an end names no existing substance, or the path has under two
            // points. Links in deferred therefore always have a preferred path.
            if (!preferred[size_t(i)]) continue;
            if (link.style == 4) {
                deferred.push_back(i);
                continue;
            }
            const LinkPath& path = *preferred[size_t(i)];
            const QList<QRectF> hard = hardFor(link);
            if (!clearDirect(link, path, hard)) {
                deferred.push_back(i);
                continue;
            }
            auto labels = placeLabels(link, path, hard, link.style == 3);
            if (!labels) {
                deferred.push_back(i);
                continue;
            }
            out[size_t(i)] = PlannedLink{path, link.style, std::move(*labels)};
            commit(*out[size_t(i)]);
        }
        for (int i : deferred) {
            out[size_t(i)] = reroute(*links[i], preferred[size_t(i)]);
            if (out[size_t(i)]) commit(*out[size_t(i)]);
        }
        return out;
    }

private:
    // The box a path is planned from, grown by 0.35 of the font size (7 px at 20). ownBox gives
    // the bare box, for testing whether a path runs through its own substance. Both return none
    // for an unknown node or an index out of range.
    std::optional<QRectF> endBox(int node, int sub) const {
        auto it = subs_.constFind(node);
        if (it == subs_.constEnd() || sub < 0 || sub >= it->size()) return std::nullopt;
        return inflate((*it)[sub], 0.35 * f_);
    }

    std::optional<QRectF> ownBox(int node, int sub) const {
        auto it = subs_.constFind(node);
        if (it == subs_.constEnd() || sub < 0 || sub >= it->size()) return std::nullopt;
        return (*it)[sub];
    }

    std::optional<LinkPath> preferredPath(const GLink& link) const {
        const auto a = endBox(link.aNode, link.aSub), b = endBox(link.bNode, link.bSub);
        if (!a || !b) return std::nullopt;
        const LinkPath p = linkPoints(
            *a, *b, link.bend, hasContent_ ? std::optional(content_) : std::nullopt,
            linkSide(link.sideA), linkSide(link.sideB), link.style, aroundOuter(f_), laneStub(f_));
        if (p.size() < 2) return std::nullopt;
        return p;
    }

    // A foreign node blocks as one box, gaps between its substances included. In an end node each
    // substance blocks alone and the linked one is left out, since the path must reach it: a link
    // from substance 0 of a two-substance node finds only substance 1 in its way there.
    QList<QRectF> hardFor(const GLink& link) const {
        QList<QRectF> hard;
        QList<int> nodes = subs_.keys();
        std::sort(nodes.begin(), nodes.end());
        for (int node : nodes) {
            const QList<QRectF>& boxes = subs_[node];
            if (boxes.isEmpty()) continue;
            if (node != link.aNode && node != link.bNode) {
                QRectF u = boxes.front();
                for (const QRectF& r : boxes) u = u.united(r);
                hard.append(inflate(u, lane_));
                continue;
            }
            for (int s = 0; s < int(boxes.size()); ++s) {
                if ((node == link.aNode && s == link.aSub) ||
                    (node == link.bNode && s == link.bSub))
                    continue;
                hard.append(inflate(boxes[s], lane_));
            }
        }
        hard += obstacles_;
        hard += forks_;
        return hard;
    }

    bool crossesPlaced(const LinkPath& path) const {
        // Placed boxes reach 3 px around their segments; taking 2.5 off leaves 0.5, so a path may
        // run close beside an earlier link but not across it.
        for (const QRectF& r : placedSegments_)
            if (pathHits(path, r.adjusted(2.5, 2.5, -2.5, -2.5))) return true;
        return false;
    }

    bool clearDirect(const GLink& link, const LinkPath& path, const QList<QRectF>& hard) const {
        for (const QRectF& r : hard)
            if (pathHits(path, r)) return false;
        // The hard list leaves out the two linked substances, so this catches a path that runs
        // back through one of its own ends.
        for (const auto& own : {ownBox(link.aNode, link.aSub), ownBox(link.bNode, link.bSub)})
            if (own && pathHits(path, own->adjusted(1, 1, -1, -1))) return false;
        for (const QRectF& r : placedLabels_)
            if (pathHits(path, r)) return false;
        return !crossesPlaced(path);
    }

    bool labelOk(const QRectF& rect, const LinkPath& path, const QList<QRectF>& hard) const {
        const QRectF r = rect.adjusted(1, 1, -1, -1);
        const QRectF room = inflate(bounds_, 0.5 * f_);
        auto in = [&](QPointF p) {
            return room.left() <= p.x() && p.x() < room.right() && room.top() <= p.y() &&
                   p.y() < room.bottom();
        };
        if (!in(r.topLeft()) || !in(r.bottomRight())) return false;
        for (const QRectF& h : hard)
            if (overlapsStrictly(r, h.adjusted(0.5, 0.5, -0.5, -0.5))) return false;
        for (const QRectF& l : placedLabels_)
            if (overlapsStrictly(r, l.adjusted(0.5, 0.5, -0.5, -0.5))) return false;
        for (const QRectF& s : placedSegments_)
            if (overlapsStrictly(r, s)) return false;
        // The label keeps 2 px from its own link. placeLabels sets it 3 or 5 px off the line, so
        // the segment it belongs to lets a level or upright label place pass, while another leg of
        // the same path can still rule it out.
        return !pathHits(path, inflate(rect, 2));
    }

    // None means that no anchor takes all the texts; an empty vector means that the link has no
    // labels, which counts as success. The texts go together to one anchor. After every anchor has
    // failed, a second round swaps the sides, putting the top text below and the bottom one above.
    std::optional<std::vector<PlannedLabel>> placeLabels(const GLink& link, const LinkPath& path,
                                                         const QList<QRectF>& hard,
                                                         bool around) const {
        struct Text {
            QString text;
            QSizeF size;
            bool upper;
        };
        std::vector<Text> texts;
        for (const auto& [items, upper] :
             {std::pair{&link.top, true}, std::pair{&link.bottom, false}}) {
            const QString t = markCarbon(linkLabel(*items));
            if (t.isEmpty()) continue;
            texts.push_back({t, MarkedPaint(t, labelStyle_).size(), upper});
        }
        if (texts.empty()) return std::vector<PlannedLabel>{};
        std::vector<LinkAnchor> anchors{linkAnchor(path, around)};
        std::vector<std::pair<double, int>> segs;  // (order key, segment)
        for (int i = 0; i + 1 < int(path.size()); ++i) {
            const QPointF d = path[i + 1] - path[i];
            const double len = std::hypot(d.x(), d.y());
            if (len < 10) continue;
            // Sorting by this key puts level segments first and the rest after them, each group
            // longest first: a level one of 120 gets -120, an upright one of 300 gets 1e9 - 300.
            segs.push_back({(std::abs(d.y()) < 0.5 ? 0 : 1e9) - len, i});
        }
        std::stable_sort(segs.begin(), segs.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [key, i] : segs) {
            const QPointF d = path[i + 1] - path[i];
            // Anything not level counts as vertical here, slanted segments too, so its labels go
            // left and right of the middle.
            anchors.push_back({(path[i] + path[i + 1]) / 2, {0, -1}, !(std::abs(d.y()) < 0.5)});
        }
        for (const bool swapped : {false, true}) {
            for (const LinkAnchor& anchor : anchors) {
                std::vector<PlannedLabel> placed;
                bool ok = true;
                for (const Text& t : texts) {
                    const bool upper = t.upper != swapped;
                    QPointF centre;
                    if (anchor.vertical)
                        centre =
                            anchor.mid + QPointF((upper ? -1 : 1) * (t.size.width() / 2 + 5), 0);
                    else
                        centre =
                            anchor.mid + anchor.up * ((upper ? 1 : -1) * (t.size.height() / 2 + 3));
                    const QRectF rect(centre - QPointF(t.size.width() / 2, t.size.height() / 2),
                                      t.size);
                    if (!labelOk(rect, path, hard)) {
                        ok = false;
                        break;
                    }
                    placed.push_back({t.text, rect.topLeft()});
                }
                if (ok) return placed;
            }
        }
        return std::nullopt;
    }

    // Each segment becomes a box grown by 3 px, and a slanted one blocks its whole bounding
    // rectangle: from (0, 0) to (100, 60) that is -3 to 103 by -3 to 63. Labels are measured again
    // in the same style, so the boxes match the sizes placeLabels tested.
    void commit(const PlannedLink& planned) {
        for (int i = 0; i + 1 < int(planned.points.size()); ++i)
            placedSegments_.append(
                inflate(segmentBox(planned.points[i], planned.points[i + 1]), 3));
        for (const PlannedLabel& l : planned.labels) {
            const QSizeF s = MarkedPaint(l.text, labelStyle_).size();
            placedLabels_.append(QRectF(l.topLeft, s).adjusted(-1, -1, 1, 1));
        }
    }

    // Only style 3 changes here: a left or right side becomes bottom when the box lies below the
    // middle of the content, otherwise top.
    int resolve(int side, const QRectF& box, int style) const {
        side = linkSide(side);
        if (style == 3 && (side == 0 || side == 1)) {
            const QPointF c = hasContent_ ? content_.center() : box.center();
            return box.center().y() > c.y() ? 3 : 2;
        }
        return side;
    }

    std::optional<LinkPath> tryRoute(const QRectF& a, const QRectF& b, const QList<QRectF>& hard,
                                     int sideA, int sideB, double bendCost, bool strict) {
        if (stats_) ++stats_->routerCalls;
        QList<QRectF> hardAll = hard + placedLabels_;
        // Copied before the strict segments are added, so in either mode this list holds only the
        // fixed obstacles and the placed labels.
        const QList<QRectF> stubHard = hardAll;
        QList<QRectF> soft;
        for (const QRectF& s : placedSegments_) {
            if (strict)
                hardAll.append(inflate(s, 0.3 * f_));
            else
                soft.append(inflate(s, 0.45 * f_));
        }
        return routeSnake(a, b, hardAll, bounds_.adjusted(3, 3, -3, -3), sideA, sideB, lane_,
                          std::max(0.9 * f_, 18.0), std::max(2.2 * f_, 22.0), bendCost, soft,
                          &stubHard);
    }

    std::optional<PlannedLink> reroute(const GLink& link,
                                       const std::optional<LinkPath>& preferred) {
        const auto a = endBox(link.aNode, link.aSub), b = endBox(link.bNode, link.bSub);
        if (!a || !b) return std::nullopt;
        const QList<QRectF> hard = hardFor(link);
        std::vector<std::pair<int, int>> pairs;
        int sa = resolve(link.sideA, *a, link.style), sb = resolve(link.sideB, *b, link.style);
        // A style 4 link with a horizontal side does not start with its stored pair; the list then
        // opens with top to top, which becomes the pair free of the 150 surcharge. Either way the
        // list ends up with all 16 pairs, each once.
        const bool storedGiven =
            !(link.style == 4 && (isHorizontalSide(sa) || isHorizontalSide(sb)));
        if (storedGiven) pairs.push_back({sa, sb});
        for (int s : {2, 3, 0, 1})
            for (int t : {2, 3, 0, 1})
                if (std::find(pairs.begin(), pairs.end(), std::pair{s, t}) == pairs.end())
                    pairs.push_back({s, t});

        // Adds 3000 for each end segment that meets a placed link, once however many it meets. A
        // two-point path has one segment for both ends, and the break at last == 0 keeps it from
        // being charged twice.
        auto endPenalty = [&](const LinkPath& p) {
            double pen = 0;
            const int last = int(p.size()) - 2;
            for (int seg : {0, last}) {
                const QRectF box = inflate(segmentBox(p[seg], p[seg + 1]), 2);
                for (const QRectF& s : placedSegments_)
                    if (overlapsStrictly(box, s)) {
                        pen += 3000;
                        break;
                    }
                if (last == 0) break;
            }
            return pen;
        };

        std::optional<PlannedLink> best;
        double bestCost = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < pairs.size(); ++k) {
            const auto [s, t] = pairs[k];
            std::optional<LinkPath> path;
            std::optional<std::vector<PlannedLabel>> labels;
            // The dearer bend is tried only when the cheaper one gave no route or no room for the
            // labels, so a pair takes one or two router calls.
            for (const double bend : {60.0, 200.0}) {
                path = tryRoute(*a, *b, hard, s, t, bend, false);
                if (path) labels = placeLabels(link, *path, hard, false);
                if (path && labels) break;
            }
            if (!path || !labels) continue;
            // Every pair but the first of the list pays for leaving it.
            const double cost = costOf(*path) + (k == 0 ? 0 : 150) + endPenalty(*path);
            if (cost < bestCost) {
                bestCost = cost;
                best = PlannedLink{*path, 2, std::move(*labels)};
            }
        }
        // A winner that crosses an earlier link is dropped, and all pairs are tried again with the
        // placed links as hard obstacles, now without the surcharge and the end penalty. If that
        // finds nothing, the crossing route does not come back: the preferred path is used.
        if (best && crossesPlaced(best->points)) {
            best.reset();
            bestCost = std::numeric_limits<double>::infinity();
            for (const auto& [s, t] : pairs) {
                const std::optional<LinkPath> path = tryRoute(*a, *b, hard, s, t, 60, true);
                if (!path) continue;
                auto labels = placeLabels(link, *path, hard, false);
                if (!labels) continue;
                const double cost = costOf(*path);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = PlannedLink{*path, 2, std::move(*labels)};
                }
            }
        }
        if (best) return best;
        return onPreferred(link, preferred, hard);
    }

    // A link without a clear route takes its preferred path, as the board
    // draws it, even across what lies in its way: a printed chain must not
    // lack an arrow the teacher drew. Its labels go where they find room.
    std::optional<PlannedLink> onPreferred(const GLink& link,
                                           const std::optional<LinkPath>& preferred,
                                           const QList<QRectF>& hard) const {
        if (!preferred) return std::nullopt;
        auto labels = placeLabels(link, *preferred, hard, link.style == 3);
        // Style 4 becomes 1, as a planned link holds only styles 0 to 3. When placeLabels finds no
        // room for all the texts, the link is returned with no labels.
        return PlannedLink{*preferred, link.style == 4 ? 1 : link.style,
                           labels ? std::move(*labels) : std::vector<PlannedLabel>{}};
    }

    const QHash<int, QList<QRectF>>& subs_;
    double f_;
    QRectF bounds_;
    LinkPlanStats* stats_;
    TextStyle labelStyle_;
    double lane_ = 0, gap_ = 0;
    QRectF content_;
    bool hasContent_ = false;
    // Fixed once the constructor is done; the two placed lists below grow with each commit.
    QList<QRectF> obstacles_, forks_;
    QList<QRectF> placedSegments_, placedLabels_;
};

}  // namespace

LinkPlan planChainLinks(const QHash<int, LinkEdgeInfo>& edgeInfo,
                        const QHash<int, QRectF>& edgeBoxes, const std::optional<QString>& family,
                        const QColor& color, const QList<GLinkPtr>& links,
                        const QHash<int, QList<QRectF>>& substanceBoxes, double fontPx,
                        const QRectF& bounds, LinkPlanStats* stats) {
    Planner planner(edgeInfo, edgeBoxes, family, color, substanceBoxes, fontPx, bounds, stats);
    return planner.plan(links);
}

}  // namespace zm
