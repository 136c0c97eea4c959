#include "app/omr/omr_image.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace zm::omr::detail {

_Gray _redChannel(const QImage& image) {
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    _Gray gray;
    gray.width = rgb.width();
    gray.height = rgb.height();
    gray.pixels.resize(std::size_t(gray.width) * gray.height);
    for (int y = 0; y < gray.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* out = gray.pixels.data() + std::size_t(y) * gray.width;
        for (int x = 0; x < gray.width; ++x) out[x] = std::uint8_t(qRed(line[x]));
    }
    return gray;
}

namespace {

// The threshold with window sums of type Sum, which must hold a whole
// row of window columns.
template <typename Sum>
InkMap binarizeWith(const _Gray& gray, int win) {
    const int w = gray.width;
    const int h = gray.height;
    InkMap ink(std::size_t(w) * h, 0);
    const int half = win / 2;
    // The window sums of the integral image, taken a row at a time: column
    // sums over the window's rows slide down the image, and their prefix sums
    // give each window's total. The integers are the same as the full
    // integral image's, with memory for two rows only.
    std::vector<Sum> column(w, 0);
    std::vector<Sum> prefix(std::size_t(w) + 1, 0);
    const auto row = [&](int y) { return gray.pixels.data() + std::size_t(y) * w; };
    int rowsIn0 = 0;  // the column sums cover rows [rowsIn0, rowsIn1)
    int rowsIn1 = 0;
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - half);
        const int y1 = std::min(h, y + half + 1);
        for (; rowsIn1 < y1; ++rowsIn1) {
            const std::uint8_t* in = row(rowsIn1);
            Sum* c = column.data();
            for (int x = 0; x < w; ++x) c[x] += in[x];
        }
        for (; rowsIn0 < y0; ++rowsIn0) {
            const std::uint8_t* in = row(rowsIn0);
            Sum* c = column.data();
            for (int x = 0; x < w; ++x) c[x] -= in[x];
        }
        const std::uint8_t* in = row(y);
        std::uint8_t* out = ink.data() + std::size_t(y) * w;
        bool prefixReady = false;
        const double rows = double(y1 - y0);
        for (int x = 0; x < w; ++x) {
            const int v = in[x];
            // Most of a sheet is paper above the absolute limit: no window needed.
            if (v >= 165) continue;
            if (!prefixReady) {
                for (int k = 0; k < w; ++k) prefix[k + 1] = prefix[k] + column[k];
                prefixReady = true;
            }
            const int x0 = std::max(0, x - half);
            const int x1 = std::min(w, x + half + 1);
            const Sum sum = prefix[x1] - prefix[x0];
            const double mean = double(sum) / (double(x1 - x0) * rows);
            out[x] = v < 0.68 * mean ? 1 : 0;
        }
    }
    return ink;
}

}  // namespace

InkMap _binarize(const _Gray& gray, int win) {
    const int w = gray.width;
    const int h = gray.height;
    if (w <= 0 || h <= 0) return InkMap(std::size_t(std::max(w, 0)) * std::max(h, 0), 0);
    // A row of window columns sums at most rows × 255 per column.
    const std::int64_t rows = std::min<std::int64_t>(h, std::int64_t(win / 2) * 2 + 1);
    if (rows * 255 * (std::int64_t(w) + 1) < std::numeric_limits<std::int32_t>::max())
        return binarizeWith<std::int32_t>(gray, win);
    return binarizeWith<std::int64_t>(gray, win);
}

