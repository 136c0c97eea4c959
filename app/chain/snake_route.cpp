/*
 * Finds links between two boxes by a cheapest-path search. routeSnake has snakeGrid build one
 * grid, then hands it to runSnake up to four times at different prices; the grid is only read
 * there, while one SnakeScratch carries its arrays from stage to stage and is reset at the start
 * of each. The stubs at the boxes are tested beforehand, not searched: the search runs between
 * their outer ends and the side midpoints are added afterwards. snakeLinkPoints tries the side
 * pairs and compares results at its own price.
 */
#include "app/chain/snake_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zm {

void SnakeHeap::push(int state, double cost) {
    items_.emplace_back(cost, state);
    size_t i = items_.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!(items_[parent].first > cost)) break;
        std::swap(items_[parent], items_[i]);
        i = parent;
    }
}

std::pair<double, int> SnakeHeap::pop() {
    const std::pair<double, int> top = items_.front();
    items_.front() = items_.back();
    items_.pop_back();
    const size_t n = items_.size();
    size_t i = 0;
    for (;;) {
        const size_t l = 2 * i + 1, r = l + 1;
        size_t pick = i;
        if (l < n && items_[l].first < items_[pick].first) pick = l;
        if (r < n && items_[r].first < items_[pick].first) pick = r;
        if (pick == i) break;
        std::swap(items_[i], items_[pick]);
        i = pick;
    }
    return top;
}

std::vector<double> gridLines(std::vector<double> values, double low, double high) {
    // std::clamp is undefined when its upper limit is below the lower one, so a reversed range
    // collapses to low.
    for (double& v : values) v = std::clamp(v, low, std::max(low, high));
    std::sort(values.begin(), values.end());
    std::vector<double> kept;
    // Each value is compared with the last kept one, not with its neighbour: 10, 10.8, 11.5 keeps
    // 10 and 11.5.
    for (double v : values)
        if (kept.empty() || v > kept.back() + 1) kept.push_back(v);
    std::vector<double> out;
    out.reserve(kept.size() * 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        // A wide gap is halved once, not filled: 0 and 100 give 0, 50, 100.
        if (i > 0 && kept[i] - kept[i - 1] > 24) out.push_back((kept[i] + kept[i - 1]) / 2);
        out.push_back(kept[i]);
    }
    return out;
}

int nearestLine(const std::vector<double>& lines, double v) {
    int best = 0;
    for (int i = 1; i < int(lines.size()); ++i)
        if (std::abs(lines[size_t(i)] - v) < std::abs(lines[size_t(best)] - v)) best = i;
    return best;
}

void SnakeGrid::mark(const QRectF& rect, unsigned char level) {
    const int n = nx(), m = ny();
    // An index of −1, or n and m on the far side, means the rectangle reaches past the grid. The
    // outermost line then counts as inside; otherwise a free lane would remain along the border.
    const int i0 = rect.left() >= xs.front() - 0.5 ? nearestLine(xs, rect.left()) : -1;
    const int i1 = rect.right() > xs.back() + 0.5 ? n : nearestLine(xs, rect.right());
    const int j0 = rect.top() >= ys.front() - 0.5 ? nearestLine(ys, rect.top()) : -1;
    const int j1 = rect.bottom() > ys.back() + 0.5 ? m : nearestLine(ys, rect.bottom());
    for (int j = j0 + 1; j < j1; ++j)
        for (int i = std::max(i0, 0); i < std::min(i1, n - 1); ++i) {
            unsigned char& e = hmarks[size_t(i + j * n)];
            e = std::max(e, level);
        }
    for (int i = i0 + 1; i < i1; ++i)
        for (int j = std::max(j0, 0); j < std::min(j1, m - 1); ++j) {
            unsigned char& e = vmarks[size_t(i + j * n)];
            e = std::max(e, level);
        }
}

