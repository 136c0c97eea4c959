// Cross-links of a generated chain: extra arrows between two substances the
// chain already shows, each standing for a reaction of the topic that the
// chain does not use. Right-angled links join a node to one of its
// ancestors, below the chain or above it, in lanes that never overlap;
// up to two more go around the outside.

#include <algorithm>
#include <tuple>

#include "app/topics/topic_gen_pass.h"

namespace zm::gen {

namespace {

// Caps both selection passes together: two right-angled links leave room for one outside link, and
// three leave none.
constexpr int kMaxLinks = 3;
// Sides must be nonzero, because sideOf returns 0 for a node that no branch places on a side.
// CLink's default of 3 equals the bottom side.
constexpr int kSideTop = 2;
constexpr int kSideBottom = 3;

using End = LinkEnd;
using Candidate = LinkCandidate;

// An interval of LinkEnd positions with both ends included, so links that merely meet collide:
// 8..16 and 16..24 do, 8..16 and 17..24 do not.
struct Span {
    int low;
    int high;
    bool collides(const Span& o) const { return !(o.high < low || o.low > high); }
};

bool isFree(const std::vector<Span>& lane, const Span& s) {
    return std::none_of(lane.begin(), lane.end(), [&](const Span& o) { return o.collides(s); });
}

}  // namespace

std::vector<CLink> Gen::_computeLinks(int root) {
    std::vector<CLink> links;
    computeLinksInto_(root, links);
    return links;
}

// Counts in a reused scratch vector, which the next count overwrites, and leaves linkCache_ alone,
// so weighing many roots stores nothing per root.
int Gen::linkCount(int root) {
    computeLinksInto_(root, linksScratch_);
    return int(linksScratch_.size());
}

// Numbers the chain's nodes, records where each key is shown, lists candidate reactions by
// distance, then picks from that list twice: first right-angled links, then outside ones. It works
// in the pass's shared scratch members, so two runs on one Gen must not overlap.
void Gen::computeLinksInto_(int root, std::vector<CLink>& links) {
    links.clear();
    // pre: the steps in pre-order (node k is steps[k - 1]) with their parents' nodes.
    std::vector<int>& steps = stepsScratch_;
    std::vector<int>& parent = parentScratch_;  // by node; the top node has none
    steps.clear();
    // Slot 0 stands for the top node, so parent is indexed by node while steps is indexed by node
    // - 1.
    parent.assign(1, -1);
    {
        std::vector<std::pair<int, int>>& stack = pairStackScratch_;
        stack.assign(1, {root, 0});
        while (!stack.empty()) {
            auto [s, p] = stack.back();
            stack.pop_back();
            steps.push_back(s);
            parent.push_back(p);
            const int node = int(steps.size());
            const Step& st = step(s);
            // Pushing the children in reverse pops child[0] first. A root with children A and B,
            // where A has child C, gives root 1, A 2, C 3, B 4. A parent therefore has a lower
            // number than its descendants, which forcedLane relies on.
            for (int c = st.childCount() - 1; c >= 0; --c) stack.push_back({st.child[c], node});
        }
    }
    // The top node has no step of its own; it counts as having one child, the root step, and so is
    // no branch.
    auto childCountOf = [&](int node) {
        return node > 0 ? step(steps[size_t(node - 1)]).childCount() : 1;
    };
    auto isFirstChild = [&](int node) {
        const int p = parent[size_t(node)];
        return p > 0 && step(steps[size_t(p - 1)]).child[0] == steps[size_t(node - 1)];
    };

    // A new stamp makes the marks of earlier runs stale without clearing the arrays. When the
    // counter wraps to 0 the old marks could match again, so they are zeroed and counting restarts
    // at 1, which no cleared entry equals.
    if (++stamp_ == 0) {
        std::fill(whereStamp_.begin(), whereStamp_.end(), 0);
        std::fill(reactionStamp_.begin(), reactionStamp_.end(), 0);
        std::fill(seenStamp_.begin(), seenStamp_.end(), 0);
        stamp_ = 1;
    }
    const unsigned stamp = stamp_;
    // where: the first end at which each key is shown.
    std::vector<int>& whereKeys = whereKeysScratch_;
    whereKeys.clear();
    auto place = [&](int key, End e) {
        // The first place wins. With the top node placed before the products, a substance that is
        // both a starting reactant and a later product is linked at node 0, and whereKeys holds
        // each key once.
        if (whereStamp_[size_t(key)] == stamp) return;
        whereStamp_[size_t(key)] = stamp;
        whereEnd_[size_t(key)] = {e.node, e.sub};
        whereKeys.push_back(key);
    };
    const R& top = reactions[size_t(step(root).reaction)];
    for (size_t j = 0; j < top.leftId.size(); ++j) place(top.leftId[j], End{0, int(j)});
    for (size_t k = 0; k < steps.size(); ++k) place(productKey(steps[k]), End{int(k) + 1, 0});
    // Valid only for keys stamped in this run; for others whereEnd_ may still hold an end from
    // another chain.
    auto endOf = [&](int key) {
        const auto [node, sub] = whereEnd_[size_t(key)];
        return End{node, sub};
    };
    // Marks the chain's own reactions, which both ways of making candidates then skip.
    for (int s : steps) reactionStamp_[size_t(step(s).reaction)] = stamp;

    // Candidates: unused reactions with a reactant and a product the chain
    // shows, in the order of distance, reaction and left substance. When few
    // reactions touch the chain's keys they are all visited at once;
    // otherwise the candidates are made one distance at a time from the
    // pairs of keys, as far as the links below ask for them, since a chain
    // usually has its links after the shortest distances.
    size_t viaConsumers = 0, viaProducers = 0;
    // A reaction reached from two keys is counted twice, so the sums are upper bounds on the
    // distinct reactions to visit.
    for (int key : whereKeys) {
        viaConsumers += consumers[size_t(key)].size();
        viaProducers += producers[size_t(key)].size();
    }
    std::vector<Candidate>& candidates = candidateScratch_;
    candidates.clear();
    const int nodes = int(steps.size()) + 1;
    int nextDistance = nodes;  // the next distance to make; nodes when all are made
    // A candidate needs a shown reactant and a shown product, so going through either side finds
    // them all and the smaller side suffices. With 60 visits via consumers and 40 via producers,
    // the producers are used under the default limit of 48.
    if (std::min(viaConsumers, viaProducers) <= linkDirectVisits) {
        const auto& via = viaConsumers <= viaProducers ? consumers : producers;
        std::vector<int>& marked = markedScratch_;
        marked.clear();
        for (int key : whereKeys)
            for (int i : via[size_t(key)])
                if (reactionStamp_[size_t(i)] != stamp && seenStamp_[size_t(i)] != stamp) {
                    seenStamp_[size_t(i)] = stamp;
                    marked.push_back(i);
                }
        std::sort(marked.begin(), marked.end());
        for (int i : marked) {
            // The reaction's keys lie left then right in one run. With 2 left keys out of 3, k = 2
            // is the right substance 0, hence k - lefts below.
            const int* keys = sideKeys_.data() + sideBegin_[size_t(i)];
            const int lefts = sideSplit_[size_t(i)];
            const int all = sideBegin_[size_t(i) + 1] - sideBegin_[size_t(i)];
            for (int j = 0; j < lefts; ++j) {
                if (whereStamp_[size_t(keys[j])] != stamp) continue;
                const End q = endOf(keys[j]);
                for (int k = lefts; k < all; ++k) {
                    if (whereStamp_[size_t(keys[k])] != stamp) continue;
                    const End e = endOf(keys[k]);
                    // Both substances stand in the same node, as two reactants of the top node
                    // can, so there is nothing to join.
                    if (e.node == q.node) continue;
                    // The chain already has an arrow from this parent to this child. The opposite
                    // direction, child back to parent, stays allowed.
                    if (e.node > 0 && parent[size_t(e.node)] == q.node) continue;
                    candidates.push_back(
                        Candidate{std::abs(q.node - e.node), i, j, k - lefts, q, e});
                }
            }
        }
        // Candidates of one reaction and left substance were pushed with rising right index, and
        // the stable sort keeps that. The order thus matches the one makeDistance gives, and the
        // chosen links do not depend on which way was taken.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) {
                             if (a.distance != b.distance) return a.distance < b.distance;
                             if (a.reaction != b.reaction) return a.reaction < b.reaction;
                             return a.left < b.left;
                         });
    } else {
        nextDistance = 1;
    }
    // The keys each node owns in the where map, for the pairs of keys.
    std::vector<std::pair<int, int>>& owned = ownedScratch_;  // (sub, key) per node, flat
    std::vector<int>& ownedBegin = ownedBeginScratch_;
    if (nextDistance < nodes) {
        owned.clear();
        // The extra entry closes the last node's range, so node x owns the entries from
        // ownedBegin[x] up to ownedBegin[x + 1].
        ownedBegin.assign(size_t(nodes) + 1, 0);
        for (int x = 0; x < nodes; ++x) {
            ownedBegin[size_t(x)] = int(owned.size());
            if (x == 0) {
                // These keys were all placed in this run, so whereEnd_ is current without a stamp
                // check. A key listed twice on the left is owned only by its first index.
                for (size_t j = 0; j < top.leftId.size(); ++j)
                    if (whereEnd_[size_t(top.leftId[j])] == std::pair{0, int(j)})
                        owned.push_back({int(j), top.leftId[j]});
            } else {
                const int key = productKey(steps[size_t(x - 1)]);
                // A product shown earlier in the chain is owned there, so this node may own
                // nothing and its range is then empty.
                if (whereEnd_[size_t(key)] == std::pair{x, 0}) owned.push_back({0, key});
            }
        }
        ownedBegin[size_t(nodes)] = int(owned.size());
    }
    // Appends the candidates whose node numbers differ by d, in both directions. With 4 nodes and
    // d = 2 the pairs are 0 to 2, 2 to 0, 1 to 3 and 3 to 1.
    auto makeDistance = [&](int d) {
        const size_t from = candidates.size();
        auto pairUp = [&](int x, int y) {
            if (y > 0 && parent[size_t(y)] == x) return;  // the chain has that arrow
            for (int a = ownedBegin[size_t(x)]; a < ownedBegin[size_t(x) + 1]; ++a)
                for (int b = ownedBegin[size_t(y)]; b < ownedBegin[size_t(y) + 1]; ++b) {
                    const auto [first, last] =
                        pairRange(owned[size_t(a)].second, owned[size_t(b)].second);
                    for (int e = first; e < last; ++e) {
                        const PairEntry& p = pairEntries_[size_t(e)];
                        if (reactionStamp_[size_t(p.reaction)] == stamp) continue;
                        candidates.push_back(Candidate{d, p.reaction, p.left, p.right,
                                                       End{x, owned[size_t(a)].first},
                                                       End{y, owned[size_t(b)].first}});
                    }
                }
        };
        for (int x = 0; x + d < nodes; ++x) {
            pairUp(x, x + d);
            pairUp(x + d, x);
        }
        // Only the new block is sorted. Earlier entries are addressed by index and must not move,
        // and since d grows from block to block the whole list stays ordered by distance.
        std::sort(candidates.begin() + long(from), candidates.end(),
                  [](const Candidate& a, const Candidate& b) {
                      if (a.reaction != b.reaction) return a.reaction < b.reaction;
                      if (a.left != b.left) return a.left < b.left;
                      return a.right < b.right;
                  });
    };
    // Whether candidate i exists, making further distances as needed.
    auto have = [&](size_t i) {
        while (i >= candidates.size() && nextDistance < nodes) makeDistance(nextDistance++);
        return i < candidates.size();
    };

    // The lane a right-angled link between two nodes must take: 0 below,
    // 1 above, -1 either, -2 none (the nodes are not ancestor and descendant,
    // or the way between them changes branch sides).
    auto forcedLane = [&](int x, int y) {
        // Climbs from the higher number to the lower, so the order of the arguments does not
        // matter. Take node 1 with children 2 and 4, and node 3 below 2: nodes 3 and 1 give lane
        // 1, and nodes 4 and 2 give -2, as the parent of 4 is already below 2.
        int low = std::min(x, y), high = std::max(x, y);
        int seen = -1;  // -1 no branch yet, else 1 for a first child, 0 for a later one
        while (high != low) {
            if (high == 0) return -2;
            const int p = parent[size_t(high)];
            if (p < low) return -2;
            if (p > 0 && childCountOf(p) > 1) {
                const int first = isFirstChild(high) ? 1 : 0;
                // A way that is a first child at one branch and a later child at another has no
                // single lane to run in.
                if (seen >= 0 && seen != first) return -2;
                seen = first;
            }
            high = p;
        }
        if (seen >= 0) return seen;
        // No branch lies between the two nodes, so the nearest branch above the lower one decides.
        // In the same example nodes 2 and 3 give 1, while nodes 0 and 1 have no branch above them
        // and give -1.
        for (int n = low; n > 0;) {
            const int p = parent[size_t(n)];
            if (p > 0 && childCountOf(p) > 1) return isFirstChild(n) ? 1 : 0;
            n = p;
        }
        return -1;
    };
    // The side comes from the nearest branch above the node: the top for a first child, the bottom
    // for a later one, 0 on an unbranched stretch from the top node.
    auto sideOf = [&](int node) {
        for (int n = node; n > 0;) {
            const int p = parent[size_t(n)];
            if (p > 0 && childCountOf(p) > 1) return isFirstChild(n) ? kSideTop : kSideBottom;
            n = p;
        }
        return 0;
    };

    std::vector<std::pair<int, int>> usedPairs;
    std::vector<int> usedReactions;
    auto reactionUsed = [&](int i) {
        return std::find(usedReactions.begin(), usedReactions.end(), i) != usedReactions.end();
    };
    // Compares nodes, not substances, and keeps direction: a second link from node 0 to node 3 is
    // refused even from another reactant, but one from 3 to 0 is not.
    auto pairUsed = [&](const Candidate& c) {
        return std::find(usedPairs.begin(), usedPairs.end(), std::pair{c.q.node, c.r.node}) !=
               usedPairs.end();
    };
    std::vector<Span> lanes[2];
    struct SideSpan {
        Span span;
        int side;
    };
    std::vector<SideSpan> spans;
    auto accept = [&](const Candidate& c, int style, int sideA, int sideB) {
        usedPairs.push_back({c.q.node, c.r.node});
        usedReactions.push_back(c.reaction);
        links.push_back(CLink{.aNode = c.q.node,
                              .aSub = c.q.sub,
                              .bNode = c.r.node,
                              .bSub = c.r.sub,
                              .style = style,
                              .sideA = sideA,
                              .sideB = sideB,
                              .reaction = c.reaction,
                              .left = c.left});
    };

    // The limit is tested before have, so no further distance is made once the links are full.
    for (size_t ci = 0; int(links.size()) < kMaxLinks && have(ci); ++ci) {
        const Candidate& c = candidates[ci];
        if (reactionUsed(c.reaction) || pairUsed(c)) continue;
        const int forced = forcedLane(c.q.node, c.r.node);
        if (forced == -2) continue;
        const Span span{std::min(c.q.pos(), c.r.pos()), std::max(c.q.pos(), c.r.pos())};
        int lane = -1;
        // Below is tried first, so an unforced link goes above only when its span collides with
        // one below.
        for (int l : {0, 1}) {
            if (forced >= 0 && l != forced) continue;
            if (isFree(lanes[l], span)) {
                lane = l;
                break;
            }
        }
        if (lane < 0) continue;
        lanes[lane].push_back(span);
        const int side = lane == 0 ? kSideBottom : kSideTop;
        // Kept with its side for the outside links, which must not start or end under a
        // right-angled link.
        spans.push_back({span, side});
        accept(c, 1, side, side);
    }

    // An outside link may not share an end with any link already taken, so the ends of the first
    // pass are collected here and those of each new outside link are added.
    std::vector<End> ends;
    for (const CLink& l : links) {
        ends.push_back({l.aNode, l.aSub});
        ends.push_back({l.bNode, l.bSub});
    }
    auto isEnd = [&](const End& e) { return std::find(ends.begin(), ends.end(), e) != ends.end(); };
    std::vector<Span> detours;
    int around = 0;
    // Starts again from the shortest distance, so candidates refused above for want of a lane, or
    // for not being ancestor and descendant, get another chance.
    for (size_t ci = 0; int(links.size()) < kMaxLinks && around < 2 && have(ci); ++ci) {
        const Candidate& c = candidates[ci];
        if (reactionUsed(c.reaction) || pairUsed(c) || isEnd(c.q) || isEnd(c.r)) continue;
        const Span span{std::min(c.q.pos(), c.r.pos()), std::max(c.q.pos(), c.r.pos())};
        if (!isFree(detours, span)) continue;
        const int sa = sideOf(c.q.node), sb = sideOf(c.r.node);
        // An end without a side of its own takes the other end's, and the bottom if neither has
        // one. Sides 0 and 2 become 2 and 2; sides 2 and 3 stay different.
        const int sideA = sa != 0 ? sa : sb != 0 ? sb : kSideBottom;
        const int sideB = sb != 0 ? sb : sideA;
        // An end strictly within a right-angled link's span on the same side is enclosed by it. A
        // bottom link over 8..24 shuts in node 2, at position 16, from below but not from above.
        const bool inside = std::any_of(spans.begin(), spans.end(), [&](const SideSpan& s) {
            return (s.side == sideA && s.span.low < c.q.pos() && c.q.pos() < s.span.high) ||
                   (s.side == sideB && s.span.low < c.r.pos() && c.r.pos() < s.span.high);
        });
        if (inside) continue;
        detours.push_back(span);
        ends.push_back(c.q);
        ends.push_back(c.r);
        accept(c, 3, sideA, sideB);
        ++around;
    }
}

