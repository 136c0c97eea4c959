// 2D placement of a molecule read from SMILES.
//
// First a walk from atom 0 lays chains out as zig-zags and rings as regular
// polygons, fusing rings that share a bond. Then a few hundred relaxation
// passes pull bond lengths to 1 and neighbour angles to their ring or 120°
// values while nearby atoms push each other apart. Finally the drawing is
// turned onto the 60° grid, the widest of twelve turns is kept and its
// bounding box is centred on the origin.
//
// The result must be the same on every run and machine: the jitter comes from
// a fixed-seed integer generator, and nothing here depends on addresses,
// hashing or the clock.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <set>

#include "app/structure/smiles_graph.h"
#include "app/utils/vector_state.h"
#include "app/utils/zm_random.h"

// The pair search of the relaxation stays inside its loop: a call and a
// visitor out of line cost a tenth of a small molecule's layout.
#if defined(__GNUC__)
#define ZM_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define ZM_ALWAYS_INLINE __forceinline
#else
#define ZM_ALWAYS_INLINE inline
#endif

namespace zm::smiles {

namespace {

constexpr double kPi = std::numbers::pi;

// Rings up to this size are drawn as regular polygons. Larger cycles are
// rings as well: laid out as open chains they would fold over themselves.
constexpr size_t kLargestRing = 30;

// A number in [0, 1) with 53 bits from the application's seeded source.
double nextUnit(ZmRandom& random) {
    return static_cast<double>(random.next64() >> 11) * 0x1.0p-53;
}

// Angle difference brought into (-π, π].
double wrapHalfOpen(double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a <= -kPi) a += 2 * kPi;
    return a;
}

// Angle difference brought into [-π, π].
double wrapClosed(double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

struct Constraint {
    int u;
    int v;
    double d;
};

class InitialPlacement {
public:
    InitialPlacement(const std::vector<std::vector<int>>& adjacency,
                     const std::vector<std::vector<int>>& rings, const std::vector<char>& linear,
                     bool bridges = false)
        : bridges_(bridges),
          adj_(adjacency),
          rings_(rings),
          linear_(linear),
          pos_(adjacency.size()),
          has_(adjacency.size(), 0),
          visited_(adjacency.size(), 0),
          ringPlaced_(rings.size(), 0) {}

    std::vector<Offset2> run() {
        const int n = static_cast<int>(adj_.size());
        for (int i = 0; i < n; ++i) {
            if (visited_[i]) continue;
            if (!has_[i]) put(i, 0, 0);
            walk(i, -1, -1, 1);
        }
        for (int i = 0; i < n; ++i) {
            if (!has_[i]) put(i, 0, 0);
        }
        return pos_;
    }

    // Whether a ring was closed with straight bridges (only when asked to).
    bool laidBridges() const { return laidBridges_; }

private:
    bool placed(int v) const { return has_[v] != 0; }
    void put(int v, double x, double y) {
        pos_[v] = {x, y};
        has_[v] = 1;
    }
    double angleOf(int from, int to) const {
        return std::atan2(pos_[to].y - pos_[from].y, pos_[to].x - pos_[from].x);
    }
    static bool contains(const std::vector<int>& ring, int v) {
        return std::find(ring.begin(), ring.end(), v) != ring.end();
    }

    void walk(int v, int parent, int grandparent, int side) {
        visited_[v] = 1;

        for (size_t r = 0; r < rings_.size(); ++r) {
            if (ringPlaced_[r] || !contains(rings_[r], v)) continue;
            placeRingAt(r, v, parent >= 0 ? angleOf(parent, v) : 0.0);
            settleRings();
            break;
        }

        std::vector<int> fresh;
        std::vector<double> directions;
        for (int w : adj_[v]) {
            if (placed(w)) {
                directions.push_back(angleOf(v, w));
            } else if (w != parent) {
                fresh.push_back(w);
            }
        }
        const int k = static_cast<int>(fresh.size());
        const Offset2 at = pos_[v];
        auto putAt = [&](int w, double angle) {
            put(w, at.x + std::cos(angle), at.y + std::sin(angle));
        };
        if (k > 0 && directions.empty()) {
            for (int i = 0; i < k; ++i) putAt(fresh[i], (i - (k - 1) / 2.0) * 2 * kPi / (k + 1));
        } else if (k == 1 && directions.size() == 1) {
            const double phi = directions[0];
            if (linear_[v]) {
                putAt(fresh[0], phi + kPi);
            } else {
                int t = side;
                if (grandparent >= 0 && placed(grandparent))
                    t = wrapHalfOpen(angleOf(v, grandparent) - phi) > 0 ? 1 : -1;
                putAt(fresh[0], phi + kPi + t * kPi / 3);
            }
        } else if (k > 0) {
            std::sort(directions.begin(), directions.end());
            // The opening towards the middle of a ring of v is not free room:
            // at a ring atom with one substituent placed, its three openings
            // are about equally wide, and a new neighbour put into the ring's
            // opening would sit inside the ring for good.
            const std::vector<double> inward = ringCentreDirections(v);
            double bestGap = -1;
            double bestStart = 0;
            bool bestFree = false;
            for (size_t i = 0; i < directions.size(); ++i) {
                const double next =
                    i + 1 < directions.size() ? directions[i + 1] : directions[0] + 2 * kPi;
                const double gap = next - directions[i];
                bool free = true;
                for (double d : inward) {
                    const double into = std::fmod(d - directions[i] + 4 * kPi, 2 * kPi);
                    if (into > 0 && into < gap) free = false;
                }
                if ((free && !bestFree) || (free == bestFree && gap > bestGap)) {
                    bestGap = gap;
                    bestStart = directions[i];
                    bestFree = free;
                }
            }
            const double mid = bestStart + bestGap / 2;
            const double step = std::min(bestGap / (k + 1), 2 * kPi / 3);
            for (int i = 0; i < k; ++i) putAt(fresh[i], mid + (i - (k - 1) / 2.0) * step);
        }

        for (int w : adj_[v]) {
            if (visited_[w] || !placed(w)) continue;
            side = -side;
            walk(w, v, parent, side);
        }
    }

    // Directions from v to the centres of the placed rings that hold it.
    std::vector<double> ringCentreDirections(int v) const {
        std::vector<double> out;
        for (size_t r = 0; r < rings_.size(); ++r) {
            if (!ringPlaced_[r] || !contains(rings_[r], v)) continue;
            double cx = 0;
            double cy = 0;
            for (int w : rings_[r]) {
                cx += pos_[w].x;
                cy += pos_[w].y;
            }
            cx /= static_cast<double>(rings_[r].size());
            cy /= static_cast<double>(rings_[r].size());
            out.push_back(std::atan2(cy - pos_[v].y, cx - pos_[v].x));
        }
        return out;
    }

    void placeRingAt(size_t r, int v, double theta) {
        const std::vector<int>& ring = rings_[r];
        const int m = static_cast<int>(ring.size());
        const double radius = 1 / (2 * std::sin(kPi / m));
        const Offset2 c{pos_[v].x + radius * std::cos(theta), pos_[v].y + radius * std::sin(theta)};
        const double alpha = std::atan2(pos_[v].y - c.y, pos_[v].x - c.x);
        const int h = static_cast<int>(std::find(ring.begin(), ring.end(), v) - ring.begin());
        for (int i = 1; i < m; ++i) {
            const int w = ring[(h + i) % m];
            if (placed(w)) continue;
            const double a = alpha + i * 2 * kPi / m;
            put(w, c.x + radius * std::cos(a), c.y + radius * std::sin(a));
        }
        ringPlaced_[r] = 1;
    }

    void settleRings() {
        while (fuseRings()) {
        }
    }

    bool fuseRings() {
        bool any = false;
        for (size_t r = 0; r < rings_.size(); ++r) {
            if (ringPlaced_[r]) continue;
            const std::vector<int>& ring = rings_[r];
            const int m = static_cast<int>(ring.size());
            int j = -1;
            for (int i = 0; i < m; ++i) {
                if (placed(ring[i]) && placed(ring[(i + 1) % m])) {
                    j = i;
                    break;
                }
            }
            if (j < 0) continue;
            const int p = ring[j];
            const int q = ring[(j + 1) % m];

            double gx = 0;
            double gy = 0;
            int count = 0;
            for (size_t o = 0; o < rings_.size(); ++o) {
                if (!ringPlaced_[o] || !contains(rings_[o], p) || !contains(rings_[o], q)) continue;
                for (int w : rings_[o]) {
                    gx += pos_[w].x;
                    gy += pos_[w].y;
                    ++count;
                }
            }
            if (count == 0) continue;
            gx /= count;
            gy /= count;

            if (bridges_ && placeBridges(ring)) {
                ringPlaced_[r] = 1;
                laidBridges_ = true;
                any = true;
                continue;
            }

            const Offset2 P = pos_[p];
            const Offset2 Q = pos_[q];
            const double mx = (P.x + Q.x) / 2;
            const double my = (P.y + Q.y) / 2;
            // Two placed atoms may coincide in a crowded drawing; the floor
            // keeps the normal finite (it is then zero and the ring centres
            // on the shared bond).
            const double len = std::max(std::hypot(Q.x - P.x, Q.y - P.y), 1e-6);
            double nx = -(Q.y - P.y) / len;
            double ny = (Q.x - P.x) / len;
            if ((gx - mx) * nx + (gy - my) * ny > 0) {
                nx = -nx;
                ny = -ny;
            }
            const double toCentre = 1 / (2 * std::tan(kPi / m));
            const Offset2 c{mx + nx * toCentre, my + ny * toCentre};
            const double radius = 1 / (2 * std::sin(kPi / m));
            const double alphaP = std::atan2(P.y - c.y, P.x - c.x);
            const double delta = wrapClosed(std::atan2(Q.y - c.y, Q.x - c.x) - alphaP);
            const int t = delta > 0 ? 1 : -1;
            for (int l = 2; l < m; ++l) {
                const int w = ring[(j + l) % m];
                if (placed(w)) continue;
                const double a = alphaP + t * 2 * kPi * l / m;
                put(w, c.x + radius * std::cos(a), c.y + radius * std::sin(a));
            }
            ringPlaced_[r] = 1;
            any = true;
        }
        return any;
    }

    // A ring that shares more than one bond with the rings placed so far
    // closes a bridge, as in norbornane or adamantane: polygon fusion on the
    // first shared bond would put its free atoms onto placed ones. Each run
    // of free atoms goes instead on the straight line between the placed
    // atoms at its ends, for the relaxation to bend into shape. Reports
    // whether the ring was such a ring.
    bool placeBridges(const std::vector<int>& ring) {
        const int m = static_cast<int>(ring.size());
        int held = 0;
        for (int w : ring) held += placed(w) ? 1 : 0;
        if (held < 3 || held == m) return false;
        int start = 0;
        while (!placed(ring[start]) || placed(ring[(start + 1) % m])) ++start;
        for (int i = 0; i < m;) {
            const int a = (start + i) % m;
            int k = 0;
            while (!placed(ring[(a + 1 + k) % m])) ++k;
            if (k > 0) {
                const Offset2 A = pos_[ring[a]];
                const Offset2 B = pos_[ring[(a + k + 1) % m]];
                for (int l = 1; l <= k; ++l) {
                    const double f = static_cast<double>(l) / (k + 1);
                    put(ring[(a + l) % m], A.x + (B.x - A.x) * f, A.y + (B.y - A.y) * f);
                }
            }
            i += k + 1;
        }
        return true;
    }

    const bool bridges_;
    bool laidBridges_ = false;
    const std::vector<std::vector<int>>& adj_;
    const std::vector<std::vector<int>>& rings_;
    const std::vector<char>& linear_;
    std::vector<Offset2> pos_;
    std::vector<char> has_;
    std::vector<char> visited_;
    std::vector<char> ringPlaced_;
};

// A straight run of sp atoms between two atoms that are not part of it.
struct LinearRun {
    int from = 0;
    int to = 0;
    std::vector<int> inner;  // in order from `from` to `to`
};

struct LinearRuns {
    std::vector<LinearRun> runs;
    std::vector<char> inner;  // atom lies inside a run
};

// The sp atoms with exactly two neighbours outside every ring, gathered into
// maximal runs. A run that closes on itself or on its own start (a large
// cycle of sp atoms) is left to the relaxation.
LinearRuns linearRuns(const std::vector<std::vector<int>>& adj,
                      const std::vector<std::vector<int>>& ringsOf,
                      const std::vector<char>& linear) {
    const int n = static_cast<int>(adj.size());
    LinearRuns out;
    out.inner.assign(n, 0);
    std::vector<char> straight(n, 0);
    for (int i = 0; i < n; ++i)
        straight[i] = linear[i] && adj[i].size() == 2 && ringsOf[i].empty() ? 1 : 0;
    std::vector<char> seen(n, 0);
    for (int i = 0; i < n; ++i) {
        if (!straight[i] || seen[i]) continue;
        // Walk to one end, then collect the run from there to the other end.
        int prev = adj[i][1];
        int at = i;
        int guard = 0;
        while (straight[at] && guard++ <= n) {
            const int next = adj[at][0] == prev ? adj[at][1] : adj[at][0];
            prev = at;
            at = next;
        }
        if (straight[at]) continue;  // a closed loop of sp atoms
        LinearRun run;
        run.from = at;
        int cur = prev;
        int back = at;
        guard = 0;
        while (straight[cur] && guard++ <= n) {
            run.inner.push_back(cur);
            const int next = adj[cur][0] == back ? adj[cur][1] : adj[cur][0];
            back = cur;
            cur = next;
        }
        run.to = cur;
        for (int v : run.inner) seen[v] = 1;
        if (run.to == run.from || straight[run.to]) continue;
        for (int v : run.inner) out.inner[v] = 1;
        out.runs.push_back(std::move(run));
    }
    return out;
}

// Puts the inner atoms of each linear run evenly onto the line between its
// ends.
void straighten(std::vector<Offset2>& pos, const std::vector<LinearRun>& runs) {
    for (const LinearRun& run : runs) {
        const Offset2 a = pos[run.from];
        const Offset2 b = pos[run.to];
        const double k = static_cast<double>(run.inner.size() + 1);
        for (size_t l = 0; l < run.inner.size(); ++l) {
            const double f = static_cast<double>(l + 1) / k;
            pos[run.inner[l]] = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        }
    }
}

// Calls `visit(l, m, wx, wy, d2)` for every pair of atoms l < m closer than
// `reach`, with (wx, wy) the vector from l to m and d2 its squared length, in
// the order of a plain double loop over l and then m (so sums over the pairs
// come out the same to the last bit). A large molecule keeps a list of the
// pairs within the reach plus a margin, found through a grid of squares as
// wide as that; the list is built again only once some atom has moved by
// half the margin, so a pass costs about n instead of n².
class NearPairs {
public:
    explicit NearPairs(double reach) : reach_(reach) {}

    template <typename Visit>
    ZM_ALWAYS_INLINE void forEachPair(const std::vector<Offset2>& pos, Visit&& visit) {
        const int n = static_cast<int>(pos.size());
        const double reach2 = reach_ * reach_;
        auto consider = [&](int l, int m) {
            const double wx = pos[m].x - pos[l].x;
            const double wy = pos[m].y - pos[l].y;
            const double d2 = wx * wx + wy * wy;
            if (d2 < reach2) visit(l, m, wx, wy, d2);
        };
        if (n < kListFrom || !(listValid(pos) || build(pos))) {
            for (int l = 0; l < n; ++l)
                for (int m = l + 1; m < n; ++m) consider(l, m);
            return;
        }
        for (const auto& [l, m] : pairs_) consider(l, m);
    }

    // Every pair closer than the reach in no particular order, for sums and
    // minima that do not depend on it.
    template <typename Visit>
    void forEachPairAnyOrder(const std::vector<Offset2>& pos, Visit&& visit) const {
        if (!scan(pos, reach_, visit)) {
            const int n = static_cast<int>(pos.size());
            const double reach2 = reach_ * reach_;
            for (int l = 0; l < n; ++l) {
                for (int m = l + 1; m < n; ++m) {
                    const double wx = pos[m].x - pos[l].x;
                    const double wy = pos[m].y - pos[l].y;
                    const double d2 = wx * wx + wy * wy;
                    if (d2 < reach2) visit(l, m, wx, wy, d2);
                }
            }
        }
    }

private:
    // Below this many atoms all pairs are read: the list would cost more.
    static constexpr int kListFrom = 32;
    static constexpr double kMargin = 1.0;

    // The list holds every pair now within the reach while no atom has moved
    // by half the margin since it was built.
    bool listValid(const std::vector<Offset2>& pos) const {
        if (builtAt_.size() != pos.size()) return false;
        const double most = kMargin / 2 - 1e-9;
        for (size_t i = 0; i < pos.size(); ++i) {
            const double dx = pos[i].x - builtAt_[i].x;
            const double dy = pos[i].y - builtAt_[i].y;
            if (!(dx * dx + dy * dy < most * most)) return false;
        }
        return true;
    }

    // False when the drawing is not finite (the caller then reads all pairs).
    ZM_ALWAYS_INLINE bool build(const std::vector<Offset2>& pos) {
        builtAt_.clear();
        pairs_.clear();
        const bool finite = scan(pos, reach_ + kMargin, [&](int l, int m, double, double, double) {
            pairs_.emplace_back(l, m);
        });
        if (!finite) return false;
        // The scan gives the pairs by ascending l; each l's partners are put
        // in order.
        for (size_t first = 0; first < pairs_.size();) {
            size_t last = first;
            while (last < pairs_.size() && pairs_[last].first == pairs_[first].first) ++last;
            std::sort(pairs_.begin() + static_cast<std::ptrdiff_t>(first),
                      pairs_.begin() + static_cast<std::ptrdiff_t>(last));
            first = last;
        }
        builtAt_ = pos;
        return true;
    }

    // Calls `visit` for every pair l < m closer than `wide`, by ascending l
    // but with the partners of one l in no particular order; false (and no
    // call) when the drawing is not finite.
    template <typename Visit>
    static bool scan(const std::vector<Offset2>& pos, double wide, Visit&& visit) {
        const int n = static_cast<int>(pos.size());
        if (n == 0) return true;
        double minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
        for (const Offset2& p : pos) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (!std::isfinite(minX + maxX + minY + maxY)) return false;
        // Squares at least as wide as the reach, and no more of them than a
        // few per atom however thinly a molecule is spread.
        double side = wide;
        const double most = 4.0 * n + 16;
        while ((std::floor((maxX - minX) / side) + 1) * (std::floor((maxY - minY) / side) + 1) >
               most)
            side *= 2;
        const int columns = static_cast<int>(std::floor((maxX - minX) / side)) + 1;
        const int rows = static_cast<int>(std::floor((maxY - minY) / side)) + 1;
        std::vector<int> cellOf(n);
        std::vector<int> start(static_cast<size_t>(columns) * rows + 1, 0);
        for (int i = 0; i < n; ++i) {
            const int cx = std::min(static_cast<int>((pos[i].x - minX) / side), columns - 1);
            const int cy = std::min(static_cast<int>((pos[i].y - minY) / side), rows - 1);
            cellOf[i] = cy * columns + cx;
            ++start[cellOf[i] + 1];
        }
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        std::vector<int> atoms(n);
        std::vector<int> fillAt(start.begin(), start.end() - 1);
        for (int i = 0; i < n; ++i) atoms[fillAt[cellOf[i]]++] = i;
        const double wide2 = wide * wide;
        for (int l = 0; l < n; ++l) {
            const int cx = cellOf[l] % columns;
            const int cy = cellOf[l] / columns;
            for (int gy = std::max(cy - 1, 0); gy <= std::min(cy + 1, rows - 1); ++gy) {
                for (int gx = std::max(cx - 1, 0); gx <= std::min(cx + 1, columns - 1); ++gx) {
                    const int cell = gy * columns + gx;
                    for (int e = start[cell]; e < start[cell + 1]; ++e) {
                        const int m = atoms[e];
                        if (m <= l) continue;
                        const double wx = pos[m].x - pos[l].x;
                        const double wy = pos[m].y - pos[l].y;
                        const double d2 = wx * wx + wy * wy;
                        if (d2 < wide2) visit(l, m, wx, wy, d2);
                    }
                }
            }
        }
        return true;
    }

    const double reach_;
    std::vector<Offset2> builtAt_;
    std::vector<std::pair<int, int>> pairs_;
};

// The length of the longest of the vectors.
double largestLength(const std::vector<Offset2>& vectors) {
    double largest = 0;
    for (const Offset2& d : vectors) largest = std::max(largest, d.x * d.x + d.y * d.y);
    return std::sqrt(largest);
}

constexpr int kPasses = 250;
// A pass that moves no atom by more than this many bond lengths leaves the
// drawing settled: what the passes after it would still change stays below
// half a hundredth of a bond (0.6 pixel at the picture's 120 per bond).
constexpr double kSettledMove = 3e-5;

// Pulls bonds to their lengths and neighbour pairs to their angle distances
// while other atoms closer than 1.55 push each other apart. The
// step falls from 0.14 to 0.02 over the passes. Runs the passes from `from`
// on; with `mayStop` it stops after the first pass that leaves the drawing
// settled. Answers the pass to go on from (kPasses once all have run): a
// later call from there ends exactly where one call through all passes ends.
int relax(std::vector<Offset2>& pos, const std::vector<Constraint>& constraints,
          const std::vector<LinearRun>& runs, const std::vector<std::vector<char>>* apart = nullptr,
          int from = 0, bool mayStop = false) {
    const int n = static_cast<int>(pos.size());
    // Pairs held at a distance inside the push's reach (bonded atoms, the
    // neighbours of an atom in a small ring) keep that distance: a push
    // between them would only stretch the bonds. A cage being pulled apart
    // (`apart` given) is pushed everywhere, bonds too: it needs the room.
    std::vector<std::vector<char>> held(n, std::vector<char>(n, 0));
    if (!apart)
        for (const Constraint& c : constraints)
            if (c.d < 1.55) held[c.u][c.v] = held[c.v][c.u] = 1;
    std::vector<Offset2> disp(n);
    NearPairs near(1.55);
    for (int pass = from; pass < kPasses; ++pass) {
        std::fill(disp.begin(), disp.end(), Offset2{});
        for (const Constraint& c : constraints) {
            const double wx = pos[c.v].x - pos[c.u].x;
            const double wy = pos[c.v].y - pos[c.u].y;
            const double len = std::max(std::sqrt(wx * wx + wy * wy), 1e-6);
            const double f = (len - c.d) / len * 0.5;
            disp[c.u].x += wx * f;
            disp[c.u].y += wy * f;
            disp[c.v].x -= wx * f;
            disp[c.v].y -= wy * f;
        }
        near.forEachPair(pos, [&](int l, int m, double wx, double wy, double d2) {
            if (held[l][m]) return;
            const double len = std::max(std::sqrt(d2), 1e-6);
            const double e = (1.55 - len) / len * 0.12;
            disp[l].x -= wx * e;
            disp[l].y -= wy * e;
            disp[m].x += wx * e;
            disp[m].y += wy * e;
            if (apart && !(*apart)[l][m] && len < 1.0) {
                const double a = (1.0 - len) / len * 0.5;
                disp[l].x -= wx * a;
                disp[l].y -= wy * a;
                disp[m].x += wx * a;
                disp[m].y += wy * a;
            }
        });
        // A linear run moves as one rigid rod: what pulls on its inner atoms
        // pulls on its ends, and the inner atoms are set back on the rod.
        for (const LinearRun& run : runs) {
            const double k = static_cast<double>(run.inner.size() + 1);
            for (size_t l = 0; l < run.inner.size(); ++l) {
                const double f = static_cast<double>(l + 1) / k;
                const Offset2 d = disp[run.inner[l]];
                disp[run.from].x += d.x * (1 - f);
                disp[run.from].y += d.y * (1 - f);
                disp[run.to].x += d.x * f;
                disp[run.to].y += d.y * f;
            }
        }
        const double step = (1.0 - pass / 250.0) * 0.12 + 0.02;
        for (int i = 0; i < n; ++i) {
            pos[i].x += disp[i].x * 2 * step;
            pos[i].y += disp[i].y * 2 * step;
        }
        straighten(pos, runs);
        // Looked at every eighth pass: a molecule that does not settle early
        // pays next to nothing for the look.
        if (mayStop && pass % 8 == 7 && largestLength(disp) * 2 * step < kSettledMove)
            return pass + 1;
    }
    return kPasses;
}

// Two atoms without a bond between them closer than this many bond lengths
// read as one atom or as a bond running through an atom.
constexpr double kOverlap = 0.5;
// How much a settled drawing may still differ from the fully relaxed one in
// what decides its further steps: the closest unbonded pair, the lean of the
// bonds towards the 60° grid (per bond) and width over height of a turn.
constexpr double kClearRoom = 0.02;
constexpr double kClearLean = 0.35;
constexpr double kClearScore = 0.01;

// The closest pair of atoms that are not bonded, as its distance.
double closestUnbonded(const std::vector<Offset2>& pos,
                       const std::vector<std::vector<char>>& bonded) {
    const int n = static_cast<int>(pos.size());
    double best = INFINITY;
    // Nearly always some unbonded pair lies within two bond lengths (the
    // ends of every bond angle do); only when none does are all pairs read.
    NearPairs(2.0).forEachPairAnyOrder(pos, [&](int l, int m, double wx, double wy, double) {
        if (!bonded[l][m]) best = std::min(best, std::hypot(wx, wy));
    });
    if (best < 2.0) return best;
    for (int l = 0; l < n; ++l) {
        for (int m = l + 1; m < n; ++m) {
            if (bonded[l][m]) continue;
            best = std::min(best, std::hypot(pos[m].x - pos[l].x, pos[m].y - pos[l].y));
        }
    }
    return best;
}

// A bridge: a path of two-bond ring atoms between two ring atoms of three or
// more bonds.
struct Bridge {
    int from = 0;
    int to = 0;
    std::vector<int> inner;
};

std::vector<Bridge> bridgesOf(const std::vector<std::vector<int>>& adj,
                              const std::vector<std::vector<int>>& ringsOf) {
    const int n = static_cast<int>(adj.size());
    std::vector<Bridge> out;
    for (int x = 0; x < n; ++x) {
        if (adj[x].size() < 3 || ringsOf[x].empty()) continue;
        for (int first : adj[x]) {
            Bridge bridge{x, first, {}};
            int back = x;
            int at = first;
            while (adj[at].size() == 2 && !ringsOf[at].empty() &&
                   static_cast<int>(bridge.inner.size()) < n) {
                bridge.inner.push_back(at);
                const int next = adj[at][0] == back ? adj[at][1] : adj[at][0];
                back = at;
                at = next;
            }
            bridge.to = at;
            if (bridge.inner.empty() || at == x || at < x || adj[at].size() < 3) continue;
            out.push_back(std::move(bridge));
        }
    }
    return out;
}

// A cage of four bridgeheads joined pairwise by six one-atom bridges
// (adamantane, hexamine) has no flat drawing from fused polygons without
// crossing bonds. It is drawn as chemists draw it, seen along one of its
// threefold axes: a triangle of three bridgeheads round the fourth, a bridge
// atom on each connection, bent to one side on the spokes and outward on the
// edges. Gives the cage's atoms so placed round the middle of where they are
// now, or nothing when the molecule has no such cage.
std::optional<std::vector<Offset2>> cageStart(const std::vector<Offset2>& pos,
                                              const std::vector<std::vector<int>>& adj,
                                              const std::vector<std::vector<int>>& ringsOf) {
    const std::vector<Bridge> bridges = bridgesOf(adj, ringsOf);
    std::vector<int> heads;
    for (const Bridge& b : bridges) {
        for (int h : {b.from, b.to})
            if (std::find(heads.begin(), heads.end(), h) == heads.end()) heads.push_back(h);
    }
    if (heads.size() != 4 || bridges.size() != 6) return std::nullopt;
    std::sort(heads.begin(), heads.end());
    auto bridgeOf = [&](int x, int y) -> const Bridge* {
        for (const Bridge& b : bridges)
            if (b.inner.size() == 1 && ((b.from == x && b.to == y) || (b.from == y && b.to == x)))
                return &b;
        return nullptr;
    };
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!bridgeOf(heads[i], heads[j])) return std::nullopt;

    // Sizes in bond lengths; the relaxation evens the bonds out afterwards.
    constexpr double kRim = 1.06;    // bridgeheads of the triangle
    constexpr double kSpoke = 0.80;  // spoke bridge atoms
    constexpr double kTurn = 0.85;   // their turn off the spoke, radians
    constexpr double kOuter = 1.38;  // edge bridge atoms
    double cx = 0;
    double cy = 0;
    int count = 0;
    for (const Bridge& b : bridges) {
        for (int v : {b.from, b.to, b.inner[0]}) {
            cx += pos[v].x;
            cy += pos[v].y;
            ++count;
        }
    }
    cx /= count;
    cy /= count;
    std::vector<Offset2> out = pos;
    auto at = [&](int v, double r, double angle) {
        out[v] = {cx + r * std::cos(angle), cy + r * std::sin(angle)};
    };
    at(heads[0], 0, 0);
    for (int i = 0; i < 3; ++i) {
        const double a = kPi / 2 + i * 2 * kPi / 3;
        at(heads[1 + i], kRim, a);
        at(bridgeOf(heads[0], heads[1 + i])->inner[0], kSpoke, a + kTurn);
        at(bridgeOf(heads[1 + i], heads[1 + (i + 1) % 3])->inner[0], kOuter, a + kPi / 3);
    }
    return out;
}

// Atom count times retries that the search for a roomier drawing may spend,
// and the least gain in room for which a shaken retry is kept.
constexpr int kRetryAtoms = 600;
constexpr double kRetryGain = 0.005;
// Up to this many atoms every retry is tried.
constexpr int kSmallMolecule = 64;

// A relaxed drawing can still hold two atoms on one spot: in bridged rings
// such as bicyclooctane or adamantane, whose rings share more than a bond,
// polygon fusion puts atoms onto placed ones, and the relaxation is symmetric
// enough to keep them there. Such a drawing is placed again with bridges laid
// straight across, then shaken a few times, each try relaxed with an extra
// push between unbonded atoms closer than a bond; the roomiest result is
// kept. A drawing without such a pair is left exactly as it is.
void resolveOverlaps(std::vector<Offset2>& pos, const std::vector<Constraint>& constraints,
                     const std::vector<LinearRun>& runs, const std::vector<PBond>& bonds,
                     const std::vector<std::vector<int>>& adj,
                     const std::vector<std::vector<int>>& rings, const std::vector<char>& linear,
                     ZmRandom& random) {
    const int n = static_cast<int>(pos.size());
    std::vector<std::vector<char>> bonded(n, std::vector<char>(n, 0));
    for (const PBond& b : bonds) bonded[b.a][b.b] = bonded[b.b][b.a] = 1;
    double keptRoom = closestUnbonded(pos, bonded);
    if (keptRoom >= kOverlap) return;
    std::vector<Offset2> kept = pos;
    InitialPlacement bridged(adj, rings, linear, true);
    std::vector<Offset2> start = bridged.run();
    // Without a bridged ring the placement is the first one again; a large
    // molecule then goes straight to the shaken retries, if it has any left.
    if (bridged.laidBridges() || n < kSmallMolecule) {
        std::vector<Offset2> trial = std::move(start);
        straighten(trial, runs);
        for (Offset2& p : trial) {
            p.x += (nextUnit(random) - 0.5) * 0.05;
            p.y += (nextUnit(random) - 0.5) * 0.05;
        }
        relax(trial, constraints, runs, &bonded);
        const double room = closestUnbonded(trial, bonded);
        if (room > keptRoom) {
            kept = std::move(trial);
            keptRoom = room;
        }
    }
    // Each retry relaxes the whole molecule again: a large one gets fewer,
    // so that its placement stays quick.
    const int shakes = std::clamp(kRetryAtoms / std::max(n, 1) - 1, 0, 8);
    for (int round = 0; round < shakes && keptRoom < kOverlap; ++round) {
        std::vector<Offset2> trial = kept;
        for (Offset2& p : trial) {
            p.x += (nextUnit(random) - 0.5) * 1.0;
            p.y += (nextUnit(random) - 0.5) * 1.0;
        }
        relax(trial, constraints, runs, &bonded);
        const double room = closestUnbonded(trial, bonded);
        // An overlap that a shaken retry does not reduce (by more than a
        // trace) is one the bonds force (a cage): more retries would only
        // cost time.
        if (room <= keptRoom + kRetryGain) break;
        kept = std::move(trial);
        keptRoom = room;
    }
    pos = std::move(kept);
}

// Distance from p to the segment a-b.
double segmentDistance(Offset2 p, Offset2 a, Offset2 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 1e-12 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// One sweep that sets each distance in `lengths` to its target in turn by
// moving both ends; gives the largest relative error met.
double sweepLengths(std::vector<Offset2>& pos, const std::vector<Constraint>& lengths) {
    double worst = 0;
    for (const Constraint& c : lengths) {
        const double wx = pos[c.v].x - pos[c.u].x;
        const double wy = pos[c.v].y - pos[c.u].y;
        const double len = std::max(std::hypot(wx, wy), 1e-9);
        const double f = (len - c.d) / len * 0.5;
        worst = std::max(worst, std::abs(len - c.d) / c.d);
        pos[c.u].x += wx * f;
        pos[c.u].y += wy * f;
        pos[c.v].x -= wx * f;
        pos[c.v].y -= wy * f;
    }
    return worst;
}

// Bonds brought to their exact lengths by moving both ends of each in turn.
// The relaxation left every distance near its target, so the drawing keeps its
// shape; only bonds a little too long or short are mended.
void settleBondLengths(std::vector<Offset2>& pos, const std::vector<Constraint>& lengths,
                       const std::vector<LinearRun>& runs,
                       const std::vector<std::vector<char>>& bonded) {
    const std::vector<Offset2> before = pos;
    const double roomBefore = closestUnbonded(pos, bonded);
    for (int pass = 0; pass < 200; ++pass) {
        const double worst = sweepLengths(pos, lengths);
        if (worst < 1e-6) break;
    }
    // A cage that cannot be drawn flat with even bonds (bicyclooctane) keeps
    // its relaxed drawing rather than fold onto itself.
    straighten(pos, runs);
    const double room = closestUnbonded(pos, bonded);
    if (room < kOverlap && room < roomBefore) pos = before;
}

// How far a bridge atom keeps from the line between its bridgeheads: closer,
// and the bridge reads as two bonds of one straight line (norbornane would
// read as a bicyclohexane).
constexpr double kBridgeClear = 0.45;
// How far a bent bridge stands off that line: a one-atom bridge, and the two
// atoms of a zig-zag, whose bond across the line must still fit a bond length.
constexpr double kBridgeLift = 0.52;
constexpr double kZigzagLift = 0.46;
// The least distance between unbonded atoms while bonds of a bent cage settle.
constexpr double kBentRoom = 0.62;

double liftOf(const Bridge& bridge) {
    return bridge.inner.size() == 1 ? kBridgeLift : kZigzagLift;
}

// Bridges of one or two atoms that lie on the line between their ends are
// bent off it: a one-atom bridge to the side that keeps it further from every
// other atom, a two-atom one as a zig-zag across the line. A bend that would
// bring the bridge onto another atom is not made. The bonds are then brought
// back to their lengths while each bent bridge keeps clear of its line (the
// bridgeheads draw closer, as in any flat drawing of a cage); where that
// cannot be done without atoms meeting, the bent drawing stays as it is.
void liftBridges(std::vector<Offset2>& pos, const std::vector<std::vector<int>>& adj,
                 const std::vector<std::vector<int>>& ringsOf,
                 const std::vector<std::vector<char>>& bonded,
                 const std::vector<Constraint>& lengths, const std::vector<LinearRun>& runs) {
    std::vector<Bridge> bent;
    for (Bridge& bridge : bridgesOf(adj, ringsOf)) {
        if (bridge.inner.size() > 2) continue;
        const Offset2 a = pos[bridge.from];
        const Offset2 b = pos[bridge.to];
        double closest = INFINITY;
        for (int v : bridge.inner) closest = std::min(closest, segmentDistance(pos[v], a, b));
        if (closest >= kBridgeClear) continue;
        const double len = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-9);
        const double nx = -(b.y - a.y) / len;
        const double ny = (b.x - a.x) / len;
        const double roomBefore = closestUnbonded(pos, bonded);
        std::optional<std::vector<Offset2>> best;
        double bestRoom = -1;
        for (const double sign : {1.0, -1.0}) {
            std::vector<Offset2> trial = pos;
            double way = sign;
            for (int v : bridge.inner) {
                const double side = (pos[v].x - a.x) * nx + (pos[v].y - a.y) * ny;
                const double h = way * liftOf(bridge) - side;
                trial[v] = {pos[v].x + nx * h, pos[v].y + ny * h};
                way = -way;
            }
            const double room = closestUnbonded(trial, bonded);
            if (room >= std::min(kOverlap, roomBefore) && room > bestRoom) {
                best = std::move(trial);
                bestRoom = room;
            }
        }
        if (!best) continue;
        pos = std::move(*best);
        bent.push_back(std::move(bridge));
    }
    // The settling below is for cages, which are small; in a large crowded
    // drawing it would cost more than the whole placement.
    if (bent.empty() || pos.size() >= static_cast<size_t>(kSmallMolecule)) return;

    const std::vector<Offset2> lifted = pos;
    const double roomLifted = closestUnbonded(pos, bonded);
    std::vector<std::pair<int, int>> close;
    for (int pass = 0; pass < 300; ++pass) {
        double worst = sweepLengths(pos, lengths);
        // Each bent bridge atom is set back to its distance from the line,
        // on the side it is on.
        for (const Bridge& bridge : bent) {
            const Offset2 a = pos[bridge.from];
            const Offset2 b = pos[bridge.to];
            const double len = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-9);
            const double nx = -(b.y - a.y) / len;
            const double ny = (b.x - a.x) / len;
            const double lift = liftOf(bridge);
            for (int v : bridge.inner) {
                const double side = (pos[v].x - a.x) * nx + (pos[v].y - a.y) * ny;
                if (std::abs(side) >= lift) continue;
                const double h = (side < 0 ? -lift : lift) - side;
                pos[v] = {pos[v].x + nx * h, pos[v].y + ny * h};
                worst = std::max(worst, std::abs(h));
            }
        }
        // Atoms without a bond between them are kept apart.
        close.clear();
        NearPairs(kBentRoom).forEachPairAnyOrder(pos, [&](int l, int m, double, double, double) {
            if (!bonded[l][m]) close.emplace_back(l, m);
        });
        std::sort(close.begin(), close.end());
        for (const auto& [l, m] : close) {
            const double wx = pos[m].x - pos[l].x;
            const double wy = pos[m].y - pos[l].y;
            const double len = std::max(std::hypot(wx, wy), 1e-9);
            if (len >= kBentRoom) continue;
            const double f = (kBentRoom - len) / len * 0.5;
            pos[l].x -= wx * f;
            pos[l].y -= wy * f;
            pos[m].x += wx * f;
            pos[m].y += wy * f;
            worst = std::max(worst, kBentRoom - len);
        }
        if (worst < 1e-7) break;
    }
    straighten(pos, runs);
    const double room = closestUnbonded(pos, bonded);
    if (room < std::min(kOverlap, roomLifted)) pos = lifted;
}

