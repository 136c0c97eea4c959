#pragma once
// The animated background behind the home, settings, login and chain-editor
// screens, with the screen's content laid over it. The picture moves in a
// 40-second cycle at a low frame rate (the drawings move a few pixels a
// second, so a frame moves them by less than a pixel): they repaint every
// frame, the wide glows once a second and only where they lie, so the
// content above repaints only where something moved. Nothing is drawn while
// the window is minimised or not on the screen. Under reduced motion the
// picture stands still.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "app/ui/backdrop_painter.h"

namespace zm {

class ZmBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 100;         // 10 frames a second
    static constexpr int kGlowEveryFrames = 10;  // the glows once a second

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
    QRegion motifRegion(double from, double to) const;
    QRegion glowRegion(double t) const;
    bool onScreen() const;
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
