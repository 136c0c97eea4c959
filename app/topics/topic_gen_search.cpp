// The search for candidate chains: every maximal unbranched path of the
// topic's reactions in which a product of each reaction is a reactant of the
// next, the same with a linking substance allowed to repeat, or randomly
// grown branched chains; and the choice of a varied set of them.
//
// The used reactions and keys change in place on the way down and are undone
// on the way back; only the paths that are kept are copied.

#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>

#include "app/topics/topic_gen_pass.h"

namespace zm::gen {

namespace {

// Upper limit on the step() calls that do work in one PathSearch, shared by all starting
// reactions.
constexpr int kCallBudget = 400000;
constexpr int kTreeTries = 20000;
// Counts repeats since the last new tree, not over the whole run: each new tree sets the counter
// back to zero.
constexpr int kTreeDuplicates = 1500;

}  // namespace

// Reactions get a flag but keys get a counter, since one key can be marked several times and each
// mark is taken back separately.
Gen::Used Gen::freshUsed() const {
    return Used{std::vector<char>(reactions.size(), 0), std::vector<int>(size_t(keyCount()), 0)};
}

// Outside repeat mode a key serves once. In repeat mode a used key may return if it is not a start
// reactant and has been a link product once or twice, so the third use is the last.
bool Gen::canUse(int key, const Used& used) const {
    if (used.keys[size_t(key)] == 0) return true;
    if (!repeatMode) return false;
    if (startKeys[size_t(key)]) return false;
    const int n = repeatCounts[size_t(key)];
    return n >= 1 && n < 3;
}

namespace {

// Whether some product of the reaction may carry the chain on now.
bool anyFresh(const Gen& g, int reaction, const Gen::Used& used) {
    for (int key : g.reactions[size_t(reaction)].rightId)
        if (!g.isBlocked(key) && g.canUse(key, used)) return true;
    return false;
}

}  // namespace

// Leaves out reactions that are already used and those with no product able to carry the chain, so
// each reaction returned can really be added.
std::vector<int> Gen::nextOf(int reaction, int product, const Used& used) const {
    std::vector<int> out;
    const int key = reactions[size_t(reaction)].rightId[size_t(product)];
    for (int c : consumers[size_t(key)])
        if (!used.reactions[size_t(c)] && anyFresh(*this, c, used)) out.push_back(c);
    return out;
}

// Same test as nextOf, stopping at the first hit. The two must agree, because this one decides
// whether a chain has reached its end.
bool Gen::hasNext(int reaction, int product, const Used& used) const {
    const int key = reactions[size_t(reaction)].rightId[size_t(product)];
    for (int c : consumers[size_t(key)])
        if (!used.reactions[size_t(c)] && anyFresh(*this, c, used)) return true;
    return false;
}

// Returns positions in rightId, not keys. A key listed twice is offered once, at its first
// position: with keys 7, 7, 9, all usable, the result is 0 and 2.
std::vector<int> Gen::freshProducts(int reaction, const Used& used) const {
    std::vector<int> out;
    const std::vector<int>& keys = reactions[size_t(reaction)].rightId;
    for (size_t d = 0; d < keys.size(); ++d) {
        if (isBlocked(keys[d]) || !canUse(keys[d], used)) continue;
        if (std::find(keys.begin(), keys.begin() + long(d), keys[d]) != keys.begin() + long(d))
            continue;
        out.push_back(int(d));
    }
    return out;
}

// Tells whether the chain could be longer at the front, which would make it just the tail of
// another chain. It looks for an unused producer of one of the start's unblocked reactants.
bool Gen::canPrepend(int start, const Used& used, const std::vector<int>& linkKeyCount) const {
    const std::vector<int>& lefts = reactions[size_t(start)].leftId;
    for (size_t a = 0; a < lefts.size(); ++a) {
        const int key = lefts[a];
        if (isBlocked(key)) continue;
        if (std::find(lefts.begin(), lefts.begin() + long(a), key) != lefts.begin() + long(a))
            continue;
        for (int b : producers[size_t(key)]) {
            if (used.reactions[size_t(b)]) continue;
            const std::vector<int>& bLefts = reactions[size_t(b)].leftId;
            // A producer that consumes one of the chain's link products does not count. As the
            // start it would mark that key as used, and the plain search could not then walk this
            // chain from it.
            if (std::none_of(bLefts.begin(), bLefts.end(),
                             [&](int k) { return linkKeyCount[size_t(k)] > 0; }))
                return true;
        }
    }
    return false;
}

namespace {

// One depth-first enumeration of paths, plain or with repeating link
// substances.
class PathSearch {
public:
    // The object works on the caller's Gen and also changes its startKeys and repeatCounts in
    // repeat mode. The extra slot in fresh_ allows indexing by path length.
    PathSearch(Gen& g, bool repeat)
        : g_(g),
          repeat_(repeat),
          used_(g.freshUsed()),
          linkKeys_(size_t(g.keyCount()), 0),
          fresh_(size_t(g.options.maxSteps) + 1) {}