// Builds the table pairRange reads: sorting puts equal key pairs next to each other, pairEntries_
// stores them as one run, and a slot per distinct pair holds that run's bounds.
void Gen::indexKeyPairs_() {
    struct Row {
        int l, r;
        PairEntry entry;
    };
    std::vector<Row> rows;
    for (size_t i = 0; i < reactions.size(); ++i) {
        const R& r = reactions[i];
        // A reaction with 2 left and 2 right substances adds 4 rows, each with its indices on both
        // sides.
        for (size_t j = 0; j < r.leftId.size(); ++j)
            for (size_t k = 0; k < r.rightId.size(); ++k)
                rows.push_back({r.leftId[j], r.rightId[k], {int(i), int(j), int(k)}});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.l, a.r, a.entry.reaction, a.entry.left, a.entry.right) <
               std::tie(b.l, b.r, b.entry.reaction, b.entry.left, b.entry.right);
    });
    pairEntries_.clear();
    size_t distinct = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].l != rows[i - 1].l || rows[i].r != rows[i - 1].r) ++distinct;
    // The size stays a power of two so that size - 1 works as a mask, and is at least twice the
    // number of pairs, so an empty slot always remains to end a probe. 20 distinct pairs give 64
    // slots.
    size_t size = 16;
    while (size < distinct * 2) size *= 2;
    pairSlots_.assign(size, PairSlot{});
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        while (end < rows.size() && rows[end].l == rows[i].l && rows[end].r == rows[i].r) ++end;
        const int first = int(pairEntries_.size());
        for (size_t e = i; e < end; ++e) pairEntries_.push_back(rows[e].entry);
        const std::uint64_t key = pairKey_(rows[i].l, rows[i].r);
        // Must stay the same computation as in pairRange, including the step to the next slot, or
        // stored pairs would not be found.
        size_t slot = size_t(key * 0x9E3779B97F4A7C15ull >> 40) & (size - 1);
        while (pairSlots_[slot].first >= 0) slot = (slot + 1) & (size - 1);
        // The last bound is one past the run's end.
        pairSlots_[slot] = PairSlot{key, first, int(pairEntries_.size())};
        i = end;
    }
}

