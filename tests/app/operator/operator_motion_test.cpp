// The assistant's small motions run to their end (and through the middle)
// on a driven animation clock: the robot's hover growth, the hint's fading
// out, the send button's change of look; the panel's shadow lets the pointer
// through.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QSignalSpy>

#include "app/operator/operator_chat_panel.h"
#include "app/operator/operator_client.h"
#include "app/operator/operator_fab.h"
#include "app/operator/operator_host.h"
#include "app/operator/operator_session.h"
#include "app/theme/zm_motion.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"

using namespace zm;
using namespace std::chrono_literals;

namespace {

// The animation clock, moved on by hand while installed.
class DrivenClock : public QAnimationDriver {
public:
    DrivenClock() { install(); }
    ~DrivenClock() override { uninstall(); }
    // Counted from the driver's latest start, as the toolkit's own driver does.
    qint64 elapsed() const override { return now_ - startedAt_; }
    // Lets started animations join the clock, then moves it on.
    void step(int ms) {
        // Starting goes through two queued calls of the animation timers.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        now_ += ms;
        advance();
        QCoreApplication::processEvents();
    }

protected:
    void start() override {
        startedAt_ = now_;
        QAnimationDriver::start();
    }

private:
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
};

// Motion on for the test (the suite runs with reduced motion).
struct MotionOn {
    MotionOn() { ZmMotion::setReducedOverride(false); }
    ~MotionOn() { ZmMotion::setReducedOverride(std::nullopt); }
};

struct FabMotionTest : ::testing::Test {
    QWidget ground;
    OperatorFab* fab = nullptr;
    void SetUp() override {
        ground.resize(600, 400);
        fab = new OperatorFab(&ground);
        fab->move(480, 300);
        ground.show();
    }
    void enter() {
        QEnterEvent e(QPointF(20, 20), QPointF(20, 20), fab->mapToGlobal(QPointF(20, 20)));
        QApplication::sendEvent(fab, &e);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(fab, &e);
    }
    double hintOpacity() const {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(fab->hint()->graphicsEffect());
        return fade ? fade->opacity() : 1.0;
    }
};

TEST_F(FabMotionTest, TheRobotGrowsUnderThePointerOverItsTime) {
    MotionOn motion;
    DrivenClock clock;
    enter();
    EXPECT_DOUBLE_EQ(fab->headScale(), 1.0);
    clock.step(90);
    EXPECT_GT(fab->headScale(), 1.02);
    EXPECT_LT(fab->headScale(), 1.11);
    clock.step(120);
    EXPECT_DOUBLE_EQ(fab->headScale(), OperatorFab::kHoverScale);
    EXPECT_EQ(fab->head()->width(), 43);
    // Leaving half way back turns from where it stands.
    leave();
    clock.step(60);
    const double between = fab->headScale();
    EXPECT_LT(between, OperatorFab::kHoverScale);
    EXPECT_GT(between, 1.0);
    enter();
    clock.step(200);
    EXPECT_DOUBLE_EQ(fab->headScale(), OperatorFab::kHoverScale);
    leave();
    clock.step(200);
    EXPECT_DOUBLE_EQ(fab->headScale(), 1.0);
    EXPECT_EQ(fab->head()->width(), 38);
}

TEST_F(FabMotionTest, UnderReducedMotionTheRobotGrowsAtOnce) {
    enter();
    EXPECT_DOUBLE_EQ(fab->headScale(), OperatorFab::kHoverScale);
    EXPECT_EQ(fab->head()->width(), 43);
    leave();
    EXPECT_DOUBLE_EQ(fab->headScale(), 1.0);
}

TEST_F(FabMotionTest, TheHintFadesAndSlidesOutThenHides) {
    MotionOn motion;
    DrivenClock clock;
    QSignalSpy changes(fab, &OperatorFab::hintChanged);
    enter();
    ASSERT_TRUE(fab->hint());
    clock.step(300);
    ASSERT_TRUE(fab->hintShowing());
    EXPECT_DOUBLE_EQ(hintOpacity(), 1.0);
    const QPoint place = fab->hint()->pos();
    EXPECT_TRUE(fab->hintArea().contains(fab->hint()->geometry()));
    changes.clear();

    leave();
    // Still there while it goes, and still inside the caught area.
    EXPECT_TRUE(fab->hintShowing());
    clock.step(100);
    EXPECT_TRUE(fab->hintShowing());
    EXPECT_GT(hintOpacity(), 0.0);
    EXPECT_LT(hintOpacity(), 0.9);
    EXPECT_GT(fab->hint()->y(), place.y());
    EXPECT_GE(fab->hint()->x(), place.x());
    EXPECT_TRUE(fab->hintArea().contains(fab->hint()->geometry()));
    clock.step(150);
    EXPECT_FALSE(fab->hintShowing());
    EXPECT_TRUE(fab->hintArea().isEmpty());
    // Once when it starts going, once when it has gone (the layer's mask follows).
    EXPECT_EQ(changes.size(), 2);

    // Back under the pointer half way out: it returns to its full look and place.
    enter();
    clock.step(300);
    leave();
    clock.step(80);
    enter();
    EXPECT_TRUE(fab->hintShowing());
    clock.step(300);
    EXPECT_TRUE(fab->hintShowing());
    EXPECT_DOUBLE_EQ(hintOpacity(), 1.0);
    EXPECT_EQ(fab->hint()->pos(), place);
}

TEST_F(FabMotionTest, UnderReducedMotionTheHintGoesAtOnce) {
    enter();
    ASSERT_TRUE(fab->hintShowing());
    leave();
    EXPECT_FALSE(fab->hintShowing());
}

TEST(SendButtonMotion, TheLookCrossFadesBothWays) {
    struct Case {
        bool motion;
        int midMs;  // 0: no middle to look at
    };
    for (const Case c : {Case{true, 75}, Case{false, 0}}) {
        SCOPED_TRACE(c.motion);
        std::optional<MotionOn> motion;
        if (c.motion) motion.emplace();
        DrivenClock clock;
        QWidget ground;
        auto* send = new OperatorSendButton(&ground);
        ground.show();
        EXPECT_EQ(send->busyMix(), 0.0);
        send->setBusy(true);
        EXPECT_EQ(send->property("zmIconName").toString(), QStringLiteral("stop"));
        if (c.midMs) {
            clock.step(c.midMs);
            EXPECT_GT(send->busyMix(), 0.2);
            EXPECT_LT(send->busyMix(), 0.8);
        }
        clock.step(OperatorSendButton::kFadeMs);
        EXPECT_DOUBLE_EQ(send->busyMix(), 1.0);
        send->setBusy(false);
        EXPECT_EQ(send->property("zmIconName").toString(), QStringLiteral("arrow_upward"));
        if (c.midMs) {
            clock.step(c.midMs);
            EXPECT_GT(send->busyMix(), 0.2);
            EXPECT_LT(send->busyMix(), 0.8);
        }
        clock.step(OperatorSendButton::kFadeMs + 10);
        EXPECT_DOUBLE_EQ(send->busyMix(), 0.0);
        // The look painted: the stop circle is the plain border colour, the
        // arrow's the accent gradient.
        QImage shot(send->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        send->render(&shot, {}, {}, QWidget::DrawChildren);
        const QColor edge = shot.pixelColor(6, 21);
        EXPECT_GT(edge.blue(), edge.green() + 40);
    }
}

struct PanelShadowTest : ::testing::Test {
    test::ScreenFrame f{QSize(1280, 800)};
    OperatorSession& s = OperatorSession::instance();
    void SetUp() override {
        QFile::remove(OperatorClient::historyPath());
        QCoro::waitFor(s.load());
    }
    void TearDown() override { s.close(); }
};

TEST_F(PanelShadowTest, TheShadowPaintsAroundThePanelAndLetsThePointerThrough) {
    s.show();
    test::spin(30ms);
    OperatorHost* host = f.app.operatorHost();
    ASSERT_EQ(host->shown(), OperatorHost::Shown::panel);
    QWidget* shadow = host->panelShadow();
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* win = f.app.window();
    const QRect panel(host->panel()->mapTo(win, QPoint(0, 0)), host->panel()->size());
    const QRect around(shadow->mapTo(win, QPoint(0, 0)), shadow->size());
    EXPECT_TRUE(around.contains(panel.adjusted(-20, -20, 20, 20)));

    // Under the panel's bottom edge the shadow shows, far out it has faded.
    QImage shot(shadow->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    shadow->render(&shot, {}, {}, QWidget::DrawChildren);
    const QPoint below = shadow->mapFrom(win, QPoint(panel.center().x(), panel.bottom() + 12));
    EXPECT_GT(qAlpha(shot.pixel(below)), 8);
    EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0);

    // The pointer there reaches the screen under the layer, in the panel the panel.
    for (const QPoint at : {QPoint(panel.center().x(), panel.bottom() + 12),
                            QPoint(panel.left() - 12, panel.center().y()),
                            QPoint(panel.center().x(), panel.top() - 12)}) {
        QWidget* hit = win->childAt(at);
        EXPECT_TRUE(hit != shadow && hit != host && !host->isAncestorOf(hit))
            << at.x() << "," << at.y();
    }
    QWidget* inside = win->childAt(panel.center());
    EXPECT_TRUE(inside && host->panel()->isAncestorOf(inside));

    // The shadow goes with the panel.
    s.close();
    test::spin(30ms);
    EXPECT_FALSE(host->panelShadow());
}

}  // namespace