    // Tries each reaction as the start and each of its usable products as the first link. The
    // start's marks are set here rather than in push(), and they are removed before the stop test,
    // so leaving early keeps the counters balanced.
    Gen::Paths run() {
        const int n = int(g_.reactions.size());
        for (int i = 0; i < n; ++i) {
            // Progress follows whichever is further along, the starts tried or the time spent, and
            // is scaled to end at 0.85.
            if (!repeat_) g_.prog(std::max(double(i) / n, g_._timeFrac()) * 0.85);
            const R& start = g_.reactions[size_t(i)];
            used_.reactions[size_t(i)] = 1;
            for (int key : start.leftId) {
                ++used_.keys[size_t(key)];
                if (repeat_) g_.startKeys[size_t(key)] = 1;
            }
            for (size_t j = 0; j < start.rightId.size(); ++j) {
                const int key = start.rightId[j];
                // Only the start's reactants are marked at this point, so this refuses a first
                // product that is also a reactant of the same reaction, in repeat mode too.
                if (used_.keys[size_t(key)] > 0 || g_.isBlocked(key)) continue;
                push(i, int(j));
                step();
                pop();
            }
            for (int key : start.leftId) {
                --used_.keys[size_t(key)];
                if (repeat_) g_.startKeys[size_t(key)] = 0;
            }
            used_.reactions[size_t(i)] = 0;
            if (budget_ < 1 || g_.timeUp()) break;
        }
        // Hands the results over by move, so one PathSearch object serves one run.
        return std::move(results_);
    }

private:
    // Records one link and updates every counter that canUse, canPrepend and keepIfDone read. Each
    // call needs a matching pop().
    void push(int reaction, int product) {
        const int key = g_.reactions[size_t(reaction)].rightId[size_t(product)];
        path_.push_back({reaction, product});
        // The first entry is the start, whose flag belongs to run(); pop() makes the same
        // exception once the path is empty.
        if (path_.size() > 1) used_.reactions[size_t(reaction)] = 1;
        ++used_.keys[size_t(key)];
        ++linkKeys_[size_t(key)];
        // repeated_ rises only as a key goes from one use to two. A third use leaves it alone, so
        // it counts keys and not occurrences.
        if (repeat_ && ++g_.repeatCounts[size_t(key)] == 2) ++repeated_;
    }

    void pop() {
        const auto [reaction, product] = path_.back();
        const int key = g_.reactions[size_t(reaction)].rightId[size_t(product)];
        path_.pop_back();
        if (!path_.empty()) used_.reactions[size_t(reaction)] = 0;
        --used_.keys[size_t(key)];
        --linkKeys_[size_t(key)];
        // The post-decrement tests the old count, mirroring push(): going from 2 to 1 lowers
        // repeated_, going from 3 to 2 does not.
        if (repeat_ && g_.repeatCounts[size_t(key)]-- == 2) --repeated_;
    }

