#pragma once
// The animated background behind the home, settings, login and chain-editor
// screens, with the screen's content laid over it. The picture moves in a
// 40-second cycle at a capped frame rate; the small drawings repaint every
// frame, the wide glows a few times a second, so the content above repaints
// only where something moved. Under reduced motion the picture stands still.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "app/ui/backdrop_painter.h"

namespace zm {

class ZmBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 33;         // at most ~30 frames a second
    static constexpr int kGlowEveryFrames = 4;  // glows at ~7-8 frames a second

    explicit ZmBackdrop(QWidget* child = nullptr, QWidget* parent = nullptr);
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    bool running() const { return timer_.isActive(); }
    // Cycle position of the picture (0..1).
    double t() const { return t_; }
    // Moves the picture to a cycle position (benchmarks, screenshots).
    void setT(double t);
    // Advances one frame as the timer would (tests, benchmarks).
    void tick();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void resolve();
    QRegion motifRegion(double t) const;
    QWidget* child_ = nullptr;
    BackdropPainter painter_;
    QTimer timer_;
    QElapsedTimer clock_;
    double t0_ = 0;  // position when the clock started
    double t_ = 0;
    double glowT_ = 0;
    int frame_ = 0;
};

}  // namespace zm
