#pragma once
// The picture behind the home, settings, login and chain-editor screens: a
// diagonal gradient, two blurred glows drifting slowly and eight faint line
// drawings of chemistry motifs swaying in place. A frame depends only on the
// cycle position t (0..1, one cycle is 40 s), the size and the palette.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <memory>

#include "app/theme/zm_palette.h"

namespace zm {

enum class Motif { Benzene, Atoms, Flask };

struct MotifPlacement {
    double x, y;  // fractions of width and height
    Motif motif;
    double size;   // logical pixels
    double phase;  // radians
};

class BackdropPainter {
public:
    static constexpr int kCycleMs = 40000;
    static constexpr int kMotifCount = 8;
    static const MotifPlacement& motif(int i);

    // Glow i (0 or 1): centre and radius for cycle position t.
    static QPointF glowCentre(int i, const QSizeF& size, double t);
    static double glowRadius(int i, const QSizeF& size);
    static constexpr double kGlowSigma = 90;
    // Where drawing i sits and how far it is turned (radians) at t.
    static QPointF motifOrigin(int i, const QSizeF& size, double t);
    static double motifRotation(int i, double t);
    // A rectangle that holds drawing i wherever it sways at t (for repaints).
    static QRectF motifBounds(int i, const QSizeF& size, double t);

    // Paints one frame. The glows may lag the drawings (glowT) so that a
    // caller can refresh the wide glows less often than the small drawings.
    // Only what reaches into `area` is drawn (the whole picture when empty).
    void paint(QPainter& p, const QSizeF& size, double t, double glowT, const ZmPalette& palette,
               const QRectF& area = {});
    void paint(QPainter& p, const QSizeF& size, double t, const ZmPalette& palette) {
        paint(p, size, t, t, palette);
    }

    // Draws one motif around the painter's origin with the current pen and brush.
    static void drawMotif(QPainter& p, Motif motif, double size);
    // Draws the pictures of the drawings of a look at a device scale ahead of
    // the first frame; safe on any thread.
    static void prepareDrawings(const ZmPalette& palette, double scale);

    // Starts drawing the first frame at this size, position and look on a
    // worker thread (at the scale of 1), as the window system's answer is
    // awaited; the first paint() of the whole picture at the same waits for
    // it and copies it. A later call replaces it; after the first frame it
    // does nothing.
    void prepareFirstFrame(const QSize& size, double t, double glowT, const ZmPalette& palette);
    bool drawnOnce() const { return drawnOnce_; }

private:
    static constexpr int kBandRows = 48;
    static constexpr int kFirstFrameBands = 8;
    static QRgb motifColour(int i, const ZmPalette& palette);
    static QImage motifSprite(int i, QRgb colour, double scale);
    static void paintGradient(QPainter& p, const QRectF& all, const ZmPalette& palette);
    static void paintGlows(QPainter& p, const QSizeF& size, double glowT,
                           const ZmPalette& palette);
    static void paintMotifs(QPainter& p, const QSizeF& size, double t, const ZmPalette& palette,
                            const QRectF& within);
    // Takes the prepared first frame when it was made at the same.
    QImage takeFirstFrame(const QSize& size, double t, double glowT, const ZmPalette& palette);
    struct FirstFrame;
    std::shared_ptr<FirstFrame> firstFrame_;
    QImage background_;  // the gradient alone, kept once the glows move
    QImage composite_;   // the gradient with the glows over it
    bool drawnOnce_ = false;
    double compositeGlowT_ = -1;
    QRgb compositeKey_[2] = {0, 0};
    bool compositeDark_ = false;
    QSize backgroundSize_;
    QRgb backgroundKey_[2] = {0, 0};
};

}  // namespace zm