std::vector<Offset2> rotated(const std::vector<Offset2>& points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    std::vector<Offset2> out;
    out.reserve(points.size());
    for (const Offset2& p : points) out.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
    return out;
}

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Box boxOf(const std::vector<Offset2>& points) {
    if (points.empty()) return {};
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Offset2& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

}  // namespace

std::optional<std::vector<int>> shortest(const std::vector<std::vector<int>>& adjacency, int start,
                                         int target, int avoidA, int avoidB) {
    const int n = static_cast<int>(adjacency.size());
    std::vector<int> from(n, -2);
    from[start] = -1;
    std::vector<int> queue{start};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        for (int w : adjacency[u]) {
            if ((u == avoidA && w == avoidB) || (u == avoidB && w == avoidA)) continue;
            if (from[w] != -2) continue;
            from[w] = u;
            if (w == target) {
                std::vector<int> path;
                for (int x = target; x != -1; x = from[x]) path.push_back(x);
                return path;
            }
            queue.push_back(w);
        }
    }
    return std::nullopt;
}

namespace {

// Whether normalize turns a drawing that differs from this one by a few
// thousandths of a bond the same way: its bonds lean clearly towards one
// direction of the 60° grid, and no choice among the twelve turns is a near
// thing. A regular octagon, whose bonds lean every way at once, or a drawing
// whose width over height ties between two turns is decided by the last
// digits of its positions.
bool clearlyTurned(const std::vector<Offset2>& points,
                   const std::vector<std::pair<int, int>>& edges) {
    if (edges.empty()) return true;
    double sumSin = 0;
    double sumCos = 0;
    for (const auto& [a, b] : edges) {
        const double theta = std::atan2(points[b].y - points[a].y, points[b].x - points[a].x);
        sumSin += std::sin(6 * theta);
        sumCos += std::cos(6 * theta);
    }
    if (std::hypot(sumSin, sumCos) < kClearLean * static_cast<double>(edges.size())) return false;
    const double base = std::atan2(sumSin, sumCos) / 6;
    // A half turn gives the same box, so the last six turns never beat the
    // first six: only those are choices.
    double keptScore = 0;
    for (int j = 0; j < 6; ++j) {
        const Box b = boxOf(rotated(points, -base + j * kPi / 6));
        const double score = (b.maxX - b.minX + 0.5) / (b.maxY - b.minY + 0.5);
        if (j == 0) {
            keptScore = score;
            continue;
        }
        const double over = score - (keptScore + 0.001);
        if (std::abs(over) < kClearScore) return false;
        if (over > 0) keptScore = score;
    }
    return true;
}

}  // namespace