std::pair<double, double> _turnedBox(const std::vector<std::pair<int, int>>& rows, int top) {
    // The outline of the rows' pixel squares: at each level between two rows
    // (and above the first and below the last) its leftmost and rightmost
    // corner, level by level, left before right: the order the monotone
    // chain takes.
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    points.reserve(2 * rows.size() + 2);
    const auto filled = [&](std::size_t k) {
        return k < rows.size() && rows[k].first <= rows[k].second;
    };
    for (std::size_t level = 0; level <= rows.size(); ++level) {
        std::int64_t left = std::numeric_limits<std::int64_t>::max();
        std::int64_t right = std::numeric_limits<std::int64_t>::min();
        for (std::size_t k : {level - 1, level})
            if (filled(k)) {
                left = std::min<std::int64_t>(left, rows[k].first);
                right = std::max<std::int64_t>(right, std::int64_t(rows[k].second) + 1);
            }
        if (left > right) continue;
        const std::int64_t y = top + std::int64_t(level);
        points.push_back({y, left});
        points.push_back({y, right});
    }
    if (points.empty()) return {0, 0};
    // Their convex hull, by the monotone chain (points as (y, x)).
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> hull(2 * points.size());
    std::size_t k = 0;
    for (const auto& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        const auto& p = points[i - 1];
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    hull.resize(k > 1 ? k - 1 : k);
    // The smallest rectangle has a side on a side of the hull.
    double bestArea = std::numeric_limits<double>::infinity();
    std::pair<double, double> best{0, 0};
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % hull.size()];
        const double dx = double(b.second - a.second), dy = double(b.first - a.first);
        const double len = std::hypot(dx, dy);
        if (!(len > 0)) continue;
        const double ux = dx / len, uy = dy / len;
        double minU = std::numeric_limits<double>::infinity(), maxU = -minU;
        double minV = minU, maxV = -minU;
        for (const auto& p : hull) {
            const double u = ux * double(p.second) + uy * double(p.first);
            const double v = -uy * double(p.second) + ux * double(p.first);
            minU = std::min(minU, u), maxU = std::max(maxU, u);
            minV = std::min(minV, v), maxV = std::max(maxV, v);
        }
        const double along = maxU - minU, across = maxV - minV;
        const double area = along * across;
        if (area < bestArea * (1 - 1e-12)) {
            bestArea = area;
            best =
                std::abs(ux) >= std::abs(uy) ? std::pair{along, across} : std::pair{across, along};
        }
    }
    return best;
}