// Needs indexKeyPairs_ to have run, since the mask is taken from a table that is not empty. The
// result is a half-open range into pairEntries_.
std::pair<int, int> Gen::pairRange(int leftKey, int rightKey) const {
    const std::uint64_t key = pairKey_(leftKey, rightKey);
    const size_t mask = pairSlots_.size() - 1;
    for (size_t slot = size_t(key * 0x9E3779B97F4A7C15ull >> 40) & mask;;
         slot = (slot + 1) & mask) {
        const PairSlot& s = pairSlots_[slot];
        // Reaching an empty slot proves the pair absent; the equal bounds make the caller's loop
        // run zero times.
        if (s.first < 0) return {0, 0};
        if (s.key == key) return {s.first, s.last};
    }
}

// Links are computed once per root, so the chain below it must be complete before the first call.
// The returned reference stays valid as other roots are added, because unordered_map does not move
// its elements.
const std::vector<CLink>& Gen::linkSpecs(int root) {
    auto it = linkCache_.find(root);
    if (it == linkCache_.end()) it = linkCache_.emplace(root, _computeLinks(root)).first;
    return it->second;
}

QList<GLinkPtr> Gen::links(int root) {
    QList<GLinkPtr> out;
    for (const CLink& l : linkSpecs(root)) {
        const R& r = reactions[size_t(l.reaction)];
        // The label gets the key of the substance the link starts from, so it names only the other
        // reactants.
        out.append(makeLink(GLink{.aNode = l.aNode,
                                  .aSub = l.aSub,
                                  .bNode = l.bNode,
                                  .bSub = l.bSub,
                                  .style = l.style,
                                  .sideA = l.sideA,
                                  .sideB = l.sideB,
                                  .top = _label(l.reaction, r.leftId[size_t(l.left)])}));
    }
    return out;
}

