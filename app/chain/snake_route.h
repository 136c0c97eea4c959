#pragma once
// Routing a link around obstacles with few corners: a shortest-path search on
// an irregular grid made of the obstacles' edges, the stubs and the bounds,
// over states (grid node, heading), with costs for length, for every corner
// and for passing through soft areas. Up to four stages make corners ever
// dearer until a path with fewer than 7 points is found.
//
// Headings are numbered as box sides: 0 +x, 1 −x, 2 −y, 3 +y. Sides outside
// 0..3 read as bottom before they reach the grid.

#include <QList>
#include <QRectF>
#include <optional>
#include <utility>
#include <vector>

#include "app/chain/link_geometry.h"

namespace zm {

// A binary min-heap of (cost, state). Equal costs are never reordered, so the
// heap order decides among equally cheap paths, the same way everywhere.
class SnakeHeap {
public:
    void push(int state, double cost);
    // The cheapest entry; the heap must not be empty.
    std::pair<double, int> pop();
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    std::vector<std::pair<double, int>> items_;
};

// Ascending grid lines from the values clamped to [low, high]: values within 1
// of the last kept one merged, a midpoint put into every gap wider than 24.
std::vector<double> gridLines(std::vector<double> values, double low, double high);
// The index of the line nearest to v; the lowest on a tie.
int nearestLine(const std::vector<double>& lines, double v);

// One search grid: lines, edge marks (0 free, 1 soft, 2 blocked) indexed by
// column + row × nx, the start and goal states and the two end points.
struct SnakeGrid {
    std::vector<double> xs, ys;
    std::vector<unsigned char> hmarks, vmarks;  // edge (i, j)–(i+1, j) and (i, j)–(i, j+1)
    int start = 0, goal = 0;                    // (column + row × nx) × 4 + heading
    QPointF p, q;                               // the side midpoints the path runs between

    int nx() const { return int(xs.size()); }
    int ny() const { return int(ys.size()); }
    // Raises the edges inside the rectangle to the level (never lowers a mark).
    void mark(const QRectF& rect, unsigned char level);
};

// The result of one search stage: its cost and its cleaned path.
struct SnakeRun {
    double cost = 0;
    LinkPath path;
};

// Flat per-state arrays, allocated once for all the stages of one call.
struct SnakeScratch {
    std::vector<double> cost;
    std::vector<int> pred;
    SnakeHeap heap;
};

std::optional<SnakeRun> runSnake(const SnakeGrid& grid, double cornerCost, double softCost,
                                 SnakeScratch& scratch);

// The grid for a route, or none when a stub runs into a hard rectangle or an
// end of the stubs lies outside the bounds.
std::optional<SnakeGrid> snakeGrid(const QRectF& a, const QRectF& b, const QList<QRectF>& hard,
                                   const QRectF& bounds, int sideA, int sideB, double pad,
                                   double endStub, double startStub, const QList<QRectF>& soft,
                                   const QList<QRectF>* stubHard);

// The path from the middle of side sideA of a to the middle of side sideB of
// b, or none.
std::optional<LinkPath> routeSnake(const QRectF& a, const QRectF& b, const QList<QRectF>& hard,
                                   const QRectF& bounds, int sideA, int sideB, double pad,
                                   double endStub, double startStub, double bendCost = 60,
                                   const QList<QRectF>& soft = {},
                                   const QList<QRectF>* stubHard = nullptr);

// The cheapest snake path between the boxes around the obstacles over all
// sixteen side pairs; empty when there is none.
LinkPath snakeLinkPoints(const QRectF& a, const QRectF& b, const QList<QRectF>& obstacles);

// Whether the path touches the rectangle (each segment by its bounding box).
bool pathHits(const LinkPath& path, const QRectF& rect);

double pathLength(const LinkPath& path);

}  // namespace zm