std::vector<_Blob> _blobs(const InkMap& ink, int width, int height) {
    std::vector<_Blob> blobs;
    // A working copy whose ink is wiped as it is visited: the scan jumps
    // from one unvisited ink pixel to the next.
    InkMap left = ink;
    for (std::uint8_t& v : left) v = v != 0;
    std::vector<int> stack;
    std::vector<int> members;
    std::vector<std::pair<int, int>> rows;
    const std::uint8_t* const begin = left.data();
    const std::uint8_t* const end = begin + left.size();
    for (const std::uint8_t* at = begin; at < end; ++at) {
        at = static_cast<const std::uint8_t*>(std::memchr(at, 1, std::size_t(end - at)));
        if (!at) break;
        const int start = int(at - begin);
        _Blob b;
        b.minX = b.maxX = start % width;
        b.minY = b.maxY = start / width;
        left[std::size_t(start)] = 0;
        stack.push_back(start);
        members.clear();
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            members.push_back(i);
            const int x = i % width;
            const int y = i / width;
            ++b.count;
            b.sumX += x;
            b.sumY += y;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
            const auto visit = [&](int j) {
                if (left[std::size_t(j)]) {
                    left[std::size_t(j)] = 0;
                    stack.push_back(j);
                }
            };
            if (x > 0) visit(i - 1);
            if (x + 1 < width) visit(i + 1);
            if (y > 0) visit(i - width);
            if (y + 1 < height) visit(i + width);
        }
        if (b.count < 60) continue;
        rows.assign(std::size_t(b.maxY - b.minY + 1),
                    {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
        for (int i : members) {
            auto& [lo, hi] = rows[std::size_t(i / width - b.minY)];
            lo = std::min(lo, i % width);
            hi = std::max(hi, i % width);
        }
        std::tie(b.turnedWidth, b.turnedHeight) = _turnedBox(rows, b.minY);
        blobs.push_back(b);
    }
    return blobs;
}

namespace {

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

struct Candidate {
    QPointF centre;
    double size;
    int blob;
};

}  // namespace

MarkSearch _searchMarks(const std::vector<_Blob>& blobs, const InkMap& ink, int width,
                        double minFrac) {
    const double lo = minFrac * width;
    const double hi = 0.11 * width;
    // Measured on the blob's own rectangle: a square photographed at a tilt
    // keeps its sides, ratio and fill.
    const auto square = [&](const _Blob& b) {
        const double w = b.width();
        const double h = b.height();
        if (w < lo || w > hi || h < lo || h > hi) return false;
        const double ratio = w / h;
        return ratio > 0.72 && ratio < 1.38;
    };
    std::vector<Candidate> solids;
    std::vector<Candidate> rings;
    for (int i = 0; i < int(blobs.size()); ++i) {
        const _Blob& b = blobs[i];
        if (!square(b)) continue;
        const double fill = b.fill();
        const QPointF c = b.centroid();
        if (fill > 0.86) solids.push_back({c, b.size(), i});
        if (fill > 0.5 && fill < 0.88) {
            const double rx = std::round(c.x());
            const double ry = std::round(c.y());
            const std::size_t at = std::size_t(ry) * width + std::size_t(rx);
            if (at < ink.size() && ink[at] == 0) rings.push_back({c, b.size(), i});
        }
    }
    MarkSearch search;
    if (solids.size() < 3 || rings.empty()) return search;

    // The corner opposite the ring, A, lies at B + C - R for the two corners
    // B and C beside it. Pairs (B, C) are enumerated and A looked up by x, so
    // the search is quadratic in the solid candidates; the winner is the
    // smallest error and, on a tie, the first combination in the order ring,
    // A, B, C.
    std::vector<int> byX(solids.size());
    for (int i = 0; i < int(solids.size()); ++i) byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](int a, int b) {
        return std::tie(solids[a].centre.rx(), a) < std::tie(solids[b].centre.rx(), b);
    });
    const auto sizesApart = [](std::initializer_list<double> sizes) {
        const auto [mn, mx] = std::minmax(sizes);
        return mx > 1.7 * mn;
    };

    // Every complete set of four markers, by the blobs it takes: two sets
    // with no blob in common are two sheets. Enough are kept to find them
    // on a page of four copies.
    std::vector<std::array<int, 4>> complete;
    constexpr std::size_t kKept = 512;

    double best = std::numeric_limits<double>::infinity();
    std::tuple<int, int, int, int> bestAt{-1, -1, -1, -1};
    const int n = int(solids.size());
    for (int ri = 0; ri < int(rings.size()); ++ri) {
        const Candidate& r = rings[ri];
        for (int bi = 0; bi < n; ++bi) {
            const Candidate& b = solids[bi];
            if (sizesApart({r.size, b.size})) continue;
            for (int ci = 0; ci < n; ++ci) {
                if (ci == bi) continue;
                const Candidate& c = solids[ci];
                if (sizesApart({r.size, b.size, c.size})) continue;
                const double bc = distance(b.centre, c.centre);
                if (!(bc > 0)) continue;
                const QPointF expected = b.centre + c.centre - r.centre;
                const double reach = 0.15 * bc * (1 + 1e-9) + 1e-6;
                auto it =
                    std::lower_bound(byX.begin(), byX.end(), expected.x() - reach,
                                     [&](int i, double x) { return solids[i].centre.x() < x; });
                for (; it != byX.end() && solids[*it].centre.x() <= expected.x() + reach; ++it) {
                    const int ai = *it;
                    if (ai == bi || ai == ci) continue;
                    const Candidate& a = solids[ai];
                    const QPointF p = b.centre + c.centre - a.centre;
                    const double e = distance(r.centre, p) / bc;
                    if (!(e <= 0.15)) continue;
                    if (sizesApart({a.size, b.size, c.size, r.size})) continue;
                    if (complete.size() < kKept)
                        complete.push_back({r.blob, a.blob, b.blob, c.blob});
                    const std::tuple<int, int, int, int> at{ri, ai, bi, ci};
                    if (e > best || (e == best && at > bestAt)) continue;
                    const QPointF ab = b.centre - a.centre;
                    const QPointF ac = c.centre - a.centre;
                    const double cross = ab.x() * ac.y() - ab.y() * ac.x();
                    // Image y grows downwards: a positive turn from A→B to A→C
                    // runs from the top-right corner to the bottom-left.
                    const QPointF topRight = cross > 0 ? b.centre : c.centre;
                    const QPointF bottomLeft = cross > 0 ? c.centre : b.centre;
                    search.corners = Corners{a.centre, topRight, bottomLeft, r.centre};
                    best = e;
                    bestAt = at;
                }
            }
        }
    }
    for (std::size_t i = 0; i < complete.size() && !search.severalSheets; ++i)
        for (std::size_t j = i + 1; j < complete.size(); ++j) {
            const auto& x = complete[i];
            const auto& y = complete[j];
            if (x[0] == y[0]) continue;  // one ring: one sheet
            bool shared = false;
            for (int u : x)
                for (int v : y) shared = shared || u == v;
            if (!shared) {
                search.severalSheets = true;
                break;
            }
        }
    return search;
}

