#include "app/ui/backdrop_painter.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <vector>

#include "app/ui/soft_shadow.h"

namespace zm {

namespace {
constexpr std::array<MotifPlacement, BackdropPainter::kMotifCount> kMotifs{{
    {0.08, 0.18, Motif::Benzene, 70, 0.0},
    {0.88, 0.14, Motif::Atoms, 80, 1.3},
    {0.20, 0.78, Motif::Flask, 90, 2.1},
    {0.76, 0.72, Motif::Benzene, 100, 3.4},
    {0.50, 0.08, Motif::Flask, 60, 4.2},
    {0.94, 0.48, Motif::Atoms, 60, 5.0},
    {0.04, 0.50, Motif::Atoms, 64, 0.7},
    {0.55, 0.90, Motif::Benzene, 56, 2.9},
}};
constexpr double kTau = 2 * std::numbers::pi;

// The pictures of the drawings, one per drawing, colour and scale, shared by
// every backdrop and readied ahead at start-up (prepareDrawings) on another
// thread; a look has eight.
struct Sprite {
    int drawing;
    QRgb colour;
    double scale;
    QImage image;
};
std::mutex& spriteMutex() {
    static std::mutex m;
    return m;
}
std::vector<Sprite>& sprites() {
    static std::vector<Sprite> s;
    return s;
}
}  // namespace

const MotifPlacement& BackdropPainter::motif(int i) {
    return kMotifs.at(i);
}

QPointF BackdropPainter::glowCentre(int i, const QSizeF& s, double t) {
    const double phi = kTau * t;
    if (i == 0) return {(0.2 + 0.05 * std::sin(phi)) * s.width(), 0.25 * s.height()};
    return {(0.85 + 0.04 * std::cos(phi)) * s.width(), 0.8 * s.height()};
}

double BackdropPainter::glowRadius(int i, const QSizeF& s) {
    const double m = std::min(s.width(), s.height());
    return (i == 0 ? 0.32 : 0.28) * m;
}

QPointF BackdropPainter::motifOrigin(int i, const QSizeF& s, double t) {
    const MotifPlacement& m = motif(i);
    const double phi = kTau * t;
    return {m.x * s.width() + 14 * std::sin(phi + m.phase),
            m.y * s.height() + 12 * std::cos(phi + 1.7 * m.phase)};
}

double BackdropPainter::motifRotation(int i, double t) {
    return 0.35 * std::sin(kTau * t + motif(i).phase);
}

QRectF BackdropPainter::motifBounds(int i, const QSizeF& s, double t) {
    // Every motif stays within 0.8 of its size from its origin, whatever the
    // turn; its picture reaches 4 further (the pen and its smoothing), and the
    // picture's smooth placement one more.
    const double reach = motif(i).size * 0.8 + 6;
    const QPointF o = motifOrigin(i, s, t);
    return QRectF(o.x() - reach, o.y() - reach, 2 * reach, 2 * reach);
}

void BackdropPainter::drawMotif(QPainter& p, Motif motif, double S) {
    // Outlines take the pen; dots are filled in the pen's colour.
    const QPen pen = p.pen();
    const QBrush fill(pen.color());
    auto dot = [&](QPointF c, double r) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(c, r, r);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    p.setBrush(Qt::NoBrush);
    switch (motif) {
        case Motif::Benzene: {
            const double R = S / 2;
            QPolygonF hex;
            for (int i = 0; i < 6; ++i) {
                const double a = (-90 + 60 * i) * std::numbers::pi / 180;
                hex << QPointF(R * std::cos(a), R * std::sin(a));
            }
            p.drawPolygon(hex);
            p.drawEllipse(QPointF(0, 0), 0.55 * R, 0.55 * R);
            dot(QPointF(0, -R), 3.5);
            break;
        }
        case Motif::Atoms: {
            const QPointF pts[4] = {
                {-0.5 * S, 0.2 * S}, {0, -0.3 * S}, {0.5 * S, 0.25 * S}, {0.1 * S, 0.65 * S}};
            p.drawLine(pts[0], pts[1]);
            p.drawLine(pts[1], pts[2]);
            p.drawLine(pts[2], pts[3]);
            dot(pts[0], 6);
            dot(pts[2], 6);
            p.drawEllipse(pts[1], 9, 9);
            p.drawEllipse(pts[3], 6, 6);
            break;
        }
        case Motif::Flask: {
            QPainterPath path;
            path.moveTo(-0.126 * S, -0.5 * S);
            path.lineTo(-0.126 * S, -0.12 * S);
            path.lineTo(-0.35 * S, 0.5 * S - 4);
            path.quadTo(-0.35 * S, 0.5 * S, -0.28 * S, 0.5 * S);
            path.lineTo(0.28 * S, 0.5 * S);
            path.quadTo(0.35 * S, 0.5 * S, 0.35 * S, 0.5 * S - 4);
            path.lineTo(0.126 * S, -0.12 * S);
            path.lineTo(0.126 * S, -0.5 * S);
            p.drawPath(path);
            p.drawLine(QPointF(-0.21 * S, -0.5 * S), QPointF(0.21 * S, -0.5 * S));
            p.drawLine(QPointF(-0.196 * S, 0.18 * S), QPointF(0.196 * S, 0.18 * S));
            p.drawEllipse(QPointF(-0.07 * S, 0.34 * S), 3, 3);
            p.drawEllipse(QPointF(0.084 * S, 0.28 * S), 2, 2);
            break;
        }
    }
}

void BackdropPainter::paintGradient(QPainter& p, const QRectF& all, const ZmPalette& pal) {
    QLinearGradient g(all.topLeft(), all.bottomRight());
    g.setColorAt(0, QColor::fromRgba(pal.bg));
    g.setColorAt(0.55, QColor::fromRgba(pal.bgTint));
    g.setColorAt(1, QColor::fromRgba(pal.bg));
    p.fillRect(all, g);
}

void BackdropPainter::paintGlows(QPainter& p, const QSizeF& size, double glowT,
                                 const ZmPalette& pal) {
    p.save();
    const double glowOpacity[2] = {pal.isDark ? 0.10 : 0.12, pal.isDark ? 0.045 : 0.07};
    const QRgb glowColour[2] = {pal.accent, pal.warm};
    for (int i = 0; i < 2; ++i) {
        const QPointF c = glowCentre(i, size, glowT);
        const double reach = glowRadius(i, size) + 3 * kGlowSigma;
        p.setOpacity(glowOpacity[i]);
        p.fillRect(QRectF(c - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)),
                   glowGradient(c, glowRadius(i, size), kGlowSigma, glowColour[i]));
    }
    p.restore();
}

