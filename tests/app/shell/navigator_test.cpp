// Page transitions: what they show while they run and that painting pages
// full of layered cards through them raises no painter fault.
#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "app/base/base_screen.h"
#include "app/base/base_store.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_motion.h"
#include "app/ui/closed_pictures.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_entrance.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

QStringList& painterWarnings() {
    static QStringList warnings;
    return warnings;
}

void collectPainterWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg &&
        (text.contains("Painter") || text.contains("painter") || text.contains("save/restore")))
        painterWarnings() << text;
}

// A page like the base screen: cards that react to taps inside a column
// that entered with a fade.
QWidget* pageOfCards() {
    auto* page = new QWidget;
    auto* column = new QWidget(page);
    column->setGeometry(0, 0, 600, 400);
    auto* layout = new QVBoxLayout(column);
    for (int i = 0; i < 4; ++i) {
        auto* card = new ZmCard(column);
        card->setOnTap([] {});
        card->setMinimumHeight(60);
        layout->addWidget(card);
    }
    ZmEntrance::attach(column, {});
    return page;
}

TEST(Navigator, PagesComeAndGoWithoutPainterFaults) {
    ZmMotion::setReducedOverride(false);
    BaseStore::_write(test::sampleBase(6, 40));
    QWidget window;
    window.resize(640, 480);
    auto* nav = new Navigator(pageOfCards(), &window);
    nav->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QtMessageHandler previous = qInstallMessageHandler(collectPainterWarnings);
    painterWarnings().clear();
    for (int round = 0; round < 2; ++round) {
        nav->pushDetached(round == 0 ? pageOfCards() : new BaseScreen(false));
        for (int i = 0; i < 8; ++i) {
            window.repaint();
            QTest::qWait(40);
        }
        EXPECT_TRUE(test::waitUntil([&] { return !nav->current()->graphicsEffect(); }));
        nav->pop();
        for (int i = 0; i < 8; ++i) {
            window.repaint();
            QTest::qWait(40);
        }
    }
    QTest::qWait(400);
    qInstallMessageHandler(previous);
    ZmMotion::setReducedOverride(std::nullopt);
    EXPECT_TRUE(painterWarnings().isEmpty()) << painterWarnings().join('\n').toStdString();
}

TEST(Navigator, ReducedMotionShowsThePageAtOnce) {
    ZmMotion::setReducedOverride(true);
    QWidget window;
    window.resize(640, 480);
    auto* nav = new Navigator(new QWidget, &window);
    nav->resize(window.size());
    window.show();
    auto* page = new QWidget;
    nav->pushDetached(page);
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_FALSE(page->graphicsEffect());
    EXPECT_TRUE(test::waitUntil([&] { return !nav->routeAt(0)->isVisible(); }));
    ZmMotion::setReducedOverride(std::nullopt);
}

// A page that casts one soft shadow of its own shape.
class ShadowPage : public QWidget {
public:
    explicit ShadowPage(QSizeF box) : box_(box) {}
    bool kept() const { return shadowSpriteIsKept(box_, 18, 18, 0xFF0A4A3E); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintShadow(p, QRectF(QPointF(40, 40), box_), 18,
                    ZmShadow{QColor(0x0A, 0x4A, 0x3E, 60), QPointF(0, 4), 18});
    }

private:
    QSizeF box_;
};

// A closed page's pictures go back once it is gone and the page below has
// settled: the shadow sprites only it painted with are dropped then, not
// while it stands nor while another page comes in; the sprites of the page
// still shown stay.
TEST(Navigator, AClosedPageLetsItsPicturesGo) {
    ZmMotion::setReducedOverride(true);
    const int delay = releaseDelayMs();
    setReleaseDelayMs(10000);
    QWidget window;
    window.resize(640, 480);
    auto* below = new ShadowPage(QSizeF(200, 50));
    auto* nav = new Navigator(below, &window);
    nav->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    clearShadowCache();
    below->update();
    ASSERT_TRUE(test::waitUntil([&] { return below->kept(); }));
    QPointer<ShadowPage> page = new ShadowPage(QSizeF(300, 60));
    nav->pushDetached(page);
    ASSERT_TRUE(test::waitUntil([&] { return page->kept(); }));
    auto closedKept = [] { return shadowSpriteIsKept(QSizeF(300, 60), 18, 18, 0xFF0A4A3E); };

    nav->pop();
    ASSERT_TRUE(test::waitUntil([&] { return !page; }));
    EXPECT_TRUE(closedKept());  // not before the wait
    test::spin(std::chrono::milliseconds(300));
    const int left = releaseDueInMs();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 9800);
    // Another page coming in while the release waits puts it off until that
    // page has settled too.
    auto* next = new QWidget;
    nav->pushDetached(next);
    EXPECT_GT(releaseDueInMs(), left);
    EXPECT_TRUE(closedKept());
    // Once it is gone too, the wait ends: what only the closed page painted
    // with goes, what the page still shown paints with stays.
    setReleaseDelayMs(150);
    nav->pop();
    EXPECT_TRUE(test::waitUntil([&] { return !closedKept(); }));
    EXPECT_TRUE(below->kept());
    EXPECT_EQ(releaseDueInMs(), -1);
    setReleaseDelayMs(delay);
    ZmMotion::setReducedOverride(std::nullopt);
}

}  // namespace
}  // namespace zm