Homography _homography(const Corners& sheet, const Corners& image) {
    double m[8][9];
    for (int i = 0; i < 4; ++i) {
        const double X = sheet[i].x(), Y = sheet[i].y();
        const double x = image[i].x(), y = image[i].y();
        const double r0[9] = {X, Y, 1, 0, 0, 0, -x * X, -x * Y, x};
        const double r1[9] = {0, 0, 0, X, Y, 1, -y * X, -y * Y, y};
        std::copy(r0, r0 + 9, m[2 * i]);
        std::copy(r1, r1 + 9, m[2 * i + 1]);
    }
    for (int i = 0; i < 8; ++i) {
        int pivot = i;
        for (int j = i + 1; j < 8; ++j)
            if (std::abs(m[j][i]) > std::abs(m[pivot][i])) pivot = j;
        if (pivot != i) std::swap(m[pivot], m[i]);
        for (int j = 0; j < 8; ++j) {
            if (j == i) continue;
            const double factor = m[j][i] / m[i][i];
            for (int k = i; k < 9; ++k) m[j][k] -= factor * m[i][k];
        }
    }
    Homography h{};
    for (int k = 0; k < 8; ++k) h[k] = m[k][8] / m[k][k];
    h[8] = 1;
    return h;
}

namespace {

// The pixels of a disk of r pixels round an image point as the reader
// samples it: every offset (dx, dy) with dx² + dy² ≤ r² is the pixel
// (round(cx + dx), round(cy + dy)), halves away from zero, when that lies
// inside the image. Columns and rows are rounded once each. False when the
// disk cannot be placed (a point or radius that is not finite).
template <typename Visit>
bool forDisk(int width, int height, QPointF c, double r, Visit visit) {
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(r) || r < 0) return false;
    const int n = int(std::ceil(r));
    std::vector<std::int64_t> xs(std::size_t(2 * n + 1)), ys(std::size_t(2 * n + 1));
    for (int d = -n; d <= n; ++d) {
        // Compared with the image while still real: a point far outside
        // never becomes an int.
        const double px = std::round(c.x() + d);
        const double py = std::round(c.y() + d);
        xs[std::size_t(d + n)] = px >= 0 && px < width ? std::int64_t(px) : -1;
        ys[std::size_t(d + n)] = py >= 0 && py < height ? std::int64_t(py) : -1;
    }
    const double r2 = r * r;
    for (int dy = -n; dy <= n; ++dy) {
        const std::int64_t row = ys[std::size_t(dy + n)];
        if (row < 0) continue;
        for (int dx = -n; dx <= n; ++dx) {
            if (double(dx) * dx + double(dy) * dy > r2) continue;
            const std::int64_t column = xs[std::size_t(dx + n)];
            if (column >= 0) visit(std::size_t(row * width + column));
        }
    }
    return true;
}

}  // namespace