void BackdropPainter::paintMotifs(QPainter& p, const QSizeF& size, double t,
                                  const ZmPalette& pal, const QRectF& within) {
    // The drawings come from pictures drawn once per look at the device's
    // resolution, turned and moved by the painter's transform: a frame is a
    // few image draws, not dozens of antialiased outlines.
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    for (int i = 0; i < kMotifCount; ++i) {
        if (!motifBounds(i, size, t).intersects(within)) continue;
        const double k = dpr;
        const QImage sprite = motifSprite(i, motifColour(i, pal), k);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(motifOrigin(i, size, t));
        p.rotate(motifRotation(i, t) * 180 / std::numbers::pi);
        p.scale(1 / k, 1 / k);
        const QPointF corner(-sprite.width() / 2.0, -sprite.height() / 2.0);
        // In bands of a few dozen rows: each draw stays below the size from
        // which the toolkit hands a fill to its worker threads, whose wake-ups
        // cost more than these small draws.
        const QTransform placed = p.transform();
        const QRect box = placed.mapRect(QRectF(corner, sprite.size())).toAlignedRect();
        for (int y = box.top(); y <= box.bottom(); y += kBandRows) {
            p.save();
            p.resetTransform();
            p.setClipRect(QRect(box.left(), y, box.width(), kBandRows), Qt::IntersectClip);
            p.setTransform(placed);
            p.drawImage(corner, sprite);
            p.restore();
        }
        p.restore();
    }
}