std::vector<Offset2> normalize(const std::vector<Offset2>& points,
                               const std::vector<std::pair<int, int>>& edges) {
    double sumSin = 0;
    double sumCos = 0;
    for (const auto& [a, b] : edges) {
        const double theta = std::atan2(points[b].y - points[a].y, points[b].x - points[a].x);
        sumSin += std::sin(6 * theta);
        sumCos += std::cos(6 * theta);
    }
    const double base = edges.empty() ? 0.0 : std::atan2(sumSin, sumCos) / 6;

    std::vector<Offset2> kept;
    double keptScore = 0;
    for (int j = 0; j < 12; ++j) {
        std::vector<Offset2> turned = rotated(points, -base + j * kPi / 6);
        const Box b = boxOf(turned);
        const double score = (b.maxX - b.minX + 0.5) / (b.maxY - b.minY + 0.5);
        if (j == 0 || score > keptScore + 0.001) {
            kept = std::move(turned);
            keptScore = score;
        }
    }
    const Box b = boxOf(kept);
    const double cx = (b.minX + b.maxX) / 2;
    const double cy = (b.minY + b.maxY) / 2;
    for (Offset2& p : kept) {
        p.x -= cx;
        p.y -= cy;
    }
    return kept;
}

std::vector<Offset2> layout(const std::vector<PAtom>& atoms, const std::vector<PBond>& bonds,
                            Relaxation relaxation) {
    // The relaxation is plain floating-point work, slowed several times over
    // by vector registers left in use (see vector_state.h).
    clearUpperVectorState();
    const int n = static_cast<int>(atoms.size());
    std::vector<std::vector<int>> adj(n);
    for (const PBond& b : bonds) {
        adj[b.a].push_back(b.b);
        adj[b.b].push_back(b.a);
    }

    // The smallest ring through each bond, each ring once.
    std::vector<std::vector<int>> rings;
    std::set<std::vector<int>> ringSets;
    for (const PBond& b : bonds) {
        auto path = shortest(adj, b.a, b.b, b.a, b.b);
        if (!path || path->size() > kLargestRing) continue;
        std::vector<int> key = *path;
        std::sort(key.begin(), key.end());
        if (ringSets.insert(key).second) rings.push_back(std::move(*path));
    }
    std::vector<std::vector<int>> ringsOf(n);
    for (size_t r = 0; r < rings.size(); ++r) {
        for (int v : rings[r]) ringsOf[v].push_back(static_cast<int>(r));
    }

    // Atoms at a triple bond or between two double bonds (sp atoms) keep their
    // two neighbours on one straight line.
    std::vector<char> linear(n, 0);
    {
        std::vector<int> doubles(n, 0);
        for (const PBond& b : bonds) {
            if (b.order == 3) linear[b.a] = linear[b.b] = 1;
            if (b.order == 2) {
                ++doubles[b.a];
                ++doubles[b.b];
            }
        }
        for (int i = 0; i < n; ++i) {
            if (doubles[i] >= 2) linear[i] = 1;
        }
    }

    // A run of sp atoms outside rings (C≡C, C=C=C, C≡C−C≡C) is one rigid
    // straight rod between the atoms at its ends, so it stays straight
    // whatever pushes on it.
    const LinearRuns runs = linearRuns(adj, ringsOf, linear);
    std::vector<Offset2> pos = InitialPlacement(adj, rings, linear).run();

    std::vector<Constraint> constraints;
    std::vector<Constraint> lengths;
    for (const PBond& b : bonds) {
        constraints.push_back({b.a, b.b, 1.0});
        if (!runs.inner[b.a] && !runs.inner[b.b]) lengths.push_back({b.a, b.b, 1.0});
    }
    for (const LinearRun& run : runs.runs) {
        const Constraint rod{run.from, run.to, static_cast<double>(run.inner.size() + 1)};
        constraints.push_back(rod);
        lengths.push_back(rod);
    }
    const double kSqrt3 = std::sqrt(3.0);
    for (int i = 0; i < n; ++i) {
        if (runs.inner[i]) continue;  // straight by construction
        const std::vector<int>& nb = adj[i];
        for (size_t x = 0; x < nb.size(); ++x) {
            for (size_t y = x + 1; y < nb.size(); ++y) {
                const int j = nb[x];
                const int k = nb[y];
                double d = kSqrt3;
                if (linear[i]) {
                    d = 2.0;
                } else {
                    for (int r : ringsOf[i]) {
                        const std::vector<int>& ring = rings[r];
                        if (std::find(ring.begin(), ring.end(), j) != ring.end() &&
                            std::find(ring.begin(), ring.end(), k) != ring.end()) {
                            const double m = static_cast<double>(ring.size());
                            d = 2 * std::sin((m - 2) * kPi / (2 * m));
                            break;
                        }
                    }
                }
                constraints.push_back({j, k, d});
            }
        }
    }

    ZmRandom random(7);
    for (Offset2& p : pos) {
        p.x += (nextUnit(random) - 0.5) * 0.05;
        p.y += (nextUnit(random) - 0.5) * 0.05;
    }
    straighten(pos, runs.runs);

    std::vector<std::vector<char>> bonded(n, std::vector<char>(n, 0));
    for (const PBond& b : bonds) bonded[b.a][b.b] = bonded[b.b][b.a] = 1;
    std::vector<std::pair<int, int>> edges;
    edges.reserve(bonds.size());
    for (const PBond& b : bonds) edges.emplace_back(b.a, b.b);

    // The relaxation stops once the drawing has settled. Where what follows
    // hangs on a fine margin (an overlap to resolve, a near tie in how the
    // drawing is turned), it goes on through the passes left, so that the
    // drawing is the one all the passes give.
    std::optional<std::vector<Offset2>> cageAt = cageStart(pos, adj, ringsOf);
    const bool cage = cageAt.has_value();
    std::vector<Constraint> pulls;
    if (cage) {
        // Only the bonds pull (the angles of flat rings would fold the cage
        // back onto itself), and every pair closer than a bond is pushed
        // apart.
        pos = std::move(*cageAt);
        pulls.assign(constraints.begin(),
                     constraints.begin() + static_cast<std::ptrdiff_t>(bonds.size()));
    }
    const std::vector<Constraint>& pulled = cage ? pulls : constraints;
    const std::vector<std::vector<char>>* apart = cage ? &bonded : nullptr;
    // A cage is symmetric: how it is turned always hangs on a fine margin.
    const bool mayStop = !cage && relaxation == Relaxation::untilSettled;
    int next = relax(pos, pulled, runs.runs, apart, 0, mayStop);
    const std::vector<Offset2> settled = pos;
    const ZmRandom shakes = random;
    auto finish = [&] {
        if (!cage) {
            // An overlap near the limit is judged on the full relaxation.
            if (next < kPasses && closestUnbonded(pos, bonded) < kOverlap + kClearRoom)
                next = relax(pos, pulled, runs.runs, apart, next);
            resolveOverlaps(pos, constraints, runs.runs, bonds, adj, rings, linear, random);
        }
        settleBondLengths(pos, lengths, runs.runs, bonded);
        liftBridges(pos, adj, ringsOf, bonded, lengths, runs.runs);
    };
    finish();
    if (next < kPasses && !clearlyTurned(pos, edges)) {
        pos = settled;
        random = shakes;
        next = relax(pos, pulled, runs.runs, apart, next);
        finish();
    }
    return normalize(pos, edges);
}

}  // namespace zm::smiles