double _dark(const InkMap& ink, int width, int height, const Homography& h, double scale, double x,
             double y, double radiusMm) {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    forDisk(width, height, _apply(h, x, y), radiusMm * scale, [&](std::size_t i) {
        sum += ink[i];
        ++count;
    });
    return count ? double(sum) / double(count) : 0.0;
}

QList<int> _marked(const QList<double>& values) {
    if (values.isEmpty()) return {};
    const double m = *std::max_element(values.begin(), values.end());
    QList<int> out;
    for (int i = 0; i < values.size(); ++i)
        if (values[i] >= 0.38 && values[i] >= 0.6 * m) out << i;
    return out;
}

double _level(const _Gray& gray, const Homography& h, double scale, double x, double y,
              double radiusMm) {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    forDisk(gray.width, gray.height, _apply(h, x, y), radiusMm * scale, [&](std::size_t i) {
        sum += gray.pixels[i];
        ++count;
    });
    return count ? double(sum) / double(count) : -1.0;
}

BubbleLook _look(const InkMap& ink, const _Gray& gray, const Homography& h, double scale, double x,
                 double y, double radiusMm) {
    std::int64_t inked = 0, sum = 0, count = 0;
    forDisk(gray.width, gray.height, _apply(h, x, y), radiusMm * scale, [&](std::size_t i) {
        inked += ink[i];
        sum += gray.pixels[i];
        ++count;
    });
    if (!count) return {0, -1, QPointF(x, y)};
    return {double(inked) / double(count), double(sum) / double(count), QPointF(x, y)};
}

double _paperAround(const _Gray& gray, const Homography& h, double scale,
                    const QList<QPointF>& centres, double marginMm) {
    if (centres.isEmpty() || !(scale > 0) || !std::isfinite(scale)) return -1;
    double x0 = centres.first().x(), x1 = x0, y0 = centres.first().y(), y1 = y0;
    for (const QPointF& c : centres) {
        x0 = std::min(x0, c.x()), x1 = std::max(x1, c.x());
        y0 = std::min(y0, c.y()), y1 = std::max(y1, c.y());
    }
    x0 -= marginMm, x1 += marginMm, y0 -= marginMm, y1 += marginMm;
    // About three pixels apart, and never more than a few thousand samples.
    const double step = std::max({3.0 / scale, (x1 - x0) / 200, (y1 - y0) / 200});
    std::array<std::int64_t, 256> histogram{};
    std::int64_t count = 0;
    for (double y = y0; y <= y1; y += step)
        for (double x = x0; x <= x1; x += step) {
            const QPointF p = _apply(h, x, y);
            const double px = std::round(p.x());
            const double py = std::round(p.y());
            if (!(px >= 0 && py >= 0 && px < gray.width && py < gray.height)) continue;
            ++histogram[gray.pixels[std::size_t(py) * gray.width + std::size_t(px)]];
            ++count;
        }
    if (count == 0) return -1;
    std::int64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[std::size_t(v)];
        if (2 * seen >= count) return v;
    }
    return 255;
}