void BackdropPainter::paint(QPainter& p, const QSizeF& size, double t, double glowT,
                            const ZmPalette& pal, const QRectF& area) {
    const QRectF all(QPointF(0, 0), size);
    const QRectF within = area.isEmpty() ? all : area;
    // The gradient never moves: it is drawn once per size and look. The
    // first picture of a look takes the gradient straight; the gradient alone
    // is kept only once the glows move, so that the first frame fills one
    // picture, not two.
    const QSize whole = size.toSize().expandedTo(QSize(1, 1));
    auto fillGradient = [&](QImage& image) {
        image = QImage(whole, QImage::Format_RGB32);
        QPainter bp(&image);
        paintGradient(bp, all, pal);
    };
    const bool sameLook = backgroundSize_ == whole && backgroundKey_[0] == pal.bg &&
                          backgroundKey_[1] == pal.bgTint && compositeKey_[0] == pal.accent &&
                          compositeKey_[1] == pal.warm && compositeDark_ == pal.isDark;
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    // The very first frame, painted whole, copies the picture drawn ahead when
    // it was drawn at the same; without one, into an image of the same kind
    // and scale, it draws the gradient and the glows straight there (the same
    // pixels): the picture they are kept in is made with the next frame.
    if (!drawnOnce_ && within == all && dpr == 1) {
        const QImage first = takeFirstFrame(whole, t, glowT, pal);
        if (!first.isNull()) {
            drawnOnce_ = true;
            p.drawImage(QPointF(0, 0), first);
            return;
        }
    }
    firstFrame_.reset();
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (composite_.isNull() && !drawnOnce_ && within == all && target &&
        target->devType() == QInternal::Image && target->devicePixelRatio() == 1 &&
        (static_cast<const QImage*>(target)->format() == QImage::Format_RGB32 ||
         static_cast<const QImage*>(target)->format() == QImage::Format_ARGB32_Premultiplied)) {
        drawnOnce_ = true;
        paintGradient(p, all, pal);
        paintGlows(p, size, glowT, pal);
    } else if (!sameLook || composite_.isNull() || compositeGlowT_ != glowT) {
        drawnOnce_ = true;
        if (!sameLook || composite_.isNull()) {
            background_ = QImage();
            fillGradient(composite_);
        } else {
            if (background_.isNull()) fillGradient(background_);
            composite_ = background_.copy();
        }
        QPainter cp(&composite_);
        paintGlows(cp, size, glowT, pal);
        compositeGlowT_ = glowT;
        backgroundSize_ = whole;
        backgroundKey_[0] = pal.bg;
        backgroundKey_[1] = pal.bgTint;
        compositeKey_[0] = pal.accent;
        compositeKey_[1] = pal.warm;
        compositeDark_ = pal.isDark;
    }
    if (!composite_.isNull()) p.drawImage(within.topLeft(), composite_, within);
    paintMotifs(p, size, t, pal, within);
}

// The first frame drawn ahead, shared with the workers that draw it: a
// frame that is replaced before it is done is dropped when its last worker
// ends, and its bands not yet begun are left undrawn.
struct BackdropPainter::FirstFrame {
    QSize size;
    double t = 0, glowT = 0;
    ZmPalette palette;
    QImage image;
    std::mutex mutex;
    std::condition_variable drawn;
    int bandsLeft = 0;
    std::atomic<bool> dropped = false;
};

