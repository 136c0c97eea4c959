#pragma once
// The assistant's look and its floating button: the colour set over the
// application's palette, the switch of its repeating animations, the robot
// face drawn by the button, the chat panel's header and the status card, and
// the round button with its greeting hint.

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;
class QLabel;

namespace zm {

// The assistant's colours in the look in force.
struct OpColors {
    bool dark = false;
    QColor card, border, text, textSoft, field;
    static OpColors of(const QWidget* context);
};
inline const QColor kOpAccent{0x6C, 0x63, 0xFF};
inline const QColor kOpAccent2{0x8B, 0x5C, 0xF6};
inline const QColor kOpRed{0xEF, 0x44, 0x44};

// The repeating animations and the timed hint run unless under tests.
bool opAnimate();
void setOpAnimateForTesting(bool animate);

// The robot face in a square, at a phase of its 4-second cycle (blink,
// antenna light); the same figure at every size.
void paintRobotHead(QPainter& p, const QRectF& square, double phase);

class RobotHead : public QWidget {
public:
    explicit RobotHead(int size, QWidget* parent = nullptr);
    double phase() const { return phase_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double phase_ = 0;
    QVariantAnimation cycle_;
};

// The greeting over the button, with the teacher's given name when known.
QString operatorHintText();

class OperatorFab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 62;
    explicit OperatorFab(QWidget* parent = nullptr);
    ~OperatorFab() override;
    // The hint bubble (key "operator_hint"), placed by the fab above itself.
    QWidget* hint() const;
    // Shown, also while it fades out.
    bool hintShowing() const;
    // The robot's scale: 1, and kHoverScale under the pointer.
    static constexpr double kHoverScale = 1.12;
    static constexpr int kHoverMs = 180;
    static constexpr int kHintFadeMs = 200;
    static constexpr int kHintSlideMs = 220;
    double headScale() const { return headScale_; }
    // Where the hint stands and slides, in the parent's coordinates; empty
    // while it is hidden.
    QRect hintArea() const;
    QWidget* head() const;
    // Whether the timed hint has been started in this program run.
    static bool hintShownOnce();
    static void resetHintForTesting();
    static void setHintTimesForTesting(int delayMs, int showMs);

Q_SIGNALS:
    // The hint bubble showed or went.
    void hintChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void moveEvent(QMoveEvent*) override;

private:
    void updateHint();
    void placeHead();
    void sizeHead();
    QPoint hintAway() const;
    // Fades and slides the hint in (showing) or out, then hides it.
    void animateHint(bool showing, QPoint place);
    bool hovered_ = false;
    double headScale_ = 1;
    QVariantAnimation headAnim_;
    QPointer<QVariantAnimation> hintAnim_;
    QPoint hintPlace_;
    bool timedHint_ = false;
    double pulse_ = 0;
    QVariantAnimation pulseAnim_;
    QTimer hintTimer_;
    QPointer<QLabel> hint_;
    RobotHead* head_;
};

}  // namespace zm