    // Handles the path as it stands, then tries every extension of it. Once the budget or the time
    // is gone, each pending call returns at once and the callers unwind through their pop() calls.
    void step() {
        const int before = budget_--;
        if (before <= 0 || g_.timeUp()) return;
        if (!repeat_ && budget_ % 2048 == 0) g_.prog(g_._timeFrac() * 0.85);
        keepIfDone();
        const int length = int(path_.size());
        // A path of full length has been kept or refused already. Stopping here also keeps the
        // index into fresh_ in range.
        if (length >= g_.options.maxSteps) return;
        const auto [r, p] = path_.back();
        const int key = g_.reactions[size_t(r)].rightId[size_t(p)];
        // Each depth has its own slot, so the deeper calls made inside the loop over fresh cannot
        // overwrite the list being walked.
        std::vector<int>& fresh = fresh_[size_t(length)];
        for (int c : g_.consumers[size_t(key)]) {
            if (used_.reactions[size_t(c)] || !anyFresh(g_, c, used_)) continue;
            fresh = g_.freshProducts(c, used_);
            for (int d : fresh) {
                push(c, d);
                step();
                pop();
            }
        }
    }

    // Stores the current path if it is finished. A single reaction is not a chain, hence the
    // minimum of two.
    void keepIfDone() {
        const int length = int(path_.size());
        if (length < 2) return;
        const auto [r, p] = path_.back();
        bool keep;
        if (repeat_) {
            // In repeat mode only paths with a repeated link are kept, as the others belong to the
            // plain search. Whether something could be put in front is not asked here.
            keep = repeated_ > 0 && (length == g_.options.maxSteps || !g_.hasNext(r, p, used_));
        } else {
            // A shorter path must be closed at both ends. With maxSteps 5, a path of 3 is kept
            // only if nothing can follow or precede it; with maxSteps 3 it is kept at once.
            keep =
                length == g_.options.maxSteps ||
                (!g_.hasNext(r, p, used_) && !g_.canPrepend(path_.front().first, used_, linkKeys_));
        }
        if (keep) {
            // Paths of equal length are stored end to end without separators, so two paths of
            // length 3 take six pairs. The map key is needed to cut them apart again.
            auto& list = results_[length];
            list.insert(list.end(), path_.begin(), path_.end());
        }
    }

