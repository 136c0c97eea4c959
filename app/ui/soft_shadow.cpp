#include "app/ui/soft_shadow.h"

#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <numbers>
#include <vector>

namespace zm {

namespace {

// Both passes of a Gaussian kernel: along rows, then along columns. Each
// output pixel sums its neighbours in ascending order in float, so the result
// does not depend on how the loops run; they run over whole rows, which keeps
// the memory access linear.
void blurPasses(QImage& img, const std::vector<float>& kernel) {
    const int w = img.width(), h = img.height();
    const int r = int(kernel.size() / 2);
    const qsizetype stride = img.bytesPerLine();
    uchar* bits = img.bits();
    auto store = [](float acc) { return uchar(std::clamp(int(std::lround(acc)), 0, 255)); };
    std::vector<float> src(size_t(w) * size_t(h));
    std::vector<float> acc(w);
    // Shapes leave whole rows empty (the margins) and repeat one row many
    // times (the straight sides of a box): an empty row stays empty along the
    // rows and adds nothing along the columns, and a repeated row is blurred
    // once and copied. Both give the very values the full sums would.
    std::vector<char> empty(h);
    // Along rows.
    for (int y = 0; y < h; ++y) {
        const uchar* line = bits + y * stride;
        float* row = src.data() + size_t(y) * size_t(w);
        empty[y] = std::all_of(line, line + w, [](uchar a) { return a == 0; });
        if (empty[y]) {
            std::fill(row, row + w, 0.f);
            continue;
        }
        if (y > 0 && !empty[y - 1] && std::equal(line, line + w, line - stride)) {
            std::copy(row - w, row, row);
            continue;
        }
        for (int x = 0; x < w; ++x) row[x] = line[x];
        std::fill(acc.begin(), acc.end(), 0.f);
        for (int d = -r; d <= r; ++d) {
            const float k = kernel[d + r];
            const int lo = std::max(0, -d), hi = std::min(w, w - d);
            for (int x = lo; x < hi; ++x) acc[x] += row[x + d] * k;
        }
        for (int x = 0; x < w; ++x) row[x] = store(acc[x]);
    }
    // Along columns, from the rows' rounded values.
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.f);
        const int lo = std::max(0, y - r), hi = std::min(h - 1, y + r);
        for (int k = lo; k <= hi; ++k) {
            if (empty[k]) continue;
            const float weight = kernel[k - y + r];
            const float* row = src.data() + size_t(k) * size_t(w);
            for (int x = 0; x < w; ++x) acc[x] += row[x] * weight;
        }
        uchar* line = bits + y * stride;
        for (int x = 0; x < w; ++x) line[x] = store(acc[x]);
    }
}

// What a shadow picture is made from.
struct SpriteKey {
    double width, height, radius, blur;
    QRgb colour;
    bool operator==(const SpriteKey&) const = default;
};

// The sprites last used, at most 96 and at most 24 MB of them: a shadow
// under a window-sized dialog alone takes several megabytes, and a card
// growing into place casts a shadow of another size at every frame. Each
// sprite carries when it was last asked for, so that those no shown widget
// has asked for since a moment can go.
struct Lru {
    struct Item {
        SpriteKey key;
        QImage image;
        quint64 used;
    };
    QMutex mutex;
    std::list<Item> items;
    size_t capacity = 96;
    qsizetype bytes = 0;
    quint64 clock = 0;
    static constexpr qsizetype kBudget = 24 << 20;
    bool find(const SpriteKey& key, QImage* out) {
        QMutexLocker lock(&mutex);
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->key == key) {
                items.splice(items.begin(), items, it);
                it->used = ++clock;
                *out = it->image;
                return true;
            }
        }
        return false;
    }
    void put(const SpriteKey& key, const QImage& img) {
        QMutexLocker lock(&mutex);
        items.push_front({key, img, ++clock});
        bytes += img.sizeInBytes();
        while (items.size() > capacity || (bytes > kBudget && items.size() > 1)) {
            bytes -= items.back().image.sizeInBytes();
            items.pop_back();
        }
    }
    void dropUnusedSince(quint64 mark) {
        QMutexLocker lock(&mutex);
        for (auto it = items.begin(); it != items.end();) {
            if (it->used > mark) {
                ++it;
                continue;
            }
            bytes -= it->image.sizeInBytes();
            it = items.erase(it);
        }
    }
    bool holds(const SpriteKey& key) {
        QMutexLocker lock(&mutex);
        return std::any_of(items.begin(), items.end(),
                           [&](const Item& item) { return item.key == key; });
    }
    quint64 now() {
        QMutexLocker lock(&mutex);
        return clock;
    }
};

Lru& spriteCache() {
    static Lru cache;
    return cache;
}

// Colours an alpha mask: every pixel takes the opaque colour at the mask's alpha.
QImage colourise(const QImage& alpha8, QRgb color) {
    QImage out(alpha8.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(color), g = qGreen(color), b = qBlue(color);
    for (int y = 0; y < alpha8.height(); ++y) {
        const uchar* a = alpha8.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha8.width(); ++x) {
            const int al = a[x];
            dst[x] = qRgba(r * al / 255, g * al / 255, b * al / 255, al);
        }
    }
    return out;
}

}  // namespace