// Dijkstra's search. The heading belongs to the state because the next step's price depends on it,
// so two routes reaching a node in different directions must both stay open. Neither price may be
// negative, or a settled state could still get cheaper.
std::optional<SnakeRun> runSnake(const SnakeGrid& g, double cornerCost, double softCost,
                                 SnakeScratch& s) {
    const int n = g.nx(), m = g.ny();
    const size_t states = size_t(n) * size_t(m) * 4;
    s.cost.assign(states, std::numeric_limits<double>::infinity());
    s.pred.assign(states, -1);
    s.heap.clear();
    s.cost[size_t(g.start)] = 0;
    s.heap.push(g.start, 0);
    static constexpr int kDi[4] = {1, -1, 0, 0};
    static constexpr int kDj[4] = {0, 0, -1, 1};
    bool found = false;
    while (!s.heap.empty()) {
        const auto [cost, state] = s.heap.pop();
        // The heap cannot lower a cost, so an improved state is pushed again and its dearer, older
        // entry is dropped here.
        if (cost > s.cost[size_t(state)]) continue;
        if (state == g.goal) {
            found = true;
            break;
        }
        const int heading = state % 4, node = state / 4;
        const int i = node % n, j = node / n;
        for (int h = 0; h < 4; ++h) {
            // Headings pair up as 0/1 and 2/3, so flipping the lowest bit gives the opposite one;
            // turning straight back is not allowed.
            if (h == (heading ^ 1)) continue;
            const int ni = i + kDi[h], nj = j + kDj[h];
            if (ni < 0 || ni >= n || nj < 0 || nj >= m) continue;
            // An edge is stored under its left or upper node, hence the smaller index whichever
            // way the step goes.
            const unsigned char mark = h < 2 ? g.hmarks[size_t(std::min(i, ni) + j * n)]
                                             : g.vmarks[size_t(i + std::min(j, nj) * n)];
            if (mark == 2) continue;
            double step = h < 2 ? std::abs(g.xs[size_t(ni)] - g.xs[size_t(i)])
                                : std::abs(g.ys[size_t(nj)] - g.ys[size_t(j)]);
            // Charged per grid edge, not by length, so a soft area cut by many lines costs more to
            // cross.
            if (mark == 1) step += softCost;
            if (h != heading) step += cornerCost;
            const int next = (ni + nj * n) * 4 + h;
            if (cost + step < s.cost[size_t(next)]) {
                s.cost[size_t(next)] = cost + step;
                s.pred[size_t(next)] = state;
                s.heap.push(next, cost + step);
            }
        }
    }
    if (!found) return std::nullopt;
    LinkPath back{g.q};
    // Walks back to the start, whose predecessor stays −1 because nothing beats its cost of 0.
    for (int st = g.goal; st >= 0; st = s.pred[size_t(st)]) {
        const int node = st / 4;
        back.append(QPointF(g.xs[size_t(node % n)], g.ys[size_t(node / n)]));
    }
    back.append(g.p);
    std::reverse(back.begin(), back.end());
    return SnakeRun{s.cost[size_t(g.goal)], cleanPath(back)};
}

namespace {

bool overlapsStrictly(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

QRectF segmentBox(QPointF a, QPointF b, double grow) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-grow, -grow, grow, grow);
}

bool insideBounds(const QRectF& r, QPointF p) {
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

}  // namespace

std::optional<SnakeGrid> snakeGrid(const QRectF& a, const QRectF& b, const QList<QRectF>& hard,
                                   const QRectF& bounds, int sideA, int sideB, double pad,
                                   double endStub, double startStub, const QList<QRectF>& soft,
                                   const QList<QRectF>* stubHard) {
    sideA = linkSide(sideA);
    sideB = linkSide(sideB);
    SnakeGrid g;
    g.p = sideMid(a, sideA);
    g.q = sideMid(b, sideB);
    const QPointF S = g.p + sideDir(sideA) * startStub;
    const QPointF T = g.q + sideDir(sideB) * endStub;
    const QList<QRectF>& stubs = stubHard ? *stubHard : hard;
    const QRectF stubBoxes[2] = {segmentBox(g.p, S, 0.6), segmentBox(g.q, T, 0.6)};
    for (const QRectF& r : stubs) {
        // Stub boxes are grown by 0.6 and rectangles shrunk by 0.5, so a stub lying exactly on an
        // edge still overlaps by 0.1 and is refused.
        const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
        for (const QRectF& stub : stubBoxes)
            if (overlapsStrictly(stub, inner)) return std::nullopt;
    }
    if (!insideBounds(bounds, S) || !insideBounds(bounds, T)) return std::nullopt;

    QList<QRectF> blocked = hard;
    // The two boxes join the blocked rectangles only after the stub test, since each stub starts
    // on its own box and would fail it.
    blocked.append(a.adjusted(-pad, -pad, pad, pad));
    blocked.append(b.adjusted(-pad, -pad, pad, pad));
    std::vector<double> xv{bounds.left(), bounds.right(), S.x(), T.x(), g.p.x(), g.q.x()};
    std::vector<double> yv{bounds.top(), bounds.bottom(), S.y(), T.y(), g.p.y(), g.q.y()};
    for (const QList<QRectF>* list : std::initializer_list<const QList<QRectF>*>{&blocked, &soft})
        for (const QRectF& r : *list) {
            xv.push_back(r.left());
            xv.push_back(r.right());
            yv.push_back(r.top());
            yv.push_back(r.bottom());
        }
    g.xs = gridLines(std::move(xv), bounds.left(), bounds.right());
    g.ys = gridLines(std::move(yv), bounds.top(), bounds.bottom());
    const size_t edges = size_t(g.nx()) * size_t(g.ny());
    g.hmarks.assign(edges, 0);
    g.vmarks.assign(edges, 0);
    for (const QRectF& r : soft) g.mark(r, 1);
    for (const QRectF& r : blocked) g.mark(r, 2);
    const int n = g.nx();
    // With 5 columns, column 2, row 1 and heading 3 give (2 + 1 × 5) × 4 + 3 = 31. The goal
    // heading is the opposite of sideB because the link must arrive against that side's outward
    // direction, such as −x onto a right side.
    g.start = (nearestLine(g.xs, S.x()) + nearestLine(g.ys, S.y()) * n) * 4 + sideA;
    g.goal = (nearestLine(g.xs, T.x()) + nearestLine(g.ys, T.y()) * n) * 4 + (sideB ^ 1);
    return g;
}