void BackdropPainter::prepareFirstFrame(const QSize& size, double t, double glowT,
                                        const ZmPalette& palette) {
    if (drawnOnce_ || size.isEmpty()) return;
    if (firstFrame_ && firstFrame_->size == size && firstFrame_->t == t &&
        firstFrame_->glowT == glowT && firstFrame_->palette == palette)
        return;
    if (firstFrame_) firstFrame_->dropped = true;
    auto frame = std::make_shared<FirstFrame>();
    frame->size = size;
    frame->t = t;
    frame->glowT = glowT;
    frame->palette = palette;
    frame->image = QImage(size, QImage::Format_RGB32);
    // In bands side by side: the toolkit shares out the large fills of the
    // interface's thread among its workers, not those of another thread.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int bands = std::clamp(pool->maxThreadCount(), 1, kFirstFrameBands);
    const int rows = (size.height() + bands - 1) / bands;
    frame->bandsLeft = (size.height() + rows - 1) / rows;
    uchar* const bits = frame->image.bits();
    const qsizetype stride = frame->image.bytesPerLine();
    firstFrame_ = frame;
    for (int top = 0; top < size.height(); top += rows) {
        const int height = std::min(rows, size.height() - top);
        // The application's pool: it is waited for before the application ends.
        pool->start([frame, bits, stride, top, height] {
            if (!frame->dropped) {
                QImage band(bits + top * stride, frame->size.width(), height, stride,
                            QImage::Format_RGB32);
                QPainter p(&band);
                p.translate(0, -top);
                const QRectF all(QPointF(0, 0), QSizeF(frame->size));
                paintGradient(p, all, frame->palette);
                paintGlows(p, all.size(), frame->glowT, frame->palette);
                paintMotifs(p, all.size(), frame->t, frame->palette,
                            QRectF(0, top, frame->size.width(), height));
            }
            {
                std::lock_guard lock(frame->mutex);
                --frame->bandsLeft;
            }
            frame->drawn.notify_all();
        });
    }
}

QImage BackdropPainter::takeFirstFrame(const QSize& size, double t, double glowT,
                                       const ZmPalette& palette) {
    const std::shared_ptr<FirstFrame> frame = std::exchange(firstFrame_, nullptr);
    if (!frame || frame->size != size || frame->t != t || frame->glowT != glowT ||
        !(frame->palette == palette))
        return {};
    std::unique_lock lock(frame->mutex);
    frame->drawn.wait(lock, [&] { return frame->bandsLeft == 0; });
    return frame->image;
}

QRgb BackdropPainter::motifColour(int i, const ZmPalette& pal) {
    const double drawingOpacity = pal.isDark ? 0.15 : 0.16;
    return withOpacity(motif(i).motif == Motif::Atoms ? pal.warm : pal.accent, drawingOpacity)
        .rgba();
}

QImage BackdropPainter::motifSprite(int i, QRgb colour, double k) {
    {
        std::lock_guard lock(spriteMutex());
        for (const Sprite& s : sprites())
            if (s.drawing == i && s.colour == colour && s.scale == k) return s.image;
    }
    // Drawn outside the lock: a thread that needs another picture meanwhile
    // does not wait for this one.
    const MotifPlacement& m = motif(i);
    // Every drawing stays within 0.8 of its size from its origin.
    const int side = int(std::ceil(2 * (0.8 * m.size + 4) * k));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter sp(&image);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(side / 2.0, side / 2.0);
        sp.scale(k, k);
        sp.setPen(QPen(QColor::fromRgba(colour), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawMotif(sp, m.motif, m.size);
    }
    std::lock_guard lock(spriteMutex());
    for (const Sprite& s : sprites())
        if (s.drawing == i && s.colour == colour && s.scale == k) return s.image;
    // Looks come and go with the theme; the oldest pictures make room.
    if (sprites().size() >= 4 * kMotifCount) sprites().erase(sprites().begin());
    sprites().push_back({i, colour, k, image});
    return image;
}

void BackdropPainter::prepareDrawings(const ZmPalette& palette, double scale) {
    for (int i = 0; i < kMotifCount; ++i) motifSprite(i, motifColour(i, palette), scale);
}

}  // namespace zm