double blurSigma(double blurRadius) {
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

void blurAlpha(QImage& img, double sigma) {
    if (sigma <= 0.01 || img.isNull()) return;
    const int r = int(std::ceil(sigma * 3));
    std::vector<float> kernel(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += kernel[i + r] = float(std::exp(-i * i / (2 * sigma * sigma)));
    for (float& k : kernel) k /= sum;
    blurPasses(img, kernel);
}

void clearShadowCache() {
    spriteCache().dropUnusedSince(std::numeric_limits<quint64>::max());
}

quint64 shadowSpriteClock() {
    return spriteCache().now();
}

void dropShadowSpritesUnusedSince(quint64 mark) {
    spriteCache().dropUnusedSince(mark);
}

bool shadowSpriteIsKept(const QSizeF& box, double radius, double blurRadius, QRgb color) {
    return spriteCache().holds(
        SpriteKey{box.width(), box.height(), radius, blurRadius, color & 0xFFFFFF});
}

int shadowSpritesKept() {
    Lru& cache = spriteCache();
    QMutexLocker lock(&cache.mutex);
    return int(cache.items.size());
}

ShadowSprite shadowSprite(const QSizeF& box, double radius, double blurRadius, QRgb color) {
    const double sigma = blurSigma(blurRadius);
    const double margin = std::ceil(sigma * 3);
    const SpriteKey key{box.width(), box.height(), radius, blurRadius, color & 0xFFFFFF};
    QImage img;
    if (!spriteCache().find(key, &img)) {
        QImage mask(int(std::ceil(box.width() + 2 * margin)),
                    int(std::ceil(box.height() + 2 * margin)), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(QRectF(QPointF(margin, margin), box), radius, radius);
        }
        blurAlpha(mask, sigma);
        img = colourise(mask, color);
        spriteCache().put(key, img);
    }
    return {img, margin};
}

void paintShadow(QPainter& p, const QRectF& box, double radius, const ZmShadow& s,
                 double extraOpacity) {
    const double opacity = s.color.alphaF() * extraOpacity;
    if (opacity <= 0.001 || box.isEmpty()) return;
    const ShadowSprite sprite = shadowSprite(box.size(), radius, s.blur, s.color.rgb());
    const double old = p.opacity();
    p.setOpacity(old * opacity);
    p.drawImage(box.topLeft() + s.offset - QPointF(sprite.margin, sprite.margin), sprite.image);
    p.setOpacity(old);
}

void paintShadowAround(QPainter& p, const QRectF& box, double radius, const ZmShadow& s,
                       double extraOpacity) {
    if (p.transform().type() > QTransform::TxTranslate) {
        paintShadow(p, box, radius, s, extraOpacity);
        return;
    }
    const double opacity = s.color.alphaF() * extraOpacity;
    if (opacity <= 0.001 || box.isEmpty()) return;
    const ShadowSprite sprite = shadowSprite(box.size(), radius, s.blur, s.color.rgb());
    const QPointF origin = box.topLeft() + s.offset - QPointF(sprite.margin, sprite.margin);
    // In the sprite's pixels: the cross of the box that the body covers.
    const QRectF inner = QRectF(box.topLeft() - origin, box.size()).adjusted(1, 1, -1, -1);
    auto inward = [](const QRectF& r) {
        const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
        const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
        return right > left && bottom > top ? QRect(left, top, right - left, bottom - top)
                                            : QRect();
    };
    const QRegion hidden = QRegion(inward(inner.adjusted(radius, 0, -radius, 0))) |
                           QRegion(inward(inner.adjusted(0, radius, 0, -radius)));
    const double old = p.opacity();
    p.setOpacity(old * opacity);
    for (const QRect& piece : QRegion(sprite.image.rect()) - hidden)
        p.drawImage(origin + piece.topLeft(), sprite.image, piece);
    p.setOpacity(old);
}

QRadialGradient glowGradient(const QPointF& centre, double radius, double sigma, QRgb color) {
    // At distance rho from the centre the blurred disc is the Gaussian along
    // x of the disc's chord heights, each chord already blurred along y:
    //   f(rho) = sum over x of G(rho - x) * erf(sqrt(R^2 - x^2) / (sigma sqrt 2)).
    const double reach = radius + 3 * sigma;
    constexpr int kStops = 160;
    // A step of an eighth of sigma keeps the sum within a level of the integral.
    const int steps = std::max(16, int(std::ceil(16 * radius / sigma)));
    const double dx = 2 * radius / steps;
    std::vector<double> chord(steps);
    for (int k = 0; k < steps; ++k) {
        const double x = -radius + (k + 0.5) * dx;
        chord[k] = std::erf(std::sqrt(std::max(0.0, radius * radius - x * x)) /
                            (sigma * std::numbers::sqrt2));
    }
    const double norm = dx / (sigma * std::sqrt(2 * std::numbers::pi));
    QRadialGradient g(centre, reach);
    QGradientStops stops;
    stops.reserve(kStops + 1);
    for (int s = 0; s <= kStops; ++s) {
        const double rho = reach * s / kStops;
        double f = 0;
        if (s < kStops) {
            for (int k = 0; k < steps; ++k) {
                const double u = rho - (-radius + (k + 0.5) * dx);
                f += chord[k] * std::exp(-u * u / (2 * sigma * sigma));
            }
            f *= norm;
        }
        QColor c = QColor::fromRgb(color);
        c.setAlphaF(float(std::clamp(f, 0.0, 1.0)));
        stops.append({double(s) / kStops, c});
    }
    g.setStops(stops);
    return g;
}

}  // namespace zm
