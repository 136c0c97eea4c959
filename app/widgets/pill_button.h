/*
 * Declares three widgets that share one pattern: plain fields hold the current progress, animation
 * members drive them, and read-only accessors expose state and targets. PillButton blends two
 * complete PillLook values, while the other two animate single numbers. The two buttons report a
 * tap through both a signal and an optional callback.
 */
#pragma once
// Small interactive elements of toolbars and condition rows: the pill
// button (a rounded toggle or action that lifts on hover and sinks when
// pressed), HoverScaleTap (enlarges its child under the pointer) and
// ShimmerButton (a gradient button crossed by a sweeping band of light).

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "app/widgets/pill_look.h"

namespace zm {

class ZmHoverBuilder;

// Holds the look it comes from and the look it goes to; what is drawn is the blend of both at t_.
// State setters change the target and never the drawn values directly.
class PillButton : public QWidget {
    Q_OBJECT
public:
    PillButton(bool active, const QString& icon, const QString& label = {},
               std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setActive(bool active);
    bool active() const { return active_; }
    void setIcon(const QString& icon);
    QString icon() const { return icon_; }
    void setLabel(const QString& label);
    QString label() const { return label_; }
    // Replaces the callback; the tapped() signal is emitted with or without one.
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    bool hovered() const;
    bool pressed() const;
    // The look the button is heading for, which differs from the painted one while a transition
    // runs.
    PillLook targetLook() const { return to_; }
    // Horizontal padding of the body.
    double horizontalPadding() const { return pillHorizontalPadding(!label_.isEmpty()); }
    QSize sizeHint() const override;
    // Equal to the hint, so a layout that respects minimum sizes doesn't squeeze the text.
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void restyle(bool animate);
    void applyFrame();
    PillLook shown() const;
    QFont iconFont() const;
    QFont labelFont() const;

    bool active_;
    // oldLabel_ keeps the previous text after the fade has ended; labelT_ = 1 is what stops it
    // from being drawn.
    QString icon_, label_, oldLabel_;
    std::function<void()> onTap_;
    ZmHoverBuilder* hover_;
    PillLook from_, to_;
    // Progress from from_ to to_ in 0..1; 1 means at rest.
    double t_ = 1;
    // Progress of the label's own cross-fade, kept apart from t_ so that text and state can change
    // independently.
    double labelT_ = 1;
    QVariantAnimation anim_;
    QVariantAnimation labelAnim_;
};

// Gives hover feedback and nothing else: it has no tap signal or callback, so clicks are left to
// the child or the surrounding code.
class HoverScaleTap : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScaleMs = 120;
    HoverScaleTap(QWidget* child, double scale, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    bool hovered() const { return hovered_; }
    double currentScale() const { return current_; }
    // Where the animation ends, known at once from the flag, while currentScale() is still on its
    // way.
    double targetScale() const { return hovered_ ? scale_ : 1.0; }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void animateTo(double s);
    // May be null; the scaling is then skipped.
    QWidget* child_;
    double scale_;
    double current_ = 1;
    bool hovered_ = false;
    QVariantAnimation anim_;
};

// Combines three independent animations: an endless sweep, a press value and a hover value. The
// last two meet in refresh(), the sweep goes to the overlay.
class ShimmerButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSweepMs = 2200;
    static constexpr int kPressMs = 100;
    ShimmerButton(QWidget* child, std::function<void()> onTap, const ZmGradient& gradient,
                  double borderRadius = 12, const QMargins& padding = QMargins(18, 8, 18, 8),
                  QWidget* parent = nullptr);

    double sweep() const { return sweep_; }
    double pressValue() const { return press_; }
    bool hovered() const;
    // Pressed fully under the pointer this is 0.96 * 1.03 = 0.9888.
    double currentScale() const { return shimmerButtonScale(press_, hovered()); }
    // The band's rectangle for the current sweep position.
    QRectF band() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    QWidget* child_;
    QWidget* overlay_;
    std::function<void()> onTap_;
    ZmGradient gradient_;
    double radius_;
    ZmHoverBuilder* hover_;
    // Position of the light in 0..1, jumping from 1 back to 0 at each loop. In a button 200 wide
    // the band's left edge runs from -70 to 270, so it is out of sight at both ends and the jump
    // can't be seen.
    double sweep_ = 0;
    double press_ = 0;
    double hoverT_ = 0;
    QVariantAnimation shimmer_;
    QVariantAnimation pressAnim_;
    QVariantAnimation hoverAnim_;
};

}  // namespace zm