std::optional<LinkPath> routeSnake(const QRectF& a, const QRectF& b, const QList<QRectF>& hard,
                                   const QRectF& bounds, int sideA, int sideB, double pad,
                                   double endStub, double startStub, double bendCost,
                                   const QList<QRectF>& soft, const QList<QRectF>* stubHard) {
    const std::optional<SnakeGrid> grid =
        snakeGrid(a, b, hard, bounds, sideA, sideB, pad, endStub, startStub, soft, stubHard);
    if (!grid) return std::nullopt;
    SnakeScratch scratch;
    // Corners get dearer while soft areas get cheaper. With a bendCost of 60, one soft edge first
    // costs as much as ten corners (600 / 60); in the last stage one corner costs twelve soft
    // edges (360 / 30).
    const std::pair<double, double> stages[4] = {
        {bendCost, 600}, {2 * bendCost, 300}, {4 * bendCost, 100}, {6 * bendCost, 30}};
    for (const auto& [corner, softCost] : stages) {
        const std::optional<SnakeRun> run = runSnake(*grid, corner, softCost, scratch);
        if (!run) return std::nullopt;  // no path at any price
        if (run->path.size() < 7) return run->path;
    }
    // A route that exists but still has 7 or more points after the last stage is reported like no
    // route.
    return std::nullopt;
}

double pathLength(const LinkPath& path) {
    double len = 0;
    for (qsizetype i = 1; i < path.size(); ++i)
        len += std::hypot(path[i].x() - path[i - 1].x(), path[i].y() - path[i - 1].y());
    return len;
}

LinkPath snakeLinkPoints(const QRectF& a, const QRectF& b, const QList<QRectF>& obstacles) {
    if (overlapsStrictly(a, b)) return {};
    QRectF bounds = a.united(b);
    for (const QRectF& r : obstacles) bounds = bounds.united(r);
    // The margin exceeds the stub lengths 22 and 18 used below, so stub ends stay inside the
    // bounds, and it leaves a lane around the grown obstacles.
    bounds.adjust(-70, -70, 70, 70);
    QList<QRectF> hard;
    for (const QRectF& r : obstacles) hard.append(r.adjusted(-6, -6, 6, 6));
    LinkPath best;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int sa = 0; sa < 4; ++sa)
        for (int sb = 0; sb < 4; ++sb) {
            const std::optional<LinkPath> path = routeSnake(a, b, hard, bounds, sa, sb, 6, 18, 22);
            if (!path) continue;
            // Each inner point adds 80: 4 points over a length of 200 cost 200 + 2 × 80 = 360. On
            // a tie the earlier side pair stays.
            const double cost = pathLength(*path) + 80.0 * double(path->size() - 2);
            if (cost < bestCost) {
                bestCost = cost;
                best = *path;
            }
        }
    return best;
}

bool pathHits(const LinkPath& path, const QRectF& rect) {
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QPointF a = path[i - 1], b = path[i];
        const double minX = std::min(a.x(), b.x()), maxX = std::max(a.x(), b.x());
        const double minY = std::min(a.y(), b.y()), maxY = std::max(a.y(), b.y());
        if (r.right() > minX - 0.6 && maxX + 0.6 > r.left() && r.bottom() > minY - 0.6 &&
            maxY + 0.6 > r.top())
            return true;
    }
    return false;
}

}  // namespace zm