    Gen& g_;
    const bool repeat_;
    Gen::Used used_;
    std::vector<int> linkKeys_;            // by key: how often it is a link product on the path
    std::vector<std::vector<int>> fresh_;  // per depth, the products being tried
    // Pairs of reaction and product position, with the start at the front.
    std::vector<std::pair<int, int>> path_;
    int budget_ = kCallBudget;
    int repeated_ = 0;  // keys that occur more than once as link products
    Gen::Paths results_;
};

}  // namespace

Gen::Paths Gen::linear() {
    return PathSearch(*this, false).run();
}

// canUse reads the mode and the counts from Gen, so both are set before the search. The mode is
// cleared on an exception as well; otherwise a later plain search would accept used keys.
Gen::Paths Gen::linearRepeat() {
    repeatMode = true;
    std::fill(repeatCounts.begin(), repeatCounts.end(), 0);
    Paths paths;
    try {
        paths = PathSearch(*this, true).run();
    } catch (...) {
        repeatMode = false;
        throw;
    }
    repeatMode = false;
    return paths;
}

// Turns a flat path into steps in the arena, each the only child of the one before. The path needs
// at least one entry, since the root is read unconditionally.
int Gen::fromPath(const std::pair<int, int>* path, int length) {
    const int root = newStep(path[0].first, path[0].second);
    int last = root;
    for (int i = 1; i < length; ++i) {
        const int s = newStep(path[i].first, path[i].second);
        addChild(last, s);
        last = s;
    }
    return root;
}

// Sorting the children's texts gives two trees that differ only in child order the same signature.
// Reaction 4, product 0 with two leaf children can read "4.0(5.1(),7.0())".
QString Gen::_sig(int s) const {
    const Step& st = step(s);
    QStringList children;
    for (int c = 0; c < st.childCount(); ++c) children.append(_sig(st.child[c]));
    children.sort();
    return QString::number(st.reaction) + u'.' + QString::number(st.product) + u'(' +
           children.join(u',') + u')';
}

// Grows one random tree per try. The marks in used and linkKeys are shared by all tries, so each
// must end by undoing exactly what it set.
Candidates Gen::trees() {
    Candidates results;
    QSet<QString> signatures;
    int tries = 0, duplicates = 0;
    const int n = int(reactions.size());
    Used used = freshUsed();
    std::vector<int> linkKeys(size_t(keyCount()), 0);
    // One possible extension. second is -1 for a single step; otherwise it is the position of
    // another product of the same reaction, and the two steps form a fork.
    struct Growth {
        int parent, reaction, product, weight, second;
    };
    std::vector<Growth> growth;
    while (tries < kTreeTries && duplicates < kTreeDuplicates && !timeUp()) {
        ++tries;
        if (tries % 64 == 0)
            prog(std::max({double(tries) / kTreeTries, double(duplicates) / kTreeDuplicates,
                           _timeFrac()}) *
                 0.85);
        // Steps made from here on belong to this try alone, so cutting the arena back to this size
        // discards the whole tree.
        const size_t arenaMark = arena.size();
        const int b = random.nextInt(n);
        const R& start = reactions[size_t(b)];
        std::vector<int> touchedKeys;
        std::vector<int> treeReactions{b};
        used.reactions[size_t(b)] = 1;
        for (int key : start.leftId) {
            ++used.keys[size_t(key)];
            touchedKeys.push_back(key);
        }
        auto useKey = [&](int key) {
            ++used.keys[size_t(key)];
            ++linkKeys[size_t(key)];
            touchedKeys.push_back(key);
        };
        const std::vector<int> first = freshProducts(b, used);
        bool kept = false;
        std::vector<int> steps;
        if (!first.empty()) {
            const int m = first[size_t(random.nextInt(int(first.size())))];
            steps.push_back(newStep(b, m));
            useKey(start.rightId[size_t(m)]);
            while (int(steps.size()) < options.maxSteps) {
                growth.clear();
                for (int s : steps) {
                    const Step st = step(s);
                    // A step takes at most two children.
                    if (st.childCount() >= 2) continue;
                    for (int g : nextOf(st.reaction, st.product, used)) {
                        const std::vector<int> f = freshProducts(g, used);
                        // Marked for the moment so that hasNext does not count this same reaction
                        // as its own continuation.
                        used.reactions[size_t(g)] = 1;
                        for (int m2 : f) {
                            const int key = reactions[size_t(g)].rightId[size_t(m2)];
                            // The key is counted only during the look ahead, which then sees the
                            // state that would hold after this growth.
                            ++used.keys[size_t(key)];
                            const bool goesOn = hasNext(g, m2, used);
                            --used.keys[size_t(key)];
                            // A product that leads on is three times as likely to be drawn as one
                            // that ends its branch.
                            growth.push_back({s, g, m2, goesOn ? 3 : 1, -1});
                        }
                        used.reactions[size_t(g)] = 0;
                        // A fork adds two steps and fills both child places, so it needs a
                        // childless parent and room for two: with maxSteps 6, at most 4 steps so
                        // far. Taking y after x lists each pair once.
                        if (st.childCount() == 0 && int(steps.size()) <= options.maxSteps - 2)
                            for (size_t x = 0; x < f.size(); ++x)
                                for (size_t y = x + 1; y < f.size(); ++y)
                                    growth.push_back({s, g, f[x], 2, f[y]});
                    }
                }
                if (growth.empty()) break;
                int total = 0;
                for (const Growth& c : growth) total += c.weight;
                // Weighted draw: with weights 3, 1 and 2, a draw of 3 drops to 0 at the first
                // entry and to -1 at the second, which is taken.
                int u = random.nextInt(total);
                const Growth* chosen = &growth.back();
                for (const Growth& c : growth) {
                    u -= c.weight;
                    if (u < 0) {
                        chosen = &c;
                        break;
                    }
                }
                const Growth c = *chosen;
                const int child = newStep(c.reaction, c.product);
                addChild(c.parent, child);
                steps.push_back(child);
                used.reactions[size_t(c.reaction)] = 1;
                treeReactions.push_back(c.reaction);
                useKey(reactions[size_t(c.reaction)].rightId[size_t(c.product)]);
                // The twin shares its sibling's reaction, which is already marked, so only its own
                // key has to be added.
                if (c.second >= 0) {
                    const int twin = newStep(c.reaction, c.second);
                    addChild(c.parent, twin);
                    steps.push_back(twin);
                    useKey(reactions[size_t(c.reaction)].rightId[size_t(c.second)]);
                }
            }
            // As with plain paths, a tree below full size is refused if a reaction could still go
            // in front of it.
            const bool dropped = steps.size() < 2 || (int(steps.size()) < options.maxSteps &&
                                                      canPrepend(b, used, linkKeys));
            if (!dropped) {
                const QString sig = _sig(steps.front());
                if (!signatures.contains(sig)) {
                    signatures.insert(sig);
                    results[int(steps.size())].push_back(steps.front());
                    duplicates = 0;
                    kept = true;
                } else {
                    ++duplicates;
                }
            }
        }
        // Undo this tree's marks; a tree that is not kept gives its steps back.
        for (int r : treeReactions) used.reactions[size_t(r)] = 0;
        for (int key : touchedKeys) --used.keys[size_t(key)];
        // productKey reads the steps, so this has to run before the arena is cut back.
        for (int s : steps) --linkKeys[size_t(productKey(s))];
        if (!kept) arena.resize(arenaMark);
    }
    return results;
}

// Branched mode relies on random trees alone. Otherwise chains with a repeated link are added only
// when the plain search found fewer full-length chains than requested and time remains.
Candidates Gen::search() {
    if (options.branched) return trees();
    Candidates out;
    auto add = [&](const Paths& paths) {
        for (const auto& [length, flat] : paths) {
            checkStop();
            // Cuts the flat list into paths: length 3 with six pairs gives offsets 0 and 3.
            for (size_t i = 0; i + size_t(length) <= flat.size(); i += size_t(length))
                out[length].push_back(fromPath(flat.data() + i, length));
        }
    };
    add(linear());
    const auto full = out.find(options.maxSteps);
    const int fullCount = full == out.end() ? 0 : int(full->second.size());
    if (fullCount < options.count && !timeUp()) add(linearRepeat());
    return out;
}

// Counts the link products that are not main substances by the chain's own classifier. The start
// substances help to choose the key element but are not counted. The scratch buffers are members
// reused between calls, so calls must not overlap.
int Gen::extrasIn(int root) const {
    // The start substances, then the link product of every step, root first
    // and depth first.
    std::vector<const Role*>& list = roleScratch_;
    list.clear();
    for (const Role& r : reactions[size_t(step(root).reaction)].leftRole) list.push_back(&r);
    const size_t firstProduct = list.size();
    std::vector<int>& stack = stackScratch_;
    stack.assign(1, root);
    while (!stack.empty()) {
        const Step& st = step(stack.back());
        stack.pop_back();
        list.push_back(&reactions[size_t(st.reaction)].rightRole[size_t(st.product)]);
        // Children go on the stack in reverse so the first comes off first. The order matters,
        // since roleClassifier settles ties by the element met first.
        for (int k = st.childCount() - 1; k >= 0; --k) stack.push_back(st.child[k]);
    }
    const RoleClassifier classifier = roleClassifier(list);
    int extras = 0;
    for (size_t i = firstProduct; i < list.size(); ++i)
        if (!classifier.isMain(*list[i])) ++extras;
    return extras;
}

// Greedy choice: each round takes the lowest score, made of a fixed part plus the usage of the
// candidate's reactions. usage is updated for the caller, so a later call goes on from these
// picks.
std::vector<int> Gen::pickDiverse(const std::vector<int>& candidates, int wanted,
                                  std::vector<int>& usage) {
    // The shuffled order as positions: place[pos] is the candidate at pos.
    const size_t count = candidates.size();
    std::vector<int> place(count);
    for (size_t c = 0; c < count; ++c) place[c] = int(c);
    shuffle(place);
    // What does not change between picks is worked out once per candidate,
    // in the order the search made them (their steps lie together in the
    // arena): its reactions and the fixed part of its score.
    const bool countExtras = options.mainOnly && !options.allUnknown;
    std::vector<int> reactionsFlat;
    std::vector<int> begin;
    std::vector<int> fixed(count, 0);
    begin.reserve(count + 1);
    std::vector<int> stack;
    for (size_t c = 0; c < count; ++c) {
        if (c % 4096 == 0) checkStop();
        const int root = candidates[c];
        begin.push_back(int(reactionsFlat.size()));
        stack.assign(1, root);
        while (!stack.empty()) {
            const Step& st = step(stack.back());
            stack.pop_back();
            reactionsFlat.push_back(st.reaction);
            for (int k = st.childCount() - 1; k >= 0; --k) stack.push_back(st.child[k]);
        }
        int sc = 0;
        // Lower is better, so extras cost 200 each and links earn 100 each when those options
        // apply. Two extras and three links give 400 - 300 = 100.
        if (countExtras) sc += 200 * extrasIn(root);
        if (options.extraBranches) sc -= 100 * linkCount(root);
        fixed[c] = sc;
    }
    begin.push_back(int(reactionsFlat.size()));
    std::vector<int> score(count, 0);
    for (size_t pos = 0; pos < count; ++pos) {
        const size_t c = size_t(place[pos]);
        int sc = fixed[c];
        // A reaction listed twice, as in a fork, adds its usage twice; the index below repeats it
        // too, so later updates match.
        for (int e = begin[c]; e < begin[c + 1]; ++e) sc += usage[size_t(reactionsFlat[size_t(e)])];
        score[pos] = sc;
    }

    // The usage part of the scores is kept up to date through an index from
    // each reaction to the positions of the candidates that use it (once per
    // use, ascending), so a pick only touches the candidates sharing a
    // reaction with it.
    std::vector<int> usersBegin(reactions.size() + 1, 0);
    // Counts are stored one place up so that the running sum turns them into start offsets. Uses
    // of 2, 0 and 1 give 0, 2, 2, 3.
    for (int r : reactionsFlat) ++usersBegin[size_t(r) + 1];
    for (size_t r = 0; r < reactions.size(); ++r) usersBegin[r + 1] += usersBegin[r];
    std::vector<int> users(reactionsFlat.size());
    {
        // A separate copy serves as write positions, leaving usersBegin intact for the lookups in
        // the pick loop.
        std::vector<int> fill(usersBegin.begin(), usersBegin.end() - 1);
        for (size_t pos = 0; pos < count; ++pos) {
            const size_t c = size_t(place[pos]);
            for (int e = begin[c]; e < begin[c + 1]; ++e)
                users[size_t(fill[size_t(reactionsFlat[size_t(e)])]++)] = int(pos);
        }
    }
    // A picked candidate's score jumps to the ceiling, which later uses
    // only raise: it is never picked again.
    constexpr int kCeiling = 1 << 30;
    std::vector<int> picks;
    while (int(picks.size()) < wanted && picks.size() < count) {
        checkStop();
        int best = kCeiling;
        for (size_t c = 0; c < count; ++c) best = std::min(best, score[c]);
        if (best >= kCeiling) break;
        // The first candidate with the lowest score, in the shuffled order.
        const size_t bestAt = size_t(std::find(score.begin(), score.end(), best) - score.begin());
        const size_t c = size_t(place[bestAt]);
        // Set before the updates below, which also reach the picked candidate, because it is
        // listed under its own reactions.
        score[bestAt] = kCeiling;
        for (int e = begin[c]; e < begin[c + 1]; ++e) {
            const int r = reactionsFlat[size_t(e)];
            // Usage and scores rise together, so each unpicked score stays equal to its fixed part
            // plus current usage. A candidate sharing two reactions with the pick goes up by at
            // least 2.
            ++usage[size_t(r)];
            for (int u = usersBegin[size_t(r)]; u < usersBegin[size_t(r) + 1]; ++u)
                ++score[size_t(users[size_t(u)])];
        }
        picks.push_back(candidates[c]);
    }
    return picks;
}

// Goes from the longest chains down to length 2, using shorter ones only to fill what is still
// wanted. One usage table spans all lengths, so shorter picks lean away from reactions the longer
// ones used.
std::vector<int> Gen::select(const Candidates& candidates) {
    std::vector<int> usage(reactions.size(), 0);
    std::vector<int> picked;
    for (int k = options.maxSteps; k >= 2 && int(picked.size()) < options.count; --k) {
        const auto it = candidates.find(k);
        if (it == candidates.end()) continue;
        std::vector<int> eligible;
        for (int root : it->second)
            if (hasEligible(root)) eligible.push_back(root);
        if (eligible.empty()) continue;
        for (int root : pickDiverse(eligible, options.count - int(picked.size()), usage))
            picked.push_back(root);
    }
    return picked;
}

}  // namespace zm::gen