QList<int> _markedBubbles(const QList<BubbleLook>& group, double paper) {
    QList<double> inks;
    for (const BubbleLook& b : group) inks << b.ink;
    QList<int> out = _marked(inks);
    if (group.size() < 2 || !(paper > 0)) return out;
    const auto apart = [](const BubbleLook& a, const BubbleLook& b) {
        return std::hypot(a.at.x() - b.at.x(), a.at.y() - b.at.y());
    };
    double spacing = std::numeric_limits<double>::infinity();
    for (int i = 0; i < group.size(); ++i)
        for (int j = i + 1; j < group.size(); ++j)
            spacing = std::min(spacing, apart(group[i], group[j]));
    QList<double> lifts;
    double most = 0;
    for (int i = 0; i < group.size(); ++i) {
        double lightest = -1;
        for (int j = 0; j < group.size(); ++j)
            if (j != i && apart(group[i], group[j]) <= 2.6 * spacing)
                lightest = std::max(lightest, group[j].level);
        const double lift =
            group[i].level < 0 || lightest < 0 ? 0.0 : (lightest - group[i].level) / paper;
        lifts << lift;
        most = std::max(most, lift);
    }
    for (int i = 0; i < group.size(); ++i) {
        const BubbleLook& b = group[i];
        if (b.level < 0) continue;
        const double darker = (paper - b.level) / paper;
        if (darker >= kClearlyDarker && lifts[i] >= kStandsOut && lifts[i] >= 0.6 * most &&
            !out.contains(i))
            out << i;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QImage _flatten(const QImage& image, const Homography& h, double widthMm, double heightMm) {
    const int w = int(std::lround(widthMm * 4));
    const int hh = int(std::lround(heightMm * 4));
    QImage out(w, hh, QImage::Format_RGB32);
    out.fill(Qt::white);
    const QImage src =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    // The photograph's point of output pixel (i, j): the sheet point
    // (i / 4, j / 4) through the transform, pixel centres at whole numbers.
    const auto at = [&](double i, double j) {
        const double X = i / 4.0, Y = j / 4.0;
        const double d = h[6] * X + h[7] * Y + h[8];
        return QPointF((h[0] * X + h[1] * Y + h[2]) / d, (h[3] * X + h[4] * Y + h[5]) / d);
    };
    // Over a small enough piece the perspective is an affine map: how far
    // the fourth corner of a piece lies from where the other three put it.
    const auto bend = [&](double i0, double j0, double i1, double j1) {
        const QPointF p = at(i1, j1) - (at(i1, j0) + at(i0, j1) - at(i0, j0));
        return std::hypot(p.x(), p.y());
    };
    const double whole = bend(0, 0, w, hh);
    int pieces = 1;
    while (std::isfinite(whole) && whole / (pieces * pieces) > 0.2 && pieces < 16) pieces *= 2;
    if (std::isfinite(whole) && whole / (pieces * pieces) <= 0.25) {
        // Piece by piece, the toolkit's bilinear affine drawing (which takes
        // pixel centres at halves) within a quarter of a photograph's pixel
        // of the exact points.
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int a = 0; a < pieces; ++a)
            for (int b = 0; b < pieces; ++b) {
                const int i0 = w * a / pieces, i1 = w * (a + 1) / pieces;
                const int j0 = hh * b / pieces, j1 = hh * (b + 1) / pieces;
                if (i1 <= i0 || j1 <= j0) continue;
                const QPointF p0 = at(i0, j0);
                const QPointF across = (at(i1, j0) - p0) / (i1 - i0);
                const QPointF down = (at(i0, j1) - p0) / (j1 - j0);
                // Output (u, v) ↦ photograph p0 + (u - 0.5 - i0) across +
                // (v - 0.5 - j0) down + 0.5, both in the toolkit's coordinates.
                const QPointF origin =
                    p0 - (i0 + 0.5) * across - (j0 + 0.5) * down + QPointF(0.5, 0.5);
                const QTransform toPhoto(across.x(), across.y(), down.x(), down.y(), origin.x(),
                                         origin.y());
                bool invertible = false;
                const QTransform toOut = toPhoto.inverted(&invertible);
                if (!invertible) continue;
                // The clip is given in output pixels, before the transform.
                p.resetTransform();
                p.setClipRect(QRect(i0, j0, i1 - i0, j1 - j0));
                p.setTransform(toOut);
                p.drawImage(QPointF(0, 0), src);
            }
        p.end();
        return out;
    }
    const uchar* bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();
    // Output pixel (i, j) is the sheet point (i / 4, j / 4), seen in the
    // photograph at (x, y) and mixed bilinearly from the four pixels round
    // it; where the photograph does not reach, the pixel stays white. Along
    // a row the point is computed exactly every 16 pixels and in between
    // advanced in even steps, in 1/65536 of a pixel (a sheet's perspective
    // bends a row by far less than that over 16 pixels).
    constexpr int kSpan = 16;
    constexpr double kOne = 65536;
    const auto lerp = [](std::uint32_t a, std::uint32_t b, std::uint32_t t) {
        const std::uint32_t rb =
            (((a & 0xff00ff) * (256 - t) + (b & 0xff00ff) * t + 0x800080) >> 8) & 0xff00ff;
        const std::uint32_t g =
            (((a & 0x00ff00) * (256 - t) + (b & 0x00ff00) * t + 0x008000) >> 8) & 0x00ff00;
        return rb | g;
    };
    // Fixed-point coordinates must stay well inside 32 bits.
    const double limit = double(1 << 14);
    for (int j = 0; j < hh; ++j) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i0 = 0; i0 < w; i0 += kSpan) {
            const int i1 = std::min(w, i0 + kSpan);
            const QPointF pa = at(i0, j), pb = at(i1, j);
            const double xa = pa.x(), ya = pa.y(), xb = pb.x(), yb = pb.y();
            if (!(std::abs(xa) < limit && std::abs(ya) < limit && std::abs(xb) < limit &&
                  std::abs(yb) < limit)) {
                // Far outside, or no finite transform: exactly, pixel by pixel.
                for (int i = i0; i < i1; ++i) {
                    const QPointF p = at(i, j);
                    const double x = p.x(), y = p.y();
                    if (!(x >= 0 && y >= 0 && x < sw - 1 && y < sh - 1)) continue;
                    const int x0 = int(x), y0 = int(y);
                    const auto fx = std::uint32_t((x - x0) * 256 + 0.5);
                    const auto fy = std::uint32_t((y - y0) * 256 + 0.5);
                    const QRgb* top = reinterpret_cast<const QRgb*>(bits + y0 * stride) + x0;
                    const QRgb* bottom =
                        reinterpret_cast<const QRgb*>(bits + (y0 + 1) * stride) + x0;
                    line[i] = 0xff000000u |
                              lerp(lerp(top[0], top[1], fx), lerp(bottom[0], bottom[1], fx), fy);
                }
                continue;
            }
            std::int64_t fxp = std::llround(xa * kOne), fyp = std::llround(ya * kOne);
            const std::int64_t sx = std::llround((xb - xa) * kOne / (i1 - i0));
            const std::int64_t sy = std::llround((yb - ya) * kOne / (i1 - i0));
            const std::int64_t maxX = std::int64_t(sw - 1) << 16, maxY = std::int64_t(sh - 1) << 16;
            for (int i = i0; i < i1; ++i, fxp += sx, fyp += sy) {
                if (fxp < 0 || fyp < 0 || fxp >= maxX || fyp >= maxY) continue;
                const int x0 = int(fxp >> 16), y0 = int(fyp >> 16);
                const auto fx = std::uint32_t(((fxp & 0xffff) + 128) >> 8);
                const auto fy = std::uint32_t(((fyp & 0xffff) + 128) >> 8);
                const QRgb* top = reinterpret_cast<const QRgb*>(bits + y0 * stride) + x0;
                const QRgb* bottom = reinterpret_cast<const QRgb*>(bits + (y0 + 1) * stride) + x0;
                line[i] = 0xff000000u |
                          lerp(lerp(top[0], top[1], fx), lerp(bottom[0], bottom[1], fx), fy);
            }
        }
    }
    return out;
}

}  // namespace zm::omr::detail