// With reactants A and B, A arriving and the condition t, the label is "B (t)"; with A alone it is
// "(t)". Without an arriving key no reactant is listed, only the condition.
GItems Gen::_label(int reaction, std::optional<int> arrivingKey) const {
    const R& r = reactions[size_t(reaction)];
    QStringList texts;
    if (arrivingKey) {
        bool skipped = false;
        for (size_t j = 0; j < r.leftId.size(); ++j) {
            // Only the first match is left out, so a substance listed twice on the left still
            // appears once.
            if (!skipped && r.leftId[j] == *arrivingKey) {
                skipped = true;
                continue;
            }
            const Substance& s = *r.reaction->left[qsizetype(j)];
            texts.append(s.g.isEmpty() ? withoutCoef(s.t) : s.g);
        }
    }
    const QString cond = r.cond();
    if (texts.isEmpty() && cond.isEmpty()) return {};
    if (texts.isEmpty()) {
        texts.append(u'(' + cond + u')');
    } else if (!cond.isEmpty()) {
        // The condition joins the last reactant's text instead of becoming an item of its own.
        texts.last() += QStringLiteral(" (") + cond + u')';
    }
    GItems items;
    for (const QString& t : texts) items.append(makeItem(GItem{.text = t}));
    return items;
}

}  // namespace zm::gen
